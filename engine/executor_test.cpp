// Tests of the executor: operator results on operand objects in 64-bit and
// 32-bit tables, implicit and explicit conversions, stores with their copy
// and conversion rules, operand checks and failure statuses.
#include "engine/executor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/walkstate.h"

namespace velt {
namespace {

// Keeps engine messages (expected failures) out of the test output and
// restores the integer width.
class ExecutorTest : public testing::Test {
protected:
    // Each test starts in 64-bit mode whatever ran before it; tests that need 32-bit tables switch
    // IntegerByteWidth to 4 themselves.
    void SetUp() override {
        SavedWidth = IntegerByteWidth;
        IntegerByteWidth = 8;
        Sink = std::tmpfile();
        // Standard error is duplicated before dup2 replaces it, because TearDown can restore the
        // original only from this copy. The flush in between sends text buffered so far to the old
        // destination, so it does not turn up in Messages.
        SavedStderr = dup(2);
        std::fflush(stderr);
        dup2(fileno(Sink), 2);
    }
    void TearDown() override {
        // Pending text has to be flushed while descriptor 2 still refers to the temporary file;
        // after the dup2 below it would land in the real test output.
        std::fflush(stderr);
        dup2(SavedStderr, 2);
        close(SavedStderr);
        std::fclose(Sink);
        // The width is a global, so a test that left it at 4 would change the results of the tests
        // that run after it.
        IntegerByteWidth = SavedWidth;
    }
    // Text printed to standard error since SetUp.
    std::string Messages() {
        // The engine writes through stderr and this method reads through Sink, so the text must
        // leave the stderr buffer before it can be read. Both descriptors share one file offset:
        // the rewind moves it to the start, and reading to the end puts it back where later
        // messages are appended.
        std::fflush(stderr);
        std::string Text;
        std::rewind(Sink);
        char Chunk[256];
        size_t Read;
        while ((Read = std::fread(Chunk, 1, sizeof(Chunk), Sink)) > 0) Text.append(Chunk, Read);
        return Text;
    }

private:
    uint8_t SavedWidth = 8;
    // Created by tmpfile, so closing it in TearDown also deletes it.
    std::FILE* Sink = nullptr;
    int SavedStderr = -1;
};

// Like the other builders below, this returns an object with one reference. Execute releases that
// reference for objects passed to it as operands; a test that calls the engine directly has to
// release it itself.
OperandObject* Int(uint64_t Value) { return UtCreateIntegerObject(Value); }
OperandObject* Str(const char* Text) {
    // The length leaves out the terminating zero, in line with String.Length: Str("abc") has
    // length 3, which is also what SizeOf reports for it.
    uint32_t Length = static_cast<uint32_t>(std::strlen(Text));
    OperandObject* Object = UtCreateStringObject(Length);
    std::memcpy(Object->String.Text, Text, Length);
    return Object;
}
OperandObject* Buf(std::initializer_list<uint8_t> Bytes) {
    OperandObject* Object = UtCreateBufferObject(static_cast<uint32_t>(Bytes.size()));
    uint32_t I = 0;
    for (uint8_t Byte : Bytes) Object->Buffer.Bytes[I++] = Byte;
    return Object;
}
// The package takes over the reference of each element, since none is added here, so callers must
// not release the elements separately. A null entry is allowed and stands for an empty element, as
// in the SizeOf and Match cases.
OperandObject* Pkg(std::initializer_list<OperandObject*> Elements) {
    OperandObject* Object = UtCreatePackageObject(static_cast<uint32_t>(Elements.size()));
    uint32_t I = 0;
    for (OperandObject* Element : Elements) Object->Package.Elements[I++] = Element;
    Object->Flags |= ObjEvaluated;
    return Object;
}
// A literal Zero used as target: the store is discarded.
OperandObject* NoTarget() {
    OperandObject* Object = UtCreateIntegerObject(0);
    // The flag is what separates this target from a plain Integer. Without it the operand check
    // refuses the object, as the case with Int(5) as target in OperandTypeChecks expects.
    Object->Flags |= ObjIsConstant;
    return Object;
}

// Printable form of a value: "I:1F", "S:text", "B:01 02", "P:3", "R:Index".
std::string Show(const OperandObject* Object) {
    // A failed operator leaves no result, so "none" is the expected text in the failure rows.
    if (Object == nullptr) return "none";
    char Text[32];
    switch (Object->Type) {
        case TypeInteger:
            std::snprintf(Text, sizeof(Text), "I:%llX", static_cast<unsigned long long>(Object->Integer.Value));
            return Text;
        case TypeString:
            // The string is built with its explicit length, so a zero byte inside the text would
            // show up in a comparison instead of cutting it short.
            return "S:" + std::string(Object->String.Text, Object->String.Length);
        case TypeBuffer: {
            std::string Result = "B:";
            for (uint32_t I = 0; I < Object->Buffer.Length; ++I) {
                std::snprintf(Text, sizeof(Text), I == 0 ? "%02X" : " %02X", Object->Buffer.Bytes[I]);
                Result += Text;
            }
            return Result;
        }
        case TypePackage:
            return "P:" + std::to_string(Object->Package.Count);
        case TypeReference:
            return std::string("R:") + UtGetReferenceName(Object);
        default:
            return "?";
    }
}

// Resolves the operands of Opcode and runs its handler, as the dispatcher
// does (with its 32-bit truncation); the operands are released afterwards. Result gets the operator's result.
struct Outcome {
    AslStatus Status;
    std::string Result;
};
// Operands must hold at least one entry, because the stack top passed on is the address of the
// last one. Entries may also be namespace nodes cast to OperandObject*, as
// StoreIntoNodesAndReferences does for its target.
Outcome Execute(uint16_t Opcode, std::vector<OperandObject*> Operands) {
    WalkState Walk{};
    Walk.RecordKind = RecordKindWalk;
    Walk.Opcode = Opcode;
    Walk.OpRow = PsGetOpcodeInfo(Opcode);
    for (size_t I = 0; I < Operands.size(); ++I) Walk.Operands[I] = Operands[I];
    Walk.OperandCount = static_cast<uint8_t>(Operands.size());
    // Resolution replaces entries of Walk.Operands in place, so from here on the pointers in the
    // vector may be stale and the cleanup below works on the walk's array. The handler runs only
    // when resolution succeeded, since it reads operand fields without checking their types again.
    AslStatus Status = ExResolveOperands(Opcode, &Walk.Operands[Operands.size() - 1], &Walk);
    if (AslSuccess(Status)) {
        Status = ExOpcodeHandlers[static_cast<uint32_t>(Walk.OpRow->Type)](&Walk);
    }
    for (size_t I = 0; I < Operands.size(); ++I) {
        // The descriptor check skips nodes, which are not reference counted here, and the slot
        // that Store clears when it turns its source into the result.
        if (UtGetDescriptorType(Walk.Operands[I]) == RecordKindOperand) UtRemoveReference(Walk.Operands[I]);
    }
    ExTruncateFor32bitTable(Walk.OperatorResult);  // as the dispatcher does
    // The text is taken before the result is released. The result is still valid after the
    // operands are gone, because it holds its own reference; an Index result also keeps its
    // container alive.
    Outcome Result{Status, Show(Walk.OperatorResult)};
    UtRemoveReference(Walk.OperatorResult);
    return Result;
}

// One row of an operator table. Execute consumes the operand objects, so a row can run only once.
// Result is in the form produced by Show.
struct OperatorCase {
    uint8_t Width;
    uint16_t Opcode;
    std::vector<OperandObject*> Operands;  // built fresh per case
    AslStatus Status;
    const char* Result;
};

void RunCases(const std::vector<OperatorCase>& Cases) {
    for (const OperatorCase& Case : Cases) {
        // The operand objects were built together with the case list, before this switch, so the
        // row's width affects resolution, the handler and the final truncation but not the
        // building of the operands.
        IntegerByteWidth = Case.Width;
        Outcome Got = Execute(Case.Opcode, Case.Operands);
        // EXPECT is used rather than ASSERT so that one wrong row does not hide the rows after it.
        EXPECT_EQ(Got.Status, Case.Status) << PsGetOpcodeName(Case.Opcode) << " width " << int(Case.Width);
        EXPECT_EQ(Got.Result, Case.Result) << PsGetOpcodeName(Case.Opcode) << " width " << int(Case.Width);
    }
    // Engine calls a test makes after its table again see 64-bit integers.
    IntegerByteWidth = 8;
}

// Covers wrap-around, shift counts at and beyond the width, and one-based bit positions. In the
// mixed Add row "1F" is read as hexadecimal 0x1F and the buffer 01 01 as little-endian 0x101,
// which gives 0x120. In the last row a 4-byte integer takes just the first four buffer bytes, so
// the fifth byte does not count.
TEST_F(ExecutorTest, IntegerArithmeticAndShifts) {
    RunCases({
        {8, AML_ADD_OP, {Int(1), Int(2), NoTarget()}, AE_OK, "I:3"},
        {8, AML_ADD_OP, {Int(UINT64_MAX), Int(2), NoTarget()}, AE_OK, "I:1"},
        {4, AML_ADD_OP, {Int(0xFFFFFFFF), Int(2), NoTarget()}, AE_OK, "I:1"},
        {8, AML_SUBTRACT_OP, {Int(1), Int(2), NoTarget()}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {4, AML_SUBTRACT_OP, {Int(1), Int(2), NoTarget()}, AE_OK, "I:FFFFFFFF"},
        {8, AML_MULTIPLY_OP, {Int(0x100000000), Int(0x100000001), NoTarget()}, AE_OK, "I:100000000"},
        {8, AML_SHIFTLEFT_OP, {Int(1), Int(63), NoTarget()}, AE_OK, "I:8000000000000000"},
        {8, AML_SHIFTLEFT_OP, {Int(1), Int(64), NoTarget()}, AE_OK, "I:0"},
        {8, AML_SHIFTLEFT_OP, {Int(1), Int(UINT64_MAX), NoTarget()}, AE_OK, "I:0"},
        {4, AML_SHIFTLEFT_OP, {Int(1), Int(31), NoTarget()}, AE_OK, "I:80000000"},
        {4, AML_SHIFTLEFT_OP, {Int(1), Int(32), NoTarget()}, AE_OK, "I:0"},
        {8, AML_SHIFTRIGHT_OP, {Int(0x80), Int(7), NoTarget()}, AE_OK, "I:1"},
        {8, AML_SHIFTRIGHT_OP, {Int(0x80), Int(64), NoTarget()}, AE_OK, "I:0"},
        {8, AML_AND_OP, {Int(0xF0F), Int(0xFF0), NoTarget()}, AE_OK, "I:F00"},
        {8, AML_OR_OP, {Int(0xF00), Int(0x00F), NoTarget()}, AE_OK, "I:F0F"},
        {8, AML_XOR_OP, {Int(0xFF), Int(0x0F), NoTarget()}, AE_OK, "I:F0"},
        {4, AML_NAND_OP, {Int(0xFF), Int(0x0F), NoTarget()}, AE_OK, "I:FFFFFFF0"},
        {8, AML_NOR_OP, {Int(0), Int(1), NoTarget()}, AE_OK, "I:FFFFFFFFFFFFFFFE"},
        {8, AML_MOD_OP, {Int(17), Int(5), NoTarget()}, AE_OK, "I:2"},
        {8, AML_MOD_OP, {Int(17), Int(0), NoTarget()}, AE_AML_DIVIDE_BY_ZERO, "none"},
        {8, AML_DIVIDE_OP, {Int(17), Int(5), NoTarget(), NoTarget()}, AE_OK, "I:3"},
        {8, AML_DIVIDE_OP, {Int(7), Int(0), NoTarget(), NoTarget()}, AE_AML_DIVIDE_BY_ZERO, "none"},
        {4, AML_NOT_OP, {Int(0), NoTarget()}, AE_OK, "I:FFFFFFFF"},
        {8, AML_NOT_OP, {Int(0), NoTarget()}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_FINDSETLEFTBIT_OP, {Int(0x80), NoTarget()}, AE_OK, "I:8"},
        {8, AML_FINDSETLEFTBIT_OP, {Int(0x8000000000000000), NoTarget()}, AE_OK, "I:40"},
        {8, AML_FINDSETRIGHTBIT_OP, {Int(0x80), NoTarget()}, AE_OK, "I:8"},
        {8, AML_FINDSETLEFTBIT_OP, {Int(0), NoTarget()}, AE_OK, "I:0"},
        {8, AML_FINDSETRIGHTBIT_OP, {Int(0), NoTarget()}, AE_OK, "I:0"},
        // Strings and buffers given where integers are needed convert implicitly.
        {8, AML_ADD_OP, {Str("1F"), Buf({0x01, 0x01}), NoTarget()}, AE_OK, "I:120"},
        {4, AML_ADD_OP, {Buf({1, 0, 0, 0, 1}), Int(0), NoTarget()}, AE_OK, "I:1"},
    });
    // The text comes from the Mod and Divide rows with a zero divisor.
    EXPECT_NE(Messages().find("Divide by zero"), std::string::npos);
}

// A true result has all bits of the current width set: sixteen F digits with 8-byte integers,
// eight with 4-byte ones. The second operand is converted to the type of the first, so 0x10 equals
// "10", and of two strings where one starts with the other the shorter is the lesser.
TEST_F(ExecutorTest, LogicalOperators) {
    RunCases({
        {8, AML_LAND_OP, {Int(1), Int(2)}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {4, AML_LAND_OP, {Int(1), Int(0)}, AE_OK, "I:0"},
        {4, AML_LOR_OP, {Int(0), Int(2)}, AE_OK, "I:FFFFFFFF"},
        {8, AML_LNOT_OP, {Int(0)}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_LNOT_OP, {Int(5)}, AE_OK, "I:0"},
        {8, AML_LLESS_OP, {Str("AB"), Str("ABC")}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_LGREATER_OP, {Str("AB"), Str("ABC")}, AE_OK, "I:0"},
        {8, AML_LEQUAL_OP, {Str("AB"), Str("AB")}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_LGREATER_OP, {Buf({0x02}), Buf({0x01, 0xFF})}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_LLESS_OP, {Buf({0x80}), Buf({0x7F})}, AE_OK, "I:0"},  // bytes compare unsigned
        {8, AML_LEQUAL_OP, {Int(5), Str("5")}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_LEQUAL_OP, {Int(0x10), Str("10")}, AE_OK, "I:FFFFFFFFFFFFFFFF"},  // hexadecimal
        {8, AML_LGREATER_OP, {Int(UINT64_MAX), Int(1)}, AE_OK, "I:FFFFFFFFFFFFFFFF"},  // unsigned
        {8, AML_LEQUAL_OP, {Str("01 02"), Buf({1, 2})}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_LEQUAL_OP, {Pkg({}), Int(1)}, AE_AML_OPERAND_TYPE, "none"},
    });
}

// Explicit conversions follow other rules than implicit ones. ToInteger reads "31" as decimal and
// "0x1F" as hexadecimal but refuses "1F", which Add accepts. Buffer bytes are joined with commas,
// and ToBuffer of a string keeps the terminating zero. BCD results show up as hexadecimal digits,
// so 1234 becomes I:1234.
TEST_F(ExecutorTest, ExplicitConversions) {
    RunCases({
        {8, AML_TOHEXSTRING_OP, {Buf({0x01, 0xAB}), NoTarget()}, AE_OK, "S:01,AB"},
        {8, AML_TOHEXSTRING_OP, {Int(255), NoTarget()}, AE_OK, "S:00000000000000FF"},
        {4, AML_TOHEXSTRING_OP, {Int(255), NoTarget()}, AE_OK, "S:000000FF"},
        {8, AML_TOHEXSTRING_OP, {Buf({}), NoTarget()}, AE_OK, "S:"},
        {8, AML_TOHEXSTRING_OP, {Str("as is"), NoTarget()}, AE_OK, "S:as is"},
        {8, AML_TODECIMALSTRING_OP, {Buf({0x05, 0xFF}), NoTarget()}, AE_OK, "S:5,255"},
        {8, AML_TODECIMALSTRING_OP, {Int(0), NoTarget()}, AE_OK, "S:0"},
        {8, AML_TODECIMALSTRING_OP, {Int(UINT64_MAX), NoTarget()}, AE_OK, "S:18446744073709551615"},
        {8, AML_TOBUFFER_OP, {Str("abc"), NoTarget()}, AE_OK, "B:61 62 63 00"},
        {8, AML_TOBUFFER_OP, {Int(0x0102), NoTarget()}, AE_OK, "B:02 01 00 00 00 00 00 00"},
        {4, AML_TOBUFFER_OP, {Int(0x0102), NoTarget()}, AE_OK, "B:02 01 00 00"},
        {8, AML_TOINTEGER_OP, {Str("0x1F"), NoTarget()}, AE_OK, "I:1F"},
        {8, AML_TOINTEGER_OP, {Str("31"), NoTarget()}, AE_OK, "I:1F"},
        {8, AML_TOINTEGER_OP, {Str("1F"), NoTarget()}, AE_BAD_DECIMAL_CONSTANT, "none"},
        {8, AML_TOINTEGER_OP, {Str("18446744073709551616"), NoTarget()}, AE_BAD_DECIMAL_CONSTANT, "none"},
        {8, AML_TOINTEGER_OP, {Buf({0x34, 0x12}), NoTarget()}, AE_OK, "I:1234"},
        {8, AML_TOINTEGER_OP, {Buf({}), NoTarget()}, AE_AML_BUFFER_LIMIT, "none"},
        {8, AML_TOBCD_OP, {Int(1234), NoTarget()}, AE_OK, "I:1234"},
        {4, AML_TOBCD_OP, {Int(99999999), NoTarget()}, AE_OK, "I:99999999"},
        {4, AML_TOBCD_OP, {Int(100000000), NoTarget()}, AE_AML_NUMERIC_OVERFLOW, "none"},
        {8, AML_TOBCD_OP, {Int(100000000), NoTarget()}, AE_OK, "I:100000000"},
        {8, AML_FROMBCD_OP, {Int(0x1234), NoTarget()}, AE_OK, "I:4D2"},
        {8, AML_FROMBCD_OP, {Int(0x1A), NoTarget()}, AE_AML_NUMERIC_OVERFLOW, "none"},
        {8, AML_TOSTRING_OP, {Buf({0x41, 0x42, 0x00, 0x43}), Int(UINT64_MAX), NoTarget()}, AE_OK, "S:AB"},
        {8, AML_TOSTRING_OP, {Buf({0x41, 0x42, 0x43}), Int(2), NoTarget()}, AE_OK, "S:AB"},
        {8, AML_TOSTRING_OP, {Buf({0x41, 0x42, 0x43}), Int(9), NoTarget()}, AE_OK, "S:ABC"},
    });
    const std::string Text = Messages();
    // The digit 0xA is the low digit of 0x1A, where FromBCD starts. 0x5F5E100 is 100000000, which
    // has nine digits and so does not fit the eight BCD digits of a 4-byte integer.
    EXPECT_NE(Text.find("BCD digit too large (not decimal): 0xA"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Integer too large to convert to BCD: 0x0000000005F5E100"), std::string::npos) << Text;
}

// The first operand decides the result type: Integer gives a Buffer of two integers, String a
// String, Buffer a Buffer. Thus "X" with bytes 01 AB gives "X01 AB", with the space of the
// implicit conversion, while a buffer with "A" gains 41 00, including the string's terminator.
// Joining two templates leaves one end tag, at the end.
TEST_F(ExecutorTest, ConcatenateConvertsTheSecondOperand) {
    RunCases({
        {4, AML_CONCATENATE_OP, {Int(1), Int(2), NoTarget()}, AE_OK, "B:01 00 00 00 02 00 00 00"},
        {8, AML_CONCATENATE_OP, {Int(1), Str("2"), NoTarget()}, AE_OK,
         "B:01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"},
        {8, AML_CONCATENATE_OP, {Str("AB"), Str("CD"), NoTarget()}, AE_OK, "S:ABCD"},
        {4, AML_CONCATENATE_OP, {Str("X"), Int(0x1F), NoTarget()}, AE_OK, "S:X0000001F"},
        {8, AML_CONCATENATE_OP, {Str("X"), Buf({0x01, 0xAB}), NoTarget()}, AE_OK, "S:X01 AB"},
        {8, AML_CONCATENATE_OP, {Buf({0x01}), Str("A"), NoTarget()}, AE_OK, "B:01 41 00"},
        {4, AML_CONCATENATE_OP, {Buf({}), Int(7), NoTarget()}, AE_OK, "B:07 00 00 00"},
        {8, AML_CONCATENATE_OP, {Pkg({}), Int(7), NoTarget()}, AE_AML_OPERAND_TYPE, "none"},
        {8, AML_CONCATENATERESTEMPLATE_OP,
         {Buf({0x22, 0x01, 0x00, 0x79, 0x00}), Buf({0x2A, 0x02, 0x00, 0x79, 0x00}), NoTarget()}, AE_OK,
         "B:22 01 00 2A 02 00 79 00"},
        {8, AML_CONCATENATERESTEMPLATE_OP, {Buf({0x22, 0x01, 0x00}), Buf({0x79, 0x00}), NoTarget()},
         AE_AML_NO_RESOURCE_END_TAG, "none"},
    });
}

// Mid shortens a range that runs past the end, while Index refuses one. Match rows give package,
// first operator and object, second operator and object, then the start index. A search without a
// hit gives all ones, not an error.
TEST_F(ExecutorTest, IndexMidSizeOfAndMatch) {
    RunCases({
        {8, AML_INDEX_OP, {Buf({1, 2, 3, 4}), Int(3), NoTarget()}, AE_OK, "R:Index"},
        {8, AML_INDEX_OP, {Buf({1, 2, 3, 4}), Int(4), NoTarget()}, AE_AML_BUFFER_LIMIT, "none"},
        {8, AML_INDEX_OP, {Str("abc"), Int(0x100000000), NoTarget()}, AE_AML_STRING_LIMIT, "none"},
        {8, AML_INDEX_OP, {Pkg({Int(1)}), Int(1), NoTarget()}, AE_AML_PACKAGE_LIMIT, "none"},
        {8, AML_MID_OP, {Str("abcde"), Int(3), Int(10), NoTarget()}, AE_OK, "S:de"},
        {8, AML_MID_OP, {Str("abcde"), Int(5), Int(1), NoTarget()}, AE_OK, "S:"},
        {8, AML_MID_OP, {Str("abcde"), Int(1), Int(UINT64_MAX), NoTarget()}, AE_OK, "S:bcde"},
        {8, AML_MID_OP, {Buf({1, 2, 3}), Int(UINT64_MAX), Int(2), NoTarget()}, AE_OK, "B:"},
        {8, AML_MID_OP, {Int(0x0201), Int(0), Int(2), NoTarget()}, AE_OK, "B:01 02"},
        {8, AML_SIZEOF_OP, {Str("abc")}, AE_OK, "I:3"},
        {8, AML_SIZEOF_OP, {Buf({1, 2})}, AE_OK, "I:2"},
        {8, AML_SIZEOF_OP, {Pkg({Int(1), Int(2), nullptr})}, AE_OK, "I:3"},
        {8, AML_OBJECTTYPE_OP, {Str("abc")}, AE_OK, "I:2"},
        {8, AML_MATCH_OP, {Pkg({Int(1), Int(2), Int(3)}), Int(4), Int(2), Int(0), Int(0), Int(0)}, AE_OK, "I:1"},
        {8, AML_MATCH_OP, {Pkg({Int(1), Int(2), Int(3)}), Int(5), Int(1), Int(2), Int(3), Int(0)}, AE_OK, "I:1"},
        {8, AML_MATCH_OP, {Pkg({nullptr, Str("9"), Int(9)}), Int(1), Int(9), Int(0), Int(0), Int(0)}, AE_OK,
         "I:1"},
        {8, AML_MATCH_OP, {Pkg({Int(1)}), Int(1), Int(7), Int(0), Int(0), Int(0)}, AE_OK, "I:FFFFFFFFFFFFFFFF"},
        {8, AML_MATCH_OP, {Pkg({Int(1), Int(2), Int(3)}), Int(4), Int(2), Int(0), Int(0), Int(3)},
         AE_AML_PACKAGE_LIMIT, "none"},
        {8, AML_MATCH_OP, {Pkg({Int(1)}), Int(6), Int(2), Int(0), Int(0), Int(0)}, AE_AML_OPERAND_VALUE, "none"},
    });
    const std::string Text = Messages();
    // The first message comes from Index 4 in a four-byte buffer, the second from a Match that
    // starts at 3 in a three-element package.
    EXPECT_NE(Text.find("Index (0x0000000000000004) is beyond end of object"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Index (0x0000000000000003) beyond package end (0x3)"), std::string::npos) << Text;
}

// These rows fail in ExResolveOperands or, for Notify, at the latest in the handler, and none of
// them yields a result.
TEST_F(ExecutorTest, OperandTypeChecks) {
    RunCases({
        {8, AML_ADD_OP, {Pkg({}), Int(1), NoTarget()}, AE_AML_OPERAND_TYPE, "none"},
        {8, AML_ADD_OP, {Int(1), Int(1), Int(5)}, AE_AML_OPERAND_TYPE, "none"},  // target is no reference
        {8, AML_SIZEOF_OP, {Int(1)}, AE_AML_OPERAND_TYPE, "none"},  // an Integer is no data object
        {8, AML_INDEX_OP, {Int(1), Int(0), NoTarget()}, AE_AML_OPERAND_TYPE, "none"},
        {8, AML_NOTIFY_OP, {Int(1), Int(0)}, AE_AML_OPERAND_TYPE, "none"},
    });
    const std::string Text = Messages();
    EXPECT_NE(Text.find("Needed [Integer/String/Buffer], found [Package]"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Needed type [Reference], found [Integer]"), std::string::npos) << Text;
}

// Stores into objects in place: copy rules for buffers and strings.
TEST_F(ExecutorTest, StoreIntoObjects) {
    struct StoreCase {
        OperandObject* Source;
        OperandObject* Destination;
        const char* Result;
    };
    // A non-empty destination buffer keeps its own length: three bytes stored into two are cut,
    // into five are padded with zeros. An empty one takes the length of the source. Strings take
    // the source length in both directions. Other source types are converted to the destination's
    // type first.
    const StoreCase Cases[] = {
        {Buf({1, 2, 3}), Buf({9, 9}), "B:01 02"},
        {Buf({1, 2, 3}), Buf({9, 9, 9, 9, 9}), "B:01 02 03 00 00"},
        {Buf({1, 2, 3}), Buf({}), "B:01 02 03"},
        {Str("ab"), Str("wxyz"), "S:ab"},
        {Str("abcdef"), Str("xy"), "S:abcdef"},
        {Str("1F"), Int(0), "I:1F"},
        {Int(0x4142), Str("zz"), "S:0000000000004142"},
        {Int(0x0201), Buf({9, 9, 9}), "B:01 02 00"},
    };
    WalkState Walk{};
    Walk.RecordKind = RecordKindWalk;
    // The implicit conversion depends on the walk's current opcode, so the walk has to look like
    // one that is executing Store.
    Walk.Opcode = AML_STORE_OP;
    Walk.OpRow = PsGetOpcodeInfo(AML_STORE_OP);
    for (const StoreCase& Case : Cases) {
        OperandObject* New = nullptr;
        ASSERT_EQ(ExStoreObjectToObject(Case.Source, Case.Destination, &New, &Walk), AE_OK);
        // In each of these cases the destination is updated in place, so New is no extra reference
        // and the two releases below free both objects.
        EXPECT_EQ(New, Case.Destination) << Case.Result;
        EXPECT_EQ(Show(New), Case.Result);
        UtRemoveReference(Case.Source);
        UtRemoveReference(Case.Destination);
    }
}

// Stores into named objects: conversion to the node's type, constants and
// locals as targets, the result of Store.
TEST_F(ExecutorTest, StoreIntoNodesAndReferences) {
    NamespaceNode* Node = NsCreateNode(NsMakeName("ABCD"));
    ASSERT_NE(Node, nullptr);
    OperandObject* Initial = Str("old");
    ASSERT_EQ(NsAttachObject(Node, Initial, TypeString), AE_OK);
    // The node keeps its own reference to the attached object, so the test gives up the one it got
    // from Str.
    UtRemoveReference(Initial);

    WalkState Walk{};
    Walk.RecordKind = RecordKindWalk;
    Walk.Opcode = AML_STORE_OP;
    Walk.OpRow = PsGetOpcodeInfo(AML_STORE_OP);
    OperandObject* Value = Int(0x1F);
    // ExStore takes nodes and operand objects through the same parameter, hence the cast. The
    // Integer becomes a 16-digit hexadecimal string because the node holds a String, and the
    // node's type stays as it was.
    ASSERT_EQ(ExStore(Value, reinterpret_cast<OperandObject*>(Node), &Walk), AE_OK);
    EXPECT_EQ(Show(Node->Object), "S:000000000000001F");
    EXPECT_EQ(Node->Type, TypeString);

    // A store never shares the source with the node.
    Outcome Stored = Execute(AML_STORE_OP, {Buf({7}), reinterpret_cast<OperandObject*>(Node)});
    EXPECT_EQ(Stored.Status, AE_OK);
    // The result of Store is the unconverted source, while the node receives the value converted
    // to its own type: the same byte is B:07 here and S:07 in the node.
    EXPECT_EQ(Stored.Result, "B:07");
    EXPECT_EQ(Show(Node->Object), "S:07");

    // Targets that discard the value.
    OperandObject* Constant = NoTarget();
    EXPECT_EQ(ExStore(Value, Constant, &Walk), AE_OK);
    EXPECT_EQ(Constant->Integer.Value, 0u);
    OperandObject* Local = UtCreateInternalObject(TypeReference);
    // This local reference has no value slot behind it; a store to it succeeds and has no effect
    // that the test checks.
    Local->Reference.RefClass = RefClassLocal;
    EXPECT_EQ(ExStore(Value, Local, &Walk), AE_OK);
    OperandObject* Plain = Int(1);
    // An Integer without the constant flag is not a valid target, in contrast to the NoTarget
    // object above.
    EXPECT_EQ(ExStore(Value, Plain, &Walk), AE_AML_OPERAND_TYPE);
    EXPECT_EQ(ExStore(nullptr, Local, &Walk), AE_AML_NO_OPERAND);

    UtRemoveReference(Plain);
    UtRemoveReference(Constant);
    UtRemoveReference(Local);
    UtRemoveReference(Value);
    // The value is detached before the node goes back to its cache, as the node still holds a
    // reference to it.
    NsDetachObject(Node);
    UtReleaseToCache(UtGetCache(CacheId::Namespace), Node);  // never installed in the namespace
}

TEST_F(ExecutorTest, StoreThroughIndexReference) {
    OperandObject* Buffer = Buf({0, 0, 0});
    OperandObject* Package = Pkg({Int(1), Int(2)});
    WalkState Walk{};
    Walk.RecordKind = RecordKindWalk;
    Walk.Opcode = AML_INDEX_OP;
    Walk.OpRow = PsGetOpcodeInfo(AML_INDEX_OP);

    // Runs Index on a container and returns the new reference, which the caller must release. One
    // reference is added to the container first, because releasing the operand slots at the end
    // drops one and the test still needs the object.
    auto Reference = [&](OperandObject* Container, uint64_t Index) {
        UtAddReference(Container);
        Walk.Operands[0] = Container;
        Walk.Operands[1] = Int(Index);
        Walk.Operands[2] = NoTarget();
        // A result left from the previous call would make the handler release its new reference
        // and keep the old one.
        Walk.OperatorResult = nullptr;
        EXPECT_EQ(ExResolveOperands(AML_INDEX_OP, &Walk.Operands[2], &Walk), AE_OK);
        EXPECT_EQ(ExOpcode_2A_1T_1R(&Walk), AE_OK);
        for (int I = 0; I < 3; ++I) UtRemoveReference(Walk.Operands[I]);
        return Walk.OperatorResult;
    };
    OperandObject* ByteRef = Reference(Buffer, 1);
    ASSERT_NE(ByteRef, nullptr);
    OperandObject* Source = Str("Z");
    EXPECT_EQ(ExStore(Source, ByteRef, &Walk), AE_OK);
    // The target is a single byte, so the text "Z" is stored as its character code 0x5A and the
    // neighbouring bytes stay untouched.
    EXPECT_EQ(Show(Buffer), "B:00 5A 00");

    OperandObject* ElementRef = Reference(Package, 1);
    ASSERT_NE(ElementRef, nullptr);
    EXPECT_EQ(ExStore(Source, ElementRef, &Walk), AE_OK);
    EXPECT_EQ(Show(Package->Package.Elements[1]), "S:Z");
    EXPECT_NE(Package->Package.Elements[1], Source);  // the element is a copy

    // DerefOf reads back through both references.
    Walk.Opcode = AML_DEREFOF_OP;
    // The handler chooses its operation by Walk.Opcode, so both opcode fields are switched before
    // it is called directly, without resolving the operand first.
    Walk.OpRow = PsGetOpcodeInfo(AML_DEREFOF_OP);
    for (OperandObject* Ref : {ByteRef, ElementRef}) {
        // The slot borrows the reference; the handler does not consume it, and it is released once
        // after the loop.
        Walk.Operands[0] = Ref;
        Walk.OperatorResult = nullptr;
        EXPECT_EQ(ExOpcode_1A_0T_1R(&Walk), AE_OK);
        EXPECT_EQ(Show(Walk.OperatorResult), Ref == ByteRef ? "I:5A" : "S:Z");
        UtRemoveReference(Walk.OperatorResult);
    }
    UtRemoveReference(ByteRef);
    UtRemoveReference(ElementRef);
    UtRemoveReference(Source);
    // A count of one shows that the Index references and the handlers gave back what they had
    // taken from the containers; only the test's own reference is left.
    EXPECT_EQ(Buffer->RefCount, 1);
    EXPECT_EQ(Package->RefCount, 1);
    UtRemoveReference(Buffer);
    UtRemoveReference(Package);
}

TEST_F(ExecutorTest, ImplicitConversionKinds) {
    // Source is released by the loop. Kind is passed to ExConvertToString and sets the separator
    // for buffers: a space for implicit, a comma for explicit conversion.
    struct ConvertCase {
        uint8_t Width;
        OperandObject* Source;
        uint32_t Kind;  // string conversion kind
        AslStatus Status;
        const char* Result;
    };
    const ConvertCase Cases[] = {
        {8, Buf({0x01, 0xAB}), ExImplicitHexString, AE_OK, "S:01 AB"},
        {8, Buf({0x01, 0xAB}), ExExplicitHexString, AE_OK, "S:01,AB"},
        {8, Buf({0x01}), ExConvertByteCopy, AE_BAD_PARAMETER, "none"},
        {4, Int(0xABC), ExImplicitHexString, AE_OK, "S:00000ABC"},
        {8, Pkg({}), ExImplicitHexString, AE_TYPE, "none"},
    };
    for (const ConvertCase& Case : Cases) {
        IntegerByteWidth = Case.Width;
        OperandObject* Result = nullptr;
        EXPECT_EQ(ExConvertToString(Case.Source, &Result, Case.Kind), Case.Status) << Case.Result;
        EXPECT_EQ(Show(AslSuccess(Case.Status) ? Result : nullptr), Case.Result);
        // A conversion may hand back the source itself without a new reference, so releasing both
        // in that case would free the object twice.
        if (Result != Case.Source) UtRemoveReference(Result);
        UtRemoveReference(Case.Source);
    }
    IntegerByteWidth = 4;
    OperandObject* Wide = Int(0x123456789);
    // Truncation reports whether it changed the value: 0x123456789 loses its high half and becomes
    // 0x23456789, and a second call finds nothing left to clear.
    EXPECT_TRUE(ExTruncateFor32bitTable(Wide));
    EXPECT_EQ(Wide->Integer.Value, 0x23456789u);
    EXPECT_FALSE(ExTruncateFor32bitTable(Wide));
    UtRemoveReference(Wide);
}

}  // namespace
}  // namespace velt
