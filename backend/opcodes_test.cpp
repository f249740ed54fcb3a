// Opcode selection: integer encodings, integer width, EISA IDs, UUIDs,
// Unicode strings and access attributes.
#include <gtest/gtest.h>

#include "driver/messages.h"
#include "backend/test_tree.h"
#include "driver/globals.h"
#include "engine/amlcodes.h"
#include "engine/objects.h"
#include "frontend/tree.h"

namespace velt::test {
namespace {

// Checks opcode selection at two levels. Some tests call the conversion and sizing functions
// directly, while others build a small tree, pass it to CompileBody and compare the AML written as
// hex text. Diagnostics() gives the messages logged so far, so tests that go on after a message
// call ClearDiagnosticLog before they check again. Settings and IntegerByteWidth are globals that
// the direct calls read, and they must be set before the call.
class CodeTest : public BackendTest {};

// The first four fields are the input, the last three the expected result. Width is in bytes, and
// an empty Messages means that nothing may be reported.
struct IntegerCase {
    uint64_t Value;
    uint8_t Width;
    bool Optimize;
    bool IgnoreErrors;
    uint16_t AmlCode;
    uint32_t Size;
    std::vector<Diagnostic> Messages;
};

// The values sit on both sides of each size limit, such as 0xFF and 0x100. The all-ones values
// appear at both widths, because Ones fits only when it matches the width of the table.
TEST_F(CodeTest, ChoosesShortestIntegerEncoding) {
    const Diagnostic Optimized{LevelOptimization, Msg::IntegerOptimized};
    const Diagnostic Truncated{LevelWarning, Msg::IntegerTruncated};
    const IntegerCase Cases[] = {
        {0, 8, true, false, AML_ZERO_OP, 1, {Optimized}},
        {1, 8, true, false, AML_ONE_OP, 1, {Optimized}},
        {~0ull, 8, true, false, AML_ONES_OP, 1, {Optimized}},
        {0xFFFFFFFF, 4, true, false, AML_ONES_OP, 1, {Optimized}},
        {0xFFFFFFFF, 8, true, false, AML_DWORDCONST_OP, 4, {}},
        {0, 8, false, false, AML_BYTECONST_OP, 1, {}},
        {1, 8, false, false, AML_BYTECONST_OP, 1, {}},
        {~0ull, 8, false, false, AML_QWORDCONST_OP, 8, {}},
        {2, 8, true, false, AML_BYTECONST_OP, 1, {}},
        {0xFF, 8, true, false, AML_BYTECONST_OP, 1, {}},
        {0x100, 8, true, false, AML_WORDCONST_OP, 2, {}},
        {0xFFFF, 8, true, false, AML_WORDCONST_OP, 2, {}},
        {0x10000, 8, true, false, AML_DWORDCONST_OP, 4, {}},
        {0x100000000, 8, true, false, AML_QWORDCONST_OP, 8, {}},
        // 32-bit tables: larger values are cut to a DWord with a warning, and
        // an all-ones 64-bit value is not turned into Ones.
        {0x123456789, 4, true, false, AML_DWORDCONST_OP, 4, {Truncated}},
        {~0ull, 4, true, false, AML_DWORDCONST_OP, 4, {Truncated}},
        {0x123456789, 4, true, true, AML_QWORDCONST_OP, 8, {Truncated}},
    };
    for (const IntegerCase& C : Cases) {
        // Messages pile up in the log, so without this a case would also see those of the cases
        // before it.
        ClearDiagnosticLog();
        IntegerByteWidth = C.Width;
        Settings.IntegerOptimization = C.Optimize;
        Settings.IgnoreErrors = C.IgnoreErrors;
        ParseOp* Op = Int(C.Value);
        uint32_t Size = CodeChooseIntegerSize(Op);
        // The cast makes the width print as a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << std::hex << "value 0x" << C.Value << " width " << int(C.Width));
        EXPECT_EQ(Op->AmlCode, C.AmlCode);
        EXPECT_EQ(Size, C.Size);
        EXPECT_EQ(Diagnostics(), C.Messages);
        EXPECT_EQ(Op->Value.Integer, C.Value);  // the writer takes the low bytes it needs
    }
}

TEST_F(CodeTest, TruncatedIntegerWritesLowDword) {
    // 0x123456789 loses its top digit: after the DWord prefix 0C comes 0x23456789, low byte first.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("ABCD"), Int(0x123456789)})}, 1), "08 41 42 43 44 0C 89 67 45 23");
    EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelWarning, Msg::IntegerTruncated}}));
}

TEST_F(CodeTest, IntegerWidthFromRevisionOrOverride) {
    struct {
        uint8_t Revision;
        uint8_t Override;
        uint8_t Width;
    } const Cases[] = {{1, 0, 4}, {0, 0, 4}, {2, 0, 8}, {3, 0, 8}, {1, 2, 8}, {2, 1, 4}};
    for (const auto& C : Cases) {
        Settings.RevisionOverride = C.Override;
        // Zero is not a valid width, so a call that failed to set it could not pass by accident.
        IntegerByteWidth = 0;
        CodeSetIntegerWidth(Block({}, C.Revision));
        EXPECT_EQ(IntegerByteWidth, C.Width) << "revision " << int(C.Revision) << " -r " << int(C.Override);
    }
    // The value 6 can't come from the function, so finding it afterwards proves that a null tree
    // changes nothing.
    IntegerByteWidth = 6;
    CodeSetIntegerWidth(nullptr);
    EXPECT_EQ(IntegerByteWidth, 6);
}

// The same node is compiled at both widths, and only the 4-byte table of revision 1 draws the
// remark.
TEST_F(CodeTest, TimerInNarrowTableGivesRemark) {
    CompileBody({Node(PARSEOP_TIMER)}, 1);
    EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelRemark, Msg::TimerTruncated}}));
    ClearDiagnosticLog();
    EXPECT_EQ(CompileBody({Node(PARSEOP_TIMER)}, 2), "5B 33");
    EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(CodeTest, EisaIdPacking) {
    uint32_t Value = 0;
    ASSERT_TRUE(CodeEisaIdToValue("PNP0A03", &Value));
    EXPECT_EQ(Value, 0x030AD041u);  // written 41 D0 0A 03
    // Lower-case hex digits are accepted, unlike lower-case letters in the first three places.
    ASSERT_TRUE(CodeEisaIdToValue("ABC0f1e", &Value));
    // In order: lower-case letters, one character short, one too many, a G among the hex digits, a
    // digit among the letters, and an empty string.
    for (const char* Bad : {"pnp0a03", "PNP0A0", "PNP0A033", "PNP0G03", "PN10A03", ""}) {
        EXPECT_FALSE(CodeEisaIdToValue(Bad, &Value)) << Bad;
    }
}

TEST_F(CodeTest, EisaIdNodes) {
    // The packed value needs four bytes, hence the prefix 0C, followed by the ID bytes 41 D0 0A
    // 03.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("_HID"), Text(PARSEOP_EISAID, "PNP0A03")})}),
              "08 5F 48 49 44 0C 41 D0 0A 03");
    EXPECT_TRUE(Diagnostics().empty());
    // A bad ID reports the error and becomes the value 0, optimized to Zero.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("_HID"), Text(PARSEOP_EISAID, "pnp0a03")})}),
              "08 5F 48 49 44 00");
    // The error comes first, as the replacement value 0 is only then given its encoding.
    EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelError, Msg::InvalidEisaId},
                                                      {LevelOptimization, Msg::IntegerOptimized}}));
}

TEST_F(CodeTest, UuidConversion) {
    uint8_t Bytes[16] = {};
    ASSERT_TRUE(CodeUuidToBytes("00112233-4455-6677-8899-AABBCCDDEEFF", Bytes));
    const uint8_t Expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(0, std::memcmp(Bytes, Expected, 16));
    // One digit short, one digit too many, the right length with the first dash one place early,
    // and a last digit that is not hex.
    for (const char* Bad : {"00112233-4455-6677-8899-AABBCCDDEEF", "00112233-4455-6677-8899-AABBCCDDEEFF0",
                            "0011223-34455-6677-8899-AABBCCDDEEFF", "00112233-4455-6677-8899-AABBCCDDEEFG"}) {
        EXPECT_FALSE(CodeUuidToBytes(Bad, Bytes)) << Bad;
    }
}

TEST_F(CodeTest, UuidNodesBecomeSixteenByteBuffers) {
    // After the buffer opcode 11, the length 13 is 19 bytes: the length byte itself, two for the
    // size operand 0A 10, and sixteen of data.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("UUID"), Text(PARSEOP_TOUUID, "00112233-4455-6677-8899-AABBCCDDEEFF")})}),
              "08 55 55 49 44 11 13 0A 10 33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF");
    EXPECT_TRUE(Diagnostics().empty());
    // A bad string still gives a full-size buffer, filled with zeros, along with the error.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("UUID"), Text(PARSEOP_TOUUID, "00112233-4455-6677-8899-AABBCCDDEEF")})}),
              "08 55 55 49 44 11 13 0A 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelError, Msg::InvalidUuid}}));
}

TEST_F(CodeTest, UnicodeBecomesUtf16Buffer) {
    // Two characters and the terminator take two bytes each, so the size operand is 6. The empty
    // string below still has its terminator and gives size 2.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("STR_"), Node(PARSEOP_UNICODE, {Default(), Str("AB")})})}),
              "08 53 54 52 5F 11 09 0A 06 41 00 42 00 00 00");
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("STR_"), Node(PARSEOP_UNICODE, {Default(), Str("")})})}),
              "08 53 54 52 5F 11 05 0A 02 00 00");
}

// Wraps one access entry in a Field over REG0. The name and the flags byte 01 are the same for
// each entry, so the expected bytes differ only in the package length and the entry at the end.
ParseOp* FieldWith(ParseOp* Access) {
    return Node(PARSEOP_FIELD, {Path("REG0"), Node(PARSEOP_ACCESSTYPE_BYTE), Node(PARSEOP_LOCKRULE_NOLOCK),
                                Node(PARSEOP_UPDATERULE_PRESERVE), Access});
}

TEST_F(CodeTest, AccessAsEntries) {
    // AccessAs (WordAcc, AttribWord): 01 type attribute.
    EXPECT_EQ(CompileBody({FieldWith(Node(PARSEOP_ACCESSAS, {Node(PARSEOP_ACCESSTYPE_WORD),
                                                              Node(PARSEOP_ACCESSATTRIB_WORD)}))}),
              "5B 81 09 52 45 47 30 01 01 02 08");
    // Without an attribute the attribute byte is 0.
    EXPECT_EQ(CompileBody({FieldWith(Node(PARSEOP_ACCESSAS, {Node(PARSEOP_ACCESSTYPE_WORD), Default()}))}),
              "5B 81 09 52 45 47 30 01 01 02 00");
    // AccessAs (BufferAcc, AttribBytes (4)): the extended form 03 type attribute length.
    EXPECT_EQ(CompileBody({FieldWith(Node(PARSEOP_ACCESSAS, {Node(PARSEOP_ACCESSTYPE_BUF),
                                                              Node(PARSEOP_ACCESSATTRIB_MULTIBYTE, {Byte(4)})}))}),
              "5B 81 0A 52 45 47 30 01 03 05 0B 04");
    // With the length left out, 16 is supplied and written as 10. The fourth entry byte raises the
    // package length from 09 to 0A.
    EXPECT_EQ(CompileBody({FieldWith(Node(PARSEOP_ACCESSAS, {Node(PARSEOP_ACCESSTYPE_BUF),
                                                              Node(PARSEOP_ACCESSATTRIB_RAW_BYTES, {Default()})}))}),
              "5B 81 0A 52 45 47 30 01 03 05 0E 10");
}

TEST_F(CodeTest, ExternalAndIncludeWriteNothing) {
    // The third operand is a default, not a ByteConst count, so this declaration does not become
    // an External opcode.
    ParseOp* External = Node(PARSEOP_EXTERNAL, {Path("\\_SB.EXT0"), Node(PARSEOP_OBJECTTYPE_MTH), Default(),
                                                 Node(PARSEOP_DEFAULT_ARG, {Node(PARSEOP_OBJECTTYPE_INT)})});
    ParseOp* Include = Node(PARSEOP_INCLUDE, {Str("other.asl")});
    // A3 is the Noop, the only one of the four nodes that writes a byte.
    EXPECT_EQ(CompileBody({External, Include, Node(PARSEOP_NOOP), Node(PARSEOP_INCLUDE_END)}), "A3");
    EXPECT_TRUE(BackendState.IncludeFilesUsed);
    // Though it writes nothing, the External still has its name resolved, down to the last
    // segment.
    EXPECT_STREQ(NamesOf(External).NameSeg, "EXT0");
}

}  // namespace
}  // namespace velt::test
