// engine/tables_test.cpp: table header, checksums, table files, the root
// table list and the local FADT.
#include "engine/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/debug.h"
#include "engine/state.h"

namespace velt {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Output of one call: its status, standard output and standard error, with
// the engine line numbers in message suffixes replaced by "N".
struct Captured {
    // Starts as success but is overwritten by the result of the call in Capture.
    AslStatus Status = AE_OK;
    std::string Out;
    std::string Err;
};

// Keeps the text up to the dash after the module name and replaces the rest of the suffix, so
// "(20121220/tbfadt-104)" becomes "(20121220/tbfadt-N)". Expected messages then survive edits that
// shift engine lines.
std::string MaskLines(const std::string& Text) {
    std::string Masked;
    size_t Start = 0;
    // Start moves past each finished suffix, so several messages in one text are all masked and
    // replaced text is not searched again.
    for (size_t At; (At = Text.find("(20121220/", Start)) != std::string::npos;) {
        size_t Dash = Text.find('-', At);
        size_t Close = Dash == std::string::npos ? Dash : Text.find(')', Dash);
        // An incomplete suffix ends the search, and the final append copies the remaining text
        // unchanged.
        if (Close == std::string::npos) break;
        Masked.append(Text, Start, Dash + 1 - Start).append("N)");
        Start = Close + 1;
    }
    return Masked.append(Text, Start, std::string::npos);
}

// Runs the call with both streams redirected. GoogleTest allows one capture per stream at a time,
// so Capture must not be nested inside a call that it is running.
Captured Capture(const std::function<AslStatus()>& Call) {
    Captured Result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Result.Status = Call();
    // Pushes buffered C output out while the streams are still redirected, so it lands in the
    // captured text of this call.
    std::fflush(stdout);
    std::fflush(stderr);
    Result.Err = MaskLines(testing::internal::GetCapturedStderr());
    Result.Out = MaskLines(testing::internal::GetCapturedStdout());
    return Result;
}

// A table with a standard header of the given total length (at least 36),
// body bytes counting up from 0, and a correct checksum.
std::vector<uint8_t> MakeTable(const char* Signature, uint32_t Length) {
    // The zero fill matters for the checksum field and for bytes not written below. A Length under
    // 36 would leave no room for the encoded header.
    std::vector<uint8_t> Table(Length);
    TableHeader Header = {};
    // Signatures are four characters without a terminator, so exactly four bytes are copied. The
    // other identifiers below are likewise copied at full field width.
    std::memcpy(Header.Signature, Signature, 4);
    Header.Length = Length;
    Header.Revision = 2;
    std::memcpy(Header.OemId, "VELTOE", 6);
    std::memcpy(Header.OemTableId, "TESTTBL ", 8);
    Header.OemRevision = 7;
    std::memcpy(Header.AslCompilerId, "ORVN", 4);
    Header.AslCompilerRevision = 0x20121220;
    TbEncodeHeader(Header, Table.data());
    // Each body byte holds its own offset from the start of the table, cut to eight bits: offset
    // 36 holds 36 and offset 300 holds 44.
    for (uint32_t I = TableHeaderSize; I < Length; ++I) Table[I] = static_cast<uint8_t>(I);
    // Must come last, because the checksum covers the header and the body. Tests that change a
    // byte afterwards must recompute it or expect a warning.
    Table[TableChecksumOffset] = TbComputeChecksum(Table);
    return Table;
}

// The temporary stream is closed at the end of its statement, so the file is complete before the
// path is returned. Reusing a name overwrites the earlier file.
std::string WriteTemp(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    const std::string Path = testing::TempDir() + "velt_tables_" + Name;
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                static_cast<std::streamsize>(Bytes.size()));
    return Path;
}

// Takes the length from the string object, so callers use the s suffix to keep embedded and
// trailing zero bytes that a plain literal would cut off.
std::vector<uint8_t> Bytes(const std::string& Text) { return std::vector<uint8_t>(Text.begin(), Text.end()); }

// The location is compiled in. The tests that use the corpus skip themselves when it is absent, so
// the suite also runs without it.
fs::path CorpusDirectory() { return fs::path(VELT_CORPUS_DIR) / "tables"; }

// ---------------------------------------------------------------------------
// Header and checksum

TEST(TbHeader, EncodesLittleEndianAndDecodesBack) {
    const std::vector<uint8_t> Table = MakeTable("SSDT", 40);
    // The checksum is taken from the table itself because it depends on the body. Byte order shows
    // in the length and OEM revision; the compiler revision bytes 20 12 12 20 read the same both
    // ways.
    const uint8_t Expected[TableHeaderSize] = {
        'S', 'S', 'D', 'T', 40, 0, 0, 0, 2, Table[9], 'V', 'E', 'L', 'T', 'O', 'E', 'T', 'E',
        'S', 'T', 'T', 'B', 'L', ' ', 7, 0, 0, 0, 'O', 'R', 'V', 'N', 0x20, 0x12, 0x12, 0x20,
    };
    EXPECT_EQ(std::vector<uint8_t>(Table.begin(), Table.begin() + TableHeaderSize),
              std::vector<uint8_t>(std::begin(Expected), std::end(Expected)));

    TableHeader Header;
    ASSERT_EQ(TbDecodeHeader(Table, &Header), AE_OK);
    EXPECT_EQ(std::string(Header.Signature, 4), "SSDT");
    EXPECT_EQ(Header.Length, 40u);
    EXPECT_EQ(Header.OemRevision, 7u);
    EXPECT_EQ(Header.AslCompilerRevision, 0x20121220u);
    EXPECT_EQ(std::string(Header.OemTableId, 8), "TESTTBL ");
    // 35 bytes is one short of a standard header, the largest input that must be refused.
    EXPECT_EQ(TbDecodeHeader(std::span<const uint8_t>(Table.data(), 35), &Header), AE_BAD_HEADER);
    EXPECT_EQ(TbDecodeHeader(Table, nullptr), AE_BAD_PARAMETER);
}

TEST(TbHeader, TableLengthNeverExceedsTheImage) {
    std::vector<uint8_t> Table = MakeTable("DSDT", 64);
    EXPECT_EQ(TbTableLength(Table), 64u);
    // A declared length below the image size is honored, so 40 wins over the 64 bytes present; the
    // oversized value below falls back to 64.
    PutU32Le(Table.data() + 4, 40);
    EXPECT_EQ(TbTableLength(Table), 40u);
    PutU32Le(Table.data() + 4, 0xFFFFFFFF);
    EXPECT_EQ(TbTableLength(Table), 64u);
    // Tables without a standard header are as long as their image.
    std::vector<uint8_t> Facs = Bytes("FACS\xFF\xFF\xFF\xFF"s);
    EXPECT_EQ(TbTableLength(Facs), 8u);
    // Two bytes cannot even hold the length field at offset 4, so the image size is the answer.
    EXPECT_EQ(TbTableLength(Bytes("DS"s)), 2u);
}

TEST(TbChecksum, ComputesTheByteThatZeroesTheSum) {
    std::vector<uint8_t> Table = MakeTable("DSDT", 300);
    EXPECT_EQ(TbSumBytes(Table), 0);
    const uint8_t Good = Table[9];
    // Raising only the checksum byte raises the sum by the same 0x11. The computed checksum is
    // still Good, which shows that the byte's current value does not influence the result.
    Table[9] = static_cast<uint8_t>(Good + 0x11);
    EXPECT_EQ(TbSumBytes(Table), 0x11);
    EXPECT_EQ(TbComputeChecksum(Table), Good);
    // The needed checksum falls by as much as the body rises. Modulo 256, subtracting 0xF0 is the
    // same as adding 0x10.
    Table[100] = static_cast<uint8_t>(Table[100] + 0xF0);  // wraps around
    EXPECT_EQ(TbComputeChecksum(Table), static_cast<uint8_t>(Good - 0xF0));
}

// The sum runs eight bytes at a time and folds every 1,024 bytes: every
// length up to past two folds, of all-0xFF bytes (the largest lane sums) and
// of mixed ones, from every alignment, against the sum of each byte.
TEST(TbChecksum, SumOfEveryLengthAndAlignment) {
    // The eight spare bytes leave room for the furthest span: start 7 plus length 2100 ends at
    // 2107 of 2108 bytes.
    std::vector<uint8_t> Ones(2100 + 8, 0xFF);
    std::vector<uint8_t> Mixed(2100 + 8);
    // The second term shifts the pattern every eight bytes, so it does not repeat after 256. Index
    // 8 gives 296 + 11 = 307, stored as 51.
    for (size_t I = 0; I < Mixed.size(); ++I) Mixed[I] = static_cast<uint8_t>(I * 37 + (I >> 3) * 11);
    for (const std::vector<uint8_t>* Data : {&Ones, &Mixed}) {
        for (size_t Start = 0; Start < 8; ++Start) {
            // A running byte-by-byte sum, restarted for each alignment. It grows by one byte after
            // each check, so no length is summed from scratch.
            uint8_t Expected = 0;
            // Start cancels out of the condition, so each alignment is tried with every length
            // from 0 to 2100, including the empty span.
            for (size_t Length = 0; Start + Length <= 2100 + Start; ++Length) {
                std::span<const uint8_t> Bytes(Data->data() + Start, Length);
                ASSERT_EQ(TbSumBytes(Bytes), Expected) << "start " << Start << " length " << Length;
                if (Start + Length < Data->size()) Expected = static_cast<uint8_t>(Expected + (*Data)[Start + Length]);
            }
        }
    }
}

TEST(TbChecksum, WrongSumIsAWarningOnly) {
    std::vector<uint8_t> Table = MakeTable("DSDT", 48);
    Captured Good = Capture([&] { return TbCheckSum(Table); });
    EXPECT_EQ(Good.Status, AE_OK);
    EXPECT_EQ(Good.Err, "");

    const uint8_t Right = Table[9];
    // The correct checksum of this table is 0xEC: its other bytes sum to 2324, which is 20 modulo
    // 256. Storing zero is therefore certain to be wrong.
    Table[9] = 0x00;
    Captured Bad = Capture([&] { return TbCheckSum(Table); });
    // A bad checksum must not stop the load; the only trace is the warning on standard error.
    EXPECT_EQ(Bad.Status, AE_OK);
    char Expected[160];
    // The expected text takes the correct value from the untouched table, saved before the byte
    // was overwritten.
    std::snprintf(Expected, sizeof(Expected),
                  "ACPI BIOS Bug: Warning: Incorrect checksum in table [DSDT] - 0x00, should be 0x%2.2X "
                  "(20121220/tbutils-N)\n",
                  Right);
    EXPECT_EQ(Bad.Err, Expected);
    EXPECT_EQ(Bad.Out, "");
    // Too short to hold a checksum: nothing to report, no read past the end.
    EXPECT_EQ(Capture([] { return TbCheckSum(Bytes("DSDT\x01"s)); }).Err, "");
}

// ---------------------------------------------------------------------------
// Table files

TEST(TbReadTableFile, ReadsEveryCorpusTable) {
    const fs::path Dir = CorpusDirectory();
    std::ifstream Manifest(Dir / "MANIFEST.tsv");
    if (!Manifest) GTEST_SKIP() << "no table corpus at " << Dir;
    std::string Line;
    std::getline(Manifest, Line);  // column names
    uint32_t Count = 0;
    while (std::getline(Manifest, Line)) {
        std::istringstream Fields(Line);
        // One string per manifest column, in file order. The loop below fills them by position, so
        // the list must follow the manifest's column order.
        std::string Folder, File, Signature, Length, Revision, OemId, OemTableId, CompilerId, CompilerRevision,
            ChecksumOk;
        for (std::string* Field : {&Folder, &File, &Signature, &Length, &Revision, &OemId, &OemTableId, &CompilerId,
                                   &CompilerRevision, &ChecksumOk}) {
            // A row with fewer columns leaves the remaining strings empty instead of shifting
            // values into the wrong field.
            std::getline(Fields, *Field, '\t');
        }
        const std::string Path = (Dir / Folder / File).string();
        SCOPED_TRACE(Path);
        std::vector<uint8_t> Table;
        Captured Read = Capture([&] { return TbReadTableFile(Path, &Table); });
        // Stops at the first table that cannot be read, since the checks below index into its
        // bytes.
        ASSERT_EQ(Read.Status, AE_OK) << Read.Out;
        EXPECT_EQ(Read.Out, "");
        ++Count;

        EXPECT_EQ(Table.size(), fs::file_size(Path));
        // The manifest length is compared with the effective table length, while the line above
        // compares the bytes read with the file size.
        EXPECT_EQ(TbTableLength(Table), std::stoul(Length));
        const std::string Loading = "Loading Acpi table from file " + Path + "\n";
        // The manifest decides whether a warning is expected. In every other case the loading line
        // must be the entire error output, so an extra warning also fails.
        if (ChecksumOk == "no") {
            char Warning[160];
            std::snprintf(Warning, sizeof(Warning),
                          "ACPI BIOS Bug: Warning: Incorrect checksum in table [%4.4s] - 0x%2.2X, should be "
                          "0x%2.2X (20121220/tbutils-N)\n",
                          reinterpret_cast<const char*>(Table.data()), Table[9], TbComputeChecksum(Table));
            EXPECT_EQ(Read.Err, Loading + Warning);
            EXPECT_NE(TbSumBytes(Table), 0);
        } else {
            EXPECT_EQ(Read.Err, Loading);
        }
        // Tables without a standard header are left out: their bytes at offset 4 need not be a
        // length, and their checksum is not checked.
        if (!TbHasNoStandardHeader(Table)) {
            EXPECT_EQ(ReadU32Le(Table.data() + 4), Table.size());
            // Compared in both directions: a table marked "yes" must sum to zero, and one marked
            // otherwise must not.
            EXPECT_EQ(ChecksumOk == "yes", TbSumBytes(Table) == 0);
        }
    }
    // Guards against a shortened manifest, or a loop that reads nothing, passing unnoticed. It
    // must change whenever the corpus does.
    EXPECT_EQ(Count, 966u);
}

TEST(TbReadTableFile, KnownBadChecksumsOfCorpusTablesAreReported) {
    const fs::path Dir = CorpusDirectory();
    if (!fs::exists(Dir)) GTEST_SKIP() << "no table corpus at " << Dir;
    struct Case {
        const char* File;
        const char* Warning;
    };
    // The checksums are literal values. The corpus test builds its expected text with
    // TbComputeChecksum, so it would not notice if that function and the warning were wrong in the
    // same way.
    const Case Cases[] = {
        {"asrock-conroe1333-glan-7DEFD4/OEMB.dat",
         "ACPI BIOS Bug: Warning: Incorrect checksum in table [OEMB] - 0xBB, should be 0xAE (20121220/tbutils-N)\n"},
        {"dell-inspiron-one-2310-5F83FB/SSDT3.dat",
         "ACPI BIOS Bug: Warning: Incorrect checksum in table [SSDT] - 0x3F, should be 0x1F (20121220/tbutils-N)\n"},
    };
    for (const Case& C : Cases) {
        const std::string Path = (Dir / C.File).string();
        std::vector<uint8_t> Table;
        Captured Read = Capture([&] { return TbReadTableFile(Path, &Table); });
        EXPECT_EQ(Read.Status, AE_OK);
        EXPECT_EQ(Read.Err, "Loading Acpi table from file " + Path + "\n" + C.Warning);
    }
}

TEST(TbReadTableFile, RefusesShortAndLyingFiles) {
    // Every byte of this table is below 0x80, so it reads as text.
    std::vector<uint8_t> Lying = MakeTable("DSDT", 48);
    // Claims 256 bytes while only 48 (0x30) are present, the two numbers quoted in the refusal
    // message.
    PutU32Le(Lying.data() + 4, 0x100);
    // The checksum that MakeTable stored is 0xEC, the only byte at or above 0x80. Clearing it is
    // what lets the whole image pass as text.
    Lying[9] = 0;
    std::vector<uint8_t> LyingWithHighBytes = Lying;
    // One high byte outside any comment is enough to make the image binary, so the hint about
    // ASCII must disappear.
    LyingWithHighBytes[40] = 0xC3;
    struct Case {
        const char* Name;
        std::vector<uint8_t> Contents;
        AslStatus Status;
        std::string Out;  // before "Could not get table from the file"
    };
    // Inputs under four bytes are refused without a detailed message, while the 20-byte header
    // gets one. In the source text, the bytes "niti" of "DefinitionBlock" sit where the length
    // belongs and read as 0x6974696E.
    const Case Cases[] = {
        {"three-bytes", Bytes("DSD"s), AE_BAD_HEADER, ""},
        {"empty", {}, AE_BAD_HEADER, ""},
        {"short-header", Bytes("DSDT\x24\x00\x00\x00 only twenty"s), AE_BAD_HEADER,
         "Could not read the table header\n"},
        {"lying-length", LyingWithHighBytes, AE_BAD_HEADER,
         "TableHeader length [0x100] greater than the input file size [0x30]\n"},
        {"lying-ascii", Lying, AE_BAD_HEADER,
         "TableHeader length [0x100] greater than the input file size [0x30]\n"
         "File appears to be ASCII only, must be binary\n"},
        // High bytes inside comments do not make a file binary.
        {"asl-text", Bytes("DefinitionBlock (\"\", \"DSDT\", 2, \"VELT\", \"TEST\", 1) /* \xA9 */ {}\n"s),
         AE_BAD_HEADER,
         "TableHeader length [0x6974696E] greater than the input file size [0x3E]\n"
         "File appears to be ASCII only, must be binary\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Path = WriteTemp(C.Name, C.Contents);
        // Starts non-empty so that the check below proves a refused file clears the caller's table
        // instead of leaving old bytes in it.
        std::vector<uint8_t> Table = {1, 2, 3};
        Captured Read = Capture([&] { return TbReadTableFile(Path, &Table); });
        EXPECT_EQ(Read.Status, C.Status);
        // The closing line belongs to the file reader. The comparison for the in-memory image
        // below expects the same text without it.
        EXPECT_EQ(Read.Out, C.Out + "Could not get table from the file\n");
        EXPECT_EQ(Read.Err, "Loading Acpi table from file " + Path + "\n");
        EXPECT_TRUE(Table.empty());

        // The same image from memory gives the same verdict and messages.
        Captured FromMemory = Capture([&] { return TbReadTableImage(C.Contents, &Table); });
        EXPECT_EQ(FromMemory.Status, C.Status);
        EXPECT_EQ(FromMemory.Out, C.Out);
    }
}

TEST(TbReadTableFile, MissingFileAndDirectory) {
    std::vector<uint8_t> Table;
    const std::string Missing = testing::TempDir() + "velt_tables_no_such_file.dat";
    Captured Read = Capture([&] { return TbReadTableFile(Missing, &Table); });
    // Only failure is required, not a particular code, while the message must match exactly.
    EXPECT_TRUE(AslFailure(Read.Status));
    EXPECT_EQ(Read.Out, "Could not open input file " + Missing + "\n");
    // The loading line is absent, which shows that it is printed only once the file has been
    // opened.
    EXPECT_EQ(Read.Err, "");

    // A directory opens on some systems but never yields a table.
    Captured Dir = Capture([&] { return TbReadTableFile(testing::TempDir(), &Table); });
    // No message is compared here, because where the attempt fails depends on the platform.
    EXPECT_TRUE(AslFailure(Dir.Status));
    EXPECT_TRUE(Table.empty());
}

TEST(TbReadTableFile, TablesWithoutHeaderAreReadWhole) {
    // FACS, RSDP and S3PT have no standard header: whatever their length field
    // says, the table is the whole file and no checksum is checked.
    std::vector<uint8_t> Facs(64, 0xEE);
    std::memcpy(Facs.data(), "FACS", 4);
    // 65536 is far beyond the 64 bytes present and would be refused for a table with a standard
    // header.
    PutU32Le(Facs.data() + 4, 0x10000);
    // The s suffix keeps the final zero, giving 16 bytes. This image is also shorter than a
    // 36-byte standard header, yet must be accepted.
    std::vector<uint8_t> Rsdp = Bytes("RSD PTR \x01VELTOE\x00"s);
    std::vector<uint8_t> S3pt = Bytes("S3PT\xFF\xFF\xFF\xFF"s);
    for (const auto& Image : {Facs, Rsdp, S3pt}) {
        // All three images share one file name, so each round overwrites the file of the round
        // before.
        const std::string Path = WriteTemp("noheader", Image);
        std::vector<uint8_t> Table;
        Captured Read = Capture([&] { return TbReadTableFile(Path, &Table); });
        EXPECT_EQ(Read.Status, AE_OK);
        EXPECT_EQ(Read.Out, "");
        EXPECT_EQ(Read.Err, "Loading Acpi table from file " + Path + "\n");
        EXPECT_EQ(Table, Image);
    }
}

TEST(TbReadTableFile, ImageFromMemoryChecksChecksum) {
    std::vector<uint8_t> Image = MakeTable("SSDT", 40);
    // Flips the lowest bit of the last body byte, from 39 to 38, so the sum is off by one while
    // the length stays valid.
    Image[39] ^= 0x01;
    std::vector<uint8_t> Table;
    Captured Read = Capture([&] { return TbReadTableImage(Image, &Table); });
    EXPECT_EQ(Read.Status, AE_OK);
    // The image is delivered as it was given; the wrong checksum is reported but not corrected.
    EXPECT_EQ(Table, Image);
    EXPECT_NE(Read.Err.find("Incorrect checksum in table [SSDT]"), std::string::npos);
    EXPECT_EQ(TbReadTableImage(Image, nullptr), AE_BAD_PARAMETER);
}

TEST(TbLoadTableFile, AnnouncesDefinitionBlocksOnly) {
    struct Case {
        const char* Signature;
        bool Announced;
    };
    // APIC is the counterexample: it loads successfully like the others, but holds no definition
    // block and so gets no announcement.
    for (const Case& C : {Case{"DSDT", true}, Case{"SSDT", true}, Case{"PSDT", true}, Case{"APIC", false}}) {
        const std::string Path = WriteTemp(std::string("load_") + C.Signature, MakeTable(C.Signature, 44));
        std::vector<uint8_t> Table;
        Captured Load = Capture([&] { return TbLoadTableFile(Path, &Table); });
        EXPECT_EQ(Load.Status, AE_OK);
        std::string Expected = "Loading Acpi table from file " + Path + "\n";
        if (C.Announced) Expected += std::string("Acpi table [") + C.Signature + "] successfully installed and loaded\n";
        EXPECT_EQ(Load.Err, Expected);
        // The table is handed back whether or not it was announced.
        EXPECT_EQ(Table.size(), 44u);
    }
}

// ---------------------------------------------------------------------------
// Root table list

class RootTableListTest : public testing::Test {
protected:
    // The root table list is global state, so each test starts from a newly initialized one.
    void SetUp() override { ASSERT_EQ(TbInitializeRootTableList(), AE_OK); }
    // Runs even when a test stops at a failed assertion, so its tables and owner ids do not leak
    // into the next test.
    void TearDown() override { EngineResetRun(); }
};

TEST_F(RootTableListTest, GrowsInStepsOfFourKeepingIndexes) {
    EXPECT_EQ(RootTables.MaxTableCount, 4u);
    const char* Signatures[] = {"DSDT", "SSDT", "SSDT", "APIC", "SSDT", "FACP", "HPET", "MCFG"};
    // Addresses noted before the images are moved into the list. Moving a vector hands over its
    // buffer, so the stored table should still have the same address.
    std::vector<const uint8_t*> Images;
    for (uint32_t I = 0; I < std::size(Signatures); ++I) {
        // Each image has its own length, 40 to 47, so the three SSDT entries can be told apart
        // when read back.
        std::vector<uint8_t> Image = MakeTable(Signatures[I], 40 + I);
        Images.push_back(Image.data());
        // A value that no append here can return, so an index left unwritten fails the check
        // below.
        uint32_t Index = 99;
        ASSERT_EQ(TbAppendTableImage(std::move(Image), &Index), AE_OK);
        EXPECT_EQ(Index, I);
        // The fifth append, at I = 4, finds all four slots used and raises the capacity to 8; the
        // remaining three fit without growth.
        EXPECT_EQ(RootTables.MaxTableCount, I < 4 ? 4u : 8u) << "after table " << I;
    }
    EXPECT_EQ(RootTables.CurrentTableCount, 8u);
    for (uint32_t I = 0; I < std::size(Signatures); ++I) {
        std::span<const uint8_t> Table;
        ASSERT_EQ(AcpiGetTableByIndex(I, &Table), AE_OK);
        // Checked after the list has grown, so enlarging the descriptor array must not copy or
        // relocate the table bytes.
        EXPECT_EQ(Table.data(), Images[I]) << "stored images never move";
        EXPECT_EQ(Table.size(), 40u + I);
        EXPECT_EQ(std::string(RootTables.Tables[I].Signature, 4), Signatures[I]);
        EXPECT_EQ(RootTables.Tables[I].Flags & TableOriginMask, TableOriginAllocated);
    }
    std::span<const uint8_t> Table;
    // Eight tables occupy indexes 0 to 7, so 8 is the first invalid index. The next append makes
    // that same index valid.
    EXPECT_EQ(AcpiGetTableByIndex(8, &Table), AE_BAD_PARAMETER);
    uint32_t Index = 0;
    ASSERT_EQ(TbAppendTableImage(MakeTable("SSDT", 36), &Index), AE_OK);
    EXPECT_EQ(Index, 8u);
    // The ninth table triggers the second growth, again by four rather than by doubling.
    EXPECT_EQ(RootTables.MaxTableCount, 12u);
    EXPECT_EQ(AcpiGetTableByIndex(0, nullptr), AE_BAD_PARAMETER);
}

TEST_F(RootTableListTest, FixedListRefusesToGrow) {
    // Replaces the list made by the fixture with one that has a single slot and may not grow.
    ASSERT_EQ(TbInitializeRootTableList(1, false), AE_OK);
    uint32_t Index = 0;
    ASSERT_EQ(TbAppendTableImage(MakeTable("DSDT", 36), &Index), AE_OK);
    Captured Full = Capture([&] { return TbAppendTableImage(MakeTable("SSDT", 36), &Index); });
    // The refused append leaves the count at one, so the table already stored is not disturbed.
    EXPECT_EQ(Full.Status, AE_SUPPORT);
    EXPECT_EQ(Full.Err, "ACPI Error: Resize of Root Table Array is not allowed (20121220/tbutils-N)\n");
    EXPECT_EQ(RootTables.CurrentTableCount, 1u);
    EXPECT_EQ(TbAppendTableImage(MakeTable("SSDT", 36), nullptr), AE_BAD_PARAMETER);
}

TEST_F(RootTableListTest, MappedTablesAreVerifiedOnFirstUse) {
    std::vector<uint8_t> Dsdt = MakeTable("DSDT", 50);
    // Changed after the checksum was stored, so the table is wrong from the start, but nothing
    // reports it until the table is first used.
    Dsdt[45] ^= 0xFF;
    std::vector<uint8_t> Facs(64, 0x5A);
    std::memcpy(Facs.data(), "FACS", 4);
    uint32_t FacsIndex = 0, DsdtIndex = 0;
    // The address is given but the pointer is null, which marks the table as not yet mapped. The
    // bytes stay owned by the local vector.
    ASSERT_EQ(TbAppendTable(Facs.data(), nullptr, 64, TableOriginMapped, &FacsIndex), AE_OK);
    ASSERT_EQ(TbAppendTable(Dsdt.data(), nullptr, 50, TableOriginMapped, &DsdtIndex), AE_OK);
    // Appending alone neither maps nor checks the table; the pointer is filled in by the lookup
    // further down.
    EXPECT_EQ(RootTables.Tables[DsdtIndex].Pointer, nullptr);

    std::span<const uint8_t> Table;
    Captured Facsget = Capture([&] { return AcpiGetTableByIndex(FacsIndex, &Table); });
    EXPECT_EQ(Facsget.Status, AE_OK);
    EXPECT_EQ(Facsget.Err, "") << "the FACS has no checksum";
    EXPECT_EQ(Table.data(), Facs.data());

    // Finding the table counts as first use: this call maps it, reports the bad checksum and still
    // succeeds.
    Captured Found = Capture([&] { return TbFindDsdt(&Table); });
    EXPECT_EQ(Found.Status, AE_OK);
    EXPECT_EQ(Table.data(), Dsdt.data());
    EXPECT_EQ(Table.size(), 50u);
    EXPECT_NE(Found.Err.find("Incorrect checksum in table [DSDT]"), std::string::npos);
    // The descriptor now keeps the pointer to the caller's own bytes; no copy was made.
    EXPECT_EQ(RootTables.Tables[DsdtIndex].Pointer, Dsdt.data());

    // A descriptor with neither a pointer nor a mapped origin cannot be used.
    uint32_t Index = 0;
    ASSERT_EQ(TbAppendTable(Dsdt.data(), nullptr, 50, TableOriginAllocated, &Index), AE_OK);
    EXPECT_EQ(AcpiGetTableByIndex(Index, &Table), AE_NO_MEMORY);
}

TEST_F(RootTableListTest, FindDsdtWithoutOne) {
    std::span<const uint8_t> Table;
    // Covers the empty list; the second lookup below covers a list with a table of another kind.
    // Both give the same answer.
    EXPECT_EQ(TbFindDsdt(&Table), AE_NOT_FOUND);
    uint32_t Index = 0;
    ASSERT_EQ(TbAppendTableImage(MakeTable("SSDT", 40), &Index), AE_OK);
    EXPECT_EQ(TbFindDsdt(&Table), AE_NOT_FOUND);
    EXPECT_EQ(TbFindDsdt(nullptr), AE_BAD_PARAMETER);
}

TEST_F(RootTableListTest, OwnerIdsPerTable) {
    uint32_t First = 0, Second = 0;
    ASSERT_EQ(TbAppendTableImage(MakeTable("DSDT", 40), &First), AE_OK);
    ASSERT_EQ(TbAppendTableImage(MakeTable("SSDT", 40), &Second), AE_OK);
    // A nonzero start value proves that the call writes 0, rather than leaving the variable
    // untouched.
    uint8_t Id = 0xAA;
    ASSERT_EQ(TbGetOwnerId(First, &Id), AE_OK);
    EXPECT_EQ(Id, 0) << "no owner id until allocated";

    ASSERT_EQ(TbAllocateOwnerId(First), AE_OK);
    ASSERT_EQ(TbAllocateOwnerId(Second), AE_OK);
    uint8_t FirstId = 0, SecondId = 0;
    ASSERT_EQ(TbGetOwnerId(First, &FirstId), AE_OK);
    ASSERT_EQ(TbGetOwnerId(Second, &SecondId), AE_OK);
    EXPECT_NE(FirstId, 0);
    EXPECT_NE(SecondId, 0);
    // Only nonzero and different ids are required, so the test does not depend on the order in
    // which they are handed out.
    EXPECT_NE(FirstId, SecondId);

    // A table keeps the id it has. The second request fails and names that id in the message
    // instead of replacing it.
    Captured Again = Capture([&] { return TbAllocateOwnerId(First); });
    EXPECT_EQ(Again.Status, AE_ALREADY_EXISTS);
    char Expected[120];
    std::snprintf(Expected, sizeof(Expected),
                  "ACPI Error: Owner ID [0x%2.2X] already exists (20121220/utownerid-N)\n", FirstId);
    EXPECT_EQ(Again.Err, Expected);

    // Two tables use indexes 0 and 1, so 2 is just past the end for both functions.
    EXPECT_EQ(TbAllocateOwnerId(2), AE_BAD_PARAMETER);
    EXPECT_EQ(TbGetOwnerId(2, &Id), AE_BAD_PARAMETER);
    EXPECT_EQ(TbGetOwnerId(First, nullptr), AE_BAD_PARAMETER);
}

TEST_F(RootTableListTest, TerminateForgetsEverything) {
    std::vector<uint8_t> Mapped = MakeTable("SSDT", 40);
    uint32_t Index = 0;
    // Address and pointer are both given here, so this entry is already mapped, unlike the one
    // appended next, which the list owns.
    ASSERT_EQ(TbAppendTable(Mapped.data(), Mapped.data(), 40, TableOriginMapped, &Index), AE_OK);
    ASSERT_EQ(TbAppendTableImage(MakeTable("DSDT", 40), &Index), AE_OK);
    TbTerminate();
    EXPECT_EQ(RootTables.CurrentTableCount, 0u);
    EXPECT_EQ(RootTables.MaxTableCount, 0u);
    // With the flags cleared, the list has also lost its permission to grow, which is why the last
    // append below is refused.
    EXPECT_EQ(RootTables.Flags, 0u);
    // MakeTable gives identical bytes for identical arguments, so a fresh table serves as the
    // reference for the untouched one.
    EXPECT_EQ(Mapped, MakeTable("SSDT", 40)) << "mapped memory is left alone";
    std::span<const uint8_t> Table;
    EXPECT_EQ(AcpiGetTableByIndex(0, &Table), AE_BAD_PARAMETER);
    // A list that was never set up may not grow.
    EXPECT_EQ(Capture([&] { return TbAppendTableImage(MakeTable("DSDT", 40), &Index); }).Status, AE_SUPPORT);
}

// ---------------------------------------------------------------------------
// Local FADT

// A clean FADT of Length bytes: PM1a event block 0x400 (4 bytes), PM1a control
// 0x404 (2), PM timer 0x408 (4), GPE0 0x420 (8), all as 32-bit addresses.
std::vector<uint8_t> MakeFadt(uint32_t Length, uint8_t Revision) {
    // Length must be at least 111, since the boot flags occupy bytes 109 and 110. The tests use
    // 116 or more.
    std::vector<uint8_t> Fadt = MakeTable("FACP", Length);
    // Without this, the counting body bytes from MakeTable would pass for register addresses and
    // lengths and set off unrelated messages.
    std::fill(Fadt.begin() + TableHeaderSize, Fadt.end(), 0);
    Fadt[8] = Revision;
    PutU32Le(&Fadt[36], 0x7F000000);  // FACS
    PutU32Le(&Fadt[40], 0x7F001000);  // DSDT
    Fadt[45] = 2;                      // PM profile, reserved before ACPI 2.0
    PutU32Le(&Fadt[56], 0x400);
    PutU32Le(&Fadt[64], 0x404);
    PutU32Le(&Fadt[76], 0x408);
    PutU32Le(&Fadt[80], 0x420);
    // Block lengths in bytes for the four registers above. Together with the addresses they
    // satisfy the required checks, so this table gives no messages until a test alters it.
    Fadt[88] = 4;
    Fadt[89] = 2;
    Fadt[91] = 4;
    Fadt[92] = 8;
    PutU16Le(&Fadt[109], 0x0003);  // boot flags
    // The fields above changed the sum, so the checksum from MakeTable no longer holds.
    Fadt[TableChecksumOffset] = TbComputeChecksum(Fadt);
    return Fadt;
}

// Writes straight into the 64-bit form, so the table must be long enough to contain it, as the
// 244-byte ones are. The checksum is left stale, which does not matter because TbPrepareFadt does
// not look at it.
void PutGas(std::vector<uint8_t>& Fadt, FadtRegister Id, uint8_t Width, uint64_t Address) {
    GenericAddress Gas;
    Gas.SpaceId = 1;
    Gas.BitWidth = Width;
    Gas.Address = Address;
    PutGenericAddress(&Fadt[FadtRegisterTable[Id].GasOffset], Gas);
}

// Passes the true size as the claimed length. The result stays in the global LocalFadt, where the
// tests inspect it until the next call.
Captured PrepareFadt(const std::vector<uint8_t>& Fadt) {
    return Capture([&] { return TbPrepareFadt(Fadt, static_cast<uint32_t>(Fadt.size())); });
}

TEST(TbPrepareFadt, CorpusTablesOfEveryRevision) {
    const fs::path Dir = CorpusDirectory();
    if (!fs::exists(Dir)) GTEST_SKIP() << "no table corpus at " << Dir;
    struct Case {
        const char* Folder;
        uint32_t Length;
        std::string Messages;
    };
    // The cases run from both pre-2.0 lengths up to the 6.0 size. The 32-byte GPE0 block gives two
    // messages: one when 256 bits are cut to 255, and one when that width is compared with the
    // length.
    const Case Cases[] = {
        {"supermicro-x7db8-22C25E", 116, ""},
        {"asrock-conroe1333-glan-7DEFD4", 132, ""},
        {"hp-proliant-dl360-g7-60DCEE", 244,
         "ACPI BIOS Bug: Warning: Invalid length for FADT/Pm1aControlBlock: 32, using default 16 "
         "(20121220/tbfadt-N)\n"
         "ACPI BIOS Bug: Warning: Invalid length for FADT/Pm2ControlBlock: 32, using default 8 "
         "(20121220/tbfadt-N)\n"},
        {"dell-inspiron-one-2310-5F83FB", 244,
         "ACPI BIOS Bug: Warning: 32/64X FACS address mismatch in FADT - 0xBF624F40/0x00000000BF624F80, "
         "using 32 (20121220/tbfadt-N)\n"},
        {"acer-aspire-z3-715-9F6A56", 268,
         "ACPI Error: Gpe0Block - 32-bit FADT register is too long (32 bytes, 256 bits) to convert to GAS "
         "struct - 255 bits max, truncating (20121220/tbfadt-N)\n"
         "ACPI BIOS Bug: Warning: 32/64X length mismatch in FADT/Gpe0Block: 256/255 (20121220/tbfadt-N)\n"},
        {"asus-minipc-pn50-8F8267", 276, ""},  // the 6.0 size
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Folder);
        std::vector<uint8_t> Fadt;
        // Wrapped in Capture to keep the loading line out of the test output; only the messages of
        // the preparation are compared.
        ASSERT_EQ(Capture([&] { return TbReadTableFile((Dir / C.Folder / "FACP.dat").string(), &Fadt); }).Status,
                  AE_OK);
        ASSERT_EQ(Fadt.size(), C.Length);
        Captured Prepared = PrepareFadt(Fadt);
        EXPECT_EQ(Prepared.Status, AE_OK);
        EXPECT_EQ(Prepared.Err, C.Messages);
        EXPECT_EQ(Prepared.Out, "");

        const uint8_t* Local = LocalFadt.Bytes.data();
        EXPECT_EQ(ReadU32Le(Local + 4), FadtLocalSize);
        // Holds for every case, whether the 64-bit address agreed, was missing and filled in, or
        // was overruled by the 32-bit one.
        EXPECT_EQ(ReadU64Le(Local + FadtXDsdtOffset), ReadU32Le(Local + FadtDsdtOffset));
        EXPECT_EQ(ReadU64Le(Local + FadtXFacsOffset), ReadU32Le(Local + FadtFacsOffset));
        // Every register with a 32-bit address now has it in its GAS.
        for (const FadtRegisterInfo& Row : FadtRegisterTable) {
            const uint32_t Address32 = ReadU32Le(Local + Row.Address32Offset);
            if (Address32 != 0) {
                EXPECT_EQ(ReadU64Le(Local + Row.GasOffset + 4), Address32) << Row.Name;
            }
        }
        // In the 244-byte table that warns about this block, 32 bits were replaced by 16; the
        // others already had the right width.
        EXPECT_EQ(LocalFadt.Register(FadtPm1aControl).BitWidth, 16) << "defaults replace bad widths";
        if (C.Length <= 132) {
            EXPECT_EQ(Local[45], 0);
            EXPECT_EQ(ReadU16Le(Local + 109), 0);
        }
    }
}

TEST(TbPrepareFadt, ReservedFieldsOfOldTablesAreCleared) {
    // 132 is the last length treated as old, so the cases cover both sides of that limit.
    for (uint32_t Length : {116u, 132u, 244u}) {
        // All three tables claim revision 1, yet the 244-byte one keeps its fields, which shows
        // that length and not revision decides.
        std::vector<uint8_t> Fadt = MakeFadt(Length, 1);
        EXPECT_EQ(PrepareFadt(Fadt).Err, "");
        const bool Old = Length <= 132;
        EXPECT_EQ(LocalFadt.Bytes[45], Old ? 0 : 2) << Length;
        EXPECT_EQ(ReadU16Le(&LocalFadt.Bytes[109]), Old ? 0 : 3) << Length;
        EXPECT_EQ(ReadU32Le(&LocalFadt.Bytes[4]), FadtLocalSize);
        EXPECT_EQ(ReadU64Le(&LocalFadt.Bytes[FadtXFacsOffset]), 0x7F000000u);
        // Starts no earlier than offset 244, because below that a short table's zero fill has
        // already been overwritten with the 64-bit forms of its addresses.
        EXPECT_TRUE(std::all_of(LocalFadt.Bytes.begin() + std::max(Length, 244u), LocalFadt.Bytes.end(),
                                [](uint8_t B) { return B == 0; }));
    }
}

TEST(TbPrepareFadt, RegisterChecks) {
    struct Case {
        const char* Name;
        // Applies one change to a fresh valid table, so the messages listed for a case come from
        // that change alone.
        std::function<void(std::vector<uint8_t>&)> Break;
        std::string Messages;
    };
    // One change can trip several steps. A zero PM1a control length passes the length comparison
    // as 0 against 0, then fails the required check, and is finally given the default width of 16.
    const Case Cases[] = {
        {"clean", [](std::vector<uint8_t>&) {}, ""},
        {"no-pm-timer", [](std::vector<uint8_t>& F) { PutU32Le(&F[76], 0); },
         "ACPI BIOS Bug: Error: Required FADT field PmTimerBlock has zero address and/or length: "
         "0x0000000000000000/0x4 (20121220/tbfadt-N)\n"},
        {"no-pm-timer-hardware-reduced",
         [](std::vector<uint8_t>& F) {
             PutU32Le(&F[76], 0);
             // The same missing timer as in the case before, but this flag turns off the
             // required-register checks, so nothing is reported.
             PutU32Le(&F[112], FadtHardwareReducedFlag);
         },
         ""},
        {"zero-pm1-control-length", [](std::vector<uint8_t>& F) { F[89] = 0; },
         "ACPI BIOS Bug: Error: Required FADT field Pm1aControlBlock has zero address and/or length: "
         "0x0000000000000404/0x0 (20121220/tbfadt-N)\n"
         "ACPI BIOS Bug: Warning: Invalid length for FADT/Pm1aControlBlock: 0, using default 16 "
         "(20121220/tbfadt-N)\n"},
        {"gpe1-length-without-address", [](std::vector<uint8_t>& F) { F[93] = 4; },
         "ACPI BIOS Bug: Warning: Optional FADT field Gpe1Block has zero address or length: "
         "0x0000000000000000/0x4 (20121220/tbfadt-N)\n"},
        {"32-and-64-bit-disagree", [](std::vector<uint8_t>& F) { PutGas(F, FadtPm1aEvent, 32, 0x500); },
         "ACPI BIOS Bug: Error: 32/64X address mismatch in FADT/Pm1aEventBlock: 0x00000400/0x0000000000000500, "
         "using 32 (20121220/tbfadt-N)\n"},
        {"64-bit-only-register-width",
         [](std::vector<uint8_t>& F) {
             // With no 32-bit address there is nothing to rebuild from, so the 8-bit width below
             // survives to be compared with the length byte: 2 bytes, or 16 bits.
             PutU32Le(&F[64], 0);
             PutGas(F, FadtPm1aControl, 8, 0x1234567800000404);
         },
         "ACPI BIOS Bug: Warning: 32/64X length mismatch in FADT/Pm1aControlBlock: 16/8 (20121220/tbfadt-N)\n"
         "ACPI BIOS Bug: Warning: Invalid length for FADT/Pm1aControlBlock: 8, using default 16 "
         "(20121220/tbfadt-N)\n"},
        {"dsdt-addresses-disagree", [](std::vector<uint8_t>& F) { PutU64Le(&F[FadtXDsdtOffset], 0x100007F001000); },
         "ACPI BIOS Bug: Warning: 32/64X DSDT address mismatch in FADT - 0x7F001000/0x000100007F001000, using 32 "
         "(20121220/tbfadt-N)\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // 244 bytes is long enough to hold the 64-bit fields that some cases edit.
        std::vector<uint8_t> Fadt = MakeFadt(244, 3);
        C.Break(Fadt);
        Captured Prepared = PrepareFadt(Fadt);
        EXPECT_EQ(Prepared.Status, AE_OK);
        EXPECT_EQ(Prepared.Err, C.Messages);
    }
}

TEST(TbPrepareFadt, ThirtyTwoBitAddressWins) {
    std::vector<uint8_t> Fadt = MakeFadt(244, 3);
    PutGas(Fadt, FadtPm1aEvent, 32, 0x500);
    // Makes the address space differ as well as the address, to show that the whole register is
    // rebuilt and not just its address.
    Fadt[FadtRegisterTable[FadtPm1aEvent].GasOffset] = 0;  // memory space
    (void)PrepareFadt(Fadt);
    const GenericAddress Pm1a = LocalFadt.Register(FadtPm1aEvent);
    EXPECT_EQ(Pm1a.Address, 0x400u);
    EXPECT_EQ(Pm1a.SpaceId, 1) << "rebuilt as system I/O";
    // Comes from the 4-byte length field, 4 * 8 = 32; the same width in the overruled register is
    // a coincidence.
    EXPECT_EQ(Pm1a.BitWidth, 32);
    // The test table leaves the 64-bit DSDT address zero, so this value was filled in from the
    // 32-bit field.
    EXPECT_EQ(ReadU64Le(&LocalFadt.Bytes[FadtXDsdtOffset]), 0x7F001000u);
}

TEST(TbPrepareFadt, Pm1StatusAndEnableAreTheBlockHalves) {
    std::vector<uint8_t> Fadt = MakeFadt(244, 3);
    // Only the address is set; the PM1 event length at offset 88 is already 4.
    PutU32Le(&Fadt[60], 0x480);  // PM1b event block
    (void)PrepareFadt(Fadt);
    struct Expect {
        // A reference into LocalFadt, so it shows the state at the time of the check. The list
        // must be used before the next preparation replaces that state.
        const GenericAddress& Gas;
        uint64_t Address;
    };
    // Each 32-bit block splits into two 16-bit halves, with the enable half 32 / 16 = 2 bytes
    // after the status half.
    for (const Expect& E : {Expect{LocalFadt.Pm1aStatus, 0x400}, Expect{LocalFadt.Pm1aEnable, 0x402},
                            Expect{LocalFadt.Pm1bStatus, 0x480}, Expect{LocalFadt.Pm1bEnable, 0x482}}) {
        EXPECT_EQ(E.Gas.Address, E.Address);
        EXPECT_EQ(E.Gas.BitWidth, 16);
        EXPECT_EQ(E.Gas.SpaceId, 1);
    }
    // Without a PM1b block its halves stay empty.
    (void)PrepareFadt(MakeFadt(244, 3));
    // The previous run had filled these halves, so zero here also shows that a new preparation
    // clears the old state.
    EXPECT_EQ(LocalFadt.Pm1bStatus.Address, 0u);
    EXPECT_EQ(LocalFadt.Pm1bEnable.Address, 0u);
    EXPECT_EQ(LocalFadt.Pm1bEnable.BitWidth, 0);
}

TEST(TbPrepareFadt, ShortOrTruncatedInputStaysInBounds) {
    // A length beyond the bytes given, and tables too short for any register.
    std::vector<uint8_t> Fadt = MakeFadt(116, 1);
    // 60 bytes are given but 500 are claimed. The PM1a event address at offsets 56 to 59 is the
    // last field that fits; its length at offset 88 lies beyond and must stay zero.
    EXPECT_EQ(Capture([&] { return TbPrepareFadt(std::span<const uint8_t>(Fadt).first(60), 500); }).Status, AE_OK);
    EXPECT_EQ(ReadU32Le(&LocalFadt.Bytes[56]), 0x400u);
    EXPECT_EQ(LocalFadt.Bytes[88], 0) << "nothing copied past the bytes given";
    // An empty table still succeeds. The required registers it lacks are only reported, and
    // Capture swallows those messages.
    EXPECT_EQ(Capture([] { return TbPrepareFadt({}, 0); }).Status, AE_OK);
}

}  // namespace
}  // namespace velt
