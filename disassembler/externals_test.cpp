// Tests of the External declaration list: order, merging, parent prefixes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "disassembler/externals.h"
#include "driver/test_support.h"
#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "engine/walkstate.h"

namespace velt {
namespace {

// Exercises the list through its public functions and compares the text it prints. Capture points
// the console at a temporary file, runs the printer, restores the console and reads the file back.
// The list is shared by the whole process, so tests that fill it call DmClearExternals first;
// emitting empties it again, which lets one test run several rounds.
std::string Capture(void (*Print)()) {
    std::FILE* File = std::tmpfile();
    std::FILE* Previous = ConsoleRedirect(File);
    Print();
    // Restored before the file is closed, so later console output does not reach a closed stream.
    ConsoleRedirect(Previous);
    std::string Text;
    // A stream must be repositioned between writing and reading.
    std::rewind(File);
    for (int C; (C = std::fgetc(File)) != EOF;) Text.push_back(static_cast<char>(C));
    std::fclose(File);
    return Text;
}

TEST(DmExternals, SortedIgnoringCaseWithTypesAndCounts) {
    test::ResetDriverState();
    DmAddExternal(nullptr, "\\\x2E_SB_PCI0", TypeDevice, 0);
    DmAddExternal(nullptr, "ZZZZ", TypeInteger, 0);
    DmAddExternal(nullptr, "\\MTH0", TypeMethod, 2);
    DmAddExternal(nullptr, "ABCE", TypeAny, 0);
    DmAddExternal(nullptr, "FLD0", TypeRegionField, 0);
    EXPECT_EQ(DmExternalMethodCount(), 1u);
    // "_" sorts before letters when case is ignored (after them otherwise).
    EXPECT_EQ(Capture(DmEmitExternals), "    External (_SB_.PCI0, DeviceObj)\n"
                                        "    External (ABCE)\n"
                                        "    External (FLD0, FieldUnitObj)\n"
                                        "    External (MTH0, MethodObj)    // 2 Arguments\n"
                                        "    External (ZZZZ, IntObj)\n"
                                        "\n");
    // Emitting empties the list; an empty list prints nothing.
    EXPECT_EQ(Capture(DmEmitExternals), "");
    EXPECT_EQ(DmExternalMethodCount(), 0u);
}

TEST(DmExternals, AnyTypeTakesALaterTypeAndMethodsKeepTheirFirstCount) {
    test::ResetDriverState();
    DmAddExternal(nullptr, "MTH1", TypeAny, 0);
    EXPECT_EQ(DmExternalMethodCount(), 0u);
    DmAddExternal(nullptr, "MTH1", TypeMethod, 3);
    EXPECT_EQ(DmExternalMethodCount(), 1u);
    testing::internal::CaptureStderr();
    DmAddExternal(nullptr, "MTH1", TypeMethod, 1);
    std::string Errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(Errors.find("Argument count mismatch for method MTH1 3 1"), std::string::npos) << Errors;
    DmAddExternal(nullptr, "MTH1", TypeInteger, 0);  // a known type is kept
    EXPECT_EQ(Capture(DmEmitExternals), "    External (MTH1, MethodObj)    // 3 Arguments\n\n");
}

// A disassembly that ended halfway leaves its list; the run's reset, which
// the fuzz harness calls between runs, empties it.
TEST(DmExternals, TheRunResetEmptiesTheList) {
    test::ResetDriverState();
    DmAddExternal(nullptr, "LEFT", TypeInteger, 0);
    test::ResetDriverState();
    EXPECT_EQ(Capture(DmEmitExternals), "");
}

TEST(DmExternals, TypeSuffixes) {
    const struct {
        uint8_t Type;
        const char* Suffix;
    } Cases[] = {
        {TypeAny, ""},           {TypeString, ", StrObj"},        {TypeBuffer, ", BuffObj"},
        {TypePackage, ", PkgObj"}, {TypeScope, ", DeviceObj"},    {TypeBankField, ", FieldUnitObj"},
        {TypeRegion, ", OpRegionObj"}, {TypeBufferField, ", BuffFieldObj"}, {TypeDdbHandle, ", DDBHandleObj"},
        {TypeDebugObject, ""},   {TypeAlias, ""},                 {TypeInvalid, ""},
    };
    // The cast prints the type as a number; a uint8_t would be streamed as a character.
    for (const auto& C : Cases) EXPECT_STREQ(DmExternalTypeSuffix(C.Type), C.Suffix) << int(C.Type);
}

TEST(DmExternals, ParentPrefixResolvedAgainstTheEnclosingScope) {
    test::ResetDriverState();
    ASSERT_EQ(UtCreateCaches(), AE_OK);
    ASSERT_EQ(NsRootInitialize(), AE_OK);
    NamespaceNode* Node = nullptr;
    ASSERT_EQ(NsLookup(nullptr, "\\/\x03_SB_PCI0DEV1", TypeDevice, InterpreterMode::LoadPass1, LookupNone, nullptr,
                       &Node),
              AE_OK);
    ParseOp Device;
    Device.AmlCode = AML_DEVICE_OP;
    Device.NsNode = Node;
    // A call between holds the called method's node, which is no scope.
    ParseOp Call;
    Call.AmlCode = AML_METHODCALL_OP;
    Call.NsNode = RootNode;
    Call.Parent = &Device;
    ParseOp Reference;
    Reference.Parent = &Call;
    DmAddExternal(&Reference, "^^ABCD", TypeInteger, 0);
    EXPECT_EQ(Capture(DmEmitExternals), "    External (_SB_.ABCD, IntObj)\n\n");
    // One "^" from a term of DEV1 is PCI0, the scope the rest is found in.
    DmAddExternal(&Reference, "^\x2E" "EC0_ABCD", TypeAny, 0);
    EXPECT_EQ(Capture(DmEmitExternals), "    External (_SB_.PCI0.EC0_.ABCD)\n\n");
    test::ResetDriverState();
}

}  // namespace
}  // namespace velt
