// Tests of the data-table disassembler: the generic field printer on small
// hand-made structures, the dump operations on broken tables, and every real
// firmware table of the corpus.
#include "datatables/dump.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {
namespace {

// Runs Body with the console redirected to a temporary file and returns
// what it printed.
template <typename F>
std::string Capture(F Body) {
    // The file is unnamed, and std::tmpfile removes it when it is closed, so no run leaves output
    // behind.
    std::FILE* File = std::tmpfile();
    EXPECT_NE(File, nullptr);
    // ConsoleRedirect returns the stream that was in use. Putting that one back after Body,
    // instead of assuming stdout, keeps an outer redirection intact.
    std::FILE* Previous = ConsoleRedirect(File);
    Body();
    ConsoleRedirect(Previous);
    std::string Text;
    // Besides going back to the start, the rewind writes out buffered text and lets the stream
    // change from writing to reading, which C requires between the two.
    std::rewind(File);
    char Buffer[4096];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0) Text.append(Buffer, Count);
    std::fclose(File);
    return Text;
}

// Dumps one whole table and returns the console text. The mode scope is set up before the capture
// starts and outlives it, so the entire dump runs in the chosen mode.
std::string DumpText(const std::vector<uint8_t>& Table, bool Template = false) {
    DmTemplateModeScope Mode(Template);
    return Capture([&] { DmDumpDataTable(Table); });
}

// A table with a standard header around Body; Length and checksum are set
// unless the caller overrides them afterwards.
std::vector<uint8_t> MakeTable(const char* Signature, uint8_t Revision, const std::vector<uint8_t>& Body) {
    std::vector<uint8_t> Table(TableHeaderSize, 0);
    std::copy(Signature, Signature + 4, Table.begin());
    Table[8] = Revision;
    // Fourteen characters fill two adjacent header fields at once: "ORVAN " is the six-byte OEM ID
    // at offset 10 and "TEMPLATE" the eight-byte OEM table ID at offset 16.
    std::copy_n("ORVAN TEMPLATE", 14, Table.begin() + 10);
    std::copy_n("ORVN", 4, Table.begin() + 28);
    Table.insert(Table.end(), Body.begin(), Body.end());
    // The length is written before the checksum because it is one of the bytes summed. It counts
    // the header too: a 4-byte body gives 40.
    PutU32Le(Table.data() + 4, static_cast<uint32_t>(Table.size()));
    Table[9] = 0;
    Table[9] = TbComputeChecksum(Table);
    return Table;
}

// Recomputes the checksum after a test has edited the table. The field is cleared first so that
// the stale value cannot enter the new sum.
void FixChecksum(std::vector<uint8_t>* Table) {
    (*Table)[9] = 0;
    (*Table)[9] = TbComputeChecksum(*Table);
}

// Hides standard error (the engine's firmware warnings) for one scope.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered belongs to the real standard error, so it is written out before
        // descriptor 2 changes target.
        std::fflush(stderr);
        Saved = dup(2);
        const int Null = open("/dev/null", O_WRONLY);
        if (Null >= 0) {
            dup2(Null, 2);
            // Descriptor 2 now holds its own reference to /dev/null, so the extra one can go.
            close(Null);
        }
    }
    ~QuietStderr() {
        // Anything still buffered was written inside the scope. Flushing while descriptor 2 points
        // to /dev/null discards it; flushing after the restore would let it show.
        std::fflush(stderr);
        if (Saved >= 0) {
            dup2(Saved, 2);
            close(Saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time, so copying is ruled
    // out.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // Duplicate of the original descriptor 2, owned by this object; a negative value means there
    // is nothing to restore.
    int Saved = -1;
};

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

TEST(DmDumpFields, PrintsEachFieldTypeInBothModes) {
    // Bytes of one structure and the line each row prints, full and template.
    static constexpr DmTableInfo Info[] = {
        {FIELD_UINT32, 0, "Value", 0},
        {FIELD_UINT8, 4, "Flags (decoded below)", DT_FLAGS_WORD},
        {FIELD_FLAG1, 4, "Second", 0},
        {FIELD_FLAGS2, 4, "Pair", 0},
        {FIELD_NAME4, 5, "Name", 0},
        {FIELD_ACCESS_WIDTH, 9, "Width", 0},
        {FIELD_MADT_TYPE, 10, "Kind", 0},
        {FIELD_DMAR_TYPE, 11, "Remap", 0},
        {FIELD_STRING, 13, "Path", 0},
        {FIELD_EXTRA_TEXT, 0, "--\n", 0},
        {FIELD_END, 0, nullptr, 0},
    };
    // The rows use up all 16 bytes. 0E is binary 1110: bit 1 is set, so Second prints 1, and two
    // adjacent set bits give Pair 3. The name holds a 01 byte that prints as a space and a NUL
    // that prints nothing. Width 7, kind 20 and remap 9 are values without a known name.
    const std::vector<uint8_t> Bytes = {0x44, 0, 0, 0, 0x0E, 'A', 'B', 0x01, 0, 7, 0x20, 9, 0, 'X', 'Y', 0};
    const std::string Full = Capture([&] { EXPECT_EQ(DmDumpFields(Bytes, 0, 0, Info), AE_OK); });
    // The bracket holds the offset in hex, the offset in decimal and the length in bytes. Flag
    // rows have no bracket, as they decode a byte already shown, and the extra-text row is printed
    // as it stands. The string's length of 3 includes its NUL.
    EXPECT_EQ(Full,
              "[000h 0000   4]                        Value : 00000044\n"
              "[004h 0004   1]        Flags (decoded below) : 0E\n"
              "                                      Second : 1\n"
              "                                        Pair : 3\n"
              "[005h 0005   4]                         Name : \"AB \"\n"
              "[009h 0009   1]                        Width : 07 [Unknown Width Encoding]\n"
              "[00Ah 0010   1]                         Kind : 20 [Unknown SubTable Type]\n"
              "[00Bh 0011   2]                        Remap : 0009 [Unknown SubTable Type]\n"
              "[00Dh 0013   3]                         Path : \"XY\"\n"
              "--\n");
    // From here to the end of the test the template layout applies. Its bracket holds just the
    // length, so the 4-byte Value at offset 0 shows [0004].
    DmTemplateModeScope Mode(true);
    const std::string Template = Capture([&] { (void)DmDumpFields(Bytes, 0, 0, Info); });
    EXPECT_TRUE(Contains(Template, "[0004]                              Value : 00000044\n")) << Template;
    EXPECT_TRUE(Contains(Template, "                                   Second : 1\n")) << Template;
}

TEST(DmDumpFields, StructuralProblems) {
    // The two rows cover bytes 0 to 5. A 4-byte table therefore ends inside B, and a structure
    // length of 2 ends right after A.
    static constexpr DmTableInfo Two[] = {
        {FIELD_UINT16, 0, "A", 0},
        {FIELD_UINT32, 2, "B", 0},
        {FIELD_END, 0, nullptr, 0},
    };
    // The first row is valid, so the printer gets past A before it meets code 35 and returns
    // AE_SUPPORT.
    static constexpr DmTableInfo BadCode[] = {
        {FIELD_UINT8, 0, "A", 0},
        {35, 1, "B", 0},
        {FIELD_END, 0, nullptr, 0},
    };
    const std::vector<uint8_t> Bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        // A length of 0 is an error only for a nested structure: at offset 0 it sets no limit of
        // its own, while at offset 2 it is reported as a zero-length subtable.
        uint32_t Offset, Length;
        const DmTableInfo* Info;
        AslStatus Status;
        // Null where only the returned status is checked.
        const char* Message;
    } Cases[] = {
        {"field past the table end", {1, 2, 3, 4}, 0, 0, Two, AE_BAD_DATA, DmTruncatedMessage},
        {"row past the structure length", Bytes, 0, 2, Two, AE_BAD_DATA, DmTruncatedMessage},
        {"zero-length subtable", Bytes, 2, 0, Two, AE_BAD_DATA, "Invalid zero length subtable"},
        {"unassigned field code", Bytes, 0, 0, BadCode, AE_SUPPORT, nullptr},
        {"missing array", Bytes, 0, 0, nullptr, AE_NOT_IMPLEMENTED, "Display not implemented"},
        {"string without its NUL", {'a', 'b'}, 0, 0, TableInfoDbg2Name, AE_BAD_DATA, DmTruncatedMessage},
    };
    for (const Case& C : Cases) {
        AslStatus Status = AE_OK;
        const std::string Text = Capture([&] { Status = DmDumpFields(C.Bytes, C.Offset, C.Length, C.Info); });
        EXPECT_EQ(Status, C.Status) << C.What;
        if (C.Message != nullptr) {
            EXPECT_TRUE(Contains(Text, C.Message)) << C.What << ":\n" << Text;
        }
    }
}

TEST(DmDumpFields, BuffersWrapAfterSixteenBytes) {
    static constexpr DmTableInfo Info[] = {{FIELD_BUF128, 0, "Modulus", 0}, {FIELD_END, 0, nullptr, 0}};
    std::vector<uint8_t> Bytes(128);
    // Each byte equals its index, so the expected text shows directly where a line breaks.
    for (size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<uint8_t>(I);
    const std::string Text = Capture([&] { (void)DmDumpFields(Bytes, 0, 0, Info); });
    size_t Continuations = 0;
    for (size_t At = Text.find(" \\\n"); At != std::string::npos; At = Text.find(" \\\n", At + 1)) ++Continuations;
    // 128 bytes at 16 per line make 8 lines. Every line but the last ends in a backslash, which
    // leaves 7.
    EXPECT_EQ(Continuations, 7u);
    // The 47 spaces are the width of the bracket, label and " : " columns, so continued bytes line
    // up under the first ones.
    EXPECT_TRUE(Contains(Text, "0E 0F \\\n" + std::string(47, ' ') + "10 11 ")) << Text;
    EXPECT_TRUE(Contains(Text, "7E 7F\n")) << Text;
}

TEST(DmDumpFields, GasGetsOneBlankLineBeforeAndOneAfterEach) {
    static constexpr DmTableInfo Info[] = {
        {FIELD_GAS, 0, "First", 0},
        {FIELD_GAS, 12, "Second", 0},
        {FIELD_END, 0, nullptr, 0},
    };
    const std::vector<uint8_t> Bytes(24, 0);
    const std::string Text = Capture([&] { (void)DmDumpFields(Bytes, 0, 0, Info); });
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the dump must open with a blank line.
    EXPECT_EQ(Text.rfind("\n[000h 0000  12]                        First : [Generic Address Structure]\n", 0), 0u)
        << Text;
    // The blank line that ends the first structure also serves as the one before the second; two
    // in a row would fail here.
    EXPECT_TRUE(Contains(Text, "Address : 0000000000000000\n\n[00Ch 0012  12]")) << Text;
    EXPECT_EQ(Text.substr(Text.size() - 2), "\n\n");
}

TEST(DmDumpDataTable, ChecksumRemarkAndRawData) {
    std::vector<uint8_t> Table = MakeTable("BOOT", 1, {0x35, 0, 0, 0});
    const uint8_t Good = Table[9];
    // The cast makes FF wrap to 00, so the stored value differs from the good one whatever the sum
    // is.
    Table[9] = static_cast<uint8_t>(Good + 1);
    const std::string Text = DumpText(Table);
    char Expected[80];
    std::snprintf(Expected, sizeof(Expected), "Checksum : %2.2X     /* Incorrect checksum, should be %2.2X */\n",
                  Table[9], Good);
    EXPECT_TRUE(Contains(Text, Expected)) << Text;
    EXPECT_TRUE(Contains(Text, "\"BOOT\"    [Simple Boot Flag Table]\n")) << Text;
    // 36 header bytes and 4 body bytes give length 40, and the first raw bytes spell BOOT.
    EXPECT_TRUE(Contains(Text, "\nRaw Table Data: Length 40 (0x28)\n\n  0000: 42 4F 4F 54 ")) << Text;

    // With the checksum valid again, the template dump has no reason for the remark, and template
    // mode leaves out the raw bytes as well.
    FixChecksum(&Table);
    const std::string Template = DumpText(Table, true);
    EXPECT_FALSE(Contains(Template, "Raw Table Data")) << Template;
    EXPECT_FALSE(Contains(Template, "Incorrect checksum")) << Template;
}

// Neither signature has a field layout. One that starts with OEM gets its own message instead of
// the unknown-type one.
TEST(DmDumpDataTable, UnknownAndOemTables) {
    EXPECT_TRUE(Contains(DumpText(MakeTable("XYZW", 1, {1, 2})), "\n**** Unknown ACPI table type [XYZW]\n\n"));
    EXPECT_TRUE(Contains(DumpText(MakeTable("OEMB", 1, {1, 2})),
                         "\n**** OEM-defined ACPI table [OEMB], unknown contents\n\n"));
}

// The length decides which parts of the FADT are printed, and the revision only decides which
// complaint appears. Revision 2 with 244 bytes still prints the later fields, along with a warning
// that 84 hex (132) was expected.
TEST(DmDumpDataTable, FadtPartsAndRevisionChecks) {
    struct Case {
        uint8_t Revision;
        uint32_t Length;
        // Whether the extended event block addresses are expected, which the 244-byte and longer
        // cases have and the 116- and 132-byte ones do not.
        bool Part3;
        // Text that must appear in the dump, or null if no "ACPI Warning" may appear. Revision 6
        // with 268 bytes gets a remark, since it lacks just the last 8-byte field.
        const char* Warning;
    } Cases[] = {
        {3, 244, true, nullptr},
        {2, 244, true, "FADT revision 2 does not match length: found F4 expected 84"},
        {2, 132, false, nullptr},
        {1, 116, false, nullptr},
        {0, 116, false, "// ACPI Warning: Invalid FADT revision: 0\n"},
        {5, 244, true, "FADT revision 5 does not match length: found F4 expected 10C"},
        {6, 276, true, nullptr},
        {6, 268, true, "// ACPI Remark: FADT revision 6 without the Hypervisor Vendor Identity: length 10C"},
        {6, 244, true, "FADT revision 6 does not match length: found F4 expected 114"},
    };
    QuietStderr Quiet;
    for (const Case& C : Cases) {
        std::vector<uint8_t> Body(C.Length - TableHeaderSize, 0);
        // Body offset 4 is table offset 40, because the body starts after the 36-byte header.
        PutU32Le(Body.data() + 4, 0x1000);  // DSDT address
        const std::string Text = DumpText(MakeTable("FACP", C.Revision, Body));
        EXPECT_EQ(Contains(Text, "PM1A Event Block : [Generic Address Structure]"), C.Part3) << int(C.Revision);
        // Each part begins where a shorter layout ends: at 116 the reset register, at 244 the
        // sleep registers, at 268 the hypervisor identity. Hence the comparisons are strict.
        EXPECT_EQ(Contains(Text, "Reset Register : [Generic Address Structure]"), C.Length > 116);
        EXPECT_EQ(Contains(Text, "Sleep Control Register"), C.Length > 244);
        EXPECT_EQ(Contains(Text, "Hypervisor Vendor Identity : 0000000000000000"), C.Length > 268);
        if (C.Warning != nullptr) {
            EXPECT_TRUE(Contains(Text, C.Warning)) << Text;
        } else {
            EXPECT_FALSE(Contains(Text, "ACPI Warning")) << Text;
        }
    }
}

TEST(DmDumpDataTable, McfgTrailingBytes) {
    // Of the 12 body bytes 8 are the reserved field. The 4 left over cannot hold a 16-byte
    // allocation entry, so they are reported and not decoded.
    const std::string Text = DumpText(MakeTable("MCFG", 1, std::vector<uint8_t>(12, 0)));
    EXPECT_TRUE(Contains(Text, "Warning: there are 4 invalid trailing bytes\n")) << Text;
}

TEST(DmDumpDataTable, MadtSubtables) {
    // Body, a local APIC, an unknown type that is skipped, then an I/O APIC
    // that claims more bytes than remain.
    std::vector<uint8_t> Body = {0, 0, 0xE0, 0xFE, 1, 0, 0, 0};
    // Type 0, length 8, processor 1, APIC ID 2, and flags with bit 0 set, which prints as
    // Processor Enabled 1.
    const std::vector<uint8_t> LocalApic = {0, 8, 1, 2, 1, 0, 0, 0};
    const std::vector<uint8_t> Unknown = {0x20, 4, 0, 0};
    // Claims 12 bytes but supplies 8. The address FEC00000 in bytes 4 to 7 is still printed; the
    // interrupt base that should follow lies past the table end.
    const std::vector<uint8_t> IoApic = {1, 12, 5, 0, 0, 0, 0xC0, 0xFE};
    for (const auto* Part : {&LocalApic, &Unknown, &IoApic}) Body.insert(Body.end(), Part->begin(), Part->end());
    const std::string Text = DumpText(MakeTable("APIC", 1, Body));
    EXPECT_TRUE(Contains(Text, "Subtable Type : 00 [Processor Local APIC]\n")) << Text;
    EXPECT_TRUE(Contains(Text, "Processor Enabled : 1\n")) << Text;
    EXPECT_TRUE(Contains(Text, "\n**** Unknown MADT sub-table type 0x20\n\n")) << Text;
    EXPECT_TRUE(Contains(Text, "Address : FEC00000\n")) << Text;
    const size_t Truncated = Text.find(DmTruncatedMessage);
    ASSERT_NE(Truncated, std::string::npos) << Text;
    // Truncation stops the decoding but not the dump: the raw bytes come after the message.
    EXPECT_LT(Truncated, Text.find("Raw Table Data"));
}

TEST(DmDumpDataTable, BrokenSubtableLengthsEndTheDump) {
    // Zero lengths, lengths that point past the end and huge counts in the
    // tables whose operations walk nested entries. Each must end quickly.
    struct Case {
        const char* Signature;
        // Bytes after the 36-byte header. In SRAT, 12 fixed bytes precede an entry that claims FF
        // bytes with 3 present. SLIT gives a locality count of all ones with a single matrix byte
        // behind it. RSDT has one full 4-byte entry and half of another.
        std::vector<uint8_t> Body;
        const char* Message;
    } Cases[] = {
        {"APIC", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid zero length subtable"},
        {"SRAT", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0}, DmTruncatedMessage},
        {"DMAR", {48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0}, DmTruncatedMessage},
        {"DMAR", {48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 8, 0}, "Unknown DMAR sub-table type 0x9"},
        {"HEST", {1, 0, 0, 0, 5, 0}, "Unknown HEST sub-table type 0x5"},
        {"SLIT", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}, "Not enough room in table for all localities"},
        {"ASF!", {0, 0, 0, 0}, "Invalid zero subtable header length"},
        {"MPST", {0, 0, 0, 0, 0xFF, 0xFF, 0, 0}, DmTruncatedMessage},
        {"CSRT", std::vector<uint8_t>(24, 0), "Invalid zero length subtable"},
        {"PMTT", {0, 0, 0, 0, 3, 0, 8, 0, 0, 0, 0, 0}, "Unexpected or unknown PMTT subtable type 0x3"},
        {"IVRS", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0xFF, 0xFF}, DmTruncatedMessage},
        {"FPDT", {7, 0, 0, 1}, "Invalid zero length subtable"},
        {"DBG2", {44, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}, DmTruncatedMessage},
        {"RSDT", {1, 0, 0, 0, 2, 0}, DmTruncatedMessage},
    };
    for (const Case& C : Cases) {
        const std::string Text = DumpText(MakeTable(C.Signature, 1, C.Body));
        EXPECT_TRUE(Contains(Text, C.Message)) << C.Signature << ":\n" << Text;
        // Raw data in every case shows that the failing walk returned to the caller, which
        // finished the dump.
        EXPECT_TRUE(Contains(Text, "Raw Table Data")) << C.Signature;
    }
}

TEST(DmDumpDataTable, PiecesReachedThroughOffsetsAndLengths) {
    // DBG2: a device whose register, size and namepath sit at offsets the
    // device gives; CSRT: a descriptor with data past its fixed part.
    std::vector<uint8_t> Dbg2 = {44, 0, 0, 0, 1, 0, 0, 0};
    // Offsets count from the start of the device, not of the table. The fixed part is 22 bytes, so
    // the register sits at 22, its size at 22 + 12 = 34 and the namepath at 34 + 4 = 38. The 10
    // namepath bytes, NUL included, end at 48, the device length.
    const std::vector<uint8_t> Device = {0, 48, 0, 1, 10, 0, 38, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 22, 0, 34, 0};
    Dbg2.insert(Dbg2.end(), Device.begin(), Device.end());
    // An I/O-space register at address 3F8, in little-endian order.
    const std::vector<uint8_t> Gas = {1, 8, 0, 1, 0xF8, 3, 0, 0, 0, 0, 0, 0};
    Dbg2.insert(Dbg2.end(), Gas.begin(), Gas.end());
    Dbg2.insert(Dbg2.end(), {8, 0, 0, 0});
    for (char C : std::string("\\_SB.COM1")) Dbg2.push_back(static_cast<uint8_t>(C));
    Dbg2.push_back(0);
    const std::string Text = DumpText(MakeTable("DBG2", 0, Dbg2));
    EXPECT_TRUE(Contains(Text, "Namepath : \"\\_SB.COM1\"\n")) << Text;
    EXPECT_TRUE(Contains(Text, "Address : 00000000000003F8\n")) << Text;
    EXPECT_TRUE(Contains(Text, "Address Size : 00000008\n")) << Text;
    // The device has no OEM data, and that zero length must not be taken for a broken subtable.
    EXPECT_FALSE(Contains(Text, "Invalid zero length")) << Text;

    std::vector<uint8_t> Csrt = {40, 0, 0, 0};
    Csrt.resize(24, 0);
    // A 16-byte descriptor with 12 fixed bytes and 4 of data. With the 24-byte group header it
    // makes up the 40 bytes the group claims. The data starts at 36 + 24 + 12 = 72, or 48 hex, as
    // the expected line shows.
    Csrt.insert(Csrt.end(), {16, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4});
    const std::string CsrtText = DumpText(MakeTable("CSRT", 1, Csrt));
    EXPECT_TRUE(Contains(CsrtText, "[048h 0072   4]                 ResourceInfo : A1 A2 A3 A4 \n")) << CsrtText;
    // The group header is zero after its length, so it declares no shared info, and the rows for
    // it must stay out.
    EXPECT_FALSE(Contains(CsrtText, "Major Version")) << CsrtText;
}

TEST(DmDumpDataTable, FpdtRecordLayoutFollowsRecordLength) {
    // Both records have type 0, so only the length byte, 16 here and 48 below, can select the
    // layout. Bytes 8 to 15 hold the address 1000 hex.
    std::vector<uint8_t> Pointer = {0, 0, 16, 1, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> Full(48, 0);
    Full[2] = 48;
    Full[3] = 2;
    const std::string Short = DumpText(MakeTable("FPDT", 1, Pointer));
    EXPECT_TRUE(Contains(Short, "Boot Table Address : 0000000000001000\n")) << Short;
    EXPECT_FALSE(Contains(Short, DmTruncatedMessage)) << Short;
    const std::string Long = DumpText(MakeTable("FPDT", 1, Full));
    // This is the last field of the 48-byte layout, so finding it shows that the whole record was
    // decoded.
    EXPECT_TRUE(Contains(Long, "Exit Services Exit : 0000000000000000\n")) << Long;
}

TEST(DmDumpDataTable, RsdpAndFacsAndShortImages) {
    // The RSDP has no standard header: its revision is at byte 15 and its length at byte 20.
    // Revision 2 brings in the extended part with the XSDT address.
    std::vector<uint8_t> Rsdp(36, 0);
    std::copy_n("RSD PTR ", 8, Rsdp.begin());
    Rsdp[15] = 2;
    Rsdp[20] = 36;
    // The first 20 bytes add up to 546 and all 36 to 582. Neither is a multiple of 256, so both
    // the basic and the extended checksum fail.
    Rsdp[8] = 1;  // both checksums wrong
    const std::string Text = DumpText(Rsdp);
    EXPECT_TRUE(Contains(Text, "/* Incorrect Checksum above, should be 0x")) << Text;
    EXPECT_TRUE(Contains(Text, "/* Incorrect Extended Checksum above, should be 0x")) << Text;
    EXPECT_TRUE(Contains(Text, "XSDT Address : 0000000000000000\n")) << Text;
    EXPECT_TRUE(Contains(Text, "Raw Table Data: Length 36 (0x24)")) << Text;

    // The FACS also lacks the standard header. Its version is at byte 32, where other tables still
    // have header bytes.
    std::vector<uint8_t> Facs(64, 0);
    std::copy_n("FACS", 4, Facs.begin());
    Facs[4] = 64;
    Facs[32] = 2;
    const std::string FacsText = DumpText(Facs);
    EXPECT_TRUE(Contains(FacsText, "Version : 02\n")) << FacsText;

    // All four sizes are below the 36-byte header, 35 by a single byte, and 0 and 3 cannot even
    // hold a signature. Each must give the truncation message.
    for (size_t Size : {0u, 3u, 10u, 35u}) {
        std::vector<uint8_t> Short(Size, 'A');
        EXPECT_TRUE(Contains(DumpText(Short), DmTruncatedMessage)) << Size;
    }
}

// Every non-AML table of the corpus prints without a crash; the counts of
// tables that hit each structural message are printed for inspection.
TEST(DmDumpDataTable, EveryCorpusTable) {
    const std::filesystem::path Corpus = std::filesystem::path(VELT_CORPUS_DIR) / "tables";
    if (!std::filesystem::exists(Corpus)) GTEST_SKIP() << "no corpus";
    std::map<std::string, int> Hits;
    int Tables = 0;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Corpus)) {
        if (!Entry.is_regular_file() || Entry.path().extension() != ".dat") continue;
        std::FILE* In = std::fopen(Entry.path().c_str(), "rb");
        ASSERT_NE(In, nullptr);
        std::vector<uint8_t> Image(static_cast<size_t>(Entry.file_size()));
        const size_t Read = std::fread(Image.data(), 1, Image.size(), In);
        std::fclose(In);
        // Cut to the bytes actually read, so that a short read does not leave a tail of zeros to
        // be dumped as table data.
        Image.resize(Read);
        // The size test comes first because the signature comparison needs four bytes. Shorter
        // files are kept and dumped like the others.
        if (Image.size() >= 4 && (TbCompareSignature(Image, "DSDT") || TbCompareSignature(Image, "SSDT"))) continue;
        ++Tables;
        std::string Text;
        {
            // Standard error is silenced for the dump alone and is back before the checks below
            // run.
            QuietStderr Quiet;
            Text = DumpText(Image);
        }
        EXPECT_TRUE(Contains(Text, "Raw Table Data")) << Entry.path();
        for (const char* Message : {"terminates in the middle", "Unknown ACPI table type", "OEM-defined ACPI table",
                                    "sub-table type", "Invalid zero length subtable", "Unknown IVRS device entry",
                                    "Not enough room", "invalid trailing bytes", "does not match length"}) {
            // A table counts once per message however often the text occurs in it, but it can
            // count under several messages.
            if (Contains(Text, Message)) {
                ++Hits[Message];
                // Setting DTDUMP_NAMES to any value, even an empty one, also lists the files
                // behind each count.
                if (getenv("DTDUMP_NAMES")) std::printf("%s: %s\n", Message, Entry.path().c_str());
            }
        }
    }
    std::printf("%d corpus tables disassembled\n", Tables);
    for (const auto& [Message, Count] : Hits) std::printf("  %4d with \"%s\"\n", Count, Message.c_str());
    // A corpus directory that exists but yields no table fails here, so the test cannot pass
    // without having dumped anything.
    EXPECT_GT(Tables, 0);
}

}  // namespace
}  // namespace velt
