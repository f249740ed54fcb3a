// frontend/preprocessor.h: the line-oriented preprocessor that runs before the
// lexer: directives, conditional blocks, #include, name replacement and the
// preprocessed (.i) output with its #line markers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace velt {

// One entry of the definition list. -D definitions are persistent and have an
// empty replacement; #define ones are not persistent.
struct PrDefineInfo {
    PrDefineInfo* Previous = nullptr;
    PrDefineInfo* Next = nullptr;
    std::string Identifier;
    std::string Replacement;
    bool Persistent = false;
};

// An outer file saved while an included one is read.
struct PrFileNode {
    std::FILE* File = nullptr;
    std::string Filename;
    uint32_t CurrentLineNumber = 0;
    uint32_t ScannerOffset = 0;
    uint32_t ScannerLineStart = 0;
};

// Per-input state (a part of the front end's input record); the physical line
// counter is Globals.CurrentLineNumber and the error flag is
// Globals.PreprocessorError.
struct PreprocessorState {
    int32_t ConditionalDepth = 0;
    uint32_t OutputLineCount = 1;
    bool IgnoringThisCodeBlock = false;  // the skip flag
    uint32_t PreviousLineNumber = 0;     // input line of the last line written
    std::vector<PrFileNode> IncludeStack;
    // Set when an include went past the nesting limit: no file is opened
    // from then on, since a file that includes itself more than once would
    // otherwise be read again a number of times that doubles with each level.
    bool IncludeLimitReached = false;
};

// The "Preprocess input file" phase; true when preprocessing reported an error.
// With KeepRawDump (data-table sources), the lines after a "Raw Table Data"
// heading are copied unchanged: the hex dump's character column may hold
// quotes and comment marks that are bytes of the table, not source text.
bool PreprocessFile(bool KeepRawDump = false);
// Definitions: -D adds persistent ones with an empty replacement, #define the others.
void AddDefinition(const std::string& Name, const std::string& Replacement, bool Persistent);
// Removes a definition; false when the name was not defined.
bool RemoveDefinition(std::string_view Name);
// The definition of a name (compared exactly), or none.
const PrDefineInfo* FindDefinition(std::string_view Name);
// The definition list from its front (the newest definition).
const PrDefineInfo* FirstDefinition();
// Removes every definition up to the first persistent one (end of each input file).
void ReleaseDefinitions();
// Every definition, the command line's (-D) too: for a new run.
void ReleaseAllDefinitions();
// Closes the files an include chain left open (a run that ended inside an
// include); part of the front end's reset of an input.
void PrCloseIncludeFiles();

// Value of an #if expression after replacing defined names in it.
uint64_t EvaluateCondition(const char* Text);

}  // namespace velt
