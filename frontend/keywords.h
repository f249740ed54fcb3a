// frontend/keywords.h: the keyword codes of the ASL grammar, numbered from 258
// in the order of frontend/keywords.def; the parser's token numbers and these
// codes are the same.
#pragma once
#include <cstdint>
#include <iterator>

namespace velt {

enum ParseOpCode : uint16_t {
    ParseOpBeforeFirst = 257,
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) PARSEOP_##Name,
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
    ParseOpAfterLast
};

inline constexpr uint16_t ParseOpFirst = ParseOpBeforeFirst + 1;
inline constexpr uint16_t ParseOpLast = ParseOpAfterLast - 1;
inline constexpr uint16_t ParseOpCount = ParseOpLast - ParseOpFirst + 1;
// The codes of the first keywords are the parser's token numbers since they
// were first listed; new rows come after them.
static_assert(PARSEOP_ACCESSAS == 258 && PARSEOP_ZERO == 579 && PARSEOP___PATH__ == 583);

// Names of the codes without their "PARSEOP_" prefix, indexed by code -
// ParseOpFirst. A node's ParseOpName field keeps the first 20 characters;
// messages print the whole name.
inline constexpr const char* ParseOpNames[] = {
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) #Name,
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
};
static_assert(std::size(ParseOpNames) == ParseOpCount);

// Whether a code is one of the operator symbols (class Operator).
inline constexpr bool ParseOpOperators[] = {
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) VELT_KEYWORD_IS_##Class,
#define VELT_KEYWORD_IS_Plain false
#define VELT_KEYWORD_IS_Named false
#define VELT_KEYWORD_IS_Exec false
#define VELT_KEYWORD_IS_Operator true
#include "frontend/keywords.def"
#undef VELT_KEYWORD_IS_Plain
#undef VELT_KEYWORD_IS_Named
#undef VELT_KEYWORD_IS_Exec
#undef VELT_KEYWORD_IS_Operator
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
};
static_assert(std::size(ParseOpOperators) == ParseOpCount);
constexpr bool ParseOpIsOperator(uint32_t Code) {
    return Code >= ParseOpFirst && Code <= ParseOpLast && ParseOpOperators[Code - ParseOpFirst];
}

// Name of a keyword code, or "" for a value outside the list.
constexpr const char* ParseOpName(uint32_t Code) {
    return (Code >= ParseOpFirst && Code <= ParseOpLast) ? ParseOpNames[Code - ParseOpFirst] : "";
}
static_assert(ParseOpName(PARSEOP_ACCESSAS)[0] == 'A' && ParseOpName(PARSEOP___PATH__)[2] == 'P');

// The names cut to their first 20 characters, as node traces and some
// messages print them.
inline constexpr uint32_t ParseOpShortNameLength = 20;
struct ParseOpShortNameText {
    char Text[ParseOpShortNameLength + 1];
};
constexpr auto MakeParseOpShortNames() {
    struct Table {
        ParseOpShortNameText Rows[ParseOpCount];
    } Result{};
    for (uint32_t I = 0; I < ParseOpCount; ++I) {
        const char* Name = ParseOpNames[I];
        for (uint32_t J = 0; J < ParseOpShortNameLength && Name[J]; ++J) Result.Rows[I].Text[J] = Name[J];
    }
    return Result;
}
inline constexpr auto ParseOpShortNames = MakeParseOpShortNames();

// Short name of a keyword code, or "" for a value outside the list.
constexpr const char* ParseOpShortName(uint32_t Code) {
    return (Code >= ParseOpFirst && Code <= ParseOpLast) ? ParseOpShortNames.Rows[Code - ParseOpFirst].Text : "";
}
static_assert(ParseOpShortName(PARSEOP_ACCESSATTRIB_RAW_PROCESS)[19] == 'O' &&
              ParseOpShortName(PARSEOP_ACCESSATTRIB_RAW_PROCESS)[20] == 0);
static_assert(ParseOpShortName(PARSEOP___PATH__)[8] == 0 && ParseOpShortName(0)[0] == 0);

}  // namespace velt
