// backend/walk.h: the back end's parse-tree walk, pre-order, post-order or
// both, following Child, Next and Parent links without recursion.
#pragma once
#include <cstdint>

#include "engine/parseop.h"
#include "engine/status.h"
#include "frontend/tree.h"

namespace velt {

struct ParseOp;

using BackendCallback = AslStatus (*)(ParseOp* Op, uint32_t Level, void* Context);

enum class WalkOrder : uint8_t { Pre, Post, Both };

// Visits Start and its subtree (not its siblings). AE_CTRL_DEPTH from the
// descending callback skips the node's children; any other non-OK status ends
// the walk and is returned. In Both order, a node whose children were not
// visited gets no ascending call; in Post order every node gets one.
AslStatus BackendWalk(ParseOp* Start, WalkOrder Order, BackendCallback Descending, BackendCallback Ascending,
                      void* Context);

// That walk with the callbacks known at compile time: Descend(Op, Level) and
// Ascend(Op, Level), Level counting from 0 at Start. The passes that visit
// every node call their callbacks inline rather than through two indirect
// calls per node; BackendWalk is this walk with the callbacks it is given.
template <WalkOrder Order, typename DescendFn, typename AscendFn>
AslStatus BackendWalkInline(ParseOp* Start, DescendFn&& Descend, AscendFn&& Ascend) {
    ParseOp* Op = Start;
    uint32_t Level = 0;
    bool GoingDown = true;
    while (Op) {
        if (GoingDown) {
            PrefetchNodesAhead(Op);
            bool SkipChildren = false;
            if constexpr (Order != WalkOrder::Post) {
                AslStatus Status = Descend(Op, Level);
                if (Status == AE_CTRL_DEPTH) {
                    SkipChildren = true;
                } else if (Status != AE_OK) {
                    return Status;
                }
            }
            if (!SkipChildren && Op->Child) {
                Op = Op->Child;
                Level++;
                continue;
            }
            if constexpr (Order == WalkOrder::Post) {
                AslStatus Status = Ascend(Op, Level);
                if (Status != AE_OK) return Status;
            }
        } else if constexpr (Order != WalkOrder::Pre) {
            AslStatus Status = Ascend(Op, Level);
            if (Status != AE_OK) return Status;
        }
        if (Op == Start) break;
        if (Op->Next) {
            Op = Op->Next;
            GoingDown = true;
        } else {
            Op = Op->Parent;
            if (Level > 0) Level--;
            GoingDown = false;
        }
    }
    return AE_OK;
}

// The callback of an order that makes none.
inline AslStatus WalkNoCall(ParseOp*, uint32_t) { return AE_OK; }

// BackendWalkInline in Both order for callbacks that need no level,
// Descend(Op) and Ascend(Op): a leaf and a node whose children were skipped
// get no Ascend call.
template <typename DescendFn, typename AscendFn>
AslStatus BackendWalkBoth(ParseOp* Start, DescendFn&& Descend, AscendFn&& Ascend) {
    return BackendWalkInline<WalkOrder::Both>(
        Start, [&Descend](ParseOp* Op, uint32_t) { return Descend(Op); },
        [&Ascend](ParseOp* Op, uint32_t) { return Ascend(Op); });
}

}  // namespace velt
