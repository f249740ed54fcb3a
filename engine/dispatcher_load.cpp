// engine/dispatcher_load.cpp: walk initialisation, load pass 1 (names enter
// the namespace) and load pass 2 (objects are created), and the complete
// parse of a table's AML.
#include <cstring>
#include <span>
#include <string>

#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/declarations.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/tables.h"

namespace velt {

// Turns the AML of a table into namespace nodes and their objects. NsOneCompleteParse looks up a
// table and its owner and passes them to NsParseTableImage, which builds a root op and a walk,
// lets DsInitAmlWalk choose the callbacks for the pass and runs the parser. A begin callback
// resolves an op's name to a node and stores it in the op; the matching end callback relies on
// that node to create the object and to close the scope opened at the start. Both share the walk's
// scope stack and operand slots, so each push needs its pop and the slots are emptied after use.
// Pass 1 has to run before pass 2, which looks up the names entered there.
void (*DsExternalNameHandler)(const char* InternalPath, uint8_t Type) = nullptr;

namespace {

constexpr const char* ModuleName = "dswload";
constexpr uint32_t ModuleComponent = ComponentDispatcher;
// The pass 2 callbacks and the table parse shadow ModuleName with a local constant set from one of
// these two, so a message names the stage it came from.
constexpr const char* Load2ModuleName = "dswload2";
constexpr const char* ParseModuleName = "nsparse";
constexpr uint32_t DebugLevelDispatchInfo = 0x40;

// Pass 2 gives these three ops no node of their own. DsInitFieldObjects handles them at the end of
// the op, in pass 1 for table-level code and in pass 2 for a walk that runs a method.
bool IsFieldOpcode(uint16_t Opcode) {
    return Opcode == AML_FIELD_OP || Opcode == AML_INDEXFIELD_OP || Opcode == AML_BANKFIELD_OP;
}

// A NameSeg as a terminated internal name.
struct SegmentName {
    // The lowest byte of the number is the first character: 0x30444350 becomes 'P', 'C', 'D', '0',
    // then the terminator. Text belongs to this object, so a pointer to it must not outlive the
    // SegmentName.
    char Text[5];
    explicit SegmentName(uint32_t Name) {
        for (int I = 0; I < 4; ++I) Text[I] = static_cast<char>((Name >> (8 * I)) & 0xFF);
        Text[4] = '\0';
    }
};

// Checks the type of a Scope operator's target; Warn selects the warning
// form of the override message (pass 2) over the debug line (pass 1).
AslStatus CheckScopeTarget(WalkState* Walk, NamespaceNode* Node, bool Warn) {
    switch (Node->Type) {
        // These types can hold names, or are not yet known, so the node is accepted unchanged.
        case TypeAny:
        case TypeDevice:
        case TypePower:
        case TypeProcessor:
        case TypeThermal:
        case TypeScope:
            return AE_OK;
        // A data object cannot be a scope, but it is tolerated: the node loses its type and the
        // scope is opened all the same. Pass 2 normally finds TypeAny here, because pass 1 has
        // already changed the node.
        case TypeInteger:
        case TypeString:
        case TypeBuffer:
            if (Warn) {
                ReportWarning(Load2ModuleName, __LINE__,
                              "Type override - [%4.4s] had invalid type (%s) for Scope operator, changed to type ANY\n",
                              NsNameText(Node->Name), UtGetTypeName(Node->Type));
            } else {
                VELT_DEBUG_PRINT(DebugLevelInfo,
                                 "Type override - [%4.4s] had invalid type (%s) for Scope operator, changed to type ANY\n",
                                 NsNameText(Node->Name), UtGetTypeName(Node->Type));
            }
            Node->Type = TypeAny;
            // The top scope entry carries a type of its own, so it is changed along with the node
            // to keep the two in step.
            if (Walk->ScopeStack != nullptr) Walk->ScopeStack->Type = TypeAny;
            return AE_OK;
        case TypeMethod:
            // A method is accepted as a target only when it is the root node in a module-level
            // walk. Any other method falls through to the error.
            if (Node == RootNode && (Walk->WalkFlags & WalkModuleLevel) != 0) return AE_OK;
            [[fallthrough]];
        default:
            ReportError(Warn ? Load2ModuleName : ModuleName, __LINE__,
                        "Invalid type (%s) for target of Scope operator [%4.4s] (Cannot override)",
                        UtGetTypeName(Node->Type), NsNameText(Node->Name));
            return AE_AML_OPERAND_TYPE;
    }
}

// Creates the op of a named declaration when the parser left it to the
// callback, and appends it to the op whose arguments are being parsed.
AslStatus CreateNamedOp(WalkState* Walk, ParseOp** OutOp, const uint8_t* Path, NamespaceNode* Node) {
    ParseOp* Op = *OutOp;
    if (Op == nullptr) {
        Op = PsAllocOp(Walk->Opcode, Walk->AmlOffset);
        if (Op == nullptr) return AE_NO_MEMORY;
        // The new op is hung below the op whose arguments the parser is reading. Parent is null
        // when the parser has no open scope.
        ParseOp* Parent = Walk->Parser.ParseScope != nullptr ? Walk->Parser.ParseScope->Op : nullptr;
        PsAppendArg(Parent, Op, PsScopeTail(&Walk->Parser, Parent));
        *OutOp = Op;
    }
    // The path is kept as a pointer and not copied, so the bytes it points to, normally the AML
    // itself, have to outlive the op.
    Op->Path = Path;
    Op->NsNode = Node;
    // Node is null for names met in pass 1 inside a method walk; the op then keeps the name it was
    // allocated with.
    if (Node != nullptr) Op->Name = Node->Name;
    return AE_OK;
}

// The method object of a Method op, with its flags byte as operand 1.
AslStatus CreateMethodObject(WalkState* Walk, ParseOp* Op) {
    NamespaceNode* Node = Op->NsNode;
    // Both passes call this. An object attached in pass 1 makes the call in pass 2 do nothing, so
    // a method is not built twice.
    if (Node == nullptr || NsGetAttachedObject(Node) != nullptr) return AE_OK;
    ParseOp* FlagsOp = PsGetArg(Op, 0);
    OperandObject* Flags = UtCreateIntegerObject(FlagsOp != nullptr ? FlagsOp->Value.Integer & 0xFF : 0);
    if (Flags == nullptr) return AE_NO_MEMORY;
    // Slot 0 holds a node cast to an object pointer, which is what the ExCreate functions expect.
    // It is not a counted object, so it is cleared below and must never be released like an
    // operand.
    Walk->Operands[0] = reinterpret_cast<OperandObject*>(Node);
    Walk->Operands[1] = Flags;
    Walk->OperandCount = 2;
    Walk->NextOperandSlot = 2;
    AslStatus Status = ExCreateMethod(Op->Data, Op->Length, Walk);
    // Drops the reference taken at creation, whether or not ExCreateMethod succeeded. The slots
    // are then emptied so that the next op does not see a stale pointer.
    UtRemoveReference(Flags);
    Walk->Operands[0] = nullptr;
    Walk->Operands[1] = nullptr;
    Walk->OperandCount = 0;
    Walk->NextOperandSlot = 0;
    return Status;
}

// An External op (name, object type, argument count) enters its name, flagged
// external, when it is not there yet, so that the table's references to it
// resolve; a real declaration of the name, in this table or a later one,
// replaces the node's type. An external method gets a method object with the
// declared argument count (calls to it are parsed with that many operands),
// an external region an empty region object (fields of it can be created).
void EnterExternalName(WalkState* Walk, ParseOp* Op) {
    ParseOp* NameOp = PsGetArg(Op, 0);
    if (NameOp == nullptr || NameOp->AmlCode != AML_NAMEPATH_OP || NameOp->Value.String == nullptr) return;
    ParseOp* TypeOp = NameOp->Next;
    ParseOp* CountOp = TypeOp != nullptr ? TypeOp->Next : nullptr;
    uint64_t Declared = TypeOp != nullptr ? TypeOp->Value.Integer : TypeAny;
    // A declared type above TypeDdbHandle is treated as unknown instead of being cut down to eight
    // bits, where 0x108 would turn into 8.
    uint8_t Type = Declared <= TypeDdbHandle ? static_cast<uint8_t>(Declared) : TypeAny;
    NamespaceNode* Node = nullptr;
    // LookupNoScopePush is needed because an External has no body: no end callback would pop a
    // scope opened here.
    AslStatus Status = NsLookup(DsCurrentScope(Walk), NameOp->Value.String, Type, InterpreterMode::LoadPass1,
                                LookupNoScopePush | LookupExternal, Walk, &Node);
    if (AslFailure(Status) || Node == nullptr) return;
    NameOp->NsNode = Node;
    // A node that is really declared, or that already got its object from an earlier External, is
    // left as it is.
    if ((Node->Flags & NodeExternal) == 0 || NsGetAttachedObject(Node) != nullptr) return;
    // Only an unknown type is filled in, so a second External with another type does not change
    // the first one's choice.
    if (Node->Type == TypeAny && Type != TypeAny) Node->Type = Type;
    if (Node->Type != TypeMethod && Node->Type != TypeRegion) return;
    OperandObject* Object = UtCreateInternalObject(Node->Type);
    if (Object == nullptr) return;
    if (Node->Type == TypeMethod) {
        // Only the low three bits count, giving 0 to 7 arguments: a declared 9 is stored as 1, and
        // a missing count as 0.
        Object->Method.ArgumentCount = static_cast<uint8_t>((CountOp != nullptr ? CountOp->Value.Integer : 0) & 7);
    }
    (void)NsAttachObject(Node, Object, Node->Type);
    // The local reference is dropped in either case. A failed attach is not reported; the node
    // then simply stays without an object.
    UtRemoveReference(Object);
}

}  // namespace

// ---------------------------------------------------------------------------
// Walk initialisation

AslStatus DsInitAmlWalk(WalkState* Walk, ParseOp* Op, NamespaceNode* MethodNode, const uint8_t* AmlStart,
                        uint32_t AmlLength, EvaluateInfo* Info, uint8_t PassNumber) {
    ParserState* State = &Walk->Parser;
    State->RangeStart = AmlStart;
    State->Cursor = AmlStart;
    State->PackageStart = AmlStart;
    State->RangeEnd = AmlStart + AmlLength;
    State->PackageEnd = State->RangeEnd;
    // The pass number doubles as the interpreter mode. It is only checked by the switch at the
    // end, so a number other than 1, 2 or 3 returns AE_BAD_PARAMETER with the walk already partly
    // set up, and the caller has to clean up.
    Walk->Mode = static_cast<InterpreterMode>(PassNumber);
    if (Info != nullptr) Walk->CallerResult = &Info->ReturnObject;

    AslStatus Status = PsInitScope(State, Op);
    if (AslFailure(Status)) return Status;

    // With a method, names are resolved from the method's own node, and the non-null MethodNode
    // later tells the callbacks that they are not in table-level code.
    if (MethodNode != nullptr) {
        State->RootNode = MethodNode;
        Walk->WalkKind |= WalkKindMethod;
        Walk->MethodNode = MethodNode;
        Walk->MethodObject = NsGetAttachedObject(MethodNode);
        Status = DsScopeStackPush(MethodNode, TypeMethod, Walk);
        if (AslFailure(Status)) return Status;
    } else {
        // Without a method, the nearest op upwards that has a node supplies the starting scope. If
        // none has one, nothing is pushed.
        ParseOp* Scope = Op;
        while (Scope != nullptr && Scope->NsNode == nullptr) Scope = Scope->Parent;
        if (Scope != nullptr) {
            Status = DsScopeStackPush(Scope->NsNode, Scope->NsNode->Type, Walk);
            if (AslFailure(Status)) return Status;
        }
    }

    switch (PassNumber) {
        case 1:
            // Passes 1 and 2 assign the flags, so anything set on the walk earlier is lost and
            // extra flags must be added after this call. Pass 3 adds to the flags instead and
            // keeps what the caller set.
            Walk->WalkFlags = WalkModeLoadPass1 | WalkDeleteTree | WalkBeginNamedOnly | WalkEndNamedOnly;
            Walk->BeginCallback = DsLoad1BeginOp;
            Walk->EndCallback = DsLoad1EndOp;
            break;
        case 2:
            Walk->WalkFlags = WalkModeLoadPass2 | WalkDeleteTree;
            Walk->BeginCallback = DsLoad2BeginOp;
            Walk->EndCallback = DsLoad2EndOp;
            break;
        case 3:
            Walk->WalkFlags |= WalkModeExecute | WalkDeleteTree;
            Walk->BeginCallback = DsExecBeginOp;
            Walk->EndCallback = DsExecEndOp;
            break;
        default:
            return AE_BAD_PARAMETER;
    }
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Load pass 1

AslStatus DsLoad1BeginOp(WalkState* Walk, ParseOp** OutOp) {
    ParseOp* Op = *OutOp;
    // A null op means the parser met a named opcode and leaves the creation of the op to this
    // callback; the opcode's properties then come from the walk.
    const OpcodeInfo* Row = Op != nullptr ? PsGetOpcodeInfo(Op->AmlCode) : Walk->OpRow;
    if (Op != nullptr) {
        if ((Row->Flags & OpFlagNamed) == 0) return AE_OK;
        // An op that already has its node was handled before. Going on would read a second name
        // from the AML.
        if (Op->NsNode != nullptr) return AE_OK;
    }
    const uint8_t* Path = nullptr;
    AslStatus Status = PsGetNextNamestring(&Walk->Parser, &Path);
    if (AslFailure(Status)) return Status;
    const char* Name = reinterpret_cast<const char*>(Path);
    uint8_t Type = Row->ObjectType;
    uint16_t Opcode = Op != nullptr ? Op->AmlCode : Walk->Opcode;
    NamespaceNode* Node = nullptr;

    if (Opcode == AML_SCOPE_OP) {
        // The first lookup, in Execute mode, only searches. A missing target is entered by the
        // second one in LoadPass1 mode, so that the names inside the Scope have a parent.
        Status = NsLookup(DsCurrentScope(Walk), Name, Type, InterpreterMode::Execute, LookupSearchParent, Walk, &Node);
        if (Status == AE_NOT_FOUND) {
            Status = NsLookup(DsCurrentScope(Walk), Name, Type, InterpreterMode::LoadPass1, LookupSearchParent, Walk,
                              &Node);
            // The external list gets the full path: a relative name means
            // nothing outside the scope it was found in.
            std::string Internal;
            if (DsExternalNameHandler != nullptr && AslSuccess(Status) && Node != nullptr &&
                AslSuccess(NsInternalizeName(NsGetExternalPathname(Node), &Internal))) {
                // A Scope does not tell what kind of object its target is, so the name is reported
                // as a device.
                DsExternalNameHandler(Internal.c_str(), TypeDevice);
            }
        }
        if (AslFailure(Status)) {
            ReportNamespaceError(ModuleName, __LINE__, Name, Status);
            return Status;
        }
        Status = CheckScopeTarget(Walk, Node, false);
        if (AslFailure(Status)) return Status;
    } else if (Walk->DeferredArgsNode != nullptr) {
        // Arguments parsed later belong to a node that already exists, so it is reused without a
        // lookup.
        Node = Walk->DeferredArgsNode;
    } else if (Walk->MethodNode != nullptr) {
        // Names declared inside a method are not entered by pass 1. The op is still created, with
        // a null node.
        Node = nullptr;
    } else {
        uint32_t Flags = LookupNone;
        if ((Walk->WalkFlags & WalkDeferredOp) == 0) {
            // In a normal load a name may be declared once only. A deferred op is parsed again
            // after its name was entered, so finding it there is no error.
            Flags |= LookupErrorIfFound;
            VELT_DEBUG_PRINT(DebugLevelDispatchInfo, "[%s] Cannot already exist\n", PsGetOpcodeName(Opcode));
        } else {
            VELT_DEBUG_PRINT(DebugLevelDispatchInfo, "[%s] Both Find or Create allowed\n", PsGetOpcodeName(Opcode));
        }
        Status = NsLookup(DsCurrentScope(Walk), Name, Type, InterpreterMode::LoadPass1, Flags, Walk, &Node);
        if (Status == AE_ALREADY_EXISTS && Node != nullptr && (Node->Flags & NodeExternal) != 0) {
            // A real declaration replaces an External one, with the object
            // the External gave it.
            Node->Flags = static_cast<uint8_t>(Node->Flags & ~NodeExternal);
            // The External's placeholder has to go: CreateMethodObject skips a node that has an
            // object, so the method would keep the bare argument count and never get its body.
            if ((Node->Type == TypeMethod || Node->Type == TypeRegion) && NsGetAttachedObject(Node) != nullptr) {
                NsDetachObject(Node);
            }
            Node->Type = Type;
            // The lookup ended in AE_ALREADY_EXISTS, so the scope is opened by hand here.
            // DsLoad1EndOp pops one for every such type and would otherwise remove the enclosing
            // scope.
            Status = NsOpensScope(Type) ? DsScopeStackPush(Node, Type, Walk) : AE_OK;
        } else if (Status == AE_ALREADY_EXISTS && Node != nullptr && (Walk->WalkFlags & WalkDisassemble) != 0 &&
                   Node->OwnerId != Walk->OwnerId) {
            // A table disassembled next to another one (-e) may declare a
            // name that one declares too (firmware declares some objects in
            // either table, under a condition). The disassembly only needs
            // the name, so the other table's node serves, as this table's own.
            // Where the two declare different kinds of object, this table's
            // declaration wins: its scope is the one its body opens.
            Node->OwnerId = Walk->OwnerId;
            if (Node->Type != Type && Type != TypeAny) {
                char Segment[5] = {};
                // The name is four bytes without a terminator; the zeroed fifth byte ends the
                // string.
                std::memcpy(Segment, &Node->Name, 4);
                ReportWarning(ModuleName, __LINE__,
                              "[%s] is declared as %s by an external table and as %s by this one; this "
                              "table's declaration is used",
                              Segment, UtGetTypeName(Node->Type), UtGetTypeName(Type));
                if (NsGetAttachedObject(Node) != nullptr) NsDetachObject(Node);
                Node->Type = Type;
            }
            Status = NsOpensScope(Node->Type) ? DsScopeStackPush(Node, Node->Type, Walk) : AE_OK;
        }
        // Duplicates that neither case above resolved arrive here as errors and stop the pass.
        if (AslFailure(Status)) {
            ReportNamespaceError(ModuleName, __LINE__, Name, Status);
            return Status;
        }
    }
    return CreateNamedOp(Walk, OutOp, Path, Node);
}

AslStatus DsLoad1EndOp(WalkState* Walk) {
    ParseOp* Op = Walk->Op;
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    // Done ahead of the flag test below, so it does not depend on how the External opcode is
    // flagged.
    if (Op->AmlCode == AML_EXTERNAL_OP && Walk->MethodNode == nullptr) EnterExternalName(Walk, Op);
    if ((Row->Flags & (OpFlagNamed | OpFlagField)) == 0) return AE_OK;
    bool Executing = Walk->MethodNode != nullptr;
    AslStatus Status = AE_OK;

    // Fields are set up here for table-level code only; in a method walk DsLoad2EndOp does it.
    if (IsFieldOpcode(Op->AmlCode) && !Executing) {
        Status = DsInitFieldObjects(Op, Walk);
        if (AslFailure(Status)) return Status;
    }
    if (!Executing && Op->NsNode != nullptr) {
        // Regions of table-level code get their object in this pass already, and pass 2 creates
        // only those of method walks. A missing space argument counts as space 0.
        if (Op->AmlCode == AML_OPERATIONREGION_OP) {
            ParseOp* Space = PsGetArg(Op, 0);
            Status = ExCreateRegion(Op->Data, Op->Length,
                                    static_cast<uint8_t>(Space != nullptr ? Space->Value.Integer : 0), Walk);
            if (AslFailure(Status)) return Status;
        } else if (Op->AmlCode == AML_DATATABLEREGION_OP) {
            Status = ExCreateRegion(Op->Data, Op->Length, SpaceDataTable, Walk);
            if (AslFailure(Status)) return Status;
        }
    }
    if (Op->AmlCode == AML_NAME_OP && Op->NsNode != nullptr) {
        ParseOp* Value = PsGetArg(Op, 0);
        // The node takes the type of its initial value, so a Name with a string value becomes a
        // string node. The value itself is attached in pass 2 by DsCreateNode.
        if (Value != nullptr) Op->NsNode->Type = PsGetOpcodeInfo(Value->AmlCode)->ObjectType;
    }
    if (Op->AmlCode == AML_METHOD_OP && !Executing) {
        Status = CreateMethodObject(Walk, Op);
        if (AslFailure(Status)) return Status;
    }
    // Mirrors the scope opened at the start of the op. It comes last, so the steps above still run
    // inside the op's own scope.
    if (!Executing && NsOpensScope(Row->ObjectType) && (Row->Flags & OpFlagNamed) != 0) {
        VELT_DEBUG_PRINT(DebugLevelDispatchInfo, "(%s): Popping scope for Op %p\n", UtGetTypeName(Row->ObjectType),
                         static_cast<void*>(Op));
        Status = DsScopeStackPop(Walk);
    }
    return Status;
}

// ---------------------------------------------------------------------------
// Load pass 2

AslStatus DsLoad2BeginOp(WalkState* Walk, ParseOp** OutOp) {
    constexpr const char* ModuleName = Load2ModuleName;
    ParseOp* Op = *OutOp;
    const OpcodeInfo* Row = Walk->OpRow;
    const char* Name = nullptr;
    const uint8_t* Path = nullptr;
    // Declared at function level because Name and Path may point into it until the lookups below
    // are done.
    SegmentName Segment(Op != nullptr && (Op->OpFlags & ParseOpGeneric) == 0 ? Op->Name : 0);

    if (Op != nullptr) {
        // While an If or While still waits for its predicate, the op is part of an expression to
        // evaluate, so the execution callback takes it.
        if (Walk->ControlStack != nullptr && Walk->ControlStack->State == CtlAwaitPredicate) {
            return DsExecBeginOp(Walk, OutOp);
        }
        Row = PsGetOpcodeInfo(Op->AmlCode);
        if ((Row->Flags & OpFlagNamed) == 0 ||
            ((Row->Flags & OpFlagNsOpcode) == 0 && Op->AmlCode != AML_NAMEPATH_OP)) {
            return AE_OK;
        }
        if (Op->AmlCode == AML_NAMEPATH_OP) {
            if (Op->Value.String == nullptr) return AE_OK;
            Name = Op->Value.String;
        } else {
            // An op that exists already is looked up by its four-character name, since its path
            // was consumed from the AML when the op was made.
            Name = Segment.Text;
        }
        Path = reinterpret_cast<const uint8_t*>(Name);
    } else {
        AslStatus Status = PsGetNextNamestring(&Walk->Parser, &Path);
        if (AslFailure(Status)) return Status;
        Name = reinterpret_cast<const char*>(Path);
    }

    uint8_t Type = Row->ObjectType;
    uint16_t Opcode = Op != nullptr ? Op->AmlCode : Walk->Opcode;
    NamespaceNode* Node = nullptr;
    AslStatus Status = AE_OK;

    if (IsFieldOpcode(Opcode)) {
        Node = nullptr;
    } else if (Opcode == AML_NAMEPATH_OP) {
        // A plain reference must name something that exists; a failure is reported below.
        Status = NsLookup(DsCurrentScope(Walk), Name, Type, InterpreterMode::Execute, LookupSearchParent, Walk, &Node);
    } else if (Opcode == AML_SCOPE_OP) {
        // The root needs no search; its scope is pushed directly and DsLoad2EndOp pops it.
        if (Op != nullptr && Op->NsNode == RootNode && RootNode != nullptr) {
            return DsScopeStackPush(RootNode, Type, Walk);
        }
        Status = NsLookup(DsCurrentScope(Walk), Name, Type, InterpreterMode::Execute, LookupSearchParent, Walk, &Node);
        // A target that is still missing is passed over without an error. No node is stored, so
        // DsLoad2EndOp pops no scope for it.
        if (Status == AE_NOT_FOUND) return AE_OK;
        if (AslFailure(Status)) {
            ReportNamespaceError(ModuleName, __LINE__, Name, Status);
            return Status;
        }
        Status = CheckScopeTarget(Walk, Node, true);
        if (AslFailure(Status)) return Status;
    } else {
        // The node is known from earlier, so only its scope has to be opened again for the names
        // inside.
        if (Op != nullptr && Op->NsNode != nullptr) {
            if (NsOpensScope(Type)) return DsScopeStackPush(Op->NsNode, Type, Walk);
            return AE_OK;
        }
        if (Walk->DeferredArgsNode != nullptr) {
            Node = Walk->DeferredArgsNode;
        } else {
            uint32_t Flags = LookupNone;
            // Execution declares new names, so an existing one is an error, and outside
            // module-level code the node is marked temporary. In load pass 2 the name is expected
            // to be there from pass 1, so neither flag is set.
            if (Walk->Mode == InterpreterMode::Execute) {
                Flags = LookupErrorIfFound;
                if ((Walk->WalkFlags & WalkModuleLevel) == 0) Flags |= LookupTemporary;
            }
            Status = NsLookup(DsCurrentScope(Walk), Name, Type, InterpreterMode::LoadPass2, Flags, Walk, &Node);
            if (AslSuccess(Status) && (Flags & LookupTemporary) != 0 && Node != nullptr) {
                VELT_DEBUG_PRINT(DebugLevelDispatchInfo, "***New Node [%4.4s] %p is temporary\n",
                                 NsNameText(Node->Name), static_cast<void*>(Node));
            }
        }
    }
    if (AslFailure(Status)) {
        ReportNamespaceError(ModuleName, __LINE__, Name, Status);
        return Status;
    }
    if (Op == nullptr) return CreateNamedOp(Walk, OutOp, Path, Node);
    // Path is not stored in an existing op: it may point to Segment, which ends with this call.
    // Only an op created above keeps it, and there it points into the AML.
    Op->NsNode = Node;
    return AE_OK;
}

AslStatus DsLoad2EndOp(WalkState* Walk) {
    constexpr const char* ModuleName = Load2ModuleName;
    ParseOp* Op = Walk->Op;
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    if ((Row->Flags & OpFlagNsObject) == 0) return AE_OK;
    NamespaceNode* Node = Op->NsNode;
    AslStatus Status = AE_OK;

    // The declared node takes slot 0, and DsCreateOperands adds the declaration's values after it.
    Walk->Operands[0] = reinterpret_cast<OperandObject*>(Node);
    Walk->OperandCount = 1;
    Walk->NextOperandSlot = 1;
    // A null node means that the begin callback opened no scope, as with a Scope whose target was
    // missing, so popping would remove the enclosing one.
    if (NsOpensScope(Row->ObjectType) && Op->AmlCode != AML_METHODCALL_OP && Node != nullptr) {
        VELT_DEBUG_PRINT(DebugLevelDispatchInfo, "(%s) Popping scope for Op %p\n", UtGetTypeName(Row->ObjectType),
                         static_cast<void*>(Op));
        Status = DsScopeStackPop(Walk);
    }

    if (AslSuccess(Status)) {
        switch (Row->Type) {
            case OpcodeType::CreateField:
                Status = DsCreateBufferField(Op, Walk);
                break;
            case OpcodeType::NamedField:
                // Pass 1 leaves out the fields of a method walk, so they are prepared here before
                // the field objects are created.
                if (Walk->MethodNode != nullptr) Status = DsInitFieldObjects(Op, Walk);
                if (AslFailure(Status)) break;
                if (Op->AmlCode == AML_FIELD_OP) {
                    Status = DsCreateField(Op, nullptr, Walk);
                } else if (Op->AmlCode == AML_INDEXFIELD_OP) {
                    Status = DsCreateIndexField(Op, nullptr, Walk);
                } else if (Op->AmlCode == AML_BANKFIELD_OP) {
                    Status = DsCreateBankField(Op, nullptr, Walk);
                }
                break;
            case OpcodeType::NamedSimple:
                if (Node == nullptr) break;
                Status = DsCreateOperands(Walk, PsGetChild(Op));
                if (AslFailure(Status)) break;
                switch (Op->AmlCode) {
                    case AML_ALIAS_OP: Status = ExCreateAlias(Walk); break;
                    case AML_MUTEX_OP: Status = ExCreateMutex(Walk); break;
                    case AML_EVENT_OP: Status = ExCreateEvent(Walk); break;
                    case AML_PROCESSOR_OP: Status = ExCreateProcessor(Walk); break;
                    case AML_POWERRESOURCE_OP: Status = ExCreatePowerResource(Walk); break;
                    default: break;
                }
                // Releases the evaluated values but not slot 0, which holds a node. With a node
                // and two values OperandCount is 3, and two entries are popped.
                if (Walk->OperandCount > 1) DsObjStackPopAndDelete(Walk->OperandCount - 1u, Walk);
                break;
            case OpcodeType::NamedComplex:
                if (Node == nullptr) break;
                if (Op->AmlCode == AML_OPERATIONREGION_OP || Op->AmlCode == AML_DATATABLEREGION_OP) {
                    if (Walk->MethodNode != nullptr) {
                        ParseOp* Space = PsGetArg(Op, 0);
                        uint8_t SpaceId = Op->AmlCode == AML_DATATABLEREGION_OP
                                              ? SpaceDataTable
                                              : static_cast<uint8_t>(Space != nullptr ? Space->Value.Integer : 0);
                        Status = ExCreateRegion(Op->Data, Op->Length, SpaceId, Walk);
                        // The interpreter lock is given up for a moment, so other threads may run
                        // here; state read under the lock before this point may have changed.
                        ExExitInterpreter();
                        ExEnterInterpreter();
                    }
                } else if (Op->AmlCode == AML_NAME_OP) {
                    Status = DsCreateNode(Walk, Node, Op);
                } else if (Op->AmlCode == AML_METHOD_OP) {
                    // Has an effect only when the node has no method object yet, as for a method
                    // declared while another one runs.
                    Status = CreateMethodObject(Walk, Op);
                }
                break;
            default:
                break;
        }
    }

    // Reached after a failure too, so the node pointer never stays behind as an operand of the
    // next op.
    Walk->Operands[0] = nullptr;
    Walk->OperandCount = 0;
    Walk->NextOperandSlot = 0;
    return Status;
}

// ---------------------------------------------------------------------------
// Whole-table parse

AslStatus NsParseTableImage(const uint8_t* Table, uint32_t Length, uint8_t OwnerId, uint32_t PassNumber) {
    constexpr const char* ModuleName = ParseModuleName;
    // A table of exactly header size is accepted and gives an empty AML range. The check also
    // keeps the subtraction below from wrapping around.
    if (Table == nullptr || Length < TableHeaderSize) return AE_BAD_HEADER;
    ParseOp* Root = PsCreateScopeOp(Table + TableHeaderSize);
    if (Root == nullptr) return AE_NO_MEMORY;
    WalkState* Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Walk == nullptr) {
        PsFreeOp(Root);
        return AE_NO_MEMORY;
    }
    AslStatus Status = DsInitAmlWalk(Walk, Root, nullptr, Table + TableHeaderSize, Length - TableHeaderSize, nullptr,
                                     static_cast<uint8_t>(PassNumber));
    if (AslFailure(Status)) {
        // Nothing has been parsed yet, so everything built so far is undone here. The parser's
        // scope is part of the walk and must be cleaned up before the walk is deleted.
        PsCleanupScope(&Walk->Parser);
        DsDeleteWalkState(Walk);
        PsDeleteParseTree(Root);
        return Status;
    }
    VELT_DEBUG_PRINT(DebugLevelDispatchInfo, "*PARSE* pass %u parse\n", PassNumber);
    Status = PsParseAml(Walk);
    // The op tree is only needed during the parse and goes whatever the result was. Nodes and
    // objects stay and may point into the table image.
    PsDeleteParseTree(Root);
    return Status;
}

AslStatus NsOneCompleteParse(uint32_t PassNumber, uint32_t TableIndex) {
    // The owner id is fetched first and goes into the walk, which ties the names entered to their
    // table.
    uint8_t OwnerId = 0;
    AslStatus Status = TbGetOwnerId(TableIndex, &OwnerId);
    if (AslFailure(Status)) return Status;
    std::span<const uint8_t> Table;
    Status = AcpiGetTableByIndex(TableIndex, &Table);
    if (AslFailure(Status)) return Status;
    // Tested at full width, before the size is narrowed to 32 bits for the call.
    if (Table.size() < TableHeaderSize) return AE_BAD_HEADER;
    return NsParseTableImage(Table.data(), static_cast<uint32_t>(Table.size()), OwnerId, PassNumber);
}

}  // namespace velt
