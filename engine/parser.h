// engine/parser.h: the AML parser. Turns a range of AML bytes into a tree of
// parse ops driven by the opcode catalog, calling the walk's descending and
// ascending callbacks around every op; the AML encodings it reads; the parse
// scope stack and the parse-tree utilities.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/parseop.h"
#include "engine/status.h"
#include "engine/walkstate.h"

namespace velt {

struct OpcodeInfo;

// ---------------------------------------------------------------------------
// Whole parse and the main loop.
AslStatus PsParseAml(WalkState* Walk);
AslStatus PsParseLoop(WalkState* Walk);

// Deepest nesting of parse scopes one walk accepts; a deeper table fails its
// parse with AE_STACK_OVERFLOW.
inline constexpr uint32_t PsMaxNestingDepth = 4096;

// Op creation.
AslStatus PsGetAmlOpcode(WalkState* Walk);
AslStatus PsCreateOp(WalkState* Walk, const uint8_t* OpStart, ParseOp** Result);
AslStatus PsBuildNamedOp(WalkState* Walk, const uint8_t* OpStart, ParseOp* UnnamedOp, ParseOp** Result);
AslStatus PsGetArguments(WalkState* Walk, const uint8_t* OpStart, ParseOp* Op);

// Op completion.
AslStatus PsCompleteOp(WalkState* Walk, ParseOp** Op, AslStatus Status);
AslStatus PsCompleteFinalOp(WalkState* Walk, ParseOp* Op, AslStatus Status);
AslStatus PsCompleteThisOp(WalkState* Walk, ParseOp* Op);
AslStatus PsNextParseState(WalkState* Walk, ParseOp* Op, AslStatus CallbackStatus);

// ---------------------------------------------------------------------------
// Encodings. Every reader stays inside the parser's current package end and
// reports a truncated or overlong item as a status instead of reading on.

// PkgLength at Cursor: the decoded length (which counts the PkgLength bytes).
AslStatus PsGetNextPackageLength(ParserState* State, uint32_t* Length);
// The package end (PkgLength start + length); moves Cursor past the PkgLength.
AslStatus PsGetNextPackageEnd(ParserState* State, const uint8_t** PackageEnd);
// Skips a NameString; Start gets its first byte, or nothing for a null name
// without prefixes.
AslStatus PsGetNextNamestring(ParserState* State, const uint8_t** Start);
// Size of the NameString at Name, with no byte read at or past Limit;
// AE_AML_BAD_NAME when it does not fit.
AslStatus PsNameStringLength(const uint8_t* Name, const uint8_t* Limit, uint32_t* Length);

AslStatus PsGetNextArg(WalkState* Walk, ParserState* State, uint32_t ArgType, ParseOp** Result);
// Reads a simple argument into Op and gives Op the argument's opcode; an op
// that has it already (a literal op, or one allocated for the argument type)
// is not renamed.
AslStatus PsGetNextSimpleArg(ParserState* State, uint32_t ArgType, ParseOp* Op);
// The opcode of the op that holds a simple argument of the type: a constant,
// a string, or a name path for the name types.
constexpr uint16_t PsSimpleArgOpcode(uint32_t ArgType) {
    switch (static_cast<ParseArgType>(ArgType)) {
        case ParseArgType::ByteData: return AML_BYTECONST_OP;
        case ParseArgType::WordData: return AML_WORDCONST_OP;
        case ParseArgType::DWordData: return AML_DWORDCONST_OP;
        case ParseArgType::QWordData: return AML_QWORDCONST_OP;
        case ParseArgType::AsciiCharList: return AML_STRING_OP;
        default: return AML_NAMEPATH_OP;
    }
}
AslStatus PsGetNextNamepath(WalkState* Walk, ParserState* State, ParseOp* Op, bool MethodCallPossible);
// The look-up by which PsGetNextNamepath tells a call from a plain name,
// searched from the walk's current scope. It prints nothing of its own.
PsNameLookup PsLookUpName(WalkState* Walk, const uint8_t* Path, bool MethodCallPossible);
AslStatus PsGetNextField(ParserState* State, ParseOp** Result);

// False when the walk's end callback is known to do nothing for Op, whose
// row is Walk->OpRow (see WalkEndNamedOnly).
inline bool PsWantsEndCallback(const WalkState* Walk, const ParseOp* Op) {
    if ((Walk->WalkFlags & WalkEndNamedOnly) == 0) return true;
    return (Walk->OpRow->Flags & (OpFlagNamed | OpFlagField)) != 0 || Op->AmlCode == AML_EXTERNAL_OP;
}

// True while the walk runs one of the load passes.
inline bool PsIsLoadPass(const WalkState* Walk) {
    return Walk->Mode == InterpreterMode::LoadPass1 || Walk->Mode == InterpreterMode::LoadPass2;
}

// ---------------------------------------------------------------------------
// Parse scopes.
AslStatus PsInitScope(ParserState* State, ParseOp* Root);
AslStatus PsPushScope(ParserState* State, ParseOp* Op, uint32_t RemainingTypes, uint32_t ArgCount);
void PsPopScope(ParserState* State, ParseOp** Op, uint32_t* ArgTypes, uint32_t* ArgCount);
void PsCleanupScope(ParserState* State);
bool PsHasCompletedScope(const ParserState* State);

// ---------------------------------------------------------------------------
// Tree utilities.
ParseOp* PsAllocOp(uint16_t Opcode, uint32_t AmlOffset);
void PsInitOp(ParseOp* Op, uint16_t Opcode);
// The op's name for messages: its opcode's catalog name, cut to 15 characters.
const char* PsGetOpName(const ParseOp* Op);
void PsFreeOp(ParseOp* Op);
// Appends Arg and the ops linked after it to Parent's arguments. Tail is
// where the caller keeps the list's last op (the parser's scope entry of
// Parent): read while it is still Parent's last argument, and updated.
void PsAppendArg(ParseOp* Parent, ParseOp* Arg, ParseOp** Tail);
// Without a tail the list is walked: for short lists and work outside a parse.
inline void PsAppendArg(ParseOp* Parent, ParseOp* Arg) { PsAppendArg(Parent, Arg, nullptr); }
// The op that replaces Op at the end of Parent's arguments (Op leaves the
// list, Last, or nothing, takes its place) in the tail the parse keeps.
inline void PsReplaceTail(ParserState* State, const ParseOp* Parent, const ParseOp* Op, ParseOp* Last) {
    for (ParseScopeState* Scope = State->ParseScope; Scope != nullptr; Scope = Scope->Next) {
        if (Scope->Op != Parent) continue;
        if (Scope->LastArg == Op) Scope->LastArg = Last;
        return;
    }
}
// The tail kept for Parent when it is the op whose arguments the innermost
// scope is parsing, else nothing.
inline ParseOp** PsScopeTail(ParserState* State, const ParseOp* Parent) {
    ParseScopeState* Scope = State->ParseScope;
    return Scope != nullptr && Scope->Op == Parent ? &Scope->LastArg : nullptr;
}
ParseOp* PsGetArg(const ParseOp* Op, uint32_t Index);
// First argument of an op whose row takes arguments, else nothing.
ParseOp* PsGetChild(const ParseOp* Op);
// Next op in depth-first order below Origin.
ParseOp* PsGetDepthNext(ParseOp* Origin, ParseOp* Op);

// Ops are carved from large blocks nearly in the order a depth-first walk
// meets them. A walk asks at every step for the memory a few ops further on,
// which hides the latency of a tree far larger than the caches; an address
// past the block is harmless to prefetch.
inline void PsPrefetchAhead(const ParseOp* Op) {
    __builtin_prefetch(reinterpret_cast<const char*>(Op) + 16 * sizeof(ParseOp));
}
// The root scope op, a Scope op named "\___".
ParseOp* PsCreateScopeOp(const uint8_t* Aml);
void PsDeleteParseTree(ParseOp* SubtreeRoot);
// Name-string lead bytes.
bool PsIsLeadingChar(uint8_t Byte);
bool PsIsPrefixChar(uint8_t Byte);

// Module-level If/Else/While ranges skipped by load pass 1, each recorded as
// a module-level method under the scope it appeared in.
struct ModuleLevelCode {
    OperandObject* Method;
    NamespaceNode* Scope;
};
extern std::vector<ModuleLevelCode> ModuleCodeList;
void PsReleaseModuleCode();

// Runs a method call handed back with AE_CTRL_TRANSFER by pushing the callee's
// walk onto the thread; none is installed while methods cannot be executed
// (the call then fails with AE_NOT_IMPLEMENTED).
extern AslStatus (*PsMethodCallHandler)(ThreadState* Thread, WalkState* Caller);

// Number of operands an execution type takes before its targets.
uint32_t PsExecuteOperandCount(uint8_t Type);

}  // namespace velt
