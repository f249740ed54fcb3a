// Module-level code: the If/Else/While blocks a load pass skips at the top
// of a table are kept as module-level methods until the namespace they run
// in is deleted, and no longer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/tables.h"

namespace velt {
namespace {

// An SSDT whose only term is If (One) { Noop } followed by While (Zero) {}.
std::vector<uint8_t> ModuleLevelTable() {
    std::vector<uint8_t> Table = {'S', 'S', 'D', 'T', 0, 0, 0, 0, 2, 0, 'V', 'E', 'L', 'T', ' ', ' ',
                                  'M', 'O', 'D', 'C', 'O', 'D', 'E', ' ', 1, 0, 0, 0, 'O', 'R', 'V', 'N',
                                  0x20, 0x12, 0x12, 0x20,
                                  0xA0, 0x03, 0x01, 0xA3,  // If (One) { Noop }
                                  0xA2, 0x02, 0x00};       // While (Zero) { }
    Table[4] = static_cast<uint8_t>(Table.size());
    uint8_t Sum = 0;
    for (uint8_t Byte : Table) Sum = static_cast<uint8_t>(Sum + Byte);
    Table[9] = static_cast<uint8_t>(-Sum);
    return Table;
}

TEST(ModuleLevelCode, IsRecordedByPassOneAndReleasedWithTheNamespace) {
    ASSERT_EQ(NsRootInitialize(), AE_OK);
    std::vector<uint8_t> Table = ModuleLevelTable();
    testing::internal::CaptureStderr();
    AslStatus Status = NsParseTableImage(Table.data(), static_cast<uint32_t>(Table.size()), 1, 1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Status, AE_OK) << FormatStatus(Status);

    // Two adjacent blocks make one record covering both.
    ASSERT_EQ(ModuleCodeList.size(), 1u);
    OperandObject* Method = ModuleCodeList.front().Method;
    EXPECT_EQ(Method->Method.MethodFlags & MethodModuleLevel, MethodModuleLevel);
    EXPECT_EQ(Method->Method.BodyLength, Table.size() - TableHeaderSize);
    EXPECT_EQ(ModuleCodeList.front().Scope, RootNode);

    // The list holds one reference; deleting the namespace gives it up.
    UtAddReference(Method);
    uint16_t Held = Method->RefCount;
    NsTerminate();
    EXPECT_TRUE(ModuleCodeList.empty());
    EXPECT_EQ(Method->RefCount, Held - 1);
    UtRemoveReference(Method);
}

}  // namespace
}  // namespace velt
