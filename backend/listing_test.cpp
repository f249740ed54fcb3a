// Listing, C/assembler source and hex table line formats, and the C outputs
// of a real table compiled by the system C compiler back into its AML bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/hex.h"
#include "backend/listing.h"
#include "backend/operands.h"
#include "driver/test_support.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"

namespace velt::test {
namespace {

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

class ListingFormatTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDriverState(); }
    void TearDown() override {
        for (std::FILE*& Stream : Streams) {
            if (Stream) std::fclose(Stream);
        }
        for (uint32_t I = FileInput; I < FileMaxCount; ++I) FileTable[I].Handle = nullptr;
    }
    std::FILE* Open(OutputFileId Id) {
        std::FILE* Stream = std::tmpfile();
        Streams.push_back(Stream);
        FileTable[Id].Handle = Stream;
        FileTable[Id].Filename = "scratch";
        return Stream;
    }
    std::vector<std::FILE*> Streams;
};

// Ten bytes through the accumulator: one full line, then a short line ended
// by a flush; the offsets are those of each line's first byte.
TEST_F(ListingFormatTest, ByteLinesOfEachSourceKind) {
    const uint8_t Bytes[] = {'D', 'S', 'D', 'T', 0x01, '*', '/', 0x7F, 'A', '/'};
    struct Case {
        OutputFileId Id;
        const char* Expected;
    };
    const Case Cases[] = {
        {FileListing,
         "00000000....44 53 44 54 01 2A 2F 7F     \"DSDT.*/.\"\n"
         "00000008....41 2F ..................    \"A/\"\n"},
        {FileAsmSource,
         "    db 044h,053h,044h,054h,001h,02Ah,02Fh,07Fh   ;00000000\"DSDT.*/.\"\n"
         "    db 041h,02Fh                                 ;00000008\"A/\"\n"},
        {FileCSource,
         "        0x44,0x53,0x44,0x54,0x01,0x2A,0x2F,0x7F,    /* 00000000\"DSDT.*./.\" */\n"
         "        0x41,0x2F,                                  /* 00000008\"A/\" */\n"},
    };
    for (const Case& C : Cases) {
        std::FILE* Out = Open(C.Id);
        LsResetListingPosition();
        for (uint8_t Byte : Bytes) LsAddByte(C.Id, Byte);
        LsFlushBytes(C.Id);
        EXPECT_EQ(ReadStream(Out), C.Expected) << "file " << C.Id;
        // The next file starts at offset 0 again.
        LsFinish(C.Id);
    }
}

// With include files in the table, byte lines are indented to line up with
// the file-name column of the source lines.
TEST_F(ListingFormatTest, IncludeFilesIndentByteLines) {
    BackendState.IncludeFilesUsed = true;
    std::FILE* Out = Open(FileListing);
    LsResetListingPosition();
    LsAddByte(FileListing, 0x5B);
    LsFlushBytes(FileListing);
    EXPECT_EQ(ReadStream(Out), "          00000000....5B .....................    \"[\"\n");
}

// Source lines carry the prefix of their file kind; the C source turns every
// '/' into '*' so a source comment cannot end the surrounding comment.
TEST_F(ListingFormatTest, SourceLinesOfEachKind) {
    const std::string Source = "Name (A, 1) // one\nName (B, 2) /* two */\nlast";
    struct Case {
        OutputFileId Id;
        const char* Expected;
    };
    const Case Cases[] = {
        {FileListing, "       1....Name (A, 1) // one\n       2....Name (B, 2) /* two */\n"},
        {FileAsmSource, ";        1....Name (A, 1) // one\n;        2....Name (B, 2) /* two */\n"},
        {FileCSource,
         "    /*\n     *       1....Name (A, 1) ** one\n     *       2....Name (B, 2) ** two **\n     */\n"},
        {FileCInclude, ""},
    };
    for (const Case& C : Cases) {
        std::FILE* Src = Open(FileSource);
        std::fwrite(Source.data(), 1, Source.size(), Src);
        std::FILE* Out = Open(C.Id);
        LsResetListingPosition();
        LsSourceLinesTo(C.Id, 2);
        // Already written lines are not written again.
        LsSourceLinesTo(C.Id, 1);
        EXPECT_EQ(ReadStream(Out), C.Expected) << "file " << C.Id;
    }
}

// A line without its newline at the end of the source still ends its line;
// the C source closes its last comment and its last array.
TEST_F(ListingFormatTest, FinishWritesTheRemainingLines) {
    std::FILE* Src = Open(FileSource);
    std::fputs("a\nb", Src);
    std::FILE* Out = Open(FileCSource);
    LsResetListingPosition();
    LsAddByte(FileCSource, 0x10);
    LsFinish(FileCSource);
    EXPECT_EQ(ReadStream(Out),
              "        0x10,                                       /* 00000000\".\" */\n"
              "    /*\n     *       1....a\n     *       2....b\n\n     */\n    };\n\n");
}

// Array names are identifiers even when the table ID is not one.
TEST_F(ListingFormatTest, SymbolNamesAreIdentifiers) {
    Globals.TableSignature = "SSDT";
    BackendState.TableId = "AMD-ACPI";
    ParseOp Block;
    Block.Keyword = PARSEOP_DEFINITIONBLOCK;
    std::FILE* Out = Open(FileCInclude);
    LsNode(FileCInclude, &Block);
    EXPECT_EQ(ReadStream(Out), "extern unsigned char    SSDT_AMD_ACPI_Header [];\n");
}

// A diagnostic after a line reads its source text from the same source copy;
// the listing still continues with the next line, also past its read buffer.
TEST_F(ListingFormatTest, DiagnosticsDoNotMoveTheSourcePosition) {
    std::FILE* Src = Open(FileSource);
    std::string Source;
    char Line[16];
    for (int I = 1; I <= 1000; I++) {
        std::snprintf(Line, sizeof(Line), "Line %04d\n", I);
        Source += Line;
    }
    std::fwrite(Source.data(), 1, Source.size(), Src);
    ReportAtPosition(LevelWarning, 46, 2, 2, 10, 0, "t.asl", nullptr);
    ReportAtPosition(LevelWarning, 46, 700, 700, 6990, 0, "t.asl", nullptr);
    std::FILE* Out = Open(FileListing);
    LsWriteOneFile(FileListing);
    std::string Text = ReadStream(Out);
    std::string Expected;
    for (int I = 1; I <= 1000; I++) {
        std::snprintf(Line, sizeof(Line), "%8d....", I);
        Expected += Line + Source.substr((I - 1) * 10, 10);
        if (I == 2 || I == 700) {
            std::snprintf(Line, sizeof(Line), "%6d", I);
            Expected += std::string("\n[****velt****]\nt.asl    ") + Line + ": " + Source.substr((I - 1) * 10, 10) +
                        "Warning  1046 -^ Invalid or unknown escape sequence\n\n";
        }
    }
    // Compared from the first difference on, so a failure stays readable.
    size_t Same = std::mismatch(Expected.begin(), Expected.end(), Text.begin(), Text.end()).first - Expected.begin();
    EXPECT_EQ(Same, Expected.size()) << "listing differs at: " << Text.substr(Same, 80) << "\nexpected: "
                                     << Expected.substr(Same, 80);
}

// Hex tables: a 9-byte table gives a full line and a one-byte line whose last
// byte has no comma, padded so the comments line up.
TEST_F(ListingFormatTest, HexTableOfNineBytes) {
    const uint8_t Table[] = {'S', 'S', 'D', 'T', 0x09, 0x00, 0x00, 0x00, 0x2A};
    struct Case {
        uint8_t Kind;
        const char* Expected;
    };
    const Case Cases[] = {
        {HexOutputC,
         " * C source code output\n"
         " * AML code block contains 0x9 bytes\n *\n */\n"
         "unsigned char AmlCode[] =\n{\n"
         "    0x53,0x53,0x44,0x54,0x09,0x00,0x00,0x00,  /* 00000000\"SSDT....\" */\n"
         "    0x2A                                      /* 00000008\"*\"        */\n"
         "};\n"},
        {HexOutputAsl,
         " * ASL source code output\n"
         " * AML code block contains 0x9 bytes\n *\n */\n"
         "    Name (BUF1, Buffer()\n    {\n"
         "        0x53,0x53,0x44,0x54,0x09,0x00,0x00,0x00,  /* 00000000\"SSDT....\" */\n"
         "        0x2A                                      /* 00000008\"*\"        */\n"
         "    })\n"},
        {HexOutputAsm,
         "; Assembly code source output\n"
         "; AML code block contains 0x9 bytes\n;\n"
         "  db  053h,053h,044h,054h,009h,000h,000h,000h   ; 00000000\"SSDT....\"\n"
         "  db  02Ah                                      ; 00000008\"*\"\n"
         "\n"},
    };
    for (const Case& C : Cases) {
        Settings.HexOutput = C.Kind;
        std::FILE* Out = Open(FileHex);
        HxWriteHexTable(Table, sizeof(Table));
        EXPECT_EQ(ReadStream(Out), C.Expected) << "kind " << static_cast<int>(C.Kind);
    }
}

void WriteText(const std::string& Path, const std::string& Text) {
    std::FILE* F = std::fopen(Path.c_str(), "wb");
    ASSERT_NE(F, nullptr) << Path;
    std::fwrite(Text.data(), 1, Text.size(), F);
    std::fclose(F);
}

// Compiles Dir/Stem.asl with the C outputs and checks they are real C: the
// hex table's AmlCode and the C source's arrays, in the order the C include
// declares them, hold exactly the bytes of the AML file. Returns the array
// names.
std::vector<std::string> CheckCOutputs(const std::string& Dir, const std::string& Stem, const std::string& Source) {
    std::vector<std::string> Arrays;
    std::string Run = "cd " + Dir + " && " + VELT_BINARY + " -tc -sc -ic " + Source + " > velt.out 2>&1";
    EXPECT_EQ(std::system(Run.c_str()), 0) << ReadFile(Dir + "/velt.out");
    const std::string Aml = ReadFile(Dir + "/" + Stem + ".aml");
    EXPECT_GT(Aml.size(), 36u) << Stem;
    if (Aml.size() <= 36) return Arrays;

    std::istringstream Header(ReadFile(Dir + "/" + Stem + ".h"));
    for (std::string Line; std::getline(Header, Line);) {
        const std::string Prefix = "extern unsigned char    ";
        if (Line.rfind(Prefix, 0) != 0) continue;
        Arrays.push_back(Line.substr(Prefix.size(), Line.find(' ', Prefix.size()) - Prefix.size()));
    }
    EXPECT_GE(Arrays.size(), 2u) << Stem;

    std::string Dump = "#include <stdio.h>\nstatic void Put(const unsigned char* B, size_t N) { fwrite(B, 1, N, stdout); }\n";
    std::string HexMain = "#include \"" + Stem + ".hex\"\n" + Dump + "int main(void) { Put(AmlCode, sizeof(AmlCode)); return 0; }\n";
    std::string SourceMain = "#include \"" + Stem + ".c\"\n" + Dump + "int main(void) {\n";
    for (const std::string& Name : Arrays) SourceMain += "    Put(" + Name + ", sizeof(" + Name + "));\n";
    SourceMain += "    return 0;\n}\n";
    WriteText(Dir + "/" + Stem + "-hexmain.c", HexMain);
    WriteText(Dir + "/" + Stem + "-srcmain.c", SourceMain);
    for (std::string Program : {Stem + "-hexmain", Stem + "-srcmain"}) {
        std::string Build = "cd " + Dir + " && cc -Wall -Werror -o " + Program + " " + Program + ".c > " + Program +
                            ".log 2>&1 && ./" + Program + " > " + Program + ".bin";
        EXPECT_EQ(std::system(Build.c_str()), 0) << ReadFile(Dir + "/" + Program + ".log");
        EXPECT_EQ(ReadFile(Dir + "/" + Program + ".bin"), Aml) << Program;
    }
    return Arrays;
}

TEST(ListingCompiles, CHexTableAndCSourceRebuildTheAml) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    TempFolder Folder;
    Folder.File("dsdt.asl", ReadFile(std::string(VELT_SOURCE_DIR) + "/examples/dsdt.asl"));
    std::vector<std::string> Arrays = CheckCOutputs(Folder.Path, "dsdt", "dsdt.asl");
    ASSERT_FALSE(Arrays.empty());
    EXPECT_EQ(Arrays.front(), "DSDT_EXAMPLE_Header");
}

// The same for real firmware: three corpus DSDTs, disassembled and compiled again.
TEST(ListingCompiles, COutputsOfRecompiledCorpusTables) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    const std::string Corpus = std::string(VELT_CORPUS_DIR) + "/tables/";
    const char* Machines[] = {"optimized-hosting-kvm-9112EC", "intel-dg965lv-aad36275-501-9EEB45",
                              "supermicro-x7db8-22C25E"};
    for (const char* Machine : Machines) {
        const std::string Table = ReadFile(Corpus + Machine + "/DSDT.dat");
        if (Table.empty()) GTEST_SKIP() << "no corpus at " << Corpus;
        TempFolder Folder;
        Folder.File("dsdt.dat", Table);
        std::string Run = "cd " + Folder.Path + " && " + VELT_BINARY + " -vs -d dsdt.dat > disasm.out 2>&1";
        ASSERT_EQ(std::system(Run.c_str()), 0) << Machine << ": " << ReadFile(Folder.Path + "/disasm.out");
        CheckCOutputs(Folder.Path, "dsdt", "dsdt.dsl");
    }
}

}  // namespace
}  // namespace velt::test
