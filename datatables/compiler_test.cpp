// Data-table compiler: source line parsing, value compilers, table building
// for every table the catalog describes, and the diagnostics of bad input.
#include "datatables/compiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "datatables/dump.h"
#include "driver/diagnostics.h"
#include "datatables/test_support.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {
namespace {

using Compiled = test::CompiledTable;
using test::Sealed;
using test::SmallTable;

// Scans and builds Source in-process, as the compile phase does.
Compiled Compile(const std::string& Source, bool KeepCompilerId = false) {
    return test::CompileTableSource(Source, KeepCompilerId);
}

// A valid value for every row kind: non-zero where zero is refused.
std::string SampleValue(const DmTableInfo& Row) {
    // Tested before the kind, so a row that refuses zero gets 1 whatever it holds.
    if (Row.Flags & DT_NON_ZERO) return "1";
    switch (DtGetFieldKind(Row)) {
        case DtFieldKind::String: return "\"AB\"";
        case DtFieldKind::Buffer: return "01 02";
        case DtFieldKind::Uuid: return "00112233-4455-6677-8899-AABBCCDDEEFF";
        case DtFieldKind::Unicode: return "A";
        // Zero fits every integer width and also sets counts to zero, so a generated body asks for
        // no entries after it.
        default: return "0";
    }
}

// One source line per row of an array (inline structures expand to theirs).
std::string LinesFor(const DmTableInfo* Info) {
    std::string Text;
    // The row with a null name ends the array.
    for (const DmTableInfo* Row = Info; Row->Name; ++Row) {
        // Such rows have no source line of their own, so writing one would put the lines out of
        // step with the fields.
        if (Row->FieldType == FIELD_EXTRA_TEXT) continue;
        // The inline structure is one row in the array but several lines in the source, so its own
        // array is expanded in place.
        if (Row->FieldType == FIELD_GAS) {
            Text += LinesFor(TableInfoGas);
        } else if (Row->FieldType == FIELD_HEST_NOTIFY) {
            Text += LinesFor(TableInfoHestNotify);
        } else {
            Text += std::string(Row->Name) + " : " + SampleValue(*Row) + "\n";
        }
    }
    return Text;
}

// Gives the lines of the common 36-byte header. Length and checksum are written as 0 because the
// compiler is expected to fill them in, and the revision is printed in hex because the source is
// read as hex.
std::string Header(const char* Signature, uint32_t Revision = 1) {
    char Text[400];
    std::snprintf(Text, sizeof(Text),
                  "Signature : \"%s\"\nTable Length : 0\nRevision : %X\nChecksum : 0\nOem ID : \"OEM\"\n"
                  "Oem Table ID : \"TABLE\"\nOem Revision : 1\nAsl Compiler ID : \"ABCD\"\n"
                  "Asl Compiler Revision : 1\n",
                  Signature, Revision);
    return Text;
}

TEST(DtParseLine, NamesValuesAndColumns) {
    struct Case {
        const char* Line;
        bool Accepted;
        const char* Name;
        const char* Value;
        uint32_t Column;
    };
    const Case Cases[] = {
        {"Signature : \"APIC\"\n", true, "Signature", "APIC", 13},
        {"[004h 0004   4]   Table Length : 0000002C\n", true, "Table Length", "0000002C", 34},
        {"  Subtable Type : 00 [Processor Local APIC]\n", true, "Subtable Type", "00", 19},
        {"Oem ID : \"a:b [c]\" [x]\r\n", true, "Oem ID", "a:b [c]", 10},
        {"\"Quoted Name\" : 5\n", true, "Quoted Name", "5", 17},
        {"Empty : \"\"\n", true, "Empty", "", 9},
        {"Nothing after :   \n", false, "", "", 0},
        {"no colon here\n", false, "", "", 0},
        {"[unterminated : 5\n", false, "", "", 0},
    };
    for (const Case& C : Cases) {
        test::ResetDriverState();
        DtField* Tail = nullptr;
        bool Accepted = DtParseLine(C.Line, 7, 100, &Tail);
        ASSERT_EQ(Accepted, C.Accepted) << C.Line;
        if (!Accepted) continue;
        EXPECT_EQ(Tail->Name, C.Name) << C.Line;
        EXPECT_EQ(Tail->Value, C.Value) << C.Line;
        EXPECT_EQ(Tail->Column, C.Column) << C.Line;
        EXPECT_EQ(Tail->Line, 7u);
        EXPECT_EQ(Tail->ByteOffset, 100u);
        EXPECT_EQ(DtState.FieldList, Tail);
    }
    test::ResetDriverState();
}

TEST(DtStrtoul64, HexNumbersOfBuffersAndFlags) {
    struct Case {
        const char* Text;
        bool Ok;
        uint64_t Value;
    };
    // Overflow depends on the value, not on the number of digits: twenty digits with leading zeros
    // pass, while a value needing 65 bits fails. Leading blanks are allowed, but trailing blanks
    // and a 0x prefix are not.
    const Case Cases[] = {
        {"1", true, 1},         {" \t0001", true, 1},   {"ff", true, 0xFF},   {"FFFFFFFFFFFFFFFF", true, ~0ull},
        {"00000000000000000001", true, 1},               {"1FFFFFFFFFFFFFFFF", false, 0},
        {"0x1", false, 0},      {"12 ", false, 0},      {"g", false, 0},
    };
    for (const Case& C : Cases) {
        uint64_t Value = 0;
        EXPECT_EQ(DtStrtoul64(C.Text, &Value), C.Ok) << C.Text;
        // The output is compared only on success; nothing is expected of it after a failure.
        if (C.Ok) {
            EXPECT_EQ(Value, C.Value) << C.Text;
        }
    }
}

TEST(DtCompile, EveryCatalogCompileOperationExists) {
    for (const DmTableDescriptor* D = SupportedTables; D->Signature; ++D) {
        // Comparing the two conditions catches a catalog entry without an operation as well as an
        // operation the catalog does not ask for. The static_assert next to the list checks only
        // its count and duplicates.
        EXPECT_EQ(DtGetCompileOperation(D->Compile) != nullptr, D->Compile != TableNone) << D->Signature;
    }
}

// Every table that is a header and one body compiles to the body's size,
// with the length filled in and a zero byte sum.
TEST(DtCompile, BodyOnlyTablesHaveTheirCatalogSize) {
    for (const DmTableDescriptor* D = SupportedTables; D->Signature; ++D) {
        // Tables with a compile operation need subtable lines that the generated source does not
        // contain, and those without an array have no rows to generate.
        if (D->Compile != TableNone || !D->Info) continue;
        Compiled Result = Compile(Header(D->Signature) + LinesFor(D->Info));
        ASSERT_EQ(Result.Status, AE_OK) << D->Signature;
        EXPECT_EQ(Result.Errors, 0u) << D->Signature;
        // The end of the furthest row, variable-width rows sized by their sample value.
        uint32_t Expected = 0;
        // The furthest end is taken instead of the sum of the widths, because rows can overlap:
        // the flag rows lie inside their flags word.
        for (const DmTableInfo* Row = D->Info; Row->Name; ++Row) {
            std::string Value = SampleValue(*Row);
            // The parser strips the quotes from a value, so they must not count towards its width.
            if (Value.front() == '"') Value = Value.substr(1, Value.size() - 2);
            uint32_t End = Row->Offset + DtGetFieldWidth(*Row, Value.c_str(), nullptr);
            if (End > Expected) Expected = End;
        }
        ASSERT_EQ(Result.Bytes.size(), Expected) << D->Signature;
        // The source gave 0, so this also shows that the compiler filled in the length.
        EXPECT_EQ(ReadU32Le(&Result.Bytes[4]), Expected) << D->Signature;
        EXPECT_EQ(TbSumBytes(Result.Bytes), 0) << D->Signature;
    }
}

TEST(DtCompile, FadtSizeFollowsRevision) {
    // The parts are compiled as the source lists them: real revision-5
    // FADTs of 244 bytes and revision-6 ones of 268 exist.
    const struct {
        uint32_t Revision;
        size_t Size;
        uint32_t LastPart;
    } Cases[] = {{1, 116, 1}, {2, 132, 2}, {3, 244, 3}, {4, 244, 3}, {5, 268, 5},
                 {5, 244, 3}, {6, 276, 6}, {6, 268, 5}, {7, 276, 6},
                 // Revision and listed parts disagree: the lines decide.
                 {2, 244, 3}, {1, 132, 2}, {0, 268, 5}};
    for (const auto& C : Cases) {
        std::string Source = Header("FACP", C.Revision) + LinesFor(TableInfoFadt1);
        if (C.LastPart == 2) Source += LinesFor(TableInfoFadt2);
        if (C.LastPart >= 3) Source += LinesFor(TableInfoFadt3);
        if (C.LastPart >= 5) Source += LinesFor(TableInfoFadt5);
        if (C.LastPart >= 6) Source += LinesFor(TableInfoFadt6);
        Compiled Result = Compile(Source);
        ASSERT_EQ(Result.Status, AE_OK) << C.Revision;
        EXPECT_EQ(Result.Bytes.size(), C.Size) << C.Revision;
        EXPECT_EQ(Result.Errors, 0u) << C.Revision;
    }
}

// Sources that name a split field by its former single "Reserved" row
// compile to the same bytes as those with the later rows.
TEST(DtCompile, FormerReservedRowsStillCompile) {
    const std::string Fadt = Header("FACP", 5) + LinesFor(TableInfoFadt1);
    const Compiled Later = Compile(Fadt + LinesFor(TableInfoFadt3) + LinesFor(TableInfoFadt5));
    const Compiled Former = Compile(Fadt + LinesFor(TableInfoFadt3Reserved) + LinesFor(TableInfoFadt5));
    ASSERT_EQ(Former.Status, AE_OK);
    EXPECT_EQ(Former.Errors, 0u);
    EXPECT_EQ(Former.Bytes.size(), 268u);
    EXPECT_EQ(Former.Bytes, Later.Bytes);

    const std::string Dmar = Header("DMAR") + LinesFor(TableInfoDmar) + "Subtable Type : 0\nLength : 0\n" +
                             LinesFor(TableInfoDmar0);
    const Compiled Scope = Compile(Dmar + LinesFor(TableInfoDmarScope) + "PCI Path : 1F 02\n");
    const Compiled FormerScope = Compile(Dmar + LinesFor(TableInfoDmarScopeReserved) + "PCI Path : 1F 02\n");
    ASSERT_EQ(FormerScope.Status, AE_OK);
    EXPECT_EQ(FormerScope.Bytes.size(), 48u + 16u + 8u);
    EXPECT_EQ(FormerScope.Bytes, Scope.Bytes);

    const std::string Hest = Header("HEST") + "Error Source Count : 1\n";
    auto Type7 = [](std::string Lines) { return Lines.replace(Lines.find(": 0"), 3, ": 7"); };
    const Compiled Aer = Compile(Hest + Type7(LinesFor(TableInfoHest7)));
    const Compiled FormerAer = Compile(Hest + Type7(LinesFor(TableInfoHest7Former)));
    ASSERT_EQ(FormerAer.Status, AE_OK);
    EXPECT_EQ(FormerAer.Bytes.size(), 40u + 44u);
    EXPECT_EQ(FormerAer.Bytes, Aer.Bytes);

    // A machine-check source without the GHES Assist row; with it, bit 2.
    const Compiled Mce = Compile(Hest + LinesFor(TableInfoHest0));
    const Compiled FormerMce = Compile(Hest + LinesFor(TableInfoHest0Former));
    ASSERT_EQ(FormerMce.Status, AE_OK);
    EXPECT_EQ(FormerMce.Bytes.size(), 40u + 40u);
    EXPECT_EQ(FormerMce.Bytes, Mce.Bytes);
    std::string Assisted = LinesFor(TableInfoHest0);
    const size_t Assist = Assisted.find("GHES Assist : ");
    ASSERT_NE(Assist, std::string::npos);
    Assisted.replace(Assist, Assisted.find('\n', Assist) - Assist, "GHES Assist : 1");
    const Compiled AssistedMce = Compile(Hest + Assisted);
    ASSERT_EQ(AssistedMce.Bytes.size(), 80u);
    EXPECT_EQ(AssistedMce.Bytes[46] & 0x04, 0x04);

    // A TPM2 "Flags" word is the platform class in its low half.
    const Compiled Tpm2 = Compile(Header("TPM2", 4) + "Platform Class : 1\nReserved : 0\n" + LinesFor(TableInfoTpm2 + 2));
    const Compiled FormerTpm2 = Compile(Header("TPM2", 4) + "Flags : 1\n" + LinesFor(TableInfoTpm2Former + 1));
    ASSERT_EQ(FormerTpm2.Status, AE_OK);
    ASSERT_EQ(FormerTpm2.Bytes.size(), 52u);
    EXPECT_EQ(FormerTpm2.Bytes[36], 1);
    EXPECT_EQ(FormerTpm2.Bytes, Tpm2.Bytes);
}

TEST(DtCompile, HeaderRules) {
    // Length and checksum are recomputed; the compiler ID is replaced unless kept.
    Compiled Result = Compile(Header("BOOT") + "Boot Register Index : 5\nReserved : 0\n");
    ASSERT_EQ(Result.Status, AE_OK);
    // 36 bytes of header, one byte for the index and three reserved bytes.
    ASSERT_EQ(Result.Bytes.size(), 40u);
    EXPECT_EQ(ReadU32Le(&Result.Bytes[4]), 40u);
    EXPECT_EQ(std::memcmp(&Result.Bytes[28], "ORVN", 4), 0);
    EXPECT_EQ(ReadU32Le(&Result.Bytes[32]), VeltVersion);
    EXPECT_EQ(TbSumBytes(Result.Bytes), 0);
    // The three characters are padded with zeros to the six bytes of the field.
    EXPECT_EQ(std::memcmp(&Result.Bytes[10], "OEM\0\0\0", 6), 0);
}

TEST(DtCompile, ValueRules) {
    struct Case {
        const char* Name;
        std::string Source;
        uint32_t Offset;                // of the bytes checked
        std::vector<uint8_t> Expected;  // bytes at Offset
        std::vector<uint8_t> Messages;  // message ids in log order
    };
    // The address takes bytes 36 to 39 and the flags word starts at 40, the offset the flag cases
    // look at.
    const std::string Madt = Header("APIC") + "Local Apic Address : 0\n";
    // A bad value is reported, yet the table is still built, which is why every case expects
    // AE_OK. Numbers are hex: 100 is 256, does not fit one byte, gives message 151 and leaves 0.
    // In the OEM ID case eight characters are cut to six, and the T expected after them is the
    // first letter of the table ID, so the long text did not spill into the next field.
    const Case Cases[] = {
        {"flags word value ignored", Madt + "Flags (decoded below) : FFFFFFFF\nPC-AT Compatibility : 1\n", 40,
         {1, 0, 0, 0}, {}},
        {"one-bit flag too large", Madt + "Flags : 0\nPC-AT Compatibility : 2\n", 40, {0, 0, 0, 0}, {150}},
        {"flag not hex", Madt + "Flags : 0\nPC-AT Compatibility : x\n", 40, {0}, {154}},
        {"reserved set to zero", Header("BOOT") + "Boot Register Index : 1\nReserved : 5\n", 37, {0, 0, 0}, {156}},
        {"integer too large", Header("BOOT") + "Boot Register Index : 100\nReserved : 0\n", 36, {0}, {151}},
        {"expression", Header("BOOT") + "Boot Register Index : (1+2)*3\nReserved : 0\n", 36, {9}, {}},
        {"divide by zero", Header("BOOT") + "Boot Register Index : 5/0\nReserved : 0\n", 36, {0}, {149}},
        {"oem id too long", Header("BOOT").replace(Header("BOOT").find("\"OEM\""), 5, "\"ABCDEFGH\"") +
                                "Boot Register Index : 0\nReserved : 0\n",
         10, {'A', 'B', 'C', 'D', 'E', 'F', 'T'}, {121}},
        {"rsdt zero entry", Header("RSDT") + "ACPI Table Address : 0\n", 36, {0, 0, 0, 0}, {160}},
    };
    for (const Case& C : Cases) {
        Compiled Result = Compile(C.Source);
        ASSERT_EQ(Result.Status, AE_OK) << C.Name;
        // Must be an ASSERT, because the comparison below would read past the end of a shorter
        // table.
        ASSERT_GE(Result.Bytes.size(), C.Offset + C.Expected.size()) << C.Name;
        EXPECT_EQ(std::vector<uint8_t>(Result.Bytes.begin() + C.Offset,
                                       Result.Bytes.begin() + C.Offset + C.Expected.size()),
                  C.Expected)
            << C.Name;
        // The whole list is compared, so an additional message fails the case just as a missing
        // one does.
        EXPECT_EQ(Result.MessageIds, C.Messages) << C.Name;
    }
}

TEST(DtCompile, BuffersUuidAndUnicode) {
    // A 7-byte buffer with mixed separators, in the ASF! RMCP subtable.
    Compiled Asf = Compile(Header("ASF!") +
                           "Subtable Type : 03\nReserved : 0\nLength : 0\n"
                           "Capabilities : \"01,02 [03 04]\"\nCompletion Code : 0\nEnterprise ID : 0\nCommand : 0\n"
                           "Parameter : 0\nBoot Options : 0\nOem Parameters : 0\n");
    ASSERT_EQ(Asf.Status, AE_OK);
    ASSERT_EQ(Asf.Bytes.size(), 36u + 23u);
    EXPECT_EQ(ReadU16Le(&Asf.Bytes[38]), 23u);
    EXPECT_EQ(std::vector<uint8_t>(Asf.Bytes.begin() + 40, Asf.Bytes.begin() + 47),
              (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0}));

    Compiled Bad = Compile(Header("ASF!") +
                           "Subtable Type : 03\nReserved : 0\nLength : 0\n"
                           "Capabilities : 01 2 03\nCompletion Code : 0\nEnterprise ID : 0\nCommand : 0\n"
                           "Parameter : 0\nBoot Options : 0\nOem Parameters : 0\n");
    EXPECT_EQ(Bad.MessageIds, std::vector<uint8_t>{148});

    Compiled Uefi = Compile(Header("UEFI") +
                            "UUID Identifier : 03020100-0504-0706-0809-0A0B0C0D0E0F\nData Offset : 1234\n"
                            "Unicode : AB\nLabel : End\nUINT8 : $End\n");
    ASSERT_EQ(Uefi.Status, AE_OK);
    ASSERT_EQ(Uefi.Bytes.size(), 54u + 6u + 1u);
    for (uint8_t I = 0; I < 16; ++I) EXPECT_EQ(Uefi.Bytes[36 + I], I);
    EXPECT_EQ(ReadU16Le(&Uefi.Bytes[52]), 0x1234u);  // as given: real tables hold 54 or 56
    EXPECT_EQ(std::vector<uint8_t>(Uefi.Bytes.begin() + 54, Uefi.Bytes.end()),
              (std::vector<uint8_t>{'A', 0, 'B', 0, 0, 0, 60}));

    Compiled BadUuid = Compile(Header("UEFI") + "UUID Identifier : 01 02\nData Offset : 0\n");
    ASSERT_EQ(BadUuid.Status, AE_OK);
    EXPECT_EQ(BadUuid.MessageIds, std::vector<uint8_t>{59});
    EXPECT_EQ(BadUuid.Bytes[36], 1);
    EXPECT_EQ(BadUuid.Bytes[37], 2);
}

TEST(DtCompile, SubtableStructure) {
    struct Case {
        const char* Name;
        std::string Source;
        AslStatus Status;
        size_t Size;
        std::vector<uint8_t> Messages;
    };
    const std::string MadtBody = Header("APIC") + "Local Apic Address : 0\nFlags : 0\nPC-AT Compatibility : 0\n";
    const std::string Socket = "Subtable Type : 0\nReserved : 0\nLength : 0\nFlags : 0\nTop-level Device : 0\n"
                               "Physical Element : 0\nMemory Type : 0\nReserved : 0\n";
    auto PmttHeader = [&](char Type) {
        std::string Text = Socket;
        Text[16] = Type;
        return Text;
    };
    const std::string SocketBody = "Socket ID : 0\nReserved : 0\n";
    const std::string Controller = LinesFor(TableInfoPmtt1);  // "Domain Count" 0
    const std::string Component = LinesFor(TableInfoPmtt2);
    const Case Cases[] = {
        {"madt header and body", MadtBody, AE_OK, 44, {}},
        {"madt unknown type", MadtBody + "Subtable Type : 2A\nLength : 0\n", AE_ERROR, 0, {158}},
        {"madt lines run out", MadtBody + "Subtable Type : 0\nLength : 0\nProcessor ID : 0\n", AE_BAD_DATA, 0, {10}},
        {"slit rows", Header("SLIT") + "Localities : 3\nRow : 0A 10 20\nRow : 10 0A 10\nRow : 20 10 0A\n", AE_OK,
         36 + 8 + 9, {}},
        {"slit short rows stay zero-filled", Header("SLIT") + "Localities : 3\nRow : 0A\nRow : 10 0A\n", AE_OK,
         36 + 8 + 6, {}},
        {"slit more rows than localities",
         Header("SLIT") + "Localities : 2\nRow : 0A 10\nRow : 10 0A\nRow : 20 20\n", AE_BAD_DATA, 0, {62}},
        {"pmtt nesting",
         Header("PMTT") + "Reserved : 0\n" + PmttHeader('0') + SocketBody + PmttHeader('1') + Controller +
             PmttHeader('2') + Component + PmttHeader('1') + Controller + PmttHeader('2') + Component,
         AE_OK, 36 + 4 + 12 + 2 * (32 + 20), {}},
    };
    for (const Case& C : Cases) {
        Compiled Result = Compile(C.Source);
        EXPECT_EQ(Result.Status, C.Status) << C.Name;
        EXPECT_EQ(Result.Bytes.size(), C.Size) << C.Name;
        EXPECT_EQ(Result.MessageIds, C.Messages) << C.Name;
    }
}

TEST(DtCompile, PmttControllersNestUnderOneSocket) {
    const std::string Socket = "Subtable Type : 0\nReserved : 0\nLength : 0\nFlags : 0\nTop-level Device : 0\n"
                               "Physical Element : 0\nMemory Type : 0\nReserved : 0\n";
    // Works like the helper in the test above: character 16 of the template is the type digit.
    auto PmttHeader = [&](char Type) {
        std::string Text = Socket;
        Text[16] = Type;
        return Text;
    };
    std::string Source = Header("PMTT") + "Reserved : 0\n" + PmttHeader('0') + "Socket ID : 0\nReserved : 0\n";
    for (int I = 0; I < 2; ++I) Source += PmttHeader('1') + LinesFor(TableInfoPmtt1) + PmttHeader('2') + LinesFor(TableInfoPmtt2);
    Compiled Result = Compile(Source);
    ASSERT_EQ(Result.Status, AE_OK);
    // The socket's length covers both controllers and their components.
    ASSERT_GE(Result.Bytes.size(), 44u);
    // The socket starts at 36 + 4 = 40 with its length two bytes in: 12 + 2 * 52 = 116.
    EXPECT_EQ(ReadU16Le(&Result.Bytes[40 + 2]), 12u + 2 * (32 + 20));
    // The first controller starts at 40 + 12 = 52 and covers only its own component. Had the
    // second controller been nested inside it, this length would be 104 instead of 52.
    EXPECT_EQ(ReadU16Le(&Result.Bytes[52 + 2]), 32u + 20u);
}

TEST(DtCompile, SpecialStructures) {
    std::string FacsSource = LinesFor(TableInfoFacs);
    // The generated signature is only a sample value, so the first line is exchanged for one that
    // selects the right structure.
    FacsSource.replace(0, FacsSource.find('\n'), "Signature : \"FACS\"");
    Compiled Facs = Compile(FacsSource);
    ASSERT_EQ(Facs.Status, AE_OK);
    ASSERT_EQ(Facs.Bytes.size(), 64u);
    EXPECT_EQ(ReadU32Le(&Facs.Bytes[4]), 64u);

    // The %s is a marker that each variant replaces by its revision; the text is never used as a
    // format string.
    const std::string Rsdp = "Signature : \"RSD PTR \"\nChecksum : 0\nOem ID : \"OEM\"\nRevision : %s\n"
                             "RSDT Address : 12345678\nLength : 0\nXSDT Address : 1\nExtended Checksum : 0\n"
                             "Reserved : 0\n";
    std::string V1 = Rsdp;
    V1.replace(V1.find("%s"), 2, "0");
    Compiled Short = Compile(V1);
    ASSERT_EQ(Short.Status, AE_OK);
    // Revision 0 keeps only the first 20 bytes, although the source has lines for the longer form.
    ASSERT_EQ(Short.Bytes.size(), 20u);
    EXPECT_EQ(TbSumBytes(Short.Bytes), 0);

    std::string V2 = Rsdp;
    V2.replace(V2.find("%s"), 2, "2");
    Compiled Long = Compile(V2);
    ASSERT_EQ(Long.Status, AE_OK);
    ASSERT_EQ(Long.Bytes.size(), 36u);
    EXPECT_EQ(ReadU32Le(&Long.Bytes[20]), 36u);
    // Revision 2 needs two sums to be zero, one over the first 20 bytes and one over all 36. The
    // second covers the first checksum, so the compiler has to settle that one before the extended
    // checksum.
    EXPECT_EQ(TbSumBytes(std::span<const uint8_t>(Long.Bytes.data(), 20)), 0);
    EXPECT_EQ(TbSumBytes(Long.Bytes), 0);
}

TEST(DtCompile, GenericTablesAndLabels) {
    Compiled Result = Compile(Header("ABCD") +
                              "UINT16 : $Tail\nLabel : Tail\nuint32 : $Tail + 1\nString : \"Hi\"\nGUID : "
                              "00000000-0000-0000-0000-000000000000\nBuffer : 01 02 03\n");
    ASSERT_EQ(Result.Status, AE_OK);
    // A generic string takes its terminator along, so Hi counts as 3 bytes, and the label adds
    // nothing.
    ASSERT_EQ(Result.Bytes.size(), 36u + 2 + 4 + 3 + 16 + 3);
    // The label lies behind the 2-byte field that uses it, at 36 + 2 = 38, so forward references
    // have to work. The next field adds 1 and holds 39; its lower-case type name is accepted too.
    EXPECT_EQ(ReadU16Le(&Result.Bytes[36]), 38u);
    EXPECT_EQ(ReadU32Le(&Result.Bytes[38]), 39u);
    EXPECT_EQ(Result.MessageIds, std::vector<uint8_t>{});

    Compiled Bad = Compile(Header("ABCD") + "UINT8 : $Nowhere\nNotAType : 1\nUINT8 : 2\n");
    ASSERT_EQ(Bad.Status, AE_OK);
    // The field with the undefined label still takes its byte, while the line with the unknown
    // type takes none: 36 + 1 + 1.
    EXPECT_EQ(Bad.Bytes.size(), 38u);
    EXPECT_EQ(Bad.MessageIds, (std::vector<uint8_t>{157, 153}));
}

// A table of an unknown signature with no lines after its header compiles
// from the rows of its raw dump (the header from its lines); a dump whose
// rows stop short of its announced length, or skip an offset, is an error.
TEST(DtCompile, UnknownTableFromItsRawDump) {
    const std::string Rows0 =
        "  0000: 58 59 5A 57 2A 00 00 00 01 00 4F 45 4D 00 00 00  XYZW*...\n"
        "  0010: 54 41 42 4C 45 00 00 00 01 00 00 00 41 42 43 44  TABLE...\n";
    const std::string Row20 = "  0020: 01 00 00 00 22 2F 2A 0A 3A 7D                    ....\"/*\n";
    struct Case {
        const char* Name;
        std::string Dump;
        bool Ok;
    } Cases[] = {
        {"complete", Rows0 + "#line 14\n" + Row20, true},
        {"short", Rows0, false},
        {"offset skipped", Rows0.substr(0, Rows0.find('\n') + 1) + Row20, false},
    };
    for (const Case& C : Cases) {
        Compiled Out = Compile(Header("XYZW") + "\nRaw Table Data: Length 42 (0x2A)\n\n" + C.Dump, true);
        if (!C.Ok) {
            EXPECT_EQ(Out.MessageIds, std::vector<uint8_t>{148}) << C.Name;
            continue;
        }
        ASSERT_EQ(Out.Status, AE_OK) << C.Name;
        ASSERT_EQ(Out.Bytes.size(), 42u) << C.Name;
        EXPECT_EQ(std::vector<uint8_t>(Out.Bytes.begin() + 36, Out.Bytes.end()),
                  (std::vector<uint8_t>{0x22, 0x2F, 0x2A, 0x0A, 0x3A, 0x7D})) << C.Name;
        EXPECT_EQ(std::memcmp(&Out.Bytes[10], "OEM", 4), 0) << C.Name;  // the header comes from its lines
    }
    // Lines after the header describe the body; the dump is then not read.
    Compiled Typed = Compile(Header("XYZW") + "UINT8 : 7\nRaw Table Data: Length 42 (0x2A)\n\n" + Rows0 + Row20);
    ASSERT_EQ(Typed.Status, AE_OK);
    EXPECT_EQ(Typed.Bytes.size(), 37u);
    // Bytes after the last field of a known table come back from their line.
    Compiled Boot = Compile(Header("BOOT") + "Boot Register Index : 35\nReserved : 0\nTrailing Data : AA BB CC\n");
    ASSERT_EQ(Boot.Status, AE_OK);
    EXPECT_EQ(std::vector<uint8_t>(Boot.Bytes.begin() + 36, Boot.Bytes.end()),
              (std::vector<uint8_t>{0x35, 0, 0, 0, 0xAA, 0xBB, 0xCC}));
}

TEST(DtCompile, EmptyAndHeaderlessSources) {
    EXPECT_EQ(Compile("// only a comment\n").Status, AE_NOT_FOUND);
    // The header breaks off after two lines, so the first missing line is reported as message 10.
    Compiled Truncated = Compile("Signature : \"BOOT\"\nTable Length : 0\n");
    EXPECT_EQ(Truncated.Status, AE_BAD_DATA);
    EXPECT_EQ(Truncated.MessageIds, std::vector<uint8_t>{10});
}

// Disassembles a table into text the compiler reads.
std::string Disassemble(const std::vector<uint8_t>& Table) { return test::DisassembleTable(Table); }

// The table in a file, cut to the length its header gives.
std::vector<uint8_t> ReadTable(const std::filesystem::path& Path) {
    std::vector<uint8_t> Bytes;
    std::FILE* Stream = std::fopen(Path.c_str(), "rb");
    if (!Stream) return Bytes;
    uint8_t Buffer[4096];
    size_t Read;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), Stream)) > 0) Bytes.insert(Bytes.end(), Buffer, Buffer + Read);
    std::fclose(Stream);
    // The length is at bytes 4 to 7, so anything shorter cannot be measured. An empty result tells
    // the caller to pass over the file.
    if (Bytes.size() < 8) return {};
    size_t Length = ReadU32Le(&Bytes[4]);
    // This structure has no length at byte 4, where its signature continues. The revision at byte
    // 15 decides instead: 0 means 20 bytes, anything else 36.
    if (std::memcmp(Bytes.data(), "RSD ", 4) == 0) Length = Bytes.size() > 15 && Bytes[15] ? 36 : 20;
    // A file that was cut off, or a length that cannot be right, is dropped too.
    if (Length > Bytes.size() || Length < 8) return {};
    Bytes.resize(Length);
    return Bytes;
}

// Tables with these signatures hold AML code and not data fields, so the data-table compiler has
// no source form for them.
bool IsAmlSignature(const uint8_t* S) {
    return std::memcmp(S, "DSDT", 4) == 0 || std::memcmp(S, "SSDT", 4) == 0 || std::memcmp(S, "PSDT", 4) == 0;
}

// Header names print without their unprintable bytes and stop at a zero
// byte; an unedited name takes its bytes from the raw dump, an edited one
// is compiled from its text.
TEST(DtCompileRaw, HeaderNamesComeBackFromTheDump) {
    std::vector<uint8_t> Table = SmallTable("BOOT", {0, 0, 0, 0});
    const uint8_t OemId[6] = {'A', 'B', 0, 'C', 0x01, 0};
    std::memcpy(&Table[10], OemId, 6);
    std::memcpy(&Table[16], "T\x84\x85LE   ", 8);
    Table = Sealed(Table);
    test::ResetDriverState();
    std::string Text = Disassemble(Table);
    EXPECT_EQ(Compile(Text, true).Bytes, Table);
    Text.replace(Text.find("\"AB\""), 4, "\"XY\"");
    const Compiled Edited = Compile(Text, true);
    ASSERT_EQ(Edited.Bytes.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(Edited.Bytes.begin() + 10, Edited.Bytes.begin() + 24),
              (std::vector<uint8_t>{'X', 'Y', 0, 0, 0, 0, 'T', 0x84, 0x85, 'L', 'E', ' ', ' ', ' '}));
}

// Names and strings of the body print bytes without a text form, quotes
// and a final backslash as blanks; unedited, they take their bytes from the
// raw dump, edited, they are compiled from their text.
TEST(DtCompileRaw, BodyTextComesBackFromTheDump) {
    std::vector<uint8_t> Body = {0, 0, 0xE0, 0xFE, 1, 0, 0, 0,
                                 // Local SAPIC: a UID string of every kind of byte that has no text form
                                 7, 28, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0,
                                 'C', 0x01, 'P', '\n', 'U', 0x85, '"', 0x7F, '\\', 'x', '\\', 0,
                                 // PLIC: a hardware id with a control byte and bytes after a zero
                                 27, 36, 1, 2, 'A', 'B', 0x02, 'D', 0, 'F', 'G', 0};
    Body.resize(Body.size() + 24, 0);
    std::vector<uint8_t> Table = SmallTable("APIC", Body);
    std::memcpy(&Table[10], "A\"B   ", 6);
    Table = Sealed(Table);
    test::ResetDriverState();
    std::string Text = Disassemble(Table);
    ASSERT_NE(Text.find("Processor UID String : \"C P U   \\x \"\n"), std::string::npos) << Text;
    EXPECT_EQ(Compile(Text, true).Bytes, Table) << Text;
    Text.replace(Text.find("\"C P U   \\x \""), 13, "\"CPU7HOST\\xY\"");
    const Compiled Edited = Compile(Text, true);
    ASSERT_EQ(Edited.Bytes.size(), Table.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Edited.Bytes[60])), "CPU7HOST\\xY");
    EXPECT_EQ(std::vector<uint8_t>(Edited.Bytes.begin() + 76, Edited.Bytes.begin() + 84),
              std::vector<uint8_t>(Table.begin() + 76, Table.begin() + 84));
}

// Flag bits no flag row describes come back from the raw dump when the
// source is otherwise unedited; an edited source compiles its flag lines
// alone, as always.
TEST(DtCompileRaw, UndescribedFlagBitsComeBackFromTheDump) {
    const std::vector<uint8_t> Table =
        SmallTable("APIC", {0, 0, 0xE0, 0xFE, 0x01, 0, 0, 0x80, 0, 8, 1, 2, 0xC9, 0, 0, 0});
    test::ResetDriverState();
    std::string Text = Disassemble(Table);
    EXPECT_EQ(Compile(Text, true).Bytes, Table) << Text;
    Text.replace(Text.find("Processor ID : 01"), 17, "Processor ID : 03");
    const Compiled Edited = Compile(Text, true);
    ASSERT_EQ(Edited.Bytes.size(), Table.size());
    EXPECT_EQ(Edited.Bytes[40], 0x01);  // PC-AT Compatibility alone
    EXPECT_EQ(Edited.Bytes[43], 0x00);
    EXPECT_EQ(Edited.Bytes[46], 0x03);
    EXPECT_EQ(Edited.Bytes[48], 0x01);  // Processor Enabled alone
}

// A table that ends before the last rows of its body compiles from the rows
// its disassembly lists when its raw dump ends there too; a source that
// merely lacks lines still fails.
TEST(DtCompileRaw, ShortBodyEndsWhereTheDumpEnds) {
    const std::vector<uint8_t> Table = SmallTable("BOOT", {0x35});
    test::ResetDriverState();
    const std::string Text = Disassemble(Table);
    EXPECT_EQ(Compile(Text, true).Bytes, Table) << Text;
    const Compiled NoDump = Compile(Text.substr(0, Text.find("Raw Table Data")), true);
    EXPECT_NE(NoDump.Status, AE_OK);

    // A DMAR that ends inside the reserved bytes after its body.
    std::vector<uint8_t> Dmar = SmallTable("DMAR", {0x26, 0, 0, 0, 0x30, 0});
    test::ResetDriverState();
    const std::string DmarText = Disassemble(Dmar);
    EXPECT_EQ(Compile(DmarText, true).Bytes, Dmar) << DmarText;
    // And one that ends with its body.
    Dmar.resize(38);
    Dmar = Sealed(Dmar);
    test::ResetDriverState();
    const std::string BodyText = Disassemble(Dmar);
    EXPECT_EQ(Compile(BodyText, true).Bytes, Dmar) << BodyText;
}

// Subtables the walk cannot decode keep their bytes: a type without rows
// in the middle (its bytes after the header), one longer than its rows
// (the bytes after them), and a last subtable whose length is zero or runs
// past the end (the rest of the table); so do the entries of the other
// walks that the table's end cuts off.
TEST(DtCompileRaw, UndecodedSubtablesComeBack) {
    const std::vector<uint8_t> Body = {0, 0, 0xE0, 0xFE, 1, 0, 0, 0, 0, 8, 1, 2, 1, 0, 0, 0};
    const struct {
        const char* Name;
        std::vector<uint8_t> Tail;
    } Cases[] = {
        {"type 0x7F", {0x7F, 6, 0xAA, 0xBB, 0xCC, 0xDD, 1, 12, 5, 0, 0, 0, 0xC0, 0xFE, 0, 0, 0, 0}},
        {"longer than its rows", {1, 14, 5, 0, 0, 0, 0xC0, 0xFE, 0, 0, 0, 0, 0xAA, 0xBB}},
        {"too long", {1, 12, 5, 0, 0, 0, 0xC0, 0xFE}},
        {"zero length", {9, 0, 1, 2, 3}},
        {"shorter than its rows", {3, 6, 0, 5, 1, 0, 4, 6, 1, 5, 0, 1}},
        {"type 0x56 of its header alone", {0x56, 2, 4, 6, 1, 5, 0, 1}},
        {"string past its end", {7, 18, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 'C', 'P', 'U', 0}},
        // A string past its end holding "*/", which would end the comment
        // it is decoded in.
        {"comment end in a string", {7, 18, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, '*', '/', 'U', 0}},
        // A string whose text is the raw dump's heading, which ends the scan.
        {"heading in a string", [] {
             const std::string Uid = "UID Raw Table Data: Length 9";
             std::vector<uint8_t> Bytes = {7, static_cast<uint8_t>(17 + Uid.size()), 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
             Bytes.insert(Bytes.end(), Uid.begin(), Uid.end());
             Bytes.push_back(0);
             return Bytes;
         }()},
        {"header cut", {9}},
    };
    struct Other {
        const char* Signature;
        std::vector<uint8_t> Body;
    };
    // An IVRS body of one hardware block whose last 4 bytes are an entry of
    // Type, and After past the block's length.
    const auto IvrsHardwareBlock = [](uint8_t Type, const std::vector<uint8_t>& After = {}) {
        std::vector<uint8_t> Bytes(12, 0);
        const std::vector<uint8_t> Block = {0x10, 0, 28, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0,    0, 0,  0, 0, 0, 0, 0, 0, 0, Type, 1, 0, 0};
        Bytes.insert(Bytes.end(), Block.begin(), Block.end());
        Bytes.insert(Bytes.end(), After.begin(), After.end());
        return Bytes;
    };
    const Other Others[] = {
        {"MCFG", {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},                       // part of an allocation
        {"CSRT", std::vector<uint8_t>(24, 0)},                                   // a zero-length group
        {"EINJ", {48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11}},  // part of an entry
        {"FPDT", {1, 0, 18, 1, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0xBB}},  // a record past its rows
        // A hardware block holding a 4-byte device entry of an unknown type.
        {"IVRS", IvrsHardwareBlock(0x2D)},
        {"FACP", {9, 0x0D, 0x14, 0, 0, 0, 0xC8, 0}},  // cut inside part 1
        // A hardware block ending in a 4-byte entry of a type without a
        // length (no data line), and a memory block longer than its rows.
        {"IVRS", IvrsHardwareBlock(0xD7)},
        {"IVRS", [] {
             std::vector<uint8_t> Bytes(12, 0);
             Bytes.insert(Bytes.end(), {0x21, 0, 36, 0, 1, 0});
             Bytes.resize(Bytes.size() + 30, 0x33);
             return Bytes;
         }()},
        // A hardware block whose last device entry, of 8 bytes by its type, runs past it.
        {"IVRS", IvrsHardwareBlock(0x54, {9, 9, 9, 9})},
        {"CPEP", {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 5, 0xD, 0xB, 0x1D, 0x2F}},  // an entry shorter than its rows
        // A hardware unit whose device scope has a zero length.
        {"DMAR", {0x26, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22, 0, 1, 0, 0, 0, 0, 0x10, 0xD9, 0, 3, 0, 0xFE, 0,
                  8, 0, 0, 0, 2, 0xF0}},
        {"ASF!", {2, 0, 12, 0, 4, 0, 0, 0, 2, 0, 0x18, 0}},  // four control entries of size 0
        // A namespace device whose namepath has no zero byte inside it.
        {"DMAR", {0x26, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 12, 0, 0, 0, 0, 1, '\\', '_', 'S', 'B', 4, 0, 8, 0}},
        // A resource group whose shared info is longer than the group.
        {"CSRT", {36, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0, 0x1C, 0, 0,
                  12, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0}},
        // A device whose address sizes are not where its addresses end.
        {"DBG2", [] {
             std::vector<uint8_t> Bytes = {44, 0, 0, 0, 1, 0, 0, 0, 0, 38, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,  0, 0, 0, 0, 0, 0, 0, 22, 0, 40, 0};
             Bytes.resize(Bytes.size() + 16, 0x11);
             return Bytes;
         }()},
    };
    std::vector<std::pair<const char*, std::vector<uint8_t>>> Tables;
    for (const auto& C : Cases) {
        std::vector<uint8_t> Bytes = Body;
        Bytes.insert(Bytes.end(), C.Tail.begin(), C.Tail.end());
        Tables.push_back({"APIC", Bytes});
    }
    for (const Other& O : Others) Tables.push_back({O.Signature, O.Body});
    // FADTs that end inside part 2, after part 2 (under revision 5, see
    // below), inside part 5 and after part 6.
    for (uint32_t Length : {120u, 132u, 250u, 300u}) {
        std::vector<uint8_t> Fadt(Length - TableHeaderSize, 0);
        Fadt[4] = 1;  // DSDT address
        // The last byte, or the reset value before part 2's reserved bytes.
        Fadt[Length == 132 ? 128 - TableHeaderSize : Fadt.size() - 1] = 0x5A;
        Tables.push_back({"FACP", Fadt});
    }
    Tables.push_back({"FACP", {}});  // its header alone
    for (const auto& [Signature, Bytes] : Tables) {
        const std::string Name = std::string(Signature) + " " + std::to_string(Bytes.size());
        // A revision that does not match the FADT's length.
        const uint8_t Revision = std::memcmp(Signature, "FACP", 4) == 0 && Bytes.size() == 96 ? 5 : 1;
        const std::vector<uint8_t> Table = SmallTable(Signature, Bytes, Revision);
        test::ResetDriverState();
        const std::string Text = Disassemble(Table);
        const Compiled Out = Compile(Text, true);
        EXPECT_EQ(Out.Status, AE_OK) << Name << "\n" << Text;
        EXPECT_EQ(Out.Bytes, Table) << Name << "\n" << Text;
    }
}

// Tables that do not come back byte for byte yet, with the cause.
struct Remaining {
    const char* Path;  // folder/file in the corpus
    const char* Cause;
};
constexpr Remaining KnownRemaining[] = {
    {"starlabs-starlite-728634/FACS.dat", "reserved bytes and flag bits set by firmware"},
};

// Every data table of the firmware corpus (every signature but the AML
// tables) is disassembled and recompiled with -z: it must come back as the
// original bytes (checksum repaired when the firmware got it wrong), except
// for reserved fields that firmware set non-zero and the compiler clears
// with a warning, and the tables listed above. The causes of what remains
// are printed. A table that comes back is compiled once more without -z,
// with the compiler ID and revision replaced.
TEST(DtCompileCorpus, EveryDataTableRecompilesToTheSameBytes) {
    const std::filesystem::path Corpus = std::filesystem::path(VELT_CORPUS_DIR) / "tables";
    if (!std::filesystem::exists(Corpus)) GTEST_SKIP() << "no corpus";
    const std::vector<std::filesystem::path> Files = test::TableFilesBelow(Corpus);
    uint32_t Tables = 0, Same = 0, ReservedOnly = 0;
    std::vector<std::string> Causes;
    std::vector<std::string> Unexpected;
    std::vector<bool> Listed(std::size(KnownRemaining));
    for (const auto& Path : Files) {
        std::vector<uint8_t> Table = ReadTable(Path);
        if (Table.empty() || IsAmlSignature(Table.data())) continue;
        ++Tables;
        const std::string Name = Path.parent_path().filename().string() + "/" + Path.filename().string();
        const bool Header = !TbHasNoStandardHeader(Table);
        test::ResetDriverState();
        const std::string Text = Disassemble(Table);

        std::vector<uint8_t> Expected = Table;
        if (Header && Expected.size() >= TableHeaderSize) {
            Expected[TableChecksumOffset] = 0;
            Expected[TableChecksumOffset] = static_cast<uint8_t>(-TbSumBytes(Expected));
        }
        const Compiled Kept = Compile(Text, true);
        std::string Cause;
        if (Kept.Status != AE_OK || Kept.Errors) {
            Cause = "compile error: " + Kept.FirstError;
        } else if (Kept.Bytes.size() != Expected.size()) {
            Cause = std::to_string(Kept.Bytes.size()) + " bytes instead of " + std::to_string(Expected.size());
        } else if (Kept.Bytes != Expected) {
            // Reserved fields are cleared on purpose: every differing byte is
            // zero in the result, and the compiler warned.
            const bool Warned = std::find(Kept.MessageIds.begin(), Kept.MessageIds.end(), Msg::ReservedValue) !=
                                Kept.MessageIds.end();
            size_t First = 0;
            bool OnlyCleared = Warned;
            bool Found = false;
            for (size_t I = 0; I < Expected.size(); ++I) {
                if (Kept.Bytes[I] == Expected[I] || I == TableChecksumOffset) continue;
                if (!Found) First = I;
                Found = true;
                if (Kept.Bytes[I] != 0) OnlyCleared = false;
            }
            if (!Found || OnlyCleared) {
                ++ReservedOnly;
                continue;
            }
            char Where[64];
            std::snprintf(Where, sizeof(Where), "bytes differ from offset 0x%zX", First);
            Cause = Where;
        }
        if (Cause.empty()) {
            ++Same;
            if (!Header || Expected.size() < TableHeaderSize) continue;
            std::memcpy(&Expected[28], "ORVN", 4);
            PutU32Le(&Expected[32], VeltVersion);
            Expected[TableChecksumOffset] = 0;
            Expected[TableChecksumOffset] = static_cast<uint8_t>(-TbSumBytes(Expected));
            EXPECT_EQ(Compile(Text).Bytes, Expected) << Name;
            continue;
        }
        Causes.push_back(Name + ": " + Cause);
        bool Known = false;
        for (size_t I = 0; I < std::size(KnownRemaining); ++I) {
            if (Name == KnownRemaining[I].Path) Known = true, Listed[I] = true;
        }
        if (!Known) Unexpected.push_back(Name + ": " + Cause);
    }
    std::printf("%u data tables: %u recompiled to their bytes, %u but for reserved fields set to zero, %zu remain\n",
                Tables, Same, ReservedOnly, Causes.size());
    for (const std::string& Line : Causes) std::printf("  %s\n", Line.c_str());
    for (const std::string& Line : Unexpected) ADD_FAILURE() << "does not come back: " << Line;
    for (size_t I = 0; I < std::size(KnownRemaining); ++I) {
        if (*KnownRemaining[I].Path && !Listed[I]) ADD_FAILURE() << "comes back now: " << KnownRemaining[I].Path;
    }
    EXPECT_GT(Tables, 0u);
}

}  // namespace
}  // namespace velt
