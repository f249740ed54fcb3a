// datatables/dump.cpp: the generic field printer, the whole-table entry point
// and the tables without a standard header (RSDP, FACS, S3PT).
#include "datatables/dump.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/settings.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {

// Set only while a DmTemplateModeScope lives (false between inputs).
bool DmTemplateMode = false;

namespace {

constexpr const char* ModuleName = "dmtable";

// The RSDP has two checksums: the byte at offset 8 makes the first 20 bytes sum to zero, and the
// byte at offset 32 does the same for all 36 bytes of the extended form. DumpRsdp checks each over
// its own range.
constexpr uint32_t RsdpFirstPartLength = 20;
constexpr uint32_t RsdpExtendedLength = 36;
constexpr uint32_t RsdpChecksumOffset = 8;
constexpr uint32_t RsdpRevisionOffset = 15;
constexpr uint32_t RsdpLengthOffset = 20;
constexpr uint32_t RsdpExtendedChecksumOffset = 32;

bool IsPrintableChar(uint8_t C) { return C >= 0x20 && C < 0x7F; }

// One field line's text, built locally and written with one console call:
// a table of tens of thousands of subtables is printed field by field, and
// formatting each piece through the console would cost more than the rest
// of the printer. Text that would not fit is written as it comes.
class FieldLine {
public:
    FieldLine() = default;
    FieldLine(const FieldLine&) = delete;
    FieldLine& operator=(const FieldLine&) = delete;
    // The text reaches the console only when the buffer fills or the object dies. A block that
    // mixes a FieldLine with direct console calls must therefore end the line's scope, or flush
    // it, before the next direct call, or the output comes out of order.
    ~FieldLine() { Flush(); }

    void Put(const char* Piece, size_t Count) {
        // Length never exceeds the capacity, so this subtraction cannot wrap, whereas Length +
        // Count could for a huge Count. A piece larger than the whole buffer is written directly,
        // after the pending text, to keep the order.
        if (Count > sizeof(Text) - Length) {
            Flush();
            if (Count > sizeof(Text)) {
                ConsoleWrite(Piece, Count);
                return;
            }
        }
        std::memcpy(Text + Length, Piece, Count);
        Length += Count;
    }
    // A missing text prints as the C library prints it.
    void Put(const char* Piece) {
        if (Piece == nullptr) Piece = "(null)";
        Put(Piece, std::strlen(Piece));
    }
    void Put(char C) {
        Room(1);
        Text[Length++] = C;
    }
    void Blanks(size_t Count) {
        while (Count > 0) {
            // A run longer than the buffer is written in steps. With 10 characters pending and
            // Count 300, the first pass flushes and stores 256 blanks, and the second flushes
            // those and stores the last 44.
            Room(Count < sizeof(Text) ? Count : sizeof(Text));
            size_t Step = sizeof(Text) - Length < Count ? sizeof(Text) - Length : Count;
            std::memset(Text + Length, ' ', Step);
            Length += Step;
            Count -= Step;
        }
    }
    // Text right-aligned in Width columns, as "%*s" prints it.
    void Right(const char* Piece, size_t Width) {
        if (Piece == nullptr) Piece = "(null)";
        size_t Count = std::strlen(Piece);
        if (Count < Width) Blanks(Width - Count);
        Put(Piece, Count);
    }
    // Upper-case hex digits of Value, at least MinDigits (at most 16), as
    // "%.*X" prints them.
    void Hex(uint64_t Value, int MinDigits) {
        // Counts the significant digits, then raises the count to the minimum: 0x24 with MinDigits
        // 3 has two digits and prints as 024. The bound of 16 also keeps the shift below 64 bits,
        // past which it would be undefined.
        int Count = 1;
        while (Count < 16 && (Value >> (4 * Count)) != 0) ++Count;
        if (Count < MinDigits) Count = MinDigits > 16 ? 16 : MinDigits;
        Room(static_cast<size_t>(Count));
        // A local cursor: stores through a char pointer could alias Length.
        char* At = Text + Length;
        for (int I = Count - 1; I >= 0; --I) *At++ = "0123456789ABCDEF"[(Value >> (4 * I)) & 0xF];
        Length = static_cast<size_t>(At - Text);
    }
    // Decimal digits of Value, at least MinDigits (at most ten).
    void Decimal(uint32_t Value, int MinDigits) {
        // Ten characters hold the largest 32-bit value, 4294967295. Digits are produced from the
        // lowest up, so the array is filled from its end backwards; zero padding stops at the
        // start of the array whatever MinDigits asks for.
        char Digits[10];
        char* End = Digits + sizeof(Digits);
        char* First = End;
        // The body runs at least once so that a value of zero still gives one digit.
        do {
            *--First = static_cast<char>('0' + Value % 10);
            Value /= 10;
        } while (Value != 0);
        while (End - First < MinDigits && First > Digits) *--First = '0';
        Put(First, static_cast<size_t>(End - First));
    }
    void Flush() {
        if (Length != 0) ConsoleWrite(Text, Length);
        Length = 0;
    }

private:
    // Makes room for Count more characters (Count at most the capacity).
    void Room(size_t Count) {
        if (Count > sizeof(Text) - Length) Flush();
    }

    // Left uninitialized on purpose of speed being the class's concern; only the first Length
    // characters hold text, and Flush resets Length without touching them.
    char Text[256];
    size_t Length = 0;
};

// Decimal digits of Value.
size_t DecimalWidth(uint32_t Value) {
    size_t Count = 1;
    while (Value >= 10) {
        Value /= 10;
        ++Count;
    }
    return Count;
}

// Copies up to Count name characters as they print, and a NUL.
void CopyName(const uint8_t* Bytes, uint32_t Count, char* Text) { Text[DmShowText(Bytes, Count, Text)] = '\0'; }

// Two-bit fields are taken at fixed shifts, while a single-bit type doubles as its own bit number,
// so FIELD_FLAG0 to FIELD_FLAG7 must keep the values 0 to 7. For the byte 0xB4, FIELD_FLAGS2 gives
// 1, FIELD_FLAGS4 gives 3 and FIELD_FLAG7 gives 1.
uint8_t FlagValue(uint8_t FieldType, uint8_t Byte) {
    switch (FieldType) {
        case FIELD_FLAGS0: return Byte & 3;
        case FIELD_FLAGS1: return (Byte >> 1) & 3;
        case FIELD_FLAGS2: return (Byte >> 2) & 3;
        case FIELD_FLAGS4: return (Byte >> 4) & 3;
        default: return (Byte >> FieldType) & 1;  // FIELD_FLAG0 .. FIELD_FLAG7
    }
}

// This is a range test, so the integer types must stay contiguous in the enumeration; a type
// inserted between them would be printed as a plain number.
bool IsIntegerType(uint8_t FieldType) { return FieldType >= FIELD_UINT8 && FieldType <= FIELD_UINT64; }

// These types hold one byte, which DmDumpFields prints as two hex digits followed by the name of
// the value in brackets. Types with wider values, such as FIELD_HEST_TYPE, have their own cases in
// its last switch instead.
bool IsByteNamedType(uint8_t FieldType) {
    switch (FieldType) {
        case FIELD_ASF_TYPE: case FIELD_EINJ_ACTION: case FIELD_EINJ_INSTRUCTION: case FIELD_ERST_ACTION:
        case FIELD_ERST_INSTRUCTION: case FIELD_PM_PROFILE: case FIELD_HEST_NOTIFY_TYPE: case FIELD_IVRS_TYPE:
        case FIELD_MADT_TYPE: case FIELD_PMTT_TYPE: case FIELD_SRAT_TYPE: case FIELD_ACCESS_WIDTH:
        case FIELD_SPACE_ID:
            return true;
        default:
            return false;
    }
}

// Field types the generic printer knows; the others are printed by the
// operations that own them or not at all.
bool IsPrintableType(uint8_t FieldType) {
    // The comparison with FIELD_FLAGS4 relies on the flag types having the lowest values of the
    // enumeration. DmDumpFields and DmGetStructureEnd make the same assumption.
    if (FieldType <= FIELD_FLAGS4 || IsIntegerType(FieldType) || IsByteNamedType(FieldType)) return true;
    switch (FieldType) {
        // Each type accepted here needs a case in the last switch of DmDumpFields. Without one,
        // the prefix would be printed with neither a value nor a line end after it.
        case FIELD_BUF7: case FIELD_BUF16: case FIELD_BUF128: case FIELD_SIGNATURE: case FIELD_STRING:
        case FIELD_NAME4: case FIELD_NAME6: case FIELD_NAME8: case FIELD_CHECKSUM: case FIELD_GAS:
        case FIELD_UUID: case FIELD_DMAR_TYPE: case FIELD_HEST_TYPE: case FIELD_SLIC_TYPE: case FIELD_HEST_NOTIFY:
            return true;
        default:
            return false;
    }
}

// Bytes as "%2.2X" separated by blanks, 16 a line with continuations.
void PrintBufferBytes(const uint8_t* Bytes, uint32_t Count) {
    for (uint32_t I = 0; I < Count; ++I) {
        ConsolePrint("%2.2X", Bytes[I]);
        // Leaving before the separator keeps a blank or a continuation from following the last
        // byte: 16 bytes stay on one line, and only a 17th opens a continuation line.
        if (I + 1 == Count) break;
        if ((I + 1) % 16 == 0) {
            ConsolePrint(" \\\n");
            DmPrintBlankPrefix();
        } else {
            ConsolePrint(" ");
        }
    }
    ConsolePrint("\n");
}

// RSDP: the 20-byte first part, then the extension when the revision is not
// zero. Returns the number of bytes the dump covered.
uint32_t DumpRsdp(std::span<const uint8_t> Table) {
    const uint32_t Size = static_cast<uint32_t>(Table.size());
    // On failure the full size is returned, so the raw dump that DmDumpDataTable prints from this
    // result still shows all the bytes.
    if (AslFailure(DmDumpFields(Table, 0, RsdpFirstPartLength, TableInfoRsdp1))) return Size;
    if (Size < RsdpFirstPartLength) return Size;
    // The sum includes the stored checksum, so a correct part sums to zero modulo 256. Subtracting
    // a wrong sum from the stored byte gives the value that would fit: a stored 0x10 with a sum of
    // 0x05 should be 0x0B.
    const uint8_t Sum = TbSumBytes(Table.first(RsdpFirstPartLength));
    if (Sum != 0) {
        ConsolePrint("/* Incorrect Checksum above, should be 0x%2.2X */\n",
                     static_cast<uint8_t>(Table[RsdpChecksumOffset] - Sum));
    }
    if (Table[RsdpRevisionOffset] == 0) return RsdpFirstPartLength;
    // The length field itself takes four bytes at offset 20, so at least 24 bytes must be present
    // before it is read.
    if (Size < RsdpLengthOffset + 4) {
        DmPrintTruncated();
        return Size;
    }
    uint32_t Length = ReadU32Le(Table.data() + RsdpLengthOffset);
    // The stored length comes from the table and may claim more than is there; cutting it keeps
    // the calls to Table.first below within the span.
    if (Length > Size) Length = Size;
    if (AslFailure(DmDumpFields(Table.first(Length), 0, Length, TableInfoRsdp2))) return Length;
    // The extended checksum covers a fixed 36 bytes, not the stored length, so it is checked only
    // when that many are present.
    if (Length >= RsdpExtendedLength) {
        const uint8_t ExtendedSum = TbSumBytes(Table.first(RsdpExtendedLength));
        if (ExtendedSum != 0) {
            ConsolePrint("/* Incorrect Extended Checksum above, should be 0x%2.2X */\n",
                         static_cast<uint8_t>(Table[RsdpExtendedChecksumOffset] - ExtendedSum));
        }
    }
    return Length;
}

}  // namespace

// In both modes the brackets and the name column add up to the width used for a bare name: 7 + 34
// = 41 in template mode and 16 + 28 = 44 in full mode, as long as the numbers and the name fit
// their columns. A change to one width must be matched in the others and in DmPrintBlankPrefix.
// The line is written when Line is destroyed, before the caller prints the value.
void DmPrintFieldPrefix(uint32_t Offset, uint32_t Width, const char* Name) {
    constexpr uint32_t IntMax = 0x7FFFFFFF;
    FieldLine Line;
    if (Width == 0) {
        // "%41s : " or "%44s : "
        Line.Right(Name, DmTemplateMode ? 41 : 44);
    } else if (Width > IntMax || Offset > IntMax) {
        // Values that print negative as int: left to the C library's rules.
        Line.Flush();
        if (DmTemplateMode) {
            ConsolePrint("[%.4d] %34s : ", static_cast<int>(Width), Name);
        } else {
            ConsolePrint("[%3.3Xh %4.4d% 4d] %28s : ", Offset, static_cast<int>(Offset), static_cast<int>(Width), Name);
        }
        return;
    } else if (DmTemplateMode) {
        // "[%.4d] %34s : "
        Line.Put('[');
        Line.Decimal(Width, 4);
        Line.Put("] ", 2);
        Line.Right(Name, 34);
    } else {
        // "[%3.3Xh %4.4d% 4d] %28s : ": the width gets a blank for its sign
        // and is right-aligned in four columns.
        Line.Put('[');
        Line.Hex(Offset, 3);
        Line.Put("h ", 2);
        Line.Decimal(Offset, 4);
        // The extra one counts the sign blank. Width 4 gives Digits 2 and three blanks, filling
        // four columns; width 1000 gives Digits 5 and still gets one blank. A 4-byte field at
        // offset 36 thus starts with "[024h 0036   4] ".
        size_t Digits = DecimalWidth(Width) + 1;
        Line.Blanks(Digits < 4 ? 4 - Digits + 1 : 1);
        Line.Decimal(Width, 1);
        Line.Put("] ", 2);
        Line.Right(Name, 28);
    }
    Line.Put(" : ", 3);
}

// Each replacement puts one blank in place of one character, so positions in Text still match
// those in Bytes. Nothing here writes a NUL: a caller that needs a terminated string must add it,
// as CopyName does, and provide Count + 1 characters.
size_t DmShowText(const uint8_t* Bytes, size_t Count, char* Text) {
    size_t I = 0;
    for (; I < Count && Bytes[I] != 0; ++I) Text[I] = IsPrintableChar(Bytes[I]) && Bytes[I] != '"' ? static_cast<char>(Bytes[I]) : ' ';
    if (I > 0 && Text[I - 1] == '\\') Text[I - 1] = ' ';
    // A field decoded inside a comment (bytes kept as Trailing Data) must
    // not end it.
    for (size_t K = 1; K < I; ++K) {
        if (Text[K - 1] == '*' && Text[K] == '/') Text[K] = ' ';
    }
    // A line holding the raw dump's heading ends the compiler's scan.
    const std::string_view Heading = DmRawDumpHeading;
    for (size_t At = std::string_view(Text, I).find(Heading); At != std::string_view::npos;
         At = std::string_view(Text, I).find(Heading, At + 1)) {
        Text[At] = ' ';
    }
    return I;
}

// The three blanks after the name column stand in for the " : " of DmPrintFieldPrefix.
void DmPrintBlankPrefix() { ConsolePrint(DmTemplateMode ? "%41s   " : "%44s   ", ""); }

void DmPrintTruncated() { ConsolePrint("%s\n", DmTruncatedMessage); }

void DmDumpRawBytes(std::span<const uint8_t> Table, uint32_t Offset, uint32_t Count, const char* Name) {
    if (Offset >= Table.size() || Count == 0) return;
    // Comparing with the remaining bytes avoids adding Offset and Count, which could wrap in 32
    // bits. The test above guarantees that at least one byte remains.
    if (Count > Table.size() - Offset) Count = static_cast<uint32_t>(Table.size() - Offset);
    DmPrintFieldPrefix(Offset, Count, Name);
    PrintBufferBytes(Table.data() + Offset, Count);
}

void DmDumpTrailingData(std::span<const uint8_t> Table, uint32_t From) {
    if (From >= Table.size()) return;
    ConsolePrint("\n");
    DmDumpRawBytes(Table, From, static_cast<uint32_t>(Table.size() - From), DmRawTailName);
}

// Takes the maximum over the rows rather than the last row, so the rows need not be in offset
// order. DmDumpDataTable uses the result to find where undecoded bytes begin.
uint32_t DmGetStructureEnd(std::span<const uint8_t> Table, uint32_t Offset, const DmTableInfo* Info) {
    uint32_t End = Offset;
    for (; Info->Name != nullptr; ++Info) {
        uint32_t Width = DmFieldTypeWidth(Info->FieldType);
        const uint32_t Position = Offset + Info->Offset;
        if (Info->FieldType == FIELD_STRING && Position < Table.size()) {
            const void* Nul = std::memchr(Table.data() + Position, 0, Table.size() - Position);
            // The NUL counts as part of the field: "AB" followed by a NUL is 3 bytes wide. A
            // string with no NUL takes the rest of the table.
            Width = Nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(Nul) - (Table.data() + Position)) + 1
                        : static_cast<uint32_t>(Table.size() - Position);
        }
        // Flag and extra-text rows do not move the end; the byte that holds the flags counts only
        // through another row that covers it.
        if (Info->FieldType <= FIELD_FLAGS4 || Info->FieldType == FIELD_EXTRA_TEXT) continue;
        End = std::max(End, Position + Width);
    }
    return End;
}

void DmDumpRawTable(std::span<const uint8_t> Table, uint32_t Length) {
    if (Length > Table.size()) Length = static_cast<uint32_t>(Table.size());
    ConsolePrint("\n%s: Length %d (0x%X)\n\n", DmRawDumpHeading, static_cast<int>(Length), Length);
    DumpBuffer(Table.data(), Length, 0);
}

// Walks the rows up to the one with a null name, checking each against the table before printing
// it. An error therefore leaves the earlier rows already printed, and callers stop decoding on it.
// Table must be the whole table even for a subtable, because offsets are printed relative to its
// start and a checksum row sums all of it.
AslStatus DmDumpFields(std::span<const uint8_t> Table, uint32_t Offset, uint32_t Length, const DmTableInfo* Info) {
    if (Info == nullptr) {
        ConsolePrint("Display not implemented\n");
        return AE_NOT_IMPLEMENTED;
    }
    const uint64_t TableLength = Table.size();
    bool BlankLineDone = false;

    for (; Info->Name != nullptr; ++Info) {
        // Computed in 64 bits so that a large Offset plus the row's offset cannot wrap back into
        // the table.
        const uint64_t Position = static_cast<uint64_t>(Offset) + Info->Offset;
        // Only the start of the row is compared with the structure's Length; the end of the row is
        // checked against the table further down.
        if (Position >= TableLength || (Length != 0 && Info->Offset >= Length)) {
            DmPrintTruncated();
            return AE_BAD_DATA;
        }
        const uint8_t* Field = Table.data() + Position;
        const uint8_t Type = Info->FieldType;

        uint64_t Width = DmFieldTypeWidth(Type);
        if (Type == FIELD_STRING) {
            // The text runs to its NUL, which must lie inside the table.
            const void* Nul = std::memchr(Field, 0, TableLength - Position);
            // With no NUL the width is made one more than the bytes that remain, which forces the
            // truncation check below to fail.
            Width = Nul ? static_cast<const uint8_t*>(Nul) - Field + 1 : TableLength - Position + 1;
        }
        if (Type == FIELD_GAS || Type == FIELD_HEST_NOTIFY) {
            // The flag is never cleared during the call, so only the first nested structure gets a
            // blank line in front. Each one prints a blank line after itself.
            if (!BlankLineDone) ConsolePrint("\n");
            BlankLineDone = true;
        }
        if (Position + Width > TableLength) {
            DmPrintTruncated();
            return AE_BAD_DATA;
        }

        // Extra text has no value and no prefix, and it is handled before the type check because
        // IsPrintableType does not accept it.
        if (Type == FIELD_EXTRA_TEXT) {
            ConsolePrint("%s", Info->Name);
            continue;
        }
        if (!IsPrintableType(Type)) {
            ReportError(ModuleName, __LINE__, "**** Invalid table opcode [0x%X] ****", static_cast<uint32_t>(Type));
            return AE_SUPPORT;
        }
        DmPrintFieldPrefix(static_cast<uint32_t>(Position), static_cast<uint32_t>(Width), Info->Name);

        if (Type <= FIELD_FLAGS4) {
            // The prefix has already been written by its own FieldLine, so this one holds just the
            // value and is written at the end of the block.
            FieldLine Line;
            Line.Hex(FlagValue(Type, *Field), 1);
            Line.Put('\n');
        } else if (IsIntegerType(Type)) {
            FieldLine Line;
            // Fields are little-endian, so the bytes are printed from the last to the first: 34 12
            // in the table appears as 1234.
            for (uint64_t I = Width; I > 0; --I) Line.Hex(Field[I - 1], 2);
            Line.Put('\n');
        } else if (IsByteNamedType(Type)) {
            FieldLine Line;
            Line.Hex(*Field, 2);
            Line.Put(" [", 2);
            Line.Put(DmGetFieldValueName(Type, *Field));
            Line.Put("]\n", 2);
        } else {
            switch (Type) {
                case FIELD_BUF7:
                case FIELD_BUF16:
                case FIELD_BUF128:
                    PrintBufferBytes(Field, static_cast<uint32_t>(Width));
                    break;
                case FIELD_SIGNATURE: {
                    char Text[5];
                    CopyName(Field, 4, Text);
                    ConsolePrint("\"%.4s\"    ", Text);
                    // The lookup takes the raw bytes of the field, not Text, in which some
                    // characters may have been replaced by blanks.
                    const DmTableDescriptor* Descriptor = DmGetTableDescriptor(reinterpret_cast<const char*>(Field));
                    if (Descriptor != nullptr) {
                        ConsolePrint("[%s]\n", Descriptor->Description);
                    } else {
                        ConsolePrint("\n");
                    }
                    break;
                }
                // The width check above passed only if a NUL lies inside the table, so strlen
                // stops there.
                case FIELD_STRING: {
                    // The compiler takes the bytes printed as blanks back
                    // from the raw dump.
                    std::string Text(std::strlen(reinterpret_cast<const char*>(Field)), '\0');
                    (void)DmShowText(Field, Text.size(), Text.data());
                    ConsolePrint("\"%s\"\n", Text.c_str());
                    break;
                }
                case FIELD_NAME4:
                case FIELD_NAME6:
                case FIELD_NAME8: {
                    // Room for the longest name, eight characters, and the NUL that CopyName adds.
                    char Text[9];
                    CopyName(Field, static_cast<uint32_t>(Width), Text);
                    ConsolePrint(Type == FIELD_NAME4 ? "\"%.4s\"\n" : Type == FIELD_NAME6 ? "\"%.6s\"\n" : "\"%.8s\"\n",
                                 Text);
                    break;
                }
                case FIELD_CHECKSUM: {
                    ConsolePrint("%2.2X", *Field);
                    // The sum runs over the whole span, so the caller must have cut Table to the
                    // table's own length; extra bytes would make a correct checksum look wrong. As
                    // in DumpRsdp, the stored byte minus the sum is the fitting value.
                    const uint8_t Sum = TbSumBytes(Table);
                    if (Sum != 0) {
                        ConsolePrint("     /* Incorrect checksum, should be %2.2X */",
                                     static_cast<uint8_t>(*Field - Sum));
                    }
                    ConsolePrint("\n");
                    break;
                }
                case FIELD_GAS:
                case FIELD_HEST_NOTIFY: {
                    const bool Gas = Type == FIELD_GAS;
                    ConsolePrint("[%s]\n", Gas ? "Generic Address Structure" : "Hardware Error Notification Structure");
                    // The nested rows are printed by this same function. Position keeps their
                    // offsets relative to the table, and passing the field's width as Length keeps
                    // the call from being taken for a zero-length subtable.
                    AslStatus Status = DmDumpFields(Table, static_cast<uint32_t>(Position), static_cast<uint32_t>(Width),
                                                    Gas ? TableInfoGas : TableInfoHestNotify);
                    if (AslFailure(Status)) return Status;
                    ConsolePrint("\n");
                    BlankLineDone = true;
                    break;
                }
                case FIELD_UUID: {
                    char Text[UuidTextLength + 1];
                    DmFormatUuid(Field, Text);
                    ConsolePrint("%s\n", Text);
                    break;
                }
                case FIELD_DMAR_TYPE:
                case FIELD_HEST_TYPE: {
                    const uint16_t Value = ReadU16Le(Field);
                    ConsolePrint("%4.4X [%s]\n", static_cast<uint32_t>(Value), DmGetFieldValueName(Type, Value));
                    break;
                }
                case FIELD_SLIC_TYPE: {
                    const uint32_t Value = ReadU32Le(Field);
                    ConsolePrint("%8.8X [%s]\n", Value, DmGetFieldValueName(Type, Value));
                    break;
                }
                default:
                    break;
            }
        }
    }

    // A zero Length is valid only for the table body at offset 0. For a subtable the error comes
    // after its rows are printed, so the text still shows the bad length, and the caller learns
    // that it has no length to advance by.
    if (Offset != 0 && Length == 0) {
        ConsolePrint("%s\n", "Invalid zero length subtable");
        return AE_BAD_DATA;
    }
    return AE_OK;
}

void DmDumpDataTable(std::span<const uint8_t> Table) {
    // Declared first so that its lifetime spans all the output and each return path below.
    ConsoleBufferScope Buffer;
    // Fewer than four bytes cannot hold a signature, so nothing below could choose a layout.
    if (Table.size() < 4) {
        DmPrintTruncated();
        if (!DmTemplateMode) DmDumpRawTable(Table, static_cast<uint32_t>(Table.size()));
        return;
    }
    const uint32_t Length = TbTableLength(Table);
    // All decoding works on this cut span, so bytes beyond the table's length take no part in
    // checksums or trailing data. The call requires Length to be no more than Table.size().
    const std::span<const uint8_t> Bytes = Table.first(Length);

    // The tables without the standard header are picked out by signature before TableInfoHeader is
    // applied, since its rows would misread their bytes.
    if (TbCompareSignature(Table, "RSD ")) {
        const uint32_t Dumped = DumpRsdp(Bytes);
        if (!DmTemplateMode) DmDumpRawTable(Bytes, Dumped);
        return;
    }
    // These tables hold AML rather than data fields, so no rows are printed here. With
    // VerboseTemplates set, the raw bytes are written inside a comment.
    if (TbCompareSignature(Table, "DSDT") || TbCompareSignature(Table, "SSDT") ||
        TbCompareSignature(Table, "PSDT")) {
        if (Settings.VerboseTemplates) {
            ConsolePrint("\n/*\n%s: Length %d (0x%X)\n\n", DmRawDumpHeading, static_cast<int>(Length), Length);
            DumpBuffer(Bytes.data(), Length, 0);
            ConsolePrint(" */\n");
        }
        return;
    }

    if (TbCompareSignature(Table, "FACS")) {
        // The FACS keeps its length at offset 4, so eight bytes are needed to read it. The value
        // is then cut to the bytes present before it sizes the span.
        uint32_t FacsLength = Length >= 8 ? ReadU32Le(Bytes.data() + 4) : Length;
        if (FacsLength > Length) FacsLength = Length;
        (void)DmDumpFields(Bytes.first(FacsLength), 0, 0, TableInfoFacs);
    } else if (TbCompareSignature(Table, "S3PT")) {
        if (AslSuccess(DmDumpFields(Bytes, 0, 0, TableInfoS3pt))) DmDumpS3ptRecords(Bytes);
    } else if (AslSuccess(DmDumpFields(Bytes, 0, 0, TableInfoHeader))) {
        ConsolePrint("\n");
        const DmTableDescriptor* Descriptor = DmGetTableDescriptor(reinterpret_cast<const char*>(Table.data()));
        // The standard header has already been printed at this point, so an unknown table still
        // shows it, followed by the raw dump in full mode.
        if (Descriptor == nullptr) {
            if (std::memcmp(Table.data(), "OEM", 3) == 0) {
                ConsolePrint("\n**** OEM-defined ACPI table [%4.4s], unknown contents\n\n",
                             reinterpret_cast<const char*>(Table.data()));
            } else {
                ConsolePrint("\n**** Unknown ACPI table type [%4.4s]\n\n", reinterpret_cast<const char*>(Table.data()));
            }
        } else if (Descriptor->Dump != TableNone && DmDumpOperations[Descriptor->Dump] != nullptr) {
            DmDumpOperations[Descriptor->Dump](Bytes);
        } else if (AslSuccess(DmDumpFields(Bytes, 0, 0, Descriptor->Info))) {
            // Rows of the later revisions as far as the table goes.
            uint32_t End = DmGetStructureEnd(Bytes, 0, Descriptor->Info);
            // An extension is printed only if all of it fits in the table, so a table of an older
            // revision ends quietly here instead of reporting truncation.
            for (const DmTableInfo* More = DmGetInfoExtension(Descriptor->Info);
                 More && DmGetInfoLength(More) <= Bytes.size() && AslSuccess(DmDumpFields(Bytes, 0, 0, More));
                 More = DmGetInfoExtension(More)) {
                // Each printed extension replaces the end, so that the trailing data starts after
                // the last rows decoded.
                End = DmGetStructureEnd(Bytes, 0, More);
            }
            DmDumpTrailingData(Bytes, End);
        }
    }

    // Reached even when decoding failed part way, so full mode still shows all the bytes of the
    // table.
    if (!DmTemplateMode) DmDumpRawTable(Bytes, Length);
}

}  // namespace velt
