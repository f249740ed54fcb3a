/* datatables/dtexpr.y: grammar of the integer expressions in data-table
 * values. The value is computed in the reductions, bottom-up, in unsigned
 * 64-bit arithmetic; the scanner and the operator semantics live in
 * expression.cpp. */

%require "3.0"
%define api.prefix {DtExpr}
%define api.pure full
%define parse.error verbose
%define api.value.type {velt::DtExprValue}
%parse-param {velt::DtExprParser* Parser}
%lex-param {velt::DtExprParser* Parser}

%code requires {
#include <cstdint>

namespace velt {

struct DtExprParser;

// Semantic value: a number or label token keeps its text; an expression its
// value.
struct DtExprValue {
    uint64_t Value;
    const char* Text;
    uint32_t Length;
};

uint64_t DtExprNumber(DtExprParser* Parser, const DtExprValue& Token, uint32_t Base);
uint64_t DtExprLabel(DtExprParser* Parser, const DtExprValue& Token);
uint64_t DtExprUnary(DtExprParser* Parser, int Operator, uint64_t Operand);
uint64_t DtExprBinary(DtExprParser* Parser, uint64_t Left, int Operator, uint64_t Right);
void DtExprSetResult(DtExprParser* Parser, uint64_t Value);

}  // namespace velt
}

%code {
int DtExprlex(DTEXPRSTYPE* Value, velt::DtExprParser* Parser);
void DtExprerror(velt::DtExprParser* Parser, const char* Message);
}

/* Token names appear in syntax messages. */
%token EXPOP_NUMBER
%token EXPOP_HEX_NUMBER
%token EXPOP_LABEL
%token EXPOP_PAREN_OPEN
%token EXPOP_PAREN_CLOSE
%token EXPOP_ONES_COMPLIMENT
%token EXPOP_LOGICAL_NOT
%token EXPOP_MULTIPLY
%token EXPOP_DIVIDE
%token EXPOP_MODULO
%token EXPOP_ADD
%token EXPOP_SUBTRACT
%token EXPOP_SHIFT_LEFT
%token EXPOP_SHIFT_RIGHT
%token EXPOP_LESS
%token EXPOP_GREATER
%token EXPOP_LESS_EQUAL
%token EXPOP_GREATER_EQUAL
%token EXPOP_EQUAL
%token EXPOP_NOT_EQUAL
%token EXPOP_AND
%token EXPOP_XOR
%token EXPOP_OR
%token EXPOP_LOGICAL_AND
%token EXPOP_LOGICAL_OR
%token EXPOP_NEW_LINE
%token EXPOP_EOF
%token EXPOP_DECIMAL_NUMBER

/* Precedence, lowest first; every binary level associates to the left. */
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
%precedence EXPOP_LOGICAL_NOT EXPOP_ONES_COMPLIMENT

%%

Value
    : Expression EXPOP_EOF                          { velt::DtExprSetResult(Parser, $1.Value); }
    | Expression EXPOP_NEW_LINE                     { velt::DtExprSetResult(Parser, $1.Value); }
    ;

Expression
    : EXPOP_LOGICAL_NOT Expression                  { $$.Value = velt::DtExprUnary(Parser, EXPOP_LOGICAL_NOT, $2.Value); }
    | EXPOP_ONES_COMPLIMENT Expression              { $$.Value = velt::DtExprUnary(Parser, EXPOP_ONES_COMPLIMENT, $2.Value); }

    | Expression EXPOP_MULTIPLY Expression          { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_MULTIPLY, $3.Value); }
    | Expression EXPOP_DIVIDE Expression            { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_DIVIDE, $3.Value); }
    | Expression EXPOP_MODULO Expression            { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_MODULO, $3.Value); }
    | Expression EXPOP_ADD Expression               { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_ADD, $3.Value); }
    | Expression EXPOP_SUBTRACT Expression          { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_SUBTRACT, $3.Value); }
    | Expression EXPOP_SHIFT_RIGHT Expression       { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_SHIFT_RIGHT, $3.Value); }
    | Expression EXPOP_SHIFT_LEFT Expression        { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_SHIFT_LEFT, $3.Value); }
    | Expression EXPOP_GREATER Expression           { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_GREATER, $3.Value); }
    | Expression EXPOP_LESS Expression              { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_LESS, $3.Value); }
    | Expression EXPOP_GREATER_EQUAL Expression     { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_GREATER_EQUAL, $3.Value); }
    | Expression EXPOP_LESS_EQUAL Expression        { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_LESS_EQUAL, $3.Value); }
    | Expression EXPOP_EQUAL Expression             { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_EQUAL, $3.Value); }
    | Expression EXPOP_NOT_EQUAL Expression         { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_NOT_EQUAL, $3.Value); }
    | Expression EXPOP_AND Expression               { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_AND, $3.Value); }
    | Expression EXPOP_XOR Expression               { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_XOR, $3.Value); }
    | Expression EXPOP_OR Expression                { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_OR, $3.Value); }
    | Expression EXPOP_LOGICAL_AND Expression       { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_LOGICAL_AND, $3.Value); }
    | Expression EXPOP_LOGICAL_OR Expression        { $$.Value = velt::DtExprBinary(Parser, $1.Value, EXPOP_LOGICAL_OR, $3.Value); }

    | EXPOP_PAREN_OPEN Expression EXPOP_PAREN_CLOSE { $$.Value = $2.Value; }

    | EXPOP_NUMBER                                  { $$.Value = velt::DtExprNumber(Parser, $1, 16); }
    | EXPOP_HEX_NUMBER                              { $$.Value = velt::DtExprNumber(Parser, $1, 16); }
    | EXPOP_DECIMAL_NUMBER                          { $$.Value = velt::DtExprNumber(Parser, $1, 10); }
    | EXPOP_LABEL                                   { $$.Value = velt::DtExprLabel(Parser, $1); }
    ;

%%
