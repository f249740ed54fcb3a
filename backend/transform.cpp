// backend/transform.cpp: Switch/Case/Default to While/If/Else.
#include "backend/transform.h"

#include <cstring>
#include <initializer_list>

#include "driver/messages.h"
#include "backend/opcodes.h"
#include "backend/operands.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

// Marks nodes the compiler made itself (the Name of a Switch temporary).
constexpr uint32_t NodeCompilerEmitted = 0x20000;

// Names end in one character out of 0-9 and A-Z, which gives 10 + 26 = 36 of them.
constexpr uint32_t MaxTemporaries = 36;

// Replaces the children of Parent by the given nodes, in order.
void SetChildren(ParseOp* Parent, std::initializer_list<ParseOp*> Children) {
    // Clearing each Next detaches a node from its former siblings, so a caller that still needs
    // the old chain must save it first. Null entries are not allowed, since every node is written
    // to; an empty list leaves Parent without children.
    ParseOp* Previous = nullptr;
    Parent->Child = nullptr;
    for (ParseOp* Child : Children) {
        Child->Parent = Parent;
        Child->Next = nullptr;
        if (Previous) {
            Previous->Next = Child;
        } else {
            Parent->Child = Child;
        }
        Previous = Child;
    }
}

ParseOp* NewName(const char* Name, const ParseOp* Near) {
    ParseOp* Op = OperandNewNode(PARSEOP_NAMESTRING, Near);
    // The text needs its own storage because callers pass a local buffer that is gone once
    // XformSwitch returns.
    Op->Value.String = OperandCopyString(Name);
    return Op;
}

ParseOp* NewInteger(uint16_t Keyword, uint64_t Value, const ParseOp* Near) {
    ParseOp* Op = OperandNewNode(Keyword, Near);
    Op->Value.Integer = Value;
    return Op;
}

bool IsPackage(const ParseOp* Op) {
    return Op && (Op->Keyword == PARSEOP_PACKAGE || Op->Keyword == PARSEOP_VAR_PACKAGE);
}

// The If predicate of one Case: LEqual (_T_x, V), or for a package of values
// LNot (LEqual (Match (V, MEQ, _T_x, MTR, Zero, Zero), Ones)).
ParseOp* CasePredicate(ParseOp* Value, const char* Temp, ParseOp* Near) {
    ParseOp* Predicate;
    // Match yields the index of the first equal element, or Ones if there is none, so the negated
    // comparison means "found". With _T_0 = 2 and the package {1, 2, 3}, Match gives 1, LEqual (1,
    // Ones) is false and LNot makes it true. MTR accepts any element, so the second comparison
    // never excludes one.
    if (IsPackage(Value)) {
        ParseOp* Match = OperandNewNode(PARSEOP_MATCH, Near);
        SetChildren(Match, {Value, OperandNewNode(PARSEOP_MATCHTYPE_MEQ, Near), NewName(Temp, Near),
                            OperandNewNode(PARSEOP_MATCHTYPE_MTR, Near), NewInteger(PARSEOP_ZERO, 0, Near),
                            NewInteger(PARSEOP_ZERO, 0, Near)});
        ParseOp* Equal = OperandNewNode(PARSEOP_LEQUAL, Near);
        SetChildren(Equal, {Match, NewInteger(PARSEOP_ONES, ~0ull, Near)});
        Predicate = OperandNewNode(PARSEOP_LNOT, Near);
        SetChildren(Predicate, {Equal});
    } else {
        Predicate = OperandNewNode(PARSEOP_LEQUAL, Near);
        SetChildren(Predicate, {NewName(Temp, Near), Value});
    }
    Predicate->NodeFlags |= NODE_IS_TERM_ARG;
    return Predicate;
}

// Initial value of the temporary by its type.
ParseOp* TemporaryValue(uint32_t Type, const ParseOp* Near) {
    if (Type == TypeMaskString) {
        ParseOp* Text = OperandNewNode(PARSEOP_STRING_LITERAL, Near);
        Text->Value.String = OperandCopyString("");
        return Text;
    }
    if (Type == TypeMaskBuffer) {
        // Buffer (Zero) {}: an empty buffer.
        ParseOp* Buffer = OperandNewNode(PARSEOP_BUFFER, Near);
        SetChildren(Buffer, {NewInteger(PARSEOP_ZERO, 1, Near), OperandNewNode(PARSEOP_DEFAULT_ARG, Near)});
        return Buffer;
    }
    return NewInteger(PARSEOP_ZERO, 0, Near);
}

// Inserts Name (_T_x, value) as the first statement of Scope (a Method or
// the DefinitionBlock), after its six operands.
void InsertTemporary(ParseOp* Scope, const char* Temp, uint32_t Type, const ParseOp* Near) {
    ParseOp* Name = OperandNewNode(PARSEOP_NAME, Near);
    Name->NodeFlags |= NodeCompilerEmitted;
    ParseOp* Declared = OperandNewNode(PARSEOP_NAMESEG, Near);
    Declared->Value.String = OperandCopyString(Temp);
    Declared->NodeFlags |= NODE_IS_NAME_DECLARATION;
    SetChildren(Name, {Declared, TemporaryValue(Type, Near)});

    Name->Parent = Scope;
    ParseOp* After = OperandChild(Scope, 5);
    if (After) {
        // Each new declaration goes directly behind the operands, so a later Switch in the same
        // scope has its temporary declared ahead of the earlier ones.
        Name->Next = After->Next;
        After->Next = Name;
    } else {
        // A scope without its operands: append at the end.
        ParseOp** Link = &Scope->Child;
        while (*Link) Link = &(*Link)->Next;
        *Link = Name;
    }
}

}  // namespace

// Relinks the existing Case and Default nodes rather than copying them: the cases become a nested
// If/Else chain, a declaration goes into the enclosing scope, and Op itself turns into the While.
// Parent links must stay right throughout, because a Switch nested in a Case body climbs them to
// find its scope.
void XformSwitch(ParseOp* Op) {
    // Checked before an index is taken, so the highest one used is 35. Past the limit the node
    // stays a Switch and an error is reported.
    if (BackendState.TempCount >= MaxTemporaries) {
        ReportAtNode(LevelError, Msg::TooManyTemporaries, Op, nullptr);
        return;
    }
    uint32_t Index = BackendState.TempCount++;
    // Index 9 gives _T_9, 10 gives _T_A and 35 gives _T_Z: four characters, the full length of an
    // AML name segment.
    char Temp[5] = {'_', 'T', '_', static_cast<char>(Index < 10 ? '0' + Index : 'A' + (Index - 10)), 0};

    ParseOp* Predicate = Op->Child;
    if (!Predicate) return;
    const KeywordMapEntry* Row = CodeMapEntry(Predicate->Keyword);
    uint32_t Type = Row ? Row->TypeMask : 0;
    // The mask must equal exactly one of the three types. A keyword without a row, or one whose
    // mask has several bits set, draws the warning and gets an integer temporary.
    if (Type != TypeMaskInteger && Type != TypeMaskString && Type != TypeMaskBuffer) {
        ReportAtNode(LevelWarning, Msg::SwitchType, Predicate, nullptr);
        Type = TypeMaskInteger;
    }

    ParseOp* FirstIf = nullptr;
    ParseOp* LastIf = nullptr;
    ParseOp* Default = nullptr;
    ParseOp* Next = nullptr;
    for (ParseOp* Item = Predicate->Next; Item; Item = Next) {
        // Saved now because turning a Case into an If clears its Next.
        Next = Item->Next;
        if (Item->Keyword == PARSEOP_CASE) {
            ParseOp* Value = Item->Child;
            // Has to be read before CasePredicate, which moves Value under a new parent and clears
            // its Next.
            ParseOp* Body = Value ? Value->Next : nullptr;
            CodeSetKeyword(Item, PARSEOP_IF);
            if (Value) {
                ParseOp* Condition = CasePredicate(Value, Temp, Item);
                Condition->Parent = Item;
                Condition->Next = Body;
                Item->Child = Condition;
            }
            Item->Next = nullptr;
            if (!FirstIf) {
                FirstIf = Item;
            } else {
                // Each further If sits inside an Else that is the sibling of the previous If. Case
                // 1, Case 2, Case 3 become If 1, Else { If 2, Else { If 3 } }.
                ParseOp* Else = OperandNewNode(PARSEOP_ELSE, Item);
                SetChildren(Else, {Item});
                Else->Parent = LastIf->Parent;
                LastIf->Next = Else;
            }
            LastIf = Item;
        } else if (Item->Keyword == PARSEOP_DEFAULT) {
            // The first Default is kept; a later one is reported and never linked into the result.
            if (Default) {
                ReportAtNode(LevelError, Msg::SwitchMultipleDefaults, Item, nullptr);
            } else {
                Default = Item;
            }
        } else {
            DebugPrint(0, "Unknown parse opcode for switch statement: %s (%u)\n", CodeKeywordName(Item->Keyword),
                       static_cast<unsigned>(Item->Keyword));
        }
    }
    // Attached only after the loop, so a Default written before or between the cases still becomes
    // the Else of the last If.
    if (Default && LastIf) {
        CodeSetKeyword(Default, PARSEOP_ELSE);
        Default->Next = nullptr;
        Default->Parent = LastIf->Parent;
        LastIf->Next = Default;
    }
    if (!FirstIf) {
        ReportAtNode(LevelError, Msg::SwitchNoCase, Op, nullptr);
    }

    // The enclosing method, or the DefinitionBlock outside any method.
    ParseOp* Scope = Op->Parent;
    while (Scope && Scope->Keyword != PARSEOP_METHOD && Scope->Keyword != PARSEOP_DEFINITIONBLOCK) {
        Scope = Scope->Parent;
    }
    if (Scope) InsertTemporary(Scope, Temp, Type, Op);
    if (Scope && Scope->Keyword == PARSEOP_METHOD) {
        // The temporary is a named object created on each run of the method, so two threads inside
        // it at once would collide on the name. A second Switch finds the rule already set and
        // adds no remark.
        ParseOp* Serialize = OperandChild(Scope, 2);
        if (Serialize && Serialize->Keyword != PARSEOP_SERIALIZERULE_SERIAL) {
            ReportAtNode(LevelRemark, Msg::MethodMarkedSerialized, Scope, "Due to use of Switch operator");
            CodeSetKeyword(Serialize, PARSEOP_SERIALIZERULE_SERIAL);
            Serialize->Value.Integer = 1;
        }
    }

    // While (One) { Store (predicate, _T_x) If ... Else ... Break }
    ParseOp* Store = OperandNewNode(PARSEOP_STORE, Op);
    ParseOp* Target = NewName(Temp, Op);
    Target->NodeFlags |= NODE_IS_TARGET;
    Predicate->Next = nullptr;
    SetChildren(Store, {Predicate, Target});
    // Changing the keyword in place keeps Op's own position among its siblings and its parent.
    CodeSetKeyword(Op, PARSEOP_WHILE);
    ParseOp* One = NewInteger(PARSEOP_ONE, 1, Op);
    ParseOp* Break = OperandNewNode(PARSEOP_BREAK, Op);
    // This drops the old child list; the cases stay reachable through FirstIf and Default.
    SetChildren(Op, {One, Store});
    // The If keeps the Else that follows it; without a Case the Default body stays as it is.
    ParseOp* Chain = FirstIf ? FirstIf : Default;
    ParseOp* Tail = Store;
    if (Chain) {
        // Without a Case, Default may still point at items that followed it in the Switch.
        if (!FirstIf) Chain->Next = nullptr;
        Store->Next = Chain;
        // Stops on the last sibling, not past it, so Tail is never null when Break is appended.
        for (Tail = Chain; Tail; Tail = Tail->Next) {
            Tail->Parent = Op;
            if (!Tail->Next) break;
        }
    }
    // Ends the While after one pass. A Break written in a Case body leaves the same While, and so
    // skips the rest of the Switch.
    Tail->Next = Break;
    Break->Parent = Op;
}

AslStatus XformWalk(ParseOp* Op, uint32_t, void*) {
    if (Op->AmlCode == RawByte) return AE_OK;
    switch (Op->Keyword) {
        case PARSEOP_METHOD:
            // A pre-order walk reaches the Method before its Switches, so each method starts again
            // at _T_0 and has the limit to itself.
            BackendState.TempCount = 0;
            break;
        case PARSEOP_DEFINITIONBLOCK: {
            ParseOp* Signature = OperandChild(Op, 1);
            const char* Text =
                Signature && Signature->Keyword == PARSEOP_STRING_LITERAL ? Signature->Value.String : nullptr;
            // Only ever switched off here: a signature that is absent, not a string literal or
            // anything but DSDT does so.
            if (!Text || std::strcmp(Text, "DSDT") != 0) BackendState.OptimizeNamePaths = false;
            break;
        }
        case PARSEOP_SWITCH:
            XformSwitch(Op);
            break;
        default:
            break;
    }
    return AE_OK;
}

void XformParseTree(ParseOp* Root, bool RootOnly) {
    if (!Root) return;
    // Skips the descent, so a Switch or DefinitionBlock below Root would stay unhandled.
    if (RootOnly) {
        (void)XformWalk(Root, 0, nullptr);
        return;
    }
    (void)BackendWalk(Root, WalkOrder::Pre, XformWalk, nullptr, nullptr);
}

}  // namespace velt
