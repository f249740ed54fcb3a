// Tests of the table templates: the built-in images, and the round trip of
// every template through the real binary (-T, then the data-table compiler).
#include "datatables/templates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/tables.h"

namespace velt {
namespace {

// Checks the built-in table templates in memory and then through the binary. The first test counts
// the templates in SupportedTables and compares their headers with the rows of ExpectedHeaders;
// S3PT, FACS and RSDP do not start with the common header, so they are checked at raw offsets. The
// second test works in a scratch folder, where one run writes the sources and one run per source
// compiles it, and compares the output with the same in-memory images. A new template in
// SupportedTables needs a row in ExpectedHeaders, while the round trip picks it up by itself.
struct ImageHeader {
    const char* Signature;
    uint32_t Length;
    uint8_t Revision;
};

// Signature, length and revision of every template image.
constexpr ImageHeader ExpectedHeaders[] = {
    {"ASF!", 114, 16}, {"BERT", 48, 1},  {"BGRT", 56, 1},  {"BOOT", 40, 1},  {"CPEP", 52, 1},
    {"CSRT", 332, 1},  {"DBGP", 52, 1},  {"DMAR", 140, 1}, {"ECDT", 66, 1},  {"EINJ", 304, 1},
    {"ERST", 560, 1},  {"FACP", 268, 5}, {"FPDT", 100, 1}, {"GTDT", 80, 1},  {"HEST", 468, 1},
    {"HPET", 56, 1},   {"IVRS", 188, 1}, {"APIC", 246, 1}, {"MCFG", 60, 1},  {"MCHI", 69, 1},
    {"MPST", 182, 1},  {"MSCT", 144, 1}, {"PMTT", 180, 1}, {"RSDT", 68, 1},  {"SBST", 48, 1},
    {"SLIC", 374, 1},  {"SLIT", 444, 1}, {"SPCR", 80, 1},  {"SPMI", 65, 4},  {"SRAT", 128, 3},
    {"TCPA", 50, 1},   {"TPM2", 52, 3},  {"UEFI", 54, 1},  {"WAET", 40, 1},  {"WDAT", 92, 1},
    {"WDDT", 64, 1},   {"WDRT", 71, 1},  {"XSDT", 100, 1},
    // Built from their layouts: the body, one subtable of each type (one
    // item each where the type has items) and the template tail.
    {"BDAT", 48, 2},   {"CCEL", 56, 1},  {"CDIT", 41, 1},  {"CEDT", 149, 1}, {"CRAT", 384, 1},
    {"HMAT", 146, 2},  {"IORT", 361, 3}, {"LPIT", 92, 1},  {"MSDM", 85, 3},  {"NFIT", 340, 1},
    {"NHLT", 109, 0},  {"PCCT", 686, 2}, {"PHAT", 104, 1}, {"PPTT", 118, 3}, {"PRMT", 142, 0},
    {"RAS2", 40, 1},   {"RASF", 48, 1},
    {"SDEV", 64, 1},   {"VIOT", 128, 0}, {"WPBT", 52, 1},  {"WSMT", 40, 1},
};

TEST(DtTemplateImages, HeadersLengthsAndChecksums) {
    size_t WithTemplate = 0;
    for (const DmTableDescriptor* D = SupportedTables; D->Signature != nullptr; ++D) {
        const std::span<const uint8_t> Image = DtGetTemplateImage(D->Template);
        // The image must be empty exactly when the descriptor names no template, so a mismatch in
        // either direction fails.
        EXPECT_EQ(D->Template == TableNone, Image.empty()) << D->Signature;
        if (D->Template != TableNone) ++WithTemplate;
    }
    // Without this count, a template added without a row would go unnoticed, because the loop
    // below visits only the rows.
    EXPECT_EQ(WithTemplate, std::size(ExpectedHeaders) + 1);  // and the S3PT

    for (const ImageHeader& Expected : ExpectedHeaders) {
        const DmTableDescriptor* D = DmGetTableDescriptor(Expected.Signature);
        ASSERT_NE(D, nullptr) << Expected.Signature;
        const std::span<const uint8_t> Image = DtGetTemplateImage(D->Template);
        TableHeader Header;
        ASSERT_EQ(TbDecodeHeader(Image, &Header), AE_OK) << Expected.Signature;
        EXPECT_EQ(std::memcmp(Header.Signature, Expected.Signature, 4), 0);
        EXPECT_EQ(Image.size(), Expected.Length) << Expected.Signature;
        EXPECT_EQ(Header.Length, Expected.Length) << Expected.Signature;
        EXPECT_EQ(Header.Revision, Expected.Revision) << Expected.Signature;
        EXPECT_EQ(std::memcmp(Header.OemId, "ORVAN ", 6), 0) << Expected.Signature;
        EXPECT_EQ(std::memcmp(Header.OemTableId, "TEMPLATE", 8), 0) << Expected.Signature;
        EXPECT_EQ(std::memcmp(Header.AslCompilerId, "ORVN", 4), 0) << Expected.Signature;
        // The sum includes the checksum byte itself, which is chosen to bring the total to zero
        // modulo 256.
        EXPECT_EQ(TbSumBytes(Image), 0) << Expected.Signature;
    }

    const std::span<const uint8_t> S3pt = DtGetTemplateImage(TableS3pt);
    ASSERT_EQ(S3pt.size(), 52u);
    EXPECT_EQ(std::memcmp(S3pt.data(), "S3PT", 4), 0);
    // Records follow the 8-byte S3PT header, each with its length at offset 2. The first ends at 8
    // + 24 = 32, where the second starts, and 32 + 20 = 52 is the whole image.
    EXPECT_EQ(S3pt[8 + 2], 24);   // resume record length
    EXPECT_EQ(S3pt[32], 1);       // suspend record type
    EXPECT_EQ(S3pt[32 + 2], 20);  // and length

    const std::span<const uint8_t> Facs = DtFacsTemplate();
    ASSERT_EQ(Facs.size(), 64u);
    EXPECT_EQ(ReadU32Le(Facs.data() + 4), 64u);
    EXPECT_EQ(Facs[32], 2);

    const std::span<const uint8_t> Rsdp = DtRsdpTemplate();
    ASSERT_EQ(Rsdp.size(), 36u);
    EXPECT_EQ(std::memcmp(Rsdp.data(), "RSD PTR ", 8), 0);
    EXPECT_EQ(std::memcmp(Rsdp.data() + 9, "ORVAN ", 6), 0);
    EXPECT_EQ(Rsdp[15], 2);
    // The RSDP carries two checksums: one over the first 20 bytes, the ACPI 1.0 part, and one over
    // all 36.
    EXPECT_EQ(TbSumBytes(Rsdp.first(20)), 0);
    EXPECT_EQ(TbSumBytes(Rsdp), 0);

    EXPECT_EQ(std::strlen(DsdtAslTemplate), AslTemplateLength);
    EXPECT_EQ(std::strlen(SsdtAslTemplate), AslTemplateLength);
}

// A file that cannot be opened gives an empty vector, which the caller then reports as length 0.
std::vector<uint8_t> ReadFile(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Every data-table template written by -T ALL compiles back to its image.
// The compiler writes its own identifier and recomputes the checksum, so the
// checksum byte is only required to be valid.
TEST(DtTemplateImages, EveryTemplateCompilesBackToItsImage) {
    // The process id keeps test runs that overlap out of each other's folder.
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("velt-templates-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    // Each std::system call starts its own shell, so the change of folder has to be part of every
    // command.
    const std::string Cd = "cd '" + Dir.string() + "' && ";
    // The test goes on only when this command returns a nonzero status.
    ASSERT_EQ(std::system((Cd + "'" VELT_BINARY "' -T ALL 2>/dev/null >/dev/null").c_str()) != 0, true);

    struct Expected {
        std::string Signature;
        // Only a view, so the template's bytes must stay in place while the list is used.
        std::span<const uint8_t> Image;
        // False means every byte is compared. In the RSDP, for one, byte 9 is the start of the OEM
        // ID, not a checksum.
        bool HasChecksum;
    };
    std::vector<Expected> All;
    for (const DmTableDescriptor* D = SupportedTables; D->Signature != nullptr; ++D) {
        if (D->Template != TableNone) {
            All.push_back({D->Signature, DtGetTemplateImage(D->Template), D->Template != TableS3pt});
        }
    }
    All.push_back({"FACS", DtFacsTemplate(), false});
    All.push_back({"RSDP", DtRsdpTemplate(), false});

    // Failures are gathered, as in " HPET(compile) SLIT(length 0)", so one bad template does not
    // hide the others.
    std::string Failed;
    for (const Expected& E : All) {
        std::string Base = E.Signature;
        // The source files have lower-case names, so "APIC" is looked for as apic.asl. The cast to
        // unsigned char keeps std::tolower defined for negative char values.
        for (char& C : Base) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        const std::string Command = Cd + "'" VELT_BINARY "' -vs '" + Base + ".asl' >/dev/null 2>&1";
        if (std::system(Command.c_str()) != 0) {
            Failed += " " + E.Signature + "(compile)";
            continue;
        }
        std::vector<uint8_t> Output = ReadFile(Dir / (Base + ".aml"));
        // Equal sizes also make index 9 below valid in both buffers.
        if (Output.size() != E.Image.size()) {
            Failed += " " + E.Signature + "(length " + std::to_string(Output.size()) + ")";
            continue;
        }
        std::vector<uint8_t> Image(E.Image.begin(), E.Image.end());
        if (E.HasChecksum) {
            EXPECT_EQ(TbSumBytes(Output), 0) << E.Signature;
            // The sum is checked before this, since clearing the byte changes it.
            Output[9] = Image[9] = 0;
        }
        if (Output != Image) Failed += " " + E.Signature;
    }
    // EXPECT rather than ASSERT, so that the scratch folder is still removed after a failure.
    EXPECT_EQ(Failed, "") << "templates that do not compile back to their image";
    std::filesystem::remove_all(Dir);
}

}  // namespace
}  // namespace velt
