// backend/fold.h: compile-time evaluation of constant expressions through the
// engine's interpreter, replacing each constant subtree by its value.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Folds every constant subtree below Root (the pipeline phase). With
// SizeNodes the same walk also does the work of the two phases after it, the
// package revisit (CodeUpdateOpcodes) and "Generate AML package lengths"
// (LenGeneratePackageLengths), on the folded tree.
void FoldConstantSubtrees(ParseOp* Root, bool SizeNodes = false);

// Pre-order callback of the folding walk; also usable on a single node.
// Returns AE_OK to descend or AE_CTRL_DEPTH once the subtree was handled.
AslStatus FoldConstantWalk(ParseOp* Op, uint32_t Level, void* Context);

// Turns a node into an integer constant of the width recorded in DataLength.
void FoldSetInteger(ParseOp* Op, uint64_t Value);

}  // namespace velt
