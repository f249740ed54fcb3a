// disassembler/emit_symbolic.cpp: the symbolic forms of the printer
// ("Local0 = (Arg0 + One)", "If ((Local0 == One))", "Local0++", "P [One]").
// A form is chosen only where the compiler turns it back into the bytes of
// the classic form; every rule of where that holds is in SymbolicChoiceOf.
#include <array>
#include <cstring>

#include "disassembler/emit.h"
#include "disassembler/emit_internal.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/parseop.h"

namespace velt {

namespace {

enum class Form : uint8_t {
    None,
    Binary,      // Add (A, B, T): T = (A + B), T += B, (A + B)
    Divide,      // Divide (A, B, R, Q): Q = (A / B), Q /= B, (A / B)
    Complement,  // Not (X, T): T = ~X, ~X
    Postfix,     // Increment (X): X++, P [I]++
    Compare,     // LEqual (A, B): (A == B)
    LogicalNot,  // LNot (X): !X, and (A != B) over LEqual
    Assign,      // Store (S, D): D = S
    Index,       // Index (P, I, T): T = P [I], P [I]
};

struct SymbolicRow {
    uint16_t Code;
    Form Kind;
    const char* Operator;  // compound assignment: the operator and "="
    const char* Negated;   // a comparison under LNot: "!=", "<=", ">="
};

constexpr SymbolicRow SymbolicRows[] = {
    {AML_ADD_OP, Form::Binary, "+", nullptr},
    {AML_SUBTRACT_OP, Form::Binary, "-", nullptr},
    {AML_MULTIPLY_OP, Form::Binary, "*", nullptr},
    {AML_MOD_OP, Form::Binary, "%", nullptr},
    {AML_SHIFTLEFT_OP, Form::Binary, "<<", nullptr},
    {AML_SHIFTRIGHT_OP, Form::Binary, ">>", nullptr},
    {AML_AND_OP, Form::Binary, "&", nullptr},
    {AML_OR_OP, Form::Binary, "|", nullptr},
    {AML_XOR_OP, Form::Binary, "^", nullptr},
    {AML_DIVIDE_OP, Form::Divide, "/", nullptr},
    {AML_NOT_OP, Form::Complement, "~", nullptr},
    {AML_INCREMENT_OP, Form::Postfix, "++", nullptr},
    {AML_DECREMENT_OP, Form::Postfix, "--", nullptr},
    {AML_LEQUAL_OP, Form::Compare, "==", "!="},
    {AML_LGREATER_OP, Form::Compare, ">", "<="},
    {AML_LLESS_OP, Form::Compare, "<", ">="},
    {AML_LAND_OP, Form::Compare, "&&", nullptr},
    {AML_LOR_OP, Form::Compare, "||", nullptr},
    {AML_LNOT_OP, Form::LogicalNot, "!", nullptr},
    {AML_STORE_OP, Form::Assign, "=", nullptr},
    {AML_INDEX_OP, Form::Index, "[", nullptr},
};

// Row of each one-byte opcode (all symbolic opcodes are one byte), plus one:
// 0 for none.
constexpr std::array<uint8_t, 256> SymbolicIndex = [] {
    std::array<uint8_t, 256> Index{};
    for (size_t I = 0; I < std::size(SymbolicRows); ++I) Index[SymbolicRows[I].Code] = static_cast<uint8_t>(I + 1);
    return Index;
}();
static_assert(std::size(SymbolicRows) < 255);

const SymbolicRow* RowOf(uint16_t Code) {
    if (Code > 0xFF || SymbolicIndex[Code] == 0) return nullptr;
    return &SymbolicRows[SymbolicIndex[Code] - 1];
}

// Symbolic forms nest through the printer's walk; past this depth the rest
// prints in the classic form, so a hostile table cannot exhaust the stack.
constexpr uint32_t MaxSymbolicDepth = 100;

// Where an op stands in its parent.
enum class Place : uint8_t {
    None,         // nothing symbolic (data, names, SuperNames of classic ops)
    Statement,    // a term of a body
    Expression,   // an operand that is a TermArg
    Destination,  // the target of an op printed symbolically
};

bool IsParseArg(ParseArgType Type, uint32_t Code) { return static_cast<uint32_t>(Type) == Code; }

Place PlaceOf(const ParseOp* Op) {
    const ParseOp* Parent = Op->Parent;
    if (Parent == nullptr) return Place::None;
    if (Parent->AmlCode == AML_METHODCALL_OP) {
        // The called name, then the arguments.
        return Parent->Value.Arg != Op ? Place::Expression : Place::None;
    }
    const OpcodeInfo* Row = PsGetOpcodeInfo(Parent->AmlCode);
    if ((Row->Flags & OpFlagHasArgs) == 0) return Place::None;
    // A named op holds its own name; its other arguments are ops in order.
    bool HoldsName = (Row->Flags & OpFlagNamed) != 0;
    const ParseOp* Arg = Parent->Value.Arg;
    for (uint32_t Types = Row->ParseArgTypes; GetArgType(Types) != 0; Types = NextArgType(Types)) {
        uint32_t Type = GetArgType(Types);
        if (IsParseArg(ParseArgType::PkgLength, Type)) continue;
        if (HoldsName && (IsParseArg(ParseArgType::DeclName, Type) || IsParseArg(ParseArgType::NameString, Type))) {
            continue;
        }
        if (IsParseArg(ParseArgType::TermList, Type) || IsParseArg(ParseArgType::ObjectList, Type)) {
            return Place::Statement;
        }
        if (Arg == nullptr) return Place::None;
        if (Arg == Op) {
            if (IsParseArg(ParseArgType::TermArg, Type)) return Place::Expression;
            bool Target = IsParseArg(ParseArgType::SuperName, Type) || IsParseArg(ParseArgType::Target, Type);
            return Target && Parent->DisplayAs == SHOW_SYMBOLIC ? Place::Destination : Place::None;
        }
        Arg = Arg->Next;
    }
    return Place::None;
}

bool IsLocalOrArg(const ParseOp* Op) { return Op->AmlCode >= AML_LOCAL0 && Op->AmlCode <= AML_ARG0 + 6; }

bool IsEmptyTarget(const ParseOp* Op) {
    return Op->AmlCode == AML_NAMEPATH_OP && (Op->Value.String == nullptr || Op->Value.String[0] == 0);
}

bool IsName(const ParseOp* Op) { return Op->AmlCode == AML_NAMEPATH_OP && !IsEmptyTarget(Op); }

// A Local, an Arg or a name: what "X += Y" stands on.
bool IsSimple(const ParseOp* Op) { return IsLocalOrArg(Op) || IsName(Op); }

// The same simple operand twice, as "X += Y" needs for Add (X, Y, X).
bool SameSimple(const ParseOp* A, const ParseOp* B) {
    if (!IsSimple(A) || A->AmlCode != B->AmlCode) return false;
    if (IsLocalOrArg(A)) return true;
    uint32_t Length = DmNameStringLength(A->Value.String);
    return Length == DmNameStringLength(B->Value.String) && std::memcmp(A->Value.String, B->Value.String, Length) == 0;
}

// What "P [I]" stands on: a simple operand, a DerefOf or a call.
bool IsIndexBase(const ParseOp* Op) {
    return IsSimple(Op) || Op->AmlCode == AML_DEREFOF_OP || Op->AmlCode == AML_METHODCALL_OP;
}

// An Index that prints as "P [I]": no target, a base of that kind.
bool IsIndexForm(const ParseOp* Op) {
    if (Op->AmlCode != AML_INDEX_OP) return false;
    const ParseOp* Base = Op->Value.Arg;
    const ParseOp* Position = Base ? Base->Next : nullptr;
    const ParseOp* Target = Position ? Position->Next : nullptr;
    return Target != nullptr && Target->Next == nullptr && IsIndexBase(Base) && IsEmptyTarget(Target);
}

// What "D = ..." may stand on: a Local, an Arg, Debug, a name, "P [I]",
// RefOf or DerefOf.
bool IsDestination(const ParseOp* Op) {
    return IsSimple(Op) || Op->AmlCode == AML_DEBUG_OP || Op->AmlCode == AML_DEREFOF_OP ||
           Op->AmlCode == AML_REFOF_OP || IsIndexForm(Op);
}

// The chosen form: the row, and the arguments it prints.
struct SymbolicChoice {
    const SymbolicRow* Row = nullptr;
    ParseOp* Args[4] = {};
    bool Assigns = false;   // "T = ..." in front
    bool Compound = false;  // "T op= B"
    bool Negated = false;   // LNot over a comparison: Args are the comparison's
};

// The arguments of Op when it has exactly Count of them.
bool TakeArgs(const ParseOp* Op, uint32_t Count, ParseOp** Args) {
    ParseOp* Arg = Op->Value.Arg;
    for (uint32_t I = 0; I < Count; ++I, Arg = Arg->Next) {
        if (Arg == nullptr) return false;
        Args[I] = Arg;
    }
    return Arg == nullptr;
}

// The one place that decides: the symbolic form of Op at its place, or
// none where only the classic form recompiles to the same bytes. An
// assignment takes its destination into the target of the operator on its
// right (T = A + B is Add (A, B, T)), so an op with a target prints "T = "
// only as a statement, and one without a target only inside an expression;
// a Store prints "=" only as a statement and only when its source has no
// target of its own (a Store of an Add or of a Store stays classic).
SymbolicChoice SymbolicChoiceOf(const ParseOp* Op, Place Where) {
    SymbolicChoice Choice;
    const SymbolicRow* Row = RowOf(Op->AmlCode);
    if (Row == nullptr || Where == Place::None || Op->DisplayAs == SHOW_LNOT_INNER) return Choice;
    ParseOp** Args = Choice.Args;
    bool Statement = Where == Place::Statement;
    bool Expression = Where == Place::Expression;
    bool Chosen = false;
    switch (Row->Kind) {
        case Form::Binary:
        case Form::Complement: {
            uint32_t Count = Row->Kind == Form::Binary ? 3 : 2;
            if (!TakeArgs(Op, Count, Args)) break;
            const ParseOp* Target = Args[Count - 1];
            if (Expression && IsEmptyTarget(Target)) {
                Chosen = true;
            } else if (Statement && IsDestination(Target)) {
                Chosen = Choice.Assigns = true;
                Choice.Compound = Row->Kind == Form::Binary && SameSimple(Args[0], Target);
            }
            break;
        }
        case Form::Divide:
            if (!TakeArgs(Op, 4, Args) || !IsEmptyTarget(Args[2])) break;
            if (Expression && IsEmptyTarget(Args[3])) {
                Chosen = true;
            } else if (Statement && IsDestination(Args[3])) {
                Chosen = Choice.Assigns = true;
                Choice.Compound = SameSimple(Args[0], Args[3]);
            }
            break;
        case Form::Postfix:
            Chosen = (Statement || Expression) && TakeArgs(Op, 1, Args) && (IsSimple(Args[0]) || IsIndexForm(Args[0]));
            break;
        case Form::Compare:
            Chosen = Expression && TakeArgs(Op, 2, Args);
            break;
        case Form::LogicalNot: {
            if (!Expression || !TakeArgs(Op, 1, Args)) break;
            const SymbolicRow* Inner = RowOf(Args[0]->AmlCode);
            ParseOp* Compared[2] = {};
            if (Inner != nullptr && Inner->Negated != nullptr && TakeArgs(Args[0], 2, Compared)) {
                Choice.Negated = true;
                Row = Inner;
                Args[0] = Compared[0];
                Args[1] = Compared[1];
            }
            Chosen = true;
            break;
        }
        case Form::Assign: {
            if (!Statement || !TakeArgs(Op, 2, Args) || !IsDestination(Args[1])) break;
            Chosen = (PsGetOpcodeInfo(Args[0]->AmlCode)->Flags & OpFlagHasTarget) == 0;
            break;
        }
        case Form::Index:
            if (!TakeArgs(Op, 3, Args) || !IsIndexBase(Args[0])) break;
            if ((Expression || Where == Place::Destination) && IsEmptyTarget(Args[2])) {
                Chosen = true;
            } else if (Statement && IsDestination(Args[2])) {
                Chosen = Choice.Assigns = true;
            }
            break;
        case Form::None:
            break;
    }
    // The value operands (all but targets) must be there to be printed.
    uint32_t Values = Row->Kind == Form::Binary || Row->Kind == Form::Divide || Row->Kind == Form::Compare ||
                              Row->Kind == Form::Index
                          ? 2
                          : 1;
    for (uint32_t I = 0; Chosen && I < Values; ++I) Chosen = !IsEmptyTarget(Args[I]);
    if (Chosen) Choice.Row = Row;
    return Choice;
}

// Writes Text between blanks: " + ".
void WriteOperator(const char* Text, const char* After) { DmWriteAll(" ", Text, After); }

// The form of Op as the walk that came down from WalkParent meets it.
SymbolicChoice ChoiceInWalk(const ParseOp* Op, const DmWalkInfo* Info, const ParseOp* WalkParent) {
    if (!Info->Symbolic || Info->SymbolicDepth >= MaxSymbolicDepth || RowOf(Op->AmlCode) == nullptr) return {};
    // Where an op stands is read from its parent's argument list; an op
    // whose parent link does not lead where the walk came from keeps the
    // classic form.
    if (Op->Parent == nullptr || Op->Parent != WalkParent) return {};
    return SymbolicChoiceOf(Op, PlaceOf(Op));
}

}  // namespace

bool DmHasSymbolicForm(const ParseOp* Op, const DmWalkInfo* Info) {
    return ChoiceInWalk(Op, Info, Op->Parent).Row != nullptr;
}

bool DmPrintSymbolic(ParseOp* Op, DmWalkInfo* Info, uint32_t Level) {
    SymbolicChoice Choice = ChoiceInWalk(Op, Info, Info->WalkParent);
    const SymbolicRow* Row = Choice.Row;
    if (Row == nullptr) return false;
    Op->DisplayAs = SHOW_SYMBOLIC;
    ParseOp* const* Args = Choice.Args;
    uint32_t Inner = Level + 1;
    auto Operand = [&](ParseOp* Arg) { DmPrintOperand(Arg, Info, Inner); };
    switch (Row->Kind) {
        case Form::Binary:
        case Form::Divide: {
            ParseOp* Target = Row->Kind == Form::Binary ? Args[2] : Args[3];
            if (Choice.Compound) {
                Operand(Target);
                WriteOperator(Row->Operator, "= ");
                Operand(Args[1]);
                break;
            }
            if (Choice.Assigns) {
                Operand(Target);
                DmWrite(" = ");
            }
            DmWrite("(");
            Operand(Args[0]);
            WriteOperator(Row->Operator, " ");
            Operand(Args[1]);
            DmWrite(")");
            break;
        }
        case Form::Complement:
            if (Choice.Assigns) {
                Operand(Args[1]);
                DmWrite(" = ");
            }
            DmWrite("~");
            Operand(Args[0]);
            break;
        case Form::Postfix:
            Operand(Args[0]);
            DmWrite(Row->Operator);
            break;
        case Form::Compare:
            DmWrite("(");
            Operand(Args[0]);
            WriteOperator(Choice.Negated ? Row->Negated : Row->Operator, " ");
            Operand(Args[1]);
            DmWrite(")");
            break;
        case Form::LogicalNot:
            DmWrite("!");
            Operand(Args[0]);
            break;
        case Form::Assign:
            Operand(Args[1]);
            DmWrite(" = ");
            Operand(Args[0]);
            break;
        case Form::Index:
            if (Choice.Assigns) {
                Operand(Args[2]);
                DmWrite(" = ");
            }
            Operand(Args[0]);
            DmWrite(" [");
            Operand(Args[1]);
            DmWrite("]");
            break;
        case Form::None:
            break;
    }
    return true;
}

}  // namespace velt
