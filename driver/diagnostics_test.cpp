// driver/diagnostics_test.cpp: the log order, level filters, both printed
// forms with source lines and carets, and the failure rules.
#include <gtest/gtest.h>

#include "driver/test_support.h"
#include "engine/parseop.h"
#include "frontend/tree.h"

namespace velt {
namespace {

// Runs the diagnostics code on the global driver state and compares what it prints with the exact
// expected text. The usual path is: a test sets up source text and settings, makes reports that
// enter the log, then prints the log into a temporary stream that stands in the file table as the
// listing. Settings, counts and file table entries are global, so the state is reset before and
// after every test. A test that puts its own stream into the table also takes it out again before
// closing it. Tests of the error limit catch the exception that ends a run.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetDriverState();
        Out = std::tmpfile();
        FileTable[FileListing].Handle = Out;
    }
    void TearDown() override {
        // The file table only borrows the fixture's streams. Its entries are cleared before the
        // streams are closed, so that the reset below finds no handle to a closed file.
        FileTable[FileListing].Handle = nullptr;
        FileTable[FileSource].Handle = nullptr;
        if (Source) std::fclose(Source);
        std::fclose(Out);
        test::ResetDriverState();
    }
    // The scratch source copy diagnostics read their lines from.
    void UseSource(const std::string& Text) {
        // Use this at most once per test: TearDown closes just the stream held in Source, so a
        // second call would leave the first one open.
        SourceName = Folder.File("dsdt.src", Text);
        Source = std::fopen(SourceName.c_str(), "r");
        FileTable[FileSource].Handle = Source;
        FileTable[FileSource].Filename = SourceName;
    }
    // The whole log as printed now (each call starts an empty output).
    std::string Printed() {
        // The old stream is dropped rather than rewound, so the result holds one printing only.
        // The table entry must then be pointed at the new stream. Printing leaves the log as it
        // is, so a test may change a setting and print the same records again.
        std::fclose(Out);
        Out = std::tmpfile();
        FileTable[FileListing].Handle = Out;
        PrintDiagnosticLog(FileListing);
        return test::ReadStream(Out);
    }
    // Line serves as both the physical and the logical line number. Offset must be the byte at
    // which that line starts in the text given to UseSource, because the printed source line is
    // read from there.
    void Report(uint8_t Level, uint8_t Id, uint32_t Line, uint32_t Offset, uint32_t Column, const char* Extra) {
        ReportAtPosition(Level, Id, Line, Line, Offset, Column, "dsdt.asl", Extra);
    }

    test::TempFolder Folder;
    std::FILE* Out = nullptr;
    std::FILE* Source = nullptr;
    std::string SourceName;
};

TEST_F(DiagnosticsTest, MessageTable) {
    EXPECT_STREQ(MessageText(0), "");
    EXPECT_STREQ(MessageText(1), "Must be a multiple of alignment/granularity value");
    EXPECT_STREQ(MessageText(45), "EISAID string must be of the form \"UUUXXXX\" (3 uppercase, 4 hex digits)");
    EXPECT_STREQ(MessageText(124), "");
    EXPECT_STREQ(MessageText(160), "Value must be non-zero");
    EXPECT_STREQ(MessageText(MessageCount), "");  // past the last row
    // The thousands digit comes from the level: an error gives 4082 for id 82, so LevelError is 3,
    // and by the same rule LevelWarning2 is 1 and LevelRemark is 4.
    EXPECT_EQ(MessageNumber(LevelError, 82), 4082u);
    EXPECT_EQ(MessageNumber(LevelWarning2, 89), 2089u);
    EXPECT_EQ(MessageNumber(LevelRemark, 95), 5095u);
}

TEST_F(DiagnosticsTest, LogKeepsLogicalLineOrderAndArrivalOrderWithinALine) {
    const std::pair<uint32_t, const char*> Reports[] = {{9, "9"},   {5, "5a"}, {7, "7a"}, {7, "7b"},
                                                        {5, "5b"}, {1, "1"},  {12, "12"}, {6, "6"}};
    // With id 0, which has no text, and no file name, a record prints as its bare extra text
    // without level or number. It still counts as an error.
    for (const auto& [Line, Text] : Reports) ReportAtPosition(LevelError, 0, 0, Line, 0, 0, nullptr, Text);
    EXPECT_EQ(Printed(), "1\n5a\n5b\n6\n7a\n7b\n9\n12\n");
    EXPECT_EQ(Globals.ExceptionCount[LevelError], 8u);
}

TEST_F(DiagnosticsTest, LongFormWithSourceLineAndCaret) {
    // The first line is 42 characters and a newline, so the second starts at byte 43, the offset
    // passed in both reports.
    UseSource("DefinitionBlock (\"\", \"DSDT\", 2, \"\", \"\", 1)\n    Name (ABCD, One)\n");
    // Long message: the caret goes first, then the text.
    Report(LevelError, 74, 2, 43, 10, "ABCD");
    // Short message: the text ends just before the caret.
    Report(LevelWarning, 113, 2, 43, 30, nullptr);
    EXPECT_EQ(Printed(),
              "dsdt.asl      2:     Name (ABCD, One)\n"
              "Error    4074 -" + std::string(10, ' ') + "^ Name already exists in scope (ABCD)\n\n"
              "dsdt.asl      2:     Name (ABCD, One)\n"
              "Warning  1113 -" + std::string(30, ' ') + "^ Result is not used, operator has no effect\n\n");
}

TEST_F(DiagnosticsTest, CaretAfterShortText) {
    UseSource("x\n");
    // The caret stands 30 characters after the dash, just where it would be if it came first: 14
    // blanks, 15 letters of text and one blank make 30. The text goes in front because it fits
    // into that space.
    Report(LevelError, 52, 1, 0, 30, nullptr);  // S = 8 + 30 + 8; "Invalid operand" fits before column
    EXPECT_EQ(Printed(),
              "dsdt.asl      1: x\n"
              "Error    4052 -" + std::string(29 - 15, ' ') + "Invalid operand ^ \n\n");
}

TEST_F(DiagnosticsTest, IdeForm) {
    UseSource("line one\n");
    Settings.VerboseErrors = false;
    Report(LevelError, 74, 3, 0, 4, "ABCD");
    Report(LevelWarning, 113, 4, 0, 4, nullptr);
    ReportAtPosition(LevelError, 92, 0, 0, 0, 0, nullptr, "\"x\" (No such file or directory)");
    EXPECT_EQ(Printed(),
              "error    4092: Could not open file \"x\" (No such file or directory)\n\n"
              "dsdt.asl(3) : error    4074: Name already exists in scope (ABCD)\n"
              "dsdt.asl(4) : warning  1113: Result is not used, operator has no effect\n");
}

TEST_F(DiagnosticsTest, PrematureEndOfFileAndLastLineWithoutNewline) {
    UseSource("first\nEnd");
    // "End" starts at byte 6 and has no newline, but the printed line still gets one. Byte 9 is
    // the end of the file, so the next report has an empty source line, and its message gets an
    // added ending in place of a caret.
    Report(LevelError, 52, 2, 6, 1, nullptr);
    Report(LevelError, 24, 3, 9, 1, nullptr);
    EXPECT_EQ(Printed(),
              "dsdt.asl      2: End\n"
              "Error    4052 - ^ Invalid operand\n\n"
              "dsdt.asl      3: \n"
              "Error    4024 - Premature end-of-file reached and premature End-Of-File\n\n");
}

TEST_F(DiagnosticsTest, LongSourceLine) {
    UseSource("short\n" + std::string(300, 'x') + "\n");
    // Of the 300 characters 256 are printed. Column 280 lies beyond them, so no caret can point at
    // it: the note names the column instead, and the message follows after three blanks.
    Report(LevelError, 52, 2, 6, 280, "extra");
    EXPECT_EQ(Printed(), "dsdt.asl      2: " + std::string(256, 'x') +
                             "\n[*** Velt: Long input line, an error occurred at column 280 ***]\n"
                             "Error    4052 -    Invalid operand (extra)\n\n");
}

// The log is written in pieces of some tens of kilobytes: one far larger than
// a piece is the text of its records printed one by one, in their order.
TEST_F(DiagnosticsTest, LargeLogIsEveryRecordInOrder) {
    std::string Text;
    for (int Line = 1; Line <= 1000; ++Line) {
        Text += "Line" + std::to_string(Line) + std::string(Line % 300, 'y') + "\n";
    }
    UseSource(Text);
    uint32_t Offset = 0;
    for (uint32_t Line = 1; Line <= 1000; ++Line) {
        // Warnings and remarks are used because 1000 errors would pass the error limit and end the
        // run. Columns from 0 to 39 place the caret on either side of the text, and every other
        // record has extra text.
        Report(Line % 3 ? LevelWarning : LevelRemark, 52, Line, Offset, Line % 40, Line % 2 ? "odd" : nullptr);
        Offset += static_cast<uint32_t>(std::to_string(Line).size() + 4 + Line % 300 + 1);
    }
    std::string OneByOne;
    for (const ErrorRecord* Record = DiagnosticLogHead(); Record; Record = Record->Next) {
        std::FILE* One = std::tmpfile();
        FileTable[FileHex].Handle = One;
        PrintDiagnostic(FileHex, Record, nullptr);
        OneByOne += test::ReadStream(One);
        std::fclose(One);
    }
    FileTable[FileHex].Handle = nullptr;
    std::string Whole = Printed();
    EXPECT_GT(Whole.size(), 150'000u);
    EXPECT_EQ(Whole, OneByOne);
    // The last line carries 1000 % 300 = 100 filling letters. Finding it whole shows that the
    // offsets were still right at the end.
    EXPECT_NE(Whole.find("Line1000" + std::string(100, 'y') + "\n"), std::string::npos);
}

// A stream that takes no bytes: the write error is said on standard output
// once for each record whose source line was to be copied.
TEST_F(DiagnosticsTest, FailedWriteIsSaidOncePerCopiedSourceLine) {
    std::FILE* Full = std::fopen("/dev/full", "w");
    if (!Full) GTEST_SKIP() << "no /dev/full";
    // Without a buffer a write fails at once. With one, the failure might show only at a later
    // flush, and could not be matched to a record.
    std::setvbuf(Full, nullptr, _IONBF, 0);
    UseSource("one\n\nthree\n");
    Report(LevelError, 52, 1, 0, 1, nullptr);
    Report(LevelError, 52, 2, 4, 1, nullptr);  // an empty line: nothing to copy
    Report(LevelError, 52, 3, 5, 1, nullptr);
    ReportAtPosition(LevelError, 92, 0, 0, 0, 0, nullptr, "no line");
    FileTable[FileHex].Handle = Full;
    testing::internal::CaptureStdout();
    PrintDiagnosticLog(FileHex);
    std::fflush(stdout);
    std::string Said = testing::internal::GetCapturedStdout();
    FileTable[FileHex].Handle = nullptr;
    std::fclose(Full);
    EXPECT_EQ(Said, "[*** Velt: Write error on output file ***]\n[*** Velt: Write error on output file ***]\n");
}

TEST_F(DiagnosticsTest, EmptyMessageTextTakesTheExtraText) {
    UseSource("x\n");
    Settings.VerboseErrors = false;
    // Extra text that replaces a missing message stands without the parentheses it gets behind a
    // message such as 74.
    Report(LevelError, 124, 1, 0, 1, "Invalid integer");
    EXPECT_EQ(Printed(), "dsdt.asl(1) : error    4124: Invalid integer\n");
}

TEST_F(DiagnosticsTest, LevelFilters) {
    UseSource("x\n");
    Settings.VerboseErrors = false;
    ParseOp Op;
    SetNodePosition(&Op, {"t.asl", 1, 1, 0});
    ReportAtNode(LevelWarning2, 89, &Op, "W2");
    ReportAtNode(LevelWarning3, 89, &Op, "W3");
    // A warning stopped by the warning level is dropped when it is reported, so it does not reach
    // the counts either.
    EXPECT_EQ(Globals.ExceptionCount[LevelWarning2] + Globals.ExceptionCount[LevelWarning3], 0u);
    Settings.WarningLevel = 1;  // -w2
    ReportAtNode(LevelWarning2, 89, &Op, "W2");
    ReportAtNode(LevelWarning3, 89, &Op, "W3");
    EXPECT_EQ(Globals.ExceptionCount[LevelWarning2], 1u);
    EXPECT_EQ(Globals.ExceptionCount[LevelWarning3], 0u);
    ReportAtNode(LevelRemark, 95, &Op, nullptr);
    // Without -vo (and without a listing) an optimization note is counted only.
    ReportAtNode(LevelOptimization, 75, &Op, nullptr);
    // The optimization note is missing here though its count is 1, because it never entered the
    // log. Turning the option on later does not bring it back: only the second note is printed
    // below.
    EXPECT_EQ(Printed(),
              "t.asl(1) : warning  2089: Namespace object is not referenced (W2)\n"
              "t.asl(1) : remark   5095: Effective AML package length is zero\n");
    EXPECT_EQ(Globals.ExceptionCount[LevelOptimization], 1u);
    Settings.DisplayOptimizations = true;
    ReportAtNode(LevelOptimization, 75, &Op, nullptr);
    EXPECT_EQ(Globals.ExceptionCount[LevelOptimization], 2u);

    // -vr hides remarks and -va everything, but neither changes the counts.
    Settings.DisplayRemarks = false;
    EXPECT_EQ(Printed(),
              "t.asl(1) : warning  2089: Namespace object is not referenced (W2)\n"
              "t.asl(1) : optimize 6075: NamePath optimized\n");
    Settings.NoErrors = true;
    std::FILE* Quiet = std::tmpfile();
    FileTable[FileHex].Handle = Quiet;
    PrintDiagnosticLog(FileHex);
    EXPECT_EQ(test::ReadStream(Quiet), "");
    FileTable[FileHex].Handle = nullptr;
    std::fclose(Quiet);
    EXPECT_EQ(Globals.ExceptionCount[LevelRemark], 1u);
}

// No scratch source is needed: the source line comes from the current line buffer and the line
// number from the globals. Column 0 puts the caret directly behind the dash.
TEST_F(DiagnosticsTest, PreprocessorReport) {
    FileTable[FileInput].Filename = "dsdt.asl";
    Globals.CurrentLineNumber = 4;
    std::strcpy(Lines.CurrentLine, "#foo bar\n");
    ReportPreprocessorError(LevelError, 146, 130);  // column above 120 becomes 0
    EXPECT_TRUE(Globals.PreprocessorError);
    EXPECT_EQ(Printed(),
              "dsdt.asl      4: #foo bar\n"
              "Error    4146 -^ Unknown directive (Preprocessor)\n\n");
}

TEST_F(DiagnosticsTest, EngineError) {
    // Without a node there is no position, so the record prints no source line. Both records share
    // a logical line and keep their order of arrival.
    ReportEngineError(nullptr, AE_NOT_FOUND, "while folding");
    testing::internal::CaptureStderr();
    ReportEngineError(nullptr, AslStatusFromValue(0x3022), "x");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Printed(),
              "Error    4016 - From Ambrel Subsystem AE_NOT_FOUND while folding\n\n"
              "Error    4016 - From Ambrel Subsystem UNKNOWN_STATUS_CODE x\n\n");
}

TEST_F(DiagnosticsTest, InputFailedRule) {
    struct Case {
        uint32_t Errors, Warnings;
        bool AsErrors, Ignore, Failed;
    };
    // Errors fail the input, and warnings do so only when they are treated as errors. Ignoring
    // errors overrides both, as the last two rows show.
    const Case Cases[] = {
        {0, 0, false, false, false}, {1, 0, false, false, true}, {0, 1, false, false, false},
        {0, 1, true, false, true},   {0, 1, true, true, false},  {3, 0, false, true, false},
    };
    for (const Case& C : Cases) {
        Globals.ExceptionCount[LevelError] = C.Errors;
        Globals.ExceptionCount[LevelWarning3] = C.Warnings;
        Settings.WarningsAsErrors = C.AsErrors;
        Settings.IgnoreErrors = C.Ignore;
        EXPECT_EQ(InputFailed(), C.Failed) << C.Errors << " " << C.Warnings << " " << C.AsErrors << C.Ignore;
    }
}

TEST_F(DiagnosticsTest, ErrorLimitEndsTheRun) {
    // The clean-up closes the files of the input; keep the fixture's out of it.
    FileTable[FileListing].Handle = nullptr;
    std::FILE* Log = std::tmpfile();
    FileTable[FileStderr].Handle = Log;
    testing::internal::CaptureStdout();
    // Exactly 200 errors are accepted. The next report is the 201st and ends the run, so it stands
    // alone in the try block, and the summary counts it too.
    for (uint32_t I = 0; I < MaxErrorCount; ++I) ReportAtPosition(LevelError, 52, 0, I, 0, 0, nullptr, nullptr);
    int Status = 0;
    try {
        ReportAtPosition(LevelError, 52, 0, 0, 0, 0, nullptr, nullptr);
    } catch (const RunAborted& Abort) {
        Status = Abort.ExitStatus;
    }
    std::string Stdout = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Status, 1);
    const std::string Limit = "\nMaximum error count (200) exceeded\n";
    size_t First = Stdout.find(Limit);
    // This must stop the test on failure: npos + 1 wraps to 0, and the search for the second copy
    // would start again from the beginning.
    ASSERT_NE(First, std::string::npos);
    EXPECT_NE(Stdout.find(Limit, First + 1), std::string::npos);  // printed twice
    EXPECT_NE(Stdout.find("Compilation complete. 201 Errors, 0 Warnings, 0 Remarks, 0 Optimizations\n"),
              std::string::npos);
    EXPECT_NE(test::ReadStream(Log).find("Error    4052 - Invalid operand \n\n"), std::string::npos);
    FileTable[FileStderr].Handle = stderr;
    std::fclose(Log);
}

// Held-back reports are made at once but enter the log only at Log, after
// everything reported directly in between, and are counted only then.
TEST_F(DiagnosticsTest, DeferredReportsEnterTheLogAtLog) {
    ReportAtPosition(LevelWarning, 1, 5, 5, 0, 0, nullptr, "A");
    {
        DeferredReports Held;
        Held.Collect(true);
        ReportAtPosition(LevelWarning, 2, 3, 3, 0, 0, nullptr, "B");
        ReportAtPosition(LevelError, 3, 5, 5, 0, 0, nullptr, "C");
        Held.Collect(false);
        EXPECT_EQ(Globals.ExceptionCount[LevelError], 0u);
        ReportAtPosition(LevelWarning, 4, 5, 5, 0, 0, nullptr, "D");
        Held.Log();
        EXPECT_EQ(Globals.ExceptionCount[LevelError], 1u);
        // A second Log has nothing left; a record held and never logged is freed.
        Held.Log();
        Held.Collect(true);
        ReportAtPosition(LevelWarning, 5, 1, 1, 0, 0, nullptr, "E");
    }
    ReportAtPosition(LevelWarning, 6, 1, 1, 0, 0, nullptr, "F");  // collecting ended with the holder
    std::string Order;
    for (const ErrorRecord* Record = DiagnosticLogHead(); Record; Record = Record->Next) Order += Record->Message;
    EXPECT_EQ(Order, "FBADC");
    // The four are A, B, D and F. C is an error, and E was held but never logged, so it is not
    // counted.
    EXPECT_EQ(Globals.ExceptionCount[LevelWarning], 4u);
}

// The error limit is met at the held-back record that goes over it, as if it
// had been reported then.
TEST_F(DiagnosticsTest, DeferredReportsMeetTheErrorLimitAtLog) {
    FileTable[FileListing].Handle = nullptr;
    std::FILE* Log = std::tmpfile();
    FileTable[FileStderr].Handle = Log;
    testing::internal::CaptureStdout();
    DeferredReports Held;
    Held.Collect(true);
    ReportAtPosition(LevelError, 52, 0, 1, 0, 0, nullptr, "first");
    ReportAtPosition(LevelError, 52, 0, 2, 0, 0, nullptr, "second");
    Held.Collect(false);
    for (uint32_t I = 0; I < MaxErrorCount; ++I) ReportAtPosition(LevelError, 52, 0, I, 0, 0, nullptr, nullptr);
    int Status = 0;
    try {
        // The 200 direct errors have used up the limit, so "first" becomes the 201st and is logged
        // before the run ends. "second" is never reached, which leaves the count at 201.
        Held.Log();
    } catch (const RunAborted& Abort) {
        Status = Abort.ExitStatus;
    }
    std::string Stdout = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(Globals.ExceptionCount[LevelError], MaxErrorCount + 1);
    std::string Text = test::ReadStream(Log);
    EXPECT_NE(Text.find("first"), std::string::npos);
    EXPECT_EQ(Text.find("second"), std::string::npos);
    FileTable[FileStderr].Handle = stderr;
    std::fclose(Log);
}

TEST_F(DiagnosticsTest, SummaryBlock) {
    FileTable[FileInput].Filename = "t.asl";
    FileTable[FileAml].Filename = "t.aml";
    Globals.CurrentLineNumber = 12;
    Globals.InputByteCount = 300;
    Globals.TotalKeywords = 7;
    Globals.TableLength = 36;
    Globals.TotalNamedObjects = 2;
    Globals.TotalExecutableOpcodes = 1;
    // Warnings of different levels are added up in the summary: 1 + 1 gives the 2 printed.
    Globals.ExceptionCount[LevelWarning] = 1;
    Globals.ExceptionCount[LevelWarning2] = 1;
    Globals.ExceptionCount[LevelRemark] = 3;
    std::FILE* Keep = std::tmpfile();
    // The 10 bytes shown for the namespace file are the size of this stream, while the input and
    // AML sizes come from the globals set above.
    std::fputs("0123456789", Keep);
    FileTable[FileNamespace].Handle = Keep;
    FileTable[FileNamespace].Filename = "t.nsp";
    PrintCompileSummary(FileListing);
    EXPECT_EQ(test::ReadStream(Out),
              "ASL Optimizing Compiler version 20121220-32 [Dec 20 2012]\n\n"
              "ASL Input:     t.asl - 12 lines, 300 bytes, 7 keywords\n"
              "AML Output:    t.aml - 36 bytes, 2 named objects, 1 executable opcodes\n"
              "Namespace:     t.nsp - 10 bytes\n"
              "\nCompilation complete. 0 Errors, 2 Warnings, 3 Remarks, 0 Optimizations\n");
    FileTable[FileNamespace].Handle = nullptr;
    std::fclose(Keep);
}

}  // namespace
}  // namespace velt
