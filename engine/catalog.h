// engine/catalog.h: the AML opcode catalog, one constant row per opcode with
// its name, packed argument lists, property flags, object type, class and
// execution type, and the constant-time lookup by opcode value.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>

namespace velt {

// ---------------------------------------------------------------------------
// Packed argument lists: 5-bit codes, the first consumed code in the low bits,
// a code of 0 ends the list. Up to six codes fit in 32 bits.
inline constexpr uint32_t ArgTypeBits = 5;
inline constexpr uint32_t ArgTypeMask = 0x1F;
inline constexpr uint32_t ArgTypeMaxCount = 6;

// Argument types the parser reads after an opcode (stored in source order).
enum class ParseArgType : uint8_t {
    ByteData = 1,
    ByteList = 2,
    AsciiCharList = 3,
    DataObject = 4,
    DataObjectList = 5,
    DWordData = 6,
    FieldList = 7,
    DeclName = 8,
    NameString = 9,
    ObjectList = 10,
    PkgLength = 11,
    SuperName = 12,
    Target = 13,
    TermArg = 14,
    TermList = 15,
    WordData = 16,
    QWordData = 17,
    SimpleName = 18,
};
inline constexpr uint8_t ParseArgTypeMax = 18;

// Operand types the executor requires (stored last operand first).
enum RequiredOperandType : uint8_t {
    NeedAnyType = 1,
    NeedPackage = 2,
    NeedEvent = 3,
    NeedMutex = 4,
    NeedDdbHandle = 5,
    NeedInteger = 6,
    NeedString = 7,
    NeedBuffer = 8,
    NeedBufferOrString = 9,
    NeedComputeData = 10,
    NeedIntegerRef = 11,
    NeedObjectRef = 12,
    NeedDeviceRef = 13,
    NeedReference = 14,
    NeedTargetRef = 15,
    NeedFixedTarget = 16,
    NeedSimpleTarget = 17,
    NeedDataObject = 18,
    NeedComplexObject = 19,
    NeedRefOrString = 20,
    NeedRegionOrBuffer = 21,
    NeedDataRefObject = 22,
};
inline constexpr uint8_t RequiredOperandTypeMax = 22;

// RequiredOperandTypes of an opcode that is never resolved by the executor.
inline constexpr uint32_t NoOperandList = 0xFFFFFFFF;

// Packs a parse list in source order: the first argument in the low bits.
constexpr uint32_t PackParseArgs(std::initializer_list<ParseArgType> Args) {
    uint32_t List = 0;
    uint32_t Shift = 0;
    for (ParseArgType Arg : Args) {
        List |= static_cast<uint32_t>(Arg) << Shift;
        Shift += ArgTypeBits;
    }
    return List;
}

// Packs required operands given in operand order: the last one in the low bits.
constexpr uint32_t PackRequiredOperands(std::initializer_list<RequiredOperandType> Operands) {
    uint32_t List = 0;
    for (RequiredOperandType Operand : Operands) List = (List << ArgTypeBits) | Operand;
    return List;
}

// The code in the low bits of a packed list, and the list without it.
constexpr uint8_t GetArgType(uint32_t List) { return static_cast<uint8_t>(List & ArgTypeMask); }
constexpr uint32_t NextArgType(uint32_t List) { return List >> ArgTypeBits; }

// Number of codes before the terminating 0 (NoOperandList counts as none).
constexpr uint32_t CountArgTypes(uint32_t List) {
    if (List == NoOperandList) return 0;
    uint32_t Count = 0;
    for (; GetArgType(List) != 0; List = NextArgType(List)) ++Count;
    return Count;
}

// Printable names ("TermArg", "NeedInteger"); "-Invalid-" outside the codes.
const char* PsGetParseArgTypeName(uint32_t Code);
const char* PsGetRequiredOperandTypeName(uint32_t Code);

// ---------------------------------------------------------------------------
// Property flags of a row.
inline constexpr uint16_t OpFlagLogical = 0x0001;
inline constexpr uint16_t OpFlagLogicalNumeric = 0x0002;
inline constexpr uint16_t OpFlagMath = 0x0004;
inline constexpr uint16_t OpFlagCreate = 0x0008;
inline constexpr uint16_t OpFlagField = 0x0010;
inline constexpr uint16_t OpFlagDefer = 0x0020;
inline constexpr uint16_t OpFlagNamed = 0x0040;
inline constexpr uint16_t OpFlagNsNode = 0x0080;
inline constexpr uint16_t OpFlagNsOpcode = 0x0100;
inline constexpr uint16_t OpFlagNsObject = 0x0200;
inline constexpr uint16_t OpFlagHasReturnValue = 0x0400;
inline constexpr uint16_t OpFlagHasTarget = 0x0800;
inline constexpr uint16_t OpFlagHasArgs = 0x1000;
inline constexpr uint16_t OpFlagConstant = 0x2000;
inline constexpr uint16_t OpFlagNoOperandResolve = 0x4000;

// Opcode classes.
enum class OpcodeClass : uint8_t {
    Execute = 0,
    Create = 1,
    Argument = 2,
    NamedObject = 3,
    Control = 4,
    Ascii = 5,
    Prefix = 6,
    Internal = 7,
    ReturnValue = 8,
    MethodCall = 9,
    Unknown = 10,
};

// Execution types. 0 to 11 select the executor's handler for class Execute
// (operands A, targets T, results R); 11 also means Literal in class Argument.
enum class OpcodeType : uint8_t {
    Execute_0A_0T_1R = 0,
    Execute_1A_0T_0R = 1,
    Execute_1A_0T_1R = 2,
    Execute_1A_1T_0R = 3,
    Execute_1A_1T_1R = 4,
    Execute_2A_0T_0R = 5,
    Execute_2A_0T_1R = 6,
    Execute_2A_1T_1R = 7,
    Execute_2A_2T_1R = 8,
    Execute_3A_0T_0R = 9,
    Execute_3A_1T_1R = 10,
    Execute_6A_0T_1R = 11,
    Literal = 11,
    Constant = 12,
    MethodArgument = 13,
    LocalVariable = 14,
    MethodCall = 16,
    CreateField = 17,
    CreateObject = 18,
    Control = 19,
    NamedNoObject = 20,
    NamedField = 21,
    NamedSimple = 22,
    NamedComplex = 23,
    Return = 24,
    Bogus = 26,
};
// Number of executor handlers selected by types 0 to 11.
inline constexpr uint32_t OpcodeExecuteHandlerCount = 12;

// ---------------------------------------------------------------------------
// One catalog row.
struct OpcodeInfo {
    const char* Name;               // "Store", or "-NamePath-" for internal rows
    uint32_t ParseArgTypes;         // packed ParseArgType list, first argument low
    uint32_t RequiredOperandTypes;  // packed RequiredOperandType list, last operand low
    uint16_t Flags;                 // OpFlag... bits
    uint8_t ObjectType;             // object type created or stood for (namespace numbering)
    OpcodeClass Class;
    OpcodeType Type;
};

inline constexpr uint32_t OpcodeRowCount = 130;
inline constexpr uint32_t OpcodeRowUnknown = 107;  // "-UNKNOWN_OP-"
inline constexpr uint32_t OpcodeRowAscii = 108;    // "-ASCII_ONLY-"
inline constexpr uint32_t OpcodeRowPrefix = 109;   // "-PREFIX_ONLY-"

// The indexes behind PsGetOpcodeInfo, which the parser and the disassembler
// call for every op they touch, so the look-up stays inline: the row of each
// one-byte opcode, the row of each byte after the extended prefix 0x5B
// (0x00 to 0x88), and each row's entry.
inline constexpr uint32_t LongOpcodeCount = 0x89;
extern const std::array<uint8_t, 256> ShortOpcodeRows;
extern const std::array<uint8_t, LongOpcodeCount> LongOpcodeRows;
extern const std::array<const OpcodeInfo*, OpcodeRowCount> OpcodeRowInfo;

// The "-UNKNOWN_OP-" row, after its debug line.
const OpcodeInfo* PsGetUnknownOpcodeInfo(uint16_t Opcode);

// The row of an opcode: one-byte values and 0x5B00-0x5B88 by index, all
// others the "-UNKNOWN_OP-" row. Never returns nullptr. An unknown opcode
// gives the debug line "Unknown AML opcode [%4.4X]" (level 0x200, parser).
inline const OpcodeInfo* PsGetOpcodeInfo(uint16_t Opcode) {
    uint32_t Row = OpcodeRowUnknown;
    if ((Opcode >> 8) == 0) {
        Row = ShortOpcodeRows[Opcode];
    } else if ((Opcode >> 8) == 0x5B && (Opcode & 0xFF) < LongOpcodeCount) {
        Row = LongOpcodeRows[Opcode & 0xFF];
    }
    if (Row == OpcodeRowUnknown) return PsGetUnknownOpcodeInfo(Opcode);
    return OpcodeRowInfo[Row];
}

// Row by row number (0 to 129); the "-UNKNOWN_OP-" row for larger numbers.
const OpcodeInfo* PsGetOpcodeRow(uint32_t Row);

// Bytes the opcode occupies in AML: 2 above 0xFF (0x5B and a second byte), else 1.
constexpr uint32_t PsGetOpcodeSize(uint32_t Opcode) { return Opcode > 0xFF ? 2 : 1; }

// Printable name of an opcode (the Name of its row).
const char* PsGetOpcodeName(uint16_t Opcode);

// Prints "Constant expression opcode information\n\n" and then the name of
// every row that may appear in a constant expression, one a line, in row
// order, through the console.
void PsDisplayConstantOpcodes();

}  // namespace velt
