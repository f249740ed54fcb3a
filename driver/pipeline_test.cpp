// driver/pipeline_test.cpp: input classification, the non-ASCII scan, phase
// timing and wildcard expansion.
#include <gtest/gtest.h>

#include "driver/pipeline.h"
#include "driver/test_support.h"
#include "host/host.h"

namespace velt {
namespace {

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetDriverState(); }
    void TearDown() override {
        test::ResetDriverState();
        PhaseClock = SavedClock;
    }
    // Scans the file with display on and gives what it printed; the scan
    // must find the file bad and leave it rewound.
    std::string ShownByScan(const std::string& Name) {
        std::FILE* In = std::fopen(Name.c_str(), "r");
        FileTable[FileStderr].Handle = std::tmpfile();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ScanForNonAscii(In, Name.c_str(), true), AE_BAD_CHARACTER);
        std::string Shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::ftell(In), 0);
        std::fclose(FileTable[FileStderr].Handle);
        FileTable[FileStderr].Handle = stderr;
        Globals.ExceptionCount[LevelError] = 0;
        std::fclose(In);
        return Shown;
    }
    test::TempFolder Folder;
    uint64_t (*SavedClock)() = PhaseClock;
};

// The scan skips plain text many bytes at a time: a byte above 0x7F is found
// wherever it falls in such a run, and one inside a comment is not, however
// the comment's slash lines up with the groups of bytes.
TEST_F(PipelineTest, NonAsciiScanFindsEveryPosition) {
    for (size_t Before = 0; Before < 40; Before++) {
        std::string Head(Before, 'a');
        std::string Bad = Folder.File("bad.asl", Head + "\xA9" + std::string(37, 'b') + "\n");
        std::string Shown = ShownByScan(Bad);
        char Offset[16];
        std::snprintf(Offset, sizeof(Offset), "0x%.2X", static_cast<unsigned>(Before));
        EXPECT_NE(Shown.find(std::string("[0xA9] found in line 1, file offset ") + Offset), std::string::npos)
            << Before << ": " << Shown;
        std::FILE* In = std::fopen(Folder.File("good.asl", Head + "/*\xA9*/" + std::string(37, 'b') + "//\xA9\n").c_str(), "r");
        EXPECT_EQ(ScanForNonAscii(In, "good.asl", true), AE_OK) << Before;
        std::fclose(In);
    }
}

TEST_F(PipelineTest, ClassifyInputFile) {
    struct Case {
        std::string Contents;
        bool IgnoreErrors;
        uint8_t Type;
    };
    // The match state must survive from one fgets to the next, since a line this long can arrive
    // in several pieces with the keyword in the last one.
    std::string LongLine(70000, 'x');
    const Case Cases[] = {
        {"DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1) {}\n", false, FileTypeAsl},
        {"/* definitionblock */\n", false, FileTypeAsl},  // even in a comment
        {"Signature : \"FACP\"\nRevision : 4\n", false, FileTypeDataTable},
        {"Definition\nBlock\n", false, FileTypeDataTable},  // never across lines
        {LongLine + "DEFINITIONBLOCK\n", false, FileTypeAsl},
        {"// \xA9 in a comment\nDefinitionBlock\n", false, FileTypeAsl},
        {"\xA9 DefinitionBlock\n", false, FileTypeRejected},
        {"\xA9 DefinitionBlock\n", true, FileTypeAsl},
    };
    for (const Case& C : Cases) {
        // IgnoreErrors and the error counts of one case must not carry over into the next.
        test::ResetDriverState();
        Settings.IgnoreErrors = C.IgnoreErrors;
        std::string Name = Folder.File("in.asl", C.Contents);
        FileEntry& Entry = FileTable[FileInput];
        Entry.Filename = Name;
        Entry.Handle = std::fopen(Name.c_str(), "r");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ClassifyInputFile(&Entry), C.Type) << C.Contents.substr(0, 40);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // The compile phases read on from this same handle, so classification has to leave it at
        // offset 0, for a rejected file too.
        EXPECT_EQ(std::ftell(Entry.Handle), 0);  // rewound
        std::fclose(Entry.Handle);
        // A closed stream left in the table would be closed a second time by CloseLeftoverFiles.
        Entry.Handle = nullptr;
    }
}

TEST_F(PipelineTest, NonAsciiScanReportsTenBytesAndTheTotal) {
    std::string Text = "a/* \xff\xff */ b // \xfe\nc\n";
    // Twelve bytes, 0x80 to 0x8B, two more than the scan lists one by one, so the total must go on
    // counting after the listing stops.
    for (int I = 0; I < 12; ++I) Text += '\x80' + static_cast<char>(I);
    Text += "\n";
    std::string Name = Folder.File("bin.asl", Text);
    std::FILE* In = std::fopen(Name.c_str(), "r");
    std::FILE* Log = std::tmpfile();
    FileTable[FileStderr].Handle = Log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScanForNonAscii(In, Name.c_str(), true), AE_BAD_CHARACTER);
    std::string Out = testing::internal::GetCapturedStdout();
    std::string Expected;
    for (int I = 0; I < 10; ++I) {
        char Line[128];
        std::snprintf(Line, sizeof(Line), "Non-ASCII character [0x%2.2X] found in line 3, file offset 0x%.2X\n",
                      0x80 + I, 19 + I);
        Expected += Line;
    }
    Expected += "12 non-ASCII characters found in input source text, could be a binary file\n";
    EXPECT_EQ(Out, Expected);
    PrintDiagnosticLog(FileStderr);
    EXPECT_EQ(test::ReadStream(Log), "Error    4082 - Invalid characters found in file " + Name + "\n\n");
    EXPECT_EQ(std::ftell(In), 0);

    // Without display nothing is printed or reported, but the result is the same.
    FileTable[FileStderr].Handle = stderr;
    // Clears the error counted by the first scan, so that the zero checked below speaks for the
    // second scan alone. That scan can reuse the stream because the first one rewound it.
    Globals.ExceptionCount[LevelError] = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScanForNonAscii(In, Name.c_str(), false), AE_BAD_CHARACTER);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Globals.ExceptionCount[LevelError], 0u);
    std::fclose(In);
    std::fclose(Log);
}

// The scan reads in blocks: a comment opened across a block boundary still
// hides its bytes, and a byte right after a lone slash is text.
TEST_F(PipelineTest, NonAsciiScanAcrossBlocksAndAfterALoneSlash) {
    std::string Text(16383, 'x');
    Text += "/*\x90*/\n/\x91 /*/\x92*/ // \x93\n\x94";
    const size_t Lone = Text.find('\x91');
    const size_t Last = Text.find('\x94');
    std::string Name = Folder.File("blocks.asl", Text);
    std::FILE* In = std::fopen(Name.c_str(), "r");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScanForNonAscii(In, Name.c_str(), false), AE_BAD_CHARACTER);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::fclose(In);
    Globals.ExceptionCount[LevelError] = 0;
    char Expected[256];
    std::snprintf(Expected, sizeof(Expected),
                  "Non-ASCII character [0x91] found in line 2, file offset 0x%.2zX\n"
                  "Non-ASCII character [0x94] found in line 3, file offset 0x%.2zX\n"
                  "2 non-ASCII characters found in input source text, could be a binary file\n",
                  Lone, Last);
    EXPECT_EQ(ShownByScan(Name), Expected);
}

// A comment whose closing star ends one block and whose slash starts the
// next; the line of a byte shown counts the line ends of earlier blocks.
TEST_F(PipelineTest, NonAsciiScanCommentEndAcrossBlocks) {
    std::string Text = "a\n" + std::string(16378, 'x') + "/*\x90*";
    ASSERT_EQ(Text.size(), 16384u);
    Text += "/\n\x91";
    std::string Name = Folder.File("edge.asl", Text);
    EXPECT_EQ(ShownByScan(Name),
              "Non-ASCII character [0x91] found in line 3, file offset 0x4002\n"
              "1 non-ASCII characters found in input source text, could be a binary file\n");
}

// The line of the first byte shown counts the line ends of every block read
// before it, and those of the bytes after it keep counting from there.
TEST_F(PipelineTest, NonAsciiScanLinesOfLaterBlocks) {
    std::string Line(99, 'x');
    Line += '\n';
    std::string Text;
    for (int I = 0; I < 400; ++I) Text += Line;  // four blocks of 100-byte lines
    const size_t First = Text.size() + 3;
    Text += "abc\x95\n";
    for (int I = 0; I < 300; ++I) Text += Line;
    const size_t Second = Text.size();
    Text += "\x96\n";
    std::string Name = Folder.File("late.asl", Text);
    char Expected[256];
    std::snprintf(Expected, sizeof(Expected),
                  "Non-ASCII character [0x95] found in line 401, file offset 0x%.2zX\n"
                  "Non-ASCII character [0x96] found in line 702, file offset 0x%.2zX\n"
                  "2 non-ASCII characters found in input source text, could be a binary file\n",
                  First, Second);
    EXPECT_EQ(ShownByScan(Name), Expected);
}

TEST_F(PipelineTest, UnterminatedCommentHidesTheRest) {
    std::string Name = Folder.File("c.asl", "x /* \xff\n\xff");
    std::FILE* In = std::fopen(Name.c_str(), "r");
    // The scan ends still in its block comment state with a count of zero, and a missing comment
    // end is no error at this stage.
    EXPECT_EQ(ScanForNonAscii(In, Name.c_str(), true), AE_OK);
    std::fclose(In);
}

TEST_F(PipelineTest, PhaseTableOverflowAndTimingReport) {
    static uint64_t Now = 0;
    // A phase reads the clock once at its start and once at its end, so it lasts 15000 units of
    // 100 ns. That is 1500 usec, and the remainder of 500 rounds 1 msec up to 2.
    PhaseClock = [] { return Now += 15000; };  // every reading 1.5 ms later
    Settings.CompileTimes = true;
    testing::internal::CaptureStdout();
    for (uint32_t I = 0; I < MaxPhaseCount; ++I) EndPhase(BeginPhase("phase"));
    // A full table returns MaxPhaseCount as the phase number, which EndPhase ignores, so callers
    // need no check of their own.
    EXPECT_EQ(BeginPhase("one too many"), MaxPhaseCount);
    EndPhase(MaxPhaseCount);  // ignored
    std::string Overflow = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Overflow, "Ran out of compiler event structs!\n");

    testing::internal::CaptureStdout();
    PrintPhaseTimes();
    std::string Report = testing::internal::GetCapturedStdout();
    std::string Expected = "\nElapsed time for major events\n\n";
    for (uint32_t I = 0; I < MaxPhaseCount; ++I) Expected += "    1500 usec        2 msec - phase\n";
    EXPECT_EQ(Report, Expected);
}

TEST_F(PipelineTest, WildcardExpansion) {
    for (const char* Name : {"b.asl", "a.asl", "c.dat", "ab.asl", ".hidden.asl"}) Folder.File(Name, "x");
    // A directory whose name fits the pattern must not be returned as an input file.
    std::filesystem::create_directory(Folder.Path + "/d.asl");
    struct Case {
        const char* Pattern;
        std::vector<std::string> Names;
    };
    const Case Cases[] = {
        {"*.asl", {"a.asl", "ab.asl", "b.asl"}},
        {"?.asl", {"a.asl", "b.asl"}},
        {"[a-b].*", {"a.asl", "b.asl"}},
        {"[!a]*", {"b.asl", "c.dat"}},
        {"*", {"a.asl", "ab.asl", "b.asl", "c.dat"}},
        {"*.zzz", {}},
        {"plain.asl", {"plain.asl"}},  // no wildcard: the name as it stands
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Names;
        // An empty match list still gives AE_OK; turning it into an error is left to
        // ExpandAndProcessPathname.
        EXPECT_EQ(HostExpandWildcards(Folder.Path + "/", C.Pattern, &Names), AE_OK);
        EXPECT_EQ(Names, C.Names) << C.Pattern;
    }
    EXPECT_TRUE(HostMatchWildcard("a*b*c", "aXXbYYbc"));
    EXPECT_FALSE(HostMatchWildcard("a*b*c", "aXXbYYb"));
    // A bracket that is never closed stands for itself.
    EXPECT_TRUE(HostMatchWildcard("[x", "[x"));
}

TEST_F(PipelineTest, WildcardLimit) {
    test::TempFolder Many;
    for (int I = 0; I < 256; ++I) Many.File("f" + std::to_string(I), "");
    std::vector<std::string> Names;
    // 256 matches exceed the limit and 255 fit. On overflow the list comes back empty instead of
    // cut short, so no partial set gets processed.
    EXPECT_EQ(HostExpandWildcards(Many.Path + "/", "f*", &Names), AE_LIMIT);
    EXPECT_TRUE(Names.empty());
    std::remove((Many.Path + "/f0").c_str());
    EXPECT_EQ(HostExpandWildcards(Many.Path + "/", "f*", &Names), AE_OK);
    EXPECT_EQ(Names.size(), 255u);
}

TEST_F(PipelineTest, NoMatchAbortsWithOpenError) {
    std::FILE* Log = std::tmpfile();
    FileTable[FileStderr].Handle = Log;
    // The operation is never called, as the abort comes before the loop over the names. The
    // message shows just the pattern, without its folder.
    EXPECT_THROW((void)ExpandAndProcessPathname(Folder.Path + "/*.none", ProcessOneFile), RunAborted);
    EXPECT_EQ(test::ReadStream(Log), "Error    4092 - Could not open file \"*.none\" (No such file or directory)\n\n");
    // DirectoryPath is set before the expansion and keeps its value through the abort.
    EXPECT_EQ(DirectoryPath, Folder.Path + "/");
    std::fclose(Log);
}

}  // namespace
}  // namespace velt

namespace velt {
namespace {

size_t OpenDescriptorCount() {
    size_t Count = 0;
    // The iterator's own descriptor is counted too, so the result is only good for comparing with
    // another call.
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) ++Count;
    return Count;
}

// A run that aborts after opening its input (its outputs cannot be created)
// leaves no file open behind it, however often it is repeated in one process.
TEST(VeltMainAbort, LeavesNoFilesOpen) {
    test::TempFolder Folder;
    std::string Input = Folder.File("t.asl", "DefinitionBlock (\"\", \"SSDT\", 2, \"A\", \"B\", 1) {}\n");
    // These folders are not created, so opening an output under this prefix fails after the input
    // has been opened.
    std::string Prefix = Folder.Path + "/missing/folder/t";
    size_t Before = OpenDescriptorCount();
    for (int Run = 0; Run < 3; ++Run) {
        test::ArgumentList Args({"velt", "-vs", "-va", "-p", Prefix, Input});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int Status = VeltMain(Args.Count(), Args.Vector());
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Status, 1);
    }
    // Compared before the reset below, so that a file which only the reset would close still shows
    // up here.
    EXPECT_EQ(OpenDescriptorCount(), Before);
    test::ResetDriverState();
}

}  // namespace
}  // namespace velt
