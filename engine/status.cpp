// engine/status.cpp: printable names of the status codes.
#include "engine/status.h"

#include <iterator>

#include "engine/debug.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "utexcep";

// The position in each name array is the sub-code, so the order must follow the enum in status.h.
// A name added in the middle would shift all later ones.
constexpr const char* EnvironmentNames[] = {
    "AE_OK",
    "AE_ERROR",
    "AE_NO_ACPI_TABLES",
    "AE_NO_NAMESPACE",
    "AE_NO_MEMORY",
    "AE_NOT_FOUND",
    "AE_NOT_EXIST",
    "AE_ALREADY_EXISTS",
    "AE_TYPE",
    "AE_NULL_OBJECT",
    "AE_NULL_ENTRY",
    "AE_BUFFER_OVERFLOW",
    "AE_STACK_OVERFLOW",
    "AE_STACK_UNDERFLOW",
    "AE_NOT_IMPLEMENTED",
    "AE_SUPPORT",
    "AE_LIMIT",
    "AE_TIME",
    "AE_ACQUIRE_DEADLOCK",
    "AE_RELEASE_DEADLOCK",
    "AE_NOT_ACQUIRED",
    "AE_ALREADY_ACQUIRED",
    "AE_NO_HARDWARE_RESPONSE",
    "AE_NO_GLOBAL_LOCK",
    "AE_ABORT_METHOD",
    "AE_SAME_HANDLER",
    "AE_NO_HANDLER",
    "AE_OWNER_ID_LIMIT",
    "AE_NOT_CONFIGURED",
};
// Codes of this group start at 0x1001. The null entry fills sub-code 0, which makes StatusName
// treat 0x1000 as unnamed; the arrays below do the same.
constexpr const char* ProgrammerNames[] = {
    nullptr,
    "AE_BAD_PARAMETER",
    "AE_BAD_CHARACTER",
    "AE_BAD_PATHNAME",
    "AE_BAD_DATA",
    "AE_BAD_HEX_CONSTANT",
    "AE_BAD_OCTAL_CONSTANT",
    "AE_BAD_DECIMAL_CONSTANT",
    "AE_MISSING_ARGUMENTS",
    "AE_BAD_ADDRESS",
};
constexpr const char* TableNames[] = {
    nullptr,
    "AE_BAD_SIGNATURE",
    "AE_BAD_HEADER",
    "AE_BAD_CHECKSUM",
    "AE_BAD_VALUE",
    "AE_INVALID_TABLE_LENGTH",
};
// Example: 0x301D has sub-code 0x1D and so picks entry 29, AE_AML_BAD_RESOURCE_VALUE.
constexpr const char* AmlNames[] = {
    nullptr,
    "AE_AML_BAD_OPCODE",
    "AE_AML_NO_OPERAND",
    "AE_AML_OPERAND_TYPE",
    "AE_AML_OPERAND_VALUE",
    "AE_AML_UNINITIALIZED_LOCAL",
    "AE_AML_UNINITIALIZED_ARG",
    "AE_AML_UNINITIALIZED_ELEMENT",
    "AE_AML_NUMERIC_OVERFLOW",
    "AE_AML_REGION_LIMIT",
    "AE_AML_BUFFER_LIMIT",
    "AE_AML_PACKAGE_LIMIT",
    "AE_AML_DIVIDE_BY_ZERO",
    "AE_AML_BAD_NAME",
    "AE_AML_NAME_NOT_FOUND",
    "AE_AML_INTERNAL",
    "AE_AML_INVALID_SPACE_ID",
    "AE_AML_STRING_LIMIT",
    "AE_AML_NO_RETURN_VALUE",
    "AE_AML_METHOD_LIMIT",
    "AE_AML_NOT_OWNER",
    "AE_AML_MUTEX_ORDER",
    "AE_AML_MUTEX_NOT_ACQUIRED",
    "AE_AML_INVALID_RESOURCE_TYPE",
    "AE_AML_INVALID_INDEX",
    "AE_AML_REGISTER_LIMIT",
    "AE_AML_NO_WHILE",
    "AE_AML_ALIGNMENT",
    "AE_AML_NO_RESOURCE_END_TAG",
    "AE_AML_BAD_RESOURCE_VALUE",
    "AE_AML_CIRCULAR_REFERENCE",
    "AE_AML_BAD_RESOURCE_LENGTH",
    "AE_AML_ILLEGAL_ADDRESS",
    "AE_AML_INFINITE_LOOP",
};
constexpr const char* ControlNames[] = {
    nullptr,
    "AE_CTRL_RETURN_VALUE",
    "AE_CTRL_PENDING",
    "AE_CTRL_TERMINATE",
    "AE_CTRL_TRUE",
    "AE_CTRL_FALSE",
    "AE_CTRL_DEPTH",
    "AE_CTRL_END",
    "AE_CTRL_TRANSFER",
    "AE_CTRL_BREAK",
    "AE_CTRL_CONTINUE",
    "AE_CTRL_SKIP",
    "AE_CTRL_PARSE_CONTINUE",
    "AE_CTRL_PARSE_PENDING",
};

// Keeps each array together with its length, since the groups differ in size and a bare pointer
// has no bound to check.
struct StatusGroup {
    const char* const* Names;
    uint32_t Count;
};

// The position is the group number from bits 12-15, so 0x3000 codes need AmlNames at index 3.
constexpr StatusGroup Groups[] = {
    {EnvironmentNames, std::size(EnvironmentNames)}, {ProgrammerNames, std::size(ProgrammerNames)},
    {TableNames, std::size(TableNames)},             {AmlNames, std::size(AmlNames)},
    {ControlNames, std::size(ControlNames)},
};
// Each count is the group's last sub-code plus one, as in 0x1C + 1 for the environment codes. A
// new code needs its enum value, its name and this number changed together.
static_assert(std::size(EnvironmentNames) == 0x1D && std::size(ProgrammerNames) == 0x0A &&
              std::size(TableNames) == 0x06 && std::size(AmlNames) == 0x22 && std::size(ControlNames) == 0x0E);

}  // namespace

const char* StatusName(AslStatus Status) {
    uint32_t Group = (Status & AE_CODE_MASK) >> 12;
    // Clears only the group bits and keeps bits 16-31, so 0x00013001 becomes 0x00010001 and fails
    // the range check instead of passing for 0x3001.
    uint32_t SubCode = Status & 0xFFFF0FFF;
    // The group is tested first because Groups is indexed with it in the second test.
    if (Group >= std::size(Groups) || SubCode >= Groups[Group].Count) return nullptr;
    return Groups[Group].Names[SubCode];
}

// Unlike StatusName this never returns null, so the result can go straight into a format string;
// the price is an error report for each unnamed code.
const char* FormatStatus(AslStatus Status) {
    const char* Name = StatusName(Status);
    if (Name == nullptr) {
        ReportError(ModuleName, __LINE__, "Unknown exception code: 0x%8.8X", static_cast<uint32_t>(Status));
        return "UNKNOWN_STATUS_CODE";
    }
    return Name;
}

}  // namespace velt
