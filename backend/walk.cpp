// backend/walk.cpp: the back end's parse-tree walk.
#include "backend/walk.h"

#include "engine/parseop.h"
#include "frontend/tree.h"

namespace velt {


// Turns the order chosen at run time into one of three compiled forms of the inline walk, so the
// order is tested once per call and not per node. The lambdas bind Context and make a null
// callback yield AE_OK, which lets the walk go on into the children.
AslStatus BackendWalk(ParseOp* Start, WalkOrder Order, BackendCallback Descending, BackendCallback Ascending,
                      void* Context) {
    auto Descend = [Descending, Context](ParseOp* Op, uint32_t Level) {
        return Descending ? Descending(Op, Level, Context) : AE_OK;
    };
    auto Ascend = [Ascending, Context](ParseOp* Op, uint32_t Level) {
        return Ascending ? Ascending(Op, Level, Context) : AE_OK;
    };
    switch (Order) {
        case WalkOrder::Pre:
            return BackendWalkInline<WalkOrder::Pre>(Start, Descend, Ascend);
        case WalkOrder::Post:
            return BackendWalkInline<WalkOrder::Post>(Start, Descend, Ascend);
        case WalkOrder::Both:
            break;
    }
    return BackendWalkInline<WalkOrder::Both>(Start, Descend, Ascend);
}

}  // namespace velt
