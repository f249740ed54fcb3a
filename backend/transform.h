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

// Whole-tree phase "Parse tree transforms"; also resets the back end's
// compiler-wide values for this compilation.
void XformParseTree(ParseOp* Root);

}  // namespace velt
