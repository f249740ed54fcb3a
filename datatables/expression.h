// datatables/expression.h: evaluation of the integer expressions that form
// the values of data-table integer fields.
#pragma once
#include <cstdint>
#include <string_view>

namespace velt {

// The field an expression belongs to (its diagnostics point at the field's
// line and column) and how label references ("$Name") are resolved.
struct DtExpressionContext {
    const char* Filename = nullptr;
    uint32_t Line = 0;
    uint32_t ByteOffset = 0;
    uint32_t Column = 0;
    // Gives the table offset of the generic-table label Name (compared
    // exactly); false when there is no such label. Null: no labels exist.
    bool (*LabelOffset)(std::string_view Name, uint32_t* Offset, void* User) = nullptr;
    void* User = nullptr;
};

// Evaluates the expression Text in unsigned 64-bit arithmetic; numbers are
// hexadecimal. Errors (syntax, divide by zero, undefined label) are reported
// at the context's position; the value is then 0 for the failing part, and 0
// as a whole after a syntax error.
uint64_t DtEvaluateExpression(const char* Text, const DtExpressionContext& Context);

}  // namespace velt
