/* frontend/prexpr.y: the grammar and scanner of #if and #line expressions.
 * Values are unsigned 64-bit integers; every operator is computed while the
 * expression is reduced. */

%define api.prefix {PrExpr}
%define api.pure full
%define parse.error verbose
%define parse.trace
%define api.value.type {struct PrExprValue}
%param {velt::PrExprContext* Context}

%code requires {
#include <cstdint>

struct PrExprValue {
    uint64_t Value;
    const char* Text;  // identifier text, not terminated
    uint32_t Length;
};

namespace velt {

// Scanner position over the text of one expression.
struct PrExprContext {
    const char* Cursor;
    bool Finished;  // the end token was returned; only the parser's end follows
};

// Parses an expression. Returns the value of the expression, or after a syntax
// error the value of the previous successful evaluation (0 for the first).
uint64_t PrParseExpression(const char* Text);

}  // namespace velt
}

%code {
#include <cstdio>
#include <string_view>

#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "frontend/preprocessor.h"
#include "frontend/state.h"

namespace {

// Value of the last expression that parsed, kept for the next failed parse
// of the same input (frontend/state.h).
uint64_t& LastExpressionValue = velt::FrontendInput.LastExpressionValue;

uint32_t High32(uint64_t Value) { return static_cast<uint32_t>(Value >> 32); }
uint32_t Low32(uint64_t Value) { return static_cast<uint32_t>(Value); }

}  // namespace

int PrExprlex(PREXPRSTYPE* Value, velt::PrExprContext* Context);
void PrExprerror(velt::PrExprContext* Context, const char* Message);

static uint64_t PrDivide(uint64_t Dividend, uint64_t Divisor, bool Remainder) {
    if (Divisor == 0) {
        velt::ReportAtNode(velt::LevelError, 149, nullptr, nullptr);
        return 0;
    }
    return Remainder ? Dividend % Divisor : Dividend / Divisor;
}

// Shifts by 64 or more leave no bits.
static uint64_t PrShiftLeft(uint64_t Value, uint64_t Count) { return Count >= 64 ? 0 : Value << Count; }
static uint64_t PrShiftRight(uint64_t Value, uint64_t Count) { return Count >= 64 ? 0 : Value >> Count; }

// All bits set when the name is defined, else 0.
static uint64_t PrIsDefined(const PrExprValue& Name) {
    std::string Text(Name.Text, Name.Length);
    uint64_t Result = velt::FindDefinition(Text) ? ~uint64_t{0} : 0;
    velt::DebugPrint(0, "Pr(%.4u) - [#if defined %s] resolved to: %8.8X%8.8X\n", velt::Globals.CurrentLineNumber,
                     Text.c_str(), High32(Result), Low32(Result));
    return Result;
}
}

%token EXPOP_EOF
%token EXPOP_NEW_LINE
%token EXPOP_DECIMAL_NUMBER
%token EXPOP_HEX_NUMBER
%token EXPOP_IDENTIFIER
%token EXPOP_DEFINED
%token EXPOP_PAREN_OPEN
%token EXPOP_PAREN_CLOSE

%left EXPOP_LOGICAL_OR
%left EXPOP_LOGICAL_AND
%left EXPOP_OR
%left EXPOP_XOR
%left EXPOP_AND
%left EXPOP_EQUAL EXPOP_NOT_EQUAL
%left EXPOP_LESS EXPOP_GREATER EXPOP_LESS_EQUAL EXPOP_GREATER_EQUAL
%left EXPOP_SHIFT_LEFT EXPOP_SHIFT_RIGHT
%left EXPOP_ADD EXPOP_SUBTRACT
%left EXPOP_MULTIPLY EXPOP_DIVIDE EXPOP_MODULO
%precedence EXPOP_ONES_COMPLIMENT EXPOP_LOGICAL_NOT

%%

Value
    : Expression EXPOP_EOF       { LastExpressionValue = $1.Value; }
    | Expression EXPOP_NEW_LINE  { LastExpressionValue = $1.Value; }
    ;

Expression
    : EXPOP_LOGICAL_NOT Expression      { $$.Value = $2.Value == 0 ? 1 : 0; }
    | EXPOP_ONES_COMPLIMENT Expression  { $$.Value = ~$2.Value; }
    | Expression EXPOP_MULTIPLY Expression       { $$.Value = $1.Value * $3.Value; }
    | Expression EXPOP_DIVIDE Expression         { $$.Value = PrDivide($1.Value, $3.Value, false); }
    | Expression EXPOP_MODULO Expression         { $$.Value = PrDivide($1.Value, $3.Value, true); }
    | Expression EXPOP_ADD Expression            { $$.Value = $1.Value + $3.Value; }
    | Expression EXPOP_SUBTRACT Expression       { $$.Value = $1.Value - $3.Value; }
    | Expression EXPOP_SHIFT_RIGHT Expression    { $$.Value = PrShiftRight($1.Value, $3.Value); }
    | Expression EXPOP_SHIFT_LEFT Expression     { $$.Value = PrShiftLeft($1.Value, $3.Value); }
    | Expression EXPOP_GREATER Expression        { $$.Value = $1.Value > $3.Value ? 1 : 0; }
    | Expression EXPOP_LESS Expression           { $$.Value = $1.Value < $3.Value ? 1 : 0; }
    | Expression EXPOP_GREATER_EQUAL Expression  { $$.Value = $1.Value >= $3.Value ? 1 : 0; }
    | Expression EXPOP_LESS_EQUAL Expression     { $$.Value = $1.Value <= $3.Value ? 1 : 0; }
    | Expression EXPOP_EQUAL Expression          { $$.Value = $1.Value == $3.Value ? 1 : 0; }
    | Expression EXPOP_NOT_EQUAL Expression      { $$.Value = $1.Value != $3.Value ? 1 : 0; }
    | Expression EXPOP_AND Expression            { $$.Value = $1.Value & $3.Value; }
    | Expression EXPOP_XOR Expression            { $$.Value = $1.Value ^ $3.Value; }
    | Expression EXPOP_OR Expression             { $$.Value = $1.Value | $3.Value; }
    | Expression EXPOP_LOGICAL_AND Expression    { $$.Value = ($1.Value && $3.Value) ? 1 : 0; }
    | Expression EXPOP_LOGICAL_OR Expression     { $$.Value = ($1.Value || $3.Value) ? 1 : 0; }
    | EXPOP_PAREN_OPEN Expression EXPOP_PAREN_CLOSE  { $$.Value = $2.Value; }
    | EXPOP_DEFINED EXPOP_PAREN_OPEN EXPOP_IDENTIFIER EXPOP_PAREN_CLOSE  { $$.Value = PrIsDefined($3); }
    | EXPOP_DEFINED EXPOP_IDENTIFIER  { $$.Value = PrIsDefined($2); }
    | EXPOP_IDENTIFIER  { $$.Value = PrIsDefined($1); }
    | EXPOP_DECIMAL_NUMBER  { $$.Value = $1.Value; }
    | EXPOP_HEX_NUMBER      { $$.Value = $1.Value; }
    ;

%%

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
int HexDigitValue(char C) {
    if (IsDigit(C)) return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Base-10 value of the token; 0 when it holds a letter or does not fit in 64 bits.
uint64_t ConvertDecimal(std::string_view Text) {
    uint64_t Value = 0;
    for (char C : Text) {
        if (!IsDigit(C)) return 0;
        uint64_t Digit = static_cast<uint64_t>(C - '0');
        if (Value > (UINT64_MAX - Digit) / 10) return 0;
        Value = Value * 10 + Digit;
    }
    return Value;
}

// Base-16 value of the digits; 0 when they do not fit in 64 bits.
uint64_t ConvertHex(std::string_view Text) {
    uint64_t Value = 0;
    for (char C : Text) {
        if (Value >> 60) return 0;
        Value = (Value << 4) | static_cast<uint64_t>(HexDigitValue(C));
    }
    return Value;
}

bool EqualsIgnoringCase(std::string_view Text, std::string_view Word) {
    if (Text.size() != Word.size()) return false;
    for (size_t I = 0; I < Text.size(); I++) {
        char C = Text[I];
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
        if (C != Word[I]) return false;
    }
    return true;
}

}  // namespace

int PrExprlex(PREXPRSTYPE* Value, velt::PrExprContext* Context) {
    *Value = PrExprValue{0, nullptr, 0};
    if (Context->Finished) return PREXPREOF;
    const char* P = Context->Cursor;
    while (*P == ' ' || *P == '\t') P++;
    Context->Cursor = P + 1;

    auto Two = [&](char Second, int Long, int Short) {
        if (P[1] == Second) {
            Context->Cursor = P + 2;
            return Long;
        }
        return Short;
    };

    switch (*P) {
    case '\n': Context->Finished = true; return EXPOP_NEW_LINE;
    case '(': return EXPOP_PAREN_OPEN;
    case ')': return EXPOP_PAREN_CLOSE;
    case '~': return EXPOP_ONES_COMPLIMENT;
    case '*': return EXPOP_MULTIPLY;
    case '/': return EXPOP_DIVIDE;
    case '%': return EXPOP_MODULO;
    case '+': return EXPOP_ADD;
    case '-': return EXPOP_SUBTRACT;
    case '^': return EXPOP_XOR;
    case '!': return Two('=', EXPOP_NOT_EQUAL, EXPOP_LOGICAL_NOT);
    case '&': return Two('&', EXPOP_LOGICAL_AND, EXPOP_AND);
    case '|': return Two('|', EXPOP_LOGICAL_OR, EXPOP_OR);
    case '=':
        if (P[1] == '=') {
            Context->Cursor = P + 2;
            return EXPOP_EQUAL;
        }
        break;
    case '<':
        if (P[1] == '<') {
            Context->Cursor = P + 2;
            return EXPOP_SHIFT_LEFT;
        }
        return Two('=', EXPOP_LESS_EQUAL, EXPOP_LESS);
    case '>':
        if (P[1] == '>') {
            Context->Cursor = P + 2;
            return EXPOP_SHIFT_RIGHT;
        }
        return Two('=', EXPOP_GREATER_EQUAL, EXPOP_GREATER);
    default:
        break;
    }

    if (IsDigit(*P)) {
        if (P[0] == '0' && (P[1] == 'x' || P[1] == 'X') && HexDigitValue(P[2]) >= 0) {
            const char* Digits = P + 2;
            const char* End = Digits;
            while (HexDigitValue(*End) >= 0) End++;
            Context->Cursor = End;
            Value->Value = ConvertHex(std::string_view(Digits, static_cast<size_t>(End - Digits)));
            return EXPOP_HEX_NUMBER;
        }
        const char* End = P;
        while (HexDigitValue(*End) >= 0) End++;
        Context->Cursor = End;
        Value->Value = ConvertDecimal(std::string_view(P, static_cast<size_t>(End - P)));
        return EXPOP_DECIMAL_NUMBER;
    }
    if (IsLetter(*P)) {
        const char* End = P;
        while (IsLetter(*End) || IsDigit(*End)) End++;
        Context->Cursor = End;
        std::string_view Word(P, static_cast<size_t>(End - P));
        if (EqualsIgnoringCase(Word, "defined")) return EXPOP_DEFINED;
        Value->Text = P;
        Value->Length = static_cast<uint32_t>(Word.size());
        return EXPOP_IDENTIFIER;
    }

    // The end of the text, or a character that starts no token.
    Context->Finished = true;
    return EXPOP_EOF;
}

void PrExprerror(velt::PrExprContext*, const char* Message) {
    velt::ReportAtNode(velt::LevelError, 124, nullptr, Message);
}

namespace velt {

uint64_t PrParseExpression(const char* Text) {
    if (!Text) {
        ReportAtNode(LevelError, Msg::InternalError, nullptr, "Could not initialize lexer");
        return 0;
    }
    PrExprContext Context{Text, false};
    PrExprdebug = Settings.ParserTrace[2] ? 1 : 0;
    PrExprparse(&Context);
    return LastExpressionValue;
}

}  // namespace velt
