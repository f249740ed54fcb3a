// engine/dswexec.cpp: the execution pass of the dispatcher: the begin and end
// callbacks that turn argument ops into operands, call the operator
// handlers and keep results on the result stack; control operators and
// predicates; result-use decisions; name-path values; the operands of
// buffers, packages, regions and buffer fields.
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/declarations.h"
#include "engine/dispatcher.h"
#include "engine/dsexec.h"
#include "engine/executor.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "dswexec";
constexpr uint32_t ModuleComponent = ComponentDispatcher;
// ExecBeginOp, ExecEndOp and the predicate code report their errors under ModuleName. The control
// operators, the buffer-field code and the result-use code pass these three names instead, so a
// message points to the group of functions it came from.
constexpr const char* ControlModule = "dscontrol";
constexpr const char* OpcodeModule = "dsopcode";
constexpr const char* UtilsModule = "dsutils";

// A null op is looked up as opcode 0, so callers get a table row to read Class, Type and Name from
// and need no null check of their own on the op.
const OpcodeInfo* RowOf(const ParseOp* Op) { return PsGetOpcodeInfo(Op != nullptr ? Op->AmlCode : 0); }

// The operand slot of the last operand (the first slot when there are none).
OperandObject** StackTop(WalkState* Walk) {
    // ExResolveOperands is handed the slot of the last operand, not the first. With no operands,
    // OperandCount - 1 would index before the array, so the first slot stands in.
    return Walk->OperandCount != 0 ? &Walk->Operands[Walk->OperandCount - 1] : &Walk->Operands[0];
}

// Accepts null so that the result of DsControlStackPop can be passed straight in, even when the
// control stack was empty.
void DeleteControlState(ControlState* State) {
    if (State != nullptr) UtDeleteStateRecord(State);
}

// Store(Local0, Local0) of an uninitialised local is no failure.
bool IsSelfStoreOfLocal(const WalkState* Walk) {
    // Compares only the class and number of two references. That they name an uninitialised local
    // is known from the AE_AML_UNINITIALIZED_LOCAL status the caller has already seen.
    // Store(Local0, Local0) matches on number 0 in both slots; Store(Local0, Local1) has 0 and 1,
    // so its error stands.
    if (Walk->Opcode != AML_STORE_OP || Walk->OperandCount < 2) return false;
    const OperandObject* A = Walk->Operands[0];
    const OperandObject* B = Walk->Operands[1];
    if (UtGetDescriptorType(A) != RecordKindOperand || UtGetDescriptorType(B) != RecordKindOperand) return false;
    return A->Type == TypeReference && B->Type == TypeReference && A->Reference.RefClass == B->Reference.RefClass &&
           A->Reference.Number == B->Reference.Number;
}

// Begins one op. If the walk has no current op, the load pass creates it first; then the op may be
// claimed as a pending predicate, and finally control and named-object ops get their own begin
// step. Other classes do nothing here, since their work waits for ExecEndOp, when their arguments
// are complete.
AslStatus ExecBeginOp(WalkState* Walk, ParseOp** OutOp) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Walk));
    ParseOp* Op = Walk->Op;
    if (Op == nullptr) {
        AslStatus Status = DsLoad2BeginOp(Walk, OutOp);
        if (AslFailure(Status)) return Trace.Exit(Status);
        Op = *OutOp;
        Walk->Op = Op;
        Walk->Opcode = Op->AmlCode;
        Walk->OpRow = RowOf(Op);
        // The load-pass callback leaves a scope pushed for types that open one. It is popped here
        // so the scope stack is balanced again before the class-specific step below, which pushes
        // a scope itself where the walk needs it.
        if (NsOpensScope(Walk->OpRow->ObjectType)) {
            VELT_DEBUG_PRINT(DebugLevelExec, "(%s) Popping scope for Op %p\n", UtGetTypeName(Walk->OpRow->ObjectType),
                             static_cast<void*>(Op));
            Status = DsScopeStackPop(Walk);
            if (AslFailure(Status)) return Trace.Exit(Status);
        }
    }
    if (OutOp != nullptr) *OutOp = Op;
    // The op the walk started from is neither a predicate nor a statement, so it must not reach
    // the steps below. Otherwise it could be recorded as the predicate of an enclosing If or
    // While.
    if (Op == Walk->StartOp) return Trace.Exit(AE_OK);

    // The first op begun after an If or While is the root of its predicate. In If (LEqual (CNT_,
    // 5)), LEqual is recorded and the state moves to CtlInPredicate, so the later begin of CNT_
    // does not replace it. ExecEndOp then waits for the end of that same op. The If itself is not
    // caught here, because its state is pushed further down.
    if (Walk->ControlStack != nullptr && Walk->ControlStack->State == CtlAwaitPredicate) {
        VELT_DEBUG_PRINT(DebugLevelExec, "Exec predicate Op=%p State=%p\n", static_cast<void*>(Op),
                         static_cast<void*>(Walk));
        Walk->ControlStack->State = CtlInPredicate;
        Walk->ControlStack->PredicateOp = Op;
    }

    const OpcodeInfo* Row = RowOf(Op);
    switch (Row->Class) {
        case OpcodeClass::Control:
            return Trace.Exit(DsExecBeginControlOp(Walk, Op));
        case OpcodeClass::NamedObject:
            // Declarations inside a method take effect while the method runs, so the load-pass
            // callback is called for them here. Scope only enters its existing node, with TypeAny
            // when the op carries none. In walks that are not of the method kind nothing more is
            // done at this point.
            if ((Walk->WalkKind & WalkKindMethod) != 0) {
                if (Op->AmlCode == AML_SCOPE_OP) {
                    return Trace.Exit(
                        DsScopeStackPush(Op->NsNode, Op->NsNode != nullptr ? Op->NsNode->Type : TypeAny, Walk));
                }
                return Trace.Exit(DsLoad2BeginOp(Walk, &Op));
            }
            break;
        default:
            break;
    }
    return Trace.Exit(AE_OK);
}

// Runs one operator: operands are built from the op's children, resolved unless the row forbids
// it, and handed to the handler chosen by the row's type. A result left in OperatorResult is then
// pushed on the result stack. On success the pointer stays set, which tells ExecEndOp that the top
// result belongs to this op.
AslStatus ExecuteOperator(WalkState* Walk, ParseOp* Op, const OpcodeInfo* Row) {
    AslStatus Status = DsCreateOperands(Walk, PsGetChild(Op));
    if (AslFailure(Status)) {
        DsClearOperands(Walk);
        return Status;
    }
    if ((Row->Flags & OpFlagNoOperandResolve) == 0) {
        Status = ExResolveOperands(Walk->Opcode, StackTop(Walk), Walk);
        if (AslFailure(Status)) {
            // The operator is skipped for such a store: the status becomes AE_OK, the operands are
            // cleared and no result is pushed. This test has to come before DsClearOperands,
            // because it reads both operand slots.
            if (Status == AE_AML_UNINITIALIZED_LOCAL && IsSelfStoreOfLocal(Walk)) {
                Status = AE_OK;
            } else {
                ReportException(ModuleName, __LINE__, Status, "While resolving operands for [%s]", Row->Name);
            }
            DsClearOperands(Walk);
            return Status;
        }
    }
    const uint32_t Type = static_cast<uint32_t>(Row->Type);
    // The row type is the index into the handler table, so it is checked against the table size
    // first. A type beyond the end gives AE_AML_BAD_OPCODE instead of a call through a wild
    // pointer.
    Status = Type < OpcodeExecuteHandlerCount ? ExOpcodeHandlers[Type](Walk) : AE_AML_BAD_OPCODE;
    DsClearOperands(Walk);
    if (AslSuccess(Status) && Walk->OperatorResult != nullptr) {
        Status = DsResultPush(Walk->OperatorResult, Walk);
        if (AslFailure(Status)) {
            // A result that did not get onto the stack is released and the pointer cleared. If it
            // stayed set, ExecEndOp would treat it as the top of the result stack and could pop
            // the value of some other op.
            UtRemoveReference(Walk->OperatorResult);
            Walk->OperatorResult = nullptr;
        }
    } else if (AslFailure(Status) && Walk->OperatorResult != nullptr) {
        UtRemoveReference(Walk->OperatorResult);
        Walk->OperatorResult = nullptr;
    }
    return Status;
}

// Evaluates a Buffer or Package op and picks the object to fill from the parent. Under Name it is
// the object attached to the named node; under the temporary root made by ParseDeferred it is the
// one attached to that root's node, which is the owner whose value was asked for. Under other
// parents null is passed and a new object is built.
AslStatus ExecuteCreateObject(WalkState* Walk, ParseOp* Op) {
    VELT_DEBUG_PRINT(DebugLevelExec, "Executing CreateObject (Buffer/Package) Op=%p\n", static_cast<void*>(Op));
    ParseOp* Parent = Op->Parent;
    AslStatus Status = AE_OK;
    if (Parent != nullptr && Parent->AmlCode == AML_NAME_OP) {
        NamespaceNode* Node = Parent->NsNode;
        // The node is prepared before its attached object is fetched on the next lines. Fetching
        // first could miss an object that this call attaches.
        Status = DsCreateNode(Walk, Node, Parent);
        if (AslFailure(Status)) return Status;
        Status = DsEvalDataObjectOperands(Walk, Op, Node != nullptr ? NsGetAttachedObject(Node) : nullptr);
    } else if (Parent != nullptr && Parent->AmlCode == AML_EVALSUBTREE_OP) {
        NamespaceNode* Node = Parent->NsNode;
        Status = DsEvalDataObjectOperands(Walk, Op, Node != nullptr ? NsGetAttachedObject(Node) : nullptr);
    } else {
        Status = DsEvalDataObjectOperands(Walk, Op, nullptr);
    }
    // OperatorResult is still null when the object stays with its parent op, as under Name or
    // Package, or when it was evaluated before. In those cases nothing is pushed, since no parent
    // would take it off the result stack.
    if (AslSuccess(Status) && Walk->OperatorResult != nullptr) {
        Status = DsResultPush(Walk->OperatorResult, Walk);
    }
    return Status;
}

// Completes one op after its children are done. It dispatches on class and then on type, and
// afterwards applies the common tail: truncating the result, feeding a finished predicate to the
// control stack and dropping a result the parent does not use. Statuses named AE_CTRL_ are
// control-flow signals, not failures of the op.
AslStatus ExecEndOp(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Walk));
    ParseOp* Op = Walk->Op;
    if (Op == nullptr) return Trace.Exit(AE_AML_NO_OPERAND);
    Walk->Opcode = Op->AmlCode;
    const OpcodeInfo* Row = RowOf(Op);
    Walk->OpRow = Row;
    if (Row->Class == OpcodeClass::Unknown) {
        ReportError(ModuleName, __LINE__, "Unknown opcode 0x%X", static_cast<uint32_t>(Op->AmlCode));
        return Trace.Exit(AE_NOT_IMPLEMENTED);
    }
    // Each op starts with empty operand slots and no result. The tail below acts on whatever
    // OperatorResult holds, so a pointer left from the previous op would be handled a second time.
    Walk->OperandCount = 0;
    Walk->NextOperandSlot = 0;
    Walk->OperatorResult = nullptr;

    AslStatus Status = AE_OK;
    switch (Row->Class) {
        case OpcodeClass::Argument:
            if (Op->AmlCode == AML_NAMEPATH_OP) Status = DsEvaluateNamePath(Walk);
            break;
        case OpcodeClass::Execute:
            Status = ExecuteOperator(Walk, Op, Row);
            break;
        default:
            switch (Row->Type) {
                case OpcodeType::Control:
                    Status = DsExecEndControlOp(Walk, Op);
                    break;
                case OpcodeType::MethodCall: {
                    ParseOp* Parent = Op->Parent;
                    // A method named as a package element is stored, not called. Its node is
                    // copied to the op and a reference is taken on the attached object, and the
                    // walk goes on without AE_CTRL_TRANSFER.
                    if (Parent != nullptr &&
                        (Parent->AmlCode == AML_PACKAGE_OP || Parent->AmlCode == AML_PACKAGE_VAR_OP)) {
                        VELT_DEBUG_PRINT(DebugLevelExec, "Method Reference in a Package, Op=%p\n",
                                         static_cast<void*>(Op));
                        ParseOp* Name = PsGetChild(Op);
                        if (Name != nullptr && Name->NsNode != nullptr) {
                            Op->NsNode = Name->NsNode;
                            UtAddReference(NsGetAttachedObject(Name->NsNode));
                        }
                        break;
                    }
                    VELT_DEBUG_PRINT(DebugLevelExec, "Method invocation, Op=%p\n", static_cast<void*>(Op));
                    ParseOp* Name = PsGetChild(Op);
                    // The first child of a call op is the method's name, so the arguments start at
                    // the child after it. They are resolved to values before control leaves this
                    // method.
                    Status = DsCreateOperands(Walk, Name != nullptr ? Name->Next : nullptr);
                    if (AslSuccess(Status)) Status = DsResolveOperands(Walk);
                    if (AslFailure(Status)) {
                        DsClearOperands(Walk);
                        break;
                    }
                    Walk->MethodCallOp = Op;
                    Walk->MethodCallNode = Name != nullptr ? Name->NsNode : nullptr;
                    // Returning here skips the common tail on purpose: the tail sets OperandCount
                    // to 0, and the arguments just built must stay in the operand slots for the
                    // call. The result of the call does not exist yet, so there is nothing to
                    // truncate or to test as a predicate either.
                    return Trace.Exit(AE_CTRL_TRANSFER);
                }
                case OpcodeType::CreateField:
                    // The load-pass end step goes first because DsEvalBufferFieldOperands looks up
                    // the object attached to the field's node and fills that in. The same order
                    // holds for regions and bank fields below.
                    Status = DsLoad2EndOp(Walk);
                    if (AslFailure(Status)) break;
                    VELT_DEBUG_PRINT(DebugLevelExec, "Executing CreateField Buffer/Index Op=%p\n",
                                     static_cast<void*>(Op));
                    Status = DsEvalBufferFieldOperands(Walk, Op);
                    break;
                case OpcodeType::CreateObject:
                    Status = ExecuteCreateObject(Walk, Op);
                    break;
                case OpcodeType::NamedField:
                case OpcodeType::NamedComplex:
                case OpcodeType::NamedSimple:
                case OpcodeType::NamedNoObject:
                    Status = DsLoad2EndOp(Walk);
                    if (AslFailure(Status)) break;
                    if (Op->AmlCode == AML_OPERATIONREGION_OP) {
                        VELT_DEBUG_PRINT(DebugLevelExec, "Executing OpRegion Address/Length Op=%p\n",
                                         static_cast<void*>(Op));
                        Status = DsEvalRegionOperands(Walk, Op);
                    } else if (Op->AmlCode == AML_DATATABLEREGION_OP) {
                        Status = DsEvalTableRegionOperands(Walk, Op);
                    } else if (Op->AmlCode == AML_BANKFIELD_OP) {
                        Status = DsEvalBankFieldOperands(Walk, Op);
                    }
                    break;
                case OpcodeType::Bogus:
                    VELT_DEBUG_PRINT(DebugLevelExec, "Internal opcode=%X type Op=%p\n",
                                     static_cast<uint32_t>(Op->AmlCode), static_cast<void*>(Op));
                    break;
                default:
                    ReportError(ModuleName, __LINE__,
                                "Unimplemented opcode, class=0x%X type=0x%X Opcode=-0x%X Op=%p",
                                static_cast<uint32_t>(Row->Class), static_cast<uint32_t>(Row->Type),
                                static_cast<uint32_t>(Op->AmlCode), static_cast<void*>(Op));
                    Status = AE_NOT_IMPLEMENTED;
                    break;
            }
            break;
    }

    ExTruncateFor32bitTable(Walk->OperatorResult);

    // Only the end of the recorded root op completes the predicate. In If (LEqual (CNT_, 5)) the
    // ends of CNT_ and 5 pass by, since PredicateOp is LEqual. A false predicate turns Status into
    // AE_CTRL_FALSE here.
    if (AslSuccess(Status) && Walk->ControlStack != nullptr && Walk->ControlStack->State == CtlInPredicate &&
        Walk->ControlStack->PredicateOp == Op) {
        Status = DsGetPredicateValue(Walk, Walk->OperatorResult);
        // DsGetPredicateValue has already taken the value off the result stack and released it.
        // Clearing the pointer keeps the next step from popping again for the same op.
        Walk->OperatorResult = nullptr;
    }
    if (Walk->OperatorResult != nullptr) {
        if (AslSuccess(Status)) DsDeleteResultIfNotUsed(Op, Walk->OperatorResult, Walk);
        Walk->OperatorResult = nullptr;
    }
    Walk->OperandCount = 0;
    return Trace.Exit(Status);
}

// Resolves the operand just created in the walk's first slot to its value
// and takes it out of the walk (the caller owns the reference).
AslStatus TakeResolvedFirstOperand(WalkState* Walk, OperandObject** Value) {
    // Reads slot 0 and then sets the operand count to 0, so it may be used only when the walk
    // holds exactly one operand. On failure the operands are cleared and Value is left untouched.
    // On success the slot is emptied, so a later clear cannot release the reference the caller now
    // owns.
    AslStatus Status = ExResolveToValue(&Walk->Operands[0], Walk);
    if (AslFailure(Status)) {
        DsClearOperands(Walk);
        return Status;
    }
    *Value = Walk->Operands[0];
    Walk->Operands[0] = nullptr;
    Walk->OperandCount = 0;
    return AE_OK;
}

}  // namespace

AslStatus DsExecBeginOp(WalkState* Walk, ParseOp** OutOp) { return ExecBeginOp(Walk, OutOp); }
AslStatus DsExecEndOp(WalkState* Walk) { return ExecEndOp(Walk); }

// ---------------------------------------------------------------------------
// Control operators

AslStatus DsExecBeginControlOp(WalkState* Walk, ParseOp* Op) {
    // Opens the state of an If or While, or decides whether an Else body runs. The state stays on
    // the control stack until the matching end op, so nested blocks each keep their own predicate
    // value and package end.
    VELT_TRACE_ENTRY();
    switch (Op->AmlCode) {
        case AML_WHILE_OP:
            // A While whose start matches the state on top is the same loop coming round again.
            // Its state is reused and only waits for a fresh predicate. A new state on each round
            // would lose LoopCount, and with it the loop limit, and the control stack would grow
            // with every iteration.
            if (Walk->ControlStack != nullptr && Walk->ControlStack->Opcode == AML_WHILE_OP &&
                Walk->ControlStack->AmlPredicateStart == Walk->Parser.Cursor - 1) {
                // The next iteration of the loop being run.
                Walk->ControlStack->State = CtlAwaitPredicate;
                return Trace.Exit(AE_OK);
            }
            [[fallthrough]];
        case AML_IF_OP: {
            auto* State = static_cast<ControlState*>(UtCreateStateRecord(RecordKindStateControl));
            if (State == nullptr) return Trace.Exit(AE_NO_MEMORY);
            State->State = CtlAwaitPredicate;
            State->AmlPredicateStart = Walk->Parser.Cursor - 1;
            State->PackageEnd = Walk->Parser.PackageEnd;
            State->Opcode = Op->AmlCode;
            DsControlStackPush(State, Walk);
            return Trace.Exit(AE_OK);
        }
        case AML_ELSE_OP:
            // PredicateValue was left by the end of the preceding If. After If (Zero) it is 0 and
            // AE_OK lets the Else body run; after If (One) it is 1 and AE_CTRL_TRUE signals that
            // the body is to be skipped.
            return Trace.Exit(Walk->PredicateValue != 0 ? AE_CTRL_TRUE : AE_OK);
        default:
            return Trace.Exit(AE_OK);
    }
}

AslStatus DsExecEndControlOp(WalkState* Walk, ParseOp* Op) {
    VELT_TRACE_ENTRY();
    switch (Op->AmlCode) {
        case AML_IF_OP: {
            VELT_DEBUG_PRINT(DebugLevelExec, "[IF_OP] Op=%p\n", static_cast<void*>(Op));
            ControlState* State = DsControlStackPop(Walk);
            // The value moves from the popped state to the walk, where a following Else reads it.
            // Nesting works because each If writes its own value at its end: in If (One) { If
            // (Zero) {} } Else {}, the inner end writes 0, the outer end then writes 1, and the
            // outer Else is skipped.
            Walk->PredicateValue = State != nullptr ? State->Value : 0;
            DeleteControlState(State);
            return Trace.Exit(AE_OK);
        }
        case AML_ELSE_OP:
            return Trace.Exit(AE_OK);
        case AML_WHILE_OP: {
            ControlState* State = Walk->ControlStack;
            if (State == nullptr) return Trace.Exit(AE_AML_NO_WHILE);
            // Value is the predicate of the round just finished. Nonzero means the body ran and
            // the loop must test again, so the state stays on the stack and AE_CTRL_PENDING is
            // returned. Zero ends the loop and removes the state.
            if (State->Value != 0) {
                ++State->LoopCount;
                // The count is raised before the test. After 0xFFFF completed bodies it equals the
                // limit and the loop goes on; the 0x10000th makes it larger and ends the walk with
                // AE_AML_INFINITE_LOOP, so that body's effects have already happened.
                if (State->LoopCount > DsMaxLoopIterations) return Trace.Exit(AE_AML_INFINITE_LOOP);
                Walk->LastWhileStart = State->AmlPredicateStart;
                return Trace.Exit(AE_CTRL_PENDING);
            }
            VELT_DEBUG_PRINT(DebugLevelExec, "[WHILE_OP] termination! Op=%p\n", static_cast<void*>(Op));
            DeleteControlState(DsControlStackPop(Walk));
            return Trace.Exit(AE_OK);
        }
        // The value comes from the argument op if there is one, otherwise from the result stack if
        // it holds anything; if neither, the return value is null. It is fetched before the old
        // ReturnValue is released, so a failed evaluation leaves the old one in place.
        // AE_CTRL_TERMINATE then ends the method.
        case AML_RETURN_OP: {
            ParseOp* Arg = PsGetChild(Op);
            OperandObject* Value = nullptr;
            if (Arg != nullptr) {
                AslStatus Status = DsCreateOperands(Walk, Arg);
                if (AslSuccess(Status)) Status = TakeResolvedFirstOperand(Walk, &Value);
                if (AslFailure(Status)) return Trace.Exit(Status);
            } else if (Walk->ResultFill != 0) {
                AslStatus Status = DsResultPop(&Value, Walk);
                if (AslFailure(Status)) return Trace.Exit(Status);
            }
            if (Walk->ReturnValue != nullptr) UtRemoveReference(Walk->ReturnValue);
            Walk->ReturnValue = Value;
            VELT_DEBUG_PRINT(DebugLevelExec, "Completed RETURN_OP State=%p, RetVal=%p\n", static_cast<void*>(Walk),
                             static_cast<void*>(Value));
            return Trace.Exit(AE_CTRL_TERMINATE);
        }
        case AML_BREAK_OP:
        case AML_CONTINUE_OP: {
            // If states opened inside the loop body are dropped, because their end ops will not be
            // reached after the jump. The While state itself is kept on the stack. Without an
            // enclosing While the stack is emptied and AE_AML_NO_WHILE is returned.
            while (Walk->ControlStack != nullptr && Walk->ControlStack->Opcode != AML_WHILE_OP) {
                DeleteControlState(DsControlStackPop(Walk));
            }
            if (Walk->ControlStack == nullptr) return Trace.Exit(AE_AML_NO_WHILE);
            // Break and Continue both record the end of the loop's package as the place to go;
            // only the returned status tells them apart.
            Walk->LastWhileStart = Walk->ControlStack->PackageEnd;
            return Trace.Exit(Op->AmlCode == AML_BREAK_OP ? AE_CTRL_BREAK : AE_CTRL_CONTINUE);
        }
        case AML_NOOP_OP:
        case AML_BREAKPOINT_OP:
            return Trace.Exit(AE_OK);
        default:
            ReportError(ControlModule, __LINE__, "Unknown control opcode=0x%X Op=%p",
                        static_cast<uint32_t>(Op->AmlCode), static_cast<void*>(Op));
            return Trace.Exit(AE_AML_BAD_OPCODE);
    }
}

// Turns the finished predicate into 0 or 1 in the current control state and returns AE_OK for true
// or AE_CTRL_FALSE for false. The If and While end steps read that stored value later, so it must
// be set before the body begins.
AslStatus DsGetPredicateValue(WalkState* Walk, OperandObject* ResultObject) {
    VELT_TRACE_ENTRY();
    OperandObject* Value = nullptr;
    AslStatus Status = AE_OK;
    // A non-null ResultObject means the operator pushed its result, so the value is popped to keep
    // the stack balanced. Otherwise the operand is made from the op itself, as for a constant in
    // While (One). Name paths also come this way, since DsEvaluateNamePath pushes a value without
    // setting OperatorResult.
    if (ResultObject != nullptr) {
        Status = DsResultPop(&Value, Walk);
        if (AslFailure(Status)) {
            ReportException(ModuleName, __LINE__, Status, "Could not get result from predicate evaluation");
            return Trace.Exit(Status);
        }
    } else {
        Status = DsCreateOperand(Walk, Walk->Op, 0);
        if (AslSuccess(Status)) Status = TakeResolvedFirstOperand(Walk, &Value);
        if (AslFailure(Status)) return Trace.Exit(Status);
    }
    if (Value == nullptr) {
        ReportError(ModuleName, __LINE__, "No predicate ObjDesc=%p State=%p", static_cast<void*>(Value),
                    static_cast<void*>(Walk));
        return Trace.Exit(AE_AML_NO_OPERAND);
    }
    OperandObject* Integer = nullptr;
    // The descriptor kind is checked before conversion because the value may be a namespace node
    // rather than an operand object, and a node has no operand type to convert from.
    Status = UtGetDescriptorType(Value) == RecordKindOperand ? ExConvertToInteger(Value, &Integer, ExImplicitIntegerBase)
                                                             : AE_TYPE;
    if (AslFailure(Status) || Integer == nullptr || Integer->Type != TypeInteger) {
        ReportError(ModuleName, __LINE__, "Bad predicate (not an integer) ObjDesc=%p State=%p Type=0x%X",
                    static_cast<void*>(Value), static_cast<void*>(Walk),
                    UtGetDescriptorType(Value) == RecordKindOperand ? static_cast<uint32_t>(Value->Type) : 0u);
        if (UtGetDescriptorType(Value) == RecordKindOperand) UtRemoveReference(Value);
        return Trace.Exit(AE_AML_OPERAND_TYPE);
    }
    // Truncation must come before the zero test. Where a table's integers are 32 bits wide,
    // 0x100000000 becomes 0 and the predicate is false, although the full 64-bit value is not
    // zero.
    ExTruncateFor32bitTable(Integer);
    const bool True = Integer->Integer.Value != 0;
    if (Walk->ControlStack != nullptr) {
        Walk->ControlStack->Value = True ? 1 : 0;
        // Back to CtlNormal, so the ops of the body are not taken for part of the predicate,
        // either here or in DsIsResultUsed.
        Walk->ControlStack->State = CtlNormal;
    }
    VELT_DEBUG_PRINT(DebugLevelExec, "Completed a predicate eval=%X Op=%p\n", True ? 1u : 0u,
                     static_cast<void*>(Walk->Op));
    // Conversion can return the same object when the value is already an integer. Only a separate
    // object has a reference of its own to release; without the comparison the shared object would
    // be released twice.
    if (Integer != Value) UtRemoveReference(Integer);
    UtRemoveReference(Value);
    return Trace.Exit(True ? AE_OK : AE_CTRL_FALSE);
}

// ---------------------------------------------------------------------------
// Results and operands

bool DsIsResultUsed(ParseOp* Op, WalkState* Walk) {
    if (Op == nullptr) {
        ReportError(UtilsModule, __LINE__, "Null Op");
        // A null op counts as used, which keeps the result.
        return true;
    }
    ParseOp* Parent = Op->Parent;
    const OpcodeInfo* Row = RowOf(Op);
    if (Parent == nullptr || Parent->AmlCode == AML_SCOPE_OP) {
        VELT_DEBUG_PRINT(DebugLevelExec, "At Method level, result of [%s] not used\n", Row->Name);
        return false;
    }
    const OpcodeInfo* ParentRow = RowOf(Parent);
    bool Used = true;
    switch (ParentRow->Class) {
        case OpcodeClass::Unknown:
            ReportError(UtilsModule, __LINE__, "Unknown parent opcode Op=%p", static_cast<void*>(Op));
            return false;
        case OpcodeClass::Control:
            switch (Parent->AmlCode) {
                case AML_RETURN_OP:
                    Used = true;
                    break;
                case AML_IF_OP:
                case AML_WHILE_OP:
                    // An If or While consumes only its predicate. In While (One) { Increment
                    // (CNT_) } the parent of Increment is the While too, but by then the state is
                    // CtlNormal, so the result counts as unused and is dropped.
                    Used = Walk->ControlStack != nullptr && Walk->ControlStack->State == CtlInPredicate &&
                           Walk->ControlStack->PredicateOp == Op;
                    break;
                default:
                    Used = false;
                    break;
            }
            break;
        case OpcodeClass::NamedObject:
            // These declarations take computed operands, so results of their child ops are wanted.
            // AML_EVALSUBTREE_OP is the temporary root of a deferred evaluation. For other named
            // objects the child's result has no taker.
            switch (Parent->AmlCode) {
                case AML_OPERATIONREGION_OP:
                case AML_DATATABLEREGION_OP:
                case AML_BUFFER_OP:
                case AML_PACKAGE_OP:
                case AML_PACKAGE_VAR_OP:
                case AML_BANKFIELD_OP:
                case AML_EVALSUBTREE_OP:
                    Used = true;
                    break;
                default:
                    Used = false;
                    break;
            }
            break;
        default:
            Used = true;
            break;
    }
    if (Used) {
        VELT_DEBUG_PRINT(DebugLevelExec, "Result of [%s] used by Parent [%s] Op=%p\n", Row->Name, ParentRow->Name,
                         static_cast<void*>(Op));
    } else {
        VELT_DEBUG_PRINT(DebugLevelExec, "Result of [%s] not used by Parent [%s] Op=%p\n", Row->Name,
                         ParentRow->Name, static_cast<void*>(Op));
    }
    return Used;
}

void DsDeleteResultIfNotUsed(ParseOp* Op, OperandObject* Result, WalkState* Walk) {
    if (Op == nullptr || Result == nullptr) return;
    if (DsIsResultUsed(Op, Walk)) return;
    OperandObject* Popped = nullptr;
    // The reference released is that of Result, not of Popped, so Result has to be the top entry
    // of the result stack. ExecuteOperator and ExecuteCreateObject ensure this by pushing
    // OperatorResult as their last step. If the pop fails, nothing is released.
    if (AslSuccess(DsResultPop(&Popped, Walk))) UtRemoveReference(Result);
}

bool DsDoImplicitReturn(OperandObject* ReturnObject, WalkState* Walk, bool AddReference) {
    // Implicit return values belong to a relaxed interpretation mode that is
    // never enabled here.
    (void)ReturnObject;
    (void)Walk;
    (void)AddReference;
    return false;
}

void DsClearImplicitReturn(WalkState* Walk) {
    if (Walk->ImplicitReturn == nullptr) return;
    VELT_DEBUG_PRINT(DebugLevelExec, "Removing reference on stale implicit return obj %p\n",
                     static_cast<void*>(Walk->ImplicitReturn));
    UtRemoveReference(Walk->ImplicitReturn);
    // The pointer is cleared together with the reference, so a second call returns at once and
    // does not release the object again.
    Walk->ImplicitReturn = nullptr;
}

// Stops at the first operand that cannot be resolved and leaves all slots as they are, some
// already holding values. The caller has to clear them, as the method-call case in ExecEndOp does.
AslStatus DsResolveOperands(WalkState* Walk) {
    for (uint32_t I = 0; I < Walk->OperandCount; ++I) {
        AslStatus Status = ExResolveToValue(&Walk->Operands[I], Walk);
        if (AslFailure(Status)) return Status;
    }
    return AE_OK;
}

AslStatus DsEvaluateNamePath(WalkState* Walk) {
    ParseOp* Op = Walk->Op;
    ParseOp* Parent = Op->Parent;
    // A package element and the argument of RefOf need the name itself, not its value. Nothing is
    // pushed and the op is not marked as evaluated, so the parent finds the plain name op.
    if (Parent != nullptr && (Parent->AmlCode == AML_PACKAGE_OP || Parent->AmlCode == AML_PACKAGE_VAR_OP ||
                              Parent->AmlCode == AML_REFOF_OP)) {
        return AE_OK;
    }
    AslStatus Status = DsCreateOperand(Walk, Op, 0);
    if (AslFailure(Status)) return Status;
    // A target, such as the destination of a Store, must go on naming the object to be written.
    // Resolving it would put its current value in its place.
    if ((Op->OpFlags & ParseOpTarget) == 0) {
        Status = ExResolveToValue(&Walk->Operands[0], Walk);
        if (AslSuccess(Status) && UtGetDescriptorType(Walk->Operands[0]) == RecordKindOperand &&
            Walk->Operands[0]->Type == TypeInteger) {
            // A copy, so that later changes of the named object do not show.
            OperandObject* Copy = nullptr;
            Status = UtCopyIobjectToIobject(Walk->Operands[0], &Copy, Walk);
            if (AslSuccess(Status)) {
                // With CNT_ at 5, Add (CNT_, Increment (CNT_)) pushes 5 first and then raises the
                // named object to 6. Without the separate object the first operand would read 6 as
                // well. If copying fails, the original is still in the slot and is cleared below.
                UtRemoveReference(Walk->Operands[0]);
                Walk->Operands[0] = Copy;
            }
        }
        if (AslFailure(Status)) {
            DsClearOperands(Walk);
            return Status;
        }
    }
    OperandObject* Value = Walk->Operands[0];
    // Ownership moves from the slot to Value before the push. The slot is emptied so that the
    // reference has one holder, and a failed push can release it exactly once.
    Walk->Operands[0] = nullptr;
    Walk->OperandCount = 0;
    Status = DsResultPush(Value, Walk);
    if (AslFailure(Status)) {
        UtRemoveReference(Value);
        return Status;
    }
    // Set only after the push has succeeded, because the flag promises that the op's value is on
    // the result stack.
    Op->OpFlags |= ParseOpEvaluated;
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Operands of objects with computed values

AslStatus DsEvalDataObjectOperands(WalkState* Walk, ParseOp* Op, OperandObject* Object) {
    // An object that was already evaluated is left alone, so a repeated evaluation neither
    // rebuilds it nor pushes a result.
    if (Object != nullptr && (Object->Flags & ObjEvaluated) != 0) return AE_OK;
    ParseOp* LengthOp = PsGetChild(Op);
    if (LengthOp == nullptr) return AE_AML_NO_OPERAND;
    // The length operand is added on top of whatever the walk already holds, and the count is put
    // back afterwards, so the caller's operands are undisturbed.
    const uint8_t SavedCount = Walk->OperandCount;
    AslStatus Status = DsCreateOperand(Walk, LengthOp, 0);
    if (AslFailure(Status)) return Status;
    Status = ExResolveOperands(Op->AmlCode, StackTop(Walk), Walk);
    if (AslFailure(Status)) {
        DsClearOperands(Walk);
        return Status;
    }
    OperandObject* LengthObject = Walk->Operands[Walk->OperandCount - 1];
    // The length is copied out before the next line deletes the operand it is read from.
    const uint32_t Length = static_cast<uint32_t>(LengthObject->Integer.Value);
    DsObjStackPopAndDelete(1, Walk);
    Walk->OperandCount = SavedCount;

    switch (Op->AmlCode) {
        case AML_BUFFER_OP:
            // Object goes in as the existing object to fill, or null to have one built, and comes
            // back as the object to use below.
            Status = DsBuildInternalBufferObj(Walk, Op, Length, &Object);
            break;
        case AML_PACKAGE_OP:
        case AML_PACKAGE_VAR_OP:
            Status = DsBuildInternalPackageObj(Walk, Op, Length, &Object);
            break;
        default:
            return AE_AML_BAD_OPCODE;
    }
    if (AslFailure(Status)) return Status;
    ParseOp* Parent = Op->Parent;
    // Under Name or Package the object stays with the parse tree and no result is reported. As an
    // operand, for instance in Store (Buffer (1) {}, Local0), the parent is a Store, so the object
    // goes out through OperatorResult and ExecuteCreateObject pushes it.
    const bool LivesInTree = Parent != nullptr && (Parent->AmlCode == AML_NAME_OP || Parent->AmlCode == AML_PACKAGE_OP ||
                                                   Parent->AmlCode == AML_PACKAGE_VAR_OP);
    if (!LivesInTree) {
        // The parent takes the object from the result stack, not from the op.
        Walk->OperatorResult = Object;
        Op->OpFlags |= ParseOpEvaluated;
    }
    return AE_OK;
}

// Checks the operands of a CreateField-type operator, works out the bit range and binds the field
// to its buffer. Result is in fact a namespace node carried in an operand slot. Its descriptor
// kind is therefore checked before the cast further down, and nothing in Field changes until the
// range has been accepted.
AslStatus DsInitBufferField(uint16_t AmlOpcode, OperandObject* Field, OperandObject* Buffer, OperandObject* Offset,
                            OperandObject* Length, OperandObject* Result) {
    if (UtGetDescriptorType(Buffer) != RecordKindOperand || Buffer->Type != TypeBuffer) {
        ReportError(OpcodeModule, __LINE__, "Target of Create Field is not a Buffer object - %s",
                    UtGetDescriptorType(Buffer) == RecordKindOperand ? UtGetObjectTypeName(Buffer)
                                                                     : UtGetDescriptorName(Buffer));
        return AE_AML_OPERAND_TYPE;
    }
    if (UtGetDescriptorType(Result) != RecordKindNode) {
        ReportError(OpcodeModule, __LINE__, "(%s) destination not a NS Node [%s]", PsGetOpcodeName(AmlOpcode),
                    UtGetDescriptorName(Result));
        return AE_AML_OPERAND_TYPE;
    }
    const uint64_t Index = Offset->Integer.Value;
    uint64_t BitOffset = 0;
    uint64_t BitCount = 0;
    uint8_t FieldFlags = 1;  // byte access
    switch (AmlOpcode) {
        case AML_CREATEFIELD_OP:
            // CreateField and CreateBitField give their index in bits, while the fixed-width forms
            // give it in bytes and multiply it by 8. CreateDWordField at index 2 thus covers bits
            // 16 to 47.
            BitOffset = Index;
            BitCount = Length != nullptr ? Length->Integer.Value : 0;
            if (BitCount == 0) {
                ReportError(OpcodeModule, __LINE__, "Attempt to CreateField of length zero");
                return AE_AML_OPERAND_VALUE;
            }
            break;
        case AML_CREATEBITFIELD_OP:
            BitOffset = Index;
            BitCount = 1;
            break;
        case AML_CREATEBYTEFIELD_OP:
            BitOffset = Index * 8;
            BitCount = 8;
            break;
        case AML_CREATEWORDFIELD_OP:
            BitOffset = Index * 8;
            BitCount = 16;
            FieldFlags = 2;
            break;
        case AML_CREATEDWORDFIELD_OP:
            BitOffset = Index * 8;
            BitCount = 32;
            FieldFlags = 3;
            break;
        case AML_CREATEQWORDFIELD_OP:
            BitOffset = Index * 8;
            BitCount = 64;
            FieldFlags = 4;
            break;
        default:
            ReportError(OpcodeModule, __LINE__, "Unknown field creation opcode 0x%02X",
                        static_cast<uint32_t>(AmlOpcode));
            return AE_AML_BAD_OPCODE;
    }
    const auto* Node = reinterpret_cast<const NamespaceNode*>(Result);
    const uint64_t BufferBits = static_cast<uint64_t>(Buffer->Buffer.Length) * 8;
    // An index with any of its top eight bits set is refused, which also rules out a wrapped Index
    // * 8. The range is tested by subtraction, after BitCount is known to fit, so no sum can
    // overflow. For a 4-byte buffer and CreateWordField at index 3, the offset 24 is greater than
    // 32 - 16 = 16 and AE_AML_BUFFER_LIMIT is returned.
    if ((Index >> 56) != 0 || BitCount > BufferBits || BitOffset > BufferBits - BitCount) {
        const uint32_t BufferName = Buffer->Buffer.Owner != nullptr ? Buffer->Buffer.Owner->Name : 0;
        ReportError(OpcodeModule, __LINE__, "Field [%4.4s] at %u exceeds Buffer [%4.4s] size %u (bits)",
                    NsNameText(Node->Name), static_cast<uint32_t>(BitOffset + BitCount), NsNameText(BufferName),
                    static_cast<uint32_t>(BufferBits));
        return AE_AML_BUFFER_LIMIT;
    }
    if (Field == nullptr) return AE_AML_INTERNAL;
    AslStatus Status = ExPrepCommonFieldObject(Field, FieldFlags, 0, static_cast<uint32_t>(BitOffset),
                                               static_cast<uint32_t>(BitCount));
    if (AslFailure(Status)) return Status;
    // The field holds one reference on its buffer. If it is already bound to this buffer, the
    // counts stay as they are; otherwise the old reference is given up and a new one taken.
    if (Field->BufferField.ContainerBuffer != Buffer) {
        UtRemoveReference(Field->BufferField.ContainerBuffer);
        Field->BufferField.ContainerBuffer = Buffer;
        UtAddReference(Buffer);
    }
    // Set last, so a field that failed any check above is not marked as evaluated.
    Field->Flags |= ObjEvaluated;
    return AE_OK;
}

AslStatus DsEvalBufferFieldOperands(WalkState* Walk, ParseOp* Op) {
    AslStatus Status = DsCreateOperands(Walk, PsGetChild(Op));
    if (AslSuccess(Status)) Status = ExResolveOperands(Op->AmlCode, StackTop(Walk), Walk);
    if (AslFailure(Status)) {
        ReportError(OpcodeModule, __LINE__, "(%s) bad operand(s), status 0x%X", PsGetOpcodeName(Op->AmlCode),
                    static_cast<uint32_t>(Status));
        DsClearOperands(Walk);
        return Status;
    }
    const bool HasLength = Op->AmlCode == AML_CREATEFIELD_OP;
    // The new field's name is the last operand: slot 3 for CreateField, which has buffer, index,
    // length and name, and slot 2 for the others, which have no length.
    OperandObject* NameEntry = Walk->Operands[HasLength ? 3 : 2];
    // The slot is cast to a node only if its descriptor says so. Otherwise Field stays null and
    // DsInitBufferField rejects the entry with its own error.
    OperandObject* Field = UtGetDescriptorType(NameEntry) == RecordKindNode
                               ? NsGetAttachedObject(reinterpret_cast<NamespaceNode*>(NameEntry))
                               : nullptr;
    Status = DsInitBufferField(Op->AmlCode, Field, Walk->Operands[0], Walk->Operands[1],
                               HasLength ? Walk->Operands[2] : nullptr, NameEntry);
    if (AslFailure(Status)) {
        ReportError(OpcodeModule, __LINE__, "(%s) bad operand(s), status 0x%X", PsGetOpcodeName(Op->AmlCode),
                    static_cast<uint32_t>(Status));
    }
    DsClearOperands(Walk);
    return Status;
}

AslStatus DsEvalRegionOperands(WalkState* Walk, ParseOp* Op) {
    ParseOp* NameOp = PsGetChild(Op);
    if (NameOp == nullptr || NameOp->Next == nullptr) return AE_AML_NO_OPERAND;
    // The node on the op itself is preferred, and the one on its name child is the fallback.
    NamespaceNode* Node = Op->NsNode != nullptr ? Op->NsNode : NameOp->NsNode;
    // The address and length follow the name and the space id.
    AslStatus Status = DsCreateOperands(Walk, NameOp->Next->Next);
    if (AslSuccess(Status)) Status = ExResolveOperands(Op->AmlCode, StackTop(Walk), Walk);
    OperandObject* Region = Node != nullptr ? NsGetAttachedObject(Node) : nullptr;
    // Both the region object and two operands must be there before slots 0 and 1 are read. An
    // earlier failure keeps its own status.
    if (AslSuccess(Status) && (Region == nullptr || Walk->OperandCount < 2)) Status = AE_NOT_EXIST;
    if (AslSuccess(Status)) {
        // Address and length are stored before ObjEvaluated is set, so the flag is seen only on a
        // region whose range is known. The address keeps 64 bits and the length is narrowed to 32.
        Region->Region.Address = Walk->Operands[0]->Integer.Value;
        Region->Region.Length = static_cast<uint32_t>(Walk->Operands[1]->Integer.Value);
        VELT_DEBUG_PRINT(DebugLevelExec, "RgnObj %p Addr %8.8X%8.8X Len %X\n", static_cast<void*>(Region),
                         static_cast<uint32_t>(Region->Region.Address >> 32),
                         static_cast<uint32_t>(Region->Region.Address), Region->Region.Length);
        Region->Flags |= ObjEvaluated;
    }
    DsClearOperands(Walk);
    return Status;
}

AslStatus DsEvalTableRegionOperands(WalkState* Walk, ParseOp* Op) {
    ParseOp* NameOp = PsGetChild(Op);
    if (NameOp == nullptr) return AE_AML_NO_OPERAND;
    NamespaceNode* Node = Op->NsNode != nullptr ? Op->NsNode : NameOp->NsNode;
    // All arguments after the name are evaluated, whereas DsEvalRegionOperands skips one more, its
    // space id. A failure here leaves the region unmarked.
    AslStatus Status = DsCreateOperands(Walk, NameOp->Next);
    if (AslSuccess(Status)) Status = ExResolveOperands(Op->AmlCode, StackTop(Walk), Walk);
    OperandObject* Region = Node != nullptr ? NsGetAttachedObject(Node) : nullptr;
    // The signature, OEM id and OEM table id are checked; no table is mapped.
    if (AslSuccess(Status) && Region != nullptr) Region->Flags |= ObjEvaluated;
    DsClearOperands(Walk);
    return Status;
}

AslStatus DsEvalBankFieldOperands(WalkState* Walk, ParseOp* Op) {
    // The bank value is the third argument (after the region and bank names).
    ParseOp* Arg = PsGetArg(Op, 2);
    // Returns before any operand has been created, so there is nothing to clear on this path.
    if (Arg == nullptr) return AE_AML_NO_OPERAND;
    AslStatus Status = DsCreateOperand(Walk, Arg, 0);
    if (AslSuccess(Status)) Status = ExResolveToValue(&Walk->Operands[Walk->OperandCount - 1], Walk);
    DsClearOperands(Walk);
    return Status;
}

}  // namespace velt
