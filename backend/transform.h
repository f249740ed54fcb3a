// backend/transform.h: parse-tree rewrites made before opcodes are chosen:
// Switch/Case/Default become While/If/Else with a _T_x temporary.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Pre-order callback of the transform walk.
AslStatus XformWalk(ParseOp* Op, uint32_t Level, void* Context);
// Rewrites one Switch node in place.
void XformSwitch(ParseOp* Op);

// Whole-tree phase "Parse tree transforms". RootOnly: the caller knows that
// no node below Root is a Switch or a DefinitionBlock, the only nodes the
// walk changes anything for (a Method only starts its count of temporaries
// for the Switches in it), so only Root is looked at.
void XformParseTree(ParseOp* Root, bool RootOnly = false);

}  // namespace velt
