// Hex-text dumps: the corpus dumps give exactly the binary tables of the
// same machines, and broken dumps name the line at fault and still give the
// tables that are sound.
#include "disassembler/hexdump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velt::DumpProblem;
using velt::DumpTable;

// An ifstream that did not open yields an empty string here, so a missing file shows up as a
// failed comparison and not as an error of its own.
std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// A small table: signature, length field = Size, the rest counting bytes.
std::vector<uint8_t> Bytes(const char* Signature, uint32_t Size, uint32_t Length) {
    // Size sets how many bytes the table really has, while Length is only the value written into
    // its length field. Signature must hold at least four characters once Size is 4 or more. The
    // filler is the byte's own index modulo 256, so a byte lost or moved changes the comparison.
    std::vector<uint8_t> T(Size);
    for (uint32_t I = 0; I < Size; ++I) T[I] = static_cast<uint8_t>(I < 4 ? Signature[I] : I);
    // The length is stored low byte first: 0x10010 becomes 10 00 01 00. The second bound cuts the
    // field short for a Size below 8 instead of writing past the vector.
    for (uint32_t I = 0; I < 4 && 4 + I < Size; ++I) T[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
    return T;
}

// The dump text of one table, as the dump tools write it.
std::string Dumped(const char* Signature, const std::vector<uint8_t>& T) {
    std::string Text = std::string(Signature) + " @ 0x0000000000000000\n";
    char Line[32];
    for (size_t At = 0; At < T.size(); At += 16) {
        // Four digits is a minimum, not a fixed width: offset 0x10 prints as 0010, 0x10000 as
        // 10000.
        std::snprintf(Line, sizeof(Line), "    %4.4zX:", At);
        Text += Line;
        std::string Ascii;
        // The loop covers all 16 columns even past the end of the table, padding each missing byte
        // with three spaces so that the ascii text stays aligned. A 20-byte table has 4 bytes and
        // 12 pads in its second row.
        for (size_t I = At; I < At + 16; ++I) {
            if (I < T.size()) {
                std::snprintf(Line, sizeof(Line), " %2.2X", T[I]);
                Text += Line;
                // The ascii column can itself look like hex: a row of bytes 30 to 3F ends in
                // "0123456789:;<=>?", which the reader must not take for more bytes.
                Ascii += T[I] >= 0x20 && T[I] < 0x7F ? static_cast<char>(T[I]) : '.';
            } else {
                Text += "   ";
            }
        }
        Text += "  " + Ascii + "\n";
    }
    // The extra newline is the blank line that ends the table, so dumps can be joined by plain
    // concatenation.
    return Text + "\n";
}

struct Read {
    std::vector<DumpTable> Tables;
    std::vector<DumpProblem> Problems;
};

Read ReadDump(const std::string& Text) {
    Read R;
    velt::DmReadHexDump(Text, &R.Tables, &R.Problems);
    return R;
}

TEST(HexDump, CorpusDumpsGiveTheMachinesTables) {
    fs::path Corpus = VELT_CORPUS_DIR;
    if (!fs::is_directory(Corpus / "dumps")) GTEST_SKIP() << "no corpus dumps";
    int Dumps = 0;
    for (const auto& Entry : fs::directory_iterator(Corpus / "dumps")) {
        if (Entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(Entry.path().filename().string());
        ++Dumps;
        std::string Text = ReadFile(Entry.path());
        ASSERT_TRUE(velt::DmIsHexDump(Text));
        Read R = ReadDump(Text);
        // The streamed message is evaluated only when the expectation fails, that is when Problems
        // has an entry, so front() is never called on an empty vector.
        EXPECT_TRUE(R.Problems.empty()) << velt::DmFormatDumpProblem("dump", R.Problems.front());
        // The machine's folder names a signature's tables SIG.dat, SIG2.dat,
        // ... in dump order.
        fs::path Folder = Corpus / "tables" / Entry.path().stem();
        std::map<std::string, int> Seen;
        for (const DumpTable& Table : R.Tables) {
            // Counted per signature and from 1: the first SSDT is compared with SSDT.dat, the
            // second with SSDT2.dat, whatever tables lie between them.
            int Instance = ++Seen[Table.Signature];
            std::string Name = Table.Signature + (Instance > 1 ? std::to_string(Instance) : "") + ".dat";
            std::string Expected = ReadFile(Folder / Name);
            EXPECT_EQ(std::string(Table.Bytes.begin(), Table.Bytes.end()), Expected) << Name;
        }
        // The loop above checks only tables that came out; this count catches one dropped
        // silently. Every entry of the folder counts, so it may hold nothing but table files.
        EXPECT_EQ(R.Tables.size(), static_cast<size_t>(std::distance(fs::directory_iterator(Folder),
                                                                      fs::directory_iterator())));
    }
    // A dumps folder without .txt files fails here instead of passing with nothing compared.
    EXPECT_GT(Dumps, 0);
}

TEST(HexDump, RecognisedByContent) {
    const struct {
        const char* Text;
        bool IsDump;
    } Cases[] = {
        {"\n\nDSDT @ 0x0000000000000000\n    0000: 44\n", true},
        {"RSD PTR @ 0xF0000\r\n", true},
        {"", false},
        {"DefinitionBlock (\"\", \"DSDT\", 2, \"\", \"\", 0) {}\n", false},
        {"    0000: 44 53\n", false},
        {"DSDT @ 0x\n", false},
        {"TOOLONGSIG @ 0x0\n", false},
        {"DSDT\0\0\0", false},
    };
    for (const auto& Case : Cases) EXPECT_EQ(velt::DmIsHexDump(Case.Text), Case.IsDump) << Case.Text;
}

// Every broken table is reported once, with its line, and left out; the
// sound tables around it come out.
TEST(HexDump, BadLinesNameTheLineAndKeepTheOtherTables) {
    const std::string Good = Dumped("APIC", Bytes("APIC", 20, 20));  // 4 lines
    const struct {
        const char* Name;
        std::string Bad;  // the middle table; the dump is Good + Bad + Good
        uint32_t Line;    // of the problem, within the whole dump
        const char* Text;
    } Cases[] = {
        {"odd hex", "SSDT @ 0x0\n    0000: 53 53 44 5 08 00 00 00\n", 6,
         "table 2 [SSDT]: \"5\" is not a byte of two hex digits"},
        {"not hex", "SSDT @ 0x0\n    0000: 53 53 44 XY 08 00 00 00\n", 6,
         "table 2 [SSDT]: \"XY\" is not a byte of two hex digits"},
        {"offset out of order", "SSDT @ 0x0\n    0000: 53 53 44 54 09 00 00 00\n    0010: 00\n", 7,
         "table 2 [SSDT]: offset 0x10 out of order, 0x8 expected"},
        {"offset not hex", "SSDT @ 0x0\n    00G0: 53\n", 6, "table 2 [SSDT]: offset \"00G0\" is not a hex number"},
        {"no offset", "SSDT @ 0x0\n    53 53 44 54\n", 6, "table 2 [SSDT]: no offset (\"OFFSET: \") before the bytes"},
        {"no bytes on a line", "SSDT @ 0x0\n    0000:\n", 6, "table 2 [SSDT]: no bytes after the offset"},
        {"length lies", "SSDT @ 0x0\n    0000: 53 53 44 54 09 00 00 00\n", 6,
         "table 2 [SSDT]: its length field says 9 bytes, the dump holds 8"},
        {"truncated", "SSDT @ 0x0\n    0000: 53 53 44 54 24 00 00 00 01 02\n", 6,
         "table 2 [SSDT]: its length field says 36 bytes, the dump holds 10"},
        {"short table", "SSDT @ 0x0\n    0000: 53 53 44\n", 6,
         "table 2 [SSDT]: short table: 3 bytes do not hold its length field"},
        {"short root pointer", "RSD PTR @ 0x0\n    0000: 52 53 44 20 50 54 52 20 00 00 00 00 00 00 00 02\n", 6,
         "table 2 [RSD PTR]: short table: 16 bytes do not hold its length field"},
        {"header only", "SSDT @ 0x0\n", 5, "table 2 [SSDT]: no bytes"},
        {"garbage in a table", "SSDT @ 0x0\n    0000: 53 53 44 54\nhello\n    0004: 08 00 00 00\n", 7,
         "table 2 [SSDT]: not a table header (\"SIG @ 0xADDRESS\") or a line of bytes"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Read R = ReadDump(Good + Case.Bad + "\n" + Good);
        // Exactly one problem, even where a table has more to complain about: the row after
        // "hello" must be passed over quietly, and the table with the misplaced offset also has a
        // length field of 9 that does not match its bytes.
        ASSERT_EQ(R.Problems.size(), 1u);
        EXPECT_EQ(velt::DmFormatDumpProblem("m.txt", R.Problems[0]),
                  "m.txt(" + std::to_string(Case.Line) + "): " + Case.Text);
        ASSERT_EQ(R.Tables.size(), 2u);
        EXPECT_EQ(R.Tables[0].Bytes, Bytes("APIC", 20, 20));
        EXPECT_EQ(R.Tables[1].Bytes, Bytes("APIC", 20, 20));
    }
}

TEST(HexDump, LinesOutsideTablesAreReportedOnce) {
    // A blank line ends a table: what follows it before the next header
    // belongs to none.
    Read R = ReadDump("    0000: 00\n    0001: 00\n" + Dumped("APIC", Bytes("APIC", 8, 8)) + "junk\nmore junk\n" +
                      "    0000: 00\n");
    ASSERT_EQ(R.Problems.size(), 2u);
    EXPECT_EQ(velt::DmFormatDumpProblem("m.txt", R.Problems[0]),
              "m.txt(1): bytes outside a table (no header line before them)");
    EXPECT_EQ(velt::DmFormatDumpProblem("m.txt", R.Problems[1]),
              "m.txt(6): not a table header (\"SIG @ 0xADDRESS\") or a line of bytes");
    ASSERT_EQ(R.Tables.size(), 1u);
    EXPECT_EQ(R.Tables[0].Bytes, Bytes("APIC", 8, 8));
}

TEST(HexDump, RootPointerAndLargeOffsets) {
    // A first-revision root pointer is 20 bytes; the offsets of a table over
    // 64 KB take five digits.
    std::vector<uint8_t> Rsdp = {'R', 'S', 'D', ' ', 'P', 'T', 'R', ' ', 0, 'O', 'E', 'M', ' ', ' ', ' ', 0, 0, 0, 0, 0};
    // One row more than 64 KB, so the last row is the one at offset 0x10000.
    std::vector<uint8_t> Large = Bytes("SSDT", 0x10010, 0x10010);
    std::string Text = Dumped("RSD PTR", Rsdp) + Dumped("SSDT", Large);
    // Checks the test's own input: without a five-digit offset in the text, the rest would prove
    // nothing about large tables.
    EXPECT_NE(Text.find("    10000: "), std::string::npos);
    Read R = ReadDump(Text);
    EXPECT_TRUE(R.Problems.empty());
    ASSERT_EQ(R.Tables.size(), 2u);
    EXPECT_EQ(R.Tables[0].Signature, "RSD PTR");
    // Bytes 4 to 7 of a root pointer are "PTR ", part of its signature, so they must not be read
    // as a length field as in other tables.
    EXPECT_EQ(R.Tables[0].Bytes, Rsdp);
    EXPECT_EQ(R.Tables[1].Bytes, Large);
    EXPECT_EQ(R.Tables[1].Line, 5u);
}

TEST(HexDump, TenThousandTables) {
    std::string One = Dumped("SSDT", Bytes("SSDT", 36, 36));
    std::string Text;
    // Each copy is five lines with the same signature, and each must come out as a table of its
    // own.
    for (int I = 0; I < 10000; ++I) Text += One;
    Read R = ReadDump(Text);
    EXPECT_TRUE(R.Problems.empty());
    EXPECT_EQ(R.Tables.size(), 10000u);
}

}  // namespace
