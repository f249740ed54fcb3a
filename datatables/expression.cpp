// datatables/expression.cpp: the scanner and the operators of data-table
// integer expressions; the grammar is dtexpr.y.
#include "datatables/expression.h"

#include <cstdio>
#include <string>

#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "dtexpr.tab.hpp"

namespace velt {

namespace {

// Turns the text of one integer expression into an unsigned 64-bit value. DtEvaluateExpression
// sets up a DtExprParser and hands it to the generated parser, which pulls tokens from Scan
// through DtExprlex; the number, label, unary and binary functions compute the values, and
// DtExprSetResult stores the final one. That state object is what the calls share: Scan moves its
// cursor, and the error paths read its context to find the field to blame. A failing number, label
// or division is reported and counts as 0 so that evaluation can go on, while a failed parse makes
// the whole result 0.
bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

bool IsLetterOrDigit(char C) { return IsLetter(C) || (C >= '0' && C <= '9'); }

// Expects a hexadecimal digit, since whatever is not 0-9 or a-f is computed as an upper-case
// letter: 'f' and 'F' both give 15. DtExprNumber catches other characters by comparing the result
// with the base.
uint32_t DigitValue(char C) {
    if (C >= '0' && C <= '9') return static_cast<uint32_t>(C - '0');
    if (C >= 'a' && C <= 'f') return static_cast<uint32_t>(C - 'a' + 10);
    return static_cast<uint32_t>(C - 'A' + 10);
}

// Operator names for the evaluation trace.
const char* OperatorName(int Operator) {
    switch (Operator) {
        case EXPOP_LOGICAL_NOT: return "LOGICAL_NOT";
        case EXPOP_ONES_COMPLIMENT: return "ONES_COMPLIMENT";
        case EXPOP_MULTIPLY: return "MULTIPLY";
        case EXPOP_DIVIDE: return "DIVIDE";
        case EXPOP_MODULO: return "MODULO";
        case EXPOP_ADD: return "ADD";
        case EXPOP_SUBTRACT: return "SUBTRACT";
        case EXPOP_SHIFT_RIGHT: return "SHIFT_RIGHT";
        case EXPOP_SHIFT_LEFT: return "SHIFT_LEFT";
        case EXPOP_GREATER: return "GREATER";
        case EXPOP_LESS: return "LESS";
        case EXPOP_GREATER_EQUAL: return "GREATER_EQUAL";
        case EXPOP_LESS_EQUAL: return "LESS_EQUAL";
        case EXPOP_EQUAL: return "EQUAL";
        case EXPOP_NOT_EQUAL: return "NOT_EQUAL";
        case EXPOP_AND: return "AND";
        case EXPOP_XOR: return "XOR";
        case EXPOP_OR: return "OR";
        case EXPOP_LOGICAL_AND: return "LOGICAL_AND";
        case EXPOP_LOGICAL_OR: return "LOGICAL_OR";
        default: return "UNKNOWN";
    }
}

// High and Low split a value into 32-bit halves, so that the trace can print 64 bits with two
// %8.8X fields.
uint32_t High(uint64_t Value) { return static_cast<uint32_t>(Value >> 32); }
uint32_t Low(uint64_t Value) { return static_cast<uint32_t>(Value); }

}  // namespace

// State of one evaluation: the scanner's position and the result.
struct DtExprParser {
    // Points into the caller's text, which is not copied and must stay alive until the parse ends.
    const char* Cursor;
    bool Ended;  // the end token has been returned
    const DtExpressionContext* Context;
    // Stays 0 until DtExprSetResult is called.
    uint64_t Result;
};

namespace {

// Places the error at the field that holds the expression, not at the character inside it.
// ExtraText may be null, as it is for a division by zero.
void Report(const DtExprParser* Parser, uint8_t MessageId, const char* ExtraText) {
    const DtExpressionContext& C = *Parser->Context;
    ReportAtPosition(LevelError, MessageId, C.Line, C.Line, C.ByteOffset, C.Column, C.Filename, ExtraText);
}

void TraceStep(uint64_t Left, int Operator, uint64_t Right, uint64_t Result) {
    DebugPrint(0, "IntegerEval: (%8.8X%8.8X %s %8.8X%8.8X) = %8.8X%8.8X\n", High(Left), Low(Left),
               OperatorName(Operator), High(Right), Low(Right), High(Result), Low(Result));
}

// Reads one token. Blanks and tabs are skipped; a character that starts no
// token ends the expression like the end of the text does.
int Scan(DtExprParser* Parser, DtExprValue* Value) {
    // A token code of 0 is the parser's own end of input. The end token itself does not have to
    // move the cursor, so without this flag the same character would yield end tokens forever.
    if (Parser->Ended) return 0;
    const char* P = Parser->Cursor;
    while (*P == ' ' || *P == '\t') ++P;
    const char* Start = P;
    int Token;
    char C = *P;
    // Chooses between a two-character and a one-character operator and moves past it: "!="
    // advances by 2, "!" by 1. Reading P[1] stays within the text because *P is not the terminator
    // here.
    auto Two = [&](char Second, int Long, int Short) {
        if (P[1] == Second) {
            P += 2;
            return Long;
        }
        P += 1;
        return Short;
    };
    // The prefix counts only with a digit behind it. A bare "0x" is read as the number 0, and the
    // "x" then ends the expression.
    if (C == '0' && (P[1] == 'x' || P[1] == 'X') && IsHexDigit(P[2])) {
        P += 2;
        while (IsHexDigit(*P)) ++P;
        Token = EXPOP_HEX_NUMBER;
    } else if (IsHexDigit(C)) {
        while (IsHexDigit(*P)) ++P;
        Token = EXPOP_NUMBER;
    } else if (C == '$' && IsLetter(P[1])) {
        // The first character after "$" must be a letter and later ones may be digits, so "$End2"
        // is one label while "$_x" ends the expression at the "$".
        P += 2;
        while (IsLetterOrDigit(*P)) ++P;
        Token = EXPOP_LABEL;
    } else {
        switch (C) {
            case '(': P += 1; Token = EXPOP_PAREN_OPEN; break;
            case ')': P += 1; Token = EXPOP_PAREN_CLOSE; break;
            case '~': P += 1; Token = EXPOP_ONES_COMPLIMENT; break;
            case '*': P += 1; Token = EXPOP_MULTIPLY; break;
            case '/': P += 1; Token = EXPOP_DIVIDE; break;
            case '%': P += 1; Token = EXPOP_MODULO; break;
            case '+': P += 1; Token = EXPOP_ADD; break;
            case '-': P += 1; Token = EXPOP_SUBTRACT; break;
            case '^': P += 1; Token = EXPOP_XOR; break;
            case '!': Token = Two('=', EXPOP_NOT_EQUAL, EXPOP_LOGICAL_NOT); break;
            case '&': Token = Two('&', EXPOP_LOGICAL_AND, EXPOP_AND); break;
            case '|': Token = Two('|', EXPOP_LOGICAL_OR, EXPOP_OR); break;
            case '<':
                // Shifts are tested first because Two knows just one second character; "<<" would
                // otherwise come out as two "<" tokens.
                if (P[1] == '<') {
                    P += 2;
                    Token = EXPOP_SHIFT_LEFT;
                } else {
                    Token = Two('=', EXPOP_LESS_EQUAL, EXPOP_LESS);
                }
                break;
            case '>':
                if (P[1] == '>') {
                    P += 2;
                    Token = EXPOP_SHIFT_RIGHT;
                } else {
                    Token = Two('=', EXPOP_GREATER_EQUAL, EXPOP_GREATER);
                }
                break;
            case '=':
                if (P[1] == '=') {
                    P += 2;
                    Token = EXPOP_EQUAL;
                    break;
                }
                // A single "=" is no operator and ends the expression, so "1 = 2" evaluates to 1.
                Token = EXPOP_EOF;
                break;
            case '\n': P += 1; Token = EXPOP_NEW_LINE; break;
            // The terminating NUL lands here too. P does not move, so the cursor cannot run past
            // the end of the text.
            default: Token = EXPOP_EOF; break;
        }
    }
    if (Token == EXPOP_EOF || Token == EXPOP_NEW_LINE) Parser->Ended = true;
    Parser->Cursor = P;
    Value->Value = 0;
    // The token is a slice of the source without a terminator, and Length includes the "$" or
    // "0x". The value stays 0 here; DtExprNumber and DtExprLabel work it out from the slice.
    Value->Text = Start;
    Value->Length = static_cast<uint32_t>(P - Start);
    return Token;
}

}  // namespace

// Builds the value digit by digit from the left: "0x1F" gives 1, then 1 * 16 + 15 = 31. Parser may
// be null, in which case an overflow gives 0 without a message.
uint64_t DtExprNumber(DtExprParser* Parser, const DtExprValue& Token, uint32_t Base) {
    const char* P = Token.Text;
    const char* End = Token.Text + Token.Length;
    if (Base == 16 && End - P > 2 && P[0] == '0' && (P[1] == 'x' || P[1] == 'X')) P += 2;
    uint64_t Value = 0;
    for (; P < End; ++P) {
        uint32_t Digit = DigitValue(*P);
        // A digit outside the base makes the number 0 without a report, for example "1A" in base
        // 10.
        if (Digit >= Base) return 0;
        // Tested before multiplying, since the product could wrap unnoticed. In base 16 with digit
        // F the limit is 0x0FFFFFFFFFFFFFFF, so sixteen F's pass and a seventeenth digit fails;
        // leading zeros leave Value at 0 and do not count.
        if (Value > (UINT64_MAX - Digit) / Base) {
            // A number wider than 64 bits counts as 0; say so, rather than
            // quietly storing a zero the user never wrote. The number is
            // quoted in the message, shortened when it is very long.
            if (Parser) {
                std::string Text(Token.Text, Token.Length);
                if (Text.size() > 40) Text = Text.substr(0, 40) + "...";
                Report(Parser, Msg::IntegerSize, Text.c_str());
            }
            return 0;
        }
        Value = Value * Base + Digit;
    }
    return Value;
}

uint64_t DtExprLabel(DtExprParser* Parser, const DtExprValue& Token) {
    // The lookup gets the name without its "$"; the error message below quotes it with the "$".
    const std::string_view Name(Token.Text + 1, Token.Length - 1);
    const DtExpressionContext& C = *Parser->Context;
    uint32_t Offset = 0;
    if (C.LabelOffset && C.LabelOffset(Name, &Offset, C.User)) return Offset;
    const std::string Label(Token.Text, Token.Length);
    Report(Parser, Msg::LabelUndefined, Label.c_str());
    return 0;
}

uint64_t DtExprUnary(DtExprParser*, int Operator, uint64_t Operand) {
    // An operator other than LOGICAL_NOT is taken as the ones' complement.
    uint64_t Result = Operator == EXPOP_LOGICAL_NOT ? (Operand == 0 ? 1 : 0) : ~Operand;
    // The trace format has two operands, so a unary step shows its operand on both sides.
    TraceStep(Operand, Operator, Operand, Result);
    return Result;
}

// Arithmetic is unsigned and wraps, so 1 - 2 gives 0xFFFFFFFFFFFFFFFF, and comparisons give 1 or
// 0. Both operands arrive already computed: && and || do not short-circuit, and an error in the
// right side has been reported by then.
uint64_t DtExprBinary(DtExprParser* Parser, uint64_t Left, int Operator, uint64_t Right) {
    uint64_t Result = 0;
    switch (Operator) {
        case EXPOP_MULTIPLY: Result = Left * Right; break;
        case EXPOP_DIVIDE:
        case EXPOP_MODULO:
            if (Right == 0) {
                Report(Parser, Msg::DivideByZero, nullptr);
                // Leaves before TraceStep, so a failed division has no line in the trace.
                return 0;
            }
            Result = Operator == EXPOP_DIVIDE ? Left / Right : Left % Right;
            break;
        case EXPOP_ADD: Result = Left + Right; break;
        case EXPOP_SUBTRACT: Result = Left - Right; break;
        // C++ leaves a shift of a 64-bit value by 64 or more undefined; here such a count gives 0.
        case EXPOP_SHIFT_RIGHT: Result = Right >= 64 ? 0 : Left >> Right; break;
        case EXPOP_SHIFT_LEFT: Result = Right >= 64 ? 0 : Left << Right; break;
        case EXPOP_GREATER: Result = Left > Right; break;
        case EXPOP_LESS: Result = Left < Right; break;
        case EXPOP_GREATER_EQUAL: Result = Left >= Right; break;
        case EXPOP_LESS_EQUAL: Result = Left <= Right; break;
        case EXPOP_EQUAL: Result = Left == Right; break;
        case EXPOP_NOT_EQUAL: Result = Left != Right; break;
        case EXPOP_AND: Result = Left & Right; break;
        case EXPOP_XOR: Result = Left ^ Right; break;
        case EXPOP_OR: Result = Left | Right; break;
        case EXPOP_LOGICAL_AND: Result = Left && Right; break;
        case EXPOP_LOGICAL_OR: Result = Left || Right; break;
        default: break;
    }
    TraceStep(Left, Operator, Right, Result);
    return Result;
}

void DtExprSetResult(DtExprParser* Parser, uint64_t Value) { Parser->Result = Value; }

uint64_t DtEvaluateExpression(const char* Text, const DtExpressionContext& Context) {
    // Scan dereferences the cursor at once, so a null text is replaced by an empty one.
    if (Text == nullptr) Text = "";
    DebugPrint(0, "**** Input expression: %s  (Base 16)\n", Text);
    DtExprParser Parser{Text, false, &Context, 0};
    // A nonzero return means that the parse failed; a result stored before that point is dropped.
    if (DtExprparse(&Parser) != 0) Parser.Result = 0;
    DebugPrint(0, "**** Parser returned value: %u (%8.8X%8.8X)\n", Low(Parser.Result), High(Parser.Result),
               Low(Parser.Result));
    return Parser.Result;
}

}  // namespace velt

// The generated parser calls the lexer and the error function by these prefixed names, so both
// stand outside the namespace.
int DtExprlex(DTEXPRSTYPE* Value, velt::DtExprParser* Parser) { return velt::Scan(Parser, Value); }

void DtExprerror(velt::DtExprParser* Parser, const char* Message) { velt::Report(Parser, velt::Msg::Syntax, Message); }
