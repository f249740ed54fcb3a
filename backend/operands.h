// backend/operands.h: shaping the operands of each node into the nodes its AML
// encoding needs (flag bytes, field lists, buffer and package lengths, the
// table header operands, declared names), and node helpers for the rewrites.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "backend/state.h"
#include "engine/status.h"

namespace velt {

struct ParseOp;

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
