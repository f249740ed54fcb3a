// ASL source compiled through the parser and every back-end phase, checked
// byte for byte.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver/messages.h"
#include "backend/test_tree.h"
#include "frontend/parser.h"

namespace velt::test {
namespace {

// Wraps ASL statements in a definition block, parses the text, compiles the tree and compares the
// resulting bytes. One test runs a table of short sources against hand-written AML; the other
// generates a table of over 100,000 bytes and checks its size, checksum, length field and last
// record.
class CompileTest : public BackendTest {
protected:
    // The AML after the header of DefinitionBlock (...) { Body }.
    std::string CompileAsl(const std::string& Body, int Revision = 2) {
        std::string Source = "DefinitionBlock (\"\", \"DSDT\", " + std::to_string(Revision) +
                             ", \"OEMID\", \"TABLE\", 1)\n{\n" + Body + "\n}\n";
        ParseOp* Root = ParseString(Source, "test.asl");
        // Both failure texts differ from any hex dump, so a failed parse or a truncated table
        // shows up in the comparison, even where the expected AML is empty.
        if (!Root) return "no tree";
        std::vector<uint8_t> Bytes = Compile(Root);
        return Bytes.size() >= 36 ? Hex(Bytes, 36) : std::string("short table");
    }
};

struct AslCase {
    const char* Source;
    const char* Aml;
};

// Some bytes pack several operands. Method flags 3A are 2 arguments, 8 for Serialized and sync
// level 3 shifted left by 4. In the field list FLD0 and the 8-bit gap end at bit 16, so Offset
// (4), bit 32, becomes a gap of 0x10 bits. Switch compiles to a While loop that ends in Break,
// with the selector stored in _T_0.
TEST_F(CompileTest, ParsedSourceToAml) {
    const AslCase Cases[] = {
        {"Name (ABCD, 0x12)", "08 41 42 43 44 0A 12"},
        {"Scope (\\) {}", "10 03 5C 00"},
        {"Method (MTH0, 2, Serialized, 3) {}", "14 06 4D 54 48 30 3A"},
        {"OperationRegion (REG0, SystemIO, 0x80, 0x10)\n"
         "Field (REG0, ByteAcc, Lock, WriteAsZeros) { FLD0, 8, , 8, Offset (4), FLD1, 16 }",
         "5B 80 52 45 47 30 01 0A 80 0A 10 "
         "5B 81 14 52 45 47 30 51 46 4C 44 30 08 00 08 00 10 46 4C 44 31 10"},
        {"Name (BUF0, Buffer () { 1, 2, 3 })", "08 42 55 46 30 11 06 0A 03 01 02 03"},
        {"Name (PKG0, Package () { 1, 2 })", "08 50 4B 47 30 12 05 02 01 0A 02"},
        {"Name (_HID, EisaId (\"PNP0A03\"))", "08 5F 48 49 44 0C 41 D0 0A 03"},
        {"Method (MTH1, 1) { Switch (ToInteger (Arg0)) { Case (1) { Return (1) } Default { Return (0) } } }",
         "14 26 4D 54 48 31 09 08 5F 54 5F 30 00 A2 19 01 70 99 68 00 5F 54 5F 30 "
         "A0 09 93 5F 54 5F 30 01 A4 01 A1 03 A4 00 A5"},
        {"Method (MTH2) { If (LEqual (1, 2)) { Noop } ElseIf (LLess (1, 2)) { Noop } Else { Noop } }",
         "14 19 4D 54 48 32 00 A0 06 93 01 0A 02 A3 A1 0B A0 06 95 01 0A 02 A3 A1 02 A3"},
        {"Name (UUID, ToUUID (\"00112233-4455-6677-8899-AABBCCDDEEFF\"))",
         "08 55 55 49 44 11 13 0A 10 33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF"},
        {"Name (STR0, Unicode (\"AB\"))", "08 53 54 52 30 11 09 0A 06 41 00 42 00 00 00"},
        {"External (\\_SB.EXT0, MethodObj)", ""},
        {"Method (MTH3, 0) { Store (LNotEqual (1, 2), Local0) Add (Local0, 1, Local1) }",
         "14 11 4D 54 48 33 00 70 92 93 01 0A 02 60 72 60 01 61"},
        {"Device (DEV0) { Name (_ADR, Zero) Method (_STA) { Return (0x0F) } }",
         "5B 82 15 44 45 56 30 08 5F 41 44 52 00 14 09 5F 53 54 41 00 A4 0A 0F"},
    };
    for (const AslCase& C : Cases) EXPECT_EQ(CompileAsl(C.Source), C.Aml) << C.Source;
}

// The AML is gathered in memory during emission and written in pieces: a table
// several times larger than one piece must come out whole, in order, with the
// checksum computed over the written file.
TEST_F(CompileTest, LargeTableIsWrittenWholeAndSummed) {
    std::string Body;
    constexpr int Count = 4000;
    for (int I = 0; I < Count; ++I) {
        char Line[64];
        // Three hex digits keep each name unique and four characters long up to index 4095, and
        // the zero-padded number keeps each record at 27 bytes.
        std::snprintf(Line, sizeof(Line), "Name (N%03X, \"%020d\")\n", I, I);
        Body += Line;
    }
    std::string Source = "DefinitionBlock (\"\", \"DSDT\", 2, \"OEMID\", \"TABLE\", 1)\n{\n" + Body + "}\n";
    ParseOp* Root = ParseString(Source, "test.asl");
    ASSERT_NE(Root, nullptr);
    std::vector<uint8_t> Bytes = Compile(Root);
    // Each name: NameOp, four name characters, StringPrefix, 20 digits, NUL.
    ASSERT_EQ(Bytes.size(), 36u + Count * 27u);
    uint8_t Sum = 0;
    for (uint8_t Byte : Bytes) Sum = static_cast<uint8_t>(Sum + Byte);
    EXPECT_EQ(Sum, 0);
    EXPECT_EQ(Bytes[4] | Bytes[5] << 8 | Bytes[6] << 16, static_cast<int>(Bytes.size()));
    const std::string Last(Bytes.end() - 27, Bytes.end());
    // Index 3999 is 0xF9F. The digits stand in a separate literal because a hex escape would
    // swallow them after \x0D, and the final NUL is built by count because a C literal would lose
    // it.
    EXPECT_EQ(Last, std::string("\x08NF9F\x0D") + "00000000000000003999" + std::string(1, '\0'));
}

}  // namespace
}  // namespace velt::test
