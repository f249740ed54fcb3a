// Status names and the printing form that reports unknown codes.
#include "engine/status.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/debug.h"

namespace velt {
namespace {

TEST(FormatStatus, NamedCodes) {
    struct Case {
        uint32_t Code;
        const char* Name;
    };
    // Covers the last named code of every group, where a missing or extra array entry would show
    // first.
    const Case Cases[] = {
        {0x0000, "AE_OK"},
        {0x001C, "AE_NOT_CONFIGURED"},
        {0x1001, "AE_BAD_PARAMETER"},
        {0x1009, "AE_BAD_ADDRESS"},
        {0x2005, "AE_INVALID_TABLE_LENGTH"},
        {0x301D, "AE_AML_BAD_RESOURCE_VALUE"},
        {0x3021, "AE_AML_INFINITE_LOOP"},
        {0x400D, "AE_CTRL_PARSE_PENDING"},
    };
    for (const Case& C : Cases) {
        testing::internal::CaptureStderr();
        EXPECT_STREQ(FormatStatus(AslStatusFromValue(C.Code)), C.Name);
        // A known code must leave the error output empty, because only the unnamed path reports.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << C.Code;
    }
}

TEST(FormatStatus, UnnamedCodesAreReported) {
    struct Case {
        uint32_t Code;
        const char* Shown;
    };
    // Sub-code 0 of a non-environment group, one past each group's last code,
    // an unknown group and bits above bit 15.
    const Case Cases[] = {
        {0x1000, "00001000"}, {0x2000, "00002000"}, {0x3000, "00003000"}, {0x4000, "00004000"},
        {0x001D, "0000001D"}, {0x100A, "0000100A"}, {0x2006, "00002006"}, {0x3022, "00003022"},
        {0x400E, "0000400E"}, {0x5000, "00005000"}, {0x00013001, "00013001"}, {0xFFFFFFFF, "FFFFFFFF"},
    };
    // Each round captures separately, so a report is matched with the code that caused it.
    for (const Case& C : Cases) {
        testing::internal::CaptureStderr();
        EXPECT_STREQ(FormatStatus(AslStatusFromValue(C.Code)), "UNKNOWN_STATUS_CODE");
        std::string Err = testing::internal::GetCapturedStderr();
        // The expected text stops at the dash, so what follows it in the report is not pinned
        // down. It does include the module name set in status.cpp.
        std::string Expected = std::string("ACPI Error: Unknown exception code: 0x") + C.Shown + " (20121220/utexcep-";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(Err.rfind(Expected, 0), 0u) << Err;
        EXPECT_EQ(Err.back(), '\n');
        // The first line break must also be the last character, so exactly one line was reported.
        EXPECT_EQ(Err.find('\n'), Err.size() - 1);
        // The lookup itself gives null; the fallback text comes only from FormatStatus.
        EXPECT_EQ(StatusName(AslStatusFromValue(C.Code)), nullptr);
    }
}

}  // namespace
}  // namespace velt
