// Tests of the ASL emitter over small hand-built AML parse trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "disassembler/emit.h"
#include "disassembler/externals.h"
#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/parseop.h"

namespace velt {
namespace {

// Builds trees the way the AML parser links them: arguments through
// Value.Arg and Next, each with its Parent.
class Tree {
public:
    ParseOp* Root() {
        ParseOp* Op = Make(AML_SCOPE_OP);
        Op->Name = NsMakeName("\\___");
        return Op;
    }
    // A new op starts with no links, and passing a parent appends it as that parent's last
    // argument. Tests therefore create operands in the order in which they should print. With no
    // parent the op stands alone, as the root does.
    ParseOp* Make(uint16_t Code, ParseOp* Parent = nullptr) {
        ParseOp* Op = &Ops.emplace_back();
        Op->AmlCode = Code;
        if (Parent) Append(Parent, Op);
        return Op;
    }
    ParseOp* Int(uint16_t Code, uint64_t Value, ParseOp* Parent) {
        ParseOp* Op = Make(Code, Parent);
        Op->Value.Integer = Value;
        return Op;
    }
    // A NameString in AML form, e.g. "\x5C_SB_PCI0" is written as given.
    const char* Aml(const std::string& Bytes) { return Texts.emplace_back(Bytes).c_str(); }
    // The path goes in as raw bytes, prefix bytes and NULs included. The op points into the string
    // held by Texts, so the caller's temporary may die at once.
    ParseOp* NamePath(const std::string& Bytes, ParseOp* Parent) {
        ParseOp* Op = Make(AML_NAMEPATH_OP, Parent);
        Op->Value.String = const_cast<char*>(Aml(Bytes));
        return Op;
    }
    ParseOp* String(const std::string& Text, ParseOp* Parent) {
        ParseOp* Op = Make(AML_STRING_OP, Parent);
        Op->Value.String = const_cast<char*>(Aml(Text));
        return Op;
    }
    // The last four characters of Path become the name segment. A shorter path leaves Name as Make
    // left it, and the test has to fill it in by hand.
    ParseOp* Named(uint16_t Code, const std::string& Path, ParseOp* Parent) {
        ParseOp* Op = Make(Code, Parent);
        Op->Path = reinterpret_cast<const uint8_t*>(Aml(Path));
        if (Path.size() >= 4) Op->Name = NsMakeName(Path.c_str() + Path.size() - 4);
        return Op;
    }
    // The length travels in Value.Integer, so zero bytes inside Data count as data and do not end
    // it. Data points into the stored copy, which is why Stored is a reference and not a local
    // string.
    ParseOp* Bytes(const std::string& Data, ParseOp* Parent) {
        ParseOp* Op = Make(AML_BYTELIST_OP, Parent);
        const std::string& Stored = Texts.emplace_back(Data);
        Op->Data = reinterpret_cast<const uint8_t*>(Stored.data());
        Op->Value.Integer = Data.size();
        return Op;
    }
    // The arguments follow the AML order of a buffer: first the declared size, then the byte list.
    // Both come from Data, so they agree.
    ParseOp* Buffer(const std::string& Data, ParseOp* Parent) {
        ParseOp* Op = Make(AML_BUFFER_OP, Parent);
        Int(AML_BYTECONST_OP, Data.size(), Op);
        Bytes(Data, Op);
        return Op;
    }
    // Link is the address of the slot to fill, so an empty parent and one with arguments take the
    // same path. Op must be newly made: appending it a second time would change its Parent while
    // the first list still reaches it.
    static void Append(ParseOp* Parent, ParseOp* Op) {
        Op->Parent = Parent;
        ParseOp** Link = &Parent->Value.Arg;
        while (*Link) Link = &(*Link)->Next;
        *Link = Op;
    }

private:
    // Both containers are deques because emplace_back on a deque leaves existing elements where
    // they are. A vector could move them and break the Parent, Next and text pointers already
    // handed out. The tree lives as long as its Tree object.
    std::deque<ParseOp> Ops;
    std::deque<std::string> Texts;
};

// Runs the emitter over Root and returns what it printed.
std::string Emit(ParseOp* Root, bool Symbolic = false) {
    std::FILE* Capture = std::tmpfile();
    // The emitter writes to the console stream, so that stream is swapped for a temporary file and
    // put back before the file is read. A later failure message then goes to the usual place.
    std::FILE* Previous = ConsoleRedirect(Capture);
    DmDisassemble(Root, Symbolic);
    ConsoleRedirect(Previous);
    std::string Text;
    // Besides going back to the start, the rewind is what C requires between writing a stream and
    // reading it.
    std::rewind(Capture);
    // C is an int so that EOF stays distinct from a data byte of 0xFF.
    for (int C; (C = std::fgetc(Capture)) != EOF;) Text.push_back(static_cast<char>(C));
    std::fclose(Capture);
    return Text;
}

// The root scope prints as braces with no header and a blank line after them. Lines must already
// carry their four-space indent and final newline.
std::string Body(const std::string& Lines) { return "{\n" + Lines + "}\n\n"; }

TEST(DmEmit, NamePackageAndPredefinedComment) {
    Tree T;
    ParseOp* Root = T.Root();
    ParseOp* Name = T.Named(AML_NAME_OP, "_PRW", Root);
    ParseOp* Package = T.Make(AML_PACKAGE_OP, Name);
    // The first child of a Package is its element count and prints in the parentheses; the
    // children after it are the elements.
    T.Int(AML_BYTECONST_OP, 2, Package);
    T.Int(AML_BYTECONST_OP, 0x0D, Package);
    T.Make(AML_ZERO_OP, Package);
    ParseOp* Empty = T.Named(AML_NAME_OP, "PKG0", Root);
    // The inner Make runs first, so the count is appended to a Package already linked under the
    // Name. With count 0 and no elements the braces stay on the same line.
    T.Int(AML_BYTECONST_OP, 0, T.Make(AML_PACKAGE_OP, Empty));
    EXPECT_EQ(Emit(Root), Body("    Name (_PRW, Package (0x02)  // _PRW: Power Resources for Wake\n"
                               "    {\n"
                               "        0x0D, \n"
                               "        Zero\n"
                               "    })\n"
                               "    Name (PKG0, Package (0x00) {})\n"));
}

TEST(DmEmit, BlocksIfElseAndMethods) {
    Tree T;
    ParseOp* Root = T.Root();
    ParseOp* Method = T.Named(AML_METHOD_OP, "_STA", Root);
    T.Int(AML_BYTECONST_OP, 0x0A, Method);  // two arguments, serialized
    // The first child of an If is its predicate and the rest is its body. This one has no body, so
    // it prints as "{}" on the same line, while an empty Method or Device gets its braces on lines
    // of their own.
    ParseOp* If = T.Make(AML_IF_OP, Method);
    T.Make(AML_ARG0, If);
    // The Else is the next sibling of the If, not a child of it, just as AML stores it.
    ParseOp* Else = T.Make(AML_ELSE_OP, Method);
    ParseOp* Return = T.Make(AML_RETURN_OP, Else);
    T.Make(AML_ONE_OP, Return);
    ParseOp* Empty = T.Named(AML_METHOD_OP, "M000", Root);
    // The low three bits give the argument count, bit 3 is the serialized flag and the high four
    // bits are the sync level. 0x31 is therefore one argument, NotSerialized, level 3, and the
    // level is printed only because it is not zero.
    T.Int(AML_BYTECONST_OP, 0x31, Empty);
    ParseOp* Device = T.Named(AML_DEVICE_OP, "DEV0", Root);
    T.Make(AML_NOOP_OP, Device);
    T.Named(AML_DEVICE_OP, "DEV1", Root);
    EXPECT_EQ(Emit(Root), Body("    Method (_STA, 2, Serialized)  // _STA: Status\n"
                               "    {\n"
                               "        If (Arg0) {}\n"
                               "        Else\n"
                               "        {\n"
                               "            Return (One)\n"
                               "        }\n"
                               "    }\n"
                               "\n"
                               "    Method (M000, 1, NotSerialized, 3)\n"
                               "    {\n"
                               "    }\n"
                               "\n"
                               "    Device (DEV0)\n"
                               "    {\n"
                               "        Noop\n"
                               "    }\n"
                               "\n"
                               "    Device (DEV1)\n"
                               "    {\n"
                               "    }\n"));
}

TEST(DmEmit, OperatorsLNotTargetsAndLongLines) {
    Tree T;
    ParseOp* Root = T.Root();
    ParseOp* Method = T.Named(AML_METHOD_OP, "MTH0", Root);
    T.Int(AML_BYTECONST_OP, 0, Method);
    // In the classic form an LNot directly over an LEqual prints as the single operator LNotEqual.
    ParseOp* LNot = T.Make(AML_LNOT_OP, Method);
    ParseOp* LEqual = T.Make(AML_LEQUAL_OP, LNot);
    T.Make(AML_LOCAL0, LEqual);
    T.Make(AML_ONE_OP, LEqual);
    ParseOp* Add = T.Make(AML_ADD_OP, Method);
    T.Make(AML_LOCAL0, Add);
    T.Make(AML_LOCAL1, Add);
    // A NameString of one NUL byte is AML's empty target. It is a real third argument, but it
    // prints as nothing, so the Add shows two operands.
    T.NamePath(std::string(1, '\0'), Add);
    ParseOp* Store = T.Make(AML_STORE_OP, Method);
    ParseOp* Inner = Store;
    ParseOp* Deep = T.Make(AML_ADD_OP, Inner);
    // Each turn gives the current Add a Local2 and then a new Add as its second operand. Five
    // turns make six nested Adds, and the innermost takes Local3 and Local4.
    for (int I = 0; I < 5; ++I) {
        T.Make(AML_LOCAL2, Deep);
        Deep = T.Make(AML_ADD_OP, Deep);
    }
    T.Make(AML_LOCAL3, Deep);
    T.Make(AML_LOCAL4, Deep);
    // Local5 goes under the Store, not under Deep, so it prints after all six closing parentheses
    // as the Store's destination.
    T.Make(AML_LOCAL5, Store);
    std::string Text = Emit(Root);
    EXPECT_NE(Text.find("        LNotEqual (Local0, One)\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("        Add (Local0, Local1)\n"), std::string::npos) << Text;
    // The line breaks right after an opening parenthesis, here with 72 columns written, and goes
    // on four columns deeper than the statement.
    EXPECT_NE(Text.find("        Store (Add (Local2, Add (Local2, Add (Local2, Add (Local2, Add (\n"
                        "            Local2, Add (Local3, Local4)))))), Local5)\n"),
              std::string::npos)
        << Text;
}

TEST(DmEmit, EisaIdsOnlyForLetterTriples) {
    struct Case {
        const char* Name;
        uint16_t Code;
        uint64_t Value;
        const char* Expected;
    };
    // An EISA ID is stored with its bytes swapped. 0x0A0CD041 swaps to 0x41D00C0A; the upper half
    // 0x41D0 holds three five-bit letters, 16, 14 and 16, which are P, N and P, and the lower half
    // gives 0C0A. The third value has zeros there, which are no letters, so it stays a number. The
    // last has a valid value under a name that does not take an ID.
    const Case Cases[] = {
        {"_HID", AML_DWORDCONST_OP, 0x0A0CD041, "    Name (_HID, EisaId (\"PNP0C0A\"))  // _HID: Hardware ID\n"},
        {"_CID", AML_DWORDCONST_OP, 0x030AD041, "    Name (_CID, EisaId (\"PNP0A03\"))  // _CID: Compatible ID\n"},
        {"_HID", AML_DWORDCONST_OP, 0x0A0C0000, "    Name (_HID, 0x0A0C0000)  // _HID: Hardware ID\n"},
        {"XHID", AML_DWORDCONST_OP, 0x0A0CD041, "    Name (XHID, 0x0A0CD041)\n"},
    };
    for (const Case& C : Cases) {
        Tree T;
        ParseOp* Root = T.Root();
        T.Int(C.Code, C.Value, T.Named(AML_NAME_OP, C.Name, Root));
        EXPECT_EQ(Emit(Root), Body(C.Expected)) << C.Name << " " << C.Value;
    }
}

TEST(DmEmit, BufferForms) {
    struct Case {
        std::string Bytes;
        const char* Expected;
    };
    // The lengths are passed to std::string because a plain literal would stop at its first NUL. A
    // terminated run of printable bytes prints as a string, and two-byte characters with a
    // two-byte terminator print as Unicode. Other data prints in hex, and more than eight bytes
    // are split into rows with their offsets.
    const Case Cases[] = {
        {std::string("ABC\0", 4), "    Name (BUF0, Buffer (0x04)\n    {\n        \"ABC\"\n    })\n"},
        {std::string("A\0B\0\0\0", 6), "    Name (BUF0, Unicode (\"AB\"))\n"},
        {std::string("\x01\x02\x03", 3), "    Name (BUF0, Buffer (0x03)\n    {\n         0x01, 0x02, 0x03\n    })\n"},
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9),
         "    Name (BUF0, Buffer (0x09)\n    {\n"
         "        /* 0000 */   0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,\n"
         "        /* 0008 */   0x09\n    })\n"},
    };
    for (const Case& C : Cases) {
        Tree T;
        ParseOp* Root = T.Root();
        T.Buffer(C.Bytes, T.Named(AML_NAME_OP, "BUF0", Root));
        EXPECT_EQ(Emit(Root), Body(C.Expected));
    }
}

TEST(DmEmit, FieldListOffsetsAndGaps) {
    Tree T;
    ParseOp* Root = T.Root();
    ParseOp* Field = T.Make(AML_FIELD_OP, Root);
    T.NamePath("GNVS", Field);
    T.Int(AML_BYTECONST_OP, 0x13, Field);  // DWordAcc, Lock, Preserve
    // The integer of a named or reserved field is its width in bits. The emitter adds the widths
    // up to find each position.
    ParseOp* Named = T.Int(AML_NAMEDFIELD_OP, 5, Field);
    Named->Name = NsMakeName("AB__");
    // A gap prints as an Offset when it ends on a byte boundary and as a bare bit count otherwise.
    // Here 5 + 3 = 8 bits gives Offset (0x01), 3 more reach bit 11 and print as a count, and 5
    // more reach bit 16, Offset (0x02).
    T.Int(AML_RESERVEDFIELD_OP, 3, Field);
    T.Int(AML_RESERVEDFIELD_OP, 3, Field);
    T.Int(AML_RESERVEDFIELD_OP, 5, Field);
    // The low byte 0x01 is the access type and the high byte 0x06 the attribute. The entry takes
    // up no bits, so FLD1 still starts at bit 16.
    T.Int(AML_ACCESSFIELD_OP, 0x0601, Field);
    Named = T.Int(AML_NAMEDFIELD_OP, 16, Field);
    Named->Name = NsMakeName("FLD1");
    // Offsets past 0xFF take as many digits as they need.
    T.Int(AML_RESERVEDFIELD_OP, 0x8000, Field);
    T.Int(AML_RESERVEDFIELD_OP, 12, Field);
    EXPECT_EQ(Emit(Root), Body("    Field (GNVS, DWordAcc, Lock, Preserve)\n"
                               "    {\n"
                               "        AB,     5, \n"
                               "        Offset (0x01)\n"
                               "            ,   3\n"
                               "        Offset (0x02)\n"
                               "        AccessAs (ByteAcc, AttribByte)\n"
                               "        FLD1,   16, \n"
                               "        Offset (0x1004)\n"
                               "            ,   12\n"
                               "    }\n"));
}

TEST(DmEmit, NamePathsDropTrailingUnderscores) {
    struct Case {
        std::string Aml;
        const char* Expected;
    };
    // 0x2E introduces two segments, and 0x2F a count byte with that many segments; neither has
    // separators, so the printer adds the dots. Padding is dropped per segment, but the first
    // character stays, so "____" becomes "_". A lone NUL is the empty name.
    const Case Cases[] = {
        {"\\_SB_", "\\_SB"},
        {"____", "_"},
        {"^^ABC_", "^^ABC"},
        {std::string("\x2E_SB_PCI0"), "_SB.PCI0"},
        {std::string("\\\x2F\x03_SB_PCI0LPCB"), "\\_SB.PCI0.LPCB"},
        {std::string(1, '\0'), ""},
    };
    for (const Case& C : Cases) {
        Tree T;
        ParseOp* Root = T.Root();
        ParseOp* Method = T.Named(AML_METHOD_OP, "M000", Root);
        T.Int(AML_BYTECONST_OP, 0, Method);
        ParseOp* Notify = T.Make(AML_NOTIFY_OP, Method);
        T.NamePath(C.Aml, Notify);
        T.Make(AML_ZERO_OP, Notify);
        std::string Expected = std::string("        Notify (") + C.Expected + ", Zero)\n";
        EXPECT_NE(Emit(Root).find(Expected), std::string::npos) << C.Expected;
    }
}

// A name with a NUL byte in it (a hostile table's) prints up to the NUL,
// and its predefined-name comment shows what is left right-aligned in four
// columns.
TEST(DmEmit, NameSegmentsStopAtNul) {
    Tree T;
    ParseOp* Root = T.Root();
    // Made without Named, so the op has no Path and its text has to come from the four bytes in
    // Name.
    ParseOp* Name = T.Make(AML_NAME_OP, Root);
    const char Seg[4] = {'_', 'T', '_', 0};
    std::memcpy(&Name->Name, Seg, 4);
    T.Make(AML_ZERO_OP, Name);
    ParseOp* Method = T.Named(AML_METHOD_OP, "_S0", Root);
    const char Short[4] = {'_', 'S', '0', 0};
    std::memcpy(&Method->Name, Short, 4);
    // Named has set a Path, which is cleared here so that this op too prints from Name.
    Method->Path = nullptr;
    T.Int(AML_BYTECONST_OP, 0, Method);
    EXPECT_EQ(Emit(Root), Body("    Name (_T_, Zero)  //  _T_: Emitted by ASL Compiler\n"
                               "    Method (_S0, 0, NotSerialized)\n"
                               "    {\n"
                               "    }\n"));
}

TEST(DmEmit, PredefinedNameFamilies) {
    struct Case {
        const char* Name;
        const char* Description;
    };
    // "_QZZ" fits the shape of "_Q80", but ZZ is not a pair of hex digits, so it gets no
    // description. "ABCD" lacks the leading underscore.
    const Case Cases[] = {
        {"_HID", "Hardware ID"},   {"_E1F", "Edge-Triggered GPE"}, {"_L0A", "Level-Triggered GPE"},
        {"_Q80", "EC Query"},      {"_AC3", "Active Cooling"},     {"_EJ0", "Eject Device"},
        {"_T_5", "Emitted by ASL Compiler"}, {"_S3_", "S3 System State"}, {"_QZZ", nullptr},
        {"ABCD", nullptr},
    };
    for (const Case& C : Cases) {
        const char* Got = DmPredefinedDescription(C.Name, nullptr);
        if (C.Description == nullptr) {
            EXPECT_EQ(Got, nullptr) << C.Name;
        } else {
            // A null result ends the test here, before it reaches the string comparison.
            ASSERT_NE(Got, nullptr) << C.Name;
            EXPECT_STREQ(Got, C.Description) << C.Name;
        }
    }
}


TEST(DmEmit, PldBufferGetsDecodedFields) {
    Tree T;
    ParseOp* Root = T.Root();
    // Revision 2, colour ignored, width 0x0010, user visible, panel 3
    // (front), shape 5, 20 bytes so the offsets exist too.
    std::string Pld(20, '\0');
    // Fields are packed from the lowest bit up. 0x82 is revision 2 in the low seven bits with the
    // ignore-colour flag in bit 7.
    Pld[0] = static_cast<char>(0x82);
    Pld[4] = 0x10;
    // Bit 0 is the visible flag and the panel starts at bit 3, so the byte is 0x19. In the next
    // byte the shape starts at bit 2, giving 0x14.
    Pld[8] = static_cast<char>(0x01 | (3 << 3));
    Pld[9] = static_cast<char>(5 << 2);
    // The offsets are 16-bit little-endian values in bytes 16 to 19. Only their low bytes are set,
    // so they print as 0034 and 0012.
    Pld[16] = 0x34;
    Pld[18] = 0x12;
    ParseOp* Package = T.Make(AML_PACKAGE_OP, T.Named(AML_NAME_OP, "_PLD", Root));
    T.Int(AML_BYTECONST_OP, 1, Package);
    T.Buffer(Pld, Package);
    std::string Text = Emit(Root);
    const char* Expected[] = {
        "            /*           Revision : 02     */\n",
        "            /*        IgnoreColor : 01     */\n",
        "            /*              Color : 000000 */\n",
        "            /*              Width : 0010   */\n",
        "            /*        UserVisible : 01     */\n",
        "            /*              Panel : 03     */\n",
        "            /*              Shape : 05     */\n",
        "            /*     VerticalOffset : 0034   */\n",
        "            /*   HorizontalOffset : 0012   */\n",
    };
    // Lines are looked up one at a time, so neither their order nor the fields not listed here are
    // checked.
    for (const char* Line : Expected) EXPECT_NE(Text.find(Line), std::string::npos) << Line << Text;
}

TEST(DmEmit, LongStringsPrintWhole) {
    Tree T;
    ParseOp* Root = T.Root();
    std::string Long(300, 'x');
    T.String(Long, T.Named(AML_NAME_OP, "STR0", Root));
    EXPECT_EQ(Emit(Root), Body("    Name (STR0, \"" + Long + "\")\n"));
}

// Symbolic forms nest through the printer's walk, so their depth is capped:
// a predicate of 1000 nested LNot prints 100 of them as "!" and the rest in
// the classic form, each closed.
TEST(DmEmit, SymbolicFormsDeepInsideStayClassic) {
    Tree T;
    ParseOp* Root = T.Root();
    ParseOp* Method = T.Named(AML_METHOD_OP, "M000", Root);
    T.Int(AML_BYTECONST_OP, 0, Method);
    ParseOp* Op = T.Make(AML_IF_OP, Method);
    // An LNot has no negated form of its own, so a pair of them is never folded into one operator
    // and each level shows up in the count.
    for (int I = 0; I < 1000; ++I) Op = T.Make(AML_LNOT_OP, Op);
    T.Make(AML_LOCAL0, Op);
    std::string Text = Emit(Root, true);
    size_t Start = Text.find("If (");
    ASSERT_NE(Start, std::string::npos);
    // The first ") {}" after the If is its own closing parenthesis, because the inner ones are
    // followed by another parenthesis. The predicate therefore keeps all the closers of the nested
    // LNots.
    std::string Predicate = Text.substr(Start + 4, Text.find(") {}", Start) - Start - 4);
    EXPECT_EQ(Predicate.find_first_not_of('!'), 100u) << Predicate.substr(0, 120);
    size_t Classic = 0;
    for (size_t At = 0; (At = Predicate.find("LNot (", At)) != std::string::npos; ++At) ++Classic;
    EXPECT_EQ(Classic, 900u);
    // The operand must be followed by exactly 900 closers, one for each classic LNot; the "!" form
    // opens none.
    EXPECT_EQ(Predicate.substr(Predicate.find("Local0")), "Local0" + std::string(900, ')'));
}

// Operators whose arguments are missing (a truncated or hostile table) keep
// the classic form, which shows what is there: "!" over an LEqual with one
// operand must not drop the LEqual, nor an Add with no target print "=".
TEST(DmEmit, SymbolicFormsNeedAllTheirArguments) {
    Tree T;
    ParseOp* Root = T.Root();
    ParseOp* Method = T.Named(AML_METHOD_OP, "M000", Root);
    T.Int(AML_BYTECONST_OP, 0, Method);
    ParseOp* If = T.Make(AML_IF_OP, Method);
    // The calls run from the inside out: LNot under the If, LEqual under the LNot, Local0 under
    // the LEqual. The fold to "!=" needs two compared operands, so the LNot prints "!" alone and
    // the LEqual keeps its name.
    T.Make(AML_LOCAL0, T.Make(AML_LEQUAL_OP, T.Make(AML_LNOT_OP, If)));
    // This Add has two arguments and no target op at all, unlike one whose target is an empty
    // name. The symbolic form asks for exactly three arguments, so it is refused.
    ParseOp* Add = T.Make(AML_ADD_OP, Method);
    T.Make(AML_LOCAL0, Add);
    T.Make(AML_ONE_OP, Add);
    std::string Text = Emit(Root, true);
    EXPECT_NE(Text.find("If (!LEqual (Local0)) {}\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("Add (Local0, One)\n"), std::string::npos) << Text;
}

}  // namespace
}  // namespace velt
