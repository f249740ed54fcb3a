// Source line scanner: logical lines, physical line counts, start offsets and
// the messages for broken input.
#include "datatables/scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/globals.h"
#include "driver/settings.h"

namespace velt {
namespace {

// Feeds byte strings to DtGetNextLine through temporary files and compares the logical lines that
// come back. Scan is the common path: it writes the input, resets the scanner's global state,
// reads until the end and gathers each line's text, physical line count and start offset together
// with what was printed. The tests then check a table of inputs, growth of the line buffer, and
// special bytes at many positions in a run of plain text. The line buffer, counter and scanner
// state are globals, so they must be reset before a new stream is read.
struct ScannedLine {
    std::string Text;
    uint32_t LineNumber;  // physical line counter after the line was read
    uint32_t Offset;
    bool operator==(const ScannedLine&) const = default;
};

// GoogleTest finds this overload by argument type and uses it to show a line readably when a
// comparison fails.
void PrintTo(const ScannedLine& Line, std::ostream* Out) {
    *Out << testing::PrintToString(Line.Text) << " line " << Line.LineNumber << " offset " << Line.Offset;
}

struct ScanResult {
    std::vector<ScannedLine> Lines;
    std::string Stdout;
};

ScanResult Scan(const std::string& Input) {
    AllocateLineBuffers();
    std::FILE* Stream = std::tmpfile();
    // Written by length, so NUL and 0xFF bytes inside the input reach the file.
    std::fwrite(Input.data(), 1, Input.size(), Stream);
    // C requires a repositioning between writing and reading the same stream; this also returns to
    // byte 0.
    std::rewind(Stream);
    // DtResetScanner does not touch the line counter, so it is cleared separately.
    Globals.CurrentLineNumber = 0;
    // A new stream may get the address of one closed earlier. If EndedStream still held that
    // address, the first read would return the end at once.
    DtResetScanner();
    ScanResult Result;
    testing::internal::CaptureStdout();
    // The bound turns a scanner that does not reach the end into a failed test instead of a hang.
    for (int Guard = 0; Guard < 1000; Guard++) {
        uint32_t Offset = DtGetNextLine(Stream);
        if (Offset == DtEndOfFile) break;
        // The text is copied because the next call overwrites the buffer. The copy stops at the
        // first NUL of the line.
        Result.Lines.push_back({Lines.CurrentLine, Globals.CurrentLineNumber, Offset});
    }
    // Reading past the end keeps returning the end.
    EXPECT_EQ(DtGetNextLine(Stream), DtEndOfFile);
    Result.Stdout = testing::internal::GetCapturedStdout();
    std::fclose(Stream);
    return Result;
}

struct ScanCase {
    const char* Name;
    std::string Input;
    std::vector<ScannedLine> Expected;
    std::string Stdout;
};

TEST(DtGetNextLine, StateMachine) {
    const ScanCase Cases[] = {
        {"blank and empty lines are skipped", "a\n\n   \nb\n", {{"a\n", 1, 0}, {"b\n", 4, 7}}, ""},
        {"continued line", "ab\\\ncd\nef\n", {{"ab cd\n", 2, 0}, {"ef\n", 3, 7}}, ""},
        {"backslash elsewhere stays", "a\\b\n", {{"a\\b\n", 1, 0}}, ""},
        {"string keeps comment marks and escapes",
         "x = \"a//b\\\"c/*\" // tail\n",
         {{"x = \"a//b\\\"c/*\" \n", 1, 0}},
         ""},
        {"comment inside a line", "a /* x */ b\n", {{"a  b\n", 1, 0}}, ""},
        {"block comment over three lines", "a\n/* 1\n2\n3 */\nb\n", {{"a\n", 1, 0}, {"b\n", 5, 14}}, ""},
        {"block comment ends inside a line", "/* 1\n2 */ c\n", {{" c\n", 2, 5}}, ""},
        {"stars before the end of a comment", "/** x **/y\n", {{"y\n", 1, 0}}, ""},
        {"line comment only", "// x\nb\n", {{"b\n", 2, 5}}, ""},
        {"slash that starts no comment", "a/b\n", {{"a/b\n", 1, 0}}, ""},
        {"quote right after a slash starts a string", "a/\"//\"\n", {{"a/\"//\"\n", 1, 0}}, ""},
        {"end of file ends the last line", "a\nbc", {{"a\n", 1, 0}, {"bc\n", 2, 2}}, ""},
        {"byte 0xFF ends the file", std::string("a\n\xFF" "b\n"), {{"a\n", 1, 0}}, ""},
        {"blank last line without newline", "a\n   ", {{"a\n", 1, 0}}, ""},
        {"CR-LF blank lines are skipped", "a\r\n\r\nb\r\n", {{"a\r\n", 1, 0}, {"b\r\n", 3, 5}}, ""},
        {"unterminated string joins the next line",
         "\"ab\ncd\n",
         {{"\"ab\ncd\n", 2, 0}},
         "ERROR at line 1: Unterminated quoted string"},
        {"end of file inside a string", "x \"abc", {{"x \"abc\n", 1, 0}}, "**** EOF within comment/string 1"},
        {"end of file inside a block comment", "a /* x", {{"a \n", 1, 0}}, "**** EOF within comment/string 3"},
        // Runs of text longer than the stream's buffer, read across its refills.
        {"long runs around a comment and after blanks",
         std::string(9000, 'a') + "/* c */" + std::string(9000, 'b') + "\n" + std::string(9000, ' ') + "\nz\n",
         {{std::string(9000, 'a') + std::string(9000, 'b') + "\n", 1, 0}, {"z\n", 3, 27009}},
         ""},
        {"indentation before a comment or text",
         std::string(12, ' ') + "/* c */\n" + std::string(12, ' ') + "x\n",
         {{std::string(12, ' ') + "x\n", 2, 20}},
         ""},
        {"byte 0xFF after a long run", std::string(9000, 'a') + "\xFF" "b\n", {{std::string(9000, 'a') + "\n", 1, 0}}, ""},
        {"only a comment", "/* x */\n", {}, ""},
        {"empty file", "", {}, ""},
    };
    for (const ScanCase& Case : Cases) {
        ScanResult Result = Scan(Case.Input);
        EXPECT_EQ(Result.Lines, Case.Expected) << Case.Name;
        // Compared for all cases, so an unexpected message fails the ones that list no output.
        EXPECT_EQ(Result.Stdout, Case.Stdout) << Case.Name;
    }
}

TEST(DtGetNextLine, GrowsTheLineBufferForLongLines) {
    AllocateLineBuffers();
    // Read at run time because the buffer size is a global that earlier scans may have raised.
    uint32_t Before = Settings.LineBufferSize;
    // More than twice the current size, so the line cannot fit without enlarging the buffer while
    // it is being read.
    std::string Long(Before * 2 + 100, 'x');
    ScanResult Result = Scan(Long + "\nshort\n");
    ASSERT_EQ(Result.Lines.size(), 2u);
    EXPECT_EQ(Result.Lines[0].Text, Long + "\n");
    // The second line starts after the long text and its newline, which shows that the offset
    // survives the growth.
    EXPECT_EQ(Result.Lines[1], (ScannedLine{"short\n", 2, static_cast<uint32_t>(Long.size() + 1)}));
    EXPECT_GT(Settings.LineBufferSize, Long.size());
}

// Plain text is skipped many bytes at a time: a byte that needs the state
// machine is found wherever it falls in such a run, first or last of a group
// of bytes or between two groups.
TEST(DtGetNextLine, FindsEachSpecialByteAtEveryPosition) {
    struct Special {
        const char* Name;
        std::string Bytes;     // put into the one line's run of plain text
        std::string Expected;  // what the line holds in their place
    };
    const Special Specials[] = {
        {"quoted string", "\"q\"", "\"q\""}, {"lone slash", "/y", "/y"},
        {"block comment", "/*c*/", ""},     {"backslash", "\\y", "\\y"},         {"NUL", std::string(1, '\0'), std::string(1, '\0')},
    };
    for (const Special& Case : Specials) {
        // With the leading "x" the special byte falls at index 1 to 40, which crosses the borders
        // of the sixteen-byte groups at 16 and 32. The "x" also gives the line content whatever
        // follows it.
        for (size_t Before = 0; Before < 40; Before++) {
            std::string Head(Before, 'a');
            std::string Tail(37, 'b');
            ScanResult Result = Scan("x" + Head + Case.Bytes + Tail + "\n");
            std::string Expected = "x" + Head + Case.Expected + Tail + "\n";
            ASSERT_EQ(Result.Lines.size(), 1u) << Case.Name << " after " << Before;
            // The line's text is read up to its first NUL; its length counts all of it.
            EXPECT_EQ(Result.Lines[0].Text, Expected.c_str()) << Case.Name << " after " << Before;
            // Scan has read on to the end of the file by now, but an end without a further line
            // returns before LineLength is set, so it still describes this line.
            EXPECT_EQ(DtScanner.LineLength, Expected.size()) << Case.Name << " after " << Before;
        }
    }
    // The line notes the NUL it holds.
    for (size_t Before = 0; Before < 40; Before++) {
        std::string Input = "x" + std::string(Before, 'a') + '\0' + std::string(37, 'b') + "\n";
        // The stream is read by hand because Scan would go on to the end, and each further
        // DtGetNextLine call clears LineHasNul.
        std::FILE* Stream = std::tmpfile();
        std::fwrite(Input.data(), 1, Input.size(), Stream);
        std::rewind(Stream);
        // Puts the start offset back to 0, which the first read is expected to return.
        DtResetScanner();
        EXPECT_EQ(DtGetNextLine(Stream), 0u);
        EXPECT_TRUE(DtScanner.LineHasNul) << "NUL after " << Before;
        std::fclose(Stream);
    }
    for (size_t Before = 0; Before < 40; Before++) {
        // Here the newline is the special byte: with Before = 15 it falls at index 16, the first
        // byte of the second group, and the next line must start at 17.
        std::string Head = "x" + std::string(Before, 'a') + "\n";
        ScanResult Result = Scan(Head + std::string(37, 'b') + "\n");
        ASSERT_EQ(Result.Lines.size(), 2u) << "line end after " << Before;
        EXPECT_EQ(Result.Lines[0].Text, Head) << Before;
        EXPECT_EQ(Result.Lines[1].Offset, Head.size()) << Before;
    }
}

// A null handle returns before the scanner's state or the line buffer is touched, so no setup is
// needed.
TEST(DtGetNextLine, NoStreamIsTheEnd) { EXPECT_EQ(DtGetNextLine(nullptr), DtEndOfFile); }

}  // namespace
}  // namespace velt
