// frontend/aslgrammar_gen.cpp: a build step that copies a grammar file and puts
// the %token lines of every keyword code of frontend/keywords.def in place of
// its marker line, so the parser's tokens are the list's codes in its order.
// Usage: aslgrammar_gen <grammar.y> <output.y>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct TokenRow {
    const char* Name;
    const char* Spelling;
    bool Operator;
};

constexpr bool Plain = false, Named = false, Exec = false, Operator = true;

constexpr TokenRow TokenRows[] = {
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) {#Name, Spelling, Class},
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
};

constexpr const char* Marker = "/* @KEYWORD-TOKENS@ */";

}  // namespace

int main(int ArgCount, char** Args) {
    if (ArgCount != 3) {
        std::fprintf(stderr, "usage: aslgrammar_gen <grammar.y> <output.y>\n");
        return 2;
    }
    std::ifstream In(Args[1]);
    if (!In) {
        std::fprintf(stderr, "aslgrammar_gen: cannot read %s\n", Args[1]);
        return 2;
    }
    std::ostringstream Out;
    std::string Line;
    bool Placed = false;
    while (std::getline(In, Line)) {
        if (Line != Marker) {
            Out << Line << '\n';
            continue;
        }
        // An operator token carries the node the scanner made for it, and
        // its spelling is its name in messages.
        for (const TokenRow& Row : TokenRows) {
            Out << (Row.Operator ? "%token <n> PARSEOP_" : "%token PARSEOP_") << Row.Name;
            if (Row.Operator) Out << " \"" << Row.Spelling << '"';
            Out << '\n';
        }
        Placed = true;
    }
    if (!Placed) {
        std::fprintf(stderr, "aslgrammar_gen: %s has no line %s\n", Args[1], Marker);
        return 2;
    }
    std::ofstream File(Args[2], std::ios::binary | std::ios::trunc);
    File << Out.str();
    if (!File) {
        std::fprintf(stderr, "aslgrammar_gen: cannot write %s\n", Args[2]);
        return 2;
    }
    return 0;
}
