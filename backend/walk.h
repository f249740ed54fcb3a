// backend/walk.h: the back end's parse-tree walk, pre-order, post-order or
// both, following Child, Next and Parent links without recursion.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

using BackendCallback = AslStatus (*)(ParseOp* Op, uint32_t Level, void* Context);

enum class WalkOrder : uint8_t { Pre, Post, Both };

// Visits Start and its subtree (not its siblings). AE_CTRL_DEPTH from the
// descending callback skips the node's children; any other non-OK status ends
// the walk and is returned. In Both order, a node whose children were not
// visited gets no ascending call.
AslStatus BackendWalk(ParseOp* Start, WalkOrder Order, BackendCallback Descending, BackendCallback Ascending,
                      void* Context);

}  // namespace velt
