// Resource templates: descriptor nodes and resource tags, inline Connection
// descriptors, list limits, the duplicate check and the range checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/resource.h"
#include "backend/test_tree.h"
#include "driver/messages.h"
#include "frontend/parser.h"
#include "frontend/tree.h"

namespace velt::test {
namespace {

// Checks resource compilation at three levels: descriptor and tag nodes in the tree, emitted
// bytes, and reported diagnostics. Source text goes through Parse, which wraps it in a table; the
// tree is then either taken through the first phases by hand, so that its nodes can be inspected,
// or through Compile to the finished bytes. The duplicate and range checks are called directly,
// with no template around them. The range check loops clear the diagnostic log before each case,
// because the log accumulates.
class ResourceTest : public BackendTest {
protected:
    // Body lands on lines of its own inside a revision 2 SSDT. The result can be null, so callers
    // test it before using the tree.
    ParseOp* Parse(const std::string& Body) {
        std::string Source = "DefinitionBlock (\"\", \"SSDT\", 2, \"OEMID\", \"TABLE\", 1)\n{\n" + Body + "\n}\n";
        return ParseString(Source, "test.asl");
    }
    // The AML after the table header.
    std::string CompileAsl(const std::string& Body) {
        ParseOp* Root = Parse(Body);
        if (!Root) return "no tree";
        std::vector<uint8_t> Bytes = Compile(Root);
        // 36 bytes is the size of the table header. The failure texts are not hex, so they cannot
        // match an expected dump and show up in the test output instead of a crash.
        return Bytes.size() >= 36 ? Hex(Bytes, 36) : std::string("short table");
    }
};

// Every descriptor node of the tree in source order.
void CollectDescriptors(ParseOp* Op, std::vector<ParseOp*>* Out) {
    for (; Op; Op = Op->Next) {
        // After the transform a descriptor is a default argument node marked by its flags. The
        // flags are compared whole, so a node with further bits set is passed over.
        if (Op->Keyword == PARSEOP_DEFAULT_ARG && Op->NodeFlags == NODE_IS_RESOURCE_DESC) Out->push_back(Op);
        CollectDescriptors(Op->Child, Out);
    }
}

ParseOp* FindDescriptor(ParseOp* Root, const char* Name) {
    std::vector<ParseOp*> All;
    CollectDescriptors(Root, &All);
    for (ParseOp* Op : All) {
        // The pointer is tested first because a std::string cannot be built from null. Names are
        // compared in their padded four-character form, such as IO1_.
        if (NamesOf(Op).ExternalPath && std::string(NamesOf(Op).ExternalPath) == Name) return Op;
    }
    return nullptr;
}

struct TagCase {
    const char* Descriptor;
    const char* Tag;
    uint32_t BitOffset;  // from the start of the template
    uint32_t Width;
};

TEST_F(ResourceTest, NamedDescriptorsCarryOffsetsAndTags) {
    ParseOp* Root = Parse(
        "Name (CRS1, ResourceTemplate () {\n"
        "  IO (Decode16, 0x60, 0x60, 1, 1, IO1)\n"
        "  Memory32Fixed (ReadWrite, 0, 4, MF1)\n"
        "  DWordMemory (ResourceConsumer, PosDecode, MinFixed, MaxFixed, Cacheable, ReadWrite,\n"
        "    0, 0x1000, 0x1FFF, 0, 0x1000, , , DM1)\n"
        "  GpioInt (Edge, ActiveLow, Exclusive, PullUp, 0, \"\\\\_SB.GPO0\", , , GP1, RawDataBuffer () {1}) {5}\n"
        "  UartSerialBus (9600, , , 3, , , , 16, 16, \"COM1\", , , UA1)\n"
        "})");
    ASSERT_NE(Root, nullptr);
    // The phases stop short of lengths and emission: descriptors and tags are already in the tree
    // here, and that is the state under test.
    XformParseTree(Root);
    CodeSetIntegerWidth(Root);
    CodeGenerateOpcodes(Root);
    EXPECT_TRUE(Diagnostics().empty());

    struct DescriptorCase {
        const char* Name;
        uint64_t Offset;
        uint32_t Length;
    };
    // Offsets are in bytes and add up the lengths before them: 0 + 8 = 8, 8 + 12 = 20, 20 + 26 =
    // 46, 46 + 36 = 82.
    const DescriptorCase Descriptors[] = {
        {"IO1_", 0, 8}, {"MF1_", 8, 12}, {"DM1_", 20, 26}, {"GP1_", 46, 36}, {"UA1_", 82, 27},
    };
    for (const DescriptorCase& C : Descriptors) {
        ParseOp* Op = FindDescriptor(Root, C.Name);
        ASSERT_NE(Op, nullptr) << C.Name;
        EXPECT_EQ(Op->Value.Integer, C.Offset) << C.Name;
        EXPECT_EQ(Op->FinalLength, C.Length) << C.Name;
        ASSERT_NE(NamesOf(Op).InternalPath, nullptr) << C.Name;
        EXPECT_EQ(std::string(NamesOf(Op).NameSeg, 4), C.Name);
        // The original argument keywords must be gone, including those of arguments that now carry
        // a tag.
        for (ParseOp* Arg = Op->Child; Arg; Arg = Arg->Next) EXPECT_EQ(Arg->Keyword, PARSEOP_DEFAULT_ARG) << C.Name;
    }

    // An expected offset is eight times the descriptor's byte offset plus the bit within it. MF1_
    // starts at byte 8, so _BAS at its byte 4 is 64 + 32 = 96. DM1_ starts at byte 20, so _MIF,
    // bit 2 of its byte 4, is 160 + 34 = 194.
    const TagCase Tags[] = {
        {"IO1_", "_DEC", 8, 1},        {"IO1_", "_MIN", 16, 16},      {"IO1_", "_MAX", 32, 16},
        {"IO1_", "_ALN", 48, 8},       {"IO1_", "_LEN", 56, 8},       {"MF1_", "_RW_", 88, 1},
        {"MF1_", "_BAS", 96, 32},      {"MF1_", "_LEN", 128, 32},     {"DM1_", "_MIF", 194, 1},
        {"DM1_", "_MEM", 201, 2},      {"DM1_", "_MIN", 240, 32},     {"DM1_", "_LEN", 336, 32},
        {"GP1_", "_POL", 425, 2},      {"GP1_", "_PIN", 552, 32},     {"GP1_", "_VEN", 648, 8},
        {"UA1_", "_LEN", 716, 3},      {"UA1_", "_SLV", 704, 1},      {"UA1_", "_SPE", 752, 32},
    };
    for (const TagCase& C : Tags) {
        ParseOp* Descriptor = FindDescriptor(Root, C.Descriptor);
        ASSERT_NE(Descriptor, nullptr) << C.Descriptor;
        ParseOp* Found = nullptr;
        for (ParseOp* Arg = Descriptor->Child; Arg; Arg = Arg->Next) {
            // The flag test comes first so that the path is read on tagged arguments alone.
            if ((Arg->NodeFlags & NODE_IS_RESOURCE_FIELD) && std::string(NamesOf(Arg).ExternalPath) == C.Tag)
                Found = Arg;
        }
        ASSERT_NE(Found, nullptr) << C.Descriptor << "." << C.Tag;
        // One 64-bit value holds both numbers, the bit offset in the low half and the width in the
        // high half: width 1 at bit 8 is 0x100000008.
        EXPECT_EQ(static_cast<uint32_t>(Found->Value.Integer), C.BitOffset) << C.Descriptor << "." << C.Tag;
        EXPECT_EQ(static_cast<uint32_t>(Found->Value.Integer >> 32), C.Width) << C.Descriptor << "." << C.Tag;
    }
}

TEST_F(ResourceTest, TemplateAndConnectionBytes) {
    struct Case {
        const char* Source;
        const char* Aml;
    };
    // The sizes nest. An empty template is the 2-byte end tag, so its buffer size is 02 and the
    // package length 05 covers itself, the two size bytes and the tag. In the Connection case the
    // size 1E is 30 bytes, exactly the GPIO descriptor, with no end tag behind it.
    const Case Cases[] = {
        {"Name (RES0, ResourceTemplate () {})", "08 52 45 53 30 11 05 0A 02 79 00"},
        // A descriptor name outside the template's own name.
        {"Name (RES0, ResourceTemplate () { FixedIO (0x60, 1, FIO0) })",
         "08 52 45 53 30 11 09 0A 06 4B 60 00 01 79 00"},
        // An inline descriptor of a Connection is a buffer of that descriptor alone.
        {"OperationRegion (GPR0, GeneralPurposeIo, 0, 1)\n"
         "Field (GPR0, ByteAcc, NoLock, Preserve) { Connection (GpioIo (Exclusive, PullUp, , , , \"GPO0\") {3}), "
         "PIN3, 1 }",
         "5B 80 47 50 52 30 08 00 01 "
         "5B 81 2E 47 50 52 30 01 02 11 21 0A 1E "
         "8C 1B 00 01 01 01 00 00 00 01 00 00 00 00 17 00 00 19 00 1E 00 00 00 03 00 47 50 4F 30 00 "
         "50 49 4E 33 01"},
    };
    for (const Case& C : Cases) EXPECT_EQ(CompileAsl(C.Source), C.Aml) << C.Source;
    // Messages below error level are allowed here.
    for (const Diagnostic& D : Diagnostics()) EXPECT_NE(D.Level, LevelError) << unsigned{D.Id};
}

TEST_F(ResourceTest, ExtendedInterruptListLimits) {
    // 256 entries: the first 255 are kept.
    std::string List;
    // The values 0 to 255 are all different, so no duplicate message joins the one expected below.
    for (int I = 0; I < 256; I++) List += (I ? ", " : "") + std::to_string(I);
    ParseOp* Root = Parse("Name (RES0, ResourceTemplate () { Interrupt (, Level, ActiveHigh, Exclusive) {" + List + "} })");
    ASSERT_NE(Root, nullptr);
    std::vector<uint8_t> Bytes = Compile(Root);
    EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelError, Msg::TooManyExtInterrupts}}));
    // Name, buffer opcode, 2-byte package length, WordPrefix length, then the descriptor.
    ASSERT_GT(Bytes.size(), 36u + 16u);
    const uint8_t* Descriptor = Bytes.data() + 36 + 11;
    EXPECT_EQ(Descriptor[0], 0x89);
    // The recorded length counts the flags byte, the count byte and 4 bytes per interrupt, 1022 in
    // all. The count is a single byte, which is why 255 is the most it can state.
    EXPECT_EQ(Descriptor[1] | (Descriptor[2] << 8), 2 + 4 * 255);
    EXPECT_EQ(Descriptor[4], 255);
    // 36 + 11 + 5 + 1020 + 2 = 1074; a 256th interrupt slipping through would add 4.
    EXPECT_EQ(Bytes.size(), 36u + 11u + 5u + 4u * 255u + 2u);
}

TEST_F(ResourceTest, InterruptWiderThan32BitsIsReportedAndTruncated) {
    ParseOp* Root = Parse("Name (RES0, ResourceTemplate () { Interrupt (, Level, ActiveHigh, Exclusive) {7} })");
    ASSERT_NE(Root, nullptr);
    // The grammar masks wide constants; an entry reaching the compiler wider
    // than 32 bits is still caught.
    std::vector<ParseOp*> Stack{Root};
    ParseOp* Entry = nullptr;
    // A depth-first search with its own stack, ended by the first Interrupt macro found. Its inner
    // loop runs to the last child, which is the single list entry, 7.
    while (!Stack.empty() && !Entry) {
        ParseOp* Op = Stack.back();
        Stack.pop_back();
        if (Op->Keyword == PARSEOP_INTERRUPT) {
            for (ParseOp* Arg = Op->Child; Arg; Arg = Arg->Next) Entry = Arg;
        }
        for (ParseOp* Child = Op->Child; Child; Child = Child->Next) Stack.push_back(Child);
    }
    ASSERT_NE(Entry, nullptr);
    // Set before Compile, while the node still holds the interrupt number. Bit 32 is the excess
    // that has to be reported.
    Entry->Value.Integer = 0x100000007ull;
    std::vector<uint8_t> Bytes = Compile(Root);
    EXPECT_EQ(Diagnostics(), (std::vector<Diagnostic>{{LevelError, Msg::InvalidExtInterrupt}}));
    // Despite the error the descriptor is complete: the low 32 bits are stored as 07 00 00 00, and
    // the length 06 covers flags, count and that one interrupt.
    EXPECT_EQ(Hex(Bytes, 36), "08 52 45 53 30 11 0E 0A 0B 89 06 00 01 01 07 00 00 00 79 00");
}

TEST_F(ResourceTest, DuplicatesAreReportedOncePerEntryGroupedByFirstValue) {
    // {1, 2, 1, 2, 1}: the first 1 marks entries 2 and 4, the first 2 entry 3.
    const uint64_t Values[] = {1, 2, 1, 2, 1};
    ParseOp* Previous = nullptr;
    ParseOp* First = nullptr;
    uint32_t Column = 0;
    for (uint64_t Value : Values) {
        ParseOp* Entry = Byte(Value);
        // All entries share one line, and the column serves as the entry's index, so the log can
        // tell which entry a message belongs to.
        SetNodePosition(Entry, {nullptr, 1, 1, 0});
        Entry->Column = Column++;
        if (Previous) {
            Previous->Next = Entry;
        } else {
            First = Entry;
        }
        Previous = Entry;
    }
    RsDuplicateCheck(First);
    std::vector<uint32_t> Columns;
    for (ErrorRecord* Record = DiagnosticLogHead(); Record; Record = Record->Next) {
        EXPECT_EQ(Record->MessageId, Msg::DuplicateValue);
        Columns.push_back(Record->Column);
    }
    // The order is by first value, not by position. Entry 4 equals both entry 0 and entry 2 but is
    // listed once.
    EXPECT_EQ(Columns, (std::vector<uint32_t>{2, 4, 3}));
    uint32_t Index = 0;
    for (ParseOp* Entry = First; Entry; Entry = Entry->Next, Index++) {
        // The first 1 and the first 2, at indexes 0 and 1, stay unmarked; the three repeats carry
        // the flag.
        EXPECT_EQ((Entry->NodeFlags & NODE_RESOURCE_DUPLICATE) != 0, Index >= 2) << Index;
    }
}

// One call of the address check with the message ids it must give, in order; an empty list means
// silence.
struct AddressCase {
    uint64_t Min, Max, Length, Granularity;
    uint8_t Flags;  // 0x04 MinFixed, 0x08 MaxFixed
    bool Named;
    std::vector<uint8_t> Ids;
};

TEST_F(ResourceTest, AddressRangeCheck) {
    // The window is Max - Min + 1: 0 to 0xFF holds 0x100, so a length of 0x101 is too large. A
    // granularity is one less than a power of two, so 0x0F passes and asks for multiples of 0x10,
    // while 0x10 is refused. For a fixed maximum it is Max + 1 that must be a multiple, so 0x1000
    // fails and 0x1FFF would pass.
    const AddressCase Cases[] = {
        {0, 0, 0, 0, 0, false, {Msg::AllZeroNoTag}},
        {0, 0, 0, 0, 0x0C, true, {}},
        {0x2000, 0x1000, 0, 0, 0, false, {Msg::MinAboveMax}},
        {0, 0xFF, 0x101, 0, 0, false, {Msg::LengthTooLarge}},
        {0, 0xFFF, 0x100, 0x10, 0, false, {Msg::GranularityPower}},
        {0, 0xFFF, 0x18, 0x0F, 0, false, {Msg::AlignmentMultiple}},
        {0, 0xFFF, 0x100, 0x0F, 0x04, false, {Msg::FixedFlagsLength}},
        {0x1000, 0x1FFF, 0x0FFF, 0x0F, 0x0C, false, {Msg::GranularityNotZero, Msg::LengthNotFixedWindow}},
        {0x1000, 0x1FFF, 0x1000, 0, 0x0C, false, {}},
        {0x1001, 0x1FFF, 0, 0x0F, 0x04, false, {Msg::AlignmentMultiple}},
        {0x1000, 0x1FFF, 0, 0x0F, 0x04, false, {}},
        {0, 0x1000, 0, 0x0F, 0x08, false, {Msg::AlignmentMultiple}},
        {0, 0x1000, 0, 0, 0x0C, false, {Msg::FixedFlagsLength}},
        // The whole 64-bit space: the window does not wrap to zero.
        {0, ~0ull, ~0ull, 0, 0, false, {}},
        {0, ~0ull, ~0ull, 0, 0x0C, false, {Msg::LengthNotFixedWindow}},
    };
    for (const AddressCase& C : Cases) {
        ClearDiagnosticLog();
        ParseOp* Macro = Node(PARSEOP_DWORDIO);
        // The four argument nodes are null, so the messages must come out with just the macro node
        // at hand.
        RsAddressRangeCheck(C.Min, C.Max, C.Length, C.Granularity, C.Flags, nullptr, nullptr, nullptr, nullptr, Macro,
                            C.Named);
        std::vector<uint8_t> Ids;
        for (const Diagnostic& D : Diagnostics()) Ids.push_back(D.Id);
        EXPECT_EQ(Ids, C.Ids) << std::hex << C.Min << " " << C.Max << " " << C.Length << " " << C.Granularity
                              << " flags " << unsigned{C.Flags};
    }
    // -cr turns the check off.
    ClearDiagnosticLog();
    // Set after the loop, since it would silence the cases above. The values used next are those
    // that gave MinAboveMax there.
    Settings.NoResourceChecking = true;
    RsAddressRangeCheck(0x2000, 0x1000, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, Node(PARSEOP_WORDIO), false);
    EXPECT_TRUE(Diagnostics().empty());
}

// The keyword selects the rules, so equal numbers can be fine for IO and wrong for Memory32.
struct SmallCase {
    uint16_t Keyword;
    uint32_t Min, Max, Length, Alignment;
    std::vector<uint8_t> Ids;
};

TEST_F(ResourceTest, SmallRangeCheck) {
    // Memory24 bounds 0x100 and 0x200 stand for 0x10000 and 0x20000, a window of 0x10001 bytes.
    // Length 0x100 is 0x10000 bytes and fits; 0x101 is 0x10100 and does not, though it would pass
    // if the window were counted in units. Minimum 0x101 is 0x10100, no multiple of 64K.
    const SmallCase Cases[] = {
        {PARSEOP_IO, 0, 0, 0, 1, {Msg::AllZeroNoTag}},
        // IO has no Min/Max order or window check.
        {PARSEOP_IO, 0x70, 0x60, 0x20, 1, {}},
        {PARSEOP_MEMORY32, 0x70, 0x60, 0, 1, {Msg::MinAboveMax}},
        {PARSEOP_MEMORY32, 0x1001, 0x2000, 0x10, 0x100, {Msg::AlignmentMultiple}},
        {PARSEOP_MEMORY32, 0x1000, 0x2001, 0x10, 0x100, {Msg::AlignmentMultiple}},
        // Memory24 counts in 256-byte units and reads an alignment of 0 as 64K.
        {PARSEOP_MEMORY24, 0x100, 0x200, 0x100, 0, {}},
        {PARSEOP_MEMORY24, 0x100, 0x200, 0x101, 0x10, {Msg::LengthTooLarge}},
        {PARSEOP_MEMORY24, 0x101, 0x200, 0x10, 0, {Msg::AlignmentMultiple}},
    };
    for (const SmallCase& C : Cases) {
        ClearDiagnosticLog();
        // The length goes before the alignment here, the reverse of their order in the descriptor
        // bytes.
        RsSmallRangeCheck(C.Keyword, C.Min, C.Max, C.Length, C.Alignment, nullptr, nullptr, nullptr, nullptr,
                          Node(C.Keyword), false);
        std::vector<uint8_t> Ids;
        for (const Diagnostic& D : Diagnostics()) Ids.push_back(D.Id);
        EXPECT_EQ(Ids, C.Ids) << C.Keyword << std::hex << " " << C.Min << " " << C.Max << " " << C.Length << " "
                              << C.Alignment;
    }
}

}  // namespace
}  // namespace velt::test
