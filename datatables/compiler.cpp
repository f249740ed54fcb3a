// datatables/compiler.cpp: the data-table compiler's entry (module dtcompile):
// preprocessing, scanning the source into field lines, building the subtable
// tree of the table, lengths and checksum, generic tables and the special
// FACS and RSDP structures.
#include "datatables/compiler.h"
#include "backend/hex.h"

#include <cstdio>
#include <cstring>

#include "datatables/scanner.h"
#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/pipeline.h"
#include "driver/settings.h"
#include "engine/tables.h"
#include "frontend/preprocessor.h"

namespace velt {

DtCompilerState DtState;

namespace {

constexpr uint32_t TraceLines = 0x40;  // -x bit: trace every scanned line
constexpr uint32_t RsdpFirstLength = 20;
constexpr uint32_t RsdpFullLength = 36;

bool IsBlankOrTab(char C) { return C == ' ' || C == '\t'; }

// Trims leading blanks and tabs and trailing blanks, tabs, carriage returns
// and newlines, then one leading and one trailing double quote. Quoted tells
// whether the trimmed text was a quoted string.
std::string TrimText(const char* Begin, const char* End, bool* Quoted) {
    while (Begin < End && IsBlankOrTab(*Begin)) ++Begin;
    while (End > Begin && (End[-1] == ' ' || End[-1] == '\t' || End[-1] == '\r' || End[-1] == '\n')) --End;
    *Quoted = End - Begin >= 2 && *Begin == '"' && End[-1] == '"';
    if (Begin < End && *Begin == '"') ++Begin;
    if (End > Begin && End[-1] == '"') --End;
    return std::string(Begin, End);
}

// The 8th and 9th lines hold the compiler ID and revision; the compiler
// writes its own unless told to keep the original.
void ReplaceCompilerId(DtField* List) {
    static char Revision[16];
    std::snprintf(Revision, sizeof(Revision), "%X", VeltVersion);
    DtField* Field = List;
    for (int I = 1; I < 8 && Field; ++I) Field = Field->Next;
    if (!Field) return;
    Field->Value = "ORVN";
    Field->Flags |= DT_FIELD_NOT_ALLOCATED;
    Field = Field->Next;
    if (!Field) return;
    Field->Value = Revision;
    Field->Flags |= DT_FIELD_NOT_ALLOCATED;
}

uint8_t SumBytes(const std::vector<uint8_t>& Bytes, uint32_t Count) {
    uint8_t Sum = 0;
    for (uint32_t I = 0; I < Count && I < Bytes.size(); ++I) Sum = static_cast<uint8_t>(Sum + Bytes[I]);
    return Sum;
}

AslStatus CompileFacs(DtField** List) {
    DtSubtable* Root = nullptr;
    AslStatus Status = DtCompileFieldArray(List, TableInfoFacs, &Root, true);
    if (AslFailure(Status)) return Status;
    DtState.RootTable = Root;
    DtInsertSubtable(Root, DtCreateSubtable(nullptr, FacsReservedLength));
    DtSetTableLength();
    return AE_OK;
}

AslStatus CompileRsdp(DtField** List) {
    DtSubtable* Root = nullptr;
    AslStatus Status = DtCompileFieldArray(List, TableInfoRsdp1, &Root, true);
    if (AslFailure(Status)) return Status;
    DtState.RootTable = Root;
    if (Root->Buffer.size() < RsdpFirstLength) return AE_BAD_DATA;
    Root->Buffer[8] = static_cast<uint8_t>(Root->Buffer[8] - SumBytes(Root->Buffer, RsdpFirstLength));
    if (Root->Buffer[15] == 0) return AE_OK;

    DtSubtable* Extension = nullptr;
    Status = DtCompileFieldArray(List, TableInfoRsdp2, &Extension, true);
    if (AslFailure(Status)) return Status;
    DtInsertSubtable(Root, Extension);
    if (Extension->Buffer.size() < RsdpFullLength - RsdpFirstLength) return AE_BAD_DATA;
    PutU32Le(Extension->Buffer.data(), RsdpFullLength);
    uint8_t Sum = static_cast<uint8_t>(SumBytes(Root->Buffer, RsdpFirstLength) +
                                       SumBytes(Extension->Buffer, RsdpFullLength - RsdpFirstLength));
    Extension->Buffer[12] = static_cast<uint8_t>(Extension->Buffer[12] - Sum);
    return AE_OK;
}

void SetLengths(DtSubtable* Subtable) {
    uint32_t Total = Subtable->Length;
    for (DtSubtable* Child = Subtable->Child; Child; Child = Child->Peer) {
        SetLengths(Child);
        Total += Child->TotalLength;
    }
    Subtable->TotalLength = Total;
    if (Subtable->LengthField >= 0) {
        uint8_t* Field = Subtable->Buffer.data() + Subtable->LengthField;
        for (uint32_t I = 0; I < Subtable->SizeOfLengthField; ++I) Field[I] = static_cast<uint8_t>(Total >> (8 * I));
    }
}

}  // namespace

void DtResetState() {
    DtState.LabelIndex.clear();
    DtState.FieldStore.clear();
    DtState.SubtableStore.clear();
    DtState.FieldList = nullptr;
    DtState.RootTable = nullptr;
    DtState.SubtableStack = nullptr;
    DtState.LabelList = nullptr;
    DtState.LabelTail = nullptr;
    DtState.CurrentTableOffset = 0;
    DtState.InputFieldCount = 0;
    DtState.CurrentField = nullptr;
    DtState.TableSignature.clear();
}

bool DtParseLine(const char* LineBuffer, uint32_t Line, uint32_t Offset, DtField** Tail) {
    const char* Text = LineBuffer;
    const char* End = Text + std::strlen(Text);
    const char* P = Text;
    // Blanks and bracketed offset or length prefixes before the name.
    for (;;) {
        while (P < End && IsBlankOrTab(*P)) ++P;
        if (P < End && *P == '[') {
            const char* Close = static_cast<const char*>(std::memchr(P, ']', static_cast<size_t>(End - P)));
            if (!Close) return false;
            P = Close + 1;
            continue;
        }
        break;
    }
    const char* NameStart = P;
    const char* Colon = static_cast<const char*>(std::memchr(P, ':', static_cast<size_t>(End - P)));
    if (!Colon) return false;

    const char* ValueStart = Colon + 1;
    const char* ValueEnd = End;
    for (const char* V = ValueStart; V < End; ++V) {
        if (*V == '"') {
            const char* Close =
                static_cast<const char*>(std::memchr(V + 1, '"', static_cast<size_t>(End - V - 1)));
            ValueEnd = Close ? Close + 1 : End;
            break;
        }
        if (*V == '[') {
            // The blank before a bracketed value name goes with it.
            ValueEnd = V > ValueStart ? V - 1 : V;
            break;
        }
    }

    bool Quoted = false;
    std::string Value = TrimText(ValueStart, ValueEnd, &Quoted);
    if (Value.empty() && !Quoted) return false;
    bool NameQuoted = false;
    std::string Name = TrimText(NameStart, Colon, &NameQuoted);

    auto Field = std::make_unique<DtField>();
    Field->Name = std::move(Name);
    Field->Value = std::move(Value);
    Field->Line = Line;
    Field->ByteOffset = Offset;
    Field->NameColumn = static_cast<uint32_t>(NameStart - Text) + 1;
    Field->Column = static_cast<uint32_t>(Colon - Text) + 3;
    DtField* Added = Field.get();
    DtState.FieldStore.push_back(std::move(Field));
    if (*Tail) {
        (*Tail)->Next = Added;
    } else {
        DtState.FieldList = Added;
    }
    *Tail = Added;
    return true;
}

DtField* DtScanFile(std::FILE* Handle) {
    DtState.FieldList = nullptr;
    if (!Handle) return nullptr;
    long Position = std::ftell(Handle);
    if (Position < 0) Position = 0;
    if (std::fseek(Handle, 0, SEEK_END) == 0) {
        long Size = std::ftell(Handle);
        Globals.InputByteCount = Size > 0 ? static_cast<uint32_t>(Size) : 0;
    }
    std::fseek(Handle, Position, SEEK_SET);

    Globals.CurrentLineNumber = 0;
    DtResetScanner();
    DtScanner.CurrentOffset = static_cast<uint32_t>(Position);
    DtField* Tail = nullptr;
    for (;;) {
        uint32_t Offset = DtGetNextLine(Handle);
        if (Offset == DtEndOfFile) break;
        const char* Line = Lines.CurrentLine;
        if (Settings.DebugLevel & TraceLines) {
            std::printf("Line %2.2u/%4.4X - %s", Globals.CurrentLineNumber, Offset, Line);
        }
        if (std::strstr(Line, "Raw Table Data")) break;
        (void)DtParseLine(Line, Globals.CurrentLineNumber, Offset, &Tail);
    }
    return DtState.FieldList;
}

void DtSetTableLength() {
    if (DtState.RootTable) SetLengths(DtState.RootTable);
}

uint32_t DtSumSubtables(const DtSubtable* Subtable) {
    uint32_t Sum = 0;
    for (uint8_t Byte : Subtable->Buffer) Sum += Byte;
    for (const DtSubtable* Child = Subtable->Child; Child; Child = Child->Peer) Sum += DtSumSubtables(Child);
    return Sum & 0xFF;
}

void DtSetTableChecksum(uint8_t* ChecksumByte) {
    if (!DtState.RootTable || !ChecksumByte) return;
    uint8_t Sum = static_cast<uint8_t>(DtSumSubtables(DtState.RootTable));
    *ChecksumByte = static_cast<uint8_t>(*ChecksumByte - Sum);
}

AslStatus DtCompileGeneric(DtField** List) {
    // Labels first, so that a reference may come before its label.
    uint32_t Offset = DtState.CurrentTableOffset;
    for (DtField* Field = *List; Field; Field = Field->Next) {
        const DmTableInfo* Info = DtGetGenericTableInfo(Field->Name);
        if (!Info) continue;
        Field->TableOffset = Offset;
        if (Info->FieldType == FIELD_LABEL) DtInsertLabelField(Field);
        Offset += DtGetFieldWidth(*Info, Field->Value.c_str(), nullptr);
    }

    DtSubtable* Root = DtState.RootTable;
    while (*List) {
        const DmTableInfo* Info = DtGetGenericTableInfo((*List)->Name);
        if (!Info) {
            std::string Text = "Generic data type \"" + (*List)->Name + "\" not found";
            DtError(LevelError, Msg::InvalidFieldName, *List, Text.c_str());
            *List = (*List)->Next;
            continue;
        }
        DtSubtable* Subtable = nullptr;
        AslStatus Status = DtCompileFieldArray(List, Info, &Subtable, true);
        if (AslFailure(Status)) return Status;
        DtInsertSubtable(Root, Subtable);
    }
    return AE_OK;
}

AslStatus DtBuildTable() {
    DtField* Field = DtState.FieldList;
    if (!Field || Field->Value.empty()) {
        DtError(LevelError, Msg::InvalidFieldName, Field, "Expected \"Signature\"");
        return AE_ERROR;
    }
    char Signature[5] = {};
    std::strncpy(Signature, Field->Value.c_str(), 4);
    DtState.TableSignature = Signature;
    Globals.TableSignature = Signature;
    DtState.CurrentTableOffset = 0;

    if (std::memcmp(Signature, "FACS", 4) == 0) return CompileFacs(&Field);
    if (std::memcmp(Signature, "RSD ", 4) == 0) return CompileRsdp(&Field);
    if (std::memcmp(Signature, "S3PT", 4) == 0) {
        AslStatus Status = DtCompileS3pt(&Field);
        if (AslFailure(Status)) return Status;
        DtSetTableLength();
        return AE_OK;
    }

    if (!Settings.UseOriginalCompilerId) ReplaceCompilerId(Field);

    DtSubtable* Root = nullptr;
    AslStatus Status = DtCompileFieldArray(&Field, TableInfoHeader, &Root, true);
    if (AslFailure(Status)) return Status;
    DtState.RootTable = Root;
    DtPushSubtable(Root);

    const DmTableDescriptor* Descriptor = DmGetTableDescriptor(Signature);
    if (!Descriptor || Settings.CompileGeneric) {
        Status = DtCompileGeneric(&Field);
    } else if (DtCompileOperation Operation = DtGetCompileOperation(Descriptor->Compile)) {
        Status = Operation(&Field);
    } else if (Descriptor->Info) {
        DtSubtable* Body = nullptr;
        Status = DtCompileFieldArray(&Field, Descriptor->Info, &Body, true);
        if (AslSuccess(Status)) {
            DtInsertSubtable(Root, Body);
            DtPopSubtable();
        }
    } else {
        DtError(LevelError, Msg::InternalError, Field, "Missing table dispatch info");
        return AE_ERROR;
    }
    if (AslFailure(Status)) return Status;

    DtSetTableLength();
    if (Root->Buffer.size() > TableChecksumOffset) DtSetTableChecksum(&Root->Buffer[TableChecksumOffset]);
    if (Settings.DebugFlag) {
        DtDumpFieldList(DtState.FieldList);
        DtDumpSubtableList();
    }
    return AE_OK;
}

int DtCompileSourceFile() {
    DtResetState();

    uint32_t Phase = BeginPhase("Preprocess input file");
    if (Settings.Preprocess) {
        (void)PreprocessFile();
        if (Settings.PreprocessOnly) {
            EndPhase(Phase);
            FinishAndCleanUp();
            return 0;
        }
    }
    EndPhase(Phase);

    Phase = BeginPhase("Scan and parse input file");
    DtField* List = DtScanFile(FileTable[FileInput].Handle);
    EndPhase(Phase);
    if (!List) {
        DtError(LevelError, Msg::Reserved, nullptr,
                "Input file does not appear to be an ASL or data table source file");
        FinishAndCleanUp();
        return -1;
    }

    Phase = BeginPhase("Compile parse tree");
    AslStatus Status = DtBuildTable();
    EndPhase(Phase);
    Globals.InputFieldCount = DtState.InputFieldCount;

    // The field list is no longer needed; the tree lives until it is written.
    DtState.LabelIndex.clear();
    DtState.LabelList = DtState.LabelTail = nullptr;
    DtState.CurrentField = nullptr;
    DtState.FieldList = nullptr;
    DtState.FieldStore.clear();

    if (AslFailure(Status) || !DtState.RootTable) {
        DtError(LevelError, Msg::Reserved, nullptr, "Could not compile input file");
        FinishAndCleanUp();
        return -1;
    }

    if (OpenAmlOutput(Settings.OutputFilenamePrefix)) {
        FinishAndCleanUp();
        return -1;
    }
    Globals.TableLength = DtOutputBinary(DtState.RootTable);
    HxWriteHexFile();
    DtWriteTableToListing();
    FinishAndCleanUp();
    DtState.SubtableStore.clear();
    DtState.RootTable = nullptr;
    DtState.SubtableStack = nullptr;
    return 0;
}

}  // namespace velt
