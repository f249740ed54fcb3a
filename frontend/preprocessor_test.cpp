// Preprocessor: #if expressions, directives and the skip flag, name
// replacement, #include search, #line markers and the definition list.
#include "frontend/preprocessor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "driver/settings.h"

namespace velt {
namespace {

namespace fs = std::filesystem;

// Flushing and rewinding let a stream that was just written be read from its start. The stream
// stays open and is left at its end, so a test that checks the position has to do so before
// calling this.
std::string ReadAll(std::FILE* Stream) {
    std::fflush(Stream);
    std::rewind(Stream);
    std::string Text;
    char Buffer[4096];
    size_t Read;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), Stream)) > 0) Text.append(Buffer, Read);
    return Text;
}

// Diagnostics of the log as "level id line column", one per entry.
std::vector<std::string> LoggedDiagnostics() {
    std::vector<std::string> Result;
    // The entries keep the order of the log's Next links. Tests compare the whole vector, so an
    // extra diagnostic fails a test just as a missing one does.
    for (const ErrorRecord* R = DiagnosticLogHead(); R; R = R->Next) {
        Result.push_back(std::to_string(R->Level) + " " + std::to_string(R->MessageId) + " " +
                         std::to_string(R->LineNumber) + " " + std::to_string(R->Column));
    }
    return Result;
}

// Each test runs in a fresh folder so that file names in markers are short.
class PreprocessorTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the name has to be a writable array
        // and not a pointer to a literal.
        char Template[] = "/tmp/velt-preproc-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Folder = Template;
        // The old working directory is saved before the change, for TearDown to go back to. Tests
        // then use relative names such as main.asl, and the same short names show up in the #line
        // markers.
        Previous = fs::current_path();
        fs::current_path(Folder);
        ResetState();
    }
    void TearDown() override {
        // The run state goes first, while the folder and its files still exist. The process then
        // leaves the folder before it is deleted.
        ReleaseState();
        fs::current_path(Previous);
        // With an error_code, remove_all reports a failed cleanup through Error and not by an
        // exception, so leftovers in /tmp do not fail a test.
        std::error_code Error;
        fs::remove_all(Folder, Error);
    }

    // The reset a run of the program starts with.
    static void ResetState() {
        // The line buffers are allocated after the reset, so that tests which call
        // EvaluateCondition or AddDefinition directly start from the same state as those that
        // preprocess a file.
        ResetRunState();
        AllocateLineBuffers();
        DirectoryPath.clear();
    }
    // The files of a test, its definitions and its log go as with the next
    // run's reset.
    static void ReleaseState() { ResetRunState(); }

    static void WriteFile(const std::string& Name, const std::string& Text) {
        // A bare name such as sub.asi has an empty parent path, and "." stands in for it because
        // an empty path is not a directory that can be created. For inc/one/a.asi both missing
        // levels are made.
        fs::create_directories(fs::path(Name).parent_path().empty() ? "." : fs::path(Name).parent_path());
        // Binary mode writes the text byte for byte, which the CR-LF case depends on.
        std::FILE* F = std::fopen(Name.c_str(), "wb");
        std::fwrite(Text.data(), 1, Text.size(), F);
        std::fclose(F);
    }

    // Preprocesses main.asl with the given text.
    void Start(const std::string& Text) {
        WriteFile("main.asl", Text);
        FileTable[FileInput].Handle = std::fopen("main.asl", "r");
        FileTable[FileInput].Filename = "main.asl";
        // The output is an unnamed temporary file. "main.i" is just the name in the table, and
        // this function creates no file called that.
        FileTable[FilePreprocessor].Handle = std::tmpfile();
        FileTable[FilePreprocessor].Filename = "main.i";
        // The handle is kept apart from the table because a successful run moves it to the
        // FileInput slot. Tests can then read the output whether the run succeeded or failed.
        Output = FileTable[FilePreprocessor].Handle;
        Failed = PreprocessFile();
    }
    // The same, returning the .i text.
    std::string Run(const std::string& Text) {
        Start(Text);
        return ReadAll(Output);
    }

    std::string Folder;
    fs::path Previous;
    std::FILE* Output = nullptr;
    bool Failed = false;
};

// A row holds the expression, its 64-bit result and at most one expected message id. A message
// does not replace the value: 1/0 expects both 0 and message 149.
struct ExpressionCase {
    const char* Text;
    uint64_t Value;
    uint8_t Message;  // diagnostic expected, 0 for none
};

// Checks precedence, number formats and name replacement. In 1<<4+1 the sum binds tighter, giving
// 1<<5 = 0x20. In 1 | 2 ^ 3 & 1 the steps are 3&1 = 1, 2^1 = 3 and 1|3 = 3. In 1 == 1 & 0 the
// comparison comes first, giving 1&0 = 0.
TEST_F(PreprocessorTest, EvaluatesExpressions) {
    AddDefinition("X", "5", false);
    AddDefinition("FOO", "", true);
    AddDefinition("A", "B", false);
    AddDefinition("B", "1", false);
    AddDefinition("SEVEN", "7", false);
    // All 64 bits set: the result of ~0, of 0 - 1 after wrapping round, and of a name that is
    // still defined after replacement. It is also the largest decimal that fits,
    // 18446744073709551615; one more evaluates to 0.
    const uint64_t Ones = ~uint64_t{0};
    // A leading zero does not mean octal, so 010 is 10 and 010 == 8 is 0. Malformed or too large
    // numbers such as 1a give 0 without a message, and so does a shift by 64.
    const ExpressionCase Cases[] = {
        {"1+2*3", 7, 0},
        {"(1+2)*3", 9, 0},
        {"8-2-1", 5, 0},
        {"1<<4+1", 0x20, 0},
        {"256 >> 2 >> 1", 32, 0},
        {"1 && 0 || 1", 1, 0},
        {"0 || 2 && 3", 1, 0},
        {"!0", 1, 0},
        {"!7", 0, 0},
        {"~0", Ones, 0},
        {"~0 == 0xFFFFFFFFFFFFFFFF", 1, 0},
        {"0 - 1", Ones, 0},
        {"1 | 2 ^ 3 & 1", 3, 0},
        {"1 == 1 & 0", 0, 0},
        {"2 > 1 == 1", 1, 0},
        {"3 >= 3 && 2 <= 1", 0, 0},
        {"4 != 4", 0, 0},
        {"7 % 3 * 2", 2, 0},
        {"0x10 == 16", 1, 0},
        {"0X1f", 31, 0},
        {"010 == 8", 0, 0},
        {"010", 10, 0},
        {"1a", 0, 0},
        {"18446744073709551615", Ones, 0},
        {"18446744073709551616", 0, 0},
        {"0x10000000000000000", 0, 0},
        {"1 << 64", 0, 0},
        {"X > 3", 1, 0},
        {"X * SEVEN", 35, 0},
        {"defined UNDEFINED", 0, 0},
        {"defined(UNDEFINED)", 0, 0},
        {"DEFINED UNDEFINED", 0, 0},
        {"UNDEFINED", 0, 0},
        {"A", Ones, 0},        // A becomes B, which is defined
        {"defined A", Ones, 0},
        {"ZZ_B", 0, 0},        // the underscore ends the expression
        {"SEVEN_B", Ones, 0},  // the token is not a name; SEVEN before the underscore is
        {"3 .5", 3, 0},
        {"3 = 4", 3, 0},
        {"2 + 2\n", 4, 0},
        {"1/0", 0, 149},
        {"5 % 0", 0, 149},
    };
    for (const ExpressionCase& Case : Cases) {
        // The log is emptied for each row because the comparison below covers all of it.
        ClearDiagnosticLog();
        EXPECT_EQ(EvaluateCondition(Case.Text), Case.Value) << Case.Text;
        std::vector<std::string> Expected;
        if (Case.Message) Expected.push_back("3 " + std::to_string(Case.Message) + " 0 0");
        EXPECT_EQ(LoggedDiagnostics(), Expected) << Case.Text;
        // A division by zero is logged at level 3 and yet leaves the error flag clear, so a bad
        // #if expression does not by itself fail the run.
        EXPECT_FALSE(Globals.PreprocessorError) << Case.Text;
    }
}

// After a syntax error EvaluateCondition returns the result of the last expression that parsed.
// The state therefore outlives a call, and an #if with a broken expression depends on the one
// evaluated before it.
TEST_F(PreprocessorTest, SyntaxErrorsKeepThePreviousValue) {
    AddDefinition("X", "5", false);
    AddDefinition("FOO", "", true);
    struct SyntaxCase {
        const char* Text;
        const char* Message;
    };
    // Names are replaced before parsing, which explains several messages. FOO has an empty
    // replacement, so the parser sees the end of the text. X turns into 5, so defined(X) finds a
    // number where it wants an identifier. There is no unary minus, so -1 fails although 0 - 1 is
    // accepted.
    const SyntaxCase Cases[] = {
        {"FOO", "syntax error, unexpected EXPOP_EOF"},
        {"1 +", "syntax error, unexpected EXPOP_EOF"},
        {")", "syntax error, unexpected EXPOP_PAREN_CLOSE"},
        {"1 2", "syntax error, unexpected EXPOP_DECIMAL_NUMBER"},
        {"-1", "syntax error, unexpected EXPOP_SUBTRACT"},
        {"defined(X)", "syntax error, unexpected EXPOP_DECIMAL_NUMBER, expecting EXPOP_IDENTIFIER"},
        {"defined X", "syntax error, unexpected EXPOP_DECIMAL_NUMBER, expecting EXPOP_IDENTIFIER or EXPOP_PAREN_OPEN"},
        {"10h", "syntax error, unexpected EXPOP_IDENTIFIER"},
    };
    for (const SyntaxCase& Case : Cases) {
        // Sets the value that the failing expression must hand back. Without it a row would see
        // whatever the previous evaluation left.
        ASSERT_EQ(EvaluateCondition("0x2A"), 0x2Au);
        ClearDiagnosticLog();
        EXPECT_EQ(EvaluateCondition(Case.Text), 0x2Au) << Case.Text;
        const ErrorRecord* Record = DiagnosticLogHead();
        // This check is fatal because the lines below read through the pointer.
        ASSERT_NE(Record, nullptr) << Case.Text;
        EXPECT_EQ(Record->MessageId, 124) << Case.Text;
        EXPECT_EQ(Record->LineNumber, 0u) << Case.Text;
        EXPECT_STREQ(Record->Message, Case.Message) << Case.Text;
        // One record per expression: parsing stops at the first syntax error.
        EXPECT_EQ(Record->Next, nullptr) << Case.Text;
        EXPECT_FALSE(Globals.PreprocessorError) << Case.Text;
    }
}

// Output is the complete .i text and not a part of it. Failed is checked apart from the
// diagnostics because the two do not follow each other: #warning and a division by zero are both
// logged while the run succeeds.
struct FileCase {
    const char* Name;
    const char* Input;
    const char* Output;
    std::vector<std::string> Diagnostics;  // "level id line column"
    bool Failed;
};

TEST_F(PreprocessorTest, DirectivesAndOutput) {
    // Columns count from 1 and point at the directive name: #foo gives 2, and with two blanks in
    // front 4. With one skip flag, the inner #endif of a skipped block already ends the skipping,
    // so B is written and the last #endif is reported as unmatched (140). Quotes belong to a
    // token, so "ABC" stays whole while " ABC " between blanks is replaced.
    const FileCase Cases[] = {
        {"plain lines pass, comments and blank lines go",
         "A\n/* x */\n\nB // c\n",
         "A\n#line 4\nB \n",
         {},
         false},
        {"lines 4 and 5 hold only a comment",
         "L1\nL2\nL3\n/* four\nfive */\nL6\n",
         "L1\nL2\nL3\n#line 6\nL6\n",
         {},
         false},
        {"gaps after a #line 1000 are marked with whole numbers",
         "#line 1000\nA\n\n\n\n\n\n\n\n\n\nB\n",
         "#line 1000 \"main.asl\"\n#line 1001\nA\n#line 1011\nB\n",
         {},
         false},
        {"ifdef of a -D name keeps its block",
         "#ifdef FOO\nA\n#else\nB\n#endif\nC\n",
         "#line 2\nA\n#line 6\nC\n",
         {},
         false},
        {"ifndef of a -D name drops its block",
         "#ifndef FOO\nA\n#else\nB\n#endif\n",
         "#line 4\nB\n",
         {},
         false},
        {"if with a replaced name",
         "#define X 5\n#if X > 3\nA\n#endif\n#if 010 == 8\nB\n#endif\n#if 0x10 == 16\nC\n#endif\n",
         "#line 3\nA\n#line 9\nC\n",
         {},
         false},
        {"parenthesized conditions",
         "#define X 5\n#if (X > 3) && (X < 9)\nA\n#endif\n#if(0)\nB\n#endif\n#line(10)\nC\n",
         "#line 3\nA\n#line 10 \"main.asl\"\n#line 11\nC\n",
         {},
         false},
        {"divide by zero drops the block without failing",
         "#if 1/0\nA\n#endif\nB\n",
         "#line 4\nB\n",
         {"3 149 0 0"},
         false},
        {"elif after a block that did not run",
         "#if 0\nA\n#elif 1\nB\n#else\nC\n#endif\nD\n",
         "#line 4\nB\n#line 8\nD\n",
         {},
         false},
        {"elif after a block that ran",
         "#if 1\nA\n#elif 1\nB\n#endif\nC\n",
         "#line 2\nA\n#line 6\nC\n",
         {},
         false},
        {"one skip flag: an inner endif ends the skipping",
         "#if 0\n#if 1\nA\n#endif\nB\n#endif\nC\n",
         "#line 5\nB\n#line 7\nC\n",
         {"3 140 6 2"},
         true},
        {"undef removes a definition", "#define X 1\n#undef X\n#undef Y\n#ifdef X\nA\n#endif\nX\n", "#line 7\nX\n",
         {}, false},
        {"names are replaced as whole tokens, also inside quotes",
         "#define ABC 12\nName (ABC, ABCD) \"ABC\" \" ABC \"\n",
         "#line 2\nName (12, ABCD) \"ABC\" \" 12 \"\n",
         {},
         false},
        {"replacements are not rescanned and may be empty",
         "#define P Q\n#define Q R\n#define E\nP Q E.\n",
         "#line 4\nQ R E.\n",
         {},
         false},
        {"CR-LF lines", "#define X 5\r\n#define X 5\n#ifdef X\r\nX\r\n#endif\r\n", "#line 4\n5\r\n", {}, false},
        {"same definition twice is accepted", "#define X 1\n#define X 1\nX\n", "#line 3\n1\n", {}, false},
        {"a different definition is an error", "#define X 1\n#define X 2\nX\n", "#line 3\n1\n", {"3 142 2 2"}, true},
        {"directive name after a lone #", "# define X 1\n#  ifdef X\nX\n#endif\n", "#line 3\n1\n", {}, false},
        {"unknown directive", "A\n  #foo bar\n", "A\n", {"3 146 2 4"}, true},
        {"unknown directive in a skipped block", "#if 0\n#foo\n#endif\n", "", {"3 146 2 2"}, true},
        {"missing argument", "#define\n#ifdef\n", "", {"3 139 1 2", "3 139 2 2"}, true},
        {"endif without if", "#endif\nA\n", "#line 2\nA\n", {"3 140 1 2"}, true},
        {"error directive", "#error stop here\n", "", {"3 141 1 2"}, true},
        {"warning directive does not fail", "#warning careful\nA\n", "#line 2\nA\n", {"0 141 1 2"}, false},
        {"directives inside a skipped block are ignored",
         "#if 0\n#error no\n#define Y 1\n#include \"none.asi\"\n#endif\n#ifdef Y\nA\n#endif\n",
         "",
         {},
         false},
        {"continued lines", "A \\\nB\nC\n", "#line 2\nA  B\nC\n", {}, false},
        {"user line number", "A\n#line 100\nB\n", "A\n#line 100 \"main.asl\"\n#line 101\nB\n", {}, false},
        {"unknown pragma", "#pragma once\n", "", {"3 147 1 2"}, true},
    };
    for (const FileCase& Case : Cases) {
        // The fixture is set up once per test and not per row, so definitions, files and
        // diagnostics of the previous row have to be dropped here.
        ResetState();
        // FOO plays the part of a -D name. It is added after the reset, which would otherwise
        // remove it again.
        AddDefinition("FOO", "", true);
        // Makes 0 the last evaluated value, so that no result of an earlier row can reach this one
        // through a failed expression.
        ASSERT_EQ(EvaluateCondition("0"), 0u);
        std::string Text = Run(Case.Input);
        EXPECT_EQ(Text, Case.Output) << Case.Name;
        EXPECT_EQ(LoggedDiagnostics(), Case.Diagnostics) << Case.Name;
        EXPECT_EQ(Failed, Case.Failed) << Case.Name;
        ReleaseState();
    }
}

TEST_F(PreprocessorTest, SuccessHandsThePreprocessedFileToTheLexer) {
    // Start is used and not Run, because Run reads the output to its end and the check of the
    // stream position below would then fail.
    Start("#define X 1\nName (X)\n");
    EXPECT_FALSE(Failed);
    EXPECT_EQ(FileTable[FileInput].Handle, Output);
    // The stream is handed over rewound, so the next reader begins at the first preprocessed line.
    EXPECT_EQ(std::ftell(Output), 0);
    EXPECT_EQ(ReadAll(Output), "#line 2\nName (1)\n");
    // The line counter is back at 1 although two lines were read, ready for a second pass over the
    // text.
    EXPECT_EQ(Globals.CurrentLineNumber, 1u);
    // The slot has a new handle but keeps the source name, which is the name that markers and
    // diagnostics show.
    EXPECT_EQ(FileTable[FileInput].Filename, "main.asl");
    EXPECT_NE(FindDefinition("X"), nullptr);  // released by the driver after the input
}

TEST_F(PreprocessorTest, FailureReleasesDefinitionsAndKeepsTheInput) {
    AddDefinition("P1", "", true);
    // The .i text does not matter here. The unknown directive makes the run fail after X has been
    // defined.
    Run("#define X 1\n#bogus\n");
    EXPECT_TRUE(Failed);
    EXPECT_EQ(FindDefinition("X"), nullptr);
    EXPECT_NE(FindDefinition("P1"), nullptr);
    // The input slot is not given the output stream when preprocessing failed.
    EXPECT_NE(FileTable[FileInput].Handle, Output);
}

// New definitions go to the front of the list, and releasing walks from the front to the first
// persistent entry. This clears all #define names as long as the -D names were added before them,
// which is the order used here.
TEST_F(PreprocessorTest, ReleaseKeepsPersistentDefinitions) {
    AddDefinition("P1", "", true);
    AddDefinition("P2", "", true);
    AddDefinition("A", "1", false);
    AddDefinition("B", "2", false);
    // Newest first.
    std::vector<std::string> Names;
    for (const PrDefineInfo* D = FirstDefinition(); D; D = D->Next) Names.push_back(D->Identifier);
    EXPECT_EQ(Names, (std::vector<std::string>{"B", "A", "P2", "P1"}));
    ReleaseDefinitions();
    EXPECT_EQ(FindDefinition("A"), nullptr);
    EXPECT_EQ(FindDefinition("B"), nullptr);
    ASSERT_NE(FindDefinition("P1"), nullptr);
    EXPECT_TRUE(FindDefinition("P1")->Persistent);
    // The walk stopped at P2, the newest persistent entry, so P1 behind it was not reached.
    EXPECT_EQ(FirstDefinition(), FindDefinition("P2"));
    EXPECT_TRUE(RemoveDefinition("P2"));
    EXPECT_FALSE(RemoveDefinition("P2"));
    EXPECT_EQ(FirstDefinition(), FindDefinition("P1"));
    // Taking out the front entry also has to clear the back link of the new front, or it would
    // point to the removed definition.
    EXPECT_EQ(FirstDefinition()->Previous, nullptr);
}

TEST_F(PreprocessorTest, IncludeWritesMarkersAroundTheIncludedText) {
    WriteFile("sub.asi", "S1\n\nS3\n");
    std::string Text = Run("A\n#include \"sub.asi\"\nB\n");
    EXPECT_EQ(Text,
              "A\n#line 1 \"sub.asi\"\nS1\n#line 3\nS3\n"
              "#line 3 \"main.asl\"\n#line 3\nB\n");
    EXPECT_FALSE(Failed);
    EXPECT_TRUE(LoggedDiagnostics().empty());
}

// A name is tried as written first and then under the include directories in the order they were
// added. The folder of the including file gets no preference: b.asi is included from inc/one but
// is still looked up in the input folder first. Failed attempts are printed to stderr and do not
// make the run fail when a later directory has the file.
TEST_F(PreprocessorTest, IncludeSearchesTheInputFolderThenEachIncludeDirectory) {
    WriteFile("inc/one/a.asi", "ONE\n#include <b.asi>\n");
    WriteFile("inc/two/b.asi", "TWO\n");
    AppendIncludeDirectory("inc/one");
    AppendIncludeDirectory("inc/two");
    testing::internal::CaptureStderr();
    std::string Text = Run("#include <a.asi>\nEND\n");
    std::string Errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Text,
              "#line 1 \"inc/one/a.asi\"\nONE\n#line 1 \"inc/two/b.asi\"\nTWO\n"
              "#line 3 \"inc/one/a.asi\"\n#line 2 \"main.asl\"\n#line 2\nEND\n");
    EXPECT_EQ(Errors,
              "Could not open include file a.asi\n"
              "Could not open include file b.asi\n"
              "Could not open include file inc/one/b.asi\n");
    EXPECT_FALSE(Failed);
    EXPECT_EQ(Globals.CurrentLineNumber, 1u);
}

TEST_F(PreprocessorTest, MissingIncludeFileIsAnError) {
    // The directory is added to the search list but never created, so both attempts fail and both
    // are printed.
    AppendIncludeDirectory("inc");
    testing::internal::CaptureStderr();
    std::string Text = Run("A\n#include \"none.asi\"\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not open include file none.asi\nCould not open include file inc/none.asi\n");
    EXPECT_EQ(Text, "A\n");
    // However many places were tried, the log gets one entry, located at the #include directive.
    EXPECT_EQ(LoggedDiagnostics(), (std::vector<std::string>{"3 36 2 2"}));
    EXPECT_TRUE(Failed);
    // The error is reported against the including file.
    EXPECT_STREQ(DiagnosticLogHead()->Filename, "main.asl");
    // The record keeps the text of the directive line together with its line end.
    EXPECT_STREQ(DiagnosticLogHead()->SourceLine, "#include \"none.asi\"\n");
}

TEST_F(PreprocessorTest, ErrorsInsideAnIncludedFileNameThatFile) {
    WriteFile("sub.asi", "\n#bad\n");
    Run("#include \"sub.asi\"\n");
    ASSERT_NE(DiagnosticLogHead(), nullptr);
    EXPECT_STREQ(DiagnosticLogHead()->Filename, "sub.asi");
    EXPECT_EQ(DiagnosticLogHead()->LineNumber, 2u);
    EXPECT_EQ(FileTable[FileInput].Filename, "main.asl");
}

TEST_F(PreprocessorTest, PragmaMessagePrintsTheRestOfTheLine) {
    testing::internal::CaptureStdout();
    std::string Text = Run("#pragma message hello world\nA\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello world\n\n");
    EXPECT_EQ(Text, "#line 2\nA\n");
}

// A macro with parameters is not logged as a diagnostic. It prints a message and ends the run by
// an exception that carries the exit status.
TEST_F(PreprocessorTest, FunctionLikeDefineEndsTheRun) {
    testing::internal::CaptureStdout();
    try {
        Run("A\n#define M(a) a\n");
        // Reached just when PreprocessFile returns normally, so a missing exception is a failure
        // too.
        ADD_FAILURE() << "the run went on";
    } catch (const RunAborted& Abort) {
        EXPECT_EQ(Abort.ExitStatus, 1);
    }
    // The capture is collected after the catch block, since the exception skips the rest of the
    // try block. The echoed source line keeps its line end, which is why ERROR starts on a new
    // line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "#define M(a) a\n ERROR - line 2: #define macros are not supported yet\n");
}

TEST_F(PreprocessorTest, ReplacementLongerThanTheLineBufferGrowsIt) {
    // The replacement is as long as the whole buffer at its starting size, so the #define line
    // alone is already too long for it. The second line then expands to twice that length plus a
    // blank, which needs more than double the starting size.
    std::string Long(Settings.LineBufferSize, 'y');
    std::string Text = Run("#define W " + Long + "\nW W\n");
    EXPECT_EQ(Text, "#line 2\n" + Long + " " + Long + "\n");
    EXPECT_GT(Settings.LineBufferSize, 2 * Long.size());
}

TEST_F(PreprocessorTest, TracesGoToTheDebugOutput) {
    // The flag is set back by hand before the checks, so a failed check cannot leave tracing on
    // for later tests.
    Settings.DebugFlag = true;
    testing::internal::CaptureStderr();
    Run("#define X 5\n#if X\nX\n#endif\n");
    std::string Trace = testing::internal::GetCapturedStderr();
    Settings.DebugFlag = false;
    // Each text is searched for on its own, so neither their order nor other trace lines matter.
    // The number in Pr(0002) is the input line, and the #if result is printed as 16 hex digits.
    for (const char* Line : {"Starting preprocessing phase\n\n", "Pr(0001) - New #define: X->5\n",
                             "Pr(0002) - Matched #define within expression: X->5\n",
                             "Pr(0002) - Resolved #if: 0000000000000005 <Executing Block>\n",
                             "Pr(0003) - Matched #define: X->5\n", "Preprocessing phase complete \n\n"}) {
        EXPECT_NE(Trace.find(Line), std::string::npos) << Line << "\nin:\n" << Trace;
    }
}

}  // namespace
}  // namespace velt
