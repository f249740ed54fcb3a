// frontend/parser.h: parsing ASL source into the parse tree.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace velt {

struct ParseOp;

// Runs the lexer and parser over the whole input (the FileInput stream);
// returns the root of the tree, or none.
ParseOp* ParseSource();
// Debug dump of the tree into the debug file.
void DumpParseTree(ParseOp* Root);

// Test entry points: make Text the input of a fresh compilation of a file
// named Filename (globals reset, a scratch source copy), then start the
// scanner on it, or parse it whole and return the root.
void BeginStringInput(std::string_view Text, const std::string& Filename);
ParseOp* ParseString(std::string_view Text, const std::string& Filename);

// The lexer's current-line buffer, flushed to the source output file.
void InsertIntoLineBuffer(int Character);
void FinishLine();
// Include files: pushed by the include search, popped at their end.
void PushInputFile(std::FILE* Stream, const std::string& Filename);

}  // namespace velt
