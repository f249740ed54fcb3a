// engine/amlcodes.h: AML opcode values, and the internal pseudo-opcodes used
// for parse-tree nodes that have no opcode byte of their own.
#pragma once
#include <cstdint>

namespace velt {

// Gives each AML opcode one 16-bit value: a one-byte opcode is its own value, and a two-byte
// opcode has the prefix 0x5B in the high byte and its second byte in the low one. Parse-tree nodes
// with no AML opcode use one-byte values from the same range, so a byte read from a table can
// equal one of them, and AmlIsPseudoOpcode tells those apart. The catalog look-up PsGetOpcodeInfo
// splits these same values to index its two row tables, so a changed value also selects another
// row. Zero is a real opcode here and cannot mean "no opcode".
inline constexpr uint16_t AML_ZERO_OP = 0x0000;
inline constexpr uint16_t AML_ONE_OP = 0x0001;
inline constexpr uint16_t AML_ALIAS_OP = 0x0006;
inline constexpr uint16_t AML_NAME_OP = 0x0008;
// The integer constants are followed by their value, low byte first: 1, 2 and 4 bytes for 0x0A to
// 0x0C. The 8-byte form is 0x0E, since 0x0D is the string, so a range test from 0x0A to 0x0E would
// take in strings too.
inline constexpr uint16_t AML_BYTECONST_OP = 0x000A;
inline constexpr uint16_t AML_WORDCONST_OP = 0x000B;
inline constexpr uint16_t AML_DWORDCONST_OP = 0x000C;
inline constexpr uint16_t AML_STRING_OP = 0x000D;
inline constexpr uint16_t AML_SCOPE_OP = 0x0010;
inline constexpr uint16_t AML_BUFFER_OP = 0x0011;
inline constexpr uint16_t AML_PACKAGE_OP = 0x0012;
inline constexpr uint16_t AML_METHOD_OP = 0x0014;
inline constexpr uint16_t AML_EXTERNAL_OP = 0x0015;
// Locals and arguments are numbered without gaps, so subtracting the first of a group gives the
// index: 0x63 - 0x60 is Local3, and 0x6A - 0x68 is Arg2.
inline constexpr uint16_t AML_LOCAL0 = 0x0060;
inline constexpr uint16_t AML_LOCAL1 = 0x0061;
inline constexpr uint16_t AML_LOCAL2 = 0x0062;
inline constexpr uint16_t AML_LOCAL3 = 0x0063;
inline constexpr uint16_t AML_LOCAL4 = 0x0064;
inline constexpr uint16_t AML_LOCAL5 = 0x0065;
inline constexpr uint16_t AML_LOCAL6 = 0x0066;
inline constexpr uint16_t AML_LOCAL7 = 0x0067;
inline constexpr uint16_t AML_ARG0 = 0x0068;
inline constexpr uint16_t AML_ARG1 = 0x0069;
inline constexpr uint16_t AML_ARG2 = 0x006A;
inline constexpr uint16_t AML_ARG3 = 0x006B;
inline constexpr uint16_t AML_ARG4 = 0x006C;
inline constexpr uint16_t AML_ARG5 = 0x006D;
inline constexpr uint16_t AML_ARG6 = 0x006E;
inline constexpr uint16_t AML_STORE_OP = 0x0070;
inline constexpr uint16_t AML_REFOF_OP = 0x0071;
inline constexpr uint16_t AML_ADD_OP = 0x0072;
inline constexpr uint16_t AML_CONCATENATE_OP = 0x0073;
inline constexpr uint16_t AML_SUBTRACT_OP = 0x0074;
inline constexpr uint16_t AML_INCREMENT_OP = 0x0075;
inline constexpr uint16_t AML_DECREMENT_OP = 0x0076;
inline constexpr uint16_t AML_MULTIPLY_OP = 0x0077;
inline constexpr uint16_t AML_DIVIDE_OP = 0x0078;
inline constexpr uint16_t AML_SHIFTLEFT_OP = 0x0079;
inline constexpr uint16_t AML_SHIFTRIGHT_OP = 0x007A;
inline constexpr uint16_t AML_AND_OP = 0x007B;
inline constexpr uint16_t AML_NAND_OP = 0x007C;
inline constexpr uint16_t AML_OR_OP = 0x007D;
inline constexpr uint16_t AML_NOR_OP = 0x007E;
inline constexpr uint16_t AML_XOR_OP = 0x007F;
inline constexpr uint16_t AML_NOT_OP = 0x0080;
inline constexpr uint16_t AML_FINDSETLEFTBIT_OP = 0x0081;
inline constexpr uint16_t AML_FINDSETRIGHTBIT_OP = 0x0082;
inline constexpr uint16_t AML_DEREFOF_OP = 0x0083;
inline constexpr uint16_t AML_NOTIFY_OP = 0x0086;
inline constexpr uint16_t AML_SIZEOF_OP = 0x0087;
inline constexpr uint16_t AML_INDEX_OP = 0x0088;
inline constexpr uint16_t AML_MATCH_OP = 0x0089;
// The values fall as the field gets narrower, from DWord at 0x8A to Bit at 0x8D. QWord is apart at
// 0x8F, with ObjectType between them.
inline constexpr uint16_t AML_CREATEDWORDFIELD_OP = 0x008A;
inline constexpr uint16_t AML_CREATEWORDFIELD_OP = 0x008B;
inline constexpr uint16_t AML_CREATEBYTEFIELD_OP = 0x008C;
inline constexpr uint16_t AML_CREATEBITFIELD_OP = 0x008D;
inline constexpr uint16_t AML_OBJECTTYPE_OP = 0x008E;
inline constexpr uint16_t AML_LAND_OP = 0x0090;
inline constexpr uint16_t AML_LOR_OP = 0x0091;
inline constexpr uint16_t AML_LNOT_OP = 0x0092;
inline constexpr uint16_t AML_LEQUAL_OP = 0x0093;
inline constexpr uint16_t AML_LGREATER_OP = 0x0094;
inline constexpr uint16_t AML_LLESS_OP = 0x0095;
inline constexpr uint16_t AML_IF_OP = 0x00A0;
inline constexpr uint16_t AML_ELSE_OP = 0x00A1;
inline constexpr uint16_t AML_WHILE_OP = 0x00A2;
inline constexpr uint16_t AML_NOOP_OP = 0x00A3;
inline constexpr uint16_t AML_RETURN_OP = 0x00A4;
inline constexpr uint16_t AML_BREAK_OP = 0x00A5;
inline constexpr uint16_t AML_BREAKPOINT_OP = 0x00CC;
// The highest one-byte value, and so the last that PsGetOpcodeSize counts as one byte.
inline constexpr uint16_t AML_ONES_OP = 0x00FF;
// From here the high byte is the extended prefix: bytes 0x5B 0x01 become 0x5B01, and the look-up
// uses the low byte 0x01 as its index.
inline constexpr uint16_t AML_MUTEX_OP = 0x5B01;
inline constexpr uint16_t AML_EVENT_OP = 0x5B02;
inline constexpr uint16_t AML_CONDREFOF_OP = 0x5B12;
inline constexpr uint16_t AML_CREATEFIELD_OP = 0x5B13;
inline constexpr uint16_t AML_LOAD_OP = 0x5B20;
inline constexpr uint16_t AML_STALL_OP = 0x5B21;
inline constexpr uint16_t AML_SLEEP_OP = 0x5B22;
inline constexpr uint16_t AML_ACQUIRE_OP = 0x5B23;
inline constexpr uint16_t AML_SIGNAL_OP = 0x5B24;
inline constexpr uint16_t AML_WAIT_OP = 0x5B25;
inline constexpr uint16_t AML_RESET_OP = 0x5B26;
inline constexpr uint16_t AML_RELEASE_OP = 0x5B27;
inline constexpr uint16_t AML_FROMBCD_OP = 0x5B28;
inline constexpr uint16_t AML_TOBCD_OP = 0x5B29;
inline constexpr uint16_t AML_UNLOAD_OP = 0x5B2A;
inline constexpr uint16_t AML_REVISION_OP = 0x5B30;
inline constexpr uint16_t AML_DEBUG_OP = 0x5B31;
inline constexpr uint16_t AML_FATAL_OP = 0x5B32;
inline constexpr uint16_t AML_OPERATIONREGION_OP = 0x5B80;
inline constexpr uint16_t AML_FIELD_OP = 0x5B81;
inline constexpr uint16_t AML_DEVICE_OP = 0x5B82;
inline constexpr uint16_t AML_PROCESSOR_OP = 0x5B83;
inline constexpr uint16_t AML_POWERRESOURCE_OP = 0x5B84;
inline constexpr uint16_t AML_THERMALZONE_OP = 0x5B85;
inline constexpr uint16_t AML_INDEXFIELD_OP = 0x5B86;
inline constexpr uint16_t AML_BANKFIELD_OP = 0x5B87;
// AML has no single byte for these three compares; it writes LNot (0x92) before the opposite
// compare, so 0x92 0x93 means "not equal". The one-byte values here let one parse node stand for
// the pair.
inline constexpr uint16_t AML_LNOTEQUAL_OP = 0x00A6;
inline constexpr uint16_t AML_LLESSEQUAL_OP = 0x00A7;
inline constexpr uint16_t AML_LGREATEREQUAL_OP = 0x00A8;
// The pseudo-opcodes take 0x2D and 0x30 to 0x39, passing over 0x2E and 0x2F because those bytes
// begin multi-segment names in AML.
inline constexpr uint16_t AML_NAMEPATH_OP = 0x002D;
inline constexpr uint16_t AML_METHODCALL_OP = 0x0035;
inline constexpr uint16_t AML_BYTELIST_OP = 0x0033;
inline constexpr uint16_t AML_RESERVEDFIELD_OP = 0x0031;
inline constexpr uint16_t AML_NAMEDFIELD_OP = 0x0030;
inline constexpr uint16_t AML_ACCESSFIELD_OP = 0x0032;
inline constexpr uint16_t AML_STATICSTRING_OP = 0x0034;
inline constexpr uint16_t AML_RETURN_VALUE_OP = 0x0036;
inline constexpr uint16_t AML_QWORDCONST_OP = 0x000E;
// Unlike Package, whose element count is a fixed byte, this form takes its count from a term
// evaluated at run time.
inline constexpr uint16_t AML_PACKAGE_VAR_OP = 0x0013;
inline constexpr uint16_t AML_CONCATENATERESTEMPLATE_OP = 0x0084;
inline constexpr uint16_t AML_MOD_OP = 0x0085;
inline constexpr uint16_t AML_CREATEQWORDFIELD_OP = 0x008F;
inline constexpr uint16_t AML_TOBUFFER_OP = 0x0096;
inline constexpr uint16_t AML_TODECIMALSTRING_OP = 0x0097;
inline constexpr uint16_t AML_TOHEXSTRING_OP = 0x0098;
inline constexpr uint16_t AML_TOINTEGER_OP = 0x0099;
inline constexpr uint16_t AML_TOSTRING_OP = 0x009C;
inline constexpr uint16_t AML_COPYOBJECT_OP = 0x009D;
inline constexpr uint16_t AML_MID_OP = 0x009E;
// Lies below If (0xA0), so a range test from If to Break misses it.
inline constexpr uint16_t AML_CONTINUE_OP = 0x009F;
inline constexpr uint16_t AML_LOADTABLE_OP = 0x5B1F;
// The highest extended opcode; LongOpcodeCount in the catalog is 0x89, one more than its low byte.
// An opcode with a higher second byte gets the unknown row unless that table grows.
inline constexpr uint16_t AML_DATATABLEREGION_OP = 0x5B88;
inline constexpr uint16_t AML_EVALSUBTREE_OP = 0x0037;
inline constexpr uint16_t AML_TIMER_OP = 0x5B33;
inline constexpr uint16_t AML_CONNECTFIELD_OP = 0x0038;
inline constexpr uint16_t AML_EXTACCESSFIELD_OP = 0x0039;

// Whether a one-byte value is one of the codes above that stand for parse
// ops of this program only (name paths, calls, field elements, byte lists):
// in AML such a byte is an invalid opcode. (0xA6 to 0xA8 are read as the
// combined compares.)
constexpr bool AmlIsPseudoOpcode(uint16_t Opcode) {
    // Compares all 16 bits, so the argument must be the whole opcode: Revision (0x5B30) gives
    // false, but its low byte 0x30 alone would match the named-field code.
    switch (Opcode) {
        case AML_NAMEPATH_OP: case AML_NAMEDFIELD_OP: case AML_RESERVEDFIELD_OP: case AML_ACCESSFIELD_OP:
        case AML_BYTELIST_OP: case AML_STATICSTRING_OP: case AML_METHODCALL_OP: case AML_RETURN_VALUE_OP:
        case AML_EVALSUBTREE_OP: case AML_CONNECTFIELD_OP: case AML_EXTACCESSFIELD_OP:
            return true;
        // False does not prove that a value is a valid opcode: 0x2E, a name prefix, also ends
        // here. A new pseudo-opcode has to be added to the cases above, or it is reported as
        // ordinary.
        default:
            return false;
    }
}

// Prefixes and name-string bytes.
inline constexpr uint8_t AML_EXTENDED_OP_PREFIX = 0x5B;
inline constexpr uint8_t AML_ROOT_PREFIX = 0x5C;
inline constexpr uint8_t AML_PARENT_PREFIX = 0x5E;
// Two four-character name segments follow this byte; after the multi-name prefix comes a count
// byte and then that many segments.
inline constexpr uint8_t AML_DUAL_NAME_PREFIX = 0x2E;
inline constexpr uint8_t AML_MULTI_NAME_PREFIX = 0x2F;

// The opcodes that create a field in a buffer: CreateBitField to
// CreateQWordField and CreateField.
constexpr bool IsCreateFieldOpcode(uint16_t Code) {
    // Each code is tested by name because a range from 0x8A to 0x8F would include ObjectType
    // (0x8E), and CreateField is an extended opcode at 0x5B13.
    return Code == AML_CREATEBITFIELD_OP || Code == AML_CREATEBYTEFIELD_OP || Code == AML_CREATEWORDFIELD_OP ||
           Code == AML_CREATEDWORDFIELD_OP || Code == AML_CREATEQWORDFIELD_OP || Code == AML_CREATEFIELD_OP;
}

}  // namespace velt
