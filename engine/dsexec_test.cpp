// The dispatcher's execution pass over hand-written AML: If/Else, While with
// Break and Continue, Return, and the loop limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/dsexec.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/walkstate.h"
#include "engine/state.h"

namespace velt {
namespace {

// Code runs with one named integer, \CNT_ (starting at 0), that loops count in.
class ExecutionPass : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NsRootInitialize(), AE_OK);
        ASSERT_EQ(NsLookup(RootNode, "CNT_", TypeInteger, InterpreterMode::LoadPass1, LookupNoScopePush, nullptr,
                           &Counter),
                  AE_OK);
        OperandObject* Zero = UtCreateIntegerObject(0);
        ASSERT_EQ(NsAttachObject(Counter, Zero, TypeInteger), AE_OK);
        UtRemoveReference(Zero);
    }
    void TearDown() override { EngineResetRun(); }

    // Executes Aml; Returned gets the returned integer, or ~0 without one.
    AslStatus Execute(const std::vector<uint8_t>& Aml, uint64_t* Returned) {
        ParseOp* Root = PsCreateScopeOp(Aml.data());
        WalkState* Walk = DsCreateWalkState(1, nullptr, nullptr, nullptr);
        EXPECT_NE(Walk, nullptr);
        EvaluateInfo Info{nullptr, nullptr};
        EXPECT_EQ(DsInitAmlWalk(Walk, Root, nullptr, Aml.data(), static_cast<uint32_t>(Aml.size()), &Info, 3), AE_OK);
        AslStatus Status = PsParseAml(Walk);
        PsDeleteParseTree(Root);
        *Returned = ~0ull;
        if (Info.ReturnObject != nullptr) {
            if (Info.ReturnObject->Type == TypeInteger) *Returned = Info.ReturnObject->Integer.Value;
            UtRemoveReference(Info.ReturnObject);
        }
        return Status;
    }

    uint64_t Count() const { return NsGetAttachedObject(Counter)->Integer.Value; }

    NamespaceNode* Counter = nullptr;
};

#define CNT 0x43, 0x4E, 0x54, 0x5F

TEST_F(ExecutionPass, ControlFlow) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> Aml;
        AslStatus Status;
        uint64_t Returned;
        uint64_t Count;
    };
    const Case Cases[] = {
        // If (Zero) { Return (1) } Else { Return (2) }
        {"else", {0xA0, 0x04, 0x00, 0xA4, 0x01, 0xA1, 0x04, 0xA4, 0x0A, 0x02}, AE_OK, 2, 0},
        // If (One) { Return (1) } Else { Return (2) }
        {"if", {0xA0, 0x04, 0x01, 0xA4, 0x01, 0xA1, 0x04, 0xA4, 0x0A, 0x02}, AE_OK, 1, 0},
        // Return (Add (1, 2)): nothing after a Return runs.
        {"return", {0xA4, 0x72, 0x01, 0x0A, 0x02, 0x00, 0x75, CNT}, AE_OK, 3, 0},
        // While (One) { Increment (CNT_)  If (LEqual (CNT_, 5)) { Break } }  Return (CNT_)
        {"break",
         {0xA2, 0x11, 0x01, 0x75, CNT, 0xA0, 0x09, 0x93, CNT, 0x0A, 0x05, 0xA5, 0xA4, CNT},
         AE_OK, 5, 5},
        // While (LLess (CNT_, 10)) { Increment (CNT_)  If (LLess (CNT_, 100)) { Continue }
        //                            Store (0x77, CNT_) }  Return (CNT_)
        {"continue",
         {0xA2, 0x1E, 0x95, CNT, 0x0A, 0x0A, 0x75, CNT, 0xA0, 0x09, 0x95, CNT, 0x0A, 0x64, 0x9F, 0x70, 0x0A, 0x77,
          CNT, 0xA4, CNT},
         AE_OK, 10, 10},
        // While (One) { Increment (CNT_) }: stopped once the body has completed 0x10000 times.
        {"limit", {0xA2, 0x07, 0x01, 0x75, CNT}, AE_AML_INFINITE_LOOP, ~0ull, 0x10000},
        // Break outside a loop.
        {"nowhile", {0xA5}, AE_AML_NO_WHILE, ~0ull, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        NsGetAttachedObject(Counter)->Integer.Value = 0;
        uint64_t Returned = 0;
        EXPECT_EQ(Execute(C.Aml, &Returned), C.Status);
        EXPECT_EQ(Returned, C.Returned);
        EXPECT_EQ(Count(), C.Count);
    }
}

}  // namespace
}  // namespace velt
