// disassembler/emit_internal.h: helpers shared by the emitter's modules.
#pragma once
#include <cstddef>
#include <cstdint>

namespace velt {

struct ParseOp;
struct DmWalkInfo;

// Indentation stops growing past this depth: real tables nest a few dozen
// levels, and a hostile table nested 100,000 deep would otherwise make the
// output grow with the square of its depth (tens of gigabytes). The text
// compiles the same either way; only the layout of such depths flattens.
inline constexpr uint32_t MaxIndentLevel = 64;

// Four blanks a level.
void DmIndent(uint32_t Level);
// Argument Index of an op that takes arguments, else nothing.
ParseOp* DmGetArg(const ParseOp* Op, uint32_t Index);
// Bytes of an AML NameString (prefixes, segment prefix and segments); 0
// for a missing or empty name.
uint32_t DmNameStringLength(const char* NameString);
// Last NameSeg of an AML NameString; false for an empty name.
bool DmLastNameSeg(const char* NameString, char* Seg);
// "AnyAcc" ... "BufferAcc", "InvalidAccType", from the low bits of the flags.
const char* DmAccessTypeName(uint32_t Flags);
// Prints Length characters as an ASL string literal with escapes.
void DmPrintQuotedString(const char* Text, size_t Length);
// Prints a Buffer keyword after classifying its byte list.
void DmPrintBufferKeyword(ParseOp* BufferOp);
// Prints the contents of a byte list as its Buffer's display form asks.
void DmPrintByteListOp(ParseOp* ByteListOp, uint32_t Level);

}  // namespace velt
