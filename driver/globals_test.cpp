// The compiler's counted memory: large blocks come zeroed and writable over
// their whole size, whichever way the system maps them, and go back with the
// rest of the run's memory.
#include "driver/globals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(CompilerAllocLarge, BlocksAreZeroedWritableAndDistinct) {
    // A node block's size (whole huge pages), one that is not, and a small one.
    for (size_t Size : {size_t{2} * 1024 * 1024, size_t{4} * 1024 * 1024, size_t{3} * 1024 * 1024 + 17, size_t{4096}}) {
        SCOPED_TRACE(Size);
        auto* First = static_cast<uint8_t*>(velt::CompilerAllocLarge(Size));
        auto* Second = static_cast<uint8_t*>(velt::CompilerAllocLarge(Size));
        ASSERT_NE(First, nullptr);
        ASSERT_NE(Second, nullptr);
        EXPECT_TRUE(First + Size <= Second || Second + Size <= First);
        for (size_t At = 0; At < Size; At += 4093) EXPECT_EQ(First[At], 0) << At;
        EXPECT_EQ(First[Size - 1], 0);
        std::memset(First, 0xA5, Size);
        std::memset(Second, 0x5A, Size);
        EXPECT_EQ(First[0], 0xA5);
        EXPECT_EQ(First[Size - 1], 0xA5);
        EXPECT_EQ(Second[Size - 1], 0x5A);
    }
    velt::ReleaseCompilerMemory();
}

}  // namespace
