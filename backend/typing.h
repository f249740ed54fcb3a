// backend/typing.h: the types methods return and the operand type check of
// every operator against the operand types its AML opcode accepts.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Type of an operand that cannot be known at compile time: it is never checked.
inline constexpr uint32_t SemTypeUnknown = 0xFFFFFFFF;
// Type of a call of a method whose return types are not known yet.
inline constexpr uint32_t SemTypeNotTyped = 0xFFFFFFFE;

// What the method analysis walk gathers for the method typing, so that the
// typing needs no walks of its own: the Return ops of every method in tree
// order, and the Method ops in the order a post-order walk meets them. Only
// a walk that reached every node leaves it Complete.
struct MethodTypingInput {
    std::unordered_map<const ParseOp*, std::vector<ParseOp*>> Returns;
    std::vector<ParseOp*> Methods;
    bool Complete = false;
};

// Phase "Determine object types returned by methods". Without a complete
// Gathered it walks the tree for the Returns and the Methods itself.
void SemDetermineMethodTypes(ParseOp* Root, MethodTypingInput* Gathered = nullptr);
// Phase "Analyze AML operand types". The walk can carry the pre-order checks
// of the phase that follows when they only read the tree and report: Carried
// is called for every node on the way down, and its reports are logged after
// the walk, so the log is that of the two phases one after the other.
// With FinishLengths the walk that carries the checks also finishes the
// package lengths (LenFinishPackageLengths), their reports logged after the
// carried ones; true when it did, so that the caller finishes them itself
// otherwise.
bool SemCheckOperandTypes(ParseOp* Root, AslStatus (*Carried)(ParseOp* Op, uint32_t Level, void* Context) = nullptr,
                          bool FinishLengths = false);

// Post-order callback of the method typing: types a Method (and, first, the
// methods its Return operands call) when the walk leaves it.
AslStatus SemTypeMethods(ParseOp* Op, uint32_t Level, void* Context);
// Post-order callback of the operand type check.
AslStatus SemCheckOperands(ParseOp* Op, uint32_t Level, void* Context);

// The type mask an operand yields.
uint32_t SemOperandType(const ParseOp* Op);
// Type mask of a namespace object type; 0 (with a line on standard output)
// for types no operand can have.
uint32_t SemObjectTypeMask(uint32_t ObjectType);
// Type mask an opcode's required operand code accepts.
uint32_t SemArgTypeMask(uint32_t RequiredOperandCode);
// Printable mask: "Integer|String|Buffer", "Reference", "NoReturnValue".
std::string SemTypeMaskNames(uint32_t Mask);

}  // namespace velt
