// frontend/parse_stub.cpp: placeholder until the lexer and grammar land.
#include "frontend/parser.h"

namespace velt {

ParseOp* ParseSource() { return nullptr; }
void DumpParseTree(ParseOp*) {}
void InsertIntoLineBuffer(int) {}
void FinishLine() {}
void PushInputFile(std::FILE*, const std::string&) {}

}  // namespace velt
