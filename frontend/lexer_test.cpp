// Tests of the ASL scanner, driven from string input.
#include "frontend/lexer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "driver/settings.h"
#include "frontend/keywords.h"
#include "frontend/parser.h"

namespace velt {
namespace {

// Holds a copy of the value, because LastTokenValue() describes only the latest token and changes
// with the next NextToken().
struct Token {
    int Code;
    std::string Text;  // value of strings and names, or the integer in decimal
};

// Copied fields of one ErrorRecord, so a test can hold on to the results while it scans the next
// source.
struct Diagnostic {
    uint8_t Level;
    uint8_t Id;
    std::string Text;
    uint32_t Line;
};

// Scans Source from a fresh start and collects its tokens up to code 0. The tests count on
// BeginStringInput to empty the diagnostic log as well, so Diagnostics() after a call shows that
// source alone.
std::vector<Token> Lex(const std::string& Source) {
    BeginStringInput(Source, "test.asl");
    std::vector<Token> Tokens;
    // The bound ends the loop even if the scanner stops advancing. It also cuts a longer token
    // list at 1000, so a test with more tokens has to call NextToken() itself.
    for (int Guard = 0; Guard < 1000; ++Guard) {
        int Code = NextToken();
        if (Code == 0) break;
        Token T{Code, ""};
        // Written in decimal whatever the source form, so 0x1F shows as 31.
        if (Code == PARSEOP_INTEGER) T.Text = std::to_string(LastTokenValue().Integer);
        // String is read for these codes alone; it starts as a null pointer, which must not be
        // assigned to a std::string.
        if (Code == PARSEOP_STRING_LITERAL || Code == PARSEOP_NAMESEG || Code == PARSEOP_NAMESTRING) {
            T.Text = LastTokenValue().String;
        }
        Tokens.push_back(T);
    }
    return Tokens;
}

// Walks the linked log from its head, so the result keeps the order of the log. A record with a
// null Message gets an empty text.
std::vector<Diagnostic> Diagnostics() {
    std::vector<Diagnostic> Result;
    for (ErrorRecord* R = DiagnosticLogHead(); R; R = R->Next) {
        Result.push_back({R->Level, R->MessageId, R->Message ? R->Message : "", R->LineNumber});
    }
    return Result;
}

// The source copy so far, with the pending line flushed.
std::string SourceCopy() {
    // The last line may still be in the line buffer; without this step a source that doesn't end
    // in a newline would lose its tail here.
    FinishLine();
    std::FILE* Stream = FileTable[FileSource].Handle;
    std::fflush(Stream);
    std::rewind(Stream);
    std::string Text;
    // C is an int so that a 0xFF byte in the copy isn't taken for EOF.
    for (int C; (C = std::getc(Stream)) != EOF;) Text.push_back(static_cast<char>(C));
    return Text;
}

// Turns a token list into one string for comparison. Codes below 256 are the characters
// themselves, the others go by their parse-op name, and a non-empty value follows after "=". Each
// token adds a closing blank, which is why the expected strings end in one.
std::string Describe(const std::vector<Token>& Tokens) {
    std::string Out;
    for (const Token& T : Tokens) {
        Out += T.Code < 256 ? std::string(1, static_cast<char>(T.Code)) : std::string(ParseOpName(T.Code));
        if (!T.Text.empty()) Out += "=" + T.Text;
        Out += " ";
    }
    return Out;
}

TEST(AslLexer, KeywordsNamesAndLongestMatch) {
    struct Case {
        const char* Source;
        const char* Tokens;
    } const Cases[] = {
        {"DEVICE Device device", "DEVICE DEVICE DEVICE "},
        {"_sb abc", "NAMESEG=_SB_ NAMESEG=ABC_ "},
        {"ZeroX", "ZERO NAMESEG=X___ "},
        {"ABCDE", "NAMESEG=ABCD NAMESEG=E___ "},
        {"IOX IO IRQNoFlags IRQ", "NAMESEG=IOX_ IO IRQNOFLAGS IRQ "},
        {"One Ones local7 ARG6", "ONE ONES LOCAL7 ARG6 "},
        {"gpioint __line__ pci_config transfer8_16", "GPIO_INT __LINE__ REGIONSPACE_PCI XFERTYPE_8_16 "},
        {"SMBQuick AttribQuick RawDataBuffer", "ACCESSATTRIB_QUICK ACCESSATTRIB_QUICK DATABUFFER "},
        {"\\_SB.PCI0.lpcb", "NAMESTRING=\\_SB.PCI0.LPCB "},
        {"^^foo, ^ \\", "NAMESTRING=^^FOO , NAMESTRING=^ NAMESTRING=\\ "},
        {"abc.def Zero.X", "NAMESTRING=ABC.DEF NAMESTRING=ZERO.X "},
        {"\\ABCDE", "NAMESTRING=\\ABCD NAMESEG=E___ "},
        // A four-letter keyword with one underscore more is that name.
        {"ONES_ zero_ Arg0_ ONE_ IF__ ONES__ ABCD_", "NAMESEG=ONES NAMESEG=ZERO NAMESEG=ARG0 NAMESEG=ONE_ NAMESEG=IF__ "
                                                    "ONES NAMESEG=____ NAMESEG=ABCD NAMESEG=____ "},
        {"( ) , { } ;", "( ) , { } ; "},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Describe(Lex(C.Source)), C.Tokens) << C.Source;
        EXPECT_TRUE(Diagnostics().empty()) << C.Source;
    }
}

// Operators: the longest spelling wins, comments still begin with / and a
// caret is exclusive-or only after an operand and before a blank or '='.
TEST(AslLexer, OperatorsLongestMatch) {
    struct Case {
        const char* Source;
        const char* Tokens;
    } const Cases[] = {
        {"a<<=b<<c<=d<e", "NAMESEG=A___ EXP_SHL_EQ NAMESEG=B___ EXP_SHIFT_LEFT NAMESEG=C___ EXP_LESS_EQUAL "
                          "NAMESEG=D___ EXP_LESS NAMESEG=E___ "},
        {"x++ - --y", "NAMESEG=X___ EXP_INCREMENT EXP_SUBTRACT EXP_DECREMENT NAMESEG=Y___ "},
        {"!a != b == c = d", "EXP_LOGICAL_NOT NAMESEG=A___ EXP_NOT_EQUAL NAMESEG=B___ EXP_EQUAL NAMESEG=C___ "
                             "EXP_EQUALS NAMESEG=D___ "},
        {"a&&b&c||d|~e", "NAMESEG=A___ EXP_LOGICAL_AND NAMESEG=B___ EXP_AND NAMESEG=C___ EXP_LOGICAL_OR "
                         "NAMESEG=D___ EXP_OR EXP_NOT NAMESEG=E___ "},
        {"a/b // c\n*d %e /* f */ [1]", "NAMESEG=A___ EXP_DIVIDE NAMESEG=B___ EXP_MULTIPLY NAMESEG=D___ "
                                        "EXP_MODULO NAMESEG=E___ EXP_INDEX_LEFT INTEGER=1 EXP_INDEX_RIGHT "},
        {"Local0 ^ 1 ^= Arg0", "LOCAL0 EXP_XOR INTEGER=1 EXP_XOR_EQ ARG0 "},
        {"(^) ^^abc (^ )", "( NAMESTRING=^ ) NAMESTRING=^^ABC ( NAMESTRING=^ ) "},
        {"a ^b", "NAMESEG=A___ NAMESTRING=^B "},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Describe(Lex(C.Source)), C.Tokens) << C.Source;
        EXPECT_TRUE(Diagnostics().empty()) << C.Source;
    }
}

TEST(AslLexer, StrayCharactersReportAndContinue) {
    EXPECT_EQ(Describe(Lex("\\_SB.PCI0. One")), "NAMESTRING=\\_SB.PCI0 ONE ");
    auto D = Diagnostics();
    ASSERT_EQ(D.size(), 1u);
    EXPECT_EQ(D[0].Id, 124);
    EXPECT_EQ(D[0].Level, LevelError);
    EXPECT_EQ(D[0].Text, "Invalid character (0x2E), expecting ASL keyword or name");

    EXPECT_EQ(Describe(Lex("@ ` Zero")), "ZERO ");
    D = Diagnostics();
    ASSERT_EQ(D.size(), 2u);
    EXPECT_EQ(D[1].Text, "Invalid character (0x60), expecting ASL keyword or name");
}

// A literal ends at the first character that doesn't fit: "0x" without digits is 0 followed by the
// name X, and "0x1g" is 1 followed by G. A literal that can't be converted still yields an INTEGER
// token, with value 0 and one error. The limit is 64 bits: 18446744073709551615 passes and one
// more fails.
TEST(AslLexer, IntegerForms) {
    struct Case {
        const char* Source;
        const char* Tokens;
        const char* Error;  // extra text of the conversion error, if any
    } const Cases[] = {
        {"123", "INTEGER=123 ", nullptr},
        {"0x1F 0X1f", "INTEGER=31 INTEGER=31 ", nullptr},
        {"0x", "INTEGER=0 NAMESEG=X___ ", nullptr},
        {"0x1g", "INTEGER=1 NAMESEG=G___ ", nullptr},
        {"010", "INTEGER=8 ", nullptr},
        {"0", "INTEGER=0 ", nullptr},
        {"0xFFFFFFFFFFFFFFFF", "INTEGER=18446744073709551615 ", nullptr},
        {"18446744073709551615", "INTEGER=18446744073709551615 ", nullptr},
        {"08", "INTEGER=0 ", "Conversion error: AE_BAD_OCTAL_CONSTANT\n"},
        {"089", "INTEGER=0 ", "Conversion error: AE_BAD_OCTAL_CONSTANT\n"},
        {"0x10000000000000000", "INTEGER=0 ", "Conversion error: AE_BAD_HEX_CONSTANT\n"},
        {"18446744073709551616", "INTEGER=0 ", "Conversion error: AE_BAD_DECIMAL_CONSTANT\n"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Describe(Lex(C.Source)), C.Tokens) << C.Source;
        auto D = Diagnostics();
        if (C.Error) {
            ASSERT_EQ(D.size(), 1u) << C.Source;
            EXPECT_EQ(D[0].Id, 124);
            EXPECT_EQ(D[0].Text, C.Error);
        } else {
            EXPECT_TRUE(D.empty()) << C.Source;
        }
    }
}

TEST(AslLexer, ConvertIntegerLiteralSignsAndBlanks) {
    // ConvertIntegerLiteral is called directly below, so this only sets up the scanner and an
    // empty log for the count at the end.
    BeginStringInput("", "test.asl");
    EXPECT_EQ(ConvertIntegerLiteral("  \t42"), 42u);
    EXPECT_EQ(ConvertIntegerLiteral("+0x10"), 16u);
    // A minus sign negates modulo 2^64, so -1 has all 64 bits set.
    EXPECT_EQ(ConvertIntegerLiteral("-1"), ~uint64_t{0});
    EXPECT_EQ(ConvertIntegerLiteral("12a"), 0u);
    // Only "12a" reports; the three valid literals before it add nothing to the log.
    EXPECT_EQ(Diagnostics().size(), 1u);
}

// The largest value of each base converts; one more is a conversion error
// (reported, value 0), as is a digit outside the base.
TEST(AslLexer, ConvertIntegerLiteralAtTheLimit) {
    struct Case {
        const char* Text;
        uint64_t Value;
        bool Error;
    } const Cases[] = {
        {"18446744073709551615", ~uint64_t{0}, false},
        {"18446744073709551616", 0, true},
        {"99999999999999999999", 0, true},
        {"0xFFFFFFFFFFFFFFFF", ~uint64_t{0}, false},
        {"0x10000000000000000", 0, true},
        {"01777777777777777777777", ~uint64_t{0}, false},
        {"02000000000000000000000", 0, true},
        {"0x00000000000000000000001", 1, false},
        {"08", 0, true},
    };
    for (const Case& C : Cases) {
        BeginStringInput("", "test.asl");
        EXPECT_EQ(ConvertIntegerLiteral(C.Text), C.Value) << C.Text;
        EXPECT_EQ(Diagnostics().size(), C.Error ? 1u : 0u) << C.Text;
    }
}

// An octal escape takes at most three digits: "\1012" is octal 101, which is 65 or 'A', followed
// by a plain 2. An unknown escape keeps its character with warning 46. Values of 0 or above 127,
// such as \x80 (128) and \777 (511), are dropped with warning 55. In "x\0y" a NUL that was kept
// would cut the text to "x", so "xy" shows that it is gone.
TEST(AslLexer, StringEscapes) {
    struct Case {
        const char* Source;
        std::string Decoded;
        int Warning;  // message id, or 0
    } const Cases[] = {
        {R"("a\x41b")", "aAb", 0},
        {R"("\x4G")", std::string("\x04") + "G", 0},
        {R"("\101\60")", "A0", 0},
        {R"("\1012")", "A2", 0},
        {R"("\n\t\a\b\f\r\v")", "\n\t\a\b\f\r\v", 0},
        {R"("\"\'\\")", "\"'\\", 0},
        {R"("\q")", "q", 46},
        {R"("x\0y")", "xy", 55},
        {R"("\x80")", "", 55},
        {R"("\777")", "", 55},
        {R"("\x")", "", 55},
    };
    for (const Case& C : Cases) {
        auto Tokens = Lex(C.Source);
        // Must be an ASSERT, since the lines below index Tokens[0].
        ASSERT_EQ(Tokens.size(), 1u) << C.Source;
        EXPECT_EQ(Tokens[0].Code, PARSEOP_STRING_LITERAL);
        EXPECT_EQ(Tokens[0].Text, C.Decoded) << C.Source;
        auto D = Diagnostics();
        if (C.Warning) {
            ASSERT_EQ(D.size(), 1u) << C.Source;
            EXPECT_EQ(D[0].Id, C.Warning) << C.Source;
            EXPECT_EQ(D[0].Level, LevelWarning);
        } else {
            EXPECT_TRUE(D.empty()) << C.Source;
        }
    }
}

// An open string or comment, or a string that is too long, gives one error and then the end of
// input. The long string is closed and followed by Zero, yet ONE remains the only token.
TEST(AslLexer, UnterminatedTextEndsTheStream) {
    struct Case {
        std::string Source;
        int Error;
    } const Cases[] = {
        {"One \"abc", 24},
        {"One /* comment", 24},
        {"One \"" + std::string(5000, 'a') + "\" Zero", 121},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Describe(Lex(C.Source)), "ONE ");
        auto D = Diagnostics();
        ASSERT_EQ(D.size(), 1u);
        EXPECT_EQ(D[0].Id, C.Error);
        EXPECT_EQ(D[0].Level, LevelError);
        if (C.Error == 121) {
            EXPECT_EQ(D[0].Text, "Max length 4096");
        }
    }
    // 4095 characters still fit.
    auto Tokens = Lex("\"" + std::string(4095, 'b') + "\"");
    ASSERT_EQ(Tokens.size(), 1u);
    EXPECT_EQ(Tokens[0].Text.size(), 4095u);
    EXPECT_TRUE(Diagnostics().empty());
}

// Comments don't nest: each inner opener only warns, and the first closing mark ends the whole
// comment, so Zero is scanned. A line comment may also end at the end of input without a newline.
TEST(AslLexer, CommentsAndNestedCommentWarning) {
    EXPECT_EQ(Describe(Lex("/* a /* b /* c */ Zero // One\nOnes")), "ZERO ONES ");
    auto D = Diagnostics();
    ASSERT_EQ(D.size(), 2u);
    EXPECT_EQ(D[0].Id, 77);
    EXPECT_EQ(D[1].Id, 77);
    EXPECT_EQ(Describe(Lex("/**/One//x")), "ONE ");
    EXPECT_TRUE(Diagnostics().empty());
}

TEST(AslLexer, SourceCopyAndColumns) {
    Lex("\tZero\nabc\tOne // note\n");
    EXPECT_EQ(Globals.CurrentLineNumber, 3u);
    // The offset counts characters of the source copy after tab expansion: "    Zero" and its
    // newline make 9, "abc One // note" and its newline make 16.
    EXPECT_EQ(Globals.CurrentLineOffset, 9u + 16u);
    // Tabs become blanks up to the next multiple of 4; a line comment keeps its newline.
    EXPECT_EQ(SourceCopy(), "    Zero\nabc One // note\n");

    BeginStringInput("\tZero", "test.asl");
    EXPECT_EQ(NextToken(), PARSEOP_ZERO);
    // The column is the one after the token: the tab reaches 4 and Zero adds 4.
    EXPECT_EQ(Globals.CurrentColumn, 8u);
    BeginStringInput("abc\tZero", "test.asl");
    EXPECT_EQ(NextToken(), PARSEOP_NAMESEG);
    EXPECT_EQ(NextToken(), PARSEOP_ZERO);
    EXPECT_EQ(Globals.CurrentColumn, 8u);
    BeginStringInput("abcd\tZero", "test.asl");
    EXPECT_EQ(NextToken(), PARSEOP_NAMESEG);
    EXPECT_EQ(NextToken(), PARSEOP_ZERO);
    // A tab at a multiple of 4 still moves on a full stop: from 4 to 8, and Zero ends at 12.
    EXPECT_EQ(Globals.CurrentColumn, 12u);
}

// Blanks and words are taken in runs: the source copy, the columns and the
// line count must come out as character by character, across input blocks
// and at the end of a full line buffer.
TEST(AslLexer, RunsOfBlanksAndWordsKeepTheSourceCopy) {
    std::string Source;
    for (int I = 0; I < 5000; ++I) Source += "        Zero   ABCD    One\n";  // passes a 64 KB input block
    Source += std::string(Settings.LineBufferSize + 100, ' ') + "Revision";    // fills the line buffer
    Source += "\n   \t  Ones  XYZ\n";
    BeginStringInput(Source, "test.asl");
    std::vector<int> Codes;
    std::string LastName;
    // Calls NextToken() directly because Lex would stop after 1000 tokens and this source has
    // 15003. The size check ends the loop if the scanner never reports the end.
    for (int Code; (Code = NextToken()) != 0 && Codes.size() < 20000;) {
        Codes.push_back(Code);
        if (Code == PARSEOP_NAMESEG) LastName = LastTokenValue().String;
    }
    // Three tokens from each of the 5000 lines, then Revision, Ones and XYZ, which puts Revision
    // at index 15000.
    ASSERT_EQ(Codes.size(), 5000u * 3 + 3);
    EXPECT_EQ(Codes[1], PARSEOP_NAMESEG);
    EXPECT_EQ(Codes[15000], PARSEOP_REVISION);
    EXPECT_EQ(Codes[15001], PARSEOP_ONES);
    EXPECT_EQ(LastName, "XYZ_");
    EXPECT_EQ(Globals.CurrentColumn, 0u);
    std::string Expected = Source;
    Expected.replace(Expected.find('\t'), 1, " ");  // from column 3 to 4
    std::string Copy = SourceCopy();
    EXPECT_EQ(Copy.size(), Expected.size());
    // Cutting the long line must not add a newline to the copy. EXPECT_TRUE keeps a failure from
    // printing both texts, which are well over 100 KB.
    EXPECT_TRUE(Copy == Expected);
    // The long line is cut where the buffer is full, which counts as a line.
    EXPECT_EQ(Globals.CurrentLineNumber, 5000u + 1 + 1 + 1 + 1 + 1);
}

// Words read in place from the lookahead and words read through its refill
// give the same tokens and source copy, at every position of a word across
// the end of a 64 KB input block.
TEST(AslLexer, WordsAcrossTheInputBlockEnd) {
    const std::string Words = "DWordMemory ABCDEFGH _sb.pci0 ResourceConsumerX Zero\n";
    for (size_t Shift = 0; Shift <= 40; ++Shift) {
        // Shift is the number of characters of Words that lie before the block end. With 0 the
        // first word opens the new block, with 11 DWordMemory ends exactly at the boundary, and
        // with 40 the boundary falls inside ResourceConsumerX.
        std::string Source = std::string(64 * 1024 - Shift, ' ') + Words;
        EXPECT_EQ(Describe(Lex(Source)),
                  "DWORDMEMORY NAMESEG=ABCD NAMESEG=EFGH NAMESTRING=_SB.PCI0 RESOURCETYPE_CONSUMER NAMESEG=X___ ZERO ")
            << Shift;
        EXPECT_TRUE(SourceCopy() == Source) << Shift;
    }
}

TEST(AslLexer, LineMarkersMoveTheLineAndFile) {
    Lex(std::string(9, '\n') + "#line 40 \"x.asl\"\nZero");
    EXPECT_EQ(Globals.CurrentLineNumber, 40u);
    EXPECT_EQ(Globals.LogicalLineNumber, 40u);
    EXPECT_STREQ(LexerFilename(), "x.asl");
    EXPECT_EQ(SourceCopy(), std::string(39, '\n') + "Zero");

    // A smaller number writes nothing; a marker without a number only ends the line.
    Lex("One\n#LINE 1\nZero\n#line\nOne");
    EXPECT_EQ(Globals.CurrentLineNumber, 2u);
    EXPECT_STREQ(LexerFilename(), "test.asl");
    EXPECT_EQ(SourceCopy(), "One\nZero\nOne");
}

// An included stream that is no file (here a pipe) is read a block at a time
// as the scanner goes: a number across two blocks is one token, and the
// text read comes out whole in the source copy.
TEST(AslLexer, IncludedPipeIsReadAsTheScannerNeedsIt) {
    BeginStringInput("Zero", "outer.asl");
    EXPECT_EQ(NextToken(), PARSEOP_ZERO);
    const std::string Text = std::string(65530, ' ') + "123456789 Ones\n";
    int Ends[2];
    ASSERT_EQ(pipe(Ends), 0);
    std::thread Writer([&Text, Out = Ends[1]] {
        for (size_t Done = 0; Done < Text.size();) {
            ssize_t Wrote = write(Out, Text.data() + Done, Text.size() - Done);
            if (Wrote <= 0) break;
            Done += static_cast<size_t>(Wrote);
        }
        close(Out);
    });
    std::FILE* Inner = fdopen(Ends[0], "r");
    ASSERT_NE(Inner, nullptr);
    PushInputFile(Inner, "pipe.asl");
    EXPECT_EQ(NextToken(), PARSEOP_INTEGER);
    EXPECT_EQ(LastTokenValue().Integer, 123456789u);
    EXPECT_EQ(NextToken(), PARSEOP_ONES);
    EXPECT_EQ(NextToken(), PARSEOP_INCLUDE_END);
    Writer.join();
    EXPECT_EQ(NextToken(), 0);
    EXPECT_EQ(SourceCopy(), "Zero" + Text);
}

// Such a stream is read only as far as the scanner has come: the writer
// sends one block, waits until the scanner has its tokens, and only then
// sends the rest and ends the stream (a scanner that read to the end first
// would find the stream ended by the writer giving up after five seconds).
TEST(AslLexer, IncludedPipeIsNotReadToItsEndFirst) {
    BeginStringInput("", "outer.asl");
    std::string Block = "One Ones";
    Block.resize(65536, ' ');  // one read block, and what a pipe holds
    std::atomic<bool> Scanned{false};
    bool GaveUp = false;
    int Ends[2];
    ASSERT_EQ(pipe(Ends), 0);
    std::thread Writer([&, Out = Ends[1]] {
        ASSERT_EQ(write(Out, Block.data(), Block.size()), static_cast<ssize_t>(Block.size()));
        auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Scanned && std::chrono::steady_clock::now() < Until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GaveUp = !Scanned;
        ASSERT_EQ(write(Out, "Zero\n", 5), 5);
        close(Out);
    });
    std::FILE* Inner = fdopen(Ends[0], "r");
    ASSERT_NE(Inner, nullptr);
    PushInputFile(Inner, "pipe.asl");
    EXPECT_EQ(NextToken(), PARSEOP_ONE);
    EXPECT_EQ(NextToken(), PARSEOP_ONES);
    Scanned = true;
    EXPECT_EQ(NextToken(), PARSEOP_ZERO);
    EXPECT_EQ(NextToken(), PARSEOP_INCLUDE_END);
    Writer.join();
    EXPECT_FALSE(GaveUp);
}

TEST(AslLexer, IncludeStackRestoresOuterPosition) {
    BeginStringInput("Zero\nOne\nOnes", "outer.asl");
    EXPECT_EQ(NextToken(), PARSEOP_ZERO);
    EXPECT_EQ(NextToken(), PARSEOP_ONE);
    std::FILE* Inner = std::tmpfile();
    std::fputs("Revision\n\nDebug\n", Inner);
    std::rewind(Inner);
    // Saved before the push, which restarts the count at 1 for the inner file.
    uint32_t OuterLine = Globals.CurrentLineNumber;
    PushInputFile(Inner, "inner.asl");
    EXPECT_EQ(Globals.CurrentLineNumber, 1u);
    EXPECT_EQ(NextToken(), PARSEOP_REVISION);
    EXPECT_STREQ(LexerFilename(), "inner.asl");
    EXPECT_EQ(NextToken(), PARSEOP_DEBUG);
    EXPECT_EQ(Globals.CurrentLineNumber, 3u);
    uint32_t Logical = Globals.LogicalLineNumber;
    // The end of an included file is a token of its own, not 0, and the outer name and line are
    // already back when it is returned.
    EXPECT_EQ(NextToken(), PARSEOP_INCLUDE_END);
    EXPECT_STREQ(LexerFilename(), "outer.asl");
    EXPECT_EQ(Globals.CurrentLineNumber, OuterLine);
    // Unlike the current line number, the logical one doesn't fall back on return to the outer
    // file.
    EXPECT_GE(Globals.LogicalLineNumber, Logical);
    EXPECT_EQ(NextToken(), PARSEOP_ONES);
    EXPECT_EQ(NextToken(), 0);
    EXPECT_EQ(PopInputFile(), -1);
}

// A parse that ends inside Include files (an error limit, a parser that
// gave up) leaves them open; the next input closes them. Without that, a
// process running many inputs (the tests, the fuzz targets) ran out of file
// descriptors, and an include then failed to open where it had opened before.
TEST(AslLexer, IncludeFilesLeftOpenAreClosedBeforeTheNextInput) {
    BeginStringInput("Zero", "outer.asl");
    std::vector<int> Descriptors;
    for (const char* Name : {"first.asl", "second.asl"}) {
        std::FILE* Inner = std::tmpfile();
        ASSERT_NE(Inner, nullptr);
        std::fputs("One\n", Inner);
        std::rewind(Inner);
        Descriptors.push_back(fileno(Inner));
        PushInputFile(Inner, Name);
        EXPECT_EQ(NextToken(), PARSEOP_ONE);
    }
    ResetInputState();
    for (int Descriptor : Descriptors) {
        errno = 0;
        EXPECT_EQ(fcntl(Descriptor, F_GETFD), -1) << "descriptor " << Descriptor << " still open";
        EXPECT_EQ(errno, EBADF);
    }
    EXPECT_EQ(PopInputFile(), -1);
}

TEST(AslLexer, KeywordStatistics) {
    Lex("Method Store Zero Device Add");
    EXPECT_EQ(Globals.TotalKeywords, 4u);
    EXPECT_EQ(Globals.TotalNamedObjects, 2u);
    EXPECT_EQ(Globals.TotalExecutableOpcodes, 2u);
    EXPECT_EQ(LookupKeyword("DefinitionBlock"), PARSEOP_DEFINITIONBLOCK);
    EXPECT_EQ(LookupKeyword("SMBBlockProcessCall"), PARSEOP_ACCESSATTRIB_BLOCK_CALL);
    // LookupKeyword needs the whole text to match; the scanner, by contrast, can take a keyword
    // from the front of a longer word, as in "ZeroX".
    EXPECT_EQ(LookupKeyword("Device2"), 0);
}

// Words of four characters or fewer, which the disassembler asks about for
// every name segment it prints, in any case, with a NUL or a character short.
TEST(AslLexer, ShortKeywordLookup) {
    struct Case {
        std::string_view Text;
        uint16_t Code;
    };
    const Case Cases[] = {
        {"ONES", PARSEOP_ONES}, {"Ones", PARSEOP_ONES}, {"ONE", PARSEOP_ONE},   {"IF", PARSEOP_IF},
        {"ARG0", PARSEOP_ARG0}, {"io", PARSEOP_IO},     {"ONE_", 0},            {"ON", 0},
        {"O", 0},               {"PCI0", 0},            {"_SB_", 0},            {std::string_view("IF\0", 3), 0},
        {std::string_view("ONE\0", 4), 0},             {"ARG7", 0},            {"ZER", 0},
    };
    for (const Case& C : Cases) EXPECT_EQ(LookupKeyword(C.Text), C.Code) << C.Text;
}

TEST(AslLexer, ArbitraryBytesNeverCrash) {
    std::string Noise;
    // 131 is odd, so the low byte runs through all 256 values before repeating; 4096 bytes hold
    // each value 16 times, NUL included.
    for (int I = 0; I < 4096; ++I) Noise.push_back(static_cast<char>((I * 131 + 7) & 0xFF));
    // Enough stray bytes reach the error limit, which ends the run by an abort.
    try {
        Lex(Noise);
    } catch (...) {
    }
    // Also shows that a new scan can start after one that was left by an exception.
    Lex(std::string(100000, 'a'));
    Lex(std::string(50000, '\\') + std::string(50000, '^'));
    SUCCEED();
}

}  // namespace
}  // namespace velt
