// Tests for the AML parser's nesting limit: a table nested exactly as deep
// as the limit parses, one level more ends the parse with AE_STACK_OVERFLOW
// and a message, and the parse cleans up whatever it had built.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/parser.h"
#include "engine/state.h"

namespace velt {
namespace {

// AML package length in the four-byte form, so that every level has the
// same size whatever its length.
void PutPkgLength(std::vector<uint8_t>& Out, uint32_t Length) {
    Out.push_back(static_cast<uint8_t>(0xC0 | (Length & 0x0F)));
    Out.push_back(static_cast<uint8_t>(Length >> 4));
    Out.push_back(static_cast<uint8_t>(Length >> 12));
    Out.push_back(static_cast<uint8_t>(Length >> 20));
}

// Scope (\) { Scope (\) { ... Noop } }: Levels scopes, each one parse scope
// (an empty one would open none).
std::vector<uint8_t> NestedScopes(uint32_t Levels) {
    std::vector<uint8_t> Aml;
    for (uint32_t Level = 0; Level < Levels; ++Level) {
        Aml.push_back(0x10);
        PutPkgLength(Aml, (Levels - Level) * 7);
        Aml.insert(Aml.end(), {'\\', 0x00});
    }
    Aml.push_back(0xA3);
    return Aml;
}

// Scope (\) { Add (Add (... Add (One, One) ..., One), One) }: the scope and
// Levels - 1 operators, each operator one parse scope.
std::vector<uint8_t> NestedOperators(uint32_t Levels) {
    uint32_t Adds = Levels - 1;
    std::vector<uint8_t> Body(Adds, 0x72);
    Body.insert(Body.end(), {0x01, 0x01, 0x00});
    for (uint32_t Level = 1; Level < Adds; ++Level) Body.insert(Body.end(), {0x01, 0x00});
    std::vector<uint8_t> Aml = {0x10};
    PutPkgLength(Aml, static_cast<uint32_t>(4 + 2 + Body.size()));
    Aml.insert(Aml.end(), {'\\', 0x00});
    Aml.insert(Aml.end(), Body.begin(), Body.end());
    return Aml;
}

struct NestingCase {
    const char* What;
    std::vector<uint8_t> (*Build)(uint32_t Levels);
};

class ParseNesting : public testing::TestWithParam<NestingCase> {
protected:
    void SetUp() override { ASSERT_EQ(NsRootInitialize(), AE_OK); }
    void TearDown() override {
        PsDeleteParseTree(Root);
        EngineResetRun();
    }

    AslStatus Parse(const std::vector<uint8_t>& Aml, std::string* Messages) {
        PsDeleteParseTree(Root);
        Root = PsCreateScopeOp(Aml.data());
        WalkState* Walk = DsCreateWalkState(1, nullptr, nullptr, nullptr);
        EXPECT_NE(Walk, nullptr);
        EXPECT_EQ(DsInitAmlWalk(Walk, Root, nullptr, Aml.data(), static_cast<uint32_t>(Aml.size()), nullptr, 1),
                  AE_OK);
        Walk->WalkFlags = (Walk->WalkFlags & ~WalkDeleteTree) | WalkDisassemble;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        AslStatus Status = PsParseAml(Walk);
        *Messages = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return Status;
    }

    // Longest chain of Scope and Add ops in a subtree (a few thousand
    // frames of recursion at most).
    static uint32_t Nesting(const ParseOp* Op) {
        uint32_t Deepest = 0;
        for (const ParseOp* Child = PsGetChild(Op); Child != nullptr; Child = Child->Next) {
            uint32_t Depth = Nesting(Child);
            if (Depth > Deepest) Deepest = Depth;
        }
        return Deepest + (Op->AmlCode == AML_SCOPE_OP || Op->AmlCode == AML_ADD_OP ? 1 : 0);
    }

    ParseOp* Root = nullptr;
};

TEST_P(ParseNesting, TheLimitParsesAndOneLevelMoreEndsTheParse) {
    const NestingCase& Case = GetParam();
    std::string Messages;
    ASSERT_EQ(Parse(Case.Build(PsMaxNestingDepth), &Messages), AE_OK) << Case.What << ": " << Messages.substr(0, 400);
    EXPECT_EQ(Messages.find("nested more than"), std::string::npos) << Case.What;
    EXPECT_EQ(Nesting(Root) - 1, PsMaxNestingDepth) << Case.What;

    NsTerminate();
    ASSERT_EQ(NsRootInitialize(), AE_OK);
    AslStatus Status = Parse(Case.Build(PsMaxNestingDepth + 1), &Messages);
    EXPECT_EQ(Status, AE_STACK_OVERFLOW) << Case.What << ": " << FormatStatus(Status);
    EXPECT_NE(Messages.find("ACPI Error: AML nested more than " + std::to_string(PsMaxNestingDepth) + " levels deep"),
              std::string::npos)
        << Case.What << ": [" << Messages.substr(0, 400) << "]";
}

INSTANTIATE_TEST_SUITE_P(Aml, ParseNesting,
                         testing::Values(NestingCase{"scopes", NestedScopes}, NestingCase{"operators", NestedOperators}),
                         [](const testing::TestParamInfo<NestingCase>& Info) { return std::string(Info.param.What); });

}  // namespace
}  // namespace velt
