// backend/opcodes.cpp: the keyword-to-AML map and opcode selection.
#include "backend/opcodes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "driver/messages.h"
#include "backend/operands.h"
#include "backend/resource.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/objects.h"
#include "engine/parseop.h"
#include "engine/text.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

// Gives parse nodes their AML opcodes. CodeGenerateOpcodes walks the tree children first; at each
// node CodeAssignOpcode copies in the keyword's map row and applies any keyword-specific rewrite,
// then OperandShape arranges the operands. CodeUpdateOpcodes comes after constant folding and
// revisits only the VarPackage nodes. CodeSetIntegerWidth has to run before the opcode walk,
// because integer encoding and the Timer remark read IntegerByteWidth. The EISA ID and UUID
// conversions touch no tree and are used by the rewrites here.
constexpr uint8_t Pkg = 0x02;  // NODE_AML_PACKAGE
static_assert(Pkg == NODE_AML_PACKAGE);

constexpr uint32_t Int = TypeMaskInteger;
constexpr uint32_t Any = TypeMaskAnyObject;
constexpr uint16_t NoRow = Unassigned;  // a code without a map row

// One row per keyword code, in code order, from frontend/keywords.def.
constexpr KeywordMapEntry KeywordMap[] = {
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) \
    {DefaultValue, TypeMask, AmlCode, MapFlags},
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
};
// Rows are found by position, so a missing or extra row would shift the later keywords onto a
// neighbour's opcode. The count catches that, and the spot checks below catch rows that are out of
// step.
static_assert(std::size(KeywordMap) == ParseOpCount);

// Does no range check: a keyword outside ParseOpFirst..ParseOpLast would index past the table.
// CodeMapEntry is the checked way in.
constexpr const KeywordMapEntry& MapRowOf(uint16_t Keyword) { return KeywordMap[Keyword - ParseOpFirst]; }
static_assert(MapRowOf(PARSEOP_ACCESSAS).AmlCode == AML_ACCESSFIELD_OP);
static_assert(MapRowOf(PARSEOP_ZERO).AmlCode == AML_ZERO_OP);
static_assert(MapRowOf(PARSEOP_LOCKRULE_LOCK).DefaultValue == 0x10);
static_assert(MapRowOf(PARSEOP_METHOD).MapFlags == NODE_AML_PACKAGE);
static_assert(MapRowOf(PARSEOP___DATE__).AmlCode == NoRow);

ParseOp* FirstChild(ParseOp* Op) { return Op ? Op->Child : nullptr; }

// A missing string reads as "", which fails the length checks of both conversions and so ends in
// an ordinary error message.
const char* StringOf(const ParseOp* Op) { return Op->Value.String ? Op->Value.String : ""; }

// Turns the node itself into an integer. A malformed ID is reported and carries on as 0, so the
// rest of the tree still gets its opcodes.
void DoEisaId(ParseOp* Op) {
    const char* Text = StringOf(Op);
    uint32_t Packed = 0;
    if (!CodeEisaIdToValue(Text, &Packed)) {
        ReportAtNode(LevelError, Msg::InvalidEisaId, Op, Text);
        Packed = 0;
    }
    Op->Value.Integer = Packed;
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    CodeSetKeyword(Op, PARSEOP_INTEGER);
    // The switch in CodeAssignOpcode has already taken the EisaId case, so the integer encoding
    // must be chosen here.
    CodeChooseIntegerSize(Op);
}

// Rewrites the node as a Buffer with two new children, the length 16 and the raw bytes. After a
// bad string the bytes stay as CompilerAlloc returned them; the output is sixteen zeros only
// because that memory comes zeroed.
void DoUuid(ParseOp* Op) {
    const char* Text = StringOf(Op);
    uint8_t* Bytes = static_cast<uint8_t*>(CompilerAlloc(16));
    if (!CodeUuidToBytes(Text, Bytes)) {
        ReportAtNode(LevelError, Msg::InvalidUuid, Op, Text);
    }
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    CodeSetKeyword(Op, PARSEOP_BUFFER);
    Op->AmlCode = AML_BUFFER_OP;
    Op->Value.Integer = 0;

    // The walk goes children first and is already past this level, so the new nodes need their
    // opcode, type and links set by hand.
    ParseOp* Length = OperandNewNode(PARSEOP_INTEGER, Op);
    Length->AmlCode = AML_BYTECONST_OP;
    Length->Value.Integer = 16;
    Length->TypeMask = TypeMaskInteger;
    ParseOp* Data = OperandNewNode(PARSEOP_RAW_DATA, Op);
    Data->AmlCode = RawBuffer;
    Data->DataLength = 16;
    Data->Value.Buffer = Bytes;
    // Order matters: a buffer's length operand comes before its data.
    Length->Next = Data;
    Length->Parent = Op;
    Data->Parent = Op;
    Op->Child = Length;
}

// Reuses the two existing operands in place: the placeholder becomes the buffer size and the
// string becomes the raw data. "AB" has Count 3 and Size 6, giving 41 00 42 00 00 00.
void DoUnicode(ParseOp* Op) {
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    CodeSetKeyword(Op, PARSEOP_BUFFER);
    ParseOp* Placeholder = Op->Child;
    ParseOp* Text = Placeholder ? Placeholder->Next : nullptr;
    if (!Text) return;
    const char* String = StringOf(Text);
    size_t Count = std::strlen(String) + 1;
    size_t Size = Count * 2;
    uint8_t* Buffer = static_cast<uint8_t*>(CompilerAlloc(Size));
    // Writes only the low byte of each character. The high bytes and the two-byte terminator are
    // left to the zeroed allocation.
    for (size_t I = 0; I + 1 < Count; I++) {
        Buffer[I * 2] = static_cast<uint8_t>(String[I]);
    }
    CodeSetKeyword(Placeholder, PARSEOP_INTEGER);
    Placeholder->Value.Integer = Size;
    Placeholder->TypeMask = TypeMaskInteger;
    Placeholder->Child = nullptr;
    // The placeholder was visited earlier under its old keyword, so its encoding is chosen only
    // now.
    CodeChooseIntegerSize(Placeholder);
    CodeSetKeyword(Text, PARSEOP_RAW_DATA);
    Text->AmlCode = RawBuffer;
    Text->DataLength = static_cast<uint32_t>(Size);
    Text->Value.Buffer = Buffer;
    Text->Child = nullptr;
}

// Keeps Value.Integer, from which the single byte is written, so a caller must settle the value
// first.
void MakeRawByteNode(ParseOp* Op) {
    CodeSetKeyword(Op, PARSEOP_RAW_DATA);
    Op->AmlCode = RawByte;
    Op->DataLength = 1;
}

void DoAccessAs(ParseOp* Op) {
    Op->OpcodeLength = 1;
    ParseOp* Type = Op->Child;
    if (!Type) return;
    MakeRawByteNode(Type);
    ParseOp* Attribute = Type->Next;
    if (!Attribute) return;
    // An omitted attribute is written as a 0 byte, not dropped, since the entry has a fixed
    // layout.
    if (Attribute->Keyword == PARSEOP_DEFAULT_ARG) Attribute->Value.Integer = 0;
    MakeRawByteNode(Attribute);
    uint64_t AttributeByte = Attribute->Value.Integer & 0xFF;
    // These three attributes carry a length, so the entry grows from opcode, type, attribute to
    // 03, type, attribute, length. AttribBytes (4) with BufferAcc gives 03 05 0B 04.
    if (AttributeByte == 0x0B || AttributeByte == 0x0E || AttributeByte == 0x0F) {
        Op->AmlCode = AmlExtendedAccessField;
        // The length hangs below the attribute as its child; it is not the next operand of
        // AccessAs.
        ParseOp* Length = Attribute->Child;
        if (!Length) {
            // No length operand at all: supply the default length.
            Length = OperandNewNode(PARSEOP_DEFAULT_ARG, Attribute);
            Length->Parent = Attribute;
            Attribute->Child = Length;
        }
        if (Length->Keyword == PARSEOP_DEFAULT_ARG) Length->Value.Integer = 16;
        MakeRawByteNode(Length);
        Length->Child = nullptr;
    }
}

}  // namespace

const KeywordMapEntry* CodeMapEntry(uint16_t Keyword) {
    // The range tests must come first, as they keep MapRowOf from indexing outside the table.
    if (Keyword < ParseOpFirst || Keyword > ParseOpLast || MapRowOf(Keyword).AmlCode == NoRow) return nullptr;
    return &MapRowOf(Keyword);
}

const char* CodeKeywordName(uint16_t Keyword) { return ParseOpName(Keyword); }

// Keyword changes should go through here: a VarPackage set directly would leave the flag down, and
// CodeUpdateOpcodes would then skip the whole tree.
void CodeSetKeyword(ParseOp* Op, uint16_t Keyword) {
    Op->Keyword = Keyword;
    if (Keyword == PARSEOP_VAR_PACKAGE) Globals.VarPackageNodes = true;
}

// A nonzero override wins over the table's own revision, which is the third operand of Root. A
// missing operand counts as revision 0. Below 2 gives 4 bytes, otherwise 8, so revision 1 with -r
// 2 gives 8.
void CodeSetIntegerWidth(ParseOp* Root) {
    if (!Root) return;
    uint8_t Revision = Settings.RevisionOverride;
    if (Revision == 0) {
        ParseOp* Third = Root->Child ? Root->Child->Next : nullptr;
        Third = Third ? Third->Next : nullptr;
        Revision = Third ? static_cast<uint8_t>(Third->Value.Integer & 0xFF) : 0;
    }
    IntegerByteWidth = Revision < 2 ? 4 : 8;
}

// Letters must be upper case, while hex digits may be either case. Value is written only on
// success.
bool CodeEisaIdToValue(std::string_view Id, uint32_t* Value) {
    if (Id.size() != 7) return false;
    for (size_t I = 0; I < 3; I++) {
        if (Id[I] < 'A' || Id[I] > 'Z') return false;
    }
    for (size_t I = 3; I < 7; I++) {
        if (HexDigitValue(Id[I]) < 0) return false;
    }
    // Each letter takes five bits, with A as 1. For PNP0A03 the letters are 16, 14 and 16, so N is
    // 0x41D00A03, and the byte swap below makes it 0x030AD041.
    uint32_t N = (static_cast<uint32_t>(Id[0] - 0x40) << 26) | (static_cast<uint32_t>(Id[1] - 0x40) << 21) |
                 (static_cast<uint32_t>(Id[2] - 0x40) << 16) | (static_cast<uint32_t>(HexDigitValue(Id[3])) << 12) |
                 (static_cast<uint32_t>(HexDigitValue(Id[4])) << 8) |
                 (static_cast<uint32_t>(HexDigitValue(Id[5])) << 4) | static_cast<uint32_t>(HexDigitValue(Id[6]));
    // The most significant byte is written first.
    *Value = ((N & 0xFF) << 24) | ((N & 0xFF00) << 8) | ((N >> 8) & 0xFF00) | (N >> 24);
    return true;
}

bool CodeUuidToBytes(std::string_view Uuid, uint8_t Bytes[16]) {
    if (Uuid.size() != 36) return false;
    for (size_t I = 0; I < 36; I++) {
        bool Dash = I == 8 || I == 13 || I == 18 || I == 23;
        // The whole string is checked before the first byte is stored, which is what leaves Bytes
        // untouched on failure.
        if (Dash ? Uuid[I] != '-' : HexDigitValue(Uuid[I]) < 0) return false;
    }
    // Text position of the first digit of each output byte. The first three groups are stored low
    // byte first, so 00112233 becomes 33 22 11 00; the last two groups keep their text order.
    static constexpr uint8_t PairStart[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
    for (size_t I = 0; I < 16; I++) {
        Bytes[I] = static_cast<uint8_t>((HexDigitValue(Uuid[PairStart[I]]) << 4) | HexDigitValue(Uuid[PairStart[I] + 1]));
    }
    return true;
}

// Tries the one-byte constants first, then the smallest prefix that fits: 0xFF takes a byte, 0x100
// a word. Only the opcode changes; Value.Integer keeps all its bits, even when a DWord is chosen
// for a larger value.
uint32_t CodeChooseIntegerSize(ParseOp* Op) {
    uint64_t V = Op->Value.Integer;
    const char* Optimized = nullptr;
    if (Settings.IntegerOptimization) {
        if (V > 0xFFFFFFFFull) {
            // Ones means all bits of the table's integer width. In a 4-byte table this value falls
            // through to the truncation warning instead.
            if (V == ~0ull && IntegerByteWidth == 8) {
                Op->AmlCode = AML_ONES_OP;
                Optimized = "Ones";
            }
        } else if (V == 0xFFFFFFFFull) {
            // In an 8-byte table Ones would be a different number, so 0xFFFFFFFF stays a DWord
            // there.
            if (IntegerByteWidth == 4) {
                Op->AmlCode = AML_ONES_OP;
                Optimized = "Ones";
            }
        } else if (V == 0) {
            Op->AmlCode = AML_ZERO_OP;
            Optimized = "Zero";
        } else if (V == 1) {
            Op->AmlCode = AML_ONE_OP;
            Optimized = "One";
        }
    }
    if (Optimized) {
        ReportAtNode(LevelOptimization, Msg::IntegerOptimized, Op, Optimized);
        return 1;
    }
    if (V <= 0xFF) {
        Op->AmlCode = AML_BYTECONST_OP;
        return 1;
    }
    if (V <= 0xFFFF) {
        Op->AmlCode = AML_WORDCONST_OP;
        return 2;
    }
    if (V <= 0xFFFFFFFFull) {
        Op->AmlCode = AML_DWORDCONST_OP;
        return 4;
    }
    // Only values above 32 bits get this far. The warning is given either way, but with
    // IgnoreErrors the full QWord is kept.
    if (IntegerByteWidth == 4) {
        ReportAtNode(LevelWarning, Msg::IntegerTruncated, Op, nullptr);
        if (!Settings.IgnoreErrors) {
            Op->AmlCode = AML_DWORDCONST_OP;
            return 4;
        }
    }
    Op->AmlCode = AML_QWORDCONST_OP;
    return 8;
}

void CodeAssignOpcode(ParseOp* Op) {
    const KeywordMapEntry* Row = CodeMapEntry(Op->Keyword);
    if (!Row) {
        // Keywords without a row never reach this walk; leave the node visibly unassigned.
        Op->AmlCode = Unassigned;
        return;
    }
    Op->AmlCode = Row->AmlCode;
    Op->TypeMask = Row->TypeMask;
    // Flags are added, so those the node already has survive.
    Op->NodeFlags |= Row->MapFlags;
    // Zero counts as unset here. PARSEOP_LOCKRULE_LOCK, for example, gets 0x10, while a nonzero
    // value stays.
    if (Op->Value.Integer == 0) Op->Value.Integer = Row->DefaultValue;

    switch (Op->Keyword) {
        case PARSEOP_ACCESSAS:
            DoAccessAs(Op);
            break;
        case PARSEOP_CONNECTION:
            // A named connection needs nothing more; an inline resource
            // descriptor is compiled by the resource-template compiler.
            Op->OpcodeLength = 1;
            RsCompileConnection(Op);
            break;
        case PARSEOP_EISAID:
            DoEisaId(Op);
            break;
        case PARSEOP_EXTERNAL:
            // The operands become default arguments so that they write nothing of their own.
            if (ParseOp* Name = FirstChild(Op)) {
                Name->AuxValue = Name->Keyword;  // remembered for the name rule
                CodeSetKeyword(Name, PARSEOP_DEFAULT_ARG);
                ParseOp* Type = Name->Next;
                if (Type) CodeSetKeyword(Type, PARSEOP_DEFAULT_ARG);
                // An argument count in the third place makes the declaration
                // an External opcode; the writer takes the name, the type
                // and the count from the External node itself.
                ParseOp* Count = Type ? Type->Next : nullptr;
                // Without a ByteConst count the node keeps the opcode from its map row.
                if (Count && Count->Keyword == PARSEOP_BYTECONST) {
                    Op->AmlCode = AML_EXTERNAL_OP;
                    Op->ExtraByte = static_cast<uint8_t>(Count->Value.Integer);
                    CodeSetKeyword(Count, PARSEOP_DEFAULT_ARG);
                }
            }
            break;
        case PARSEOP_INCLUDE:
            if (ParseOp* File = FirstChild(Op)) CodeSetKeyword(File, PARSEOP_DEFAULT_ARG);
            BackendState.IncludeFilesUsed = true;
            break;
        case PARSEOP_INTEGER:
            CodeChooseIntegerSize(Op);
            break;
        case PARSEOP_OFFSET:
            Op->OpcodeLength = 1;
            break;
        case PARSEOP_TIMER:
            if (IntegerByteWidth == 4) ReportAtNode(LevelRemark, Msg::TimerTruncated, Op, nullptr);
            break;
        case PARSEOP_TOUUID:
            DoUuid(Op);
            break;
        case PARSEOP_UNICODE:
            DoUnicode(Op);
            break;
        default:
            break;
    }
}

// The opcode comes first because a rewrite may change the keyword and the operands that
// OperandShape then sees.
AslStatus CodeAssignWalk(ParseOp* Op, uint32_t, void*) {
    Globals.TotalParseNodes++;
    CodeAssignOpcode(Op);
    OperandShape(Op);
    return AE_OK;
}

AslStatus CodeRevisitPackagesWalk(ParseOp* Op, uint32_t, void*) {
    if (Op->Keyword == PARSEOP_VAR_PACKAGE) OperandPackageRule(Op);
    return AE_OK;
}

// CodeAssignWalk returns nothing but AE_OK, so the walk's status is dropped; problems show up as
// reported messages.
void CodeGenerateOpcodes(ParseOp* Root) {
    if (!Root) return;
    (void)BackendWalkInline<WalkOrder::Post>(Root, WalkNoCall,
                                             [](ParseOp* Op, uint32_t Level) { return CodeAssignWalk(Op, Level, nullptr); });
}

void CodeUpdateOpcodes(ParseOp* Root) {
    // Only VarPackage nodes are revisited; a tree without one is not walked.
    if (!Root || !Globals.VarPackageNodes) return;
    (void)BackendWalk(Root, WalkOrder::Post, nullptr, CodeRevisitPackagesWalk, nullptr);
}

}  // namespace velt
