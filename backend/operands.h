// backend/operands.h: shaping the operands of each node into the nodes its AML
// encoding needs (flag bytes, field lists, buffer and package lengths, the
// table header operands, declared names), and node helpers for the rewrites.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Compiler-wide values that the back end sets during one compilation.
struct BackendCompileState {
    std::string TableId = "NO_ID";  // DefinitionBlock table ID, cut at its first space
    bool IncludeFilesUsed = false;  // an Include operator was compiled
    uint32_t TempCount = 0;         // Switch temporaries (_T_x) used in the current method
    // Name paths are shortened only in a DSDT; the -on setting itself stays
    // untouched so the next input file of the run starts from the user's choice.
    bool OptimizeNamePaths = true;
    // Names present anywhere in the namespace, gathered by the cross
    // reference on its first failed lookup (the namespace is complete then).
    std::unordered_set<uint32_t> KnownNames;
    bool KnownNamesValid = false;
};
extern BackendCompileState BackendState;

// Back to the initial values: the back end's part of what one input owns,
// reset when an input starts (also sets the table signature to "NO_SIG").
void BackendResetState();

// Per-node operand construction, run right after the node's opcode is chosen.
void OperandShape(ParseOp* Op);
// Package or VarPackage from the length and element count of a VarPackage node.
void OperandPackageRule(ParseOp* Op);

// Node helpers. A new node takes its position from Near (which may be none).
ParseOp* OperandNewNode(uint16_t Keyword, const ParseOp* Near);
char* OperandCopyString(std::string_view Text);
// The Index-th child (0 first), or none.
ParseOp* OperandChild(const ParseOp* Op, uint32_t Index);
// Makes a node write nothing (it stays in the tree).
void OperandMakeDefault(ParseOp* Op);
// Makes a node write the low byte of its value.
void OperandMakeRawByte(ParseOp* Op);

}  // namespace velt
