// backend/analysis.h: the semantic checks of the parse tree once names are
// resolved: use of Locals and Args, return paths, reserved names and their
// argument counts, loops, and the miscellaneous checks.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

struct MethodTypingInput;

// Phase "Analyze control method return types". With Gather, the walk also
// gathers what the method typing needs (see MethodTypingInput).
void SemAnalyzeMethods(ParseOp* Root, MethodTypingInput* Gather = nullptr);
// Phase "Miscellaneous analysis".
void SemMiscellaneousChecks(ParseOp* Root);

// Walk callbacks of the method analysis; Context is the analysis state.
AslStatus SemMethodBegin(ParseOp* Op, uint32_t Level, void* Context);
AslStatus SemMethodEnd(ParseOp* Op, uint32_t Level, void* Context);
// Pre-order callback of the miscellaneous checks.
AslStatus SemOtherChecks(ParseOp* Op, uint32_t Level, void* Context);

// Checks a _HID (IsHid) or _CID string value at Op.
void SemCheckIdString(const ParseOp* Op, bool IsHid);

}  // namespace velt
