// The message printers that show namespace names and node paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/debug.h"
#include "engine/namespace.h"

namespace velt {
namespace {

TEST(NamespaceMessages, LookupFailureShowsTheExternalName) {
    struct Case {
        const char* Name;
        size_t Size;  // bytes of Name, which may hold zeros
        AslStatus Status;
        const char* Expected;
    };
    const Case Cases[] = {
        {"\\._SB_PCI0", 10, AE_NOT_FOUND,
         "ACPI Error: [\\_SB_.PCI0] Namespace lookup failure, AE_NOT_FOUND (20121220/dswload-12)\n"},
        {"^^ABCD", 6, AE_AML_NAME_NOT_FOUND,
         "ACPI Error: [^^ABCD] Namespace lookup failure, AE_AML_NAME_NOT_FOUND (20121220/dswload-12)\n"},
        {"/\x03" "AAAABBBBCCCC", 14, AE_ALREADY_EXISTS,
         "ACPI Error: [AAAA.BBBB.CCCC] Namespace lookup failure, AE_ALREADY_EXISTS (20121220/dswload-12)\n"},
        // A non-ASCII name is shown as its first four bytes, little-endian.
        {"AB\x01" "D", 4, AE_BAD_CHARACTER,
         "ACPI Error: [0x44014241] (NON-ASCII) Namespace lookup failure, AE_BAD_CHARACTER (20121220/dswload-12)\n"},
        // A segment cut short by a zero cannot be converted.
        {"AB\0D", 4, AE_NOT_FOUND,
         "ACPI Error: [COULD NOT EXTERNALIZE NAME] Namespace lookup failure, AE_NOT_FOUND (20121220/dswload-12)\n"},
        {nullptr, 0, AE_NOT_FOUND,
         "ACPI Error: [COULD NOT EXTERNALIZE NAME] Namespace lookup failure, AE_NOT_FOUND (20121220/dswload-12)\n"},
    };
    for (const Case& C : Cases) {
        // Copy into an exact-size buffer so that a read past the name is caught by sanitizers.
        std::string Bytes = C.Name ? std::string(C.Name, C.Size) : std::string();
        testing::internal::CaptureStderr();
        ReportNamespaceError("dswload", 12, C.Name ? Bytes.data() : nullptr, C.Status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), C.Expected);
    }
}

TEST(NamespaceMessages, MethodFailureShowsThePath) {
    NamespaceNode Root{};
    Root.RecordKind = RecordKindNode;
    Root.Name = NsMakeName("\\___");
    NamespaceNode Method{};
    Method.RecordKind = RecordKindNode;
    Method.Type = TypeMethod;
    Method.Name = NsMakeName("MTHD");
    Method.Parent = &Root;

    testing::internal::CaptureStderr();
    ReportMethodError(&Method, AE_AML_OPERAND_TYPE);
    std::string Err = testing::internal::GetCapturedStderr();
    char Expected[160];
    std::snprintf(Expected, sizeof(Expected),
                  "ACPI Error: Method parse/execution failed [\\MTHD] (Node %p), AE_AML_OPERAND_TYPE (20121220/psparse-",
                  static_cast<const void*>(&Method));
    EXPECT_EQ(Err.rfind(Expected, 0), 0u) << Err;

    testing::internal::CaptureStderr();
    ReportMethodError(nullptr, AE_NOT_EXIST);
    Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Err.rfind("ACPI Error: [NULL NAME], AE_NOT_EXIST (20121220/psparse-", 0), 0u) << Err;
}

}  // namespace
}  // namespace velt
