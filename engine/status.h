// engine/status.h: the 32-bit status code every fallible operation returns.
#pragma once
#include <cstdint>

namespace velt {

// Bits 12-15 hold the group (environment, programmer, table, AML, control);
// control codes steer walks and are not failures.
enum [[nodiscard]] AslStatus : uint32_t {
    AE_OK = 0x0000,
    AE_ERROR = 0x0001,
    AE_NO_ACPI_TABLES = 0x0002,
    AE_NO_NAMESPACE = 0x0003,
    AE_NO_MEMORY = 0x0004,
    AE_NOT_FOUND = 0x0005,
    AE_NOT_EXIST = 0x0006,
    AE_ALREADY_EXISTS = 0x0007,
    AE_TYPE = 0x0008,
    AE_NULL_OBJECT = 0x0009,
    AE_NULL_ENTRY = 0x000A,
    AE_BUFFER_OVERFLOW = 0x000B,
    AE_STACK_OVERFLOW = 0x000C,
    AE_STACK_UNDERFLOW = 0x000D,
    AE_NOT_IMPLEMENTED = 0x000E,
    AE_SUPPORT = 0x000F,
    AE_LIMIT = 0x0010,
    AE_TIME = 0x0011,
    AE_ACQUIRE_DEADLOCK = 0x0012,
    AE_RELEASE_DEADLOCK = 0x0013,
    AE_NOT_ACQUIRED = 0x0014,
    AE_ALREADY_ACQUIRED = 0x0015,
    AE_NO_HARDWARE_RESPONSE = 0x0016,
    AE_NO_GLOBAL_LOCK = 0x0017,
    AE_ABORT_METHOD = 0x0018,
    AE_SAME_HANDLER = 0x0019,
    AE_NO_HANDLER = 0x001A,
    AE_OWNER_ID_LIMIT = 0x001B,
    AE_NOT_CONFIGURED = 0x001C,
    AE_BAD_PARAMETER = 0x1001,
    AE_BAD_CHARACTER = 0x1002,
    AE_BAD_PATHNAME = 0x1003,
    AE_BAD_DATA = 0x1004,
    AE_BAD_HEX_CONSTANT = 0x1005,
    AE_BAD_OCTAL_CONSTANT = 0x1006,
    AE_BAD_DECIMAL_CONSTANT = 0x1007,
    AE_MISSING_ARGUMENTS = 0x1008,
    AE_BAD_ADDRESS = 0x1009,
    AE_BAD_SIGNATURE = 0x2001,
    AE_BAD_HEADER = 0x2002,
    AE_BAD_CHECKSUM = 0x2003,
    AE_BAD_VALUE = 0x2004,
    AE_INVALID_TABLE_LENGTH = 0x2005,
    AE_AML_BAD_OPCODE = 0x3001,
    AE_AML_NO_OPERAND = 0x3002,
    AE_AML_OPERAND_TYPE = 0x3003,
    AE_AML_OPERAND_VALUE = 0x3004,
    AE_AML_UNINITIALIZED_LOCAL = 0x3005,
    AE_AML_UNINITIALIZED_ARG = 0x3006,
    AE_AML_UNINITIALIZED_ELEMENT = 0x3007,
    AE_AML_NUMERIC_OVERFLOW = 0x3008,
    AE_AML_REGION_LIMIT = 0x3009,
    AE_AML_BUFFER_LIMIT = 0x300A,
    AE_AML_PACKAGE_LIMIT = 0x300B,
    AE_AML_DIVIDE_BY_ZERO = 0x300C,
    AE_AML_BAD_NAME = 0x300D,
    AE_AML_NAME_NOT_FOUND = 0x300E,
    AE_AML_INTERNAL = 0x300F,
    AE_AML_INVALID_SPACE_ID = 0x3010,
    AE_AML_STRING_LIMIT = 0x3011,
    AE_AML_NO_RETURN_VALUE = 0x3012,
    AE_AML_METHOD_LIMIT = 0x3013,
    AE_AML_NOT_OWNER = 0x3014,
    AE_AML_MUTEX_ORDER = 0x3015,
    AE_AML_MUTEX_NOT_ACQUIRED = 0x3016,
    AE_AML_INVALID_RESOURCE_TYPE = 0x3017,
    AE_AML_INVALID_INDEX = 0x3018,
    AE_AML_REGISTER_LIMIT = 0x3019,
    AE_AML_NO_WHILE = 0x301A,
    AE_AML_ALIGNMENT = 0x301B,
    AE_AML_NO_RESOURCE_END_TAG = 0x301C,
    AE_AML_BAD_RESOURCE_VALUE = 0x301D,
    AE_AML_CIRCULAR_REFERENCE = 0x301E,
    AE_AML_BAD_RESOURCE_LENGTH = 0x301F,
    AE_AML_ILLEGAL_ADDRESS = 0x3020,
    AE_AML_INFINITE_LOOP = 0x3021,
    AE_CTRL_RETURN_VALUE = 0x4001,
    AE_CTRL_PENDING = 0x4002,
    AE_CTRL_TERMINATE = 0x4003,
    AE_CTRL_TRUE = 0x4004,
    AE_CTRL_FALSE = 0x4005,
    AE_CTRL_DEPTH = 0x4006,
    AE_CTRL_END = 0x4007,
    AE_CTRL_TRANSFER = 0x4008,
    AE_CTRL_BREAK = 0x4009,
    AE_CTRL_CONTINUE = 0x400A,
    AE_CTRL_SKIP = 0x400B,
    AE_CTRL_PARSE_CONTINUE = 0x400C,
    AE_CTRL_PARSE_PENDING = 0x400D,
};

inline constexpr uint32_t AE_CODE_MASK = 0xF000;
inline constexpr uint32_t AE_CODE_ENVIRONMENT = 0x0000;
inline constexpr uint32_t AE_CODE_PROGRAMMER = 0x1000;
inline constexpr uint32_t AE_CODE_ACPI_TABLES = 0x2000;
inline constexpr uint32_t AE_CODE_AML = 0x3000;
inline constexpr uint32_t AE_CODE_CONTROL = 0x4000;

inline bool AslSuccess(AslStatus Status) { return Status == AE_OK; }
inline bool AslFailure(AslStatus Status) { return Status != AE_OK; }
inline bool AslIsControl(AslStatus Status) { return (Status & AE_CODE_MASK) == AE_CODE_CONTROL; }

// Builds a status from a raw value (for codes read from tests or tables).
constexpr AslStatus AslStatusFromValue(uint32_t Value) { return static_cast<AslStatus>(Value); }

// Name of a status code ("AE_NOT_FOUND"), or none for a code without a name.
// FormatStatus (the printing form, which reports unknown codes) builds on it.
const char* StatusName(AslStatus Status);

// Printable name of a status. A code without a name is reported as an engine
// error ("Unknown exception code: 0x%8.8X") and gives "UNKNOWN_STATUS_CODE".
const char* FormatStatus(AslStatus Status);

}  // namespace velt
