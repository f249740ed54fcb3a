// Method typing and the operand type check on hand-built trees: long chains
// and cycles of methods that return each other's values, and integers in
// target position.
#include "backend/typing.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "backend/analysis.h"
#include "driver/messages.h"
#include "backend/test_tree.h"
#include "engine/amlcodes.h"
#include "engine/namespace.h"
#include "frontend/tree.h"

namespace velt::test {
namespace {

class TypingTest : public BackendTest {
protected:
    std::deque<NamespaceNode> Nodes;

    void TearDown() override {
        ParseTreeRoot = nullptr;
        BackendTest::TearDown();
    }

    NamespaceNode* NewNode(uint8_t Type, ParseOp* Op = nullptr) {
        NamespaceNode& Node = Nodes.emplace_back();
        Node = NamespaceNode{};
        Node.Type = Type;
        Node.Op = Op;
        return &Node;
    }

    // Method (Name) { Return (Value) }, the Return linked to its method as
    // the method analysis leaves it.
    ParseOp* ReturningMethod(const char* Name, ParseOp* Value) {
        ParseOp* Return = Node(PARSEOP_RETURN, {Value});
        ParseOp* Op = Method(Name, {Return});
        NamesFor(Return).LinkedOp = Op;
        Op->NsNode = NewNode(TypeMethod, Op);
        return Op;
    }

    // The Return that ends a method's body.
    static ParseOp* LastStatement(ParseOp* MethodOp) {
        ParseOp* Last = MethodOp->Child;
        while (Last->Next) Last = Last->Next;
        return Last;
    }

    static ParseOp* Call(ParseOp* MethodOp) {
        ParseOp* Op = Text(PARSEOP_METHODCALL, MethodOp->Child->Value.String);
        Op->NsNode = MethodOp->NsNode;
        return Op;
    }
};

TEST_F(TypingTest, MaskNames) {
    const struct {
        uint32_t Mask;
        const char* Names;
    } Cases[] = {
        {0, "NoReturnValue"},
        {0x7, "Integer|String|Buffer"},
        {0x8020, "Device|DebugObject"},
        {0x30000, "Reference|Resource"},
        {0x10008, "Package|Reference"},
    };
    for (const auto& C : Cases) EXPECT_EQ(SemTypeMaskNames(C.Mask), C.Names) << C.Mask;
}

// M0 returns M1 (), M1 returns M2 (), ..., the last one a Package: every
// method of the chain returns a Package, however long the chain.
TEST_F(TypingTest, LongCallChain) {
    constexpr size_t Count = 20000;
    std::vector<ParseOp*> Methods(Count);
    ParseOp* Package = Leaf(PARSEOP_PACKAGE, 0);
    Package->TypeMask = TypeMaskPackage;
    Methods[Count - 1] = ReturningMethod("MLST", Package);
    for (size_t I = Count - 1; I-- > 0;) Methods[I] = ReturningMethod("MCHN", Call(Methods[I + 1]));
    // Tree order puts the first of the chain first, so typing it types all.
    ParseOp* Root = Block({Methods[0]});
    for (size_t I = 1; I < Count; ++I) {
        Methods[I - 1]->Next = Methods[I];
        Methods[I]->Parent = Root;
    }
    ParseTreeRoot = Root;

    SemDetermineMethodTypes(Root);
    for (ParseOp* Op : Methods) {
        ASSERT_TRUE(Op->NodeFlags & NODE_METHOD_TYPED);
        ASSERT_EQ(Op->TypeMask, TypeMaskPackage);
    }
}

// MA returns MB (), MB returns MA (): both end typed, neither with a type an
// operator could reject.
TEST_F(TypingTest, CycleOfCallsEnds) {
    ParseOp* A = ReturningMethod("MA__", Int(0));
    ParseOp* B = ReturningMethod("MB__", Call(A));
    ParseOp* ReturnA = LastStatement(A);
    ReturnA->Child = Call(B);
    ReturnA->Child->Parent = ReturnA;
    ParseOp* Root = Block({A, B});
    ParseTreeRoot = Root;

    SemDetermineMethodTypes(Root);
    for (ParseOp* Op : {A, B}) {
        EXPECT_TRUE(Op->NodeFlags & NODE_METHOD_TYPED);
        EXPECT_EQ(Op->TypeMask, SemTypeNotTyped);
    }
}

// The method analysis walk gathers the Returns and the Methods, and the
// typing from them types every method as its own walks do, cycle included:
// MA returns MB (), MB returns MA (), MC returns 1 or MA ().
TEST_F(TypingTest, GatheredInputTypesLikeTheWalks) {
    struct Built {
        ParseOp* Root;
        std::vector<ParseOp*> Methods;
        std::vector<ParseOp*> ReturnsOfC;
    };
    auto Build = [this] {
        ParseOp* A = ReturningMethod("MA__", Int(0));
        ParseOp* B = ReturningMethod("MB__", Call(A));
        ParseOp* ReturnA = LastStatement(A);
        ReturnA->Child = Call(B);
        ReturnA->Child->Parent = ReturnA;
        ParseOp* First = Node(PARSEOP_RETURN, {Int(1)});
        ParseOp* C = ReturningMethod("MC__", Call(A));
        ParseOp* Second = LastStatement(C);
        // The first Return goes right before the last one.
        ParseOp* Before = C->Child;
        while (Before->Next != Second) Before = Before->Next;
        Before->Next = First;
        First->Next = Second;
        First->Parent = C;
        for (ParseOp* Op : {A, B, C}) {
            for (ParseOp* Child = Op->Child; Child; Child = Child->Next) {
                if (Child->Keyword == PARSEOP_RETURN) NamesFor(Child).LinkedOp = nullptr;  // the analysis links them
            }
        }
        return Built{Block({A, B, C}), {A, B, C}, {First, Second}};
    };

    Built Walked = Build();
    ParseTreeRoot = Walked.Root;
    SemAnalyzeMethods(Walked.Root);
    SemDetermineMethodTypes(Walked.Root);

    Built Fed = Build();
    ParseTreeRoot = Fed.Root;
    MethodTypingInput Gathered;
    SemAnalyzeMethods(Fed.Root, &Gathered);
    ASSERT_TRUE(Gathered.Complete);
    EXPECT_EQ(Gathered.Methods, Fed.Methods);
    EXPECT_EQ(Gathered.Returns[Fed.Methods[2]], Fed.ReturnsOfC);
    SemDetermineMethodTypes(Fed.Root, &Gathered);

    for (size_t I = 0; I < Fed.Methods.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_TRUE(Fed.Methods[I]->NodeFlags & NODE_METHOD_TYPED);
        EXPECT_EQ(Fed.Methods[I]->TypeMask, Walked.Methods[I]->TypeMask);
    }
}

// Store (1, Target) with an integer target: a resource tag reference is
// reported as such, any other integer as a type error.
TEST_F(TypingTest, IntegerTargets) {
    const struct {
        int NodeType;  // -1: no namespace node
        uint8_t Id;
    } Cases[] = {
        {-1, Msg::InvalidType},
        {TypeInteger, Msg::InvalidType},
        {TypeResourceField, Msg::ResourceFieldTarget},
        {TypeResourceDesc, Msg::ResourceFieldTarget},
    };
    for (const auto& C : Cases) {
        ClearDiagnosticLog();
        ParseOp* Source = Int(1);
        Source->TypeMask = TypeMaskInteger;
        ParseOp* Target = Int(4);
        Target->TypeMask = TypeMaskInteger;
        Target->NodeFlags |= NODE_IS_TARGET;
        if (C.NodeType >= 0) Target->NsNode = NewNode(static_cast<uint8_t>(C.NodeType));
        ParseOp* Store = Node(PARSEOP_STORE, {Source, Target});
        Store->AmlCode = AML_STORE_OP;

        EXPECT_EQ(SemCheckOperands(Store, 0, nullptr), AE_OK);
        EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelError, C.Id}})) << C.NodeType;
    }
}

}  // namespace
}  // namespace velt::test
