// engine/walkstate.cpp: walk state creation and deletion, the thread's walk
// list, the state records and the result, operand, scope and control stacks.
#include "engine/walkstate.h"

#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/objects.h"
#include "engine/parser.h"

namespace velt {

// Keeps the bookkeeping of a walk: it creates and frees walk records, chains them on a thread with
// the newest first, and runs the four stacks each walk owns. Control, scope and result entries are
// small records drawn from one shared cache, while operands sit in a fixed array inside the walk.
// Creating a walk also installs the callbacks through which the namespace reads the walk and
// pushes scopes, and deleting the last live walk clears them. Callers pop a walk from its thread
// before deleting it, because deletion leaves the thread's list alone.
ThreadState* CurrentWalkList = nullptr;

namespace {

constexpr const char* ModuleName = "dswstate";
constexpr uint32_t ModuleComponent = ComponentDispatcher;
// Functions of the scope stack shadow ModuleName with this name, so their reports carry it instead
// of the file-wide one.
constexpr const char* ScopeModuleName = "dswscope";

// Walk states alive; the namespace services are installed while any is.
uint32_t LiveWalks = 0;

// Every record type is served from the same fixed-size cache slots, so each must fit
// StateRecordSize. The offset checks below matter as much: UtCreateStateRecord writes the kind
// through a raw byte pointer without knowing the type, and that byte must land on RecordKind.
static_assert(sizeof(ControlState) <= StateRecordSize);
static_assert(sizeof(ParseScopeState) <= StateRecordSize);
static_assert(sizeof(ScopeState) <= StateRecordSize);
static_assert(sizeof(ResultState) <= StateRecordSize);
static_assert(sizeof(ThreadState) <= StateRecordSize);
static_assert(offsetof(ControlState, RecordKind) == RecordKindOffset);
static_assert(offsetof(ParseScopeState, RecordKind) == RecordKindOffset);
static_assert(offsetof(ScopeState, RecordKind) == RecordKindOffset);
static_assert(offsetof(ResultState, RecordKind) == RecordKindOffset);
static_assert(offsetof(ThreadState, RecordKind) == RecordKindOffset);

// Namespace services backed by the walk state.
uint8_t WalkOwnerId(const WalkState* Walk) { return Walk->OwnerId; }
uint16_t WalkOpcode(const WalkState* Walk) { return Walk->Opcode; }
// Only reorders the arguments, so scopes pushed by the namespace follow the same path and checks
// as those pushed by the walk.
AslStatus WalkPushScope(WalkState* Walk, NamespaceNode* Node, uint8_t Type) {
    return DsScopeStackPush(Node, Type, Walk);
}
void WalkNodeInstalled(WalkState* Walk, NamespaceNode* Parent) {
    // A method is marked as changing the namespace only when it runs and the new node goes under
    // some parent other than the method's own node. Nodes created directly below the method leave
    // the flag alone. The mode is compared under the full mask because execute is 0x30: a plain
    // bit test would also accept load pass 1 (0x10) and load pass 2 (0x20).
    if (Walk->MethodNode != nullptr && Walk->MethodNode != Parent && Walk->MethodObject != nullptr &&
        (Walk->WalkFlags & WalkModeMask) == WalkModeExecute) {
        Walk->MethodObject->Method.MethodFlags |= MethodModifiedNamespace;
    }
}

}  // namespace

// Fills the table with the four adapters above. Repeating the call is harmless, as it stores the
// same pointers again, which lets DsCreateWalkState run it for each new walk.
void DsRegisterNamespaceServices() {
    NsWalkServices.OwnerId = WalkOwnerId;
    NsWalkServices.CurrentOpcode = WalkOpcode;
    NsWalkServices.PushScope = WalkPushScope;
    NsWalkServices.NodeInstalled = WalkNodeInstalled;
}

// ---------------------------------------------------------------------------
// State records

void* UtCreateStateRecord(uint8_t Kind) {
    void* Record = UtAcquireFromCache(UtGetCache(CacheId::State));
    if (Record == nullptr) return nullptr;
    // The kind is set here so that callers fill in only their own fields. They rely on the rest
    // being cleared: a new result frame, for instance, is used without setting its slots to null.
    static_cast<uint8_t*>(Record)[RecordKindOffset] = Kind;
    return Record;
}

void UtDeleteStateRecord(void* Record) {
    if (Record == nullptr) return;
    UtReleaseToCache(UtGetCache(CacheId::State), Record);
}

// ---------------------------------------------------------------------------
// Walk states

WalkState* DsCreateWalkState(uint8_t OwnerId, ParseOp* Origin, OperandObject* MethodObject, ThreadState* Thread) {
    DsRegisterNamespaceServices();
    // Zeroed memory is what makes the new walk valid: the stack heads are null and the counts
    // zero, and none of them is set below.
    auto* Walk = static_cast<WalkState*>(UtAllocateZeroed(sizeof(WalkState), ModuleName, __LINE__));
    if (Walk == nullptr) return nullptr;
    ++LiveWalks;
    Walk->RecordKind = RecordKindWalk;
    Walk->OwnerId = OwnerId;
    Walk->StartOp = Origin;
    Walk->Parser.RootOp = Origin;
    Walk->MethodObject = MethodObject;
    // Without a thread the walk stays unlisted, and the caller can list it later with
    // DsPushWalkState.
    if (Thread != nullptr) DsPushWalkState(Walk, Thread);
    return Walk;
}

void DsDeleteWalkState(WalkState* Walk) {
    if (Walk == nullptr) return;
    // The kind byte guards against a pointer to some other record; such a pointer is reported and
    // left untouched.
    if (Walk->RecordKind != RecordKindWalk) {
        ReportError(ModuleName, __LINE__, "%p is not a valid walk state", static_cast<void*>(Walk));
        return;
    }
    // A parse that ran to its end leaves no parse scopes, so leftovers are reported before they
    // are cleaned up.
    if (Walk->Parser.ParseScope != nullptr) {
        ReportError(ModuleName, __LINE__, "%p walk still has a scope list", static_cast<void*>(Walk));
        PsCleanupScope(&Walk->Parser);
    }
    while (Walk->ControlStack != nullptr) UtDeleteStateRecord(DsControlStackPop(Walk));
    while (Walk->ScopeStack != nullptr) {
        // The link is read before the record goes back to the cache, since the record's contents
        // can't be relied on afterwards.
        ScopeState* Next = Walk->ScopeStack->Next;
        UtDeleteStateRecord(Walk->ScopeStack);
        Walk->ScopeStack = Next;
    }
    while (Walk->ResultStack != nullptr) {
        ResultState* Next = Walk->ResultStack->Next;
        // Results nobody popped still hold a reference, which is dropped here. Free slots are
        // null, because frames start cleared and DsResultPop clears what it takes, so the null
        // test skips them.
        for (OperandObject* Object : Walk->ResultStack->Objects) {
            if (Object != nullptr) UtRemoveReference(Object);
        }
        UtDeleteStateRecord(Walk->ResultStack);
        Walk->ResultStack = Next;
    }
    // The kind is wiped before the memory is freed, so the record no longer passes as a walk.
    Walk->RecordKind = RecordKindNone;
    UtFree(Walk);
    // The test for zero keeps the unsigned count from wrapping. When the last walk goes, the
    // callbacks are cleared; the next DsCreateWalkState installs them again.
    if (LiveWalks > 0 && --LiveWalks == 0) NsWalkServices = {};
}

// The new walk becomes the head of the list, which is what DsGetCurrentWalkState returns, so a
// nested walk hides its caller until it is popped.
void DsPushWalkState(WalkState* Walk, ThreadState* Thread) {
    Walk->NextWalk = Thread->WalkList;
    Thread->WalkList = Walk;
    Walk->Thread = Thread;
}

WalkState* DsPopWalkState(ThreadState* Thread) {
    WalkState* Walk = Thread->WalkList;
    if (Walk != nullptr) {
        Thread->WalkList = Walk->NextWalk;
        // The link is cleared so that the popped walk no longer points into the list. Its Thread
        // pointer stays set, and the caller now has to delete the walk or push it again.
        Walk->NextWalk = nullptr;
    }
    return Walk;
}

WalkState* DsGetCurrentWalkState(ThreadState* Thread) { return Thread != nullptr ? Thread->WalkList : nullptr; }

// ---------------------------------------------------------------------------
// Result stack

AslStatus DsResultStackPush(WalkState* Walk) {
    // The sum is taken in 32 bits because the capacity is a uint8_t. With 8 slots a frame the
    // stack stops at 31 frames: 240 + 8 = 248 is accepted, 248 + 8 = 256 exceeds 255 and would
    // wrap to 0.
    if (static_cast<uint32_t>(Walk->ResultCapacity) + ResultFrameSlots > ResultStackMaxCapacity) {
        ReportError(ModuleName, __LINE__, "Result stack overflow: State=%p Num=%u", static_cast<void*>(Walk),
                    Walk->ResultCapacity);
        return AE_STACK_OVERFLOW;
    }
    auto* Frame = static_cast<ResultState*>(UtCreateStateRecord(RecordKindStateResult));
    if (Frame == nullptr) return AE_NO_MEMORY;
    Frame->Next = Walk->ResultStack;
    Walk->ResultStack = Frame;
    Walk->ResultCapacity = static_cast<uint8_t>(Walk->ResultCapacity + ResultFrameSlots);
    return AE_OK;
}

AslStatus DsResultStackPop(WalkState* Walk) {
    if (Walk->ResultStack == nullptr) {
        VELT_DEBUG_PRINT(DebugLevelExec, "Result stack underflow - State=%p\n", static_cast<void*>(Walk));
        return AE_AML_NO_OPERAND;
    }
    if (Walk->ResultCapacity < ResultFrameSlots) {
        ReportError(ModuleName, __LINE__, "Insufficient result stack size");
        return AE_AML_INTERNAL;
    }
    // The frame is dropped without looking at its slots, so any object still there would lose its
    // reference. DsResultPop calls this only once the frame's slot 0 has been emptied.
    ResultState* Frame = Walk->ResultStack;
    Walk->ResultStack = Frame->Next;
    UtDeleteStateRecord(Frame);
    Walk->ResultCapacity = static_cast<uint8_t>(Walk->ResultCapacity - ResultFrameSlots);
    return AE_OK;
}

AslStatus DsResultPush(OperandObject* Object, WalkState* Walk) {
    if (Walk->ResultFill > Walk->ResultCapacity) {
        ReportError(ModuleName, __LINE__, "Result stack is full");
        return AE_AML_INTERNAL;
    }
    // Frames are added on demand, the first one included, since an empty walk has fill 0 and
    // capacity 0. With 8 results stored, the ninth push adds a frame, raises the capacity to 16
    // and uses slot 8 % 8 = 0.
    if (Walk->ResultFill == Walk->ResultCapacity) {
        AslStatus Status = DsResultStackPush(Walk);
        if (AslFailure(Status)) {
            // An overflow was already reported by DsResultStackPush, so only other failures are
            // reported here.
            if (Status != AE_STACK_OVERFLOW) ReportError(ModuleName, __LINE__, "Failed to extend the result stack");
            return Status;
        }
    }
    if (Walk->ResultFill >= Walk->ResultCapacity) {
        ReportError(ModuleName, __LINE__, "No free elements in result stack");
        return AE_AML_INTERNAL;
    }
    if (Walk->ResultStack == nullptr) {
        ReportError(ModuleName, __LINE__, "No result stack frame during push");
        return AE_AML_INTERNAL;
    }
    if (Object == nullptr) {
        ReportError(ModuleName, __LINE__, "Null Object! Obj=%p State=%p Num=%u", static_cast<void*>(Object),
                    static_cast<void*>(Walk), Walk->ResultFill);
        return AE_BAD_PARAMETER;
    }
    // The pointer is stored without taking a new reference, so the stack takes over the caller's,
    // and DsResultPop hands it on.
    Walk->ResultStack->Objects[Walk->ResultFill % ResultFrameSlots] = Object;
    ++Walk->ResultFill;
    return AE_OK;
}

AslStatus DsResultPop(OperandObject** Object, WalkState* Walk) {
    *Object = nullptr;
    if (Walk->ResultStack == nullptr) {
        if (Walk->ResultFill != 0) {
            ReportError(ModuleName, __LINE__, "No result state for result stack");
        } else {
            ReportError(ModuleName, __LINE__, "Result stack is empty! State=%p", static_cast<void*>(Walk));
        }
        return AE_AML_NO_RETURN_VALUE;
    }
    if (Walk->ResultFill == 0) {
        ReportError(ModuleName, __LINE__, "No results on result stack");
        return AE_AML_NO_RETURN_VALUE;
    }
    --Walk->ResultFill;
    uint32_t Index = Walk->ResultFill % ResultFrameSlots;
    OperandObject* Found = Walk->ResultStack->Objects[Index];
    Walk->ResultStack->Objects[Index] = nullptr;
    if (Found == nullptr) {
        ReportError(ModuleName, __LINE__, "No result objects on result stack, State=%p", static_cast<void*>(Walk));
        return AE_AML_NO_RETURN_VALUE;
    }
    // Slot 0 was the frame's last result, so the frame goes too and the top frame again holds the
    // next result. From fill 9, the pop takes index 8 % 8 = 0 and cuts the capacity from 16 to 8;
    // the next pop then reads index 7 of the older frame.
    if (Index == 0) {
        AslStatus Status = DsResultStackPop(Walk);
        if (AslFailure(Status)) return Status;
    }
    *Object = Found;
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Operand stack

AslStatus DsObjStackPush(void* Object, WalkState* Walk) {
    // Pushes write at NextOperandSlot while pops count down OperandCount, so both are checked
    // against the array's 8 entries. The pops bring the two back together when they finish.
    if (Walk->OperandCount >= WalkMaxOperands || Walk->NextOperandSlot >= WalkMaxOperands) {
        ReportError(ModuleName, __LINE__, "Object stack overflow! Obj=%p State=%p #Ops=%u", Object,
                    static_cast<void*>(Walk), Walk->OperandCount);
        return AE_STACK_OVERFLOW;
    }
    Walk->Operands[Walk->NextOperandSlot] = static_cast<OperandObject*>(Object);
    ++Walk->OperandCount;
    ++Walk->NextOperandSlot;
    return AE_OK;
}

// Removes entries without dropping references; DsObjStackPopAndDelete is the variant that releases
// the objects.
AslStatus DsObjStackPop(uint32_t Count, WalkState* Walk) {
    for (uint32_t I = 0; I < Count; ++I) {
        if (Walk->OperandCount == 0) {
            ReportError(ModuleName, __LINE__, "Object stack underflow! Count=%X State=%p #Ops=%u", Count,
                        static_cast<void*>(Walk), Walk->OperandCount);
            return AE_STACK_UNDERFLOW;
        }
        --Walk->OperandCount;
        Walk->Operands[Walk->OperandCount] = nullptr;
    }
    Walk->NextOperandSlot = Walk->OperandCount;
    return AE_OK;
}

void DsObjStackPopAndDelete(uint32_t Count, WalkState* Walk) {
    // Asking for more than is there simply empties the stack, where DsObjStackPop would report an
    // underflow.
    for (uint32_t I = 0; I < Count && Walk->OperandCount > 0; ++I) {
        --Walk->OperandCount;
        OperandObject* Object = Walk->Operands[Walk->OperandCount];
        Walk->Operands[Walk->OperandCount] = nullptr;
        // Slots are filled from a void pointer and can hold records other than operand objects, so
        // the kind is checked before a reference is dropped.
        if (Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand) UtRemoveReference(Object);
    }
    Walk->NextOperandSlot = Walk->OperandCount;
}

void DsClearOperands(WalkState* Walk) {
    for (uint32_t I = 0; I < Walk->OperandCount && I < WalkMaxOperands; ++I) {
        OperandObject* Object = Walk->Operands[I];
        if (Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand) UtRemoveReference(Object);
        Walk->Operands[I] = nullptr;
    }
    Walk->OperandCount = 0;
    Walk->NextOperandSlot = 0;
}

// ---------------------------------------------------------------------------
// Scope stack

AslStatus DsScopeStackPush(NamespaceNode* Node, uint8_t Type, WalkState* Walk) {
    constexpr const char* ModuleName = ScopeModuleName;
    if (Node == nullptr) {
        ReportError(ModuleName, __LINE__, "Null scope parameter");
        return AE_BAD_PARAMETER;
    }
    // An unknown type draws only a warning and the scope is still pushed; a null node is refused.
    if (Type > TypeMax) ReportWarning(ModuleName, __LINE__, "Invalid object type: 0x%X", Type);
    auto* Scope = static_cast<ScopeState*>(UtCreateStateRecord(RecordKindStateWalkScope));
    if (Scope == nullptr) return AE_NO_MEMORY;
    Scope->Node = Node;
    Scope->Type = Type;
    ++Walk->ScopeLevel;
    if (DebugEnabled(DebugLevelExec, ModuleComponent)) {
        VELT_DEBUG_PRINT(DebugLevelExec, "[%.2d] Pushed scope ", Walk->ScopeLevel);
        // The old scope is read before the new record is linked in below; after that,
        // DsCurrentScope would return the new node.
        NamespaceNode* Old = DsCurrentScope(Walk);
        if (Old != nullptr) {
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "[%4.4s] (%s)", NsNameText(Old->Name),
                                 UtGetTypeName(Walk->ScopeStack->Type));
        } else {
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "[\\___] (%s)", "ROOT");
        }
        VELT_DEBUG_PRINT_RAW(DebugLevelExec, ", New scope -> [%4.4s] (%s)\n", NsNameText(Node->Name),
                             UtGetTypeName(Type));
    }
    Scope->Next = Walk->ScopeStack;
    Walk->ScopeStack = Scope;
    return AE_OK;
}

AslStatus DsScopeStackPop(WalkState* Walk) {
    constexpr const char* ModuleName = ScopeModuleName;
    ScopeState* Scope = Walk->ScopeStack;
    if (Scope == nullptr) return AE_STACK_UNDERFLOW;
    Walk->ScopeStack = Scope->Next;
    if (Walk->ScopeLevel > 0) --Walk->ScopeLevel;
    // The trace reads the popped record, so it has to come before the record is released.
    if (DebugEnabled(DebugLevelExec, ModuleComponent)) {
        VELT_DEBUG_PRINT(DebugLevelExec, "[%.2d] Popped scope [%4.4s] (%s), New scope -> ", Walk->ScopeLevel,
                         NsNameText(Scope->Node->Name), UtGetTypeName(Scope->Type));
        if (Walk->ScopeStack != nullptr) {
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "[%4.4s] (%s)\n", NsNameText(Walk->ScopeStack->Node->Name),
                                 UtGetTypeName(Walk->ScopeStack->Type));
        } else {
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "[\\___] (ROOT)\n");
        }
    }
    UtDeleteStateRecord(Scope);
    return AE_OK;
}

void DsScopeStackClear(WalkState* Walk) {
    constexpr const char* ModuleName = ScopeModuleName;
    while (Walk->ScopeStack != nullptr) {
        ScopeState* Scope = Walk->ScopeStack;
        Walk->ScopeStack = Scope->Next;
        VELT_DEBUG_PRINT(DebugLevelExec, "Popped object type (%s)\n", UtGetTypeName(Scope->Type));
        UtDeleteStateRecord(Scope);
    }
    // The level is reset once at the end, whereas DsScopeStackPop lowers it entry by entry.
    Walk->ScopeLevel = 0;
}

// ---------------------------------------------------------------------------
// Control stack

void DsControlStackPush(ControlState* State, WalkState* Walk) {
    // The caller supplies the record, which must come from UtCreateStateRecord because
    // DsDeleteWalkState returns leftover entries to that cache.
    State->Next = Walk->ControlStack;
    Walk->ControlStack = State;
}

ControlState* DsControlStackPop(WalkState* Walk) {
    // Returns null on an empty stack. A popped record belongs to the caller, who releases it with
    // UtDeleteStateRecord.
    ControlState* State = Walk->ControlStack;
    if (State != nullptr) Walk->ControlStack = State->Next;
    return State;
}

}  // namespace velt
