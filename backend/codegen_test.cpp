// Package lengths, the table header and checksum, and the AML writer.
#include <gtest/gtest.h>

#include <numeric>

#include "driver/messages.h"
#include "backend/test_tree.h"
#include "driver/globals.h"

namespace velt::test {
namespace {

// Checks the package-length arithmetic directly, then compares compiled tables with bytes worked
// out by hand. Trees are built in code and compiled through the fixture, but two tests run single
// phases themselves. There opcodes must be assigned before lengths are computed, and the raw
// chain's lengths before its AML is written.
class CodegenTest : public BackendTest {};

TEST_F(CodegenTest, PackageLengthSizeBoundaries) {
    struct {
        uint32_t Content;
        uint8_t Size;
    } const Cases[] = {{0, 1},         {62, 1},        {63, 2},         {0xFFD, 2},     {0xFFE, 3},
                       {0xFFFFC, 3},   {0xFFFFD, 4},   {0xFFFFFFB, 4}};
    for (const auto& C : Cases) EXPECT_EQ(LenPkgLengthSize(nullptr, C.Content), C.Size) << C.Content;
    EXPECT_TRUE(Diagnostics().empty());

    EXPECT_EQ(LenPkgLengthSize(nullptr, 0xFFFFFFC), 0);
    EXPECT_EQ(LenPkgLengthSize(nullptr, 0xFFFFFFFF), 0);
    EXPECT_EQ(Diagnostics(), std::vector<Diagnostic>(2, {LevelError, Msg::PackageLengthTooLong}));
}

// In a field of several bytes, the top two bits of the first count the bytes that follow and its
// low four bits hold the low nibble. The rest follows low byte first, so 0x1001 in three bytes is
// 0x80 | 1, then 0x100 as 00 01.
TEST_F(CodegenTest, PackageLengthEncoding) {
    struct {
        uint32_t Value;
        uint8_t Size;
        std::vector<uint8_t> Bytes;
    } const Cases[] = {
        {63, 1, {0x3F}},
        {65, 2, {0x41, 0x04}},
        {0xFFF, 2, {0x4F, 0xFF}},
        {0x1001, 3, {0x81, 0x00, 0x01}},
        {0xFFFFF, 3, {0x8F, 0xFF, 0xFF}},
        {0xFFFFFFF, 4, {0xCF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& C : Cases) {
        uint8_t Out[4] = {};
        ASSERT_EQ(LenEncodePkgLength(C.Value, C.Size, Out), C.Size);
        EXPECT_EQ(std::vector<uint8_t>(Out, Out + C.Size), C.Bytes) << C.Value;
    }
}

// Name (BUF0, Buffer () { "xxx...x" }) with a string of Count characters.
std::string BufferHead(BackendTest& Test, size_t Count, size_t HeadBytes) {
    std::string Text(Count, 'x');
    std::string Body = Test.CompileBody({Node(PARSEOP_NAME, {Seg("BUF0"), Node(PARSEOP_BUFFER, {Default(), Str(Text.c_str())})})});
    return Body.substr(15, HeadBytes * 3 - 1);  // after "08 42 55 46 30 "
}

TEST_F(CodegenTest, PackageLengthsAtEncodingBoundaries) {
    // Content = length operand (0A nn or 0B nn nn) + characters + terminator.
    EXPECT_EQ(BufferHead(*this, 59, 3), "11 3F 0A");     // 62 bytes of content: one byte, 63
    EXPECT_EQ(BufferHead(*this, 60, 3), "11 41 04");     // 63 bytes: two bytes, 65
    EXPECT_EQ(BufferHead(*this, 4089, 3), "11 4F FF");   // 4093 bytes: two bytes, 4095
    EXPECT_EQ(BufferHead(*this, 4090, 4), "11 81 00 01");  // 4094 bytes: three bytes, 4097
}

TEST_F(CodegenTest, HeaderAndChecksum) {
    Settings.IntegerOptimization = false;
    ParseOp* Root = Block({Node(PARSEOP_NAME, {Seg("ABCD"), Int(0x12)})}, 2, "SSDT", "OEMID78", "TID", 0x12345678);
    std::vector<uint8_t> Table = Compile(Root);
    ASSERT_EQ(Table.size(), 43u);
    // The checksum at offset 9 is taken from the table itself, so this comparison accepts any
    // value there and the sum below is what checks it.
    EXPECT_EQ(Hex(Table),
              "53 53 44 54 2B 00 00 00 02 " + Hex({Table[9]}) +
                  " 4F 45 4D 49 44 37 54 49 44 00 00 00 00 00 78 56 34 12 4F 52 56 4E 20 12 12 20 "
                  "08 41 42 43 44 0A 12");
    EXPECT_EQ(std::accumulate(Table.begin(), Table.end(), 0u) % 256, 0u);
    EXPECT_EQ(Globals.TableLength, 43u);

    // -r replaces the header revision.
    Settings.RevisionOverride = 3;
    Table = Compile(Block({}, 1));
    ASSERT_EQ(Table.size(), 36u);
    EXPECT_EQ(Table[8], 3);
    EXPECT_EQ(std::accumulate(Table.begin(), Table.end(), 0u) % 256, 0u);
}

// Two name segments take the prefix 2E, three take 2F and a count, and short segments are padded
// with underscores. A bare root path keeps a zero after 5C, so its scope length is 1 + 2 = 3.
TEST_F(CodegenTest, NamesAndStrings) {
    struct {
        ParseOp* Term;
        const char* Aml;
    } const Cases[] = {
        {Node(PARSEOP_SCOPE, {Path("\\")}), "10 03 5C 00"},
        {Node(PARSEOP_STORE, {Path("\\_SB.PCI0.LPC"), Node(PARSEOP_LOCAL0)}),
         "70 5C 2F 03 5F 53 42 5F 50 43 49 30 4C 50 43 5F 60"},
        {Node(PARSEOP_STORE, {Path("^PCI0.SBRG"), Node(PARSEOP_LOCAL1)}), "70 5E 2E 50 43 49 30 53 42 52 47 61"},
        {Node(PARSEOP_NAME, {Seg("AB"), Str("hi")}), "08 41 42 5F 5F 0D 68 69 00"},
        {Text(PARSEOP_METHODCALL, "MTH0"), "4D 54 48 30"},
        {Append(Text(PARSEOP_METHODCALL, "\\MTH1"), {Int(5), Node(PARSEOP_ARG1)}), "5C 4D 54 48 31 0A 05 69"},
        {Node(PARSEOP_DEVICE, {Seg("DEV0"), Node(PARSEOP_NAME, {Seg("_ADR"), Leaf(PARSEOP_ZERO, 0)})}),
         "5B 82 0B 44 45 56 30 08 5F 41 44 52 00"},
    };
    for (const auto& C : Cases) EXPECT_EQ(CompileBody({C.Term}), C.Aml);
}

// The scope length is 1 + 5 for the path + 7 for the device = 0x0D. A second pass that added to
// sizes left by the first would exceed 50.
TEST_F(CodegenTest, SecondLengthPassMatchesFirst) {
    ParseOp* Root = Block({Node(PARSEOP_SCOPE, {Path("\\_SB"), Node(PARSEOP_DEVICE, {Seg("DEV0")})})});
    CodeGenerateOpcodes(Root);
    LenGeneratePackageLengths(Root);
    uint32_t First = Globals.TableLength;
    LenFinishPackageLengths(Root);
    EXPECT_EQ(Globals.TableLength, First);
    EXPECT_EQ(First, 36u + 14u);  // 10 0D 5C 5F 53 42 5F 5B 82 05 44 45 56 30
}

TEST_F(CodegenTest, UnassignedOpcodeWritesNothing) {
    testing::internal::CaptureStdout();
    std::string Body = CompileBody({Node(PARSEOP___LINE__), Node(PARSEOP_NOOP)});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Found a node with an unassigned AML opcode\n");
    EXPECT_EQ(Body, "A3");
}

TEST_F(CodegenTest, RawDescriptorChain) {
    uint8_t First[] = {0x22, 0x01, 0x00};
    uint8_t Second[] = {0x79, 0x00};
    ResourceNode Tail{2, Second, nullptr};
    ResourceNode Head{3, First, &Tail};
    ParseOp* Chain = Node(PARSEOP_RAW_DATA);
    ParseOp* Buffer = Node(PARSEOP_BUFFER, {Int(5), Chain});
    ParseOp* Root = Block({Node(PARSEOP_NAME, {Seg("_CRS"), Buffer})});
    CodeGenerateOpcodes(Root);
    // What the resource-template compiler leaves behind.
    Chain->AmlCode = RawChain;
    Chain->DataLength = 5;
    // For RawChain this pointer leads to the first ResourceNode, not to bytes. The nodes are
    // locals, so emission has to finish within this test.
    Chain->Value.Buffer = reinterpret_cast<const uint8_t*>(&Head);
    LenGeneratePackageLengths(Root);
    std::FILE* File = std::tmpfile();
    FileTable[FileAml].Handle = File;
    GenEmitAml(Root);
    // Besides skipping the header, a seek is what the C library requires between writing a stream
    // and reading it.
    std::fseek(File, 36, SEEK_SET);
    std::vector<uint8_t> Bytes;
    for (int C; (C = std::fgetc(File)) != EOF;) Bytes.push_back(static_cast<uint8_t>(C));
    FileTable[FileAml].Handle = nullptr;
    std::fclose(File);
    EXPECT_EQ(Hex(Bytes), "08 5F 43 52 53 11 08 0A 05 22 01 00 79 00");
}

}  // namespace
}  // namespace velt::test
