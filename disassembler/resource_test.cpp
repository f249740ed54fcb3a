// Tests of resource template recognition and printing: the template test's
// verdicts, the printer's handling of broken and unbalanced templates, and
// reads that stay inside malformed descriptors.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "disassembler/resource.h"
#include "disassembler/resource_internal.h"
#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/parseop.h"

namespace velt {
namespace {

// Tests template recognition, printing and tag lookup on descriptors written as hex strings, which
// FromHex turns into bytes. For a verdict, BufferFixture wraps the bytes in a Buffer op and
// DmIsResourceTemplate judges it; for output, Print runs DmResourceTemplate with the console
// captured and the text is compared exactly. The compiled samples serve twice, as templates that
// must be accepted and as the seeds of the malformed input. The tag tests call DmGetResourceTag
// and DmNextDescriptorName directly, and the latter advances a counter that outlives the test.
std::vector<uint8_t> FromHex(const std::string& Hex) {
    std::vector<uint8_t> Bytes;
    // Comparing I + 1 with the size avoids a subtraction that would wrap on an empty string, and
    // leaves out a lone last digit.
    for (size_t I = 0; I + 1 < Hex.size(); I += 2) {
        Bytes.push_back(static_cast<uint8_t>(std::stoul(Hex.substr(I, 2), nullptr, 16)));
    }
    return Bytes;
}

// Runs Print with the console captured and returns what it wrote.
template <typename F>
std::string Capture(F Print) {
    std::FILE* Stream = std::tmpfile();
    // The redirect hands back the stream used until now, which is kept so that it can be restored
    // after the call.
    std::FILE* Previous = ConsoleRedirect(Stream);
    Print();
    std::fflush(Stream);
    // The console goes back to its former stream before the file is read and closed, so later
    // output can't reach a closed stream.
    ConsoleRedirect(Previous);
    std::string Text;
    // C streams need a reposition between writing and reading; this one also moves to the start of
    // the captured text.
    std::rewind(Stream);
    // C is an int so that EOF stays distinct from a byte of 0xFF.
    for (int C; (C = std::fgetc(Stream)) != EOF;) Text.push_back(static_cast<char>(C));
    std::fclose(Stream);
    return Text;
}

// Prints a byte list the way the emitter does for a template body; the bytes
// sit in a vector of exactly their size, so a read past them is caught by
// the address sanitizer.
std::string Print(const std::vector<uint8_t>& Bytes, uint32_t Level = 1) {
    return Capture([&] { DmResourceTemplate(Bytes.data(), static_cast<uint32_t>(Bytes.size()), Level); });
}

// A Buffer op with a declared length and a byte list, as the AML parser builds it.
struct BufferFixture {
    // The ops point at one another, and a deque keeps its elements in place when it grows at the
    // end. A vector could move them and leave Parent, Next and Arg dangling.
    std::deque<ParseOp> Ops;
    // The byte-list op points into this copy, so the fixture must outlive the op it returns. A
    // second Make on the same fixture would replace the bytes under the first op.
    std::vector<uint8_t> Data;
    ParseOp* Make(const std::vector<uint8_t>& Bytes, uint64_t Declared) {
        Data = Bytes;
        ParseOp* Buffer = &Ops.emplace_back();
        Buffer->AmlCode = AML_BUFFER_OP;
        ParseOp* Length = &Ops.emplace_back();
        // The opcode stays the byte constant even for the sample of more than 255 bytes; the full
        // length is held in Value.Integer.
        Length->AmlCode = AML_BYTECONST_OP;
        Length->Value.Integer = Declared;
        Length->Parent = Buffer;
        ParseOp* List = &Ops.emplace_back();
        List->AmlCode = AML_BYTELIST_OP;
        List->Data = Data.data();
        // For a byte list, Value.Integer holds the real number of bytes, which may differ from the
        // declared length.
        List->Value.Integer = Data.size();
        List->Parent = Buffer;
        Buffer->Value.Arg = Length;
        // The list is reached as the sibling after the length, so the order of the two operands
        // matters.
        Length->Next = List;
        return Buffer;
    }
};

// Templates compiled from every descriptor family.
const char* const Samples[] = {
    "890a00010211000000120000008911001e0120000000025c5f53422e47504f30008907000b01ffffffff078c20000100"
    "01001500010000100017000019002300000005005c5f53422e47504f30008c1c00010000000a00800000000017000319"
    "001e000100341247504f3100aa8c2b00010101000a0003300020001700011b0025000900060007005c5f53422e47504f"
    "30000102030405060708098c2000010101000300020000000017000019002300000000005c5f53422e47504f30007900",
    "8e1900010001020000010600801a060050005c5f53422e49324331008e1d00010002030300010a0040420f0010010101"
    "00095c5f53422e53504931008e1d0001000302ae00010a0000c201002000400004c05c5f53422e55525431008e1a0001"
    "0003023400010c0080250000100010000000010255525432007900",
    "880d00010c0300000000ff0f00000010880d00020c0000000000ff0000000001880d00c50312000010001f0000001000"
    "872200000c0300000000000000e0ffffffef0000000000000010015c5f53422e50434930008718000103020f00000000"
    "100000ff1f0000000100000010000002871700010c310000000000100000ff1f00000000000000100000871700c00d5a"
    "00000000100000001f00000000000000100000008a2b00000e3e00000000000000000000000001000000ffffffff0100"
    "0000000000000000000000000000010000008a2d00010c0300000000000000000010000000000000ff1f000000000000"
    "0000000000000000001000000000000000008a2b00ff0c00000000000000000010000000000000001f00000000000000"
    "000000000000000010000000000000008b3500000c15010000000000000000000010000000000000ff1f000000000000"
    "0000000000000000001000000000000055000000000000008b3500010c03010000000000000000000010000000000000"
    "ff1f0000000000000000000000000000001000000000000077000000000000008b3500c10d5a01000000000000000000"
    "10000000000000001f000000000000000000000000000000100000000000000099000000000000007900",
    "47016000600001014b70000223188019230000202202002a846255010002000573010203840900010203040506070809"
    "8109000100010002000110008511000000100000002000000400000000010000860900010000d0fe00040000820c0001"
    "0800010008000000000000820c007f0102001000000000000000820c004020000488776655443322117900",
};

// One template and the status the check must return for it. Declared is separate from the bytes so
// that a row can claim a size the byte list doesn't have.
struct TemplateCase {
    const char* What;
    const char* Hex;
    int Declared;  // -1: the byte count
    AslStatus Expected;
};

// A small descriptor's first byte holds the type in bits 3-6 and the data length in bits 0-2: 0x47
// is type 8 with 7 bytes, and 0x24 is type 4 with 4, a length refused for an IRQ. The expected
// statuses differ on purpose: a missing end tag gives AE_TYPE, bytes after the end tag give
// AE_AML_NO_RESOURCE_END_TAG. Adjacent strings are joined by the compiler and merely set the
// fields apart.
const TemplateCase TemplateCases[] = {
    {"IO and end tag", "47016000600001017900", -1, AE_OK},
    {"empty template", "7900", -1, AE_OK},
    {"byte after the end tag", "4701600060000101790000", -1, AE_AML_NO_RESOURCE_END_TAG},
    {"no end tag", "4701600060000101", -1, AE_TYPE},
    {"one byte", "79", -1, AE_TYPE},
    {"IRQ of length 4", "24010000007900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"small type 1", "0800007900", -1, AE_AML_INVALID_RESOURCE_TYPE},
    {"declared size beyond the bytes", "4B7000027900", 8, AE_TYPE},
    {"end tag with a checksum", "4B700002795A", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"StartDependentFn never ended", "302202007900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"EndDependentFn without a start", "387900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"unnamed all-zero IO", "47010000000000007900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"reserved DMA flag bits", "2A04127900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"interrupt count past the descriptor", "890600010500000000" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"interrupt with no entries", "890600010000000000" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"GPIO pin table outside", "8C1400" "01" "00" "0000" "0000" "00" "0000" "0000" "4000" "00" "1700" "1700" "0000" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"GpioInt with two pins", "8C1A00" "01" "00" "0100" "0100" "01" "0000" "0000" "1700" "00" "1B00" "1D00" "0000"
     "05000600" "4100" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"serial bus type data outside", "8E09000100010200000140007900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    // A serial-bus value its macro spells with a keyword needs one.
    {"SPI", "8E1D0001000203030001" "0A00" "40420F00" "10" "01" "01" "0100" "09" "5C5F53422E5350493100" "7900", -1,
     AE_OK},
    {"SPI clock phase 2", "8E1D0001000203030001" "0A00" "40420F00" "10" "02" "01" "0100" "09" "5C5F53422E5350493100"
     "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"SPI clock polarity 2", "8E1D0001000203030001" "0A00" "40420F00" "10" "01" "02" "0100" "09"
     "5C5F53422E5350493100" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"UART", "8E1D0001000302" "AE00" "01" "0A00" "00C20100" "2000" "4000" "04" "C0" "5C5F53422E5552543100" "7900",
     -1, AE_OK},
    {"UART parity 5", "8E1D0001000302" "AE00" "01" "0A00" "00C20100" "2000" "4000" "05" "C0" "5C5F53422E5552543100"
     "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"UART flow control 3", "8E1D0001000302" "AF00" "01" "0A00" "00C20100" "2000" "4000" "04" "C0"
     "5C5F53422E5552543100" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"UART data bits 5", "8E1D0001000302" "DE00" "01" "0A00" "00C20100" "2000" "4000" "04" "C0"
     "5C5F53422E5552543100" "7900", -1, AE_AML_BAD_RESOURCE_LENGTH},
    // An address descriptor prints as the macro of its family and type.
    {"WordIO", "880D00010C030000" "0000" "FF0F" "0000" "0010" "7900", -1, AE_OK},
    {"Word memory: no such macro", "880D00000C030000" "0000" "FF0F" "0000" "0010" "7900", -1,
     AE_AML_BAD_RESOURCE_LENGTH},
    {"DWordIO", "871700010C03" "00000000" "00100000" "FF1F0000" "00000000" "00100000" "7900", -1, AE_OK},
    {"DWord bus number: no such macro", "871700020C00" "00000000" "00100000" "FF1F0000" "00000000" "00100000" "7900",
     -1, AE_AML_BAD_RESOURCE_LENGTH},
    {"DWord reserved type 3", "871700030C00" "00000000" "00100000" "FF1F0000" "00000000" "00100000" "7900", -1,
     AE_AML_BAD_RESOURCE_LENGTH},
    {"DWordSpace of vendor type 0xC0", "871700C00C00" "00000000" "00100000" "FF1F0000" "00000000" "00100000" "7900",
     -1, AE_OK},
    {"DWordMemory Min above Max", "871700000C03" "00000000" "00000020" "00000010" "00000000" "00010000" "7900", -1,
     AE_AML_BAD_RESOURCE_LENGTH},
};

TEST(DmResourceTemplate, TemplateTestVerdicts) {
    for (const TemplateCase& Case : TemplateCases) {
        BufferFixture Fixture;
        std::vector<uint8_t> Bytes = FromHex(Case.Hex);
        // A negative Declared becomes the real byte count. The row with 8 declares two bytes more
        // than its six.
        ParseOp* Buffer = Fixture.Make(Bytes, Case.Declared < 0 ? Bytes.size() : static_cast<uint64_t>(Case.Declared));
        // EXPECT_EQ doesn't stop the loop, so one run reports each row that fails, under its What
        // text.
        EXPECT_EQ(DmIsResourceTemplate(Buffer), Case.Expected) << Case.What;
    }
}

TEST(DmResourceTemplate, CompiledSamplesAreTemplates) {
    for (const char* Hex : Samples) {
        BufferFixture Fixture;
        std::vector<uint8_t> Bytes = FromHex(Hex);
        EXPECT_EQ(DmIsResourceTemplate(Fixture.Make(Bytes, Bytes.size())), AE_OK) << Hex;
    }
}

// Byte 0x31 opens a block with the priority byte 0x04, 0x4B starts the FixedIO inside it, and 0x30
// opens a block without priorities. The second start closes the first block's brace; the end tag
// then finds the second still open, which makes the printer close it and add the EndDependentFn
// with its note.
TEST(DmResourceTemplate, MissingEndDependentFnIsInserted) {
    // StartDependentFn (0, 1) { FixedIO (0x80, 1) } StartDependentFnNoPri () {} and no end.
    EXPECT_EQ(Print(FromHex("31044B80000130" "7900")),
              "    StartDependentFn (0x00, 0x01)\n"
              "    {\n"
              "        FixedIO (\n"
              "            0x0080,             // Address\n"
              "            0x01,               // Length\n"
              "            )\n"
              "    }\n"
              "    StartDependentFnNoPri ()\n"
              "    {\n"
              "    }\n"
              "    EndDependentFn ()\n"
              "    /*** Disassembler: inserted missing EndDependentFn () ***/\n");
}

// No block is open when 0x38 arrives, so no closing brace may be printed. The template check
// refuses the same bytes, but the printer still has to cope with them.
TEST(DmResourceTemplate, StrayEndDependentFnKeepsBracesBalanced) {
    EXPECT_EQ(Print(FromHex("38" "7900"), 0), "EndDependentFn ()\n");
}

// Descriptors ahead of the invalid one still print: in the first row FixedIO appears in full, then
// the tag 0x08 ends the output with the message. In the second row the length 0x0014 promises 20
// data bytes and none follow; in the third, a count of 5 interrupts needs 20 bytes where 4 are
// present.
TEST(DmResourceTemplate, InvalidDescriptorStopsThePrinter) {
    struct {
        const char* Hex;
        const char* Text;
    } const Cases[] = {
        {"4B7000020800", "    FixedIO (\n        0x0070,             // Address\n        0x02,               // Length\n"
                         "        )\n    /*** Could not validate Resource, type (8) AE_AML_INVALID_RESOURCE_TYPE***/\n"},
        {"8C1400", "    /*** Could not validate Resource, type (8C) AE_AML_BAD_RESOURCE_LENGTH***/\n"},
        {"890600010500000000", "    /*** Could not validate Resource, type (89) AE_AML_BAD_RESOURCE_LENGTH***/\n"},
        {"8E09000100010200000140", "    /*** Could not validate Resource, type (8E) AE_AML_BAD_RESOURCE_LENGTH***/\n"},
    };
    for (const auto& Case : Cases) EXPECT_EQ(Print(FromHex(Case.Hex)), Case.Text) << Case.Hex;
}

// The printer accepts a list that just runs out after a whole descriptor, while the template check
// answers AE_TYPE when the end tag is missing. Level 2 accounts for the eight blanks of
// indentation.
TEST(DmResourceTemplate, DescriptorWithoutEndTagPrints) {
    // The inline descriptor of a Connection carries no end tag.
    EXPECT_EQ(Print(FromHex("4B700002"), 2),
              "        FixedIO (\n"
              "            0x0070,             // Address\n"
              "            0x02,               // Length\n"
              "            )\n");
}

TEST(DmResourceTemplate, MalformedBytesNeverReadOutside) {
    // Every prefix of every sample, and every sample with each byte replaced
    // by values that make lengths, offsets and counts lie.
    const uint8_t Replacements[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    // Runs both the check and the printer on the same bytes. The verdict is dropped and the
    // printer runs even after a refusal, since it has to withstand bad bytes on its own.
    auto Try = [](const std::vector<uint8_t>& Bytes) {
        BufferFixture Fixture;
        (void)DmIsResourceTemplate(Fixture.Make(Bytes, Bytes.size()));
        DmResourceTemplate(Bytes.data(), static_cast<uint32_t>(Bytes.size()), 1);
    };
    // One capture surrounds all the loops, so the bulk output stays off the console and a single
    // temporary file serves them all.
    std::string Text = Capture([&] {
        for (const char* Hex : Samples) {
            std::vector<uint8_t> Bytes = FromHex(Hex);
            for (size_t Size = 1; Size <= Bytes.size(); ++Size) {
                // Each prefix is copied to a vector of its own. Passing a smaller size with the
                // full sample would leave valid memory behind the prefix and hide a read past it.
                Try(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Size)));
            }
            for (size_t At = 0; At < Bytes.size(); ++At) {
                for (uint8_t Value : Replacements) {
                    // Starting from a fresh copy keeps the change to one byte at a time. A sample
                    // of 100 bytes thus gives 100 prefixes and 500 altered copies.
                    std::vector<uint8_t> Changed = Bytes;
                    Changed[At] = Value;
                    Try(Changed);
                }
            }
        }
    });
    // This only shows that the printer ran and wrote something. A read outside the bytes is
    // reported by the address sanitizer, not by this expectation.
    EXPECT_FALSE(Text.empty());
}

// The tag that a constant offset into a descriptor turns into, chosen by
// descriptor type, resource type, connection type and bus type; no tag where
// no macro argument starts.
TEST(DmResourceTags, TagAtBitOffset) {
    struct Case {
        const char* Hex;
        // The index is passed apart from the bytes and picks the layout by itself, so the DWordBus
        // bytes can also be looked up under 24, 26 and 27.
        uint8_t Index;
        // Counted from the descriptor's first byte, header included: bit 32 is the start of byte
        // 4.
        uint32_t Bit;
        const char* Tag;
    };
    // Serial-bus and GPIO descriptors: header, revision, type bytes; the rest zero.
    const std::string Gpio = "8c1600" "01" "00" + std::string(36, '0') + "1700" "00" "1900" "1900" "0000" "0000";
    // Differs from Gpio only in byte 4, the connection type, which decides the flag tags: bit 57
    // is _POL there and has no tag here.
    const std::string GpioIo = "8c1600" "01" "01" + std::string(36, '0') + "1700" "00" "1900" "1900" "0000" "0000";
    // Byte 5 is the bus type and selects the tags of the bus data: bit 128 is _ADR for type 1 but
    // _LEN for type 2.
    const std::string I2c = "8e0f00" "01" "00" "01" "0000" "01" "0600" + std::string(12, '0');
    const std::string Spi = "8e1200" "01" "00" "02" "0000" "01" "0900" + std::string(18, '0');
    const std::string Uart = "8e1300" "01" "00" "03" "0000" "01" "0a00" + std::string(20, '0');
    // Bus type 4 with the rest as in Uart; the lookup has to return no tag for its bus data.
    const std::string BadBus = "8e1300" "01" "00" "04" "0000" "01" "0a00" + std::string(20, '0');
    // Byte 3 is the resource type, 0 for memory, 1 for I/O and 2 for bus numbers. It decides what
    // the type flags in byte 5 mean, so bit 41 is _MEM for memory and nothing for I/O.
    const std::string DWordMemory = "871700" "00" "0c" "00" + std::string(40, '0');
    const std::string DWordIo = "871700" "01" "0c" "03" + std::string(40, '0');
    const std::string DWordBus = "871700" "02" "0c" "00" + std::string(40, '0');
    // A tag belongs to the bit where a field starts: with index 22, bit 32 gives _BAS, but bit 40,
    // one byte into that field, gives none. The rows at bits 304 and 384 lie beyond the 26 bytes
    // of DWordBus, so their tags must come from the layout and not from data at that place.
    const Case Cases[] = {
        {"860900010000000000000000", 22, 32, "_BAS"},
        {"860900010000000000000000", 22, 64, "_LEN"},
        {"860900010000000000000000", 22, 24, "_RW_"},
        {"860900010000000000000000", 22, 40, nullptr},
        {"220000", 4, 8, "_INT"},
        {"220000", 4, 24, nullptr},  // IRQNoFlags has no flag tags
        {"23000018", 4, 24, "_HE_"},
        {"4701000000000100", 8, 16, "_MIN"},
        {"4701000000000100", 8, 56, "_LEN"},
        {DWordMemory.c_str(), 23, 41, "_MEM"},
        {DWordMemory.c_str(), 23, 176, "_LEN"},
        {DWordIo.c_str(), 23, 40, "_RNG"},
        {DWordIo.c_str(), 23, 41, nullptr},
        {DWordBus.c_str(), 23, 40, nullptr},
        {DWordBus.c_str(), 23, 34, "_MIF"},
        {DWordBus.c_str(), 24, 64, "_MIN"},  // Word layout: Minimum at byte 8
        {DWordBus.c_str(), 26, 304, "_LEN"},  // QWord layout: Length at byte 38
        {DWordBus.c_str(), 27, 384, "_ATT"},
        {"890600010100000000", 25, 40, "_INT"},
        {Gpio.c_str(), 28, 184, "_PIN"},
        {Gpio.c_str(), 28, 57, "_POL"},
        {GpioIo.c_str(), 28, 56, "_IOR"},
        {GpioIo.c_str(), 28, 57, nullptr},
        {I2c.c_str(), 30, 128, "_ADR"},
        {Spi.c_str(), 30, 128, "_LEN"},
        {Uart.c_str(), 30, 60, "_LEN"},
        {BadBus.c_str(), 30, 96, nullptr},
    };
    for (const Case& C : Cases) {
        std::vector<uint8_t> Bytes = FromHex(C.Hex);
        const char* Tag = DmGetResourceTag(Bytes.data(), static_cast<uint32_t>(Bytes.size()), C.Index, C.Bit);
        // EXPECT_STREQ takes two null pointers as equal and null against a string as different,
        // which lets nullptr stand for no tag. The index is cast because a uint8_t would be
        // streamed as a character.
        EXPECT_STREQ(Tag, C.Tag) << C.Hex << " index " << int(C.Index) << " bit " << C.Bit;
    }
}

// Generated names count 00-FF under one letter, then move to the next of
// Y, Z, J, K, X, wrapping back to Y.
TEST(DmResourceTags, GeneratedNamesStepThroughTheLetters) {
    char First[5];
    // The counter is shared by the whole run and other tests may have moved it, so the starting
    // point is read from this first name instead of being taken as _Y00.
    DmNextDescriptorName(First);
    ASSERT_EQ(First[0], '_');
    const std::string Letters = "YZJKX";
    size_t Letter = Letters.find(First[1]);
    // Stops here if the letter is unknown, because npos would make the index arithmetic below
    // meaningless.
    ASSERT_NE(Letter, std::string::npos);
    char Name[5];
    for (int I = 1; I < 256; ++I) DmNextDescriptorName(Name);
    // After the 255 calls of the loop this is the 256th step from First: the hex digits are the
    // same again and the letter has moved on by one, as from _Y07 to _Z07.
    DmNextDescriptorName(Name);
    EXPECT_EQ(Name[1], Letters[(Letter + 1) % Letters.size()]);
    EXPECT_STREQ(Name + 2, First + 2);
    // Four more rounds make 5 * 256 steps in all, one full cycle of the five letters, so the name
    // equals First again.
    for (int I = 0; I < 4 * 256; ++I) DmNextDescriptorName(Name);
    EXPECT_STREQ(Name, (std::string("_") + Letters[(Letter + 5) % Letters.size()] + (First + 2)).c_str());
}

}  // namespace
}  // namespace velt
