// disassembler/emit.cpp: the walk over an AML parse tree and the callbacks
// that print it as ASL.
#include "disassembler/emit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "disassembler/emit_internal.h"
#include "disassembler/externals.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "engine/parser.h"
#include "engine/region_spaces.h"

namespace velt {

namespace {

constexpr uint32_t BlockNone = 0;
constexpr uint32_t BlockParens = 1;
constexpr uint32_t BlockBraces = 2;

bool HasArgs(const OpcodeInfo* Row) { return (Row->Flags & OpFlagHasArgs) != 0 && Row->Class != OpcodeClass::Unknown; }
bool HasArgs(const ParseOp* Op) { return HasArgs(PsGetOpcodeInfo(Op->AmlCode)); }

// What an opcode alone says of its braces and parentheses and of whether its
// arguments are a comma list; the rest follows from its catalog row (and a
// Buffer's braces from the form its keyword chose).
constexpr uint8_t ByRow = 0xFF;         // as the catalog row's argument flag says
constexpr uint8_t ByBufferForm = 0xFE;  // none for Unicode (), else both

constexpr uint8_t CodeBlock(uint16_t Code) {
    switch (Code) {
        case AML_SCOPE_OP:
        case AML_PACKAGE_OP:
        case AML_PACKAGE_VAR_OP:
        case AML_METHOD_OP:
        case AML_IF_OP:
        case AML_WHILE_OP:
        case AML_FIELD_OP:
        case AML_DEVICE_OP:
        case AML_PROCESSOR_OP:
        case AML_POWERRESOURCE_OP:
        case AML_THERMALZONE_OP:
        case AML_INDEXFIELD_OP:
        case AML_BANKFIELD_OP:
            return BlockParens | BlockBraces;
        case AML_BUFFER_OP:
            return ByBufferForm;
        case AML_ELSE_OP:
            return BlockBraces;
        case AML_EVENT_OP:
            return BlockParens;
        default:
            return ByRow;
    }
}

constexpr uint8_t CodeCommaList(uint16_t Code) {
    switch (Code) {
        case AML_BUFFER_OP:
        case AML_PACKAGE_OP:
        case AML_PACKAGE_VAR_OP:
            return 1;
        case AML_SCOPE_OP:
        case AML_METHOD_OP:
        case AML_IF_OP:
        case AML_ELSE_OP:
        case AML_WHILE_OP:
            return 0;
        default:
            if (Code >= AML_FIELD_OP && Code <= AML_BANKFIELD_OP) return 0;
            return ByRow;
    }
}

// Both, for every one-byte opcode and every opcode after the extended
// prefix, so that the printer reads them instead of branching on the code
// for each op.
struct CodeShape {
    uint8_t Block;
    uint8_t CommaList;
};
constexpr size_t CodeShapeCount = 256 + LongOpcodeCount;
constexpr auto CodeShapes = [] {
    std::array<CodeShape, CodeShapeCount> Shapes{};
    for (size_t I = 0; I < CodeShapeCount; ++I) {
        uint16_t Code = static_cast<uint16_t>(I < 256 ? I : ((AML_EXTENDED_OP_PREFIX << 8) | (I - 256)));
        Shapes[I] = {CodeBlock(Code), CodeCommaList(Code)};
    }
    return Shapes;
}();
static_assert(CodeShapes[AML_ELSE_OP].Block == BlockBraces && CodeShapes[256 + (AML_EVENT_OP & 0xFF)].Block == BlockParens);

inline CodeShape ShapeOf(uint16_t Code) {
    if ((Code >> 8) == 0) return CodeShapes[Code];
    if ((Code >> 8) == AML_EXTENDED_OP_PREFIX && (Code & 0xFF) < LongOpcodeCount) return CodeShapes[256 + (Code & 0xFF)];
    return {CodeBlock(Code), CodeCommaList(Code)};
}

uint32_t BlockOf(CodeShape Shape, const ParseOp* Op, const OpcodeInfo* Row) {
    if (Shape.Block == ByRow) return (Row->Flags & OpFlagHasArgs) ? BlockParens : BlockNone;
    if (Shape.Block == ByBufferForm) return Op->DisplayAs == SHOW_UNICODE ? BlockNone : (BlockParens | BlockBraces);
    return Shape.Block;
}

bool CommaListOf(CodeShape Shape, const OpcodeInfo* Row) {
    if (Shape.CommaList == ByRow) return (Row->Flags & OpFlagHasArgs) != 0;
    return Shape.CommaList != 0;
}

// Braces and parentheses of an op, from its code and its catalog row.
uint32_t BlockType(const ParseOp* Op, const OpcodeInfo* Row) { return BlockOf(ShapeOf(Op->AmlCode), Op, Row); }

// Whether the arguments of an op are a comma-separated list.
bool IsCommaList(const ParseOp* Op, const OpcodeInfo* Row) { return CommaListOf(ShapeOf(Op->AmlCode), Row); }

// The Block of facts not known yet.
constexpr uint32_t UnknownBlock = 0xFFFFFFFF;

// What the printer asks about an op several times: its catalog row and,
// once the op itself is printed, its braces and parentheses (a Buffer's
// depend on the form its keyword chose) and whether its arguments are a
// comma list. The walk keeps these for every op on its path, so that each
// op looks its row up once.
struct OpFacts {
    const ParseOp* Op = nullptr;
    const OpcodeInfo* Row = nullptr;
    uint32_t Block = BlockNone;
    bool CommaList = false;
};

OpFacts FactsOf(const ParseOp* Op) {
    OpFacts Facts;
    Facts.Op = Op;
    if (Op == nullptr) return Facts;
    Facts.Row = PsGetOpcodeInfo(Op->AmlCode);
    Facts.Block = BlockType(Op, Facts.Row);
    Facts.CommaList = IsCommaList(Op, Facts.Row);
    return Facts;
}

bool IsParamList(const ParseOp* Op) { return Op != nullptr && (Op->DisplayFlags & DISPLAY_PARAMLIST) != 0; }

bool IsEmptyNamePath(const ParseOp* Op) {
    return Op->AmlCode == AML_NAMEPATH_OP && (Op->Value.String == nullptr || Op->Value.String[0] == 0);
}

// Prints ", " when another list member follows Op (whose parent's arguments
// are a comma list or not); true when it did.
bool CommaIfListMember(const ParseOp* Op, bool ParentCommaList) {
    const ParseOp* Next = Op->Next;
    if (Next == nullptr) return false;
    if (ParentCommaList) {
        if (!IsParamList(Op) || IsParamList(Next)) {
            // An omitted last target prints nothing, and no comma before it.
            if (Next->Next == nullptr && IsEmptyNamePath(Next)) return false;
            DmWrite(", ");
            return true;
        }
        return false;
    }
    if (IsParamList(Op) && IsParamList(Next)) {
        DmWrite(", ");
        return true;
    }
    return false;
}

// Four characters of the name an op declares or refers to.
bool OpNameSeg(const ParseOp* Op, char* Seg) {
    if (Op->NsNode != nullptr) {
        std::memcpy(Seg, NsNameText(Op->NsNode->Name), 4);
        return true;
    }
    // A name path carries its name as its value; an op of the parser's
    // common form has no declared name at all.
    if (Op->AmlCode == AML_NAMEPATH_OP) return DmLastNameSeg(Op->Value.String, Seg);
    if ((Op->OpFlags & ParseOpGeneric) != 0) return false;
    if (Op->Name != 0) {
        std::memcpy(Seg, NsNameText(Op->Name), 4);
        return true;
    }
    return DmLastNameSeg(reinterpret_cast<const char*>(Op->Path), Seg);
}

// "  // _HID: Hardware ID" for a predefined name, once per op.
void PredefinedComment(ParseOp* Op) {
    if (Op == nullptr || (Op->DisplayFlags & DISPLAY_COMMENTED) != 0) return;
    char Seg[4];
    if (!OpNameSeg(Op, Seg) || Seg[0] != '_') return;
    Op->DisplayFlags |= DISPLAY_COMMENTED;
    const char* Family = nullptr;
    const char* Description = DmPredefinedDescription(Seg, &Family);
    if (Description == nullptr) return;
    // "  // %4.4s: %s": the name up to a NUL, right-aligned in four columns.
    size_t Shown = 0;
    while (Shown < 4 && Seg[Shown] != 0) ++Shown;
    ConsoleWrite("  // ", 5);
    ConsoleWrite(DmBlanks.Text, 4 - Shown);
    ConsoleWrite(Seg, Shown);
    ConsoleWrite(": ", 2);
    DmWrite(Description);
}

// The comment of the Name whose value the block of a parameter list is.
void EnclosingNameComment(const ParseOp* ParamOp) {
    const ParseOp* Block = ParamOp->Parent;
    if (Block != nullptr && Block->Parent != nullptr && Block->Parent->AmlCode == AML_NAME_OP) {
        PredefinedComment(Block->Parent);
    }
}

void CheckEisaId(ParseOp* Op) {
    if (Op->AmlCode != AML_WORDCONST_OP && Op->AmlCode != AML_DWORDCONST_OP) return;
    char Text[8];
    if (DmDecodeEisaId(static_cast<uint32_t>(Op->Value.Integer), Text)) Op->DisplayAs = SHOW_EISAID;
}

// Name _HID and Name _CID values (and each element of a _CID package).
void CheckNameForEisaId(ParseOp* NameOp) {
    char Seg[4];
    if (!OpNameSeg(NameOp, Seg)) return;
    ParseOp* Value = NameOp->Value.Arg;
    if (Value == nullptr) return;
    if (std::memcmp(Seg, "_HID", 4) == 0) {
        CheckEisaId(Value);
    } else if (std::memcmp(Seg, "_CID", 4) == 0) {
        if (Value->AmlCode == AML_PACKAGE_OP || Value->AmlCode == AML_PACKAGE_VAR_OP) {
            for (ParseOp* Element = Value->Value.Arg; Element != nullptr; Element = Element->Next) {
                CheckEisaId(Element);
            }
        } else {
            CheckEisaId(Value);
        }
    }
}

void PrintRegionSpace(uint64_t Space) {
    if (Space < RegionSpaceCount) {
        DmWrite(RegionSpaceNames[Space]);
        DmWrite(", ");
    } else if (Space == RegionSpaceFixedHardware) {
        DmWriteAll(RegionSpaceFixedHardwareName, ", ");
    } else {
        DmWriteHex(Space & 0xFF, 2);
        DmWrite(", ");
    }
}

const char* const UpdateRules[] = {"Preserve", "WriteAsOnes", "WriteAsZeros", "InvalidUpdateRule"};

void PrintFieldFlags(uint64_t Flags) {
    DmWrite(DmAccessTypeName(static_cast<uint32_t>(Flags)));
    DmWrite((Flags & 0x10) ? ", Lock, " : ", NoLock, ");
    DmWrite(UpdateRules[(Flags >> 5) & 3]);
    DmWrite(")");
}

// Prints an argument that the parent prints itself, and keeps the walk off it.
ParseOp* TakeIgnoredArg(ParseOp* Arg) {
    if (Arg != nullptr) Arg->DisplayFlags |= DISPLAY_IGNORE;
    return Arg;
}

void PrintNameArg(ParseOp* Arg) {
    if (Arg == nullptr) return;
    TakeIgnoredArg(Arg);
    if (Arg->AmlCode == AML_NAMEPATH_OP) DmPrintNamePath(Arg->Value.String);
    DmWrite(", ");
}

AslStatus PrintTree(ParseOp* Start, DmWalkInfo* Info);

void PrintFieldHead(ParseOp* Op, DmWalkInfo* Info) {
    Info->BitOffset = 0;
    ParseOp* Arg = Op->Value.Arg;
    PrintNameArg(Arg);
    if (Arg) Arg = Arg->Next;
    if (Op->AmlCode != AML_FIELD_OP) {
        PrintNameArg(Arg);
        if (Arg) Arg = Arg->Next;
    }
    if (Op->AmlCode == AML_BANKFIELD_OP && Arg != nullptr) {
        // The bank value is an expression printed inline.
        DmWalkInfo Inline = *Info;
        Inline.NoNewline = true;
        Inline.Level = Info->Level + 1;
        (void)PrintTree(Arg, &Inline);
        TakeIgnoredArg(Arg);
        DmWrite(", ");
        Arg = Arg->Next;
    }
    uint64_t Flags = 0;
    if (Arg != nullptr) {
        TakeIgnoredArg(Arg);
        Flags = Arg->Value.Integer;
    }
    PrintFieldFlags(Flags);
}

void PrintMethodFlags(ParseOp* Op) {
    ParseOp* FlagsOp = TakeIgnoredArg(Op->Value.Arg);
    uint32_t Flags = FlagsOp ? static_cast<uint32_t>(FlagsOp->Value.Integer) : 0;
    // ", 2, NotSerialized, 15)" at most.
    char Text[32];
    size_t At = 0;
    auto Put = [&](const char* Piece) {
        size_t Length = std::strlen(Piece);
        std::memcpy(Text + At, Piece, Length);
        At += Length;
    };
    Put(", ");
    Text[At++] = static_cast<char>('0' + (Flags & 7));
    Put((Flags & 8) == 0 ? ", NotSerialized" : ", Serialized");
    uint32_t SyncLevel = (Flags >> 4) & 0xF;
    if ((Flags >> 4) != 0) {
        Put(", ");
        if (SyncLevel >= 10) Text[At++] = '1';
        Text[At++] = static_cast<char>('0' + SyncLevel % 10);
    }
    Text[At++] = ')';
    ConsoleWrite(Text, At);
}

void MarkParamList(ParseOp* Arg, uint32_t Count) {
    for (uint32_t I = 0; I < Count && Arg != nullptr; ++I, Arg = Arg->Next) Arg->DisplayFlags |= DISPLAY_PARAMLIST;
}

// Name and arguments of a named op, after its " (". False when the opening
// brace comes later, after the parameter list.
bool PrintNamedOp(ParseOp* Op) {
    if (Op->AmlCode == AML_ALIAS_OP) PrintNameArg(Op->Value.Arg);
    if (Op->Path != nullptr) {
        DmPrintNamePath(reinterpret_cast<const char*>(Op->Path));
    } else if (Op->NsNode != nullptr) {
        DmPrintNameSeg(NsNameText(Op->NsNode->Name));
    } else {
        DmPrintNameSeg(NsNameText(Op->Name));
    }
    switch (Op->AmlCode) {
        case AML_ALIAS_OP:
        case AML_EVENT_OP:
            break;
        case AML_NAME_OP:
            CheckNameForEisaId(Op);
            DmWrite(", ");
            break;
        case AML_SCOPE_OP:
        case AML_DEVICE_OP:
        case AML_THERMALZONE_OP:
            DmWrite(")");
            break;
        case AML_METHOD_OP:
            PrintMethodFlags(Op);
            PredefinedComment(Op);
            break;
        case AML_MUTEX_OP:
        case AML_DATATABLEREGION_OP:
            DmWrite(", ");
            break;
        case AML_OPERATIONREGION_OP: {
            DmWrite(", ");
            ParseOp* Space = TakeIgnoredArg(Op->Value.Arg);
            PrintRegionSpace(Space ? Space->Value.Integer : 0);
            break;
        }
        case AML_PROCESSOR_OP:
            DmWrite(", ");
            MarkParamList(Op->Value.Arg, 3);
            return false;
        case AML_POWERRESOURCE_OP:
            DmWrite(", ");
            MarkParamList(Op->Value.Arg, 2);
            return false;
        default:
            ConsolePrint("*** Unhandled named opcode %X\n", Op->AmlCode);
            break;
    }
    return true;
}

// A line break, then an opening brace on a line of its own at Level.
void PrintOpenBrace(uint32_t Level) {
    char Text[1 + MaxIndentLevel * 4 + 2];
    int Width = DmIndentWidth(Level);
    Text[0] = '\n';
    std::memset(Text + 1, ' ', static_cast<size_t>(Width));
    Text[1 + Width] = '{';
    Text[2 + Width] = '\n';
    ConsoleWrite(Text, static_cast<size_t>(Width) + 3);
}

// An External opcode, where it stands, in the form that makes the compiler
// write it again: External (name, type keyword, argument count). A type
// byte no keyword writes is only named in a comment; the declaration block
// at the top then declares the name.
void PrintExternalOp(ParseOp* Op, uint32_t Level, DmWalkInfo* Info) {
    const ParseOp* Name = Op->Value.Arg;
    const ParseOp* Type = Name != nullptr ? Name->Next : nullptr;
    const ParseOp* Count = Type != nullptr ? Type->Next : nullptr;
    if (Name == nullptr || Name->AmlCode != AML_NAMEPATH_OP || Name->Value.String == nullptr || Count == nullptr) {
        return;
    }
    DmIndent(Level);
    Info->LastLevel = Level;
    Info->Count = 0;
    const char* Keyword = Type->Value.Integer <= 0xFF ? DmObjectTypeKeyword(static_cast<uint8_t>(Type->Value.Integer))
                                                      : nullptr;
    if (Keyword == nullptr) {
        DmWrite("/* External opcode for ");
        DmPrintNamePath(Name->Value.String);
        ConsolePrint(" with object type 0x%2.2X: no type keyword writes it */\n",
                     static_cast<unsigned>(Type->Value.Integer & 0xFF));
        return;
    }
    DmWrite("External (");
    DmPrintNamePath(Name->Value.String);
    ConsolePrint(", %s, %u)\n", Keyword, static_cast<unsigned>(Count->Value.Integer & 0xFF));
    // A blank line parts a run of them from the terms that follow.
    if (Op->Next != nullptr && Op->Next->AmlCode != AML_EXTERNAL_OP) DmWrite("\n");
}

// Down callback of the printer. Row is the op's catalog row, Parent what
// the walk knows of the op's parent; Own gets the op's braces and comma list
// once they are known, or keeps an unknown Block. Both callbacks are built
// into the walk that calls them for every op: the facts they read then stay
// in registers, and a tenth of the printer's instructions go.
[[gnu::always_inline]] inline AslStatus DescendingOp(ParseOp* Op, uint32_t Level, DmWalkInfo* Info,
                                                     const OpFacts& Parent, const OpcodeInfo* Row, OpFacts& Own) {
    if (Op->DisplayFlags & DISPLAY_IGNORE) return AE_CTRL_DEPTH;
    if (Op->AmlCode == AML_EXTERNAL_OP) {
        PrintExternalOp(Op, Level, Info);
        return AE_CTRL_DEPTH;
    }

    if (Level == 0 && Op->Parent == nullptr && Op->AmlCode == AML_SCOPE_OP) {
        DmWrite("{\n");
        DmEmitExternals();
        return AE_OK;
    }

    if ((Parent.Block & BlockBraces) && !IsParamList(Op) && Op->AmlCode != AML_BYTELIST_OP &&
        !Info->NoNewline) {
        DmIndent(Level);
        Info->LastLevel = Level;
        Info->Count = 0;
    }

    // A symbolic form is not broken between its operands and operators.
    if (++Info->Count > 10 && Info->SymbolicDepth == 0) {
        DmWrite("\n");
        DmIndent(Info->LastLevel + 1);
        Info->Count = 0;
    }

    if (Op->OpFlags & ParseOpPastParentEnd) {
        DmWrite("/* Its package length in the table reached past the end of the enclosing package */ ");
    }
    if (Info->Symbolic && DmPrintSymbolic(Op, Info, Level)) return AE_CTRL_DEPTH;
    DmPrintOneOp(Op, Info, Row);
    if (Op->DisplayFlags & DISPLAY_IGNORE) return AE_CTRL_DEPTH;  // printed whole (Connection)

    if (Op->DisplayAs == SHOW_LNOT_OUTER) return AE_OK;
    if ((Op->AmlCode == AML_NAME_OP || Op->AmlCode == AML_RETURN_OP) && Info->Level > 0) Info->Level--;

    const CodeShape Shape = ShapeOf(Op->AmlCode);
    const uint32_t Block = BlockOf(Shape, Op, Row);
    Own.Block = Block;
    Own.CommaList = CommaListOf(Shape, Row);
    if ((Row->Flags & OpFlagHasArgs) == 0 && Op->AmlCode != AML_EVENT_OP) return AE_OK;
    if (Block & BlockParens) DmWrite(" (");

    if (Row->Flags & OpFlagNamed) {
        if (!PrintNamedOp(Op)) return AE_OK;
    } else {
        switch (Op->AmlCode) {
            case AML_BUFFER_OP: {
                ParseOp* Length = Op->Value.Arg;
                if (Length == nullptr || Op->DisplayAs == SHOW_UNICODE) return AE_OK;
                if (Op->DisplayAs == SHOW_RESOURCE) {
                    Length->DisplayFlags |= DISPLAY_IGNORE;
                    DmWrite(")");
                    if (Op->Parent && Op->Parent->AmlCode == AML_NAME_OP) PredefinedComment(Op->Parent);
                    PrintOpenBrace(Level);
                } else {
                    Length->DisplayFlags |= DISPLAY_PARAMLIST;
                }
                return AE_OK;
            }
            case AML_PACKAGE_OP:
            case AML_PACKAGE_VAR_OP:
            case AML_IF_OP:
            case AML_WHILE_OP:
                if (Op->Value.Arg) Op->Value.Arg->DisplayFlags |= DISPLAY_PARAMLIST;
                return AE_OK;
            case AML_MATCH_OP: {
                ParseOp* First = DmGetArg(Op, 1);
                ParseOp* Second = DmGetArg(Op, 3);
                if (First) First->DisplayAs = SHOW_MATCH;
                if (Second) Second->DisplayAs = SHOW_MATCH;
                break;
            }
            case AML_FIELD_OP:
            case AML_INDEXFIELD_OP:
            case AML_BANKFIELD_OP:
                PrintFieldHead(Op, Info);
                break;
            default:
                break;
        }
    }

    if (Block & BlockBraces) {
        PrintOpenBrace(Level);
    }
    return AE_OK;
}

bool IsLastTerm(const ParseOp* Op) { return Op->Next == nullptr; }

// Up callback of the printer, with what the walk knows of the op and of its
// parent.
[[gnu::always_inline]] inline AslStatus AscendingOp(ParseOp* Op, uint32_t Level, DmWalkInfo* Info,
                                                    const OpFacts& Parent, const OpFacts& Own) {
    if ((Op->DisplayFlags & DISPLAY_IGNORE) || Op->AmlCode == AML_EXTERNAL_OP) return AE_OK;

    if (Level == 0 && Op->Parent == nullptr && Op->AmlCode == AML_SCOPE_OP) {
        DmWrite("}\n\n");
        return AE_OK;
    }

    uint32_t Block = Own.Block;
    uint32_t ParentBlock = Parent.Block;
    bool IsByteList = Op->AmlCode == AML_BYTELIST_OP;
    // An operand printed alone, inside a symbolic form, is followed by the
    // form's own text.
    auto CommaAfter = [&](const ParseOp* Member, bool ParentCommaList) {
        return Member != Info->InlineRoot && CommaIfListMember(Member, ParentCommaList);
    };

    if (Op->DisplayAs == SHOW_LNOT_OUTER || Op->DisplayAs == SHOW_SYMBOLIC) {
        bool Comma = CommaAfter(Op, Parent.CommaList);
        if (!Comma && (ParentBlock & BlockBraces) && !IsParamList(Op) && !Info->NoNewline) DmWrite("\n");
    } else if (Block == BlockParens) {
        DmWrite(")");
        if (Op->AmlCode == AML_NAME_OP) {
            PredefinedComment(Op);
        } else if (Own.Row->Flags & OpFlagCreate) {
            ParseOp* Last = Op->Value.Arg;
            while (Last && Last->Next) Last = Last->Next;
            if (Last && Last->AmlCode == AML_NAMEPATH_OP) PredefinedComment(Last);
        }
        bool Comma = CommaAfter(Op, Parent.CommaList);
        if (!Comma && (ParentBlock & BlockBraces) && !IsParamList(Op) && !IsByteList && !Info->NoNewline) {
            DmWrite("\n");
        }
    } else if (Block == BlockNone) {
        bool Comma = CommaAfter(Op, Parent.CommaList);
        if (Comma) {
            if (Op->Parent && (Op->Parent->AmlCode == AML_PACKAGE_OP || Op->Parent->AmlCode == AML_PACKAGE_VAR_OP) &&
                !IsParamList(Op) && !Info->NoNewline) {
                DmWrite("\n");
            }
        } else if ((ParentBlock & BlockBraces) && !IsParamList(Op) && !IsByteList && !Info->NoNewline) {
            DmWrite("\n");
        }
    } else {
        bool Empty = (Op->DisplayFlags & DISPLAY_EMPTY_BODY) != 0;
        DmWriteIndented(Empty ? 0 : DmIndentWidth(Level), "}");
        CommaAfter(Op, Parent.CommaList);
        if (ParentBlock != BlockParens) {
            bool IfBeforeElse = Op->AmlCode == AML_IF_OP && Op->Next && Op->Next->AmlCode == AML_ELSE_OP;
            bool LastInBlock = (ParentBlock & BlockBraces) && IsLastTerm(Op);
            DmWrite(!Empty && !IfBeforeElse && !LastInBlock ? "\n\n" : "\n");
        }
    }

    if (IsParamList(Op)) {
        if (Op->Next != nullptr && IsParamList(Op->Next)) {
            // The parameter list goes on.
        } else if (Op->Next != nullptr) {
            DmWrite(")");
            EnclosingNameComment(Op);
            PrintOpenBrace(Level > 0 ? Level - 1 : 0);
        } else {
            if (Op->Parent) Op->Parent->DisplayFlags |= DISPLAY_EMPTY_BODY;
            DmWrite(") {");
        }
    }

    if (Op->AmlCode == AML_NAME_OP || Op->AmlCode == AML_RETURN_OP) Info->Level++;
    return AE_OK;
}

// The printer's walk: DmWalkTree's order and levels, with the callbacks
// called directly and the facts of each op on the path kept for its
// arguments. A fact is recomputed wherever an op's parent link does not
// lead to the op the walk came down from.
AslStatus PrintTree(ParseOp* Start, DmWalkInfo* Info) {
    if (Start == nullptr) return AE_OK;
    // Path[0]: Start's parent; Path[Depth]: the current op (Depth >= 1).
    std::vector<OpFacts> Path;
    Path.reserve(64);
    Path.push_back(FactsOf(Start->Parent));
    Path.emplace_back();
    // The path's storage, read at every step; it moves only when the path grows.
    OpFacts* Facts = Path.data();
    size_t Depth = 1;
    ParseOp* Op = Start;
    bool Visited = false;
    while (Op != nullptr) {
        if (!Visited) {
            PsPrefetchAhead(Op);
            OpFacts FreshParent;
            const OpFacts* Parent =
                Facts[Depth - 1].Op == Op->Parent ? &Facts[Depth - 1] : &(FreshParent = FactsOf(Op->Parent));
            const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
            OpFacts& Own = Facts[Depth];
            Own.Op = Op;
            Own.Row = Row;
            Own.Block = UnknownBlock;
            Info->WalkParent = Facts[Depth - 1].Op;
            AslStatus Status = DescendingOp(Op, Info->Level, Info, *Parent, Row, Own);
            if (Status == AE_CTRL_DEPTH) {
                Own.Op = nullptr;
                Visited = true;
                continue;
            }
            if (AslFailure(Status)) return Status;
            if (Own.Block == UnknownBlock) {
                Own.Block = BlockType(Op, Row);
                Own.CommaList = IsCommaList(Op, Row);
            }
            ParseOp* Child = HasArgs(Row) ? Op->Value.Arg : nullptr;
            if (Child != nullptr) {
                Info->Level++;
                Op = Child;
                if (++Depth == Path.size()) {
                    Path.emplace_back();
                    Facts = Path.data();
                }
                Facts[Depth].Op = nullptr;
            } else {
                Visited = true;
            }
            continue;
        }
        // The up callback skips an op the down callback skipped, before it
        // asks for a fact.
        if ((Op->DisplayFlags & DISPLAY_IGNORE) == 0 && Op->AmlCode != AML_EXTERNAL_OP) {
            OpFacts FreshOwn;
            OpFacts FreshParent;
            const OpFacts* Own = Facts[Depth].Op == Op ? &Facts[Depth] : &(FreshOwn = FactsOf(Op));
            const OpFacts* Parent =
                Facts[Depth - 1].Op == Op->Parent ? &Facts[Depth - 1] : &(FreshParent = FactsOf(Op->Parent));
            AslStatus Status = AscendingOp(Op, Info->Level, Info, *Parent, *Own);
            if (AslFailure(Status) && Status != AE_CTRL_DEPTH) return Status;
        }
        if (Op == Start) break;
        if (Op->Next != nullptr) {
            Op = Op->Next;
            Facts[Depth].Op = nullptr;
            Visited = false;
        } else {
            Op = Op->Parent;
            if (Depth > 1) --Depth;
            if (Info->Level > 0) Info->Level--;
        }
    }
    return AE_OK;
}

}  // namespace

ParseOp* DmGetArg(const ParseOp* Op, uint32_t Index) {
    if (Op == nullptr || !HasArgs(Op)) return nullptr;
    ParseOp* Arg = Op->Value.Arg;
    for (uint32_t I = 0; I < Index && Arg != nullptr; ++I) Arg = Arg->Next;
    return Arg;
}

AslStatus DmWalkTree(ParseOp* Start, DmWalkCallback Down, DmWalkCallback Up, DmWalkInfo* Info) {
    if (Start == nullptr) return AE_OK;
    ParseOp* Op = Start;
    bool Visited = false;
    while (Op != nullptr) {
        if (!Visited) {
            PsPrefetchAhead(Op);
            AslStatus Status = Down ? Down(Op, Info->Level, Info) : AE_OK;
            if (Status == AE_CTRL_DEPTH) {
                Visited = true;
                continue;
            }
            if (AslFailure(Status)) return Status;
            ParseOp* Child = HasArgs(Op) ? Op->Value.Arg : nullptr;
            if (Child != nullptr) {
                Info->Level++;
                Op = Child;
            } else {
                Visited = true;
            }
            continue;
        }
        if (Up != nullptr) {
            AslStatus Status = Up(Op, Info->Level, Info);
            if (AslFailure(Status) && Status != AE_CTRL_DEPTH) return Status;
        }
        if (Op == Start) break;
        if (Op->Next != nullptr) {
            Op = Op->Next;
            Visited = false;
        } else {
            Op = Op->Parent;
            if (Info->Level > 0) Info->Level--;
        }
    }
    return AE_OK;
}

void DmPrintOperand(ParseOp* Arg, DmWalkInfo* Info, uint32_t Level) {
    DmWalkInfo Inline = *Info;
    Inline.Level = Level;
    Inline.InlineRoot = Arg;
    Inline.SymbolicDepth++;
    const OpcodeInfo* Row = PsGetOpcodeInfo(Arg->AmlCode);
    if (!HasArgs(Row) || Arg->Value.Arg == nullptr || DmHasSymbolicForm(Arg, &Inline)) {
        // An operand printed without walking its arguments (most are
        // Locals, constants and names) needs none of the walk's path: the
        // two callbacks as the walk would call them.
        OpFacts Parent = FactsOf(Arg->Parent);
        Inline.WalkParent = Arg->Parent;
        OpFacts Own;
        AslStatus Status = DescendingOp(Arg, Level, &Inline, Parent, Row, Own);
        bool Printed = (Arg->DisplayFlags & DISPLAY_IGNORE) != 0 || Arg->AmlCode == AML_EXTERNAL_OP;
        if ((Status == AE_OK || Status == AE_CTRL_DEPTH) && !Printed) {
            (void)AscendingOp(Arg, Level, &Inline, Parent, FactsOf(Arg));
        }
    } else {
        (void)PrintTree(Arg, &Inline);
    }
    // The line-breaking count goes on across the operands of a line.
    Info->Count = Inline.Count;
    Info->LastLevel = Inline.LastLevel;
}

void DmDisassemble(ParseOp* Root, bool Symbolic) {
    if (Root == nullptr) return;
    ConsoleBufferScope Buffer;
    DmWalkInfo Info;
    Info.Symbolic = Symbolic;
    (void)PrintTree(Root, &Info);
}

}  // namespace velt
