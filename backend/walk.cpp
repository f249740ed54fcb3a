// backend/walk.cpp: the back end's parse-tree walk.
#include "backend/walk.h"

#include "engine/parseop.h"
#include "frontend/tree.h"

namespace velt {


// One cursor and a direction flag stand in for recursion: going down, the walk enters the first
// child; at a node without one it steps to the sibling, or climbs to the parent and handles it as
// going up.
AslStatus BackendWalk(ParseOp* Start, WalkOrder Order, BackendCallback Descending, BackendCallback Ascending,
                      void* Context) {
    ParseOp* Op = Start;
    uint32_t Level = 0;
    bool GoingDown = true;
    while (Op) {
        if (GoingDown) {
            PrefetchNodesAhead(Op);
            bool SkipChildren = false;
            if (Order != WalkOrder::Post && Descending) {
                AslStatus Status = Descending(Op, Level, Context);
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
            // In Post order no child will climb back to this leaf, so its single ascending call is
            // made here.
            if (Order == WalkOrder::Post && Ascending) {
                AslStatus Status = Ascending(Op, Level, Context);
                if (Status != AE_OK) return Status;
            }
        } else if (Order != WalkOrder::Pre && Ascending) {
            AslStatus Status = Ascending(Op, Level, Context);
            if (Status != AE_OK) return Status;
        }
        // Tested before Next is read, so that a Start with siblings ends the walk here.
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

}  // namespace velt
