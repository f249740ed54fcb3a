// Opcode catalog lookups, fallback rows, packed lists and the constant list.
#include "engine/catalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/namespace.h"

namespace velt {
namespace {

// Returns everything written to the stream so far. The flush and rewind come first because C
// streams need one of them between writing and reading, and because writing leaves the position at
// the end. The caller still owns the stream and closes it.
std::string ReadAll(std::FILE* File) {
    std::fflush(File);
    std::rewind(File);
    std::string Text;
    char Chunk[512];
    size_t Got;
    while ((Got = std::fread(Chunk, 1, sizeof(Chunk), File)) > 0) Text.append(Chunk, Got);
    return Text;
}

// Each row of the table is looked up by value and compared field by field. Values up to 0xFF go
// through ShortOpcodeRows, while 0x5B01 reads LongOpcodeRows[0x01]; 0x5B88 is the last value that
// LongOpcodeCount (0x89) admits.
TEST(OpcodeCatalog, LooksUpOneAndTwoByteOpcodes) {
    struct Case {
        uint16_t Opcode;
        const char* Name;
        OpcodeClass Class;
        OpcodeType Type;
        uint8_t ObjectType;
    };
    const Case Cases[] = {
        {0x00, "Zero", OpcodeClass::Argument, OpcodeType::Constant, TypeInteger},
        {0x0E, "QwordConst", OpcodeClass::Argument, OpcodeType::Literal, TypeInteger},
        {0x14, "Method", OpcodeClass::NamedObject, OpcodeType::NamedComplex, TypeMethod},
        {0x15, "External", OpcodeClass::NamedObject, OpcodeType::NamedNoObject, TypeAny},
        {0x60, "Local0", OpcodeClass::Argument, OpcodeType::LocalVariable, TypeReference},
        {0x67, "Local7", OpcodeClass::Argument, OpcodeType::LocalVariable, TypeReference},
        {0x6E, "Arg6", OpcodeClass::Argument, OpcodeType::MethodArgument, TypeReference},
        {0x70, "Store", OpcodeClass::Execute, OpcodeType::Execute_1A_1T_1R, TypeAny},
        {0x78, "Divide", OpcodeClass::Execute, OpcodeType::Execute_2A_2T_1R, TypeAny},
        {0x8F, "CreateQWordField", OpcodeClass::Create, OpcodeType::CreateField, TypeBufferField},
        {0x9F, "Continue", OpcodeClass::Control, OpcodeType::Control, TypeAny},
        {0xCC, "BreakPoint", OpcodeClass::Control, OpcodeType::Control, TypeAny},
        {0xFF, "Ones", OpcodeClass::Argument, OpcodeType::Constant, TypeInteger},
        {0x5B01, "Mutex", OpcodeClass::NamedObject, OpcodeType::NamedSimple, TypeMutex},
        {0x5B1F, "LoadTable", OpcodeClass::Execute, OpcodeType::Execute_6A_0T_1R, TypeAny},
        {0x5B31, "Debug", OpcodeClass::Argument, OpcodeType::Constant, TypeReference},
        {0x5B33, "Timer", OpcodeClass::Execute, OpcodeType::Execute_0A_0T_1R, TypeAny},
        {0x5B87, "BankField", OpcodeClass::NamedObject, OpcodeType::NamedField, TypeBankField},
        {0x5B88, "DataTableRegion", OpcodeClass::NamedObject, OpcodeType::NamedComplex, TypeRegion},
        // Comparison bytes that are no AML opcodes but parse as two-argument operators.
        {0xA6, "LNotEqual", OpcodeClass::Internal, OpcodeType::Bogus, TypeAny},
        {0xA8, "LGreaterEqual", OpcodeClass::Internal, OpcodeType::Bogus, TypeAny},
        // Internal pseudo-opcodes, reached through digits and '-'.
        {'-', "-NamePath-", OpcodeClass::Argument, OpcodeType::Literal, TypeReference},
        {'0', "-NamedField-", OpcodeClass::Internal, OpcodeType::Bogus, TypeAny},
        {'3', "-ByteList-", OpcodeClass::Argument, OpcodeType::Literal, TypeAny},
        {'5', "-MethodCall-", OpcodeClass::MethodCall, OpcodeType::MethodCall, TypeMethod},
        {'6', "-Return Value-", OpcodeClass::ReturnValue, OpcodeType::Return, TypeAny},
        {'7', "[EvalSubTree]", OpcodeClass::NamedObject, OpcodeType::NamedNoObject, TypeAny},
        {'9', "-ExtAccessField-", OpcodeClass::Internal, OpcodeType::Bogus, TypeAny},
    };
    for (const Case& C : Cases) {
        const OpcodeInfo* Info = PsGetOpcodeInfo(C.Opcode);
        // ASSERT rather than EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(Info, nullptr);
        EXPECT_STREQ(Info->Name, C.Name) << std::hex << C.Opcode;
        EXPECT_EQ(Info->Class, C.Class) << C.Name;
        // Literal and Execute_6A_0T_1R are both 11, so this check alone cannot tell QwordConst
        // from LoadTable; the class check above does.
        EXPECT_EQ(Info->Type, C.Type) << C.Name;
        EXPECT_EQ(Info->ObjectType, C.ObjectType) << C.Name;
        EXPECT_STREQ(PsGetOpcodeName(C.Opcode), C.Name);
    }
}

// Covers values that share a row instead of having one of their own. The unknown row is compared
// by address, so every miss must yield the very row that PsGetOpcodeRow returns, not a copy of it.
TEST(OpcodeCatalog, GroupAndFallbackRows) {
    const OpcodeInfo* Unknown = PsGetOpcodeRow(OpcodeRowUnknown);
    EXPECT_STREQ(Unknown->Name, "-UNKNOWN_OP-");
    EXPECT_EQ(Unknown->Class, OpcodeClass::Unknown);
    EXPECT_EQ(Unknown->ObjectType, TypeInvalid);
    // Misses of different kinds: 0x5B alone is a one-byte value, 0x5B00 lies inside the long index
    // but maps to the unknown row, 0x5B89 is the first value past that index, and 0x9293 and
    // 0x0100 have a high byte that is neither 0 nor 0x5B.
    const uint16_t Fallback[] = {0x02, 0x03, 0x04, 0x05, 0x07, 0x09, 0x0F, 0x5B,
                                 0x5B00, 0x5B89, 0x5BFF, 0x9293, 0x0100, 0xFFFF};
    for (uint16_t Opcode : Fallback) EXPECT_EQ(PsGetOpcodeInfo(Opcode), Unknown) << std::hex << Opcode;

    const uint16_t Ascii[] = {'A', 'M', 'Z', '_'};
    for (uint16_t Opcode : Ascii) {
        EXPECT_STREQ(PsGetOpcodeInfo(Opcode)->Name, "-ASCII_ONLY-");
        EXPECT_EQ(PsGetOpcodeInfo(Opcode)->Class, OpcodeClass::Ascii);
    }
    const uint16_t Prefixes[] = {'\\', '^', 0x2E, 0x2F};
    for (uint16_t Opcode : Prefixes) {
        EXPECT_STREQ(PsGetOpcodeInfo(Opcode)->Name, "-PREFIX_ONLY-");
        EXPECT_EQ(PsGetOpcodeInfo(Opcode)->Class, OpcodeClass::Prefix);
    }
    // Digits select internal pseudo-opcode rows, so none of the ten may fall back to the unknown
    // row.
    for (uint16_t Digit = '0'; Digit <= '9'; ++Digit) EXPECT_NE(PsGetOpcodeInfo(Digit), Unknown) << Digit;
    // Row numbers end at 129, so 500 takes the out-of-range path.
    EXPECT_EQ(PsGetOpcodeRow(500), Unknown);
}

// Looks up the same unknown opcode twice, first at debug level 0 and then at DebugLevelExec, with
// two known opcodes in between. Only the last lookup may print.
TEST(OpcodeCatalog, UnknownOpcodeDebugLineNeedsExecutorLevel) {
    // Must run before the redirection, since it also sets the current output back to standard
    // output. It zeroes the nesting level too, which the "[00]" expected below depends on.
    UtResetDebugState();
    std::FILE* File = std::tmpfile();
    ASSERT_NE(File, nullptr);
    std::FILE* Previous = ConsoleRedirect(File);
    (void)PsGetOpcodeInfo(0x5B99);
    DebugLevel = DebugLevelExec;
    (void)PsGetOpcodeInfo(0x70);
    (void)PsGetOpcodeInfo('A');
    (void)PsGetOpcodeInfo(0x5B99);
    // Restores the output before the file is closed; otherwise later console text would go to a
    // closed stream.
    ConsoleRedirect(Previous);
    UtResetDebugState();
    std::string Text = ReadAll(File);
    std::fclose(File);
    // First and last match coincide when the text occurs once, but also when it is absent. The
    // tail comparison below is what proves the line was printed.
    EXPECT_EQ(Text.find("Unknown AML opcode"), Text.rfind("Unknown AML opcode")) << Text;
    // The header pads the function name to 22 columns, so the 15 characters of PsGetOpcodeInfo are
    // followed by seven spaces. The source line number comes before this tail and is left out of
    // the comparison.
    const std::string Tail = " [00] PsGetOpcodeInfo       : Unknown AML opcode [5B99]\n";
    // Without this stop, the unsigned subtraction below would wrap on short output and substr
    // would throw.
    ASSERT_GT(Text.size(), Tail.size());
    EXPECT_EQ(Text.substr(Text.size() - Tail.size()), Tail);
    // Searching backwards from position 0 is a prefix test. It also fails if a context switch
    // message precedes the line.
    EXPECT_EQ(Text.rfind("psopinfo-", 0), 0u) << Text;
}

// Reads codes from the low bits up until a 0. Store's list is 14 | 12 << 5 = 398, which yields
// TermArg (14), then SuperName (12), then ends.
std::vector<std::string> DecodeParseArgs(uint32_t List) {
    std::vector<std::string> Names;
    for (; GetArgType(List) != 0; List = NextArgType(List)) Names.push_back(PsGetParseArgTypeName(GetArgType(List)));
    return Names;
}

// Callers must filter out NoOperandList first: its set bits would decode as six codes of 31 and
// one of 3, not as an empty list.
std::vector<std::string> DecodeOperands(uint32_t List) {
    std::vector<std::string> Names;
    for (; GetArgType(List) != 0; List = NextArgType(List)) {
        Names.push_back(PsGetRequiredOperandTypeName(GetArgType(List)));
    }
    return Names;
}

TEST(OpcodeCatalog, PackedArgumentLists) {
    using Names = std::vector<std::string>;
    struct Case {
        uint16_t Opcode;
        Names ParseArgs;
        Names OperandsLowFirst;  // as stored: the last operand first
    };
    const Case Cases[] = {
        {AML_MATCH_OP,
         {"TermArg", "ByteData", "TermArg", "ByteData", "TermArg", "TermArg"},
         {"NeedInteger", "NeedComputeData", "NeedInteger", "NeedComputeData", "NeedInteger", "NeedPackage"}},
        {AML_STORE_OP, {"TermArg", "SuperName"}, {"NeedTargetRef", "NeedDataRefObject"}},
        {AML_PROCESSOR_OP, {"PkgLength", "DeclName", "ByteData", "DWordData", "ByteData", "ObjectList"}, {}},
        {AML_BANKFIELD_OP, {"PkgLength", "NameString", "NameString", "TermArg", "ByteData", "FieldList"}, {}},
        {AML_MID_OP,
         {"TermArg", "TermArg", "TermArg", "Target"},
         {"NeedTargetRef", "NeedInteger", "NeedInteger", "NeedBufferOrString"}},
        {AML_COPYOBJECT_OP, {"TermArg", "SimpleName"}, {"NeedSimpleTarget", "NeedAnyType"}},
        {AML_BUFFER_OP, {"PkgLength", "TermArg", "ByteList"}, {"NeedInteger"}},
        {AML_ZERO_OP, {}, {}},
    };
    for (const Case& C : Cases) {
        const OpcodeInfo* Info = PsGetOpcodeInfo(C.Opcode);
        EXPECT_EQ(DecodeParseArgs(Info->ParseArgTypes), C.ParseArgs) << Info->Name;
        // An empty operand list (0) and NoOperandList are different values, so the sentinel is
        // handled apart and its table entry must be empty.
        if (Info->RequiredOperandTypes != NoOperandList) {
            EXPECT_EQ(DecodeOperands(Info->RequiredOperandTypes), C.OperandsLowFirst) << Info->Name;
        } else {
            EXPECT_TRUE(C.OperandsLowFirst.empty()) << Info->Name;
        }
    }
    EXPECT_EQ(PsGetOpcodeInfo(AML_NAME_OP)->RequiredOperandTypes, NoOperandList);
    EXPECT_EQ(PsGetOpcodeInfo(AML_ZERO_OP)->RequiredOperandTypes, 0u);
    // Six codes use 30 of the 32 bits, the fullest list the packing allows.
    EXPECT_EQ(CountArgTypes(PsGetOpcodeInfo(AML_LOADTABLE_OP)->RequiredOperandTypes), 6u);
    EXPECT_EQ(CountArgTypes(NoOperandList), 0u);
    // 0 is the list terminator, and 19 and 23 are the first values past the two enumerations.
    EXPECT_STREQ(PsGetParseArgTypeName(0), "-Invalid-");
    EXPECT_STREQ(PsGetParseArgTypeName(19), "-Invalid-");
    EXPECT_STREQ(PsGetRequiredOperandTypeName(23), "-Invalid-");
}

// Compares the whole mask, so a surplus bit fails as well as a missing one. Add's 0x3C04 is
// constant, arguments, target and return value plus math (0x0004); Mod has the same bits without
// math.
TEST(OpcodeCatalog, FlagsOfRepresentativeRows) {
    struct Case {
        uint16_t Opcode;
        uint16_t Flags;
    };
    const Case Cases[] = {
        {AML_PACKAGE_OP, 0x3020},  {AML_PACKAGE_VAR_OP, 0x1020}, {AML_ADD_OP, 0x3C04},
        {AML_MOD_OP, 0x3C00},      {AML_SIZEOF_OP, 0x5400},      {AML_LEQUAL_OP, 0x3401},
        {AML_LOR_OP, 0x3402},      {AML_CREATEFIELD_OP, 0x12B8}, {AML_EVENT_OP, 0x03C0},
        {AML_FIELD_OP, 0x1310},    {AML_EVALSUBTREE_OP, 0x1380}, {AML_NAMEPATH_OP, 0x0280},
        {AML_LOAD_OP, 0x1800},     {AML_TIMER_OP, 0x0400},       {AML_CONNECTFIELD_OP, 0x1000},
    };
    for (const Case& C : Cases) EXPECT_EQ(PsGetOpcodeInfo(C.Opcode)->Flags, C.Flags) << PsGetOpcodeName(C.Opcode);
    // VarPackage prints like Package but is not a constant.
    EXPECT_STREQ(PsGetOpcodeName(AML_PACKAGE_VAR_OP), "Package");
    EXPECT_STREQ(PsGetOpcodeName(AML_PACKAGE_OP), "Package");
}

TEST(OpcodeCatalog, OpcodeSize) {
    EXPECT_EQ(PsGetOpcodeSize(0x00), 1u);
    EXPECT_EQ(PsGetOpcodeSize(0xFF), 1u);
    EXPECT_EQ(PsGetOpcodeSize(0x5B01), 2u);
    // The size depends only on the value exceeding 0xFF, so 0x100 counts as two bytes although its
    // lookup gives the unknown row.
    EXPECT_EQ(PsGetOpcodeSize(0x100), 2u);
}

// Compares the complete output, so row order and the blank line after the heading matter. The
// order is not by opcode value: QwordConst (0x0E) comes long after Ones (0xFF). Package appears
// once although two opcodes carry that name.
TEST(OpcodeCatalog, ConstantOpcodeList) {
    std::FILE* File = std::tmpfile();
    ASSERT_NE(File, nullptr);
    std::FILE* Previous = ConsoleRedirect(File);
    PsDisplayConstantOpcodes();
    ConsoleRedirect(Previous);
    std::string Text = ReadAll(File);
    std::fclose(File);
    EXPECT_EQ(Text,
              "Constant expression opcode information\n\n"
              "Zero\nOne\nByteConst\nWordConst\nDwordConst\nString\nBuffer\nPackage\n"
              "Add\nConcatenate\nSubtract\nIncrement\nDecrement\nMultiply\nDivide\n"
              "ShiftLeft\nShiftRight\nAnd\nNAnd\nOr\nNOr\nXOr\nNot\nFindSetLeftBit\nFindSetRightBit\n"
              "Match\nLAnd\nLOr\nLNot\nLEqual\nLGreater\nLLess\nOnes\nFromBCD\nToBCD\n"
              "LNotEqual\nLLessEqual\nLGreaterEqual\nQwordConst\nConcatenateResTemplate\nMod\n"
              "ToBuffer\nToDecimalString\nToHexString\nToInteger\nToString\nMid\n");
}

}  // namespace
}  // namespace velt
