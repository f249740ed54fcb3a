// The inline Both-order walk of the namespace passes: it must visit exactly
// as the general parse-tree walk does, including skipped subtrees, early
// ends, and a start node that has siblings.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "backend/walk.h"
#include "engine/parseop.h"
#include "frontend/tree.h"

namespace velt {
namespace {

// A small tree whose ops are named by one letter (kept in Value.Integer):
//   A ( B ( C, D ), E, F ( G ( H ) ) )
struct Tree {
    std::deque<ParseOp> Ops;
    ParseOp* Make(char Name, std::initializer_list<ParseOp*> Children = {}) {
        ParseOp& Op = Ops.emplace_back();
        Op.Value.Integer = static_cast<uint64_t>(Name);
        ParseOp* Previous = nullptr;
        for (ParseOp* Child : Children) {
            Child->Parent = &Op;
            (Previous ? Previous->Next : Op.Child) = Child;
            Previous = Child;
        }
        return &Op;
    }
};

char NameOf(const ParseOp* Op) { return static_cast<char>(Op->Value.Integer); }

// What a walk does at each op: returns this status on the way down or up.
struct Script {
    char DownAt = 0;
    AslStatus DownStatus = AE_OK;
    char UpAt = 0;
    AslStatus UpStatus = AE_OK;
};

struct Trace {
    const Script* Plan;
    std::string Seen;
    AslStatus Down(ParseOp* Op) {
        Seen += '+';
        Seen += NameOf(Op);
        return NameOf(Op) == Plan->DownAt ? Plan->DownStatus : AE_OK;
    }
    AslStatus Up(ParseOp* Op) {
        Seen += '-';
        Seen += NameOf(Op);
        return NameOf(Op) == Plan->UpAt ? Plan->UpStatus : AE_OK;
    }
};

AslStatus GeneralDown(ParseOp* Op, uint32_t, void* Context) { return static_cast<Trace*>(Context)->Down(Op); }
AslStatus GeneralUp(ParseOp* Op, uint32_t, void* Context) { return static_cast<Trace*>(Context)->Up(Op); }

TEST(BackendWalkBoth, VisitsAsTheGeneralWalk) {
    Tree T;
    ParseOp* B = T.Make('B', {T.Make('C'), T.Make('D')});
    ParseOp* F = T.Make('F', {T.Make('G', {T.Make('H')})});
    ParseOp* A = T.Make('A', {B, T.Make('E'), F});
    ParseOp* SavedRoot = ParseTreeRoot;
    ParseTreeRoot = A;

    struct Case {
        const char* Name;
        ParseOp* Start;
        Script Plan;
        const char* Expected;  // trace, then the returned status
    };
    const Case Cases[] = {
        {"whole tree", A, {}, "+A+B+C+D-B+E+F+G+H-G-F-A ok"},
        {"skipped subtree", A, {'F', AE_CTRL_DEPTH}, "+A+B+C+D-B+E+F-A ok"},
        {"skipped leaf", A, {'E', AE_CTRL_DEPTH}, "+A+B+C+D-B+E+F+G+H-G-F-A ok"},
        {"error going down", A, {'D', AE_ERROR}, "+A+B+C+D error"},
        {"error going up", A, {0, AE_OK, 'G', AE_ERROR}, "+A+B+C+D-B+E+F+G+H-G error"},
        {"start with siblings", B, {}, "+B+C+D-B ok"},
        {"start deep inside", F->Child, {}, "+G+H-G ok"},
        {"leaf start", B->Child->Next, {}, "+D ok"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Trace Inline{&C.Plan, {}};
        AslStatus Status = BackendWalkBoth(
            C.Start, [&Inline](ParseOp* Op) { return Inline.Down(Op); }, [&Inline](ParseOp* Op) { return Inline.Up(Op); });
        EXPECT_EQ(Inline.Seen + (Status == AE_OK ? " ok" : " error"), C.Expected);

        Trace General{&C.Plan, {}};
        AslStatus GeneralStatus = WalkParseTree(C.Start, AslWalkVisitTwice, GeneralDown, GeneralUp, &General);
        EXPECT_EQ(General.Seen, Inline.Seen);
        EXPECT_EQ(GeneralStatus, Status);
    }
    ParseTreeRoot = SavedRoot;
}

}  // namespace
}  // namespace velt
