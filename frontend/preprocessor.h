// frontend/preprocessor.h: the line-oriented preprocessor that runs before the lexer.
#pragma once
#include <cstdint>
#include <string>

namespace velt {

// The "Preprocess input file" phase; true when preprocessing reported an error.
bool PreprocessFile();
// Definitions: -D adds persistent ones with an empty replacement, #define the others.
void AddDefinition(const std::string& Name, const std::string& Replacement, bool Persistent);
// Removes every definition up to the first persistent one (end of each input file).
void ReleaseDefinitions();
// Per-input reset of the preprocessor state (line number, conditional depth, include stack, error flag).
void ResetPreprocessorState();

}  // namespace velt
