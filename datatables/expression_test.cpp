// Tests of data-table integer expressions: values, precedence, number forms,
// labels, and the diagnostics of divide by zero, undefined labels and syntax
// errors.
#include "datatables/expression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "driver/test_support.h"

namespace velt {
namespace {

// Runs DtEvaluateExpression on short texts and checks both the returned value and the diagnostics
// left in the driver's log. The fixture supplies a context with a recognizable position and a
// small label table, Eval evaluates a text in that context, and Logged copies the log into a
// vector to compare. The log is shared driver state, so tests that count its entries reset it
// between cases. Further tests cover the parser's nesting limit and the debug trace.
struct Diagnostic {
    uint8_t Level;
    uint8_t MessageId;
    uint32_t Line;
    uint32_t Column;
    std::string Extra;
};

class DtExpression : public testing::Test {
protected:
    void SetUp() override {
        test::ResetDriverState();
        // The position values are arbitrary but distinct, so a report that mixes up line, offset
        // and column shows up in the checks.
        Context.Filename = "table.dsl";
        Context.Line = 7;
        Context.ByteOffset = 120;
        Context.Column = 35;
        Context.LabelOffset = &FindLabel;
        Context.User = this;
    }
    void TearDown() override { test::ResetDriverState(); }

    // Static because LabelOffset is a plain function pointer. It knows two labels, "Start" at 0x24
    // and "End2" at 0x100; the second has a digit in its name to exercise the label scanner.
    static bool FindLabel(std::string_view Name, uint32_t* Offset, void* User) {
        (void)User;
        if (Name == "Start") {
            *Offset = 0x24;
            return true;
        }
        if (Name == "End2") {
            *Offset = 0x100;
            return true;
        }
        return false;
    }

    uint64_t Eval(const std::string& Text) { return DtEvaluateExpression(Text.c_str(), Context); }

    // Copies the linked records in log order, so the result can be inspected apart from the list.
    // A null message becomes an empty string, since std::string cannot be built from null.
    static std::vector<Diagnostic> Logged() {
        std::vector<Diagnostic> Out;
        for (const ErrorRecord* R = DiagnosticLogHead(); R; R = R->Next) {
            Out.push_back({R->Level, R->MessageId, R->LineNumber, R->Column, R->Message ? R->Message : ""});
        }
        return Out;
    }

    // Tests may change it, as the undefined-label test does when it removes the hook; SetUp fills
    // a new fixture object for each test.
    DtExpressionContext Context;
};

TEST_F(DtExpression, EvaluatesValuesAndPrecedence) {
    struct Case {
        const char* Text;
        uint64_t Value;
    };
    // Some results traced: "8-2-1" groups as (8-2)-1 = 5, and "40/4/2" as 0x40/4 = 0x10, then 8.
    // In "1<<4+1" the sum comes first, giving 1<<5 = 0x20. "A|5^3&1" takes 3&1 = 1, 5^1 = 4, A|4 =
    // E. In "~0 >> 3C" the count is hexadecimal, 60, which leaves the top four bits, 0xF.
    const Case Cases[] = {
        // Numbers are hexadecimal with or without 0x; a character that starts
        // no token ends the expression.
        {"10", 0x10},
        {"0x10", 0x10},
        {"0X1f", 0x1F},
        {"10h", 0x10},
        {"abcdef", 0xABCDEF},
        {"12 .5", 0x12},
        {"1 = 2", 1},
        {"0x", 0},
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
        {"000000000000000000001", 1},
        {"  5\t+ 1 ", 6},
        {"5\n", 5},
        // Precedence and left association.
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"8-2-1", 5},
        {"1<<4+1", 0x20},
        {"40/4/2", 8},
        {"A|5^3&1", 0xE},
        {"1 == 1 < 2", 1},
        {"2 == 2 == 1", 1},
        {"1 || 0 && 0", 1},
        {"1 && 0 || 1", 1},
        {"!1+1", 1},
        {"!(1+1)", 0},
        {"~0 >> 3C", 0xF},
        {"3 + 4 << 1", 0xE},
        {"1 < 2 == 2 > 1", 1},
        // Operators.
        {"!0", 1},
        {"!5", 0},
        {"~0", 0xFFFFFFFFFFFFFFFF},
        {"~~5", 5},
        {"1 - 2", 0xFFFFFFFFFFFFFFFF},
        {"FFFFFFFFFFFFFFFF * 2", 0xFFFFFFFFFFFFFFFE},
        {"10 / 3", 5},
        {"7 % 3", 1},
        {"1 << 3F", 0x8000000000000000},
        {"1 << 40", 0},
        {"80 >> 41", 0},
        {"FF >= FF", 1},
        {"FF <= FE", 0},
        {"3 != 3", 0},
        {"6 & 3", 2},
        {"6 ^ 3", 5},
        {"6 | 3", 7},
        {"2 && 3", 1},
        {"0 || 0", 0},
        {"$Start + 4", 0x28},
        {"$End2 - $Start", 0xDC},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Eval(C.Text), C.Value) << C.Text;
    }
    // Covers the whole table: an expression cut short by a character that starts no token, such as
    // "1 = 2", must not log anything either.
    EXPECT_TRUE(Logged().empty());
}

TEST_F(DtExpression, DivideByZeroReportsAtTheFieldAndGivesZero) {
    struct Case {
        const char* Text;
        uint64_t Value;
    };
    // The last case shows that only the failing quotient becomes 0: 1 + 0 = 1.
    const Case Cases[] = {{"5/0", 0}, {"5 % 0", 0}, {"1 + 5/(3-3)", 1}};
    for (const Case& C : Cases) {
        // Without a reset per case the log would keep growing and the count of one below would
        // fail from the second case on.
        test::ResetDriverState();
        EXPECT_EQ(Eval(C.Text), C.Value) << C.Text;
        const auto Log = Logged();
        // ASSERT rather than EXPECT, because the next lines index the first entry.
        ASSERT_EQ(Log.size(), 1u) << C.Text;
        EXPECT_EQ(Log[0].Level, LevelError);
        // The literal number is checked instead of the Msg constant, so renumbering the message
        // makes the test fail.
        EXPECT_EQ(Log[0].MessageId, 149);
        EXPECT_STREQ(MessageText(Log[0].MessageId), "Expression contains divide-by-zero");
        EXPECT_EQ(Log[0].Line, 7u);
        EXPECT_EQ(Log[0].Column, 35u);
    }
}

TEST_F(DtExpression, NumberWiderThan64BitsIsAnErrorAndGivesZero) {
    struct Case {
        const char* Text;
        uint64_t Value;
        const char* Extra;
    };
    // The second case keeps its 1 because only the oversized operand counts as 0, and its message
    // quotes the number with the prefix. The third is quoted as its first forty digits followed by
    // three dots.
    const Case Cases[] = {
        {"10000000000000000", 0, "10000000000000000"},  // 17 significant digits
        {"1 + 0x1FFFFFFFFFFFFFFFF", 1, "0x1FFFFFFFFFFFFFFFF"},
        {"99999999999999999999999999999999999999999999999999", 0, "9999999999999999999999999999999999999999..."},
    };
    for (const Case& C : Cases) {
        test::ResetDriverState();
        EXPECT_EQ(Eval(C.Text), C.Value) << C.Text;
        const auto Log = Logged();
        ASSERT_EQ(Log.size(), 1u) << C.Text;
        EXPECT_EQ(Log[0].Level, LevelError);
        EXPECT_EQ(Log[0].MessageId, 151);
        EXPECT_EQ(Log[0].Extra, C.Extra);
    }
    // Sixteen digits still fit.
    test::ResetDriverState();
    EXPECT_EQ(Eval("FFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(DtExpression, UndefinedLabelReportsItsNameAndGivesZero) {
    // The missing label counts as 0 and the addition still runs, giving 1.
    EXPECT_EQ(Eval("$Missing + 1"), 1u);
    auto Log = Logged();
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Level, LevelError);
    EXPECT_EQ(Log[0].MessageId, 157);
    EXPECT_STREQ(MessageText(Log[0].MessageId), "Label is undefined");
    EXPECT_EQ(Log[0].Extra, "$Missing");

    // Without a label hook every label is undefined.
    test::ResetDriverState();
    Context.LabelOffset = nullptr;
    EXPECT_EQ(Eval("$Start"), 0u);
    Log = Logged();
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].MessageId, 157);
}

TEST_F(DtExpression, SyntaxErrorsCarryTheParserDescription) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    // The expected texts contain token names, so renaming a token in the grammar changes them. In
    // "5 6" the second number is the surprise, since no operator stands between the two.
    const Case Cases[] = {
        {"", "syntax error, unexpected EXPOP_EOF"},
        {"$_x", "syntax error, unexpected EXPOP_EOF"},  // "$_" starts no label
        {"5 6", "syntax error, unexpected EXPOP_NUMBER"},
        {"(1+2", "syntax error, unexpected EXPOP_EOF"},
        {"1+)", "syntax error, unexpected EXPOP_PAREN_CLOSE"},
    };
    for (const Case& C : Cases) {
        test::ResetDriverState();
        EXPECT_EQ(Eval(C.Text), 0u) << C.Text;
        const auto Log = Logged();
        ASSERT_EQ(Log.size(), 1u) << C.Text;
        EXPECT_EQ(Log[0].Level, LevelError);
        EXPECT_EQ(Log[0].MessageId, 124);
        // This message has no text of its own; the parser's description arrives as the extra text.
        EXPECT_STREQ(MessageText(Log[0].MessageId), "");
        EXPECT_EQ(Log[0].Extra, C.Message) << C.Text;
        EXPECT_EQ(Log[0].Line, 7u);
    }
}

TEST_F(DtExpression, DeepNestingIsBoundedNotACrash) {
    // Each open parenthesis stays on the parser's stack until its partner is read, so this depth
    // has to fit.
    const std::string Nested = std::string(3000, '(') + "2" + std::string(3000, ')');
    EXPECT_EQ(Eval(Nested), 2u);
    EXPECT_TRUE(Logged().empty());

    std::string Long = "1";
    // Length alone must not exhaust the stack: additions group to the left, so each sum is reduced
    // before the next one is read. The initial 1 plus 20000 more gives 20001.
    for (int I = 0; I < 20000; ++I) Long += "+1";
    EXPECT_EQ(Eval(Long), 20001u);

    // Deep enough to hit the parser's stack limit, which ends the parse with an error and a value
    // of 0.
    EXPECT_EQ(Eval(std::string(50000, '(')), 0u);
    const auto Log = Logged();
    // One entry in total also proves that the long sum before it logged nothing.
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Extra, "memory exhausted");
}

TEST_F(DtExpression, TracesEachStepWithDebugOutput) {
    // DebugFlag is a global setting, so its old value is put back for the tests that follow.
    const bool Saved = Settings.DebugFlag;
    Settings.DebugFlag = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Eval("2*3+!0"), 7u);
    const std::string Trace = testing::internal::GetCapturedStderr();
    Settings.DebugFlag = Saved;
    // The lines follow the order of evaluation: 2*3, then !0, then the sum. The unary step repeats
    // its operand on the right.
    EXPECT_EQ(Trace,
              "**** Input expression: 2*3+!0  (Base 16)\n"
              "IntegerEval: (0000000000000002 MULTIPLY 0000000000000003) = 0000000000000006\n"
              "IntegerEval: (0000000000000000 LOGICAL_NOT 0000000000000000) = 0000000000000001\n"
              "IntegerEval: (0000000000000006 ADD 0000000000000001) = 0000000000000007\n"
              "**** Parser returned value: 7 (0000000000000007)\n");
}

}  // namespace
}  // namespace velt
