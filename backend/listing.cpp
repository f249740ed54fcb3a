// backend/listing.cpp: listing, C/assembler source and include files. Each file
// is one pass over the parse tree in AML order: source lines are copied from
// the source copy up to each node's line, and the node's bytes are read back
// from the AML file, so the source copy and the AML file are each read once.
#include "backend/listing.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "backend/operands.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"
#include "frontend/tree.h"

namespace velt {

namespace {

// NodeFlags bit of the raw-data node of a resource template: its bytes are
// listed per descriptor instead.
constexpr uint32_t NodeIsResourceData = 0x80000;

constexpr uint32_t BytesPerLine = LsBytesPerLine;
constexpr const char* DiagnosticMarker = "\n[****velt****]\n";

// The listing writer's position is the input's (backend/state.h).
LsListingState& Ls = BackendState.Listing;

bool IsIncludeFile(OutputFileId FileId) { return FileId == FileAsmInclude || FileId == FileCInclude; }

bool HasSource() { return FileTable[FileSource].Handle != nullptr; }

bool HasAml() { return FileTable[FileAml].Handle != nullptr; }

// Once the error limit was exceeded the outputs are written from whatever
// state the phases reached; a byte count the AML file cannot satisfy then
// ends the replay instead of the run.
bool AtErrorLimit() { return Globals.ExceptionCount[LevelError] > MaxErrorCount; }

int NextSourceByte() {
    if (Ls.BufferPosition == Ls.BufferLength) {
        if (Ls.SourceEnded || !HasSource()) return -1;
        // Diagnostics read their source lines from the same stream, so every
        // refill seeks back to where the listing left off.
        SeekFile(FileSource, Ls.SourceOffset);
        Ls.BufferLength = ReadFromFile(FileSource, Ls.Buffer, sizeof(Ls.Buffer));
        Ls.SourceOffset += static_cast<long>(Ls.BufferLength);
        Ls.BufferPosition = 0;
        if (Ls.BufferLength == 0) {
            Ls.SourceEnded = true;
            return -1;
        }
    }
    return Ls.Buffer[Ls.BufferPosition++];
}

int PeekSourceByte() {
    int Byte = NextSourceByte();
    if (Byte >= 0) Ls.BufferPosition--;
    return Byte;
}

bool Printable(uint8_t Byte) { return Byte >= 0x20 && Byte <= 0x7E; }

// Symbol names are C and assembler identifiers: a table ID such as
// "AMD-ACPI" keeps its letters and digits, anything else becomes '_'.
std::string SymbolText(const std::string& Text, const char* Default) {
    std::string Symbol = Text.empty() ? Default : Text;
    for (char& C : Symbol) {
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
    }
    return Symbol;
}

std::string TableSignature() { return SymbolText(Globals.TableSignature, "NO_SIG"); }

std::string TableId() { return SymbolText(BackendState.TableId, "NO_ID"); }

// The characters of Count bytes in double quotes, '.' for the unprintable
// ones; in C comments a '/' after '*' and a '*' after '/' get a '.' first, so
// the comment cannot end or nest early.
void PrintQuoted(OutputFileId FileId, const uint8_t* Bytes, uint32_t Count, bool CComment) {
    char Text[3 * BytesPerLine + 3];
    size_t Length = 0;
    Text[Length++] = '"';
    for (uint32_t I = 0; I < Count; I++) {
        char C = Printable(Bytes[I]) ? static_cast<char>(Bytes[I]) : '.';
        if (CComment && I > 0) {
            char Previous = static_cast<char>(Bytes[I - 1]);
            if ((C == '/' && Previous == '*') || (C == '*' && Previous == '/')) Text[Length++] = '.';
        }
        Text[Length++] = C;
    }
    Text[Length++] = '"';
    Text[Length] = 0;
    PrintToFile(FileId, "%s", Text);
}

void PushSourceFile(const char* Filename) {
    LsSourceFrame Frame;
    Frame.Filename = Filename ? Filename : "";
    Ls.Stack.push_back(std::move(Frame));
}

void PopSourceFile(ParseOp* Op) {
    // The main file stays at the bottom of the stack.
    if (Ls.Stack.size() <= 1) {
        // Past the error limit the outputs are being written on the way out;
        // one more error would start that again.
        if (!AtErrorLimit()) ReportAtNode(LevelError, Msg::InternalError, Op, "Could not pop empty listing stack");
        return;
    }
    Ls.Stack.pop_back();
}

// Reads the node's bytes back from the AML file.
void ListNodeBytes(OutputFileId FileId, const ParseOp* Op) {
    uint32_t Remaining = Op->FinalLength;
    if (Remaining == 0 || !HasAml()) return;
    uint8_t Chunk[256];
    while (Remaining > 0) {
        size_t Want = Remaining < sizeof(Chunk) ? Remaining : sizeof(Chunk);
        size_t Got = ReadFromFile(FileAml, Chunk, Want);
        for (size_t I = 0; I < Got; I++) LsAddByte(FileId, Chunk[I]);
        if (Got < Want) {
            if (AtErrorLimit()) return;
            errno = 0;
            ReportFileError(FileAml, Msg::ReadFile);
            AbortCompilation();
        }
        Remaining -= static_cast<uint32_t>(Got);
    }
}

// Whether the descriptors of the template holding this raw-data node account
// for all of its bytes.
bool DescriptorsCoverTemplate(const ParseOp* RawData) {
    uint64_t Total = 0;
    for (const ParseOp* Op = RawData->Next; Op; Op = Op->Next) {
        if (Op->NodeFlags & NODE_IS_RESOURCE_DESC) Total += Op->FinalLength;
    }
    return Total == RawData->FinalLength;
}

// The array name of a named object: its full namespace path with the leading
// '\' dropped and every '.' turned into '_'; empty when there is none.
std::string SymbolPath(const ParseOp* Op) {
    std::string Path;
    if (Op->NsNode) Path = NsGetExternalPathname(Op->NsNode);
    if (Path.empty() && NamesOf(Op).ExternalPath) Path = NamesOf(Op).ExternalPath;
    if (Path.size() <= 3) return {};
    if (Path[0] == '\\') Path.erase(0, 1);
    return SymbolText(Path, "");
}

void WriteObjectSymbol(OutputFileId FileId, const std::string& Path) {
    const std::string SigText = TableSignature();
    const std::string IdText = TableId();
    const char* Sig = SigText.c_str();
    const char* Id = IdText.c_str();
    switch (FileId) {
        case FileAsmSource:
            PrintToFile(FileId, "%s_%s_%s  \\\n", Sig, Id, Path.c_str());
            break;
        case FileCSource:
            PrintToFile(FileId, "    unsigned char    %s_%s_%s [] =\n    {\n", Sig, Id, Path.c_str());
            break;
        case FileAsmInclude:
            PrintToFile(FileId, "extrn %s_%s_%s : byte\n", Sig, Id, Path.c_str());
            break;
        case FileCInclude:
            PrintToFile(FileId, "extern unsigned char    %s_%s_%s [];\n", Sig, Id, Path.c_str());
            break;
        default:
            break;
    }
}

void WriteHeaderSymbol(OutputFileId FileId) {
    const std::string SigText = TableSignature();
    const std::string IdText = TableId();
    const char* Sig = SigText.c_str();
    const char* Id = IdText.c_str();
    switch (FileId) {
        case FileAsmSource:
            PrintToFile(FileId, "%s_%s_Header \\\n", Sig, Id);
            break;
        case FileCSource:
            PrintToFile(FileId, "    unsigned char    %s_%s_Header [] =\n    {\n", Sig, Id);
            break;
        case FileAsmInclude:
            PrintToFile(FileId, "extrn %s_%s_Header : byte\n", Sig, Id);
            break;
        case FileCInclude:
            PrintToFile(FileId, "extern unsigned char    %s_%s_Header [];\n", Sig, Id);
            break;
        default:
            break;
    }
}

bool EndLineObject(const ParseOp* Op) {
    switch (Op->Keyword) {
        case PARSEOP_FIELD:
        case PARSEOP_INDEXFIELD:
        case PARSEOP_BANKFIELD:
            return true;
        case PARSEOP_NAME:
            return (Op->NodeFlags & NODE_IS_RESOURCE_DESC) != 0;
        default:
            return false;
    }
}

bool SymbolObject(const ParseOp* Op) {
    return Op->AmlCode != AML_ALIAS_OP && Op->AmlCode != AML_SCOPE_OP && NamesOf(Op).ExternalPath;
}

AslStatus ListingWalk(ParseOp* Op, uint32_t, void* Context) {
    LsNode(*static_cast<OutputFileId*>(Context), Op);
    return AE_OK;
}

}  // namespace

void LsResetListingPosition() { Ls = LsListingState{}; }

void LsWriteListings() {
    if (Globals.FileType != FileTypeAsl) return;
    const struct {
        bool Enabled;
        OutputFileId Id;
    } Files[] = {
        {Settings.COutput, FileCSource},
        {Settings.ListingOutput, FileListing},
        {Settings.AsmOutput, FileAsmSource},
        {Settings.CIncludeOutput, FileCInclude},
        {Settings.AsmIncludeOutput, FileAsmInclude},
    };
    for (const auto& File : Files) {
        if (File.Enabled && FileTable[File.Id].Handle) LsWriteOneFile(File.Id);
    }
}

void LsWriteOneFile(OutputFileId FileId) {
    LsResetListingPosition();
    if (HasAml()) SeekFile(FileAml, 0);
    PushSourceFile(FileTable[FileInput].Filename.c_str());
    if (FileId == FileListing) NextError = DiagnosticLogHead();
    if (ParseTreeRoot) (void)BackendWalk(ParseTreeRoot, WalkOrder::Pre, ListingWalk, nullptr, &FileId);
    LsFinish(FileId);
}

void LsNode(OutputFileId FileId, ParseOp* Op) {
    const OpcodeInfo* Info = PsGetOpcodeInfo(Op->AmlCode);
    bool Named = Info->Class == OpcodeClass::NamedObject;
    std::string Symbol;
    if (Named && SymbolObject(Op)) Symbol = SymbolPath(Op);

    // A new named object ends the previous array of the C source.
    if (FileId == FileCSource && !Symbol.empty()) {
        LsFlushBytes(FileId);
        PrintToFile(FileId, "    };\n");
    }

    if (Op->Keyword == PARSEOP_DEFAULT_ARG && (Op->NodeFlags & NODE_IS_RESOURCE_DESC)) {
        if (FileId != FileAsmInclude) LsSourceLinesTo(FileId, EndPositionOf(Op).LogicalLineNumber);
    } else if (Op->Keyword == PARSEOP_DEFINITIONBLOCK) {
        if (FileId != FileAsmInclude) LsSourceLinesTo(FileId, EndPositionOf(Op).LogicalLineNumber);
        WriteHeaderSymbol(FileId);
    } else if (Op->Keyword == PARSEOP_INCLUDE) {
        LsSourceLinesTo(FileId, PositionOf(Op).LogicalLineNumber);
        PushSourceFile(Op->Child ? Op->Child->Value.String : nullptr);
    } else if (Op->Keyword == PARSEOP_INCLUDE_END) {
        LsSourceLinesTo(FileId, PositionOf(Op).LogicalLineNumber);
        PopSourceFile(Op);
    } else if (Op->Keyword == PARSEOP_METHODCALL) {
        LsSourceLinesTo(FileId, PositionOf(Op).LogicalLineNumber);
    } else if (Info->Class == OpcodeClass::Argument || Info->Class == OpcodeClass::Internal ||
               Info->Class == OpcodeClass::Unknown) {
        // Operands are listed with the operator that holds them.
    } else if (Named) {
        LsSourceLinesTo(FileId,
                        EndLineObject(Op) ? EndPositionOf(Op).LogicalLineNumber : PositionOf(Op).LogicalLineNumber);
        if (!Symbol.empty()) WriteObjectSymbol(FileId, Symbol);
    } else if (FileId != FileAsmInclude) {
        LsSourceLinesTo(FileId, PositionOf(Op).LogicalLineNumber);
    }

    if (Op->NodeFlags & NodeIsResourceData) {
        if (DescriptorsCoverTemplate(Op)) return;
        Ls.WholeTemplate = Op->Parent;
    } else if (Op->Keyword == PARSEOP_DEFAULT_ARG && (Op->NodeFlags & NODE_IS_RESOURCE_DESC) && Op->Parent &&
               Op->Parent == Ls.WholeTemplate) {
        return;
    }
    ListNodeBytes(FileId, Op);
}

void LsAddByte(OutputFileId FileId, uint8_t Byte) {
    if (IsIncludeFile(FileId)) return;
    if (Ls.PendingCount == 0) {
        if (BackendState.IncludeFilesUsed) PrintToFile(FileId, "          ");
        switch (FileId) {
            case FileListing:
                PrintToFile(FileId, "%8.8X....", Ls.Offset);
                break;
            case FileAsmSource:
                PrintToFile(FileId, "    db ");
                break;
            case FileCSource:
                PrintToFile(FileId, "        ");
                break;
            default:
                break;
        }
    }
    Ls.Pending[Ls.PendingCount++] = Byte;
    Ls.Offset++;
    if (Ls.PendingCount == BytesPerLine) LsFlushBytes(FileId);
}

void LsFlushBytes(OutputFileId FileId) {
    if (Ls.PendingCount == 0) return;
    uint32_t Count = Ls.PendingCount;
    // Offset of the line's first byte.
    uint32_t LineOffset = Ls.Offset - Count;
    char Text[8 * BytesPerLine + 1];
    size_t Length = 0;
    switch (FileId) {
        case FileListing:
            for (uint32_t I = 0; I < Count; I++) Length += std::snprintf(Text + Length, 4, "%2.2X ", Ls.Pending[I]);
            while (Length < 3 * BytesPerLine) Text[Length++] = '.';
            Text[Length] = 0;
            PrintToFile(FileId, "%s    ", Text);
            PrintQuoted(FileId, Ls.Pending, Count, false);
            PrintToFile(FileId, "\n");
            break;
        case FileAsmSource:
            for (uint32_t I = 0; I < Count; I++) {
                if (I > 0) Text[Length++] = ',';
                Length += std::snprintf(Text + Length, 5, "0%2.2Xh", Ls.Pending[I]);
            }
            while (Length < 40) Text[Length++] = ' ';
            Text[Length] = 0;
            PrintToFile(FileId, "%s  ;%8.8X", Text, LineOffset);
            PrintQuoted(FileId, Ls.Pending, Count, false);
            PrintToFile(FileId, "\n");
            break;
        case FileCSource:
            for (uint32_t I = 0; I < Count; I++) Length += std::snprintf(Text + Length, 6, "0x%2.2X,", Ls.Pending[I]);
            while (Length < 40) Text[Length++] = ' ';
            Text[Length] = 0;
            PrintToFile(FileId, "%s    /* %8.8X", Text, LineOffset);
            PrintQuoted(FileId, Ls.Pending, Count, true);
            PrintToFile(FileId, " */\n");
            break;
        default:
            break;
    }
    Ls.PendingCount = 0;
    Ls.ByteLineEnded = true;
}

void LsSourceLinesTo(OutputFileId FileId, uint32_t Line) {
    LsFlushBytes(FileId);
    if (IsIncludeFile(FileId) || Ls.Line >= Line) return;
    if (PeekSourceByte() < 0) return;
    if (Ls.ByteLineEnded) {
        PrintToFile(FileId, "\n");
        Ls.ByteLineEnded = false;
    }
    if (FileId == FileCSource) PrintToFile(FileId, "    /*\n");
    while (Ls.Line < Line && LsOneSourceLine(FileId)) {
    }
    if (FileId == FileCSource) PrintToFile(FileId, "     */\n");
}

bool LsOneSourceLine(OutputFileId FileId) {
    int Byte = NextSourceByte();
    if (Byte < 0) return false;
    Ls.Line++;
    if (Ls.Stack.empty()) PushSourceFile(FileTable[FileInput].Filename.c_str());
    LsSourceFrame& Top = Ls.Stack.back();
    Top.Line++;
    if (FileId == FileCSource) PrintToFile(FileId, "     *");
    if (FileId == FileAsmSource) PrintToFile(FileId, "; ");
    if (BackendState.IncludeFilesUsed) {
        PrintToFile(FileId, "%12s %5d....", Top.Filename.c_str(), static_cast<int>(Top.Line));
    } else {
        PrintToFile(FileId, "%8d....", static_cast<int>(Ls.Line));
    }
    // Copy the line in runs, so a long line costs one write per run.
    char Run[256];
    size_t Length = 0;
    for (;;) {
        char C = static_cast<char>(Byte);
        if (FileId == FileCSource && C == '/') C = '*';
        Run[Length++] = C;
        if (Length == sizeof(Run)) {
            WriteToFile(FileId, Run, Length);
            Length = 0;
        }
        if (Byte == '\n') break;
        Byte = NextSourceByte();
        if (Byte < 0) {
            // A last line without its newline still ends its output line.
            Run[Length++] = '\n';
            break;
        }
    }
    if (Length) WriteToFile(FileId, Run, Length);

    if (FileId == FileListing) {
        while (NextError && NextError->LogicalLineNumber <= Ls.Line) {
            PrintDiagnostic(FileListing, NextError, DiagnosticMarker);
            NextError = NextError->Next;
        }
    }
    return true;
}

void LsFinish(OutputFileId FileId) {
    if (IsIncludeFile(FileId)) return;
    LsFlushBytes(FileId);
    Ls.Offset = 0;
    if (FileId == FileCSource) PrintToFile(FileId, "    /*\n");
    while (LsOneSourceLine(FileId)) {
    }
    if (FileId == FileCSource) PrintToFile(FileId, "\n     */\n    };\n");
    PrintToFile(FileId, "\n");
    if (FileId == FileListing) {
        // Diagnostics past the last line of the source copy.
        while (NextError) {
            PrintDiagnostic(FileListing, NextError, DiagnosticMarker);
            NextError = NextError->Next;
        }
        PrintToFile(FileId, "\n\nSummary of errors and warnings\n\n");
        PrintCompileSummary(FileListing);
        PrintToFile(FileId, "\n");
    }
}

}  // namespace velt
