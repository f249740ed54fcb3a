// The compiler's AML encodings read back by the engine's AML reader: package
// lengths, name strings and integer constants must mean the same thing to
// both sides at every size boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/test_tree.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/parser.h"
#include "engine/walkstate.h"

namespace velt::test {
namespace {

ParserState StateOver(const uint8_t* Begin, size_t Size) {
    ParserState State{};
    State.RangeStart = State.Cursor = State.PackageStart = Begin;
    State.RangeEnd = State.PackageEnd = Begin + Size;
    return State;
}

// Content lengths at the limits of the four package-length sizes.
TEST(EncodingTest, PackageLengthWriterAndReaderAgree) {
    struct {
        uint32_t Content;
        uint8_t Size;
    } const Cases[] = {{0, 1},        {62, 1},      {63, 2},      {0xFFD, 2},
                       {0xFFE, 3},    {0xFFFFC, 3}, {0xFFFFD, 4}, {0xFFFFFFB, 4}};
    for (const auto& C : Cases) {
        uint8_t Size = LenPkgLengthSize(nullptr, C.Content);
        ASSERT_EQ(Size, C.Size) << C.Content;
        uint8_t Bytes[5] = {0, 0, 0, 0, 0xAA};
        ASSERT_EQ(LenEncodePkgLength(C.Content + Size, Size, Bytes), Size);
        ParserState State = StateOver(Bytes, sizeof Bytes);
        uint32_t Length = 0;
        ASSERT_EQ(PsGetNextPackageLength(&State, &Length), AE_OK);
        EXPECT_EQ(Length, C.Content + Size) << C.Content;
        EXPECT_EQ(State.Cursor, Bytes + Size) << C.Content;
    }
}

// Encodings written by hand, decoded by the reader and written again by the
// compiler: the smallest and largest value of every size.
TEST(EncodingTest, PackageLengthReaderAndWriterAgree) {
    const std::vector<uint8_t> Cases[] = {
        {0x00},       {0x3F},       {0x40, 0x04},             {0x4F, 0xFF},
        {0x80, 0x00, 0x01},         {0x8F, 0xFF, 0xFF},       {0xC0, 0x00, 0x00, 0x10},
        {0xCF, 0xFF, 0xFF, 0xFF},
    };
    for (const auto& Encoded : Cases) {
        ParserState State = StateOver(Encoded.data(), Encoded.size());
        uint32_t Length = 0;
        ASSERT_EQ(PsGetNextPackageLength(&State, &Length), AE_OK) << Hex(Encoded);
        EXPECT_EQ(State.Cursor, Encoded.data() + Encoded.size()) << Hex(Encoded);
        uint8_t Bytes[4] = {};
        uint32_t Size = LenEncodePkgLength(Length, static_cast<uint8_t>(Encoded.size()), Bytes);
        EXPECT_EQ(Hex(std::vector<uint8_t>(Bytes, Bytes + Size)), Hex(Encoded)) << Length;
    }
}

// Every name-string form: the compiler's internal form has the bytes the AML
// encoding prescribes, and the reader takes exactly those bytes. A name of
// prefixes only keeps its terminating zero in the AML as the NullName.
TEST(EncodingTest, NameStringFormsAgree) {
    struct {
        const char* External;
        std::vector<uint8_t> Internal;
    } const Cases[] = {
        {"ABCD", {'A', 'B', 'C', 'D'}},
        {"A", {'A', '_', '_', '_'}},
        {"\\", {0x5C}},
        {"\\ABCD", {0x5C, 'A', 'B', 'C', 'D'}},
        {"^ABCD", {0x5E, 'A', 'B', 'C', 'D'}},
        {"^^^A", {0x5E, 0x5E, 0x5E, 'A', '_', '_', '_'}},
        {"AB.CD", {0x2E, 'A', 'B', '_', '_', 'C', 'D', '_', '_'}},
        {"\\_SB.PCI0", {0x5C, 0x2E, '_', 'S', 'B', '_', 'P', 'C', 'I', '0'}},
        {"^A.B.C", {0x5E, 0x2F, 0x03, 'A', '_', '_', '_', 'B', '_', '_', '_', 'C', '_', '_', '_'}},
        {"\\A.B.C.D.E", {0x5C, 0x2F, 0x05, 'A', '_', '_', '_', 'B', '_', '_', '_', 'C', '_', '_', '_',
                         'D', '_', '_', '_', 'E', '_', '_', '_'}},
    };
    for (const auto& C : Cases) {
        std::string Internal;
        ASSERT_EQ(NsInternalizeName(C.External, &Internal), AE_OK) << C.External;
        std::vector<uint8_t> Bytes(Internal.begin(), Internal.end());
        EXPECT_EQ(Hex(Bytes), Hex(C.Internal)) << C.External;
        bool PrefixOnly = Internal.find_first_not_of("\\^") == std::string::npos;
        if (PrefixOnly) Bytes.push_back(0x00);
        Bytes.push_back(0xAA);  // whatever follows the name must stay unread
        ParserState State = StateOver(Bytes.data(), Bytes.size());
        const uint8_t* Start = nullptr;
        ASSERT_EQ(PsGetNextNamestring(&State, &Start), AE_OK) << C.External;
        EXPECT_EQ(State.Cursor - Bytes.data(), static_cast<std::ptrdiff_t>(C.Internal.size() + PrefixOnly))
            << C.External;
        EXPECT_EQ(Start, Bytes.data()) << C.External;
    }
}

class EncodingTableTest : public BackendTest {};

// Name (INT0, V) compiled, and the constant after the NameSeg read back by the
// reader's integer decoders according to its prefix.
TEST_F(EncodingTableTest, IntegerPrefixesAgree) {
    Settings.IntegerOptimization = false;
    struct {
        uint64_t Value;
        uint8_t Prefix;
    } const Cases[] = {
        {0, AML_BYTECONST_OP},           {0xFF, AML_BYTECONST_OP},        {0x100, AML_WORDCONST_OP},
        {0xFFFF, AML_WORDCONST_OP},      {0x10000, AML_DWORDCONST_OP},    {0xFFFFFFFF, AML_DWORDCONST_OP},
        {0x100000000, AML_QWORDCONST_OP}, {~0ull, AML_QWORDCONST_OP},
    };
    for (const auto& C : Cases) {
        ClearDiagnosticLog();
        BackendResetState();
        std::vector<uint8_t> Table = Compile(Block({Node(PARSEOP_NAME, {Seg("INT0"), Int(C.Value)})}));
        ASSERT_GE(Table.size(), 42u) << C.Value;
        const size_t At = 36 + 1 + 4;
        ASSERT_EQ(Table[At], C.Prefix) << C.Value;
        ParseArgType Type = C.Prefix == AML_BYTECONST_OP    ? ParseArgType::ByteData
                            : C.Prefix == AML_WORDCONST_OP  ? ParseArgType::WordData
                            : C.Prefix == AML_DWORDCONST_OP ? ParseArgType::DWordData
                                                       : ParseArgType::QWordData;
        ParserState State = StateOver(Table.data() + At + 1, Table.size() - At - 1);
        ParseOp* Op = PsAllocOp(AML_BYTECONST_OP, 0);
        ASSERT_EQ(PsGetNextSimpleArg(&State, static_cast<uint32_t>(Type), Op), AE_OK) << C.Value;
        EXPECT_EQ(Op->Value.Integer, C.Value);
        EXPECT_EQ(State.Cursor, Table.data() + Table.size()) << C.Value;
        PsFreeOp(Op);
    }
}

}  // namespace
}  // namespace velt::test
