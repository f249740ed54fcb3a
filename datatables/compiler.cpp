// datatables/compiler.cpp: the data-table compiler's entry (module dtcompile):
// preprocessing, scanning the source into field lines, building the subtable
// tree of the table, lengths and checksum, generic tables and the special
// FACS and RSDP structures.
#include "datatables/compiler.h"
#include "backend/hex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datatables/dump.h"
#include "datatables/scanner.h"
#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/pipeline.h"
#include "driver/settings.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "frontend/preprocessor.h"

namespace velt {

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
    static char Revision[16];  // always the same text: the fields borrow it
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


namespace {

// One row of the dump: the offset, a colon, then up to 16 bytes of two hex
// digits each followed by a blank (the character column after them is not
// read, since it may hold any text). False when the line is no such row.
bool ParseRawRow(const std::string& Row, uint32_t* RowOffset, uint8_t* Bytes, uint32_t* Count) {
    size_t P = Row.find_first_not_of(" \t");
    if (P == std::string::npos) return false;
    uint32_t Offset = 0;
    size_t Digits = 0;
    for (; P < Row.size() && HexDigitValue(Row[P]) >= 0 && Digits < 8; ++P, ++Digits) {
        Offset = Offset * 16 + static_cast<uint32_t>(HexDigitValue(Row[P]));
    }
    if (Digits == 0 || P + 1 >= Row.size() || Row[P] != ':' || Row[P + 1] != ' ') return false;
    P += 2;
    uint32_t N = 0;
    while (N < 16 && P + 1 < Row.size()) {
        int High = HexDigitValue(Row[P]);
        int Low = HexDigitValue(Row[P + 1]);
        char After = P + 2 < Row.size() ? Row[P + 2] : '\n';
        if (High < 0 || Low < 0 || (After != ' ' && After != '\n' && After != '\r')) break;
        Bytes[N++] = static_cast<uint8_t>(High * 16 + Low);
        P += 3;
    }
    *RowOffset = Offset;
    *Count = N;
    return N > 0;
}

}  // namespace

void DtReadRawData(std::FILE* Handle, const char* Heading) {
    DtState.RawData.clear();
    DtState.RawDataComplete = false;
    DtState.RawDataSeen = true;
    const char* Text = std::strstr(Heading, "Raw Table Data: Length ");
    if (!Text || !Handle) return;
    const unsigned long Announced = std::strtoul(Text + std::strlen("Raw Table Data: Length "), nullptr, 10);
    if (Announced > 0x7FFFFFFF) return;
    std::string Row;
    uint8_t Bytes[16];
    for (;;) {
        Row.clear();
        int C;
        while ((C = std::getc(Handle)) != EOF && C != '\n') Row.push_back(static_cast<char>(C));
        if (Row.find_first_not_of(" \t\r") == std::string::npos) {
            if (C == EOF) break;
            continue;
        }
        if (Row.compare(0, 6, "#line ") == 0) continue;  // the preprocessor's mark of dropped lines
        uint32_t Offset = 0, Count = 0;
        if (!ParseRawRow(Row, &Offset, Bytes, &Count) || Offset != DtState.RawData.size()) break;
        DtState.RawData.insert(DtState.RawData.end(), Bytes, Bytes + Count);
        if (DtState.RawData.size() >= Announced || C == EOF) break;
    }
    DtState.RawDataComplete = DtState.RawData.size() == Announced;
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
    // The disassembler's remarks ("**** Unknown ...", "Warning: there are
    // ... invalid trailing bytes") are no fields, even where they hold a colon.
    if (End - P >= 5 && std::memcmp(P, "**** ", 5) == 0) return false;
    if (std::strncmp(P, "Warning: there are ", 19) == 0) return false;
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
        if (std::strstr(Line, DmRawDumpHeading)) {
            DtReadRawData(Handle, Line);
            break;
        }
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

namespace {

// Cuts the final run of "Trailing Data" lines off the list starting at
// First and returns its first line (First itself when the whole list is
// such lines), or null.
DtField* DetachTrailingData(DtField* First) {
    DtField* LastOther = nullptr;
    DtField* Run = nullptr;
    for (DtField* Field = First; Field; Field = Field->Next) {
        if (Field->Name == DmRawTailName) {
            if (!Run) Run = Field;
        } else {
            LastOther = Field;
            Run = nullptr;
        }
    }
    if (Run && LastOther) LastOther->Next = nullptr;
    return Run;
}

// A header name prints without the bytes that have no text form (see
// DmShowText). Where the compiled name is exactly what the raw dump's bytes print as, the
// name was not edited, and the dump's bytes are taken.
void RestoreHeaderNames(DtSubtable* Root) {
    const std::vector<uint8_t>& Raw = DtState.RawData;
    if (!DtState.RawDataComplete || Raw.size() < TableHeaderSize || Root->Buffer.size() < TableHeaderSize) return;
    if (std::memcmp(Raw.data(), Root->Buffer.data(), 4) != 0) return;
    static constexpr struct {
        uint32_t Offset, Width;
    } Names[] = {{10, 6}, {16, 8}, {28, 4}};
    for (const auto& Name : Names) {
        char Shown[8] = {};
        (void)DmShowText(&Raw[Name.Offset], Name.Width, Shown);
        if (std::memcmp(Shown, &Root->Buffer[Name.Offset], Name.Width) == 0) {
            std::memcpy(&Root->Buffer[Name.Offset], &Raw[Name.Offset], Name.Width);
        }
    }
}

// Firmware ships tables that end before the last rows of their body, and
// their disassembly lists only the rows the table holds. When the lines
// left end at a row and the raw dump shows the table ending there too, the
// body is compiled from those rows alone; otherwise all rows are required.
const DmTableInfo* BodyRowsInDump(const DtField* Field, const DmTableInfo* Info, std::vector<DmTableInfo>* Rows) {
    uint32_t Lines = 0;
    for (; Field; Field = Field->Next) ++Lines;
    uint32_t Needed = 0;
    uint32_t End = TableHeaderSize;
    for (const DmTableInfo* Row = Info; Row->Name; ++Row) {
        if (Needed == Lines) {
            if (!DtState.RawDataComplete || DtState.RawData.size() != End) return Info;
            Rows->assign(Info, Row);
            Rows->push_back({FIELD_END, 0, nullptr, 0});
            return Rows->data();
        }
        Needed += Row->FieldType == FIELD_GAS ? 5 : Row->FieldType == FIELD_HEST_NOTIFY ? 9
                  : Row->FieldType == FIELD_EXTRA_TEXT ? 0 : 1;
        if (DmFieldTypeWidth(Row->FieldType) != 0) End = std::max<uint32_t>(End, Row->Offset + DmFieldTypeWidth(Row->FieldType));
        if (Needed > Lines) return Info;
    }
    return Info;
}

// Offset in the table of every subtable of the tree, in output order.
std::unordered_map<const DtSubtable*, uint32_t> SubtableOffsets(DtSubtable* Root) {
    std::unordered_map<const DtSubtable*, uint32_t> Offsets;
    uint32_t Offset = 0;
    DtWalkTree(Root, [&](DtSubtable* Subtable) {
        Offsets[Subtable] = Offset;
        Offset += Subtable->Length;
    });
    return Offsets;
}

// The compiled table into *Bytes, true when a complete raw dump came with
// the source and the table is as long as it (and has its header): the
// condition for taking any of the dump's bytes back.
bool CollectAsLongAsRaw(DtSubtable* Root, std::vector<uint8_t>* Bytes) {
    if (!DtState.RawDataComplete) return false;
    DtCollectTable(Root, Bytes);
    return Bytes->size() == DtState.RawData.size() && Bytes->size() >= TableHeaderSize;
}

// Names and strings print bytes that have no text form as blanks, and a
// name stops at a zero byte. Where a compiled text field is exactly what
// the raw dump's bytes at its place print as, the field was not edited, and
// the dump's bytes are taken.
void RestoreTextFields(DtSubtable* Root) {
    const std::vector<uint8_t>& Raw = DtState.RawData;
    std::vector<uint8_t> Bytes;
    if (DtState.TextFields.empty() || !CollectAsLongAsRaw(Root, &Bytes)) return;
    const auto Offsets = SubtableOffsets(Root);
    bool Changed = false;
    std::string Shown;
    for (const auto& Text : DtState.TextFields) {
        const auto Found = Offsets.find(Text.Subtable);
        if (Found == Offsets.end()) continue;
        const uint32_t At = Found->second + Text.Position;
        if (At + uint64_t{Text.Width} > Bytes.size() || std::memcmp(&Bytes[At], &Raw[At], Text.Width) == 0) continue;
        // The compiled field is the shown text, then zeros.
        Shown.assign(Text.Width, '\0');
        Shown.resize(DmShowText(&Raw[At], Text.Width, Shown.data()));
        Shown.resize(Text.Width, '\0');
        if (std::memcmp(Shown.data(), &Bytes[At], Text.Width) != 0) continue;
        std::memcpy(const_cast<DtSubtable*>(Text.Subtable)->Buffer.data() + Text.Position, &Raw[At], Text.Width);
        Changed = true;
    }
    if (Changed) DtSetTableChecksum(&Root->Buffer[TableChecksumOffset]);
}

// Flag bits no flag row describes print nowhere. When the compiled table
// equals its raw dump but for such bits (and the checksum and compiler
// fields), the source was not edited, and the dump's bits are taken.
void RestoreUndescribedFlagBits(DtSubtable* Root) {
    const std::vector<uint8_t>& Raw = DtState.RawData;
    std::vector<uint8_t> Bytes;
    if (DtState.FlagsWords.empty() || !CollectAsLongAsRaw(Root, &Bytes)) return;
    auto Offsets = SubtableOffsets(Root);
    std::vector<uint8_t> Free(Bytes.size(), 0);
    Free[TableChecksumOffset] = 0xFF;
    for (uint32_t I = 28; I < TableHeaderSize; ++I) Free[I] = 0xFF;
    bool Differs = false;
    for (const auto& Word : DtState.FlagsWords) {
        auto Found = Offsets.find(Word.Subtable);
        if (Found == Offsets.end()) return;
        for (uint32_t K = 0; K < Word.Width && K < 8; ++K) {
            const uint32_t At = Found->second + Word.Position + K;
            if (At >= Free.size()) return;
            const uint8_t Undescribed = static_cast<uint8_t>(~(Word.Described >> (8 * K)));
            Free[At] |= Undescribed;
            Differs |= ((Bytes[At] ^ Raw[At]) & Undescribed) != 0;
        }
    }
    for (size_t I = 0; I < Bytes.size(); ++I) {
        if ((Bytes[I] ^ Raw[I]) & ~Free[I]) return;
    }
    if (!Differs) return;
    for (const auto& Word : DtState.FlagsWords) {
        uint8_t* Buffer = const_cast<DtSubtable*>(Word.Subtable)->Buffer.data() + Word.Position;
        const uint32_t At = Offsets[Word.Subtable] + Word.Position;
        for (uint32_t K = 0; K < Word.Width && K < 8; ++K) {
            const uint8_t Undescribed = static_cast<uint8_t>(~(Word.Described >> (8 * K)));
            Buffer[K] = static_cast<uint8_t>((Buffer[K] & ~Undescribed) | (Raw[At + K] & Undescribed));
        }
    }
    DtSetTableChecksum(&Root->Buffer[TableChecksumOffset]);
}

// The Trailing Data lines cut off the list, as the end of the table.
AslStatus CompileTail(DtSubtable* Root, DtField* Tail) {
    while (Tail) {
        DtSubtable* Bytes = nullptr;
        AslStatus Status = DtCompileFieldArray(&Tail, TableInfoRawTail, &Bytes, true);
        if (AslFailure(Status)) return Status;
        DtInsertSubtable(Root, Bytes);
    }
    return AE_OK;
}

AslStatus CompileRawBody(DtSubtable* Root) {
    if (!DtState.RawDataComplete) {
        char Text[96];
        std::snprintf(Text, sizeof(Text), "Raw Table Data ends after 0x%X bytes", static_cast<uint32_t>(DtState.RawData.size()));
        DtError(LevelError, Msg::BufferElement, nullptr, Text);
        return AE_ERROR;
    }
    if (DtState.RawData.size() > TableHeaderSize) {
        DtSubtable* Body = DtCreateSubtable(DtState.RawData.data() + TableHeaderSize,
                                            static_cast<uint32_t>(DtState.RawData.size() - TableHeaderSize));
        DtInsertSubtable(Root, Body);
    }
    return AE_OK;
}

}  // namespace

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
        DtField* Tail = DetachTrailingData(Field);
        DtState.TrailingData = Tail != nullptr;
        AslStatus Status = DtCompileS3pt(&Field);
        if (AslSuccess(Status)) Status = CompileTail(DtState.RootTable, Tail);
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
    RestoreHeaderNames(Root);

    // The lines of bytes after the last structure the table's rows know are
    // cut off the list first, so that no compile operation mistakes them for
    // a subtable; they become the end of the table.
    DtField* Tail = DetachTrailingData(Field);
    if (Tail == Field) Field = nullptr;
    DtState.TrailingData = Tail != nullptr;

    const DmTableDescriptor* Descriptor = DmGetTableDescriptor(Signature);
    if (!Field && (Tail || (DtState.RawDataComplete && DtState.RawData.size() == TableHeaderSize))) {
        // A table that ends before its body is whole keeps everything after
        // the header as its bytes, and one whose raw dump ends with its
        // header is that header: there are no rows to compile.
    } else if ((!Descriptor || Settings.CompileGeneric) && !Field && !Tail && DtState.RawDataSeen) {
        // A table shown as a raw dump alone (a signature without a layout)
        // compiles back from the dump's bytes after the header.
        Status = CompileRawBody(Root);
    } else if (!Descriptor || Settings.CompileGeneric) {
        Status = DtCompileGeneric(&Field);
    } else if (DtCompileOperation Operation = DtGetCompileOperation(Descriptor->Compile)) {
        Status = Operation(&Field);
    } else if (Descriptor->Info) {
        std::vector<DmTableInfo> Rows;
        DtSubtable* Body = nullptr;
        Status = DtCompileFieldArray(&Field, BodyRowsInDump(Field, DtFormOf(Field, Descriptor->Info), &Rows), &Body, true);
        if (AslSuccess(Status)) {
            DtInsertSubtable(Root, Body);
            // Rows of the later revisions the source lists.
            for (const DmTableInfo* More = DmGetInfoExtension(Descriptor->Info);
                 AslSuccess(Status) && More && Field && Field->Name == More->Name; More = DmGetInfoExtension(More)) {
                DtSubtable* Part = nullptr;
                Status = DtCompileFieldArray(&Field, More, &Part, true);
                if (AslSuccess(Status)) DtInsertSubtable(Root, Part);
            }
            DtPopSubtable();
        }
    } else {
        DtError(LevelError, Msg::InternalError, Field, "Missing table dispatch info");
        return AE_ERROR;
    }
    if (AslSuccess(Status)) Status = CompileTail(Root, Tail);
    if (AslFailure(Status)) return Status;

    DtSetTableLength();
    if (Root->Buffer.size() > TableChecksumOffset) {
        DtSetTableChecksum(&Root->Buffer[TableChecksumOffset]);
        RestoreTextFields(Root);
        RestoreUndescribedFlagBits(Root);
    }
    if (Settings.DebugFlag) {
        DtDumpFieldList(DtState.FieldList);
        DtDumpSubtableList();
    }
    return AE_OK;
}

int DtCompileSourceFile() {
    // The compiler's state was reset when the input started.
    uint32_t Phase = BeginPhase("Preprocess input file");
    if (Settings.Preprocess) {
        (void)PreprocessFile(true);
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
