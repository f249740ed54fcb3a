// Tests of the table field catalog: the supported-table list, the look-ups,
// the value names and the field layouts checked against real firmware tables.
#include "datatables/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velt {
namespace {

namespace fs = std::filesystem;

std::string CaptureSupportedTables() {
    std::FILE* Out = std::tmpfile();
    if (!Out) return {};
    DmDisplaySupportedTables(Out);
    std::string Text;
    std::rewind(Out);
    for (int C; (C = std::fgetc(Out)) != EOF;) Text.push_back(static_cast<char>(C));
    std::fclose(Out);
    return Text;
}

TEST(DmSupportedTables, ListsTheTablesInCatalogOrder) {
    size_t Count = 0;
    while (SupportedTables[Count].Signature) ++Count;
    EXPECT_EQ(Count, 61u);
    EXPECT_STREQ(SupportedTables[0].Signature, "ASF!");
    EXPECT_STREQ(SupportedTables[1].Signature, "BDAT");
    EXPECT_STREQ(SupportedTables[17].Signature, "FACP");
    EXPECT_STREQ(SupportedTables[25].Signature, "LPIT");
    EXPECT_STREQ(SupportedTables[26].Signature, "APIC");  // listed under its MADT position
    EXPECT_STREQ(SupportedTables[60].Signature, "XSDT");
}

TEST(DmSupportedTables, PrintsTheHelpList) {
    const std::string Text = CaptureSupportedTables();
    const std::string Head =
        "\nACPI tables supported by Velt version 20121220:\n"
        "  (Compiler, Disassembler, Template Generator)\n\n"
        "  Special tables and AML tables:\n"
        "       1) RSDP    Root System Description Pointer\n"
        "       2) FACS    Firmware ACPI Control Structure\n"
        "       3) DSDT    Differentiated System Description Table\n"
        "       4) SSDT    Secondary System Description Table\n"
        "\n  Standard ACPI data tables:\n"
        "       5) ASF!    Alert Standard Format table\n"
        "       6) BDAT    BIOS Data ACPI Table\n"
        "       7) BERT    Boot Error Record Table\n";
    EXPECT_EQ(Text.substr(0, Head.size()), Head);
    EXPECT_NE(Text.find("      31) APIC    Multiple APIC Description Table (MADT)\n"), std::string::npos);
    const std::string Tail = "      65) XSDT    Extended System Description Table\n";
    ASSERT_GE(Text.size(), Tail.size());
    EXPECT_EQ(Text.substr(Text.size() - Tail.size()), Tail);
}

TEST(DmGetTableDescriptor, MatchesExactlyFourBytes) {
    struct Case {
        const char* Signature;
        const char* Description;  // null: not in the list
    };
    const Case Cases[] = {
        {"APIC", "Multiple APIC Description Table (MADT)"},
        {"FACP", "Fixed ACPI Description Table (FADT)"},
        {"ASF!", "Alert Standard Format table"},
        {"S3PT", "S3 Performance Table"},
        {"XSDTxyz", "Extended System Description Table"},  // only the first four bytes count
        {"MADT", nullptr},
        {"FADT", nullptr},
        {"apic", nullptr},
        {"DSDT", nullptr},
        {"FACS", nullptr},
        {"RSD ", nullptr},
    };
    for (const Case& C : Cases) {
        const DmTableDescriptor* D = DmGetTableDescriptor(C.Signature);
        if (C.Description) {
            ASSERT_NE(D, nullptr) << C.Signature;
            EXPECT_STREQ(D->Description, C.Description);
            EXPECT_EQ(std::memcmp(D->Signature, C.Signature, 4), 0);
        } else {
            EXPECT_EQ(D, nullptr) << C.Signature;
        }
    }
    EXPECT_EQ(DmGetTableDescriptor(nullptr), nullptr);
}

TEST(DmGetTableDescriptor, EveryTableCanBeCompiledOrIsDispatchedElsewhere) {
    // Without a compile operation a table is compiled from its body; S3PT is
    // chosen by signature, DBG2 is only disassembled.
    for (const DmTableDescriptor* D = SupportedTables; D->Signature; ++D) {
        const bool Elsewhere = D->Template == TableS3pt || D->Dump == TableDbg2;
        if (D->Compile == TableNone && !Elsewhere) {
            EXPECT_NE(D->Info, nullptr) << D->Signature;
        }
    }
}

TEST(DmGetTableDescriptor, DescribesOperationsAndBodies) {
    // Bodies compiled from their array alone, tables with own operations, and
    // the tables that have no template.
    EXPECT_EQ(DmGetTableDescriptor("HPET")->Info, TableInfoHpet);
    EXPECT_EQ(DmGetTableDescriptor("HPET")->Compile, TableNone);
    EXPECT_EQ(DmGetTableDescriptor("APIC")->Info, nullptr);
    EXPECT_EQ(DmGetTableDescriptor("APIC")->Compile, TableMadt);
    EXPECT_EQ(DmGetTableDescriptor("APIC")->Dump, TableMadt);
    EXPECT_EQ(DmGetTableDescriptor("MPST")->Info, TableInfoMpst);
    EXPECT_EQ(DmGetTableDescriptor("MPST")->Compile, TableMpst);
    EXPECT_EQ(DmGetTableDescriptor("UEFI")->Compile, TableUefi);
    EXPECT_EQ(DmGetTableDescriptor("UEFI")->Dump, TableNone);
    EXPECT_EQ(DmGetTableDescriptor("DBG2")->Template, TableNone);
    EXPECT_EQ(DmGetTableDescriptor("PCCT")->Template, TablePcct);  // described by a layout
    EXPECT_EQ(DmGetTableDescriptor("PCCT")->Compile, TablePcct);
    EXPECT_EQ(DmGetTableDescriptor("S3PT")->Compile, TableNone);  // dispatched by signature
    EXPECT_EQ(DmGetTableDescriptor("S3PT")->Template, TableS3pt);
}

TEST(DtGetGenericTableInfo, MatchesTypeNamesWithoutCase) {
    struct Case {
        const char* Name;
        int FieldType;  // -1: not a type
    };
    const Case Cases[] = {
        {"UINT8", FIELD_UINT8},   {"uint32", FIELD_UINT32},      {"Uint64", FIELD_UINT64},
        {"UINT24", FIELD_UINT24}, {"string", FIELD_STRING},      {"DevicePath", FIELD_STRING},
        {"GUID", FIELD_UUID},     {"unicode", FIELD_UNICODE},    {"BUFFER", FIELD_BUFFER},
        {"label", FIELD_LABEL},   {"UINT3", -1},                 {"UINT322", -1},
        {"", -1},                 {"Reserved", -1},
    };
    for (const Case& C : Cases) {
        const DmTableInfo* Info = DtGetGenericTableInfo(C.Name);
        if (C.FieldType < 0) {
            EXPECT_EQ(Info, nullptr) << C.Name;
            continue;
        }
        ASSERT_NE(Info, nullptr) << C.Name;
        EXPECT_EQ(Info[0].FieldType, C.FieldType) << C.Name;
        EXPECT_EQ(Info[1].FieldType, FIELD_END) << C.Name;  // one row each
        EXPECT_EQ(Info[1].Name, nullptr);
    }
}

TEST(DtGetFieldWidth, FollowsTheFieldTypeAndTheValue) {
    struct Case {
        DmTableInfo Row;
        const char* Value;
        uint32_t Width;
        DtWidthProblem Problem;
    };
    const Case Cases[] = {
        {{FIELD_UINT24, 0, "x", 0}, "5", 3, DtWidthProblem::None},
        {{FIELD_UINT56, 0, "x", 0}, "5", 7, DtWidthProblem::None},
        {{FIELD_GAS, 0, "x", 0}, nullptr, 12, DtWidthProblem::None},
        {{FIELD_HEST_NOTIFY, 0, "x", 0}, nullptr, 28, DtWidthProblem::None},
        {{FIELD_SLIC_TYPE, 0, "x", 0}, "0", 4, DtWidthProblem::None},
        {{FIELD_DMAR_TYPE, 0, "x", 0}, "0", 2, DtWidthProblem::None},
        {{FIELD_BUF128, 0, "x", 0}, "00", 128, DtWidthProblem::None},
        {{FIELD_PCI_PATH, 0, "x", 0}, "00 00", 2, DtWidthProblem::None},
        {{FIELD_STRING, 0, "x", 0}, "ABC", 4, DtWidthProblem::None},
        {{FIELD_STRING, 0, "x", 0}, "", 1, DtWidthProblem::None},
        {{FIELD_STRING, 0, "Namepath", 0}, nullptr, 0, DtWidthProblem::MissingValue},
        {{FIELD_UNICODE, 0, "x", 0}, "ABC", 8, DtWidthProblem::None},
        {{FIELD_BUFFER, 0, "x", 0}, "01 02   03", 3, DtWidthProblem::None},
        {{FIELD_BUFFER, 0, "x", 0}, "  01 02  ", 2, DtWidthProblem::None},
        {{FIELD_FLAG3, 0, "x", 0}, "1", 0, DtWidthProblem::None},
        {{FIELD_LABEL, 0, "x", 0}, "Start", 0, DtWidthProblem::None},
        {{FIELD_EXTRA_TEXT, 0, "\n", 0}, nullptr, 0, DtWidthProblem::None},
        {{35, 0, "x", 0}, "1", 0, DtWidthProblem::InvalidOpcode},
        {{55, 0, "x", 0}, "1", 0, DtWidthProblem::InvalidOpcode},
    };
    for (const Case& C : Cases) {
        DtWidthProblem Problem = DtWidthProblem::InvalidOpcode;
        EXPECT_EQ(DtGetFieldWidth(C.Row, C.Value, &Problem), C.Width) << int(C.Row.FieldType);
        EXPECT_EQ(Problem, C.Problem) << int(C.Row.FieldType);
    }
}

TEST(DtGetFieldKind, DecidesFlagsWordFirst) {
    struct Case {
        DmTableInfo Row;
        DtFieldKind Kind;
    };
    const Case Cases[] = {
        {{FIELD_UINT32, 0, "Flags (decoded below)", DT_FLAGS_WORD}, DtFieldKind::FlagsWord},
        {{FIELD_UINT16, 0, "Status (decoded below)", 0}, DtFieldKind::Integer},
        {{FIELD_FLAG7, 0, "x", 0}, DtFieldKind::Flag},
        {{FIELD_FLAGS4, 0, "x", 0}, DtFieldKind::Flag},
        {{FIELD_BUF7, 0, "x", 0}, DtFieldKind::Buffer},
        {{FIELD_PCI_PATH, 0, "x", 0}, DtFieldKind::Buffer},
        {{FIELD_BUFFER, 0, "x", 0}, DtFieldKind::Buffer},
        {{FIELD_SIGNATURE, 0, "x", 0}, DtFieldKind::String},
        {{FIELD_NAME8, 0, "x", 0}, DtFieldKind::String},
        {{FIELD_GAS, 0, "x", 0}, DtFieldKind::InlineStructure},
        {{FIELD_HEST_NOTIFY, 0, "x", 0}, DtFieldKind::InlineStructure},
        {{FIELD_UNICODE, 0, "x", 0}, DtFieldKind::Unicode},
        {{FIELD_UUID, 0, "x", 0}, DtFieldKind::Uuid},
        {{FIELD_LABEL, 0, "x", 0}, DtFieldKind::Label},
        {{FIELD_CHECKSUM, 0, "x", 0}, DtFieldKind::Integer},
        {{FIELD_MADT_TYPE, 0, "x", 0}, DtFieldKind::Integer},
        {{FIELD_UINT8, 0, "Length", DT_LENGTH_FIELD}, DtFieldKind::Integer},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(DtGetFieldKind(C.Row), C.Kind) << int(C.Row.FieldType);
    }
}

TEST(DmGetFieldValueName, NamesValuesAndClampsToTheLastEntry) {
    struct Case {
        uint8_t FieldType;
        uint32_t Value;
        const char* Name;
    };
    const Case Cases[] = {
        {FIELD_ACCESS_WIDTH, 3, "DWord Access:32"},
        {FIELD_ACCESS_WIDTH, 7, "Unknown Width Encoding"},
        {FIELD_SPACE_ID, 10, "PCC"},
        {FIELD_SPACE_ID, 11, "InvalidSpaceId"},
        {FIELD_SPACE_ID, 0x7E, "DataTable"},
        {FIELD_SPACE_ID, 0x7F, "FunctionalFixedHW"},
        {FIELD_SPACE_ID, 0x80, "UserDefinedRegion"},
        {FIELD_SPACE_ID, 0xFF, "UserDefinedRegion"},
        {FIELD_ASF_TYPE, 0x84, "ASF Address"},  // the top bit is not part of the type
        {FIELD_ASF_TYPE, 5, "Unknown SubTable Type"},
        {FIELD_DMAR_TYPE, 3, "Remapping Hardware Static Affinity"},
        {FIELD_EINJ_ACTION, 7, "Get Command Status"},
        {FIELD_EINJ_INSTRUCTION, 9, "Unknown Instruction"},
        {FIELD_ERST_ACTION, 12, "Unused/Unknown Action"},
        {FIELD_ERST_ACTION, 16, "Unknown Action"},
        {FIELD_ERST_INSTRUCTION, 18, "Move Data"},
        {FIELD_ERST_INSTRUCTION, 19, "Unknown Instruction"},
        {FIELD_PM_PROFILE, 8, "Tablet"},
        {FIELD_PM_PROFILE, 200, "Unknown Profile Type"},
        {FIELD_HEST_TYPE, 4, "Unknown SubTable Type"},
        {FIELD_HEST_TYPE, 9, "Generic Hardware Error Source"},
        {FIELD_HEST_NOTIFY_TYPE, 4, "NMI"},
        {FIELD_IVRS_TYPE, 0x10, "Hardware Definition Block"},
        {FIELD_IVRS_TYPE, 0x22, "Memory Definition Block"},
        {FIELD_IVRS_TYPE, 0x40, "Hardware Definition Block"},
        {FIELD_IVRS_TYPE, 0x12, "Unknown SubTable Type"},
        {FIELD_MADT_TYPE, 12, "Generic Interrupt Distributor"},
        {FIELD_MADT_TYPE, 0x20, "Unknown SubTable Type"},
        {FIELD_PMTT_TYPE, 2, "Physical Component (DIMM)"},
        {FIELD_SLIC_TYPE, 1, "Windows Marker Structure"},
        {FIELD_SLIC_TYPE, 0xFFFFFFFF, "Unknown SubTable Type"},
        {FIELD_SRAT_TYPE, 2, "Processor Local x2APIC Affinity"},
    };
    for (const Case& C : Cases) {
        EXPECT_STREQ(DmGetFieldValueName(C.FieldType, C.Value), C.Name) << int(C.FieldType) << " " << C.Value;
    }
    EXPECT_EQ(DmGetFieldValueName(FIELD_UINT8, 0), nullptr);
}

TEST(DmFormatUuid, PutsTheFirstThreeGroupsLittleEndian) {
    const uint8_t Bytes[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    char Text[UuidTextLength + 1];
    DmFormatUuid(Bytes, Text);
    EXPECT_STREQ(Text, "00112233-4455-6677-8899-AABBCCDDEEFF");
}

// Rows every table reader relies on: flag rows and the words they decode.
TEST(DmTableInfo, FlagRowsShareTheOffsetOfTheirWord) {
    // The FADT's 32-bit flags word at 112 and the flag rows spread over its
    // first three bytes.
    const DmTableInfo* Fadt = TableInfoFadt1;
    size_t Word = 0;
    while (Fadt[Word].Name && std::strcmp(Fadt[Word].Name, "Flags (decoded below)") != 0) ++Word;
    ASSERT_NE(Fadt[Word].Name, nullptr);
    EXPECT_EQ(Fadt[Word].Offset, 112);
    EXPECT_EQ(Fadt[Word].Flags, DT_FLAGS_WORD);
    EXPECT_STREQ(Fadt[Word + 1].Name, "WBINVD instruction is operational (V1)");
    EXPECT_STREQ(Fadt[Word + 9].Name, "32-bit PM Timer (V1)");
    EXPECT_EQ(Fadt[Word + 9].Offset, 113);
    EXPECT_EQ(Fadt[Word + 9].FieldType, FIELD_FLAG0);
    EXPECT_STREQ(Fadt[Word + 22].Name, "Low Power S0 Idle (V5)");
    EXPECT_EQ(Fadt[Word + 22].Offset, 114);
    EXPECT_EQ(Fadt[Word + 22].FieldType, FIELD_FLAG5);
    EXPECT_EQ(Fadt[Word + 23].FieldType, FIELD_END);
    EXPECT_EQ(TableInfoFadt1[1].Flags, DT_NON_ZERO);
    EXPECT_EQ(TableInfoRsdtEntry[0].Flags, DT_NON_ZERO);
    EXPECT_EQ(TableInfoXsdtEntry[0].FieldType, FIELD_UINT64);
    EXPECT_STREQ(TableInfoFadt1[1].Name, "DSDT Address");

    // Two-bit polarity and trigger fields of an interrupt override.
    EXPECT_EQ(TableInfoMadt2[4].FieldType, FIELD_FLAGS0);
    EXPECT_STREQ(TableInfoMadt2[4].Name, "Polarity");
    EXPECT_EQ(TableInfoMadt2[5].FieldType, FIELD_FLAGS2);
    EXPECT_STREQ(TableInfoMadt2[5].Name, "Trigger Mode");
    EXPECT_EQ(TableInfoMadt2[5].Offset, 8);
}

TEST(DmTableInfo, SubtableSelectorsCoverTheTypes) {
    EXPECT_EQ(MadtSubtables[0], TableInfoMadt0);
    EXPECT_EQ(MadtSubtables[12], TableInfoMadt12);
    EXPECT_EQ(HestSubtables[3], nullptr);
    EXPECT_EQ(HestSubtables[9], TableInfoHest9);
    EXPECT_EQ(DmGetInfoLength(HestSubtables[1]), 48u);
    EXPECT_EQ(DmGetInfoLength(DmarSubtables[1]), 24u);
    EXPECT_EQ(DmGetInfoRowCount(TableInfoGtdt), 23u);
    EXPECT_EQ(DmGetInfoRowCount(TableInfoFadt1), 66u);
}

// ---------------------------------------------------------------------------
// Layouts against the real tables of the corpus

fs::path CorpusDirectory() { return fs::path(VELT_CORPUS_DIR) / "tables"; }

std::vector<std::vector<uint8_t>> CorpusTables(const char* FileName) {
    std::vector<std::vector<uint8_t>> Tables;
    std::error_code Error;
    for (const auto& Entry : fs::directory_iterator(CorpusDirectory(), Error)) {
        const fs::path Path = Entry.path() / FileName;
        std::ifstream In(Path, std::ios::binary);
        if (!In) continue;
        Tables.emplace_back(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    return Tables;
}

uint32_t ReadLe(const std::vector<uint8_t>& Table, size_t Offset, size_t Width) {
    uint32_t Value = 0;
    for (size_t I = Width; I-- > 0;) Value = (Value << 8) | Table[Offset + I];
    return Value;
}

uint32_t TableLength(const std::vector<uint8_t>& Table) { return Table.size() >= 8 ? ReadLe(Table, 4, 4) : 0; }

TEST(DmTableInfoCorpus, FadtPartsAddUpToTheRevisionLengths) {
    const auto Tables = CorpusTables("FACP.dat");
    if (Tables.empty()) GTEST_SKIP() << "no table corpus at " << CorpusDirectory();
    const uint32_t Part1 = DmGetInfoLength(TableInfoFadt1);
    const uint32_t Part2 = DmGetInfoLength(TableInfoFadt2);
    const uint32_t Part3 = DmGetInfoLength(TableInfoFadt3);
    const uint32_t Part5 = DmGetInfoLength(TableInfoFadt5);
    int Checked = 0;
    for (const auto& Table : Tables) {
        ASSERT_GE(Table.size(), 36u);
        const uint8_t Revision = Table[8];
        const uint32_t Length = TableLength(Table);
        if (Revision == 1) {
            EXPECT_EQ(Length, Part1);
        } else if (Revision == 2) {
            EXPECT_EQ(Length, Part2);
        } else if (Revision == 3 || Revision == 4) {
            EXPECT_EQ(Length, Part3);
        } else if (Revision == 5) {
            // Revision 5 tables come with or without the sleep registers.
            EXPECT_TRUE(Length == Part5 || Length == Part3) << Length;
        }
        if (Revision >= 1 && Revision <= 5) {
            ++Checked;
            // The 32-bit DSDT address is the row that must be non-zero.
            EXPECT_NE(ReadLe(Table, TableInfoFadt1[1].Offset, 4), 0u);
        }
    }
    EXPECT_GT(Checked, 0);
}

TEST(DmTableInfoCorpus, FixedBodiesMatchTheTableLengths) {
    struct Case {
        const char* File;
        const DmTableInfo* Body;
    };
    const Case Cases[] = {
        {"HPET.dat", TableInfoHpet}, {"BGRT.dat", TableInfoBgrt}, {"BOOT.dat", TableInfoBoot},
        {"DBGP.dat", TableInfoDbgp}, {"SPCR.dat", TableInfoSpcr}, {"WAET.dat", TableInfoWaet},
    };
    size_t Checked = 0;
    for (const Case& C : Cases) {
        for (const auto& Table : CorpusTables(C.File)) {
            EXPECT_EQ(TableLength(Table), DmGetInfoLength(C.Body)) << C.File;
            ++Checked;
        }
    }
    if (Checked == 0) GTEST_SKIP() << "no table corpus at " << CorpusDirectory();

    // The HPET's timer block is a memory-mapped Generic Address Structure.
    for (const auto& Table : CorpusTables("HPET.dat")) {
        const DmTableInfo& Gas = TableInfoHpet[1];
        ASSERT_EQ(Gas.FieldType, FIELD_GAS);
        EXPECT_STREQ(DmGetFieldValueName(FIELD_SPACE_ID, Table[Gas.Offset]), "SystemMemory");
        EXPECT_NE(ReadLe(Table, Gas.Offset + TableInfoGas[4].Offset, 4), 0u);
    }
}

TEST(DmTableInfoCorpus, FacsAndMcfgLayouts) {
    const auto Facs = CorpusTables("FACS.dat");
    const auto Mcfg = CorpusTables("MCFG.dat");
    if (Facs.empty() && Mcfg.empty()) GTEST_SKIP() << "no table corpus at " << CorpusDirectory();
    for (const auto& Table : Facs) {
        EXPECT_EQ(TableLength(Table), DmGetInfoLength(TableInfoFacs) + FacsReservedLength);
    }
    const uint32_t Body = DmGetInfoLength(TableInfoMcfg);
    const uint32_t Entry = DmGetInfoLength(TableInfoMcfg0);
    for (const auto& Table : Mcfg) {
        const uint32_t Length = TableLength(Table);
        ASSERT_GE(Length, Body);
        ASSERT_LE(Length, Table.size());
        EXPECT_EQ((Length - Body) % Entry, 0u);
        for (uint32_t Offset = Body; Offset + Entry <= Length; Offset += Entry) {
            // "Start Bus Number" and "End Bus Number".
            EXPECT_LE(Table[Offset + TableInfoMcfg0[2].Offset], Table[Offset + TableInfoMcfg0[3].Offset]);
        }
    }
}

TEST(DmTableInfoCorpus, MadtSubtableLengthsMatchTheirArrays) {
    const auto Tables = CorpusTables("APIC.dat");
    if (Tables.empty()) GTEST_SKIP() << "no table corpus at " << CorpusDirectory();
    const uint32_t HeaderWidth = DmGetInfoLength(TableInfoMadtHeader);
    int Checked = 0;
    for (const auto& Table : Tables) {
        const uint32_t Length = std::min<uint32_t>(TableLength(Table), static_cast<uint32_t>(Table.size()));
        for (uint32_t Offset = DmGetInfoLength(TableInfoMadt); Offset + HeaderWidth <= Length;) {
            const uint8_t Type = Table[Offset];
            const uint8_t SubLength = Table[Offset + 1];
            if (SubLength == 0) break;
            // Types whose size did not grow after ACPI 5.0; the string of
            // type 7 and the later GIC extensions of type 11 are skipped.
            if (Type < 13 && Type != 7 && Type != 11) {
                EXPECT_EQ(SubLength, DmGetInfoLength(MadtSubtables[Type])) << "type " << int(Type);
                ++Checked;
            }
            Offset += SubLength;
        }
    }
    EXPECT_GT(Checked, 0);
}

// Tables of typed subtables: every subtable of a type whose size is fixed has
// the length of its array (the header array's length field says where the
// length is).
TEST(DmTableInfoCorpus, TypedSubtableLengthsMatchTheirArrays) {
    struct Case {
        const char* File;
        uint32_t Start;
        const DmTableInfo* Header;
        const DmTableInfo* const* Subtables;
        uint32_t SubtableCount;
        uint32_t TypeMask;   // bits of the type value
        uint32_t FixedTypes;  // types whose length never varies
    };
    const Case Cases[] = {
        {"SRAT.dat", 48, TableInfoSratHeader, SratSubtables, 3, 0xFF, 0x7},
        // Only the S3 table pointer: the boot records of real tables are
        // 16-byte pointers, not the 48-byte record the catalog describes.
        {"FPDT.dat", 36, TableInfoFpdtHeader, FpdtSubtables, 2, 0xFFFF, 0x2},
        {"SLIC.dat", 36, TableInfoSlicHeader, SlicSubtables, 2, 0xFFFFFFFF, 0x3},
        {"ASF_.dat", 36, TableInfoAsfHeader, AsfSubtables, 5, 0x7F, 0x9},
    };
    int Checked = 0;
    for (const Case& C : Cases) {
        const DmTableInfo& Type = C.Header[0];
        const DmTableInfo* LengthRow = C.Header;
        while (LengthRow->Name && !(LengthRow->Flags & DT_LENGTH_FIELD)) ++LengthRow;
        ASSERT_NE(LengthRow->Name, nullptr) << C.File;
        const uint32_t TypeWidth = DmFieldTypeWidth(Type.FieldType);
        const uint32_t LengthWidth = DmFieldTypeWidth(LengthRow->FieldType);
        const uint32_t HeaderLength = DmGetInfoLength(C.Header);
        for (const auto& Table : CorpusTables(C.File)) {
            const uint32_t Length = std::min<uint32_t>(TableLength(Table), static_cast<uint32_t>(Table.size()));
            for (uint32_t Offset = C.Start; Offset + HeaderLength <= Length;) {
                const uint32_t Value = ReadLe(Table, Offset + Type.Offset, TypeWidth) & C.TypeMask;
                const uint32_t SubLength = ReadLe(Table, Offset + LengthRow->Offset, LengthWidth);
                if (SubLength == 0 || Offset + SubLength > Length) break;  // trailing bytes, not a subtable
                if (Value < C.SubtableCount && (C.FixedTypes >> Value) & 1) {
                    EXPECT_EQ(SubLength, DmGetInfoLength(C.Subtables[Value])) << C.File << " type " << Value;
                    ++Checked;
                }
                Offset += SubLength;
            }
        }
    }
    if (Checked == 0) GTEST_SKIP() << "no table corpus at " << CorpusDirectory();
}

// Tables of equal entries after a body with an entry count.
TEST(DmTableInfoCorpus, EntryCountsMatchTheEntryArrays) {
    struct Case {
        const char* File;
        const DmTableInfo* Body;
        const DmTableInfo* Entry;
        const char* CountName;
    };
    const Case Cases[] = {
        {"ERST.dat", TableInfoErst, TableInfoErst0, "Instruction Entry Count"},
        {"EINJ.dat", TableInfoEinj, TableInfoEinj0, "Injection Entry Count"},
        {"WDAT.dat", TableInfoWdat, TableInfoWdat0, "Watchdog Entry Count"},
    };
    int Checked = 0;
    for (const Case& C : Cases) {
        const DmTableInfo* Count = C.Body;
        while (Count->Name && std::strcmp(Count->Name, C.CountName) != 0) ++Count;
        ASSERT_NE(Count->Name, nullptr) << C.File;
        const uint32_t Body = DmGetInfoLength(C.Body);
        const uint32_t Entry = DmGetInfoLength(C.Entry);
        for (const auto& Table : CorpusTables(C.File)) {
            const uint32_t Length = TableLength(Table);
            ASSERT_LE(Length, Table.size()) << C.File;
            ASSERT_GE(Length, Body) << C.File;
            EXPECT_EQ((Length - Body) % Entry, 0u) << C.File;
            EXPECT_EQ(ReadLe(Table, Count->Offset, DmFieldTypeWidth(Count->FieldType)), (Length - Body) / Entry)
                << C.File;
            ++Checked;
        }
    }
    if (Checked == 0) GTEST_SKIP() << "no table corpus at " << CorpusDirectory();
}

}  // namespace
}  // namespace velt
