// frontend/aslgrammar.y: the LALR(1) grammar of ASL and the tree-building
// actions. Token numbers are the keyword codes of frontend/keywords.def; the
// build puts their %token lines at the marker below (frontend/aslgrammar_gen.cpp).
// Most expected conflicts come from runs of optional arguments that may each
// be a lone comma (the revision-2 serial buses add twelve, CSI2Bus three,
// the pin descriptors twelve, ClockInput one); the parser shifts, so each
// comma fills the next argument in order.

%define api.prefix {AslParser}
%define api.token.prefix {TOK_}
%define parse.error custom
%define parse.trace
%define parse.lac full
%expect 96

%code requires {
#include <cstdint>
#include "engine/parseop.h"

struct AslNodeList {
    velt::ParseOp* Head;
    velt::ParseOp* Tail;
};
}

%code {
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "frontend/keywords.h"
#include "frontend/lexer.h"
#include "frontend/resource_keywords.h"
#include "frontend/parser.h"
#include "frontend/tree.h"

using namespace velt;

int AslParserlex();
void AslParsererror(const char* Message);

namespace {

AslNodeList ListEmpty() { return AslNodeList{nullptr, nullptr}; }

// Appends an item (with any peers it already heads) in constant time per node.
AslNodeList ListAdd(AslNodeList List, ParseOp* Item) {
    if (!Item) return List;
    ParseOp* Last = Item;
    while (Last->Next) Last = Last->Next;
    if (!List.Head) return AslNodeList{Item, Last};
    List.Tail->Next = Item;
    List.Tail = Last;
    return List;
}

ParseOp* AslDoError() { return CreateLeafNode(PARSEOP_ERRORNODE); }

// Range check of a constant operand; expressions are left to later phases.
void CheckIntegerRange(ParseOp* Op, uint32_t Minimum, uint32_t Maximum) {
    if (!Op) return;
    switch (Op->Keyword) {
        case PARSEOP_INTEGER: case PARSEOP_BYTECONST: case PARSEOP_WORDCONST:
        case PARSEOP_DWORDCONST: case PARSEOP_QWORDCONST:
            break;
        default:
            return;
    }
    uint64_t Value = Op->Value.Integer;
    if (Value >= Minimum && Value <= Maximum) return;
    char Text[80];
    std::snprintf(Text, sizeof(Text), "0x%X, allowable: 0x%X-0x%X", static_cast<uint32_t>(Value), Minimum, Maximum);
    ReportAtNode(LevelError, Msg::Range, Op, Text);
}

// The scale of a ClockInput, read from the name segment the scanner made of
// Hz, kHz or MHz (the spelling upper-cased and padded with '_'); any other
// name is reported and taken as Hz.
ParseOp* ClockScaleNode(const char* Name) {
    const RsKeywordGroup& Scales = RsKeywords::ClockScale;
    for (uint8_t I = 0; I < Scales.Count && Name; ++I) {
        char Segment[5] = {'_', '_', '_', '_', '\0'};
        for (uint32_t J = 0; J < 4 && Scales.Rows[I].Text[J]; ++J) {
            char C = Scales.Rows[I].Text[J];
            Segment[J] = C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
        }
        if (std::strcmp(Name, Segment) == 0) return CreateLeafNode(Scales.Rows[I].Code);
    }
    ParseOp* Op = CreateLeafNode(RsKeywords::ClockScale.Rows[0].Code);
    ReportAtNode(LevelError, Msg::InvalidClockScale, Op, nullptr);
    return Op;
}

ParseOp* NullTarget() {
    return SetNodeFlags(CreateLeafNode(PARSEOP_ZERO), NODE_IS_TARGET | NODE_COMPILE_TIME_CONST);
}

ParseOp* Declared(ParseOp* Op) { return SetNodeFlags(Op, NODE_IS_NAME_DECLARATION); }

ParseOp* TermArgNode(ParseOp* Op) { return SetNodeFlags(Op, NODE_IS_TERM_ARG); }

ParseOp* ConstExpr(ParseOp* Op) { return SetNodeFlags(Op, NODE_COMPILE_TIME_CONST); }

// The symbolic operators. Each builds exactly the tree of the classic
// operator it spells, flags included, so both compile to the same AML.

constexpr uint32_t OperandFlags = NODE_IS_TERM_ARG | NODE_COMPILE_TIME_CONST;

// Whether a node may stand where a target (SuperName) stands.
bool IsTargetShape(const ParseOp* Op) {
    switch (Op->Keyword) {
        case PARSEOP_NAMESEG: case PARSEOP_NAMESTRING: case PARSEOP_DEBUG: case PARSEOP_INDEX:
        case PARSEOP_REFOF: case PARSEOP_DEREFOF: case PARSEOP_METHODCALL:
        case PARSEOP_LOCAL0: case PARSEOP_LOCAL1: case PARSEOP_LOCAL2: case PARSEOP_LOCAL3:
        case PARSEOP_LOCAL4: case PARSEOP_LOCAL5: case PARSEOP_LOCAL6: case PARSEOP_LOCAL7:
        case PARSEOP_ARG0: case PARSEOP_ARG1: case PARSEOP_ARG2: case PARSEOP_ARG3:
        case PARSEOP_ARG4: case PARSEOP_ARG5: case PARSEOP_ARG6:
            return true;
        default:
            return false;
    }
}

// A node written as the operand of an assignment, an increment or a
// decrement: reports it when it cannot be written to.
// Such an operand becomes an error node in its place, so that no
// later phase reports it again or tries to evaluate it.
ParseOp* CheckTarget(ParseOp* Op, const char* Operator) {
    if (!Op || IsTargetShape(Op)) return Op;
    ReportAtNode(LevelError, Msg::InvalidTarget, Op, Operator);
    UpdateNode(Op, PARSEOP_ERRORNODE);
    Op->Child = nullptr;
    Op->Value.Integer = 0;
    return Op;
}

// A target operand as the classic forms flag it: a target, not an operand.
ParseOp* AsTarget(ParseOp* Op, uint32_t Flags) {
    Op->NodeFlags &= ~OperandFlags;
    return SetNodeFlags(Op, Flags);
}

// A node in an operand (TermArg) position, flagged as the classic grammar
// flags it there: the data-yielding operators count as constant expressions.
ParseOp* AsOperand(ParseOp* Op) {
    switch (Op->Keyword) {
        case PARSEOP_STORE: case PARSEOP_DEREFOF: case PARSEOP_REFOF: case PARSEOP_METHODCALL:
        case PARSEOP_CONDREFOF: case PARSEOP_COPYOBJECT: case PARSEOP_OBJECTTYPE: case PARSEOP_SIZEOF:
        case PARSEOP_ACQUIRE: case PARSEOP_WAIT: case PARSEOP_TIMER:
            break;
        default:
            if (!IsTargetShape(Op) || Op->Keyword == PARSEOP_INDEX) SetNodeFlags(Op, NODE_COMPILE_TIME_CONST);
            break;
    }
    return SetNodeFlags(Op, NODE_IS_TERM_ARG);
}

// A statement: the node as a term of its own, without operand flags.
ParseOp* AsStatement(ParseOp* Op) {
    Op->NodeFlags &= ~OperandFlags;
    return Op;
}

// A copy of a subtree (the destination of a compound assignment stands
// twice in the tree: as the first operand and as the target).
ParseOp* CopyTree(const ParseOp* Op) {
    ParseOp* Copy = CreateLeafNode(Op->Keyword);
    *Copy = *Op;
    UnshareNames(Copy);
    Copy->Parent = nullptr;
    Copy->Next = nullptr;
    Copy->Child = nullptr;
    ParseOp* Last = nullptr;
    for (const ParseOp* Child = Op->Child; Child; Child = Child->Next) {
        ParseOp* ChildCopy = CopyTree(Child);
        ChildCopy->Parent = Copy;
        if (Last) Last->Next = ChildCopy; else Copy->Child = ChildCopy;
        Last = ChildCopy;
    }
    return Copy;
}

// Op (the operator's token node) as the classic operator Keyword with the
// given operands; operators with a target operand get an omitted target.
// Each counts in the statistics as the classic keyword would.
ParseOp* Symbolic(ParseOp* Op, uint16_t Keyword, std::initializer_list<ParseOp*> Operands) {
    ++Globals.TotalKeywords;
    ++Globals.TotalExecutableOpcodes;
    UpdateNode(Op, Keyword);
    LinkChildren(Op, Operands);
    return Op;
}

ParseOp* BinaryOperator(ParseOp* Op, uint16_t Keyword, ParseOp* Left, ParseOp* Right) {
    switch (Keyword) {
        case PARSEOP_DIVIDE:
            return Symbolic(Op, Keyword, {Left, Right, NullTarget(), NullTarget()});
        case PARSEOP_LAND: case PARSEOP_LOR: case PARSEOP_LEQUAL: case PARSEOP_LLESS: case PARSEOP_LGREATER:
            return Symbolic(Op, Keyword, {Left, Right});
        default:
            return Symbolic(Op, Keyword, {Left, Right, NullTarget()});
    }
}

// A != B, A <= B and A >= B: LNot over LEqual, LGreater or LLess, as the
// classic LNotEqual, LLessEqual and LGreaterEqual build them.
ParseOp* NegatedComparison(ParseOp* Op, uint16_t Keyword, ParseOp* Left, ParseOp* Right) {
    return CreateNode(PARSEOP_LNOT, {BinaryOperator(Op, Keyword, Left, Right)});
}

// The target operand that an assignment fills in: the omitted target of an
// operator that stores its result (the quotient of Divide), or none.
ParseOp* OmittedResultTarget(ParseOp* Op) {
    switch (Op->Keyword) {
        case PARSEOP_ADD: case PARSEOP_SUBTRACT: case PARSEOP_MULTIPLY: case PARSEOP_DIVIDE: case PARSEOP_MOD:
        case PARSEOP_SHIFTLEFT: case PARSEOP_SHIFTRIGHT: case PARSEOP_AND: case PARSEOP_OR: case PARSEOP_XOR:
        case PARSEOP_NAND: case PARSEOP_NOR: case PARSEOP_NOT: case PARSEOP_FINDSETLEFTBIT:
        case PARSEOP_FINDSETRIGHTBIT: case PARSEOP_FROMBCD: case PARSEOP_TOBCD: case PARSEOP_TOBUFFER:
        case PARSEOP_TODECIMALSTRING: case PARSEOP_TOHEXSTRING: case PARSEOP_TOINTEGER: case PARSEOP_TOSTRING:
        case PARSEOP_CONCATENATE: case PARSEOP_CONCATENATERESTEMPLATE: case PARSEOP_MID: case PARSEOP_INDEX:
            break;
        default:
            return nullptr;
    }
    ParseOp* Last = Op->Child;
    while (Last && Last->Next) Last = Last->Next;
    constexpr uint32_t Omitted = NODE_IS_TARGET | NODE_COMPILE_TIME_CONST;
    if (!Last || Last->Keyword != PARSEOP_ZERO || (Last->NodeFlags & Omitted) != Omitted) return nullptr;
    return Last;
}

void ReplaceChild(ParseOp* Parent, ParseOp* Old, ParseOp* New) {
    New->Parent = Parent;
    New->Next = Old->Next;
    if (Parent->Child == Old) {
        Parent->Child = New;
        return;
    }
    for (ParseOp* Child = Parent->Child; Child; Child = Child->Next) {
        if (Child->Next == Old) {
            Child->Next = New;
            return;
        }
    }
}

// Destination = Source: the source operator's omitted target becomes the
// destination (Local0 = Arg0 + 1 is Add (Arg0, 1, Local0)); any other
// source is stored (Store (Source, Destination)). Op is the '=' token node.
ParseOp* Assignment(ParseOp* Op, ParseOp* Destination, ParseOp* Source) {
    CheckTarget(Destination, "=");
    AsTarget(Destination, NODE_IS_TARGET);
    if (ParseOp* Slot = OmittedResultTarget(Source)) {
        ReplaceChild(Source, Slot, Destination);
        return AsStatement(Source);
    }
    return Symbolic(Op, PARSEOP_STORE, {Source, Destination});
}

// Destination op= Source: Op (Destination, Source, Destination).
ParseOp* CompoundAssignment(ParseOp* Op, ParseOp* Destination, ParseOp* Source) {
    const uint16_t Keyword = Op->Keyword;
    CheckTarget(Destination, ParseOpName(Keyword));
    ParseOp* First = AsOperand(AsTarget(CopyTree(Destination), 0));
    AsTarget(Destination, NODE_IS_TARGET);
    return Keyword == PARSEOP_DIVIDE ? Symbolic(Op, Keyword, {First, Source, NullTarget(), Destination})
                                     : Symbolic(Op, Keyword, {First, Source, Destination});
}

// Printf ("a %o b", X) and Fprintf (Target, ...): the text split at each %o,
// the pieces and the arguments joined by Concatenate in order, and the
// result stored into Debug or the target. Op is the Printf node (its
// position serves the new nodes and the argument-count errors).
ParseOp* PrintfStore(ParseOp* Op, ParseOp* Target, ParseOp* Format, AslNodeList Arguments) {
    std::vector<ParseOp*> Pieces;
    std::string_view Text = Format->Value.String ? Format->Value.String : "";
    ParseOp* Argument = Arguments.Head;
    size_t Start = 0;
    bool Short = false;
    for (size_t At = Text.find("%o"); ; At = Text.find("%o", Start)) {
        std::string_view Literal = Text.substr(Start, At == std::string_view::npos ? std::string_view::npos : At - Start);
        if (!Literal.empty()) {
            Pieces.push_back(TermArgNode(CreateValuedLeafNode(PARSEOP_STRING_LITERAL, CacheString(Literal))));
        }
        if (At == std::string_view::npos) break;
        Start = At + 2;
        if (!Argument) {
            Short = true;
            continue;
        }
        ParseOp* Next = Argument->Next;
        Argument->Next = nullptr;
        Pieces.push_back(Argument);
        Argument = Next;
    }
    if (Short) ReportAtNode(LevelError, Msg::TooFewArguments, Op, "more %o than arguments");
    if (Argument) ReportAtNode(LevelError, Msg::TooManyArguments, Op, "more arguments than %o");
    ParseOp* Value = Pieces.empty() ? TermArgNode(CreateValuedLeafNode(PARSEOP_STRING_LITERAL, CacheString("")))
                                    : Pieces[0];
    for (size_t I = 1; I < Pieces.size(); ++I) {
        Value = AsOperand(CreateNode(PARSEOP_CONCATENATE, {Value, Pieces[I], NullTarget()}));
    }
    UpdateNode(Op, PARSEOP_STORE);
    return LinkChildren(Op, {Value, SetNodeFlags(Target, NODE_IS_TARGET)});
}

// For (Initializer, Predicate, Update) { Body }: the initializer, then
// While (Predicate) { Body Update }; an empty predicate is One.
ParseOp* ForLoop(ParseOp* Loop, ParseOp* Initializer, ParseOp* Predicate, ParseOp* Update, AslNodeList Body) {
    if (!Predicate) Predicate = TermArgNode(CreateValuedLeafNode(PARSEOP_ONE, uint64_t{1}));
    Body = ListAdd(Body, Update);
    UpdateNode(Loop, PARSEOP_WHILE);
    LinkChildren(Loop, {Predicate, Body.Head});
    return Initializer ? LinkPeerNode(Initializer, Loop) : Loop;
}

// X++ and X--: Increment (X) and Decrement (X).
ParseOp* IncrementOperator(ParseOp* Op, uint16_t Keyword, ParseOp* Operand) {
    CheckTarget(Operand, Keyword == PARSEOP_INCREMENT ? "++" : "--");
    return Symbolic(Op, Keyword, {AsTarget(Operand, 0)});
}

}  // namespace
}

%union {
    uint64_t i;
    char* s;
    velt::ParseOp* n;
    AslNodeList l;
}

// The %token line of every keyword code, in code order, generated from
// frontend/keywords.def at build time.
/* @KEYWORD-TOKENS@ */
%type <i> PARSEOP_INTEGER
%type <s> PARSEOP_NAMESEG PARSEOP_NAMESTRING PARSEOP_STRING_LITERAL

// The symbolic operators, from the lowest to the highest precedence (the
// assignments are statements, or stand in parentheses).
%left PARSEOP_EXP_LOGICAL_OR
%left PARSEOP_EXP_LOGICAL_AND
%left PARSEOP_EXP_OR
%left PARSEOP_EXP_XOR
%left PARSEOP_EXP_AND
%left PARSEOP_EXP_EQUAL PARSEOP_EXP_NOT_EQUAL
%left PARSEOP_EXP_LESS PARSEOP_EXP_GREATER PARSEOP_EXP_LESS_EQUAL PARSEOP_EXP_GREATER_EQUAL
%left PARSEOP_EXP_SHIFT_LEFT PARSEOP_EXP_SHIFT_RIGHT
%left PARSEOP_EXP_ADD PARSEOP_EXP_SUBTRACT
%left PARSEOP_EXP_MULTIPLY PARSEOP_EXP_DIVIDE PARSEOP_EXP_MODULO
%precedence PARSEOP_EXP_NOT PARSEOP_EXP_LOGICAL_NOT
%precedence PARSEOP_EXP_INCREMENT PARSEOP_EXP_DECREMENT PARSEOP_EXP_INDEX_LEFT

%type <l> ArgList ByteConstExprList ByteList CaseDefaultTermList DWordConstExprList DWordList FieldUnitList ObjectList PackageElementList PackageList ParameterTypeList ResourceMacroList TermList
%type <n> ASLCode AccessAsTerm AccessAttribKeyword AccessAttribSizedTerm AccessTypeKeyword AcquireTerm AddTerm AddressKeyword
%type <n> AddressSpaceKeyword AddressingModeKeyword AliasTerm AmlPackageLengthTerm AndTerm ArgTerm BankFieldTerm BitsPerByteKeyword
%type <n> BreakPointTerm BreakTerm BufferData BufferTerm BufferTermData BusMasterKeyword ByteConst ByteConstExpr
%type <n> CaseTerm ClockPhaseKeyword ClockPolarityKeyword CompilerDirective ConcatResTerm ConcatTerm CondRefOfTerm ConnectionArg
%type <n> ConnectionTerm ConstExprTerm ConstTerm ContinueTerm CopyObjectTerm CreateBitFieldTerm CreateByteFieldTerm CreateDWordFieldTerm
%type <n> CreateFieldTerm CreateQWordFieldTerm CreateWordFieldTerm DMATerm DMATypeKeyword DWordConst DWordConstExpr DWordIOTerm
%type <n> DWordMemoryTerm DWordSpaceTerm DataObject DataRegionTerm DebugTerm DecTerm DecodeKeyword DefaultTerm
%type <n> DefinitionBlockTerm DerefOfTerm DevicePolarityKeyword DeviceTerm DivideTerm EISAIDTerm ElseTerm EndDependentFnTerm
%type <n> EndianKeyword EventTerm ExtendedIOTerm ExtendedMemoryTerm ExtendedSpaceTerm ExternalTerm FatalTerm FieldTerm
%type <n> FieldUnit FindSetLeftBitTerm FindSetRightBitTerm FixedDmaTerm FixedIOTerm FlowControlKeyword FromBCDTerm FunctionTerm
%type <n> ClockInputTerm ClockScaleKeyword ClockModeKeyword Csi2BusTerm PinFunctionTerm PinConfigTerm PinGroupTerm PinGroupFunctionTerm PinGroupConfigTerm MidOptionalByteConstExpr GpioIntTerm GpioIoTerm I2cSerialBusTerm I2cSerialBusV2Term SpiSerialBusV2Term UartSerialBusV2Term IODecodeKeyword IOTerm IRQNoFlagsTerm IRQTerm IfElseTerm
%type <n> IfTerm IncTerm IncludeEndTerm IncludeTerm IndexFieldTerm IndexTerm Integer IntegerData
%type <n> InterruptLevel InterruptTerm InterruptTypeKeyword IoRestrictionKeyword LAndTerm LEqualTerm LGreaterEqualTerm LGreaterTerm
%type <n> LLessEqualTerm LLessTerm LNotEqualTerm LNotTerm LOrTerm LoadTableTerm LoadTerm LocalTerm
%type <n> LockRuleKeyword MatchOpKeyword MatchTerm MaxKeyword MemTypeKeyword Memory24Term Memory32FixedTerm Memory32Term
%type <n> MethodInvocationTerm MethodTerm MidOptionalAddressingMode MidOptionalBitsPerByte MidOptionalDevicePolarity MidOptionalEndian MidOptionalFlowControl MidOptionalIoRestriction
%type <n> MidOptionalParityType MidOptionalShareType MidOptionalSlaveMode MidOptionalStopBits MidOptionalWireMode MidOptionalWordConstExpr MidTerm MinKeyword
%type <n> ModTerm MultiplyTerm MutexTerm NAndTerm NOrTerm NameSeg NameSpaceModifier NameString
%type <n> NameStringItem NameTerm NamedObject NoOpTerm NotTerm NotifyTerm Object ObjectTypeKeyword
%type <n> ObjectTypeName ObjectTypeTerm OffsetTerm OpRegionSpaceIdTerm OpRegionTerm OptBusMaster OptDecodeType OptMaxType
%type <n> OptMemType OptMinType OptRangeType OptReadWrite OptResourceType OptionalAccessAttribTerm OptionalAccessSize OptionalAddressRange
%type <n> OptionalBuffer_Last OptionalByteConstExpr OptionalCount OptionalDWordConstExpr OptionalListString OptionalNameString OptionalNameString_First OptionalNameString_Last
%type <n> OptionalExternalResult OptionalObjectTypeKeyword OptionalParameterTypePackage OptionalParameterTypesPackage OptionalQWordConstExpr OptionalReference OptionalResourceType OptionalResourceType_First OptionalReturnArg
%type <n> OptionalSerializeRuleKeyword OptionalShareType OptionalShareType_First OptionalStringData OptionalTermArg OptionalTranslationType_Last OptionalType OptionalType_Last
%type <n> OptionalWordConst OptionalXferSize OrTerm PackageData PackageElement PackageTerm ParameterTypeElement ParameterTypePackage
%type <n> ParityTypeKeyword PinConfigByte PinConfigKeyword PowerResTerm ProcessorTerm QWordConst QWordConstExpr QWordIOTerm
%type <n> QWordMemoryTerm QWordSpaceTerm RangeTypeKeyword RawDataBufferTerm ReadWriteKeyword RefOfTerm RegionSpaceKeyword RegisterTerm
%type <n> ReleaseTerm RequiredTarget ResetTerm ResourceMacroTerm ResourceTemplateTerm ResourceTypeKeyword ReturnTerm ScopeTerm
%type <n> SerializeRuleKeyword ShareTypeKeyword ShiftLeftTerm ShiftRightTerm SignalTerm SimpleTarget SizeOfTerm SlaveModeKeyword
%type <n> SleepTerm SpiSerialBusTerm StallTerm StartDependentFnNoPriTerm StartDependentFnTerm StopBitsKeyword StoreTarget StoreTerm
%type <n> String StringData SubtractTerm SuperName SwitchTerm Target Term TermArg
%type <n> TermArgItem ThermalZoneTerm TimerTerm ToBCDTerm ToBufferTerm ToDecimalStringTerm ToHexStringTerm ToIntegerTerm
%type <n> ToStringTerm ToUUIDTerm TranslationKeyword Type1Opcode Type2BufferOpcode Type2BufferOrStringOpcode Type2IntegerOpcode Type2Opcode
%type <n> Type2StringOpcode Type5Opcode Type6Opcode TypeKeyword UartSerialBusTerm UnicodeTerm UnloadTerm UpdateRuleKeyword
%type <n> VarPackageLengthTerm VendorLongTerm VendorShortTerm WaitTerm WhileTerm WireModeKeyword WordBusNumberTerm WordConst
%type <n> WordConstExpr WordIOTerm WordSpaceTerm XOrTerm XferSizeKeyword XferTypeKeyword
%type <n> SymbolicExpression SymbolicStatement Destination CompoundOperator
%type <n> PrintfTerm FprintfTerm ForTerm ForPart ForPredicate OptionalUpdateRule OptionalSyncLevel
%type <l> PrintfArgList


%start ASLCode

%%

ASLCode
    : DefinitionBlockTerm {$$ = $1;}
    | error {YYABORT;}
    ;

DefinitionBlockTerm
    : PARSEOP_DEFINITIONBLOCK '(' {$<n>$ = CreateLeafNode(PARSEOP_DEFINITIONBLOCK);}
        String ',' String ',' ByteConst ',' String ',' String ',' DWordConst
        ')' {SetEndLineNumber($<n>3);}
        '{' TermList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $18.Head});}
    ;

TermList
    : %empty {$$ = ListEmpty();}
    | TermList Term {$$ = ListAdd($1, $2);}
    | TermList ';' {$$ = $1;}
    ;

ObjectList
    : %empty {$$ = ListEmpty();}
    | ObjectList Term {$$ = ListAdd($1, $2);}
    | ObjectList ';' {$$ = $1;}
    ;

Term
    : Object {$$ = $1;}
    | Type1Opcode {$$ = $1;}
    | Type2Opcode {$$ = $1;}
    | Type2IntegerOpcode {$$ = $1;}
    | Type2StringOpcode {$$ = $1;}
    | Type2BufferOpcode {$$ = $1;}
    | Type2BufferOrStringOpcode {$$ = $1;}
    | SymbolicStatement {$$ = $1;}
    | error {$$ = AslDoError(); yyclearin;}
    ;

/* Symbolic operators */

// Statements: assignments, compound assignments, increments and decrements.
SymbolicStatement
    : Destination PARSEOP_EXP_EQUALS TermArg {$$ = Assignment($2, $1, $3);}
    | Destination CompoundOperator TermArg {$$ = CompoundAssignment($2, $1, $3);}
    | Destination PARSEOP_EXP_INCREMENT {$$ = AsStatement(IncrementOperator($2, PARSEOP_INCREMENT, $1));}
    | Destination PARSEOP_EXP_DECREMENT {$$ = AsStatement(IncrementOperator($2, PARSEOP_DECREMENT, $1));}
    ;

// What a statement writes to. Constants are taken here too, so that writing
// to one is reported as such rather than as a syntax error.
Destination
    : SuperName {$$ = $1;}
    | Destination PARSEOP_EXP_INDEX_LEFT TermArg PARSEOP_EXP_INDEX_RIGHT
        {$$ = Symbolic($2, PARSEOP_INDEX, {AsOperand(AsTarget($1, 0)), $3, NullTarget()});}
    | Integer {$$ = $1;}
    | ConstTerm {$$ = $1;}
    | String {$$ = $1;}
    ;

// The token node of a compound operator, its keyword already the classic
// operator's.
CompoundOperator
    : PARSEOP_EXP_ADD_EQ {$$ = UpdateNode($1, PARSEOP_ADD);}
    | PARSEOP_EXP_SUB_EQ {$$ = UpdateNode($1, PARSEOP_SUBTRACT);}
    | PARSEOP_EXP_MUL_EQ {$$ = UpdateNode($1, PARSEOP_MULTIPLY);}
    | PARSEOP_EXP_DIV_EQ {$$ = UpdateNode($1, PARSEOP_DIVIDE);}
    | PARSEOP_EXP_MOD_EQ {$$ = UpdateNode($1, PARSEOP_MOD);}
    | PARSEOP_EXP_SHL_EQ {$$ = UpdateNode($1, PARSEOP_SHIFTLEFT);}
    | PARSEOP_EXP_SHR_EQ {$$ = UpdateNode($1, PARSEOP_SHIFTRIGHT);}
    | PARSEOP_EXP_AND_EQ {$$ = UpdateNode($1, PARSEOP_AND);}
    | PARSEOP_EXP_OR_EQ {$$ = UpdateNode($1, PARSEOP_OR);}
    | PARSEOP_EXP_XOR_EQ {$$ = UpdateNode($1, PARSEOP_XOR);}
    ;

// Expressions, in any operand position.
SymbolicExpression
    : TermArg PARSEOP_EXP_ADD TermArg {$$ = BinaryOperator($2, PARSEOP_ADD, $1, $3);}
    | TermArg PARSEOP_EXP_SUBTRACT TermArg {$$ = BinaryOperator($2, PARSEOP_SUBTRACT, $1, $3);}
    | TermArg PARSEOP_EXP_MULTIPLY TermArg {$$ = BinaryOperator($2, PARSEOP_MULTIPLY, $1, $3);}
    | TermArg PARSEOP_EXP_DIVIDE TermArg {$$ = BinaryOperator($2, PARSEOP_DIVIDE, $1, $3);}
    | TermArg PARSEOP_EXP_MODULO TermArg {$$ = BinaryOperator($2, PARSEOP_MOD, $1, $3);}
    | TermArg PARSEOP_EXP_SHIFT_LEFT TermArg {$$ = BinaryOperator($2, PARSEOP_SHIFTLEFT, $1, $3);}
    | TermArg PARSEOP_EXP_SHIFT_RIGHT TermArg {$$ = BinaryOperator($2, PARSEOP_SHIFTRIGHT, $1, $3);}
    | TermArg PARSEOP_EXP_AND TermArg {$$ = BinaryOperator($2, PARSEOP_AND, $1, $3);}
    | TermArg PARSEOP_EXP_OR TermArg {$$ = BinaryOperator($2, PARSEOP_OR, $1, $3);}
    | TermArg PARSEOP_EXP_XOR TermArg {$$ = BinaryOperator($2, PARSEOP_XOR, $1, $3);}
    | TermArg PARSEOP_EXP_LOGICAL_AND TermArg {$$ = BinaryOperator($2, PARSEOP_LAND, $1, $3);}
    | TermArg PARSEOP_EXP_LOGICAL_OR TermArg {$$ = BinaryOperator($2, PARSEOP_LOR, $1, $3);}
    | TermArg PARSEOP_EXP_EQUAL TermArg {$$ = BinaryOperator($2, PARSEOP_LEQUAL, $1, $3);}
    | TermArg PARSEOP_EXP_NOT_EQUAL TermArg {$$ = NegatedComparison($2, PARSEOP_LEQUAL, $1, $3);}
    | TermArg PARSEOP_EXP_LESS TermArg {$$ = BinaryOperator($2, PARSEOP_LLESS, $1, $3);}
    | TermArg PARSEOP_EXP_GREATER TermArg {$$ = BinaryOperator($2, PARSEOP_LGREATER, $1, $3);}
    | TermArg PARSEOP_EXP_LESS_EQUAL TermArg {$$ = NegatedComparison($2, PARSEOP_LGREATER, $1, $3);}
    | TermArg PARSEOP_EXP_GREATER_EQUAL TermArg {$$ = NegatedComparison($2, PARSEOP_LLESS, $1, $3);}
    | PARSEOP_EXP_LOGICAL_NOT TermArg {$$ = Symbolic($1, PARSEOP_LNOT, {$2});}
    | PARSEOP_EXP_NOT TermArg {$$ = Symbolic($1, PARSEOP_NOT, {$2, NullTarget()});}
    | TermArg PARSEOP_EXP_INDEX_LEFT TermArg PARSEOP_EXP_INDEX_RIGHT
        {$$ = Symbolic($2, PARSEOP_INDEX, {$1, $3, NullTarget()});}
    | TermArg PARSEOP_EXP_INCREMENT {$$ = IncrementOperator($2, PARSEOP_INCREMENT, $1);}
    | TermArg PARSEOP_EXP_DECREMENT {$$ = IncrementOperator($2, PARSEOP_DECREMENT, $1);}
    ;

Object
    : CompilerDirective {$$ = $1;}
    | NamedObject {$$ = $1;}
    | NameSpaceModifier {$$ = $1;}
    ;

CompilerDirective
    : IncludeTerm {$$ = $1;}
    | ExternalTerm {$$ = $1;}
    ;

NamedObject
    : BankFieldTerm {$$ = $1;}
    | CreateBitFieldTerm {$$ = $1;}
    | CreateByteFieldTerm {$$ = $1;}
    | CreateDWordFieldTerm {$$ = $1;}
    | CreateFieldTerm {$$ = $1;}
    | CreateQWordFieldTerm {$$ = $1;}
    | CreateWordFieldTerm {$$ = $1;}
    | DataRegionTerm {$$ = $1;}
    | DeviceTerm {$$ = $1;}
    | EventTerm {$$ = $1;}
    | FieldTerm {$$ = $1;}
    | FunctionTerm {$$ = $1;}
    | IndexFieldTerm {$$ = $1;}
    | MethodTerm {$$ = $1;}
    | MutexTerm {$$ = $1;}
    | OpRegionTerm {$$ = $1;}
    | PowerResTerm {$$ = $1;}
    | ProcessorTerm {$$ = $1;}
    | ThermalZoneTerm {$$ = $1;}
    ;

NameSpaceModifier
    : AliasTerm {$$ = $1;}
    | NameTerm {$$ = $1;}
    | ScopeTerm {$$ = $1;}
    ;

Type1Opcode
    : BreakTerm {$$ = $1;}
    | BreakPointTerm {$$ = $1;}
    | ContinueTerm {$$ = $1;}
    | FatalTerm {$$ = $1;}
    | IfElseTerm {$$ = $1;}
    | LoadTerm {$$ = $1;}
    | NoOpTerm {$$ = $1;}
    | NotifyTerm {$$ = $1;}
    | ReleaseTerm {$$ = $1;}
    | ResetTerm {$$ = $1;}
    | ReturnTerm {$$ = $1;}
    | SignalTerm {$$ = $1;}
    | SleepTerm {$$ = $1;}
    | StallTerm {$$ = $1;}
    | SwitchTerm {$$ = $1;}
    | UnloadTerm {$$ = $1;}
    | WhileTerm {$$ = $1;}
    | ForTerm {$$ = $1;}
    | PrintfTerm {$$ = $1;}
    | FprintfTerm {$$ = $1;}
    ;

Type2Opcode
    : AcquireTerm {$$ = $1;}
    | CondRefOfTerm {$$ = $1;}
    | CopyObjectTerm {$$ = $1;}
    | DerefOfTerm {$$ = $1;}
    | ObjectTypeTerm {$$ = $1;}
    | RefOfTerm {$$ = $1;}
    | SizeOfTerm {$$ = $1;}
    | StoreTerm {$$ = $1;}
    | TimerTerm {$$ = $1;}
    | WaitTerm {$$ = $1;}
    | MethodInvocationTerm {$$ = $1;}
    ;

Type2IntegerOpcode
    : AddTerm {$$ = $1;}
    | AndTerm {$$ = $1;}
    | DecTerm {$$ = $1;}
    | DivideTerm {$$ = $1;}
    | EISAIDTerm {$$ = $1;}
    | FindSetLeftBitTerm {$$ = $1;}
    | FindSetRightBitTerm {$$ = $1;}
    | FromBCDTerm {$$ = $1;}
    | IncTerm {$$ = $1;}
    | IndexTerm {$$ = $1;}
    | LAndTerm {$$ = $1;}
    | LEqualTerm {$$ = $1;}
    | LGreaterTerm {$$ = $1;}
    | LGreaterEqualTerm {$$ = $1;}
    | LLessTerm {$$ = $1;}
    | LLessEqualTerm {$$ = $1;}
    | LNotTerm {$$ = $1;}
    | LNotEqualTerm {$$ = $1;}
    | LoadTableTerm {$$ = $1;}
    | LOrTerm {$$ = $1;}
    | MatchTerm {$$ = $1;}
    | ModTerm {$$ = $1;}
    | MultiplyTerm {$$ = $1;}
    | NAndTerm {$$ = $1;}
    | NOrTerm {$$ = $1;}
    | NotTerm {$$ = $1;}
    | OrTerm {$$ = $1;}
    | ShiftLeftTerm {$$ = $1;}
    | ShiftRightTerm {$$ = $1;}
    | SubtractTerm {$$ = $1;}
    | ToBCDTerm {$$ = $1;}
    | ToIntegerTerm {$$ = $1;}
    | XOrTerm {$$ = $1;}
    ;

Type2StringOpcode
    : ConcatTerm {$$ = $1;}
    | ToDecimalStringTerm {$$ = $1;}
    | ToHexStringTerm {$$ = $1;}
    | ToStringTerm {$$ = $1;}
    ;

Type2BufferOpcode
    : ToBufferTerm {$$ = $1;}
    | ConcatResTerm {$$ = $1;}
    ;

Type2BufferOrStringOpcode
    : MidTerm {$$ = $1;}
    ;

/* Operands */

TermArg
    : Type2Opcode {$$ = TermArgNode($1);}
    | DataObject {$$ = TermArgNode($1);}
    | NameString {$$ = TermArgNode($1);}
    | ArgTerm {$$ = TermArgNode($1);}
    | LocalTerm {$$ = TermArgNode($1);}
    | SymbolicExpression {$$ = AsOperand($1);}
    | '(' TermArg ')' {$$ = $2;}
    | '(' TermArg PARSEOP_EXP_EQUALS TermArg ')' {$$ = AsOperand(Assignment($3, $2, $4));}
    ;

TermArgItem
    : ',' TermArg {$$ = $2;}
    ;

NameStringItem
    : ',' NameString {$$ = $2;}
    ;

ArgList
    : %empty {$$ = ListEmpty();}
    | TermArg {$$ = ListAdd(ListEmpty(), $1);}
    | ArgList ',' TermArg {$$ = ListAdd($1, $3);}
    | ArgList ',' {$$ = ListAdd($1, CreateLeafNode(PARSEOP_DEFAULT_ARG));}
    ;

MethodInvocationTerm
    : NameString '(' {UpdateNode($1, PARSEOP_METHODCALL);} ArgList ')' {$$ = LinkChildNode($1, $4.Head);}
    ;

SuperName
    : NameString {$$ = $1;}
    | ArgTerm {$$ = $1;}
    | LocalTerm {$$ = $1;}
    | DebugTerm {$$ = $1;}
    | Type6Opcode {$$ = $1;}
    ;

Type6Opcode
    : RefOfTerm {$$ = $1;}
    | DerefOfTerm {$$ = $1;}
    | IndexTerm {$$ = $1;}
    | MethodInvocationTerm {$$ = $1;}
    ;

ObjectTypeName
    : NameString {$$ = $1;}
    | ArgTerm {$$ = $1;}
    | LocalTerm {$$ = $1;}
    | DebugTerm {$$ = $1;}
    | RefOfTerm {$$ = $1;}
    | DerefOfTerm {$$ = $1;}
    | IndexTerm {$$ = $1;}
    ;

Target
    : %empty {$$ = NullTarget();}
    | ',' {$$ = NullTarget();}
    | ',' SuperName {$$ = SetNodeFlags($2, NODE_IS_TARGET);}
    ;

RequiredTarget
    : ',' SuperName {$$ = SetNodeFlags($2, NODE_IS_TARGET);}
    ;

StoreTarget
    : SuperName {$$ = SetNodeFlags($1, NODE_IS_TARGET);}
    ;

SimpleTarget
    : NameString {$$ = SetNodeFlags($1, NODE_IS_TARGET);}
    | LocalTerm {$$ = SetNodeFlags($1, NODE_IS_TARGET);}
    | ArgTerm {$$ = SetNodeFlags($1, NODE_IS_TARGET);}
    ;

DebugTerm
    : PARSEOP_DEBUG {$$ = CreateLeafNode(PARSEOP_DEBUG);}
    ;

/* Data */

DataObject
    : BufferData {$$ = $1;}
    | PackageData {$$ = $1;}
    | IntegerData {$$ = $1;}
    | StringData {$$ = $1;}
    ;

BufferData
    : Type5Opcode {$$ = ConstExpr($1);}
    | Type2BufferOrStringOpcode {$$ = ConstExpr($1);}
    | Type2BufferOpcode {$$ = ConstExpr($1);}
    | BufferTerm {$$ = $1;}
    | RawDataBufferTerm {$$ = $1;}
    | ResourceTemplateTerm {$$ = $1;}
    ;

Type5Opcode
    : ToUUIDTerm {$$ = $1;}
    | UnicodeTerm {$$ = $1;}
    ;

PackageData
    : PackageTerm {$$ = $1;}
    ;

IntegerData
    : Type2IntegerOpcode {$$ = ConstExpr($1);}
    | Integer {$$ = $1;}
    | ConstTerm {$$ = $1;}
    ;

StringData
    : Type2StringOpcode {$$ = ConstExpr($1);}
    | String {$$ = $1;}
    ;

ByteConst
    : Integer {$$ = UpdateNode($1, PARSEOP_BYTECONST);}
    ;

WordConst
    : Integer {$$ = UpdateNode($1, PARSEOP_WORDCONST);}
    ;

DWordConst
    : Integer {$$ = UpdateNode($1, PARSEOP_DWORDCONST);}
    ;

QWordConst
    : Integer {$$ = UpdateNode($1, PARSEOP_QWORDCONST);}
    ;

ByteConstExpr
    : Type2IntegerOpcode {$$ = ConstExpr($1); $$->DataLength = 1;}
    | ConstExprTerm {$$ = UpdateNode($1, PARSEOP_BYTECONST);}
    | ByteConst {$$ = $1;}
    ;

WordConstExpr
    : Type2IntegerOpcode {$$ = ConstExpr($1); $$->DataLength = 2;}
    | ConstExprTerm {$$ = UpdateNode($1, PARSEOP_WORDCONST);}
    | WordConst {$$ = $1;}
    ;

DWordConstExpr
    : Type2IntegerOpcode {$$ = ConstExpr($1); $$->DataLength = 4;}
    | ConstExprTerm {$$ = UpdateNode($1, PARSEOP_DWORDCONST);}
    | DWordConst {$$ = $1;}
    ;

QWordConstExpr
    : Type2IntegerOpcode {$$ = ConstExpr($1); $$->DataLength = 8;}
    | ConstExprTerm {$$ = UpdateNode($1, PARSEOP_QWORDCONST);}
    | QWordConst {$$ = $1;}
    ;

ConstTerm
    : ConstExprTerm {$$ = $1;}
    | PARSEOP_REVISION {$$ = CreateLeafNode(PARSEOP_REVISION);}
    ;

ConstExprTerm
    : PARSEOP_ZERO {$$ = CreateValuedLeafNode(PARSEOP_ZERO, uint64_t{0});}
    | PARSEOP_ONE {$$ = CreateValuedLeafNode(PARSEOP_ONE, uint64_t{1});}
    | PARSEOP_ONES {$$ = CreateValuedLeafNode(PARSEOP_ONES, ~uint64_t{0});}
    | PARSEOP___DATE__ {$$ = CreateConstantLeafNode(PARSEOP___DATE__);}
    | PARSEOP___FILE__ {$$ = CreateConstantLeafNode(PARSEOP___FILE__);}
    | PARSEOP___LINE__ {$$ = CreateConstantLeafNode(PARSEOP___LINE__);}
    | PARSEOP___PATH__ {$$ = CreateConstantLeafNode(PARSEOP___PATH__);}
    ;

Integer
    : PARSEOP_INTEGER {$$ = CreateValuedLeafNode(PARSEOP_INTEGER, $1);}
    ;

String
    : PARSEOP_STRING_LITERAL {$$ = CreateValuedLeafNode(PARSEOP_STRING_LITERAL, $1);}
    ;

NameString
    : NameSeg {$$ = $1;}
    | PARSEOP_NAMESTRING {$$ = CreateValuedLeafNode(PARSEOP_NAMESTRING, $1);}
    | PARSEOP_IO {$$ = CreateValuedLeafNode(PARSEOP_NAMESTRING, CacheString("IO"));}
    | PARSEOP_DMA {$$ = CreateValuedLeafNode(PARSEOP_NAMESTRING, CacheString("DMA"));}
    | PARSEOP_IRQ {$$ = CreateValuedLeafNode(PARSEOP_NAMESTRING, CacheString("IRQ"));}
    /* IPMI is also a common device name in firmware (the IPMI controller). */
    | PARSEOP_REGIONSPACE_IPMI {$$ = CreateValuedLeafNode(PARSEOP_NAMESTRING, CacheString("IPMI"));}
    ;

NameSeg
    : PARSEOP_NAMESEG {$$ = CreateValuedLeafNode(PARSEOP_NAMESEG, $1);}
    ;

/* Lists */

ByteList
    : %empty {$$ = ListEmpty();}
    | ByteConstExprList {$$ = $1;}
    | ByteConstExprList ',' {$$ = $1;}
    ;

ByteConstExprList
    : ByteConstExpr {$$ = ListAdd(ListEmpty(), $1);}
    | ByteConstExprList ',' ByteConstExpr {$$ = ListAdd($1, $3);}
    ;

DWordList
    : %empty {$$ = ListEmpty();}
    | DWordConstExprList {$$ = $1;}
    | DWordConstExprList ',' {$$ = $1;}
    ;

DWordConstExprList
    : DWordConstExpr {$$ = ListAdd(ListEmpty(), $1);}
    | DWordConstExprList ',' DWordConstExpr {$$ = ListAdd($1, $3);}
    ;

PackageList
    : %empty {$$ = ListEmpty();}
    | PackageElementList {$$ = $1;}
    | PackageElementList ',' {$$ = $1;}
    ;

PackageElementList
    : PackageElement {$$ = ListAdd(ListEmpty(), $1);}
    | PackageElementList ',' PackageElement {$$ = ListAdd($1, $3);}
    ;

PackageElement
    : DataObject {$$ = $1;}
    | NameString {$$ = $1;}
    ;

BufferTermData
    : ByteList {$$ = $1.Head;}
    | StringData {$$ = $1;}
    ;

CaseDefaultTermList
    : %empty {$$ = ListEmpty();}
    | CaseDefaultTermList CaseTerm {$$ = ListAdd($1, $2);}
    | CaseDefaultTermList DefaultTerm {$$ = ListAdd($1, $2);}
    | CaseDefaultTermList ';' {$$ = $1;}
    ;

DefaultTerm
    : PARSEOP_DEFAULT '{' {$<n>$ = CreateLeafNode(PARSEOP_DEFAULT);} TermList '}' {$$ = LinkChildren($<n>3, {$4.Head});}
    ;

FieldUnitList
    : %empty {$$ = ListEmpty();}
    | FieldUnitList FieldUnit {$$ = ListAdd($1, $2);}
    | FieldUnitList ',' {$$ = $1;}
    ;

FieldUnit
    : NameSeg ',' AmlPackageLengthTerm {$$ = LinkChildNode($1, $3);}
    | ',' AmlPackageLengthTerm {$$ = CreateNode(PARSEOP_RESERVED_BYTES, {$2});}
    | OffsetTerm {$$ = $1;}
    | AccessAsTerm {$$ = $1;}
    | ConnectionTerm {$$ = $1;}
    ;

AmlPackageLengthTerm
    : Integer {$$ = UpdateNode($1, PARSEOP_PACKAGE_LENGTH);}
    ;

OffsetTerm
    : PARSEOP_OFFSET '(' {$<n>$ = CreateLeafNode(PARSEOP_OFFSET);} AmlPackageLengthTerm ')' {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_OFFSET '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

AccessAsTerm
    : PARSEOP_ACCESSAS '(' {$<n>$ = CreateLeafNode(PARSEOP_ACCESSAS);} AccessTypeKeyword OptionalAccessAttribTerm ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_ACCESSAS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

OptionalAccessAttribTerm
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' ByteConstExpr {$$ = $2;}
    | ',' AccessAttribKeyword {$$ = $2;}
    | ',' AccessAttribSizedTerm {$$ = $2;}
    ;

AccessAttribSizedTerm
    : PARSEOP_ACCESSATTRIB_MULTIBYTE '(' {$<n>$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_MULTIBYTE);} ByteConst ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_ACCESSATTRIB_RAW_BYTES '(' {$<n>$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_RAW_BYTES);} ByteConst ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_ACCESSATTRIB_RAW_PROCESS '(' {$<n>$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_RAW_PROCESS);} ByteConst ')'
        {$$ = LinkChildren($<n>3, {$4});}
    ;

ConnectionTerm
    : PARSEOP_CONNECTION '(' {$<n>$ = CreateLeafNode(PARSEOP_CONNECTION);} ConnectionArg ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_CONNECTION '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ConnectionArg
    : NameString {$$ = $1;}
    | ResourceMacroTerm {$$ = CreateNode(PARSEOP_RESOURCETEMPLATE, {CreateLeafNode(PARSEOP_DEFAULT_ARG), $1});}
    ;

/* Operators with particular shapes */

IncludeTerm
    : PARSEOP_INCLUDE '(' {$<n>$ = CreateLeafNode(PARSEOP_INCLUDE);} String ')'
        {LinkChildren($<n>3, {$4}); BeginInclude($4);}
        TermList IncludeEndTerm
        {$$ = LinkPeerNodes({$<n>3, $7.Head, $8});}
    ;

IncludeEndTerm
    : PARSEOP_INCLUDE_END {$$ = CreateLeafNode(PARSEOP_INCLUDE_END);}
    ;

/* An argument count in place of the result type, External (NAME, MethodObj, 2),
   asks for an External opcode in the AML where the declaration stands. */
ExternalTerm
    : PARSEOP_EXTERNAL '(' {$<n>$ = CreateLeafNode(PARSEOP_EXTERNAL);}
        NameString OptionalObjectTypeKeyword OptionalExternalResult OptionalParameterTypesPackage ')'
        {$$ = LinkChildren($<n>3, {Declared($4), $5, $6, $7});}
    | PARSEOP_EXTERNAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ParameterTypePackage
    : ObjectTypeKeyword {$$ = CreateNode(PARSEOP_DEFAULT_ARG, {$1});}
    | '{' ParameterTypeList '}' {$$ = CreateNode(PARSEOP_DEFAULT_ARG, {$2.Head});}
    ;

ParameterTypeList
    : %empty {$$ = ListEmpty();}
    | ParameterTypeElement {$$ = ListAdd(ListEmpty(), $1);}
    | ParameterTypeList ',' ParameterTypeElement {$$ = ListAdd($1, $3);}
    ;

ParameterTypeElement
    : ObjectTypeKeyword {$$ = $1;}
    | '{' ParameterTypeList '}' {$$ = CreateNode(PARSEOP_DEFAULT_ARG, {$2.Head});}
    ;

MethodTerm
    : PARSEOP_METHOD '(' {$<n>$ = CreateLeafNode(PARSEOP_METHOD);}
        NameString OptionalByteConstExpr OptionalSerializeRuleKeyword OptionalByteConstExpr
        OptionalParameterTypePackage OptionalParameterTypesPackage ')' '{' TermList '}'
        {CheckIntegerRange($5, 0, 7); $$ = LinkChildren($<n>3, {Declared($4), $5, $6, $7, $8, $9, $12.Head});}
    | PARSEOP_METHOD '(' error ')' '{' TermList '}' {$$ = AslDoError(); yyclearin;}
    ;

FunctionTerm
    : PARSEOP_FUNCTION '(' {$<n>$ = CreateLeafNode(PARSEOP_METHOD);}
        NameString OptionalParameterTypePackage OptionalParameterTypesPackage ')' '{' TermList '}'
        {$$ = LinkChildren($<n>3, {Declared($4), CreateValuedLeafNode(PARSEOP_BYTECONST, uint64_t{0}),
                                   CreateLeafNode(PARSEOP_SERIALIZERULE_NOTSERIAL),
                                   CreateValuedLeafNode(PARSEOP_BYTECONST, uint64_t{0}), $5, $6, $9.Head});}
    | PARSEOP_FUNCTION '(' error ')' '{' TermList '}' {$$ = AslDoError(); yyclearin;}
    ;

OpRegionSpaceIdTerm
    : RegionSpaceKeyword {$$ = $1;}
    | ByteConst {CheckIntegerRange($1, 0x80, 0xFF); $$ = $1;}
    ;

AddressSpaceKeyword
    : RegionSpaceKeyword {$$ = $1;}
    | PARSEOP_REGIONSPACE_FFIXEDHW {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_FFIXEDHW);}
    | ByteConst {CheckIntegerRange($1, 0x0A, 0xFF); $$ = $1;}
    ;

PinConfigByte
    : PinConfigKeyword {$$ = $1;}
    | ByteConstExpr {CheckIntegerRange($1, 0x80, 0xFF); $$ = $1;}
    ;

BreakTerm
    : PARSEOP_BREAK {$$ = CreateLeafNode(PARSEOP_BREAK);}
    ;

BreakPointTerm
    : PARSEOP_BREAKPOINT {$$ = CreateLeafNode(PARSEOP_BREAKPOINT);}
    ;

ContinueTerm
    : PARSEOP_CONTINUE {$$ = CreateLeafNode(PARSEOP_CONTINUE);}
    ;

NoOpTerm
    : PARSEOP_NOOP {$$ = CreateLeafNode(PARSEOP_NOOP);}
    ;

TimerTerm
    : PARSEOP_TIMER '(' {$<n>$ = CreateLeafNode(PARSEOP_TIMER);} ')' {$$ = LinkChildren($<n>3, {});}
    | PARSEOP_TIMER {$$ = CreateLeafNode(PARSEOP_TIMER);}
    ;

IfElseTerm
    : IfTerm ElseTerm {$$ = LinkPeerNode($1, $2);}
    ;

IfTerm
    : PARSEOP_IF '(' {$<n>$ = CreateLeafNode(PARSEOP_IF);} TermArg ')' '{' TermList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_IF '(' error ')' '{' TermList '}' {$$ = AslDoError(); yyclearin;}
    ;

ElseTerm
    : %empty {$$ = nullptr;}
    | PARSEOP_ELSE '{' {$<n>$ = CreateLeafNode(PARSEOP_ELSE);} TermList '}'
        {$$ = LinkChildren($<n>3, {$4.Head});}
    | PARSEOP_ELSEIF '(' {$<n>$ = CreateLeafNode(PARSEOP_ELSE);} TermArg {$<n>$ = CreateLeafNode(PARSEOP_IF);}
        ')' '{' TermList '}' ElseTerm
        {LinkChildren($<n>5, {$4, $8.Head}); LinkPeerNode($<n>5, $10); $$ = LinkChildren($<n>3, {$<n>5});}
    | PARSEOP_ELSEIF '(' error ')' '{' TermList '}' ElseTerm {$$ = AslDoError(); yyclearin;}
    ;

ReturnTerm
    : PARSEOP_RETURN '(' {$<n>$ = CreateLeafNode(PARSEOP_RETURN);} OptionalReturnArg ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_RETURN
        {$$ = LinkChildren(CreateLeafNode(PARSEOP_RETURN),
                           {SetNodeFlags(CreateLeafNode(PARSEOP_ZERO), NODE_OMITTED_RETURN_VALUE)});}
    | PARSEOP_RETURN '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

OptionalReturnArg
    : %empty {$$ = SetNodeFlags(CreateLeafNode(PARSEOP_ZERO), NODE_OMITTED_RETURN_VALUE);}
    | TermArg {$$ = $1;}
    ;

LGreaterEqualTerm
    : PARSEOP_LGREATEREQUAL '(' {$<n>$ = CreateLeafNode(PARSEOP_LLESS);} TermArg TermArgItem ')'
        {$$ = CreateNode(PARSEOP_LNOT, {LinkChildren($<n>3, {$4, $5})});}
    | PARSEOP_LGREATEREQUAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LLessEqualTerm
    : PARSEOP_LLESSEQUAL '(' {$<n>$ = CreateLeafNode(PARSEOP_LGREATER);} TermArg TermArgItem ')'
        {$$ = CreateNode(PARSEOP_LNOT, {LinkChildren($<n>3, {$4, $5})});}
    | PARSEOP_LLESSEQUAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LNotEqualTerm
    : PARSEOP_LNOTEQUAL '(' {$<n>$ = CreateLeafNode(PARSEOP_LEQUAL);} TermArg TermArgItem ')'
        {$$ = CreateNode(PARSEOP_LNOT, {LinkChildren($<n>3, {$4, $5})});}
    | PARSEOP_LNOTEQUAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

EISAIDTerm
    : PARSEOP_EISAID '(' String ')' {$$ = UpdateNode($3, PARSEOP_EISAID);}
    | PARSEOP_EISAID '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToUUIDTerm
    : PARSEOP_TOUUID '(' String ')' {$$ = UpdateNode($3, PARSEOP_TOUUID);}
    | PARSEOP_TOUUID '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ResourceTemplateTerm
    : PARSEOP_RESOURCETEMPLATE '(' ')' '{' ResourceMacroList '}'
        {$$ = CreateNode(PARSEOP_RESOURCETEMPLATE, {CreateLeafNode(PARSEOP_DEFAULT_ARG),
                         CreateLeafNode(PARSEOP_DEFAULT_ARG), $5.Head, CreateLeafNode(PARSEOP_ENDTAG)});}
    | PARSEOP_RESOURCETEMPLATE '{' ResourceMacroList '}'
        {$$ = CreateNode(PARSEOP_RESOURCETEMPLATE, {CreateLeafNode(PARSEOP_DEFAULT_ARG),
                         CreateLeafNode(PARSEOP_DEFAULT_ARG), $3.Head, CreateLeafNode(PARSEOP_ENDTAG)});}
    ;

ResourceMacroList
    : %empty {$$ = ListEmpty();}
    | ResourceMacroList ResourceMacroTerm {$$ = ListAdd($1, $2);}
    ;

ResourceMacroTerm
    : DMATerm {$$ = $1;}
    | DWordIOTerm {$$ = $1;}
    | DWordMemoryTerm {$$ = $1;}
    | DWordSpaceTerm {$$ = $1;}
    | EndDependentFnTerm {$$ = $1;}
    | ExtendedIOTerm {$$ = $1;}
    | ExtendedMemoryTerm {$$ = $1;}
    | ExtendedSpaceTerm {$$ = $1;}
    | FixedDmaTerm {$$ = $1;}
    | FixedIOTerm {$$ = $1;}
    | GpioIntTerm {$$ = $1;}
    | GpioIoTerm {$$ = $1;}
    | ClockInputTerm {$$ = $1;}
    | Csi2BusTerm {$$ = $1;}
    | PinFunctionTerm {$$ = $1;}
    | PinConfigTerm {$$ = $1;}
    | PinGroupTerm {$$ = $1;}
    | PinGroupFunctionTerm {$$ = $1;}
    | PinGroupConfigTerm {$$ = $1;}
    | I2cSerialBusTerm {$$ = $1;}
    | I2cSerialBusV2Term {$$ = $1;}
    | InterruptTerm {$$ = $1;}
    | IOTerm {$$ = $1;}
    | IRQNoFlagsTerm {$$ = $1;}
    | IRQTerm {$$ = $1;}
    | Memory24Term {$$ = $1;}
    | Memory32FixedTerm {$$ = $1;}
    | Memory32Term {$$ = $1;}
    | QWordIOTerm {$$ = $1;}
    | QWordMemoryTerm {$$ = $1;}
    | QWordSpaceTerm {$$ = $1;}
    | RegisterTerm {$$ = $1;}
    | SpiSerialBusTerm {$$ = $1;}
    | SpiSerialBusV2Term {$$ = $1;}
    | StartDependentFnTerm {$$ = $1;}
    | StartDependentFnNoPriTerm {$$ = $1;}
    | UartSerialBusTerm {$$ = $1;}
    | UartSerialBusV2Term {$$ = $1;}
    | VendorLongTerm {$$ = $1;}
    | VendorShortTerm {$$ = $1;}
    | WordBusNumberTerm {$$ = $1;}
    | WordIOTerm {$$ = $1;}
    | WordSpaceTerm {$$ = $1;}
    ;

EndDependentFnTerm
    : PARSEOP_ENDDEPENDENTFN '(' ')' {$$ = CreateLeafNode(PARSEOP_ENDDEPENDENTFN);}
    | PARSEOP_ENDDEPENDENTFN '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

BankFieldTerm
    : PARSEOP_BANKFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_BANKFIELD);}
        NameString NameStringItem TermArgItem ',' AccessTypeKeyword ',' LockRuleKeyword OptionalUpdateRule ')' '{' FieldUnitList '}'
        {$$ = LinkChildren($<n>3, {$4, $5, $6, $8, $10, $11, $14.Head});}
    | PARSEOP_BANKFIELD '(' error ')' '{' FieldUnitList '}' {$$ = AslDoError(); yyclearin;}
    ;

CreateBitFieldTerm
    : PARSEOP_CREATEBITFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_CREATEBITFIELD);}
        TermArg TermArgItem NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5, SetNodeFlags($6, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_CREATEBITFIELD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CreateByteFieldTerm
    : PARSEOP_CREATEBYTEFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_CREATEBYTEFIELD);}
        TermArg TermArgItem NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5, SetNodeFlags($6, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_CREATEBYTEFIELD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CreateDWordFieldTerm
    : PARSEOP_CREATEDWORDFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_CREATEDWORDFIELD);}
        TermArg TermArgItem NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5, SetNodeFlags($6, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_CREATEDWORDFIELD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CreateQWordFieldTerm
    : PARSEOP_CREATEQWORDFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_CREATEQWORDFIELD);}
        TermArg TermArgItem NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5, SetNodeFlags($6, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_CREATEQWORDFIELD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CreateWordFieldTerm
    : PARSEOP_CREATEWORDFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_CREATEWORDFIELD);}
        TermArg TermArgItem NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5, SetNodeFlags($6, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_CREATEWORDFIELD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CreateFieldTerm
    : PARSEOP_CREATEFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_CREATEFIELD);}
        TermArg TermArgItem TermArgItem NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6, SetNodeFlags($7, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_CREATEFIELD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DataRegionTerm
    : PARSEOP_DATATABLEREGION '(' {$<n>$ = CreateLeafNode(PARSEOP_DATATABLEREGION);}
        NameString TermArgItem TermArgItem TermArgItem ')'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $5, $6, $7});}
    | PARSEOP_DATATABLEREGION '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DeviceTerm
    : PARSEOP_DEVICE '(' {$<n>$ = CreateLeafNode(PARSEOP_DEVICE);}
        NameString ')' '{' ObjectList '}'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $7.Head});}
    | PARSEOP_DEVICE '(' error ')' '{' ObjectList '}' {$$ = AslDoError(); yyclearin;}
    ;

EventTerm
    : PARSEOP_EVENT '(' {$<n>$ = CreateLeafNode(PARSEOP_EVENT);}
        NameString ')'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_EVENT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FieldTerm
    : PARSEOP_FIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_FIELD);}
        NameString ',' AccessTypeKeyword ',' LockRuleKeyword OptionalUpdateRule ')' '{' FieldUnitList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $9, $12.Head});}
    | PARSEOP_FIELD '(' error ')' '{' FieldUnitList '}' {$$ = AslDoError(); yyclearin;}
    ;

IndexFieldTerm
    : PARSEOP_INDEXFIELD '(' {$<n>$ = CreateLeafNode(PARSEOP_INDEXFIELD);}
        NameString NameStringItem ',' AccessTypeKeyword ',' LockRuleKeyword OptionalUpdateRule ')' '{' FieldUnitList '}'
        {$$ = LinkChildren($<n>3, {$4, $5, $7, $9, $10, $13.Head});}
    | PARSEOP_INDEXFIELD '(' error ')' '{' FieldUnitList '}' {$$ = AslDoError(); yyclearin;}
    ;

MutexTerm
    : PARSEOP_MUTEX '(' {$<n>$ = CreateLeafNode(PARSEOP_MUTEX);}
        NameString OptionalSyncLevel ')'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $5});}
    | PARSEOP_MUTEX '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

OpRegionTerm
    : PARSEOP_OPERATIONREGION '(' {$<n>$ = CreateLeafNode(PARSEOP_OPERATIONREGION);}
        NameString ',' OpRegionSpaceIdTerm TermArgItem TermArgItem ')'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $6, $7, $8});}
    | PARSEOP_OPERATIONREGION '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

PowerResTerm
    : PARSEOP_POWERRESOURCE '(' {$<n>$ = CreateLeafNode(PARSEOP_POWERRESOURCE);}
        NameString ',' ByteConstExpr ',' WordConstExpr ')' '{' ObjectList '}'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $6, $8, $11.Head});}
    | PARSEOP_POWERRESOURCE '(' error ')' '{' ObjectList '}' {$$ = AslDoError(); yyclearin;}
    ;

ProcessorTerm
    : PARSEOP_PROCESSOR '(' {$<n>$ = CreateLeafNode(PARSEOP_PROCESSOR);}
        NameString ',' ByteConstExpr OptionalDWordConstExpr OptionalByteConstExpr ')' '{' ObjectList '}'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $6, $7, $8, $11.Head});}
    | PARSEOP_PROCESSOR '(' error ')' '{' ObjectList '}' {$$ = AslDoError(); yyclearin;}
    ;

ThermalZoneTerm
    : PARSEOP_THERMALZONE '(' {$<n>$ = CreateLeafNode(PARSEOP_THERMALZONE);}
        NameString ')' '{' ObjectList '}'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $7.Head});}
    | PARSEOP_THERMALZONE '(' error ')' '{' ObjectList '}' {$$ = AslDoError(); yyclearin;}
    ;

AliasTerm
    : PARSEOP_ALIAS '(' {$<n>$ = CreateLeafNode(PARSEOP_ALIAS);}
        NameString NameStringItem ')'
        {$$ = LinkChildren($<n>3, {$4, SetNodeFlags($5, NODE_IS_NAME_DECLARATION)});}
    | PARSEOP_ALIAS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

NameTerm
    : PARSEOP_NAME '(' {$<n>$ = CreateLeafNode(PARSEOP_NAME);}
        NameString ',' DataObject ')'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $6});}
    | PARSEOP_NAME '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ScopeTerm
    : PARSEOP_SCOPE '(' {$<n>$ = CreateLeafNode(PARSEOP_SCOPE);}
        NameString ')' '{' ObjectList '}'
        {$$ = LinkChildren($<n>3, {SetNodeFlags($4, NODE_IS_NAME_DECLARATION), $7.Head});}
    | PARSEOP_SCOPE '(' error ')' '{' ObjectList '}' {$$ = AslDoError(); yyclearin;}
    ;

FatalTerm
    : PARSEOP_FATAL '(' {$<n>$ = CreateLeafNode(PARSEOP_FATAL);}
        ByteConstExpr ',' DWordConstExpr TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $7});}
    | PARSEOP_FATAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LoadTerm
    : PARSEOP_LOAD '(' {$<n>$ = CreateLeafNode(PARSEOP_LOAD);}
        NameString RequiredTarget ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_LOAD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

NotifyTerm
    : PARSEOP_NOTIFY '(' {$<n>$ = CreateLeafNode(PARSEOP_NOTIFY);}
        SuperName TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_NOTIFY '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ReleaseTerm
    : PARSEOP_RELEASE '(' {$<n>$ = CreateLeafNode(PARSEOP_RELEASE);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_RELEASE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ResetTerm
    : PARSEOP_RESET '(' {$<n>$ = CreateLeafNode(PARSEOP_RESET);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_RESET '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SignalTerm
    : PARSEOP_SIGNAL '(' {$<n>$ = CreateLeafNode(PARSEOP_SIGNAL);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_SIGNAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

UnloadTerm
    : PARSEOP_UNLOAD '(' {$<n>$ = CreateLeafNode(PARSEOP_UNLOAD);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_UNLOAD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SleepTerm
    : PARSEOP_SLEEP '(' {$<n>$ = CreateLeafNode(PARSEOP_SLEEP);}
        TermArg ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_SLEEP '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

StallTerm
    : PARSEOP_STALL '(' {$<n>$ = CreateLeafNode(PARSEOP_STALL);}
        TermArg ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_STALL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SwitchTerm
    : PARSEOP_SWITCH '(' {$<n>$ = CreateLeafNode(PARSEOP_SWITCH);}
        TermArg ')' '{' CaseDefaultTermList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_SWITCH '(' error ')' '{' CaseDefaultTermList '}' {$$ = AslDoError(); yyclearin;}
    ;

CaseTerm
    : PARSEOP_CASE '(' {$<n>$ = CreateLeafNode(PARSEOP_CASE);}
        DataObject ')' '{' TermList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_CASE '(' error ')' '{' TermList '}' {$$ = AslDoError(); yyclearin;}
    ;

PrintfTerm
    : PARSEOP_PRINTF '(' {$<n>$ = CreateLeafNode(PARSEOP_PRINTF);} String PrintfArgList ')'
        {$$ = PrintfStore($<n>3, CreateLeafNode(PARSEOP_DEBUG), $4, $5);}
    | PARSEOP_PRINTF '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FprintfTerm
    : PARSEOP_FPRINTF '(' {$<n>$ = CreateLeafNode(PARSEOP_FPRINTF);} SuperName ',' String PrintfArgList ')'
        {$$ = PrintfStore($<n>3, $4, $6, $7);}
    | PARSEOP_FPRINTF '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

PrintfArgList
    : %empty {$$ = ListEmpty();}
    | PrintfArgList ',' TermArg {$$ = ListAdd($1, $3);}
    ;

ForTerm
    : PARSEOP_FOR '(' {$<n>$ = CreateLeafNode(PARSEOP_FOR);}
        ForPart ',' ForPredicate ',' ForPart ')' '{' TermList '}'
        {$$ = ForLoop($<n>3, $4, $6, $8, $11);}
    | PARSEOP_FOR '(' error ')' '{' TermList '}' {$$ = AslDoError(); yyclearin;}
    ;

ForPart
    : %empty {$$ = nullptr;}
    | SymbolicStatement {$$ = $1;}
    | Type2Opcode {$$ = $1;}
    | Type2IntegerOpcode {$$ = $1;}
    ;

ForPredicate
    : %empty {$$ = nullptr;}
    | TermArg {$$ = $1;}
    ;

WhileTerm
    : PARSEOP_WHILE '(' {$<n>$ = CreateLeafNode(PARSEOP_WHILE);}
        TermArg ')' '{' TermList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_WHILE '(' error ')' '{' TermList '}' {$$ = AslDoError(); yyclearin;}
    ;

AcquireTerm
    : PARSEOP_ACQUIRE '(' {$<n>$ = CreateLeafNode(PARSEOP_ACQUIRE);}
        SuperName ',' WordConstExpr ')'
        {$$ = LinkChildren($<n>3, {$4, $6});}
    | PARSEOP_ACQUIRE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CondRefOfTerm
    : PARSEOP_CONDREFOF '(' {$<n>$ = CreateLeafNode(PARSEOP_CONDREFOF);}
        SuperName Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_CONDREFOF '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

CopyObjectTerm
    : PARSEOP_COPYOBJECT '(' {$<n>$ = CreateLeafNode(PARSEOP_COPYOBJECT);}
        TermArg ',' SimpleTarget ')'
        {$$ = LinkChildren($<n>3, {$4, $6});}
    | PARSEOP_COPYOBJECT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DerefOfTerm
    : PARSEOP_DEREFOF '(' {$<n>$ = CreateLeafNode(PARSEOP_DEREFOF);}
        TermArg ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_DEREFOF '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ObjectTypeTerm
    : PARSEOP_OBJECTTYPE '(' {$<n>$ = CreateLeafNode(PARSEOP_OBJECTTYPE);}
        ObjectTypeName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_OBJECTTYPE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

RefOfTerm
    : PARSEOP_REFOF '(' {$<n>$ = CreateLeafNode(PARSEOP_REFOF);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_REFOF '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SizeOfTerm
    : PARSEOP_SIZEOF '(' {$<n>$ = CreateLeafNode(PARSEOP_SIZEOF);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_SIZEOF '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

StoreTerm
    : PARSEOP_STORE '(' {$<n>$ = CreateLeafNode(PARSEOP_STORE);}
        TermArg ',' StoreTarget ')'
        {$$ = LinkChildren($<n>3, {$4, $6});}
    | PARSEOP_STORE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

WaitTerm
    : PARSEOP_WAIT '(' {$<n>$ = CreateLeafNode(PARSEOP_WAIT);}
        SuperName TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_WAIT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

AddTerm
    : PARSEOP_ADD '(' {$<n>$ = CreateLeafNode(PARSEOP_ADD);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_ADD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

AndTerm
    : PARSEOP_AND '(' {$<n>$ = CreateLeafNode(PARSEOP_AND);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_AND '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ConcatTerm
    : PARSEOP_CONCATENATE '(' {$<n>$ = CreateLeafNode(PARSEOP_CONCATENATE);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_CONCATENATE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ConcatResTerm
    : PARSEOP_CONCATENATERESTEMPLATE '(' {$<n>$ = CreateLeafNode(PARSEOP_CONCATENATERESTEMPLATE);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_CONCATENATERESTEMPLATE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

IndexTerm
    : PARSEOP_INDEX '(' {$<n>$ = CreateLeafNode(PARSEOP_INDEX);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_INDEX '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ModTerm
    : PARSEOP_MOD '(' {$<n>$ = CreateLeafNode(PARSEOP_MOD);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_MOD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

MultiplyTerm
    : PARSEOP_MULTIPLY '(' {$<n>$ = CreateLeafNode(PARSEOP_MULTIPLY);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_MULTIPLY '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

NAndTerm
    : PARSEOP_NAND '(' {$<n>$ = CreateLeafNode(PARSEOP_NAND);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_NAND '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

NOrTerm
    : PARSEOP_NOR '(' {$<n>$ = CreateLeafNode(PARSEOP_NOR);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_NOR '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

OrTerm
    : PARSEOP_OR '(' {$<n>$ = CreateLeafNode(PARSEOP_OR);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_OR '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ShiftLeftTerm
    : PARSEOP_SHIFTLEFT '(' {$<n>$ = CreateLeafNode(PARSEOP_SHIFTLEFT);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_SHIFTLEFT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ShiftRightTerm
    : PARSEOP_SHIFTRIGHT '(' {$<n>$ = CreateLeafNode(PARSEOP_SHIFTRIGHT);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_SHIFTRIGHT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SubtractTerm
    : PARSEOP_SUBTRACT '(' {$<n>$ = CreateLeafNode(PARSEOP_SUBTRACT);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_SUBTRACT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

XOrTerm
    : PARSEOP_XOR '(' {$<n>$ = CreateLeafNode(PARSEOP_XOR);}
        TermArg TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_XOR '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DecTerm
    : PARSEOP_DECREMENT '(' {$<n>$ = CreateLeafNode(PARSEOP_DECREMENT);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_DECREMENT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

IncTerm
    : PARSEOP_INCREMENT '(' {$<n>$ = CreateLeafNode(PARSEOP_INCREMENT);}
        SuperName ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_INCREMENT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DivideTerm
    : PARSEOP_DIVIDE '(' {$<n>$ = CreateLeafNode(PARSEOP_DIVIDE);}
        TermArg TermArgItem Target Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6, $7});}
    | PARSEOP_DIVIDE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FindSetLeftBitTerm
    : PARSEOP_FINDSETLEFTBIT '(' {$<n>$ = CreateLeafNode(PARSEOP_FINDSETLEFTBIT);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_FINDSETLEFTBIT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FindSetRightBitTerm
    : PARSEOP_FINDSETRIGHTBIT '(' {$<n>$ = CreateLeafNode(PARSEOP_FINDSETRIGHTBIT);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_FINDSETRIGHTBIT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FromBCDTerm
    : PARSEOP_FROMBCD '(' {$<n>$ = CreateLeafNode(PARSEOP_FROMBCD);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_FROMBCD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

NotTerm
    : PARSEOP_NOT '(' {$<n>$ = CreateLeafNode(PARSEOP_NOT);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_NOT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToBCDTerm
    : PARSEOP_TOBCD '(' {$<n>$ = CreateLeafNode(PARSEOP_TOBCD);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_TOBCD '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToBufferTerm
    : PARSEOP_TOBUFFER '(' {$<n>$ = CreateLeafNode(PARSEOP_TOBUFFER);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_TOBUFFER '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToDecimalStringTerm
    : PARSEOP_TODECIMALSTRING '(' {$<n>$ = CreateLeafNode(PARSEOP_TODECIMALSTRING);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_TODECIMALSTRING '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToHexStringTerm
    : PARSEOP_TOHEXSTRING '(' {$<n>$ = CreateLeafNode(PARSEOP_TOHEXSTRING);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_TOHEXSTRING '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToIntegerTerm
    : PARSEOP_TOINTEGER '(' {$<n>$ = CreateLeafNode(PARSEOP_TOINTEGER);}
        TermArg Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_TOINTEGER '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LAndTerm
    : PARSEOP_LAND '(' {$<n>$ = CreateLeafNode(PARSEOP_LAND);}
        TermArg TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_LAND '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LEqualTerm
    : PARSEOP_LEQUAL '(' {$<n>$ = CreateLeafNode(PARSEOP_LEQUAL);}
        TermArg TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_LEQUAL '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LGreaterTerm
    : PARSEOP_LGREATER '(' {$<n>$ = CreateLeafNode(PARSEOP_LGREATER);}
        TermArg TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_LGREATER '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LLessTerm
    : PARSEOP_LLESS '(' {$<n>$ = CreateLeafNode(PARSEOP_LLESS);}
        TermArg TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_LLESS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LOrTerm
    : PARSEOP_LOR '(' {$<n>$ = CreateLeafNode(PARSEOP_LOR);}
        TermArg TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $5});}
    | PARSEOP_LOR '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LNotTerm
    : PARSEOP_LNOT '(' {$<n>$ = CreateLeafNode(PARSEOP_LNOT);}
        TermArg ')'
        {$$ = LinkChildren($<n>3, {$4});}
    | PARSEOP_LNOT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

LoadTableTerm
    : PARSEOP_LOADTABLE '(' {$<n>$ = CreateLeafNode(PARSEOP_LOADTABLE);}
        TermArg TermArgItem TermArgItem OptionalListString OptionalListString OptionalReference ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6, $7, $8, $9});}
    | PARSEOP_LOADTABLE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

MatchTerm
    : PARSEOP_MATCH '(' {$<n>$ = CreateLeafNode(PARSEOP_MATCH);}
        TermArg ',' MatchOpKeyword TermArgItem ',' MatchOpKeyword TermArgItem TermArgItem ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $7, $9, $10, $11});}
    | PARSEOP_MATCH '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

MidTerm
    : PARSEOP_MID '(' {$<n>$ = CreateLeafNode(PARSEOP_MID);}
        TermArg TermArgItem TermArgItem Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6, $7});}
    | PARSEOP_MID '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ToStringTerm
    : PARSEOP_TOSTRING '(' {$<n>$ = CreateLeafNode(PARSEOP_TOSTRING);}
        TermArg OptionalCount Target ')'
        {$$ = LinkChildren($<n>3, {$4, $5, $6});}
    | PARSEOP_TOSTRING '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

UnicodeTerm
    : PARSEOP_UNICODE '(' {$<n>$ = CreateLeafNode(PARSEOP_UNICODE);}
        String ')'
        {$$ = LinkChildren($<n>3, {CreateLeafNode(PARSEOP_DEFAULT_ARG), $4});}
    | PARSEOP_UNICODE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

BufferTerm
    : PARSEOP_BUFFER '(' {$<n>$ = CreateLeafNode(PARSEOP_BUFFER);}
        OptionalTermArg ')' '{' BufferTermData '}'
        {$$ = LinkChildren($<n>3, {$4, $7});}
    | PARSEOP_BUFFER '{' {$<n>$ = CreateLeafNode(PARSEOP_BUFFER);} BufferTermData '}'
        {$$ = LinkChildren($<n>3, {nullptr, $4});}
    | PARSEOP_BUFFER '(' error ')' '{' BufferTermData '}' {$$ = AslDoError(); yyclearin;}
    ;

PackageTerm
    : PARSEOP_PACKAGE '(' {$<n>$ = CreateLeafNode(PARSEOP_PACKAGE);}
        VarPackageLengthTerm ')' '{' PackageList '}'
        {UpdateNode($<n>3, PARSEOP_VAR_PACKAGE); $$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_PACKAGE '{' {$<n>$ = CreateLeafNode(PARSEOP_VAR_PACKAGE);} PackageList '}'
        {$$ = LinkChildren($<n>3, {nullptr, $4.Head});}
    | PARSEOP_PACKAGE '(' error ')' '{' PackageList '}' {$$ = AslDoError(); yyclearin;}
    ;

RawDataBufferTerm
    : PARSEOP_DATABUFFER '(' {$<n>$ = CreateLeafNode(PARSEOP_DATABUFFER);}
        OptionalWordConst ')' '{' ByteList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_DATABUFFER '(' error ')' '{' ByteList '}' {$$ = AslDoError(); yyclearin;}
    ;

DMATerm
    : PARSEOP_DMA '(' {$<n>$ = CreateLeafNode(PARSEOP_DMA);}
        DMATypeKeyword ',' OptBusMaster ',' XferTypeKeyword OptionalNameString_Last ')' '{' ByteList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $9, $12.Head});}
    | PARSEOP_DMA '(' error ')' '{' ByteList '}' {$$ = AslDoError(); yyclearin;}
    ;

DWordIOTerm
    : PARSEOP_DWORDIO '(' {$<n>$ = CreateLeafNode(PARSEOP_DWORDIO);}
        OptionalResourceType_First ',' OptMinType ',' OptMaxType ',' OptDecodeType ',' OptRangeType ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString OptionalType OptionalTranslationType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $23, $24, $25, $26, $27});}
    | PARSEOP_DWORDIO '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DWordSpaceTerm
    : PARSEOP_DWORDSPACE '(' {$<n>$ = CreateLeafNode(PARSEOP_DWORDSPACE);}
        ByteConstExpr ',' OptResourceType ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' ByteConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString_Last ')'
        {CheckIntegerRange($4, 0xC0, 0xFF); $$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26, $27});}
    | PARSEOP_DWORDSPACE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

QWordIOTerm
    : PARSEOP_QWORDIO '(' {$<n>$ = CreateLeafNode(PARSEOP_QWORDIO);}
        OptionalResourceType_First ',' OptMinType ',' OptMaxType ',' OptDecodeType ',' OptRangeType ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString OptionalType OptionalTranslationType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $23, $24, $25, $26, $27});}
    | PARSEOP_QWORDIO '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

QWordSpaceTerm
    : PARSEOP_QWORDSPACE '(' {$<n>$ = CreateLeafNode(PARSEOP_QWORDSPACE);}
        ByteConstExpr ',' OptResourceType ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' ByteConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString_Last ')'
        {CheckIntegerRange($4, 0xC0, 0xFF); $$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26, $27});}
    | PARSEOP_QWORDSPACE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

WordIOTerm
    : PARSEOP_WORDIO '(' {$<n>$ = CreateLeafNode(PARSEOP_WORDIO);}
        OptionalResourceType_First ',' OptMinType ',' OptMaxType ',' OptDecodeType ',' OptRangeType ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString OptionalType OptionalTranslationType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $23, $24, $25, $26, $27});}
    | PARSEOP_WORDIO '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

WordSpaceTerm
    : PARSEOP_WORDSPACE '(' {$<n>$ = CreateLeafNode(PARSEOP_WORDSPACE);}
        ByteConstExpr ',' OptResourceType ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' ByteConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString_Last ')'
        {CheckIntegerRange($4, 0xC0, 0xFF); $$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26, $27});}
    | PARSEOP_WORDSPACE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

DWordMemoryTerm
    : PARSEOP_DWORDMEMORY '(' {$<n>$ = CreateLeafNode(PARSEOP_DWORDMEMORY);}
        OptionalResourceType_First ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' OptMemType ',' OptReadWrite ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString OptionalAddressRange OptionalType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26, $27, $28, $29});}
    | PARSEOP_DWORDMEMORY '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

QWordMemoryTerm
    : PARSEOP_QWORDMEMORY '(' {$<n>$ = CreateLeafNode(PARSEOP_QWORDMEMORY);}
        OptionalResourceType_First ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' OptMemType ',' OptReadWrite ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString OptionalAddressRange OptionalType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26, $27, $28, $29});}
    | PARSEOP_QWORDMEMORY '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ExtendedIOTerm
    : PARSEOP_EXTENDEDIO '(' {$<n>$ = CreateLeafNode(PARSEOP_EXTENDEDIO);}
        OptionalResourceType_First ',' OptMinType ',' OptMaxType ',' OptDecodeType ',' OptRangeType ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr OptionalQWordConstExpr OptionalNameString OptionalType OptionalTranslationType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $23, $24, $25, $26});}
    | PARSEOP_EXTENDEDIO '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ExtendedMemoryTerm
    : PARSEOP_EXTENDEDMEMORY '(' {$<n>$ = CreateLeafNode(PARSEOP_EXTENDEDMEMORY);}
        OptionalResourceType_First ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' OptMemType ',' OptReadWrite ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr OptionalQWordConstExpr OptionalNameString OptionalAddressRange OptionalType_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26, $27, $28});}
    | PARSEOP_EXTENDEDMEMORY '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ExtendedSpaceTerm
    : PARSEOP_EXTENDEDSPACE '(' {$<n>$ = CreateLeafNode(PARSEOP_EXTENDEDSPACE);}
        ByteConstExpr ',' OptResourceType ',' OptDecodeType ',' OptMinType ',' OptMaxType ',' ByteConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr ',' QWordConstExpr OptionalQWordConstExpr OptionalNameString_Last ')'
        {CheckIntegerRange($4, 0xC0, 0xFF); $$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $24, $25, $26});}
    | PARSEOP_EXTENDEDSPACE '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

WordBusNumberTerm
    : PARSEOP_WORDBUSNUMBER '(' {$<n>$ = CreateLeafNode(PARSEOP_WORDBUSNUMBER);}
        OptionalResourceType_First ',' OptMinType ',' OptMaxType ',' OptDecodeType ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr OptionalByteConstExpr OptionalStringData OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $21, $22, $23});}
    | PARSEOP_WORDBUSNUMBER '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FixedDmaTerm
    : PARSEOP_FIXEDDMA '(' {$<n>$ = CreateLeafNode(PARSEOP_FIXEDDMA);}
        WordConstExpr ',' WordConstExpr OptionalXferSize OptionalNameString ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $7, $8});}
    | PARSEOP_FIXEDDMA '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

FixedIOTerm
    : PARSEOP_FIXEDIO '(' {$<n>$ = CreateLeafNode(PARSEOP_FIXEDIO);}
        WordConstExpr ',' ByteConstExpr OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $7});}
    | PARSEOP_FIXEDIO '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

GpioIntTerm
    : PARSEOP_GPIO_INT '(' {$<n>$ = CreateLeafNode(PARSEOP_GPIO_INT);}
        InterruptTypeKeyword ',' InterruptLevel ',' MidOptionalShareType ',' PinConfigByte ',' MidOptionalWordConstExpr ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')' '{' DWordList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $15, $16, $17, $18, $21.Head});}
    | PARSEOP_GPIO_INT '(' error ')' '{' DWordList '}' {$$ = AslDoError(); yyclearin;}
    ;

GpioIoTerm
    : PARSEOP_GPIO_IO '(' {$<n>$ = CreateLeafNode(PARSEOP_GPIO_IO);}
        OptionalShareType_First ',' PinConfigByte ',' MidOptionalWordConstExpr ',' MidOptionalWordConstExpr ',' MidOptionalIoRestriction ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')' '{' DWordList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $15, $16, $17, $18, $21.Head});}
    | PARSEOP_GPIO_IO '(' error ')' '{' DWordList '}' {$$ = AslDoError(); yyclearin;}
    ;

I2cSerialBusTerm
    : PARSEOP_I2C_SERIALBUS '(' {$<n>$ = CreateLeafNode(PARSEOP_I2C_SERIALBUS);}
        WordConstExpr ',' MidOptionalSlaveMode ',' DWordConstExpr ',' MidOptionalAddressingMode ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $13, $14, $15, $16});}
    | PARSEOP_I2C_SERIALBUS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

ClockInputTerm
    : PARSEOP_CLOCKINPUT '(' {$<n>$ = CreateLeafNode(PARSEOP_CLOCKINPUT);}
        DWordConstExpr ',' WordConstExpr ',' ClockScaleKeyword ',' ClockModeKeyword OptionalStringData OptionalByteConstExpr ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $11, $12});}
    | PARSEOP_CLOCKINPUT '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

/* Hz, kHz and MHz are keywords only here: elsewhere they stay names. */
ClockScaleKeyword
    : PARSEOP_NAMESEG {$$ = ClockScaleNode($1);}
    ;

ClockModeKeyword
    : PARSEOP_CLOCKMODE_FIXED {$$ = CreateLeafNode(PARSEOP_CLOCKMODE_FIXED);}
    | PARSEOP_CLOCKMODE_VARIABLE {$$ = CreateLeafNode(PARSEOP_CLOCKMODE_VARIABLE);}
    ;

Csi2BusTerm
    : PARSEOP_CSI2_BUS '(' {$<n>$ = CreateLeafNode(PARSEOP_CSI2_BUS);}
        MidOptionalSlaveMode ',' ByteConstExpr ',' MidOptionalWordConstExpr ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $11, $12, $13, $14});}
    | PARSEOP_CSI2_BUS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

PinFunctionTerm
    : PARSEOP_PINFUNCTION '(' {$<n>$ = CreateLeafNode(PARSEOP_PINFUNCTION);}
        OptionalShareType_First ',' PinConfigByte ',' WordConstExpr ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')' '{' DWordList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $11, $12, $13, $14, $17.Head});}
    | PARSEOP_PINFUNCTION '(' error ')' '{' DWordList '}' {$$ = AslDoError(); yyclearin;}
    ;

PinConfigTerm
    : PARSEOP_PINCONFIG '(' {$<n>$ = CreateLeafNode(PARSEOP_PINCONFIG);}
        OptionalShareType_First ',' ByteConstExpr ',' DWordConstExpr ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')' '{' DWordList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $11, $12, $13, $14, $17.Head});}
    | PARSEOP_PINCONFIG '(' error ')' '{' DWordList '}' {$$ = AslDoError(); yyclearin;}
    ;

PinGroupTerm
    : PARSEOP_PINGROUP '(' {$<n>$ = CreateLeafNode(PARSEOP_PINGROUP);}
        StringData OptionalResourceType OptionalNameString OptionalBuffer_Last ')' '{' DWordList '}'
        {$$ = LinkChildren($<n>3, {$4, $5, $6, $7, $10.Head});}
    | PARSEOP_PINGROUP '(' error ')' '{' DWordList '}' {$$ = AslDoError(); yyclearin;}
    ;

PinGroupFunctionTerm
    : PARSEOP_PINGROUPFUNCTION '(' {$<n>$ = CreateLeafNode(PARSEOP_PINGROUPFUNCTION);}
        OptionalShareType_First ',' WordConstExpr ',' StringData ',' MidOptionalByteConstExpr ',' StringData OptionalResourceType OptionalNameString OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $13, $14, $15});}
    | PARSEOP_PINGROUPFUNCTION '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

PinGroupConfigTerm
    : PARSEOP_PINGROUPCONFIG '(' {$<n>$ = CreateLeafNode(PARSEOP_PINGROUPCONFIG);}
        OptionalShareType_First ',' ByteConstExpr ',' DWordConstExpr ',' StringData ',' MidOptionalByteConstExpr ',' StringData OptionalResourceType OptionalNameString OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $15, $16, $17});}
    | PARSEOP_PINGROUPCONFIG '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

I2cSerialBusV2Term
    : PARSEOP_I2C_SERIALBUS_V2 '(' {$<n>$ = CreateLeafNode(PARSEOP_I2C_SERIALBUS_V2);}
        WordConstExpr ',' MidOptionalSlaveMode ',' DWordConstExpr ',' MidOptionalAddressingMode ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalShareType OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $13, $14, $15, $16, $17});}
    | PARSEOP_I2C_SERIALBUS_V2 '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

InterruptTerm
    : PARSEOP_INTERRUPT '(' {$<n>$ = CreateLeafNode(PARSEOP_INTERRUPT);}
        OptionalResourceType_First ',' InterruptTypeKeyword ',' InterruptLevel OptionalShareType OptionalByteConstExpr OptionalStringData OptionalNameString_Last ')' '{' DWordList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $9, $10, $11, $12, $15.Head});}
    | PARSEOP_INTERRUPT '(' error ')' '{' DWordList '}' {$$ = AslDoError(); yyclearin;}
    ;

IOTerm
    : PARSEOP_IO '(' {$<n>$ = CreateLeafNode(PARSEOP_IO);}
        IODecodeKeyword ',' WordConstExpr ',' WordConstExpr ',' ByteConstExpr ',' ByteConstExpr OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $13});}
    | PARSEOP_IO '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

IRQNoFlagsTerm
    : PARSEOP_IRQNOFLAGS '(' {$<n>$ = CreateLeafNode(PARSEOP_IRQNOFLAGS);}
        OptionalNameString_First ')' '{' ByteList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_IRQNOFLAGS '(' error ')' '{' ByteList '}' {$$ = AslDoError(); yyclearin;}
    ;

IRQTerm
    : PARSEOP_IRQ '(' {$<n>$ = CreateLeafNode(PARSEOP_IRQ);}
        InterruptTypeKeyword ',' InterruptLevel OptionalShareType OptionalNameString_Last ')' '{' ByteList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $7, $8, $11.Head});}
    | PARSEOP_IRQ '(' error ')' '{' ByteList '}' {$$ = AslDoError(); yyclearin;}
    ;

Memory24Term
    : PARSEOP_MEMORY24 '(' {$<n>$ = CreateLeafNode(PARSEOP_MEMORY24);}
        OptReadWrite ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr ',' WordConstExpr OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $13});}
    | PARSEOP_MEMORY24 '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

Memory32FixedTerm
    : PARSEOP_MEMORY32FIXED '(' {$<n>$ = CreateLeafNode(PARSEOP_MEMORY32FIXED);}
        OptReadWrite ',' DWordConstExpr ',' DWordConstExpr OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $9});}
    | PARSEOP_MEMORY32FIXED '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

Memory32Term
    : PARSEOP_MEMORY32 '(' {$<n>$ = CreateLeafNode(PARSEOP_MEMORY32);}
        OptReadWrite ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr ',' DWordConstExpr OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $13});}
    | PARSEOP_MEMORY32 '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

RegisterTerm
    : PARSEOP_REGISTER '(' {$<n>$ = CreateLeafNode(PARSEOP_REGISTER);}
        AddressSpaceKeyword ',' ByteConstExpr ',' ByteConstExpr ',' QWordConstExpr OptionalAccessSize OptionalNameString_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $11, $12});}
    | PARSEOP_REGISTER '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SpiSerialBusTerm
    : PARSEOP_SPI_SERIALBUS '(' {$<n>$ = CreateLeafNode(PARSEOP_SPI_SERIALBUS);}
        WordConstExpr ',' MidOptionalDevicePolarity ',' MidOptionalWireMode ',' ByteConstExpr ',' MidOptionalSlaveMode ',' DWordConstExpr ',' ClockPolarityKeyword ',' ClockPhaseKeyword ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $21, $22, $23, $24});}
    | PARSEOP_SPI_SERIALBUS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

SpiSerialBusV2Term
    : PARSEOP_SPI_SERIALBUS_V2 '(' {$<n>$ = CreateLeafNode(PARSEOP_SPI_SERIALBUS_V2);}
        WordConstExpr ',' MidOptionalDevicePolarity ',' MidOptionalWireMode ',' ByteConstExpr ',' MidOptionalSlaveMode ',' DWordConstExpr ',' ClockPolarityKeyword ',' ClockPhaseKeyword ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalShareType OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $21, $22, $23, $24, $25});}
    | PARSEOP_SPI_SERIALBUS_V2 '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

StartDependentFnNoPriTerm
    : PARSEOP_STARTDEPENDENTFN_NOPRI '(' {$<n>$ = CreateLeafNode(PARSEOP_STARTDEPENDENTFN_NOPRI);}
         ')' '{' ResourceMacroList '}'
        {$$ = LinkChildren($<n>3, {$6.Head});}
    | PARSEOP_STARTDEPENDENTFN_NOPRI '(' error ')' '{' ResourceMacroList '}' {$$ = AslDoError(); yyclearin;}
    ;

StartDependentFnTerm
    : PARSEOP_STARTDEPENDENTFN '(' {$<n>$ = CreateLeafNode(PARSEOP_STARTDEPENDENTFN);}
        ByteConstExpr ',' ByteConstExpr ')' '{' ResourceMacroList '}'
        {$$ = LinkChildren($<n>3, {$4, $6, $9.Head});}
    | PARSEOP_STARTDEPENDENTFN '(' error ')' '{' ResourceMacroList '}' {$$ = AslDoError(); yyclearin;}
    ;

UartSerialBusTerm
    : PARSEOP_UART_SERIALBUS '(' {$<n>$ = CreateLeafNode(PARSEOP_UART_SERIALBUS);}
        DWordConstExpr ',' MidOptionalBitsPerByte ',' MidOptionalStopBits ',' ByteConstExpr ',' MidOptionalEndian ',' MidOptionalParityType ',' MidOptionalFlowControl ',' WordConstExpr ',' WordConstExpr ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $23, $24, $25, $26});}
    | PARSEOP_UART_SERIALBUS '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

UartSerialBusV2Term
    : PARSEOP_UART_SERIALBUS_V2 '(' {$<n>$ = CreateLeafNode(PARSEOP_UART_SERIALBUS_V2);}
        DWordConstExpr ',' MidOptionalBitsPerByte ',' MidOptionalStopBits ',' ByteConstExpr ',' MidOptionalEndian ',' MidOptionalParityType ',' MidOptionalFlowControl ',' WordConstExpr ',' WordConstExpr ',' StringData OptionalByteConstExpr OptionalResourceType OptionalNameString OptionalShareType OptionalBuffer_Last ')'
        {$$ = LinkChildren($<n>3, {$4, $6, $8, $10, $12, $14, $16, $18, $20, $22, $23, $24, $25, $26, $27});}
    | PARSEOP_UART_SERIALBUS_V2 '(' error ')' {$$ = AslDoError(); yyclearin;}
    ;

VendorLongTerm
    : PARSEOP_VENDORLONG '(' {$<n>$ = CreateLeafNode(PARSEOP_VENDORLONG);}
        OptionalNameString_First ')' '{' ByteList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_VENDORLONG '(' error ')' '{' ByteList '}' {$$ = AslDoError(); yyclearin;}
    ;

VendorShortTerm
    : PARSEOP_VENDORSHORT '(' {$<n>$ = CreateLeafNode(PARSEOP_VENDORSHORT);}
        OptionalNameString_First ')' '{' ByteList '}'
        {$$ = LinkChildren($<n>3, {$4, $7.Head});}
    | PARSEOP_VENDORSHORT '(' error ')' '{' ByteList '}' {$$ = AslDoError(); yyclearin;}
    ;

AccessTypeKeyword
    : PARSEOP_ACCESSTYPE_ANY {$$ = CreateLeafNode(PARSEOP_ACCESSTYPE_ANY);}
    | PARSEOP_ACCESSTYPE_BYTE {$$ = CreateLeafNode(PARSEOP_ACCESSTYPE_BYTE);}
    | PARSEOP_ACCESSTYPE_WORD {$$ = CreateLeafNode(PARSEOP_ACCESSTYPE_WORD);}
    | PARSEOP_ACCESSTYPE_DWORD {$$ = CreateLeafNode(PARSEOP_ACCESSTYPE_DWORD);}
    | PARSEOP_ACCESSTYPE_QWORD {$$ = CreateLeafNode(PARSEOP_ACCESSTYPE_QWORD);}
    | PARSEOP_ACCESSTYPE_BUF {$$ = CreateLeafNode(PARSEOP_ACCESSTYPE_BUF);}
    ;

AccessAttribKeyword
    : PARSEOP_ACCESSATTRIB_QUICK {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_QUICK);}
    | PARSEOP_ACCESSATTRIB_SND_RCV {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_SND_RCV);}
    | PARSEOP_ACCESSATTRIB_BYTE {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_BYTE);}
    | PARSEOP_ACCESSATTRIB_WORD {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_WORD);}
    | PARSEOP_ACCESSATTRIB_BLOCK {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_BLOCK);}
    | PARSEOP_ACCESSATTRIB_WORD_CALL {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_WORD_CALL);}
    | PARSEOP_ACCESSATTRIB_BLOCK_CALL {$$ = CreateLeafNode(PARSEOP_ACCESSATTRIB_BLOCK_CALL);}
    ;

LockRuleKeyword
    : PARSEOP_LOCKRULE_LOCK {$$ = CreateLeafNode(PARSEOP_LOCKRULE_LOCK);}
    | PARSEOP_LOCKRULE_NOLOCK {$$ = CreateLeafNode(PARSEOP_LOCKRULE_NOLOCK);}
    ;

// Field, IndexField and BankField without an update rule preserve.
OptionalUpdateRule
    : %empty {$$ = CreateLeafNode(PARSEOP_UPDATERULE_PRESERVE);}
    | ',' {$$ = CreateLeafNode(PARSEOP_UPDATERULE_PRESERVE);}
    | ',' UpdateRuleKeyword {$$ = $2;}
    ;

// Mutex without a sync level has level 0.
OptionalSyncLevel
    : %empty {$$ = UpdateNode(CreateValuedLeafNode(PARSEOP_INTEGER, uint64_t{0}), PARSEOP_BYTECONST);}
    | ',' ByteConstExpr {$$ = $2;}
    ;

UpdateRuleKeyword
    : PARSEOP_UPDATERULE_PRESERVE {$$ = CreateLeafNode(PARSEOP_UPDATERULE_PRESERVE);}
    | PARSEOP_UPDATERULE_ONES {$$ = CreateLeafNode(PARSEOP_UPDATERULE_ONES);}
    | PARSEOP_UPDATERULE_ZEROS {$$ = CreateLeafNode(PARSEOP_UPDATERULE_ZEROS);}
    ;

RegionSpaceKeyword
    : PARSEOP_REGIONSPACE_IO {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_IO);}
    | PARSEOP_REGIONSPACE_PRM {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_PRM);}
    | PARSEOP_REGIONSPACE_MEM {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_MEM);}
    | PARSEOP_REGIONSPACE_PCI {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_PCI);}
    | PARSEOP_REGIONSPACE_EC {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_EC);}
    | PARSEOP_REGIONSPACE_SMBUS {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_SMBUS);}
    | PARSEOP_REGIONSPACE_CMOS {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_CMOS);}
    | PARSEOP_REGIONSPACE_PCIBAR {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_PCIBAR);}
    | PARSEOP_REGIONSPACE_IPMI {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_IPMI);}
    | PARSEOP_REGIONSPACE_GPIO {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_GPIO);}
    | PARSEOP_REGIONSPACE_GSBUS {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_GSBUS);}
    | PARSEOP_REGIONSPACE_PCC {$$ = CreateLeafNode(PARSEOP_REGIONSPACE_PCC);}
    ;

SerializeRuleKeyword
    : PARSEOP_SERIALIZERULE_SERIAL {$$ = CreateLeafNode(PARSEOP_SERIALIZERULE_SERIAL);}
    | PARSEOP_SERIALIZERULE_NOTSERIAL {$$ = CreateLeafNode(PARSEOP_SERIALIZERULE_NOTSERIAL);}
    ;

MatchOpKeyword
    : PARSEOP_MATCHTYPE_MTR {$$ = CreateLeafNode(PARSEOP_MATCHTYPE_MTR);}
    | PARSEOP_MATCHTYPE_MEQ {$$ = CreateLeafNode(PARSEOP_MATCHTYPE_MEQ);}
    | PARSEOP_MATCHTYPE_MLE {$$ = CreateLeafNode(PARSEOP_MATCHTYPE_MLE);}
    | PARSEOP_MATCHTYPE_MLT {$$ = CreateLeafNode(PARSEOP_MATCHTYPE_MLT);}
    | PARSEOP_MATCHTYPE_MGE {$$ = CreateLeafNode(PARSEOP_MATCHTYPE_MGE);}
    | PARSEOP_MATCHTYPE_MGT {$$ = CreateLeafNode(PARSEOP_MATCHTYPE_MGT);}
    ;

DMATypeKeyword
    : PARSEOP_DMATYPE_A {$$ = CreateLeafNode(PARSEOP_DMATYPE_A);}
    | PARSEOP_DMATYPE_COMPATIBILITY {$$ = CreateLeafNode(PARSEOP_DMATYPE_COMPATIBILITY);}
    | PARSEOP_DMATYPE_B {$$ = CreateLeafNode(PARSEOP_DMATYPE_B);}
    | PARSEOP_DMATYPE_F {$$ = CreateLeafNode(PARSEOP_DMATYPE_F);}
    ;

XferTypeKeyword
    : PARSEOP_XFERTYPE_8 {$$ = CreateLeafNode(PARSEOP_XFERTYPE_8);}
    | PARSEOP_XFERTYPE_8_16 {$$ = CreateLeafNode(PARSEOP_XFERTYPE_8_16);}
    | PARSEOP_XFERTYPE_16 {$$ = CreateLeafNode(PARSEOP_XFERTYPE_16);}
    ;

BusMasterKeyword
    : PARSEOP_BUSMASTERTYPE_MASTER {$$ = CreateLeafNode(PARSEOP_BUSMASTERTYPE_MASTER);}
    | PARSEOP_BUSMASTERTYPE_NOTMASTER {$$ = CreateLeafNode(PARSEOP_BUSMASTERTYPE_NOTMASTER);}
    ;

ResourceTypeKeyword
    : PARSEOP_RESOURCETYPE_CONSUMER {$$ = CreateLeafNode(PARSEOP_RESOURCETYPE_CONSUMER);}
    | PARSEOP_RESOURCETYPE_PRODUCER {$$ = CreateLeafNode(PARSEOP_RESOURCETYPE_PRODUCER);}
    ;

MinKeyword
    : PARSEOP_MINTYPE_FIXED {$$ = CreateLeafNode(PARSEOP_MINTYPE_FIXED);}
    | PARSEOP_MINTYPE_NOTFIXED {$$ = CreateLeafNode(PARSEOP_MINTYPE_NOTFIXED);}
    ;

MaxKeyword
    : PARSEOP_MAXTYPE_FIXED {$$ = CreateLeafNode(PARSEOP_MAXTYPE_FIXED);}
    | PARSEOP_MAXTYPE_NOTFIXED {$$ = CreateLeafNode(PARSEOP_MAXTYPE_NOTFIXED);}
    ;

DecodeKeyword
    : PARSEOP_DECODETYPE_POS {$$ = CreateLeafNode(PARSEOP_DECODETYPE_POS);}
    | PARSEOP_DECODETYPE_SUB {$$ = CreateLeafNode(PARSEOP_DECODETYPE_SUB);}
    ;

RangeTypeKeyword
    : PARSEOP_RANGETYPE_ISAONLY {$$ = CreateLeafNode(PARSEOP_RANGETYPE_ISAONLY);}
    | PARSEOP_RANGETYPE_NONISAONLY {$$ = CreateLeafNode(PARSEOP_RANGETYPE_NONISAONLY);}
    | PARSEOP_RANGETYPE_ENTIRE {$$ = CreateLeafNode(PARSEOP_RANGETYPE_ENTIRE);}
    ;

MemTypeKeyword
    : PARSEOP_MEMTYPE_CACHEABLE {$$ = CreateLeafNode(PARSEOP_MEMTYPE_CACHEABLE);}
    | PARSEOP_MEMTYPE_WRITECOMBINING {$$ = CreateLeafNode(PARSEOP_MEMTYPE_WRITECOMBINING);}
    | PARSEOP_MEMTYPE_PREFETCHABLE {$$ = CreateLeafNode(PARSEOP_MEMTYPE_PREFETCHABLE);}
    | PARSEOP_MEMTYPE_NONCACHEABLE {$$ = CreateLeafNode(PARSEOP_MEMTYPE_NONCACHEABLE);}
    ;

ReadWriteKeyword
    : PARSEOP_READWRITETYPE_BOTH {$$ = CreateLeafNode(PARSEOP_READWRITETYPE_BOTH);}
    | PARSEOP_READWRITETYPE_READONLY {$$ = CreateLeafNode(PARSEOP_READWRITETYPE_READONLY);}
    ;

TypeKeyword
    : PARSEOP_TYPE_TRANSLATION {$$ = CreateLeafNode(PARSEOP_TYPE_TRANSLATION);}
    | PARSEOP_TYPE_STATIC {$$ = CreateLeafNode(PARSEOP_TYPE_STATIC);}
    ;

TranslationKeyword
    : PARSEOP_TRANSLATIONTYPE_SPARSE {$$ = CreateLeafNode(PARSEOP_TRANSLATIONTYPE_SPARSE);}
    | PARSEOP_TRANSLATIONTYPE_DENSE {$$ = CreateLeafNode(PARSEOP_TRANSLATIONTYPE_DENSE);}
    ;

AddressKeyword
    : PARSEOP_ADDRESSTYPE_MEMORY {$$ = CreateLeafNode(PARSEOP_ADDRESSTYPE_MEMORY);}
    | PARSEOP_ADDRESSTYPE_RESERVED {$$ = CreateLeafNode(PARSEOP_ADDRESSTYPE_RESERVED);}
    | PARSEOP_ADDRESSTYPE_NVS {$$ = CreateLeafNode(PARSEOP_ADDRESSTYPE_NVS);}
    | PARSEOP_ADDRESSTYPE_ACPI {$$ = CreateLeafNode(PARSEOP_ADDRESSTYPE_ACPI);}
    ;

InterruptTypeKeyword
    : PARSEOP_INTTYPE_EDGE {$$ = CreateLeafNode(PARSEOP_INTTYPE_EDGE);}
    | PARSEOP_INTTYPE_LEVEL {$$ = CreateLeafNode(PARSEOP_INTTYPE_LEVEL);}
    ;

InterruptLevel
    : PARSEOP_INTLEVEL_ACTIVEHIGH {$$ = CreateLeafNode(PARSEOP_INTLEVEL_ACTIVEHIGH);}
    | PARSEOP_INTLEVEL_ACTIVELOW {$$ = CreateLeafNode(PARSEOP_INTLEVEL_ACTIVELOW);}
    | PARSEOP_INTLEVEL_ACTIVEBOTH {$$ = CreateLeafNode(PARSEOP_INTLEVEL_ACTIVEBOTH);}
    ;

ShareTypeKeyword
    : PARSEOP_SHARETYPE_SHARED {$$ = CreateLeafNode(PARSEOP_SHARETYPE_SHARED);}
    | PARSEOP_SHARETYPE_EXCLUSIVE {$$ = CreateLeafNode(PARSEOP_SHARETYPE_EXCLUSIVE);}
    | PARSEOP_SHARETYPE_SHAREDWAKE {$$ = CreateLeafNode(PARSEOP_SHARETYPE_SHAREDWAKE);}
    | PARSEOP_SHARETYPE_EXCLUSIVEWAKE {$$ = CreateLeafNode(PARSEOP_SHARETYPE_EXCLUSIVEWAKE);}
    ;

IODecodeKeyword
    : PARSEOP_IODECODETYPE_16 {$$ = CreateLeafNode(PARSEOP_IODECODETYPE_16);}
    | PARSEOP_IODECODETYPE_10 {$$ = CreateLeafNode(PARSEOP_IODECODETYPE_10);}
    ;

PinConfigKeyword
    : PARSEOP_PIN_NOPULL {$$ = CreateLeafNode(PARSEOP_PIN_NOPULL);}
    | PARSEOP_PIN_PULLDOWN {$$ = CreateLeafNode(PARSEOP_PIN_PULLDOWN);}
    | PARSEOP_PIN_PULLUP {$$ = CreateLeafNode(PARSEOP_PIN_PULLUP);}
    | PARSEOP_PIN_PULLDEFAULT {$$ = CreateLeafNode(PARSEOP_PIN_PULLDEFAULT);}
    ;

IoRestrictionKeyword
    : PARSEOP_IORESTRICT_IN {$$ = CreateLeafNode(PARSEOP_IORESTRICT_IN);}
    | PARSEOP_IORESTRICT_OUT {$$ = CreateLeafNode(PARSEOP_IORESTRICT_OUT);}
    | PARSEOP_IORESTRICT_NONE {$$ = CreateLeafNode(PARSEOP_IORESTRICT_NONE);}
    | PARSEOP_IORESTRICT_PRESERVE {$$ = CreateLeafNode(PARSEOP_IORESTRICT_PRESERVE);}
    ;

SlaveModeKeyword
    : PARSEOP_SLAVEMODE_CONTROLLERINIT {$$ = CreateLeafNode(PARSEOP_SLAVEMODE_CONTROLLERINIT);}
    | PARSEOP_SLAVEMODE_DEVICEINIT {$$ = CreateLeafNode(PARSEOP_SLAVEMODE_DEVICEINIT);}
    ;

AddressingModeKeyword
    : PARSEOP_ADDRESSINGMODE_7BIT {$$ = CreateLeafNode(PARSEOP_ADDRESSINGMODE_7BIT);}
    | PARSEOP_ADDRESSINGMODE_10BIT {$$ = CreateLeafNode(PARSEOP_ADDRESSINGMODE_10BIT);}
    ;

DevicePolarityKeyword
    : PARSEOP_DEVICEPOLARITY_LOW {$$ = CreateLeafNode(PARSEOP_DEVICEPOLARITY_LOW);}
    | PARSEOP_DEVICEPOLARITY_HIGH {$$ = CreateLeafNode(PARSEOP_DEVICEPOLARITY_HIGH);}
    ;

WireModeKeyword
    : PARSEOP_WIREMODE_THREE {$$ = CreateLeafNode(PARSEOP_WIREMODE_THREE);}
    | PARSEOP_WIREMODE_FOUR {$$ = CreateLeafNode(PARSEOP_WIREMODE_FOUR);}
    ;

BitsPerByteKeyword
    : PARSEOP_BITSPERBYTE_FIVE {$$ = CreateLeafNode(PARSEOP_BITSPERBYTE_FIVE);}
    | PARSEOP_BITSPERBYTE_SIX {$$ = CreateLeafNode(PARSEOP_BITSPERBYTE_SIX);}
    | PARSEOP_BITSPERBYTE_SEVEN {$$ = CreateLeafNode(PARSEOP_BITSPERBYTE_SEVEN);}
    | PARSEOP_BITSPERBYTE_EIGHT {$$ = CreateLeafNode(PARSEOP_BITSPERBYTE_EIGHT);}
    | PARSEOP_BITSPERBYTE_NINE {$$ = CreateLeafNode(PARSEOP_BITSPERBYTE_NINE);}
    ;

StopBitsKeyword
    : PARSEOP_STOPBITS_ZERO {$$ = CreateLeafNode(PARSEOP_STOPBITS_ZERO);}
    | PARSEOP_STOPBITS_ONE {$$ = CreateLeafNode(PARSEOP_STOPBITS_ONE);}
    | PARSEOP_STOPBITS_ONEPLUSHALF {$$ = CreateLeafNode(PARSEOP_STOPBITS_ONEPLUSHALF);}
    | PARSEOP_STOPBITS_TWO {$$ = CreateLeafNode(PARSEOP_STOPBITS_TWO);}
    ;

EndianKeyword
    : PARSEOP_ENDIAN_LITTLE {$$ = CreateLeafNode(PARSEOP_ENDIAN_LITTLE);}
    | PARSEOP_ENDIAN_BIG {$$ = CreateLeafNode(PARSEOP_ENDIAN_BIG);}
    ;

ParityTypeKeyword
    : PARSEOP_PARITYTYPE_SPACE {$$ = CreateLeafNode(PARSEOP_PARITYTYPE_SPACE);}
    | PARSEOP_PARITYTYPE_MARK {$$ = CreateLeafNode(PARSEOP_PARITYTYPE_MARK);}
    | PARSEOP_PARITYTYPE_ODD {$$ = CreateLeafNode(PARSEOP_PARITYTYPE_ODD);}
    | PARSEOP_PARITYTYPE_EVEN {$$ = CreateLeafNode(PARSEOP_PARITYTYPE_EVEN);}
    | PARSEOP_PARITYTYPE_NONE {$$ = CreateLeafNode(PARSEOP_PARITYTYPE_NONE);}
    ;

FlowControlKeyword
    : PARSEOP_FLOWCONTROL_HW {$$ = CreateLeafNode(PARSEOP_FLOWCONTROL_HW);}
    | PARSEOP_FLOWCONTROL_NONE {$$ = CreateLeafNode(PARSEOP_FLOWCONTROL_NONE);}
    | PARSEOP_FLOWCONTROL_SW {$$ = CreateLeafNode(PARSEOP_FLOWCONTROL_SW);}
    ;

ClockPolarityKeyword
    : PARSEOP_CLOCKPOLARITY_LOW {$$ = CreateLeafNode(PARSEOP_CLOCKPOLARITY_LOW);}
    | PARSEOP_CLOCKPOLARITY_HIGH {$$ = CreateLeafNode(PARSEOP_CLOCKPOLARITY_HIGH);}
    ;

ClockPhaseKeyword
    : PARSEOP_CLOCKPHASE_FIRST {$$ = CreateLeafNode(PARSEOP_CLOCKPHASE_FIRST);}
    | PARSEOP_CLOCKPHASE_SECOND {$$ = CreateLeafNode(PARSEOP_CLOCKPHASE_SECOND);}
    ;

ObjectTypeKeyword
    : PARSEOP_OBJECTTYPE_UNK {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_UNK);}
    | PARSEOP_OBJECTTYPE_INT {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_INT);}
    | PARSEOP_OBJECTTYPE_STR {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_STR);}
    | PARSEOP_OBJECTTYPE_BUF {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_BUF);}
    | PARSEOP_OBJECTTYPE_PKG {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_PKG);}
    | PARSEOP_OBJECTTYPE_FLD {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_FLD);}
    | PARSEOP_OBJECTTYPE_DEV {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_DEV);}
    | PARSEOP_OBJECTTYPE_EVT {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_EVT);}
    | PARSEOP_OBJECTTYPE_MTH {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_MTH);}
    | PARSEOP_OBJECTTYPE_MTX {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_MTX);}
    | PARSEOP_OBJECTTYPE_OPR {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_OPR);}
    | PARSEOP_OBJECTTYPE_POW {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_POW);}
    | PARSEOP_OBJECTTYPE_PRO {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_PRO);}
    | PARSEOP_OBJECTTYPE_THZ {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_THZ);}
    | PARSEOP_OBJECTTYPE_BFF {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_BFF);}
    | PARSEOP_OBJECTTYPE_DDB {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_DDB);}
    ;

ArgTerm
    : PARSEOP_ARG0 {$$ = CreateLeafNode(PARSEOP_ARG0);}
    | PARSEOP_ARG1 {$$ = CreateLeafNode(PARSEOP_ARG1);}
    | PARSEOP_ARG2 {$$ = CreateLeafNode(PARSEOP_ARG2);}
    | PARSEOP_ARG3 {$$ = CreateLeafNode(PARSEOP_ARG3);}
    | PARSEOP_ARG4 {$$ = CreateLeafNode(PARSEOP_ARG4);}
    | PARSEOP_ARG5 {$$ = CreateLeafNode(PARSEOP_ARG5);}
    | PARSEOP_ARG6 {$$ = CreateLeafNode(PARSEOP_ARG6);}
    ;

LocalTerm
    : PARSEOP_LOCAL0 {$$ = CreateLeafNode(PARSEOP_LOCAL0);}
    | PARSEOP_LOCAL1 {$$ = CreateLeafNode(PARSEOP_LOCAL1);}
    | PARSEOP_LOCAL2 {$$ = CreateLeafNode(PARSEOP_LOCAL2);}
    | PARSEOP_LOCAL3 {$$ = CreateLeafNode(PARSEOP_LOCAL3);}
    | PARSEOP_LOCAL4 {$$ = CreateLeafNode(PARSEOP_LOCAL4);}
    | PARSEOP_LOCAL5 {$$ = CreateLeafNode(PARSEOP_LOCAL5);}
    | PARSEOP_LOCAL6 {$$ = CreateLeafNode(PARSEOP_LOCAL6);}
    | PARSEOP_LOCAL7 {$$ = CreateLeafNode(PARSEOP_LOCAL7);}
    ;

XferSizeKeyword
    : PARSEOP_XFERSIZE_8 {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_8, uint64_t{0});}
    | PARSEOP_XFERSIZE_16 {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_16, uint64_t{1});}
    | PARSEOP_XFERSIZE_32 {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_32, uint64_t{2});}
    | PARSEOP_XFERSIZE_64 {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_64, uint64_t{3});}
    | PARSEOP_XFERSIZE_128 {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_128, uint64_t{4});}
    | PARSEOP_XFERSIZE_256 {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_256, uint64_t{5});}
    ;

OptionalResourceType_First
    : %empty {$$ = CreateLeafNode(PARSEOP_RESOURCETYPE_CONSUMER);}
    | ResourceTypeKeyword {$$ = $1;}
    ;

OptResourceType
    : %empty {$$ = CreateLeafNode(PARSEOP_RESOURCETYPE_CONSUMER);}
    | ResourceTypeKeyword {$$ = $1;}
    ;

OptionalShareType_First
    : %empty {$$ = nullptr;}
    | ShareTypeKeyword {$$ = $1;}
    ;

OptionalNameString_First
    : %empty {$$ = CreateLeafNode(PARSEOP_ZERO);}
    | NameString {$$ = $1;}
    ;

OptBusMaster
    : %empty {$$ = CreateLeafNode(PARSEOP_BUSMASTERTYPE_MASTER);}
    | BusMasterKeyword {$$ = $1;}
    ;

OptReadWrite
    : %empty {$$ = CreateLeafNode(PARSEOP_READWRITETYPE_BOTH);}
    | ReadWriteKeyword {$$ = $1;}
    ;

OptMinType
    : %empty {$$ = nullptr;}
    | MinKeyword {$$ = $1;}
    ;

OptMaxType
    : %empty {$$ = nullptr;}
    | MaxKeyword {$$ = $1;}
    ;

OptDecodeType
    : %empty {$$ = nullptr;}
    | DecodeKeyword {$$ = $1;}
    ;

OptRangeType
    : %empty {$$ = nullptr;}
    | RangeTypeKeyword {$$ = $1;}
    ;

OptMemType
    : %empty {$$ = nullptr;}
    | MemTypeKeyword {$$ = $1;}
    ;

OptionalTermArg
    : %empty {$$ = nullptr;}
    | TermArg {$$ = $1;}
    ;

OptionalWordConst
    : %empty {$$ = nullptr;}
    | WordConst {$$ = $1;}
    ;

VarPackageLengthTerm
    : %empty {$$ = nullptr;}
    | TermArg {$$ = $1;}
    ;

OptionalByteConstExpr
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' ByteConstExpr {$$ = $2;}
    ;

OptionalDWordConstExpr
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' DWordConstExpr {$$ = $2;}
    ;

OptionalQWordConstExpr
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' QWordConstExpr {$$ = $2;}
    ;

OptionalStringData
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' StringData {$$ = $2;}
    ;

OptionalNameString
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' NameString {$$ = $2;}
    ;

OptionalNameString_Last
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' NameString {$$ = $2;}
    ;

OptionalType
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' TypeKeyword {$$ = $2;}
    ;

OptionalType_Last
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' TypeKeyword {$$ = $2;}
    ;

OptionalTranslationType_Last
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' TranslationKeyword {$$ = $2;}
    ;

OptionalAddressRange
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' AddressKeyword {$$ = $2;}
    ;

OptionalShareType
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' ShareTypeKeyword {$$ = $2;}
    ;

OptionalBuffer_Last
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' RawDataBufferTerm {$$ = $2;}
    ;

OptionalSerializeRuleKeyword
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' SerializeRuleKeyword {$$ = $2;}
    ;

OptionalParameterTypePackage
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' ParameterTypePackage {$$ = $2;}
    ;

OptionalExternalResult
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' ParameterTypePackage {$$ = $2;}
    | ',' ByteConst {CheckIntegerRange($2, 0, 0xFF); $$ = $2;}
    ;

OptionalParameterTypesPackage
    : %empty {$$ = nullptr;}
    | ',' {$$ = nullptr;}
    | ',' ParameterTypePackage {$$ = $2;}
    ;

OptionalResourceType
    : %empty {$$ = CreateLeafNode(PARSEOP_RESOURCETYPE_CONSUMER);}
    | ',' {$$ = CreateLeafNode(PARSEOP_RESOURCETYPE_CONSUMER);}
    | ',' ResourceTypeKeyword {$$ = $2;}
    ;

OptionalXferSize
    : %empty {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_32, uint64_t{2});}
    | ',' {$$ = CreateValuedLeafNode(PARSEOP_XFERSIZE_32, uint64_t{2});}
    | ',' XferSizeKeyword {$$ = $2;}
    ;

OptionalAccessSize
    : %empty {$$ = CreateValuedLeafNode(PARSEOP_BYTECONST, uint64_t{0});}
    | ',' {$$ = CreateValuedLeafNode(PARSEOP_BYTECONST, uint64_t{0});}
    | ',' ByteConstExpr {$$ = $2;}
    ;

OptionalObjectTypeKeyword
    : %empty {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_UNK);}
    | ',' {$$ = CreateLeafNode(PARSEOP_OBJECTTYPE_UNK);}
    | ',' ObjectTypeKeyword {$$ = $2;}
    ;

OptionalListString
    : %empty {$$ = CreateValuedLeafNode(PARSEOP_STRING_LITERAL, CacheString(""));}
    | ',' {$$ = CreateValuedLeafNode(PARSEOP_STRING_LITERAL, CacheString(""));}
    | ',' TermArg {$$ = $2;}
    ;

OptionalReference
    : %empty {$$ = CreateLeafNode(PARSEOP_ZERO);}
    | ',' {$$ = CreateLeafNode(PARSEOP_ZERO);}
    | ',' TermArg {$$ = $2;}
    ;

OptionalCount
    : %empty {$$ = CreateLeafNode(PARSEOP_ONES);}
    | ',' {$$ = CreateLeafNode(PARSEOP_ONES);}
    | ',' TermArg {$$ = $2;}
    ;

MidOptionalAddressingMode
    : %empty {$$ = nullptr;}
    | AddressingModeKeyword {$$ = $1;}
    ;

MidOptionalBitsPerByte
    : %empty {$$ = nullptr;}
    | BitsPerByteKeyword {$$ = $1;}
    ;

MidOptionalDevicePolarity
    : %empty {$$ = nullptr;}
    | DevicePolarityKeyword {$$ = $1;}
    ;

MidOptionalEndian
    : %empty {$$ = nullptr;}
    | EndianKeyword {$$ = $1;}
    ;

MidOptionalFlowControl
    : %empty {$$ = nullptr;}
    | FlowControlKeyword {$$ = $1;}
    ;

MidOptionalIoRestriction
    : %empty {$$ = nullptr;}
    | IoRestrictionKeyword {$$ = $1;}
    ;

MidOptionalParityType
    : %empty {$$ = nullptr;}
    | ParityTypeKeyword {$$ = $1;}
    ;

MidOptionalShareType
    : %empty {$$ = nullptr;}
    | ShareTypeKeyword {$$ = $1;}
    ;

MidOptionalSlaveMode
    : %empty {$$ = nullptr;}
    | SlaveModeKeyword {$$ = $1;}
    ;

MidOptionalStopBits
    : %empty {$$ = nullptr;}
    | StopBitsKeyword {$$ = $1;}
    ;

MidOptionalWireMode
    : %empty {$$ = nullptr;}
    | WireModeKeyword {$$ = $1;}
    ;

MidOptionalWordConstExpr
    : %empty {$$ = nullptr;}
    | WordConstExpr {$$ = $1;}
    ;

MidOptionalByteConstExpr
    : %empty {$$ = nullptr;}
    | ByteConstExpr {$$ = $1;}
    ;


%%

// Every token number is its keyword code.
#define VELT_KEYWORD_SPELLING(Name, Spelling)
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) \
    static_assert(static_cast<int>(TOK_PARSEOP_##Name) == static_cast<int>(velt::PARSEOP_##Name));
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING

int AslParserlex() {
    int Token = NextToken();
    if (ParseOpIsOperator(Token)) {
        AslParserlval.n = CreateLeafNode(static_cast<uint16_t>(Token));
        return Token;
    }
    const TokenValue& Value = LastTokenValue();
    switch (Token) {
        case PARSEOP_INTEGER: AslParserlval.i = Value.Integer; break;
        case PARSEOP_STRING_LITERAL: case PARSEOP_NAMESEG: case PARSEOP_NAMESTRING: AslParserlval.s = Value.String; break;
        default: break;
    }
    return Token;
}

static void ReportSyntax(const char* Message) {
    ReportAtPosition(LevelError, Msg::Syntax, Globals.CurrentLineNumber, Globals.LogicalLineNumber,
                     Globals.CurrentLineOffset, Globals.CurrentColumn, LexerFilename(), Message);
}

void AslParsererror(const char* Message) { ReportSyntax(Message); }

// Token names as in the keyword list; character tokens as the bare character.
static std::string SymbolText(yysymbol_kind_t Symbol) {
    std::string Name = yysymbol_name(Symbol);
    if (Name.size() == 3 && Name[0] == '\'' && Name[2] == '\'') return Name.substr(1, 1);
    if (Name == "end of file") return "$end";
    return Name;
}

// The operator tokens are the only ones named by their spelling.
static bool IsOperatorSymbol(yysymbol_kind_t Symbol) {
    char First = yysymbol_name(Symbol)[0];
    return First != 0 && First != '\'' && First != '$' && !(First >= 'A' && First <= 'Z') && !(First >= 'a' && First <= 'z');
}

static int yyreport_syntax_error(const yypcontext_t* Context) {
    std::string Message = "syntax error, unexpected ";
    Message += SymbolText(yypcontext_token(Context));
    // The operator symbols that could continue an operand are left out of
    // the expected tokens: the list names what the construct itself needs.
    yysymbol_kind_t Expected[YYNTOKENS];
    int Count = yypcontext_expected_tokens(Context, Expected, YYNTOKENS);
    int Kept = 0;
    for (int I = 0; I < Count; ++I) {
        if (!IsOperatorSymbol(Expected[I])) Expected[Kept++] = Expected[I];
    }
    for (int I = 0; Kept <= 4 && I < Kept; ++I) {
        Message += I == 0 ? ", expecting " : " or ";
        Message += SymbolText(Expected[I]);
    }
    ReportSyntax(Message.c_str());
    return 0;
}

namespace velt {

ParseOp* ParseSource() {
    // The generated parser's own globals (lookahead, its value, the error
    // count) are set up by every parse; its trace flag is set here.
    ParseTreeRoot = nullptr;
    AslParserdebug = Settings.ParserTrace[0] ? 1 : 0;
    LexerBegin(FileTable[FileInput].Handle);
    AslParserparse();
    LexerFlushLookahead();
    return ParseTreeRoot;
}

ParseOp* ParseString(std::string_view Text, const std::string& Filename) {
    BeginStringInput(Text, Filename);
    return ParseSource();
}

}  // namespace velt
