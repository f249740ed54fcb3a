// engine/walkstate.h: the record of one parse or execution walk (parser state,
// operand, result, scope and control stacks, callbacks), the state records
// it keeps on its stacks, and the thread state that lists active walks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/namespace.h"
#include "engine/status.h"

namespace velt {

// One look-up of a name read where a method call may stand, and what of its
// result the parse tree depends on: whether the name starts a call, and
// with how many operands.
struct PsNameLookup {
    const uint8_t* Path = nullptr;      // the NameString in the AML
    const NamespaceNode* Node = nullptr;  // what was found, if anything
    AslStatus Status = AE_OK;           // of the look-up itself
    bool MethodCallPossible = false;
    bool Call = false;                  // the name is a method's: a call
    bool NoObject = false;              // a method node without its object
    uint8_t ArgumentCount = 0;          // of the called method
};

// Where a parse reports the look-ups of PsLookUpName, for a client that
// keeps them in its own form.
struct PsNameLog {
    void (*Add)(PsNameLog* Log, const PsNameLookup& Found) = nullptr;
};

struct OpcodeInfo;
struct OperandObject;
struct ParseOp;
struct WalkState;

// Callbacks the parser calls around every op: descending (with the op being
// built, or none for a named op whose name is still unread) and ascending.
using ParseDownCallback = AslStatus (*)(WalkState* Walk, ParseOp** Op);
using ParseUpCallback = AslStatus (*)(WalkState* Walk);

// ---------------------------------------------------------------------------
// State records. All come from the "Acpi-State" cache and begin with a link
// followed by their record kind.

inline constexpr uint8_t CtlNormal = 0xC0;
inline constexpr uint8_t CtlAwaitPredicate = 0xC1;
inline constexpr uint8_t CtlInPredicate = 0xC2;

// One If or While being executed.
struct ControlState {
    ControlState* Next;
    uint8_t RecordKind;  // RecordKindStateControl
    uint8_t State;       // CtlNormal, CtlAwaitPredicate, CtlInPredicate
    uint8_t Value;       // predicate result
    uint16_t Opcode;
    ParseOp* PredicateOp;
    const uint8_t* AmlPredicateStart;
    const uint8_t* PackageEnd;
    uint32_t LoopCount;
};

// An op whose arguments are being parsed.
struct ParseScopeState {
    ParseScopeState* Next;
    uint8_t RecordKind;  // RecordKindStateRootParseScope for the bottom entry
    uint32_t Depth;      // entries below this one; the bottom entry is 0
    ParseOp* Op;
    uint32_t RemainingTypes;
    uint32_t ArgCount;              // arguments still expected, ParseVariableArgs for a list
    const uint8_t* ArgumentsEnd;    // end of a variable list; ParseNoArgumentsEnd for counted args
    const uint8_t* PackageEnd;      // package end restored when the entry is popped
    // Tail of Op's argument list, so that appending stays O(1); trusted only
    // while it is still the last op under Op.
    ParseOp* LastArg;
};
inline constexpr uint32_t ParseVariableArgs = 0xFFFFFFFF;
inline const uint8_t* const ParseNoArgumentsEnd = reinterpret_cast<const uint8_t*>(~uintptr_t{0});

// One namespace scope of the walk.
struct ScopeState {
    ScopeState* Next;
    uint8_t RecordKind;  // RecordKindStateWalkScope
    uint8_t Type;
    NamespaceNode* Node;
};

// One frame of the result stack.
inline constexpr uint32_t ResultFrameSlots = 8;
inline constexpr uint32_t ResultStackMaxCapacity = 255;
struct ResultState {
    ResultState* Next;
    uint8_t RecordKind;  // RecordKindStateResult
    OperandObject* Objects[ResultFrameSlots];
};

// The single thread: its active walks, held mutexes and sync level.
struct ThreadState {
    void* Next;
    uint8_t RecordKind;  // RecordKindStateThread
    uint8_t CurrentSyncLevel;
    WalkState* WalkList;
    OperandObject* AcquiredMutexList;
    uint64_t ThreadId;
};

// ---------------------------------------------------------------------------
// Parser state of a walk.
struct ParserState {
    const uint8_t* RangeStart;
    const uint8_t* Cursor;
    const uint8_t* RangeEnd;
    const uint8_t* PackageStart;
    const uint8_t* PackageEnd;
    ParseOp* RootOp;
    NamespaceNode* RootNode;
    ParseScopeState* ParseScope;
};

// WalkFlags bits.
inline constexpr uint32_t WalkDeleteTree = 0x01;
inline constexpr uint32_t WalkModeMask = 0x30;
inline constexpr uint32_t WalkModeLoadPass1 = 0x10;
inline constexpr uint32_t WalkModeLoadPass2 = 0x20;
inline constexpr uint32_t WalkModeExecute = 0x30;
inline constexpr uint32_t WalkDeferredOp = 0x100;
inline constexpr uint32_t WalkDisassemble = 0x200;
inline constexpr uint32_t WalkModuleLevel = 0x400;
// The begin callback acts on named ops only, and the end callback on named,
// field and External ops only (load pass 1), so the parser calls them for
// those alone.
inline constexpr uint32_t WalkBeginNamedOnly = 0x800;
inline constexpr uint32_t WalkEndNamedOnly = 0x1000;

// WalkKind bits.
inline constexpr uint8_t WalkKindMethod = 0x01;
inline constexpr uint8_t WalkKindConstRequired = 0x10;
inline constexpr uint8_t WalkKindConstOptional = 0x20;

inline constexpr uint32_t WalkMaxOperands = 8;

struct WalkState {
    WalkState* NextWalk;  // link in the thread's list of walks
    uint8_t RecordKind;   // RecordKindWalk
    uint16_t Opcode;
    uint8_t OperandCount;
    uint8_t NextOperandSlot;
    uint8_t OwnerId;
    uint8_t PredicateValue;
    uint8_t ScopeLevel;
    InterpreterMode Mode;
    uint8_t ResultCapacity;
    uint8_t ResultFill;
    uint8_t WalkKind;
    uint32_t AmlOffset;
    uint32_t PendingArgTypes;
    uint32_t ComplexArgCount;
    uint32_t WalkFlags;
    ParserState Parser;
    OperandObject* Operands[WalkMaxOperands];
    OperandObject* OperatorResult;
    OperandObject* ReturnValue;
    OperandObject* ImplicitReturn;
    ControlState* ControlStack;
    ScopeState* ScopeStack;
    ResultState* ResultStack;
    const uint8_t* LastWhileStart;
    ParseOp* StartOp;
    ParseOp* Op;
    const OpcodeInfo* OpRow;
    NamespaceNode* DeferredArgsNode;
    NamespaceNode* MethodNode;
    OperandObject* MethodObject;
    ThreadState* Thread;
    OperandObject** CallerResult;
    ParseDownCallback BeginCallback;
    ParseUpCallback EndCallback;
    // A method call met while executing (handed back with AE_CTRL_TRANSFER).
    ParseOp* MethodCallOp;
    NamespaceNode* MethodCallNode;
    bool ReturnUsed;
    // When set, every op whose body the parse stores for later (a method's,
    // a named package's or buffer's) is appended here, in parse order.
    std::vector<ParseOp*>* DeferredOps;
    // When set, every name the parser looks up to tell a method call from a
    // plain name is handed to it, in parse order, with what was found.
    PsNameLog* NameLog;
};
static_assert(offsetof(WalkState, RecordKind) == RecordKindOffset);

// The thread whose walks are running, while a parse is active.
extern ThreadState* CurrentWalkList;

// ---------------------------------------------------------------------------
// State records.
void* UtCreateStateRecord(uint8_t Kind);  // a cleared record of the kind, or nothing
void UtDeleteStateRecord(void* Record);

// Walk states.
WalkState* DsCreateWalkState(uint8_t OwnerId, ParseOp* Origin, OperandObject* MethodObject, ThreadState* Thread);
void DsDeleteWalkState(WalkState* Walk);
void DsPushWalkState(WalkState* Walk, ThreadState* Thread);
WalkState* DsPopWalkState(ThreadState* Thread);
WalkState* DsGetCurrentWalkState(ThreadState* Thread);

// Result stack.
AslStatus DsResultPush(OperandObject* Object, WalkState* Walk);
AslStatus DsResultPop(OperandObject** Object, WalkState* Walk);
AslStatus DsResultStackPush(WalkState* Walk);
AslStatus DsResultStackPop(WalkState* Walk);

// Operand stack.
AslStatus DsObjStackPush(void* Object, WalkState* Walk);
AslStatus DsObjStackPop(uint32_t Count, WalkState* Walk);
void DsObjStackPopAndDelete(uint32_t Count, WalkState* Walk);
void DsClearOperands(WalkState* Walk);

// Namespace scope stack. The top entry is the walk's current scope.
AslStatus DsScopeStackPush(NamespaceNode* Node, uint8_t Type, WalkState* Walk);
AslStatus DsScopeStackPop(WalkState* Walk);
void DsScopeStackClear(WalkState* Walk);
inline NamespaceNode* DsCurrentScope(const WalkState* Walk) {
    return Walk->ScopeStack != nullptr ? Walk->ScopeStack->Node : nullptr;
}

// Control stack.
void DsControlStackPush(ControlState* State, WalkState* Walk);
ControlState* DsControlStackPop(WalkState* Walk);

// Registers the walk-state services the namespace calls back into; done by
// DsCreateWalkState and undone when the last walk state is deleted.
void DsRegisterNamespaceServices();

}  // namespace velt
