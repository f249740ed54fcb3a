// disassembler/emit_print.cpp: printing of one op (keywords, constants,
// names, field elements) and of buffers (byte lists, strings, Unicode, _PLD).
#include <cstring>
#include <iterator>

#include "disassembler/emit.h"
#include "disassembler/emit_internal.h"
#include "disassembler/externals.h"
#include "disassembler/resource.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/parseop.h"

namespace velt {

namespace {

// Writes the text of one op to the console and leaves marks on the tree that steer how related ops
// are printed. DmPrintOneOp looks at the op's DisplayAs first and then at its opcode, and hands
// field elements, connections and buffers to helpers. A buffer takes two steps:
// DmPrintBufferKeyword classifies the bytes and stores the form in DisplayAs, and
// DmPrintByteListOp reads it back from the parent, so the keyword must be printed before its list.
// Field elements share the running BitOffset in DmWalkInfo and must be printed in list order.
// Because printing changes DisplayAs and DisplayFlags, it is not a read-only pass over the tree.
constexpr const char* MatchKeywords[] = {"MTR", "MEQ", "MLE", "MLT", "MGE", "MGT"};
constexpr const char* AccessTypes[] = {"AnyAcc",  "ByteAcc",   "WordAcc",        "DWordAcc",
                                       "QWordAcc", "BufferAcc", "InvalidAccType", "InvalidAccType"};
// DmAccessTypeName reduces its index modulo 8 and does no other bounds check, so the table must
// keep exactly this size.
static_assert(std::size(AccessTypes) == 8);

// Scratch must hold at least 8 characters and outlive the use of the result, because an attribute
// without a keyword is formatted into it and returned from there. Known values return a literal
// and leave Scratch alone.
const char* AccessAttribName(uint32_t Attrib, char* Scratch) {
    switch (Attrib) {
        case 2: return "AttribQuick";
        case 4: return "AttribSendReceive";
        case 6: return "AttribByte";
        case 8: return "AttribWord";
        case 10: return "AttribBlock";
        case 11: return "AttribBytes";
        case 12: return "AttribProcessCall";
        case 13: return "AttribBlockProcessCall";
        case 14: return "AttribRawBytes";
        case 15: return "AttribRawProcessBytes";
        default:
            std::snprintf(Scratch, 8, "0x%2.2X", Attrib & 0xFF);
            return Scratch;
    }
}

// The plain ASCII range, independent of the locale; 0x7F and bytes from 0x80 up count as
// unprintable.
bool IsPrintable(uint8_t Byte) { return Byte >= 0x20 && Byte <= 0x7E; }

// Decimal digits of Value at End (backwards); returns the first.
char* DecimalDigits(uint32_t Value, char* End) {
    // The test comes last so that zero still yields one digit. The largest value, 4294967295,
    // needs ten characters, which fit the 12-byte buffers of the callers. No NUL is written;
    // callers take the length from the distance to End.
    do {
        *--End = static_cast<char>('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    return End;
}

// A bare name as a statement of a method body or of an If, Else or While
// (not the predicate) is an invocation when it names a method the
// namespace knows or one declared External. ASL writes such a call with
// its (empty) parentheses: a name alone is no statement.
bool IsStatementCall(const ParseOp* Op) {
    const ParseOp* Parent = Op->Parent;
    if (Parent == nullptr) return false;
    switch (Parent->AmlCode) {
        case AML_ELSE_OP:
            // An Else has no predicate, so a name directly under it is a statement wherever it
            // stands.
            break;
        case AML_METHOD_OP:
        case AML_IF_OP:
        case AML_WHILE_OP:
            // The first argument of these ops is not a statement: it is the method's own name or
            // the predicate of the If or While.
            if (Parent->Value.Arg == Op) return false;
            break;
        default:
            return false;
    }
    if (DmNameStringLength(Op->Value.String) == 0) return false;
    // A name declared External is accepted before the namespace is searched, so it needs no node
    // of type method.
    if (DmIsExternalMethod(Op->Value.String)) return true;
    // The lookup must start in the scope the name is used in. Ops such as If open no named scope,
    // so this climbs until it finds an op that has a namespace node and whose opcode is flagged as
    // named.
    const ParseOp* Scope = Parent;
    while (Scope != nullptr &&
           (Scope->NsNode == nullptr || (PsGetOpcodeInfo(Scope->AmlCode)->Flags & OpFlagNamed) == 0)) {
        Scope = Scope->Parent;
    }
    NamespaceNode* Node = nullptr;
    // Without an enclosing named op the search starts at the root. Success alone is not enough
    // afterwards: the name may resolve to a data object, which gets no parentheses.
    AslStatus Status = NsLookup(Scope != nullptr ? Scope->NsNode : RootNode, Op->Value.String, TypeAny,
                                InterpreterMode::Execute, LookupSearchParent | LookupNoScopePush, nullptr, &Node);
    return AslSuccess(Status) && Node != nullptr && Node->Type == TypeMethod;
}

// Lines up the widths of a field list. A name of 3 characters is followed by a comma and four
// blanks, one of 4 by a comma and three, so "FOO" and "ABCD" have their numbers in the same
// column. The line needs at most 20 of the 32 bytes: comma, 5 blanks, 2 blanks, 10 digits and the
// closing comma and blank.
void PrintNamedField(ParseOp* Op, DmWalkInfo* Info) {
    uint32_t Length = DmPrintNameSeg(NsNameText(Op->Name));
    uint32_t Bits = static_cast<uint32_t>(Op->Value.Integer);
    // ",", blanks up to five columns, "  ", the width, and ", " when more follow.
    char Text[32];
    size_t At = 0;
    Text[At++] = ',';
    for (uint32_t I = Length; I < 5; ++I) Text[At++] = ' ';
    Text[At++] = ' ';
    Text[At++] = ' ';
    char Digits[12];
    char* First = DecimalDigits(Bits, Digits + sizeof(Digits));
    size_t Count = static_cast<size_t>(Digits + sizeof(Digits) - First);
    std::memcpy(Text + At, First, Count);
    At += Count;
    if (Op->Next != nullptr) {
        Text[At++] = ',';
        Text[At++] = ' ';
    }
    ConsoleWrite(Text, At);
    // A later reserved gap computes its Offset from this sum, so each named field must add its
    // width even though it prints no offset itself.
    Info->BitOffset += Bits;
}

void PrintReservedField(ParseOp* Op, DmWalkInfo* Info) {
    uint32_t Bits = static_cast<uint32_t>(Op->Value.Integer);
    // Added before printing, because Offset names the position after the gap. A gap of 24 bits at
    // bit 8 ends at bit 32 and prints as Offset (0x04). A gap of 3 bits at bit 4 ends at bit 7,
    // which is no byte boundary, and prints as an unnamed field of width 3.
    Info->BitOffset += Bits;
    // A zero-width gap is written as such: an Offset to where the list already
    // stands would compile to nothing and lose the element's bytes.
    if (Bits == 0 || Info->BitOffset % 8 != 0) {
        // "    ,   %u"
        char Digits[12];
        char* First = DecimalDigits(Bits, Digits + sizeof(Digits));
        DmWrite("    ,   ");
        ConsoleWrite(First, static_cast<size_t>(Digits + sizeof(Digits) - First));
    } else {
        // "Offset (0x%.2X)": at least two hex digits.
        uint32_t Offset = Info->BitOffset / 8;
        // Starts at two digits and widens while higher digits remain: 0x4 prints as 0x04 and 0x1A4
        // takes three. The limit of 8 is tested first, so the shift stays below 32 bits.
        int Count = 2;
        while (Count < 8 && (Offset >> (4 * Count)) != 0) ++Count;
        DmWrite("Offset (");
        DmWriteHex(Offset, Count);
        DmWrite(")");
    }
}

// The value packs the access type in bits 0 to 7, the attribute in bits 8 to 15 and, for the
// extended form, a length in bits 16 to 23. An extended 0x100B05 prints as "AccessAs (BufferAcc,
// AttribBytes (0x10))". The low byte is passed on whole, and DmAccessTypeName picks the bits it
// needs.
void PrintAccess(ParseOp* Op, bool Extended) {
    uint32_t Value = static_cast<uint32_t>(Op->Value.Integer);
    char Scratch[8];
    ConsolePrint("AccessAs (%s, %s", DmAccessTypeName(Value & 0xFF), AccessAttribName((Value >> 8) & 0xFF, Scratch));
    if (Extended) ConsolePrint(" (0x%2.2X)", (Value >> 16) & 0xFF);
    ConsolePrint(")");
}

// The connection is either a raw resource descriptor list, printed as a block one level deeper, or
// a name, printed inline. Another or missing argument leaves the parentheses empty.
void PrintConnection(ParseOp* Op, DmWalkInfo* Info) {
    ConsolePrint("Connection (");
    ParseOp* Arg = Op->Value.Arg;
    if (Arg != nullptr && Arg->AmlCode == AML_BYTELIST_OP) {
        ConsolePrint("\n");
        DmResourceTemplate(Arg->Data, static_cast<uint32_t>(Arg->Value.Integer), Info->Level + 1);
        // The descriptors ended on their own line, so the closing parenthesis needs the
        // indentation of the element again.
        DmIndent(Info->Level);
    } else if (Arg != nullptr && Arg->AmlCode == AML_NAMEPATH_OP) {
        DmPrintNamePath(Arg->Value.String);
    }
    ConsolePrint(")");
    if (Op->Next != nullptr) ConsolePrint(",");
    ConsolePrint("\n");
    // The separator and the line break have already been written here, so the op is marked for the
    // walk to pass over.
    Op->DisplayFlags |= DISPLAY_IGNORE;
}

// Name of a Name op as four characters, or false.
bool NameOpIs(const ParseOp* Op, const char* Seg) {
    // Tries three sources in order: the namespace node, the name stored on the op and the last
    // segment of the path. An op that has none of them matches nothing. The copy has no
    // terminator, hence the comparison of exactly four bytes.
    if (Op == nullptr || Op->AmlCode != AML_NAME_OP) return false;
    char Own[4];
    if (Op->NsNode != nullptr) {
        std::memcpy(Own, NsNameText(Op->NsNode->Name), 4);
    } else if (Op->Name != 0) {
        std::memcpy(Own, NsNameText(Op->Name), 4);
    } else if (!DmLastNameSeg(reinterpret_cast<const char*>(Op->Path), Own)) {
        return false;
    }
    return std::memcmp(Own, Seg, 4) == 0;
}

// Accepts a buffer that is the value of the name itself or an element of a package that is. A
// package nested one level deeper does not count.
bool IsPldBuffer(const ParseOp* BufferOp) {
    const ParseOp* Parent = BufferOp->Parent;
    if (NameOpIs(Parent, "_PLD")) return true;
    return Parent != nullptr && (Parent->AmlCode == AML_PACKAGE_OP || Parent->AmlCode == AML_PACKAGE_VAR_OP) &&
           NameOpIs(Parent->Parent, "_PLD");
}

bool IsUnicode(const uint8_t* Bytes, uint32_t Length) {
    // Needs at least one character and a two-byte terminator, in an even number of bytes. The
    // bytes 41 00 42 00 00 00 qualify as "AB". The loop stops before the terminator, and a zero
    // character earlier fails as unprintable, so the whole content is recoverable from the
    // literal.
    if (Length < 4 || (Length & 1) != 0 || Bytes[Length - 1] != 0 || Bytes[Length - 2] != 0) return false;
    for (uint32_t I = 0; I + 2 < Length; I += 2) {
        // Quotes and backslashes would need escapes that Unicode () does not take.
        if (!IsPrintable(Bytes[I]) || Bytes[I] == '"' || Bytes[I] == '\\' || Bytes[I + 1] != 0) return false;
    }
    return true;
}

bool IsString(const uint8_t* Bytes, uint32_t Length) {
    // A lone zero byte is no string, so the result implies at least one character before the
    // terminator. Quotes and backslashes are accepted here, unlike in IsUnicode, because
    // DmPrintQuotedString escapes them.
    if (Length < 2 || Bytes[Length - 1] != 0) return false;
    for (uint32_t I = 0; I + 1 < Length; ++I) {
        if (!IsPrintable(Bytes[I])) return false;
    }
    return true;
}

// Bits [First, First + Count) of a little-endian bit string.
uint32_t GetBits(const uint8_t* Bytes, uint32_t First, uint32_t Count) {
    // Goes bit by bit, so a field may cross byte boundaries. GroupToken starts at bit 79, the top
    // bit of byte 9, and goes on in byte 10: with 0x80 and 0x01 there, bits 79 and 80 are set and
    // the value is 3. Count must not exceed 32, and the caller must check that the bits lie inside
    // the buffer.
    uint32_t Value = 0;
    for (uint32_t I = 0; I < Count; ++I) {
        uint32_t Bit = First + I;
        if ((Bytes[Bit / 8] >> (Bit % 8)) & 1) Value |= 1u << I;
    }
    return Value;
}

// FirstBit counts from the start of the buffer. Rows must stand in ascending bit order, because
// PrintPldFields stops at the first field that does not fit.
struct PldField {
    const char* Name;
    uint16_t FirstBit;
    uint8_t BitCount;
    int Digits;  // hex digits printed
};

// The fields of a _PLD buffer; the last two exist from revision 2 (20 bytes).
constexpr PldField PldFields[] = {
    {"Revision", 0, 7, 2},        {"IgnoreColor", 7, 1, 2},
    {"Color", 8, 24, 6},          {"Width", 32, 16, 4},
    {"Height", 48, 16, 4},        {"UserVisible", 64, 1, 2},
    {"Dock", 65, 1, 2},           {"Lid", 66, 1, 2},
    {"Panel", 67, 3, 2},          {"VerticalPosition", 70, 2, 2},
    {"HorizontalPosition", 72, 2, 2}, {"Shape", 74, 4, 2},
    {"GroupOrientation", 78, 1, 2}, {"GroupToken", 79, 8, 2},
    {"GroupPosition", 87, 8, 2},  {"Bay", 95, 1, 2},
    {"Ejectable", 96, 1, 2},      {"OspmEjectRequired", 97, 1, 2},
    {"CabinetNumber", 98, 8, 2},  {"CardCageNumber", 106, 8, 2},
    {"Reference", 114, 1, 2},     {"Rotation", 115, 4, 2},
    {"Order", 119, 5, 2},         {"VerticalOffset", 128, 16, 4},
    {"HorizontalOffset", 144, 16, 4},
};
static_assert(std::size(PldFields) == 25);

void PrintPldFields(const uint8_t* Bytes, uint32_t Length, uint32_t Level) {
    if (Length < 16) return;
    for (const PldField& Field : PldFields) {
        // Rounds the end of the field up to whole bytes. VerticalOffset ends at bit 144 and needs
        // 18 bytes, HorizontalOffset ends at bit 160 and needs 20, so a 16-byte buffer stops after
        // Order.
        if ((Field.FirstBit + Field.BitCount + 7u) / 8u > Length) break;
        // The leading "%*.s" prints an empty string padded to the given width, which is the
        // indentation. Digits sets the least number of hex digits, and the value is then padded to
        // six columns so that the closing comment marks line up.
        ConsolePrint("%*.s/* %18s : %-6.*X */\n", static_cast<int>(Level * 4), "", Field.Name, Field.Digits,
                     GetBits(Bytes, Field.FirstBit, Field.BitCount));
    }
}

void PrintByteList(const uint8_t* Bytes, uint32_t Length, uint32_t Level) {
    TextPiece Out;
    DmPutByteLines(Out, Bytes, Length, static_cast<uint32_t>(DmIndentWidth(Level)));
    // The lines come without a final break, which is added here except at level 0.
    Out.Reserve(1);
    if (Level != 0) Out.Put('\n');
}

}  // namespace

void DmPutByteLines(TextPiece& Out, const uint8_t* Bytes, uint32_t Length, uint32_t Indent) {
    for (uint32_t I = 0; I < Length; ++I) {
        if (I % 8 == 0) {
            // One reservation covers the whole line, and the Put calls after it check nothing.
            // Indent must therefore stay within the deepest indentation, on which DmByteLineMax is
            // based; PrintByteList gets it from DmIndentWidth, which caps it.
            Out.Reserve(DmByteLineMax);
            // The break is written when the next line begins, so the last line ends without one.
            if (I != 0) Out.Put('\n');
            Out.PutBlanks(Indent);
            if (Length > 8) {
                // Offsets take four digits up to 0xFFFF and more only when needed: the line at
                // 0x10000 shows five.
                int Digits = 4;
                while (Digits < 8 && (I >> (4 * Digits)) != 0) ++Digits;
                Out.PutText("/* ");
                Out.PutHex(I, Digits);
                Out.PutText(" */  ");
            }
        }
        Out.PutText(" 0x");
        Out.PutHex(Bytes[I], 2);
        if (I + 1 < Length) Out.Put(',');
    }
}

// Seg receives the four raw bytes with their padding underscores and no terminator. It is left
// unwritten when the result is false.
bool DmLastNameSeg(const char* NameString, char* Seg) {
    if (NameString == nullptr) return false;
    const char* Cursor = NameString;
    while (*Cursor == static_cast<char>(AML_ROOT_PREFIX) || *Cursor == static_cast<char>(AML_PARENT_PREFIX)) ++Cursor;
    uint32_t Count = 1;
    if (*Cursor == static_cast<char>(AML_DUAL_NAME_PREFIX)) {
        Count = 2;
        ++Cursor;
    } else if (*Cursor == static_cast<char>(AML_MULTI_NAME_PREFIX)) {
        Count = static_cast<uint8_t>(Cursor[1]);
        Cursor += 2;
    } else if (*Cursor == 0) {
        return false;
    }
    // A count of zero would make the index below point before the first segment.
    if (Count == 0) return false;
    // Skips all segments but the last: for a dual name holding "_SB_" and "PCI0" the copy starts 4
    // bytes in and yields "PCI0".
    std::memcpy(Seg, Cursor + 4 * (Count - 1), 4);
    return true;
}

// Computes the length from the encoding, because a name inside AML is followed directly by other
// bytes. A root prefix and a dual name make 1 + 1 + 8 = 10 bytes. Prefixes alone count as a name,
// so the root by itself gives 1 and differs from the 0 of an empty string.
uint32_t DmNameStringLength(const char* NameString) {
    if (NameString == nullptr) return 0;
    uint32_t Length = 0;
    while (NameString[Length] == static_cast<char>(AML_ROOT_PREFIX) ||
           NameString[Length] == static_cast<char>(AML_PARENT_PREFIX)) {
        ++Length;
    }
    char Lead = NameString[Length];
    if (Lead == static_cast<char>(AML_DUAL_NAME_PREFIX)) return Length + 1 + 8;
    if (Lead == static_cast<char>(AML_MULTI_NAME_PREFIX)) {
        return Length + 2 + 4 * static_cast<uint8_t>(NameString[Length + 1]);
    }
    if (Lead == 0) return Length == 0 ? 0 : Length;
    return Length + 4;
}

// Only the low four bits select the type, so flags of 0x25 give "BufferAcc". The modulo keeps
// values from 8 to 15 inside the table.
const char* DmAccessTypeName(uint32_t Flags) { return AccessTypes[(Flags & 0x0F) % 8]; }

void DmPrintQuotedString(const char* Text, size_t Length) {
    TextPiece Out;
    Out.Put('"');
    for (size_t I = 0; I < Length; ++I) {
        // Read as unsigned, so a byte such as 0xE9 prints as \xE9 whether or not char is signed.
        uint8_t Byte = static_cast<uint8_t>(Text[I]);
        char Escape = 0;
        switch (Byte) {
            case 0x07: Escape = 'a'; break;
            case 0x08: Escape = 'b'; break;
            case 0x09: Escape = 't'; break;
            case 0x0A: Escape = 'n'; break;
            case 0x0B: Escape = 'v'; break;
            case 0x0C: Escape = 'f'; break;
            case 0x0D: Escape = 'r'; break;
            case '"':
            case '\'':
            case '\\': Escape = static_cast<char>(Byte); break;
            default: break;
        }
        // The longest form of one character is the four of \xHH, so one reservation a turn is
        // enough.
        Out.Reserve(4);
        if (Escape != 0) {
            Out.Put('\\');
            Out.Put(Escape);
        } else if (IsPrintable(Byte)) {
            Out.Put(static_cast<char>(Byte));
        } else {
            Out.Put('\\');
            Out.Put('x');
            Out.PutHex(Byte, 2);
        }
    }
    Out.Reserve(1);
    Out.Put('"');
}

void DmPrintBufferKeyword(ParseOp* BufferOp) {
    ParseOp* LengthOp = BufferOp->Value.Arg;
    ParseOp* List = LengthOp ? LengthOp->Next : nullptr;
    // The first argument is the size and the byte list follows it. A buffer without such a list,
    // or with one that has no data, has nothing to classify and is printed plainly.
    if (List == nullptr || List->AmlCode != AML_BYTELIST_OP || List->Data == nullptr) {
        BufferOp->DisplayAs = SHOW_BUFFER;
        DmWrite("Buffer");
        return;
    }
    const uint8_t* Bytes = List->Data;
    uint32_t Length = static_cast<uint32_t>(List->Value.Integer);

    // The tests run from the most specific form to the least, and the first match wins. A resource
    // template is tried first, unless the settings turn that off.
    if (!Settings.NoResourceDisassembly) {
        AslStatus Status = DmIsResourceTemplate(BufferOp);
        if (Status == AE_OK) {
            BufferOp->DisplayAs = SHOW_RESOURCE;
            DmWrite("ResourceTemplate");
            return;
        }
        // This status adds a note to the output and does not settle the form; the bytes still go
        // through the tests below.
        if (Status == AE_AML_NO_RESOURCE_END_TAG) {
            ConsolePrint("/**** Is ResourceTemplate, but EndTag not at buffer end ****/ ");
        }
    }
    if (IsUnicode(Bytes, Length)) {
        BufferOp->DisplayAs = SHOW_UNICODE;
        // Unicode () takes just the literal, so the size argument must not be printed. The text
        // opened here is completed by DmPrintByteListOp, which writes the quotes and the closing
        // parenthesis.
        LengthOp->DisplayFlags |= DISPLAY_IGNORE;
        ConsolePrint("Unicode (");
        return;
    }
    // The string and _PLD forms keep the Buffer keyword and the size; only the contents look
    // different. A _PLD buffer whose bytes happen to form a string is shown as a string, since
    // that test comes first.
    if (IsString(Bytes, Length)) {
        BufferOp->DisplayAs = SHOW_STRING;
    } else if (IsPldBuffer(BufferOp)) {
        BufferOp->DisplayAs = SHOW_PLD;
    } else {
        BufferOp->DisplayAs = SHOW_BUFFER;
    }
    DmWrite("Buffer");
}

void DmPrintByteListOp(ParseOp* Op, uint32_t Level) {
    const uint8_t* Bytes = Op->Data;
    uint32_t Length = static_cast<uint32_t>(Op->Value.Integer);
    if (Bytes == nullptr) Length = 0;
    // A byte list whose parent is not a Buffer has no classification to read and is printed as
    // plain bytes.
    uint8_t Show = Op->Parent && Op->Parent->AmlCode == AML_BUFFER_OP ? Op->Parent->DisplayAs : SHOW_BUFFER;
    switch (Show) {
        case SHOW_RESOURCE:
            DmResourceTemplate(Bytes, Length, Level);
            break;
        case SHOW_STRING:
            DmIndent(Level);
            // Leaves out the terminating NUL. DmPrintBufferKeyword chooses this form only for two
            // or more bytes, so the subtraction does not wrap.
            DmPrintQuotedString(reinterpret_cast<const char*>(Bytes), Length - 1);
            DmWrite("\n");
            break;
        case SHOW_UNICODE:
            ConsolePrint("\"");
            // Takes the low byte of each pair; IsUnicode has established that the high bytes are
            // zero. The bound leaves out the two-byte terminator.
            for (uint32_t I = 0; I + 2 < Length; I += 2) ConsolePrint("%c", Bytes[I]);
            ConsolePrint("\")");
            break;
        case SHOW_PLD:
            PrintByteList(Bytes, Length, Level);
            // The decoded fields are ASL comments below the bytes. The byte list alone carries the
            // data when the output is compiled again.
            PrintPldFields(Bytes, Length, Level);
            break;
        default:
            PrintByteList(Bytes, Length, Level);
            break;
    }
}

void DmPrintOneOp(ParseOp* Op, DmWalkInfo* Info) { DmPrintOneOp(Op, Info, nullptr); }

void DmPrintOneOp(ParseOp* Op, DmWalkInfo* Info, const OpcodeInfo* Row) {
    if (Op == nullptr) {
        ConsolePrint("<NULL OP PTR>");
        return;
    }
    if (Op->DisplayAs == SHOW_MATCH) {
        // The constant's value is itself the index of the keyword, so 1 prints as MEQ. A value of
        // 6 or more has no keyword and leaves only a comment.
        if (Op->Value.Integer < std::size(MatchKeywords)) {
            DmWrite(MatchKeywords[Op->Value.Integer]);
        } else {
            ConsolePrint("/* Unknown Match Keyword encoding */");
        }
        return;
    }
    // The enclosing LNot has printed nothing and left its negation to this op. The default branch
    // is LLess, the third opcode the LNot case marks, and its negation is LGreaterEqual.
    if (Op->DisplayAs == SHOW_LNOT_INNER) {
        switch (Op->AmlCode) {
            case AML_LEQUAL_OP: DmWrite("LNotEqual"); break;
            case AML_LGREATER_OP: DmWrite("LLessEqual"); break;
            default: DmWrite("LGreaterEqual"); break;
        }
        // The mark serves for one printing; the LNot case sets it again each time it is printed.
        Op->DisplayAs = 0;
        return;
    }
    switch (Op->AmlCode) {
        case AML_BYTECONST_OP:
            DmWriteHex(Op->Value.Integer & 0xFF, 2);
            break;
        case AML_WORDCONST_OP:
        case AML_DWORDCONST_OP: {
            char Text[8];
            // The mark alone does not decide: a value whose letters do not decode falls through to
            // the plain hex form for its width.
            if (Op->DisplayAs == SHOW_EISAID && DmDecodeEisaId(static_cast<uint32_t>(Op->Value.Integer), Text)) {
                DmWrite("EisaId (\"");
                ConsoleWrite(Text, 7);
                DmWrite("\")");
            } else if (Op->AmlCode == AML_WORDCONST_OP) {
                DmWriteHex(Op->Value.Integer & 0xFFFF, 4);
            } else {
                DmWriteHex(Op->Value.Integer & 0xFFFFFFFF, 8);
            }
            break;
        }
        case AML_QWORDCONST_OP:
            DmWriteHex(Op->Value.Integer, 16);
            break;
        case AML_STRING_OP:
            if (Op->Value.String == nullptr) {
                DmWrite("\"\"");
            } else {
                DmPrintQuotedString(Op->Value.String, std::strlen(Op->Value.String));
            }
            break;
        case AML_BUFFER_OP:
            DmPrintBufferKeyword(Op);
            break;
        case AML_NAMEPATH_OP:
            DmPrintNamePath(Op->Value.String);
            // Only a name standing as a statement gets the empty parentheses; as an operand it
            // stays bare.
            if (IsStatementCall(Op)) DmWrite(" ()");
            break;
        case AML_NAMEDFIELD_OP:
            PrintNamedField(Op, Info);
            break;
        case AML_RESERVEDFIELD_OP:
            PrintReservedField(Op, Info);
            break;
        case AML_ACCESSFIELD_OP:
            PrintAccess(Op, false);
            break;
        case AML_EXTACCESSFIELD_OP:
            PrintAccess(Op, true);
            break;
        case AML_BYTELIST_OP:
            DmPrintByteListOp(Op, Info->Level);
            break;
        case AML_STATICSTRING_OP:
            if (Op->Value.String != nullptr) {
                DmWrite(Op->Value.String);
            } else {
                ConsolePrint("\"<NULL STATIC STRING PTR>\"");
            }
            break;
        case AML_METHODCALL_OP: {
            ParseOp* NameOp = Op->Value.Arg;
            if (NameOp != nullptr) {
                // The called name is the first argument of the call and is printed here in place
                // of a keyword. Without the mark the walk would print it again among the
                // arguments.
                NameOp->DisplayFlags |= DISPLAY_IGNORE;
                if (NameOp->AmlCode == AML_NAMEPATH_OP) DmPrintNamePath(NameOp->Value.String);
            }
            break;
        }
        case AML_CONNECTFIELD_OP:
            PrintConnection(Op, Info);
            break;
        case AML_LNOT_OP: {
            ParseOp* Operand = Op->Value.Arg;
            if (Operand != nullptr && (Operand->AmlCode == AML_LEQUAL_OP || Operand->AmlCode == AML_LGREATER_OP ||
                                       Operand->AmlCode == AML_LLESS_OP)) {
                // LNot (LEqual (a, b)) becomes LNotEqual (a, b). The outer op prints no keyword,
                // and the operand, which must be printed after it, supplies the combined one.
                // Other operands keep an explicit LNot.
                Operand->DisplayAs = SHOW_LNOT_INNER;
                Op->DisplayAs = SHOW_LNOT_OUTER;
            } else {
                DmWrite("LNot");
            }
            break;
        }
        default:
            // A caller that already has the catalog row saves the lookup by opcode; the
            // two-argument overload passes none.
            DmWrite(Row != nullptr ? Row->Name : PsGetOpcodeName(Op->AmlCode));
            break;
    }
}

}  // namespace velt
