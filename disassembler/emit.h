// disassembler/emit.h: prints an AML parse tree as ASL source. One
// depth-first walk with a down and an up callback decides indentation,
// braces, parentheses, commas and line breaks from the opcode catalog and
// from display marks on the ops.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;
struct WalkState;

// DisplayFlags of a ParseOp.
inline constexpr uint8_t DISPLAY_IGNORE = 0x01;      // printed by another op; the walk skips it
inline constexpr uint8_t DISPLAY_PARAMLIST = 0x02;   // part of a block's parenthesized parameter list
inline constexpr uint8_t DISPLAY_EMPTY_BODY = 0x04;  // the block has no body: "{}" on one line
inline constexpr uint8_t DISPLAY_COMMENTED = 0x08;   // predefined-name comment already printed

// DisplayAs of a ParseOp.
inline constexpr uint8_t SHOW_BUFFER = 0;
inline constexpr uint8_t SHOW_RESOURCE = 1;
inline constexpr uint8_t SHOW_STRING = 2;
inline constexpr uint8_t SHOW_UNICODE = 3;
inline constexpr uint8_t SHOW_PLD = 4;
inline constexpr uint8_t SHOW_EISAID = 5;
inline constexpr uint8_t SHOW_MATCH = 6;
inline constexpr uint8_t SHOW_LNOT_OUTER = 7;
inline constexpr uint8_t SHOW_LNOT_INNER = 8;
inline constexpr uint8_t SHOW_SYMBOLIC = 9;  // printed whole in a symbolic form (x = a + b)

// State of one tree walk.
struct DmWalkInfo {
    uint32_t Level = 0;       // nesting depth, the root is 0
    uint32_t LastLevel = 0;   // indentation of the current term line
    uint32_t Count = 0;       // ops printed on the current line
    uint32_t BitOffset = 0;   // running bit offset inside a field list
    bool NoNewline = false;   // set while a value is printed inline
    bool Symbolic = false;    // symbolic forms where they give the same AML (-ds)
    uint32_t SymbolicDepth = 0;         // symbolic forms nested around the op printed
    const ParseOp* InlineRoot = nullptr;  // operand printed alone: no comma after it
    const ParseOp* WalkParent = nullptr;  // the op the printer's walk came down from
    WalkState* Walk = nullptr;  // for the namespace passes
    void* Context = nullptr;    // for the namespace passes
};

// Callbacks of DmWalkTree. The down callback may return AE_CTRL_DEPTH to skip
// the op's arguments; any other failure ends the walk.
using DmWalkCallback = AslStatus (*)(ParseOp* Op, uint32_t Level, DmWalkInfo* Info);

// Depth-first walk of the subtree at Op (its siblings are not visited).
// Iterative, so deeply nested firmware trees cannot overflow the stack.
AslStatus DmWalkTree(ParseOp* Op, DmWalkCallback Down, DmWalkCallback Up, DmWalkInfo* Info);

// Prints the whole tree under the root scope op through the console: the
// opening brace of the definition block, the External declarations, every
// term and the closing brace. Symbolic prints operators as "x = a + b"
// wherever that form gives the same AML on recompiling.
void DmDisassemble(ParseOp* Root, bool Symbolic = false);

// Prints one op's keyword or value.
void DmPrintOneOp(ParseOp* Op, DmWalkInfo* Info);

// Prints an AML NameString as ASL: prefixes unchanged, segments separated by
// "." with trailing underscores removed (at least one character kept).
void DmPrintNamePath(const char* NameString);
// The same for one 4-character segment; returns the characters printed.
uint32_t DmPrintNameSeg(const char* Seg);

// Description of a predefined name ("_HID" -> "Hardware ID"), mapping the
// numbered families first (_E1F -> "_Exx"); nullptr when it has none.
const char* DmPredefinedDescription(const char* Name, const char** FamilyName);

// Decodes a compressed EISA id into "PNP0C0A" (8 bytes with the NUL); false
// when the first three characters are not all letters.
bool DmDecodeEisaId(uint32_t Value, char* Text);

}  // namespace velt
