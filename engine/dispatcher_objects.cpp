// engine/dispatcher_objects.cpp: operands from argument ops, internal objects
// built from ops (integers, strings, references, buffers, packages), named
// values, and the field and buffer-field declarations.
#include <cstring>

#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/declarations.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"

namespace velt {

namespace {

// Functions below that report as another module declare a local constant of this same name, which
// hides this one, so their report calls look alike but carry the name of utilities or fields.
constexpr const char* ModuleName = "dsobject";
constexpr uint32_t ModuleComponent = ComponentDispatcher;
constexpr const char* UtilsModuleName = "dsutils";
constexpr const char* FieldModuleName = "dsfield";
constexpr uint8_t OpFlagEvaluated = 0x10;  // value already pushed on the result stack

// The truncation warning prints a 64-bit value as two 32-bit numbers: 0x100000002 gives 1 from
// HighHalf and 2 from LowHalf.
uint32_t HighHalf(uint64_t Value) { return static_cast<uint32_t>(Value >> 32); }
uint32_t LowHalf(uint64_t Value) { return static_cast<uint32_t>(Value); }

// True for ops whose value can be read straight from the op, without evaluating anything.
// DsCreateBankField asks this before it calls LiteralValue.
bool IsIntegerLiteral(const ParseOp* Op) {
    switch (Op->AmlCode) {
        case AML_ZERO_OP: case AML_ONE_OP: case AML_ONES_OP: case AML_BYTECONST_OP: case AML_WORDCONST_OP:
        case AML_DWORDCONST_OP: case AML_QWORDCONST_OP:
            return true;
        default:
            return false;
    }
}

// Zero, One and Ones carry their value in the opcode itself; the other literals hold it in the op.
// The default branch reads the op's integer whatever the opcode is, so the caller must have
// checked IsIntegerLiteral first.
uint64_t LiteralValue(const ParseOp* Op) {
    switch (Op->AmlCode) {
        case AML_ZERO_OP: return 0;
        case AML_ONE_OP: return 1;
        // Ones follows the current integer width: 0xFFFFFFFF when integers are 4 bytes wide,
        // otherwise all 64 bits set.
        case AML_ONES_OP: return IntegerByteWidth == 4 ? 0xFFFFFFFFu : ~uint64_t{0};
        default: return Op->Value.Integer;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Operands

AslStatus DsCreateOperand(WalkState* Walk, ParseOp* Arg, uint32_t ArgIndex) {
    constexpr const char* ModuleName = UtilsModuleName;
    // A name path that has text and has not been evaluated yet becomes a namespace node on the
    // operand stack. Everything else, including an evaluated name path and one without text, goes
    // on to the second half and becomes an object.
    if (Arg->AmlCode == AML_NAMEPATH_OP && Arg->Value.String != nullptr && (Arg->OpFlags & OpFlagEvaluated) == 0) {
        VELT_DEBUG_PRINT(DebugLevelExec, "Getting a name: Arg=%p\n", static_cast<void*>(Arg));
        const char* Name = Arg->Value.String;
        NamespaceNode* Node = nullptr;
        ParseOp* Parent = Arg->Parent;
        // The 0 used for a missing parent is only a placeholder; the null check inside Create
        // keeps it from choosing the lookup mode.
        uint16_t ParentCode = Parent != nullptr ? Parent->AmlCode : 0;
        // CreateField takes source, bit index, bit count and name, so its name is argument 3. The
        // other buffer-field operators have no count, which puts the name at 2.
        // DsCreateBufferField uses the same two positions.
        uint32_t FieldNameIndex = ParentCode == AML_CREATEFIELD_OP ? 3 : 2;
        // While the arguments of a declared buffer field are evaluated late, the field's node
        // already exists, so the name argument is that node and no lookup is made.
        if (Walk->DeferredArgsNode != nullptr && Walk->DeferredArgsNode->Type == TypeBufferField &&
            ArgIndex == FieldNameIndex) {
            Node = Walk->DeferredArgsNode;
        } else {
            const OpcodeInfo* ParentRow = PsGetOpcodeInfo(ParentCode);
            // Under a parent whose opcode row carries a namespace node the name is looked up in
            // the mode of load pass 2. Method calls, operation regions and name paths are held to
            // the execute mode whatever their row says.
            bool Create = Parent != nullptr && (ParentRow->Flags & OpFlagNsNode) != 0 &&
                          ParentCode != AML_METHODCALL_OP && ParentCode != AML_OPERATIONREGION_OP &&
                          ParentCode != AML_NAMEPATH_OP;
            AslStatus Status =
                NsLookup(DsCurrentScope(Walk), Name, TypeAny,
                         Create ? InterpreterMode::LoadPass2 : InterpreterMode::Execute,
                         LookupSearchParent | LookupNoScopePush, Walk, &Node);
            if (AslFailure(Status)) {
                // CondRefOf asks whether a name exists, so a failed lookup is an answer and not an
                // error. The root node is pushed as the sign for "not found", and the operator
                // that consumes the operand must compare against it.
                if (ParentCode == AML_CONDREFOF_OP) {
                    Node = RootNode;
                } else {
                    // Whatever status the lookup gave, callers see AE_AML_NAME_NOT_FOUND from
                    // here.
                    ReportNamespaceError(ModuleName, __LINE__, Name, AE_AML_NAME_NOT_FOUND);
                    return AE_AML_NAME_NOT_FOUND;
                }
            }
        }
        // This slot holds a node, not an operand object, and no reference is taken or dropped for
        // it. Code that reads or releases operand slots must therefore check the descriptor type
        // first, as DsCreateOperands does when it cleans up.
        return DsObjStackPush(Node, Walk);
    }

    OperandObject* Object = nullptr;
    // A name path without text still needs an operand, or the ones after it would lose their
    // positions, so a constant integer 0 fills the slot.
    if (Arg->AmlCode == AML_NAMEPATH_OP && Arg->Value.String == nullptr) {
        VELT_DEBUG_PRINT(DebugLevelExec, "Null namepath: Arg=%p\n", static_cast<void*>(Arg));
        Object = UtCreateIntegerObject(0);
        if (Object == nullptr) return AE_NO_MEMORY;
        Object->Flags |= ObjIsConstant;  // an omitted target: a store to it does nothing
    } else {
        const OpcodeInfo* Row = PsGetOpcodeInfo(Arg->AmlCode);
        if (Row->ObjectType == TypeInvalid) return AE_NOT_IMPLEMENTED;
        // The value of such an argument was computed earlier and waits on the result stack, so it
        // is popped, not built. OpFlagEvaluated brings in ops whose row promises no return value,
        // such as a name path that was evaluated.
        if ((Row->Flags & OpFlagHasReturnValue) != 0 || (Arg->OpFlags & OpFlagEvaluated) != 0) {
            VELT_DEBUG_PRINT(DebugLevelExec, "Argument previously created, already stacked\n");
            AslStatus Status = DsResultPop(&Object, Walk);
            if (AslFailure(Status)) {
                ReportException(ModuleName, __LINE__, Status, "Missing or null operand");
                return Status;
            }
        } else {
            Object = UtCreateInternalObject(Row->ObjectType);
            if (Object == nullptr) return AE_NO_MEMORY;
            // Object is already set here, so DsInitObjectFromOp fills it in place; when that fails
            // the object is still ours and has to be released.
            AslStatus Status = DsInitObjectFromOp(Walk, Arg, Arg->AmlCode, &Object);
            if (AslFailure(Status)) {
                UtRemoveReference(Object);
                return Status;
            }
        }
    }
    AslStatus Status = DsObjStackPush(Object, Walk);
    // A successful push hands our reference to the operand stack. After a failed one nobody else
    // holds the object, so it is dropped here.
    if (AslFailure(Status)) UtRemoveReference(Object);
    return Status;
}

AslStatus DsCreateOperands(WalkState* Walk, ParseOp* FirstArg) {
    constexpr const char* ModuleName = UtilsModuleName;
    ParseOp* Args[WalkMaxOperands];
    uint32_t Count = 0;
    for (ParseOp* Arg = FirstArg; Arg != nullptr; Arg = Arg->Next) {
        // Operands already on the stack count toward the limit: with 2 stacked, at most
        // WalkMaxOperands - 2 arguments fit. The same test bounds the index into Args, and since
        // nothing has been created yet there is nothing to undo.
        if (Walk->OperandCount + Count >= WalkMaxOperands) return AE_BAD_DATA;
        Args[Count++] = Arg;
    }
    // Slots below Base belong to operands stacked earlier and stay untouched, also on failure.
    uint32_t Base = Walk->OperandCount;
    uint32_t Created = 0;
    // Created last to first: results popped from the result stack (last
    // pushed first) then land in the slots of their own arguments.
    for (uint32_t I = Count; I-- > 0;) {
        // The slot is set by hand because creation runs backwards. With Base 1 and three arguments
        // the slots are filled in the order 3, 2, 1.
        Walk->NextOperandSlot = static_cast<uint8_t>(Base + I);
        AslStatus Status = DsCreateOperand(Walk, Args[I], I);
        if (AslFailure(Status)) {
            for (uint32_t J = I + 1; J < Count; ++J) {
                OperandObject* Object = Walk->Operands[Base + J];
                if (Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand) UtRemoveReference(Object);
                Walk->Operands[Base + J] = nullptr;
            }
            Walk->OperandCount = static_cast<uint8_t>(Base);
            Walk->NextOperandSlot = static_cast<uint8_t>(Base);
            ReportException(ModuleName, __LINE__, Status, "While creating Arg %u", I);
            return Status;
        }
        ++Created;
        VELT_DEBUG_PRINT(DebugLevelExec, "Arg #%u (%p) done, Arg1=%p\n", I, static_cast<void*>(Args[I]),
                         static_cast<void*>(FirstArg));
    }
    // The last pass of the loop left the slot at Base, the place of argument 0. It moves past all
    // new operands so that the next push does not overwrite them.
    Walk->NextOperandSlot = static_cast<uint8_t>(Base + Created);
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Objects from ops

AslStatus DsInitObjectFromOp(WalkState* Walk, ParseOp* Op, uint16_t Opcode, OperandObject** ObjectOut) {
    // The row comes from the Opcode parameter, not from the op, and decides between constant and
    // literal integers below; the object's own type picks the case.
    const OpcodeInfo* Row = PsGetOpcodeInfo(Opcode);
    OperandObject* Object = *ObjectOut;
    // A caller may pass an object to fill or a null to have one made. In both cases the object
    // stays in ObjectOut when a later step fails, and releasing it is the caller's work.
    if (Object == nullptr) {
        Object = UtCreateInternalObject(Row->ObjectType);
        if (Object == nullptr) return AE_NO_MEMORY;
        *ObjectOut = Object;
    }
    // Operand slots hold nodes as well as objects, so the record kind is checked before the cast.
    // When the first operand is a node, it becomes the owner of a buffer or package built here.
    NamespaceNode* Owner = Walk->OperandCount > 0 && UtGetDescriptorType(Walk->Operands[0]) == RecordKindNode
                               ? reinterpret_cast<NamespaceNode*>(Walk->Operands[0])
                               : nullptr;
    switch (Object->Type) {
        case TypeBuffer:
            // Neither buffers nor packages get their contents here. The object records where its
            // AML lies and how long it is, and the bytes or elements are filled in by the two
            // build functions below. The pointer goes into the AML image, which has to outlive its
            // use.
            Object->Buffer.DeferredAml = Op->Data;
            Object->Buffer.DeferredLength = Op->Length;
            Object->Buffer.Owner = Owner;
            return AE_OK;
        case TypePackage:
            Object->Package.DeferredAml = Op->Data;
            Object->Package.DeferredLength = Op->Length;
            Object->Package.Owner = Owner;
            return AE_OK;
        case TypeInteger:
            // Constant opcodes imply their value and the object is flagged as constant; literal
            // opcodes take the value stored in the op and get no such flag.
            if (Row->Type == OpcodeType::Constant) {
                Object->Flags |= ObjIsConstant;
                switch (Opcode) {
                    case AML_ZERO_OP: Object->Integer.Value = 0; break;
                    case AML_ONE_OP: Object->Integer.Value = 1; break;
                    case AML_ONES_OP: Object->Integer.Value = IntegerByteWidth == 4 ? 0xFFFFFFFFu : ~uint64_t{0}; break;
                    case AML_REVISION_OP: Object->Integer.Value = EngineVersion; break;
                    default:
                        ReportError(ModuleName, __LINE__, "Unknown constant opcode 0x%X", Opcode);
                        return AE_AML_OPERAND_TYPE;
                }
                return AE_OK;
            }
            if (Row->Type == OpcodeType::Literal) {
                uint64_t Value = Op->Value.Integer;
                // With 4-byte integers a wider literal is cut to its low half after a warning:
                // 0x100000005 becomes 5.
                if (IntegerByteWidth == 4 && Value > 0xFFFFFFFFu) {
                    ReportWarning(ModuleName, __LINE__, "Truncated 64-bit constant found in 32-bit table: %8.8X%8.8X => %8.8X",
                                  HighHalf(Value), LowHalf(Value), LowHalf(Value));
                    Value &= 0xFFFFFFFFu;
                }
                Object->Integer.Value = Value;
                return AE_OK;
            }
            ReportError(ModuleName, __LINE__, "Unknown Integer type 0x%X", static_cast<uint32_t>(Row->Type));
            return AE_AML_OPERAND_TYPE;
        case TypeString:
            // The text is shared with the op and not copied, and ObjBorrowedData records that the
            // object does not own it. Length leaves out the terminator, so "hi" has length 2, and
            // a null text has length 0.
            Object->String.Text = Op->Value.String;
            Object->String.Length = Op->Value.String != nullptr ? static_cast<uint32_t>(std::strlen(Op->Value.String)) : 0;
            Object->Flags |= ObjBorrowedData;
            return AE_OK;
        case TypeReference:
            // The opcodes of locals and of arguments are consecutive, so the distance from the
            // first one is the variable's number: AML_LOCAL3 gives 3.
            if (Opcode >= AML_LOCAL0 && Opcode <= AML_LOCAL7) {
                Object->Reference.RefClass = RefClassLocal;
                Object->Reference.Number = Opcode - AML_LOCAL0;
            } else if (Opcode >= AML_ARG0 && Opcode <= AML_ARG6) {
                Object->Reference.RefClass = RefClassArg;
                Object->Reference.Number = Opcode - AML_ARG0;
            } else if (Opcode == AML_NAMEPATH_OP) {
                Object->Reference.RefClass = RefClassNamedObject;
                // The op must have been resolved already, as DsBuildInternalObject does. A node
                // that has no object yet leaves Target null while TargetNode still records which
                // name was meant.
                Object->Reference.TargetNode = Op->NsNode;
                Object->Reference.Target = Op->NsNode != nullptr ? Op->NsNode->Object : nullptr;
                // The reference holds its target: deleting the reference
                // releases the target once, so it takes its count here.
                if (Object->Reference.Target != nullptr) UtAddReference(Object->Reference.Target);
            } else if (Opcode == AML_DEBUG_OP) {
                Object->Reference.RefClass = RefClassDebug;
            } else {
                ReportError(ModuleName, __LINE__, "Unimplemented reference type for AML opcode: 0x%4.4X", Opcode);
                return AE_AML_OPERAND_TYPE;
            }
            return AE_OK;
        default:
            ReportError(ModuleName, __LINE__, "Unimplemented data type: 0x%X", Object->Type);
            return AE_AML_OPERAND_TYPE;
    }
}

// Makes a new object for an op in two steps: a name path is first tied to its node, then
// DsInitObjectFromOp fills the object. The caller owns the one reference on success; on failure
// ObjectOut stays null and the half-made object has been released.
AslStatus DsBuildInternalObject(WalkState* Walk, ParseOp* Op, OperandObject** ObjectOut) {
    *ObjectOut = nullptr;
    if (Op->AmlCode == AML_NAMEPATH_OP && Op->NsNode == nullptr) {
        NamespaceNode* Node = nullptr;
        AslStatus Status = NsLookup(DsCurrentScope(Walk), Op->Value.String, TypeAny, InterpreterMode::Execute,
                                    LookupSearchParent | LookupNoScopePush, Walk, &Node);
        if (AslFailure(Status)) {
            ReportNamespaceError(ModuleName, __LINE__, Op->Value.String, Status);
            return Status;
        }
        // Storing the node in the op is what lets DsInitObjectFromOp find the target, and it saves
        // the lookup if the op is built again.
        Op->NsNode = Node;
    }
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    OperandObject* Object = UtCreateInternalObject(Row->ObjectType);
    if (Object == nullptr) return AE_NO_MEMORY;
    AslStatus Status = DsInitObjectFromOp(Walk, Op, Op->AmlCode, &Object);
    if (AslFailure(Status)) {
        UtRemoveReference(Object);
        return Status;
    }
    *ObjectOut = Object;
    return AE_OK;
}

// Builds the bytes of a buffer whose declared size the caller has already evaluated into
// BufferLength. A null in ObjectOut asks for a new object; otherwise the given one is filled.
AslStatus DsBuildInternalBufferObj(WalkState* Walk, ParseOp* Op, uint32_t BufferLength, OperandObject** ObjectOut) {
    (void)Walk;
    OperandObject* Object = *ObjectOut;
    if (Object == nullptr) {
        Object = UtCreateInternalObject(TypeBuffer);
        if (Object == nullptr) return AE_NO_MEMORY;
        *ObjectOut = Object;
    }
    // Argument 0 is the size and argument 1 the initializer list, which may be absent and then
    // counts as 0 bytes.
    ParseOp* ByteList = PsGetArg(Op, 1);
    uint32_t ListLength = 0;
    if (ByteList != nullptr) {
        if (ByteList->AmlCode != AML_BYTELIST_OP) {
            ReportError(ModuleName, __LINE__, "Expecting bytelist, found AML opcode 0x%X in op %p", ByteList->AmlCode,
                        static_cast<void*>(Op));
            return AE_TYPE;
        }
        ListLength = ByteList->Length;
    }
    // The larger of the two lengths wins. A size of 4 with the list {1, 2} gives 01 02 00 00, the
    // tail coming from the zeroed allocation; a size of 1 with the same list still gives 2 bytes.
    uint32_t Length = BufferLength > ListLength ? BufferLength : ListLength;
    Object->Buffer.Length = Length;
    if (Length == 0) {
        VELT_DEBUG_PRINT(DebugLevelExec, "Buffer defined with zero length in AML, creating\n");
    } else {
        auto* Bytes = static_cast<uint8_t*>(UtAllocateZeroed(Length, ModuleName, __LINE__));
        if (Bytes == nullptr) return AE_NO_MEMORY;
        if (ListLength != 0) std::memcpy(Bytes, ByteList->Data, ListLength);
        Object->Buffer.Bytes = Bytes;
    }
    Object->Flags |= ObjEvaluated;
    // The op's node field doubles as the place for the finished object. DsBuildInternalPackageObj
    // picks it up from there and tells the two apart by the descriptor type.
    Op->NsNode = reinterpret_cast<NamespaceNode*>(Object);
    return AE_OK;
}

// Fills a package with ElementCount slots from the ops after the count argument. Surplus ops are
// dropped and missing ones leave null elements; a given object is refilled, a null one is created.
AslStatus DsBuildInternalPackageObj(WalkState* Walk, ParseOp* Op, uint32_t ElementCount, OperandObject** ObjectOut) {
    ParseOp* Parent = Op->Parent;
    // Nested packages are climbed through, so that an inner package gets the same owner as the
    // outermost one: the node of the op that encloses them all.
    while (Parent != nullptr && (Parent->AmlCode == AML_PACKAGE_OP || Parent->AmlCode == AML_PACKAGE_VAR_OP)) {
        Parent = Parent->Parent;
    }
    OperandObject* Object = *ObjectOut;
    bool Existing = Object != nullptr;
    if (Object == nullptr) {
        Object = UtCreateInternalObject(TypePackage);
        if (Object == nullptr) return AE_NO_MEMORY;
        Object->Package.Owner = Parent != nullptr ? Parent->NsNode : nullptr;
        *ObjectOut = Object;
    }
    // One slot more than asked for is allocated, so the array ends in a null: 3 elements take 4
    // pointers. Zeroing also supplies the padding for a short list. The count is widened before
    // the 1 is added, so the sum is made in size_t.
    auto* Elements = static_cast<OperandObject**>(
        UtAllocateZeroed((static_cast<size_t>(ElementCount) + 1) * sizeof(OperandObject*), ModuleName, __LINE__));
    if (Elements == nullptr) return AE_NO_MEMORY;
    // The old array is freed only once the new one exists, so a failed allocation leaves the
    // package as it was.
    if (Object->Package.Elements != nullptr) UtFree(Object->Package.Elements);
    Object->Package.Elements = Elements;
    Object->Package.Count = ElementCount;

    // Element ops follow the count argument.
    ParseOp* Arg = PsGetArg(Op, 1);
    uint32_t Index = 0;
    AslStatus Status = AE_OK;
    for (; Arg != nullptr && Index < ElementCount; Arg = Arg->Next, ++Index) {
        // Such an op stands for an element that has been handled already, and its node field holds
        // either a namespace node or a finished object. If it is neither a method node nor an
        // object, the element stays null.
        if (Arg->AmlCode == AML_RETURN_VALUE_OP) {
            if (Arg->NsNode != nullptr && UtGetDescriptorType(Arg->NsNode) == RecordKindNode &&
                Arg->NsNode->Type == TypeMethod) {
                // A method named in a package is stored as a reference to the method, not as the
                // result of calling it. Turning the op back into a name path makes
                // DsBuildInternalObject build that reference.
                Arg->AmlCode = AML_NAMEPATH_OP;
                Status = DsBuildInternalObject(Walk, Arg, &Elements[Index]);
            } else if (Arg->NsNode != nullptr && UtGetDescriptorType(Arg->NsNode) == RecordKindOperand) {
                // The finished object moves into the package as it is, without a new count.
                Elements[Index] = reinterpret_cast<OperandObject*>(Arg->NsNode);
            }
        } else {
            Status = DsBuildInternalObject(Walk, Arg, &Elements[Index]);
        }
        if (AslFailure(Status)) return Status;
        // Elements of a package that already has several holders get the same number of counts as
        // the package: at a RefCount of 3, two are added to the one the element came with.
        if (Existing && Object->RefCount > 1 && Elements[Index] != nullptr) {
            for (uint32_t R = 1; R < Object->RefCount; ++R) UtAddReference(Elements[Index]);
        }
    }
    if (Arg != nullptr) {
        uint32_t Actual = Index;
        // Index stopped at the declared count, so the rest of the list is counted on from there
        // just for the message: 5 elements under a count of 2 report 5 and 2.
        for (; Arg != nullptr; Arg = Arg->Next) ++Actual;
        ReportInfo(ModuleName, __LINE__, "Actual Package length (%u) is larger than NumElements field (%u), truncated\n",
                   Actual, ElementCount);
    } else if (Index < ElementCount) {
        VELT_DEBUG_PRINT(DebugLevelInfo,
                         "Package List length (%u) smaller than NumElements count (%u), padded with null elements\n",
                         Index, ElementCount);
    }
    Object->Flags |= ObjEvaluated;
    Op->NsNode = reinterpret_cast<NamespaceNode*>(Object);
    return AE_OK;
}

// Gives a declared name its value from the op's first child. A node that already has an object, or
// an op without a child, is left alone and counts as success.
AslStatus DsCreateNode(WalkState* Walk, NamespaceNode* Node, ParseOp* Op) {
    if (NsGetAttachedObject(Node) != nullptr) return AE_OK;
    ParseOp* Arg = PsGetChild(Op);
    if (Arg == nullptr) return AE_OK;
    OperandObject* Object = nullptr;
    AslStatus Status = DsBuildInternalObject(Walk, Arg, &Object);
    if (AslFailure(Status)) return Status;
    // The type of a name follows from its value, so it is known only now that the object has been
    // built.
    Node->Type = Object->Type;
    Status = NsAttachObject(Node, Object, Object->Type);
    // Attaching takes a reference of its own, so the one from building is dropped, whether or not
    // the attach worked.
    UtRemoveReference(Object);
    return Status;
}

// ---------------------------------------------------------------------------
// Fields

namespace {

// Resolves an argument that must be a name path to an existing node. A null argument gives
// AE_AML_NO_OPERAND, so callers may pass the next op without a check, and success proves that Arg
// is not null.
AslStatus LookupArgName(WalkState* Walk, ParseOp* Arg, uint8_t Type, NamespaceNode** Node) {
    constexpr const char* ModuleName = FieldModuleName;
    *Node = nullptr;
    if (Arg == nullptr || Arg->AmlCode != AML_NAMEPATH_OP) return AE_AML_NO_OPERAND;
    AslStatus Status = NsLookup(DsCurrentScope(Walk), Arg->Value.String, Type, InterpreterMode::Execute,
                                LookupSearchParent, Walk, Node);
    if (AslFailure(Status)) {
        ReportNamespaceError(ModuleName, __LINE__, Arg->Value.String, Status);
        return Status;
    }
    return AE_OK;
}

// At the outermost level there may be no current scope; names are then searched and entered under
// the root.
NamespaceNode* SearchScope(WalkState* Walk) {
    NamespaceNode* Scope = DsCurrentScope(Walk);
    return Scope != nullptr ? Scope : RootNode;
}

// Walks the list in order with a running bit position and prepares one field object for each named
// unit without one. Info is shared by the whole walk, so an access or connection entry affects the
// units after it, not those before.
AslStatus DsGetFieldNames(FieldCreateInfo* Info, WalkState* Walk, ParseOp* Arg) {
    constexpr const char* ModuleName = FieldModuleName;
    // Kept in 64 bits so that a sum beyond 32 bits can be seen and refused below instead of
    // wrapping.
    uint64_t Position = 0;
    Info->FieldBitPosition = 0;
    for (; Arg != nullptr; Arg = Arg->Next) {
        switch (Arg->AmlCode) {
            case AML_NAMEDFIELD_OP: {
                NamespaceNode* Node = Arg->NsNode;
                // DsInitFieldObjects normally left the node in the op. Without one the name is
                // searched here, and the result is stored for the next time.
                if (Node == nullptr) {
                    AslStatus Status = NsSearchAndEnter(Arg->Name, Walk, SearchScope(Walk), InterpreterMode::Execute,
                                                        Info->FieldType, LookupNone, &Node);
                    if (AslFailure(Status)) {
                        char Name[5] = {};
                        std::memcpy(Name, &Arg->Name, 4);
                        ReportNamespaceError(ModuleName, __LINE__, Name, Status);
                        return Status;
                    }
                    Arg->NsNode = Node;
                }
                uint64_t Length = Arg->Value.Integer;
                Info->FieldNode = Node;
                Info->FieldBitLength = static_cast<uint32_t>(Length);
                Info->FieldBitPosition = static_cast<uint32_t>(Position);
                // A unit that already has its object keeps it, but its length still moves the
                // position for the units behind it.
                if (NsGetAttachedObject(Node) == nullptr) {
                    AslStatus Status = ExPrepFieldValue(Info);
                    if (AslFailure(Status)) return Status;
                }
                // The end of a unit must fit in 32 bits, the width Info uses for positions. An
                // 8-bit unit at 0xFFFFFFF8 would end at 0x100000000 and is refused.
                if (Position + Length > 0xFFFFFFFFu) {
                    ReportError(ModuleName, __LINE__, "Field [%4.4s] bit offset too large (> 0xFFFFFFFF)",
                                NsNameText(Node->Name));
                    return AE_SUPPORT;
                }
                Position += Length;
                break;
            }
            case AML_RESERVEDFIELD_OP:
                // A gap creates no object and just moves the position: after a gap of 37 bits an
                // 8-bit unit covers bits 37 to 44.
                if (Position + Arg->Value.Integer > 0xFFFFFFFFu) {
                    ReportError(ModuleName, __LINE__, "Bit offset within field too large (> 0xFFFFFFFF)");
                    return AE_SUPPORT;
                }
                Position += Arg->Value.Integer;
                break;
            case AML_ACCESSFIELD_OP:
            case AML_EXTACCESSFIELD_OP:
                // The access type replaces the low three flag bits and the others stay. With flags
                // 0x13 and a value of 0x0201 the flags become 0x11 and the attribute 0x02. The
                // extended form also carries an access length in bits 16 to 23.
                Info->FieldFlags = static_cast<uint8_t>((Info->FieldFlags & ~0x07) | (Arg->Value.Integer & 0x07));
                Info->Attribute = static_cast<uint8_t>((Arg->Value.Integer >> 8) & 0xFF);
                if (Arg->AmlCode == AML_EXTACCESSFIELD_OP) {
                    Info->AccessLength = static_cast<uint8_t>((Arg->Value.Integer >> 16) & 0xFF);
                }
                break;
            case AML_CONNECTFIELD_OP: {
                // A connection is either a byte list or a name. Both forms are cleared first, so
                // that an earlier connection does not remain beside the new one; an entry without
                // a child just ends it.
                Info->ConnectionNode = nullptr;
                Info->ResourceBuffer = nullptr;
                Info->ResourceLength = 0;
                ParseOp* Child = PsGetChild(Arg);
                if (Child != nullptr && Child->AmlCode == AML_BYTELIST_OP) {
                    Info->ResourceBuffer = Child->Data;
                    Info->ResourceLength = Child->Length;
                } else if (Child != nullptr) {
                    NamespaceNode* Node = nullptr;
                    AslStatus Status = NsLookup(DsCurrentScope(Walk), Child->Value.String, TypeAny,
                                                InterpreterMode::Execute, LookupSearchParent | LookupNoScopePush, Walk,
                                                &Node);
                    if (AslFailure(Status)) {
                        ReportNamespaceError(ModuleName, __LINE__, Child->Value.String, Status);
                        return Status;
                    }
                    Info->ConnectionNode = Node;
                }
                break;
            }
            default:
                ReportError(ModuleName, __LINE__, "Invalid opcode in field list: 0x%X", Arg->AmlCode);
                return AE_AML_BAD_OPCODE;
        }
    }
    return AE_OK;
}

}  // namespace

// Enters the names of all units in a field list and stores each node in its op. The objects come
// later from DsGetFieldNames, which relies on those nodes.
AslStatus DsInitFieldObjects(ParseOp* Op, WalkState* Walk) {
    constexpr const char* ModuleName = FieldModuleName;
    ParseOp* Arg = nullptr;
    uint8_t Type;
    switch (Op->AmlCode) {
        // The unit list follows the fixed arguments, whose number differs: region and flags for
        // Field, two registers and flags for IndexField, and region, register, value and flags for
        // BankField.
        case AML_FIELD_OP: Arg = PsGetArg(Op, 2); Type = TypeRegionField; break;
        case AML_INDEXFIELD_OP: Arg = PsGetArg(Op, 3); Type = TypeIndexField; break;
        case AML_BANKFIELD_OP: Arg = PsGetArg(Op, 4); Type = TypeBankField; break;
        default: return AE_BAD_PARAMETER;
    }
    uint32_t Flags = LookupNoScopePush | LookupErrorIfFound;
    // Names declared inside a running method are marked temporary; code at module level also runs
    // with a method node but is left out by its walk flag.
    if (Walk->MethodNode != nullptr && (Walk->WalkFlags & WalkModuleLevel) == 0) Flags |= LookupTemporary;
    for (; Arg != nullptr; Arg = Arg->Next) {
        if (Arg->AmlCode != AML_NAMEDFIELD_OP) continue;
        NamespaceNode* Node = nullptr;
        AslStatus Status =
            NsSearchAndEnter(Arg->Name, Walk, SearchScope(Walk), InterpreterMode::LoadPass1, Type, Flags, &Node);
        if (Status == AE_ALREADY_EXISTS && Node != nullptr && (Node->Flags & NodeExternal) != 0) {
            // The field unit replaces an External declaration of its name.
            Node->Flags = static_cast<uint8_t>(Node->Flags & ~NodeExternal);
            // An External method or region can already carry an object. It has to go, because
            // DsGetFieldNames skips units whose node has one and the field would not be prepared.
            if ((Node->Type == TypeMethod || Node->Type == TypeRegion) && NsGetAttachedObject(Node) != nullptr) {
                NsDetachObject(Node);
            }
            Node->Type = Type;
            Status = AE_OK;
        } else if (Status == AE_ALREADY_EXISTS && Node != nullptr && (Walk->WalkFlags & WalkDisassemble) != 0 &&
                   Node->OwnerId != Walk->OwnerId) {
            // The same unit declared by another table given to -e: its node serves the disassembly.
            Node->OwnerId = Walk->OwnerId;
            Status = AE_OK;
        }
        if (AslFailure(Status)) {
            char Name[5] = {};
            std::memcpy(Name, &Arg->Name, 4);
            ReportNamespaceError(ModuleName, __LINE__, Name, Status);
            // A duplicate name is reported and passed over so that the remaining units are still
            // entered; other failures end the walk.
            if (Status == AE_ALREADY_EXISTS) continue;
            return Status;
        }
        Arg->NsNode = Node;
    }
    return AE_OK;
}

// The region comes from the caller or, when that is null, from the first argument. The flags
// follow it and the unit list follows the flags.
AslStatus DsCreateField(ParseOp* Op, NamespaceNode* RegionNode, WalkState* Walk) {
    ParseOp* Arg = PsGetChild(Op);
    if (RegionNode == nullptr) {
        AslStatus Status = LookupArgName(Walk, Arg, TypeRegion, &RegionNode);
        if (AslFailure(Status)) return Status;
    }
    FieldCreateInfo Info{};
    Info.RegionNode = RegionNode;
    Info.FieldType = TypeRegionField;
    ParseOp* FlagsOp = Arg != nullptr ? Arg->Next : nullptr;
    Info.FieldFlags = FlagsOp != nullptr ? static_cast<uint8_t>(FlagsOp->Value.Integer) : 0;
    return DsGetFieldNames(&Info, Walk, FlagsOp != nullptr ? FlagsOp->Next : nullptr);
}

// An index field is reached through an index register and a data register, both named by
// arguments, so the region parameter is not needed.
AslStatus DsCreateIndexField(ParseOp* Op, NamespaceNode* RegionNode, WalkState* Walk) {
    (void)RegionNode;
    ParseOp* Arg = PsGetChild(Op);
    FieldCreateInfo Info{};
    Info.FieldType = TypeIndexField;
    AslStatus Status = LookupArgName(Walk, Arg, TypeAny, &Info.RegisterNode);
    if (AslFailure(Status)) return Status;
    // The lookup above succeeded, which proves that Arg is not null, and a missing second name is
    // caught by LookupArgName.
    Arg = Arg->Next;
    Status = LookupArgName(Walk, Arg, TypeAny, &Info.DataRegisterNode);
    if (AslFailure(Status)) return Status;
    ParseOp* FlagsOp = Arg->Next;
    Info.FieldFlags = FlagsOp != nullptr ? static_cast<uint8_t>(FlagsOp->Value.Integer) : 0;
    return DsGetFieldNames(&Info, Walk, FlagsOp != nullptr ? FlagsOp->Next : nullptr);
}

AslStatus DsCreateBankField(ParseOp* Op, NamespaceNode* RegionNode, WalkState* Walk) {
    ParseOp* Arg = PsGetChild(Op);
    if (RegionNode == nullptr) {
        AslStatus Status = LookupArgName(Walk, Arg, TypeRegion, &RegionNode);
        if (AslFailure(Status)) return Status;
    }
    FieldCreateInfo Info{};
    Info.RegionNode = RegionNode;
    Info.FieldType = TypeBankField;
    Arg = Arg->Next;
    AslStatus Status = LookupArgName(Walk, Arg, TypeAny, &Info.RegisterNode);
    if (AslFailure(Status)) return Status;
    ParseOp* ValueOp = Arg->Next;
    // A literal bank value is taken from the op at once, cut to 32 bits. For other ops BankValue
    // keeps the 0 it got from Info{}.
    if (ValueOp != nullptr && IsIntegerLiteral(ValueOp)) Info.BankValue = static_cast<uint32_t>(LiteralValue(ValueOp));
    ParseOp* FlagsOp = ValueOp != nullptr ? ValueOp->Next : nullptr;
    Info.FieldFlags = FlagsOp != nullptr ? static_cast<uint8_t>(FlagsOp->Value.Integer) : 0;
    return DsGetFieldNames(&Info, Walk, FlagsOp != nullptr ? FlagsOp->Next : nullptr);
}

AslStatus DsCreateBufferField(ParseOp* Op, WalkState* Walk) {
    constexpr const char* ModuleName = FieldModuleName;
    ParseOp* NameArg = PsGetArg(Op, Op->AmlCode == AML_CREATEFIELD_OP ? 3 : 2);
    NamespaceNode* Node = Walk->DeferredArgsNode;
    // A node set for late argument evaluation means the name was declared before, so the lookup
    // and its duplicate check are skipped.
    if (Node == nullptr) {
        if (NameArg == nullptr || NameArg->AmlCode != AML_NAMEPATH_OP) return AE_AML_NO_OPERAND;
        uint32_t Flags = LookupNoScopePush | LookupErrorIfFound;
        if (Walk->MethodNode != nullptr && (Walk->WalkFlags & WalkModuleLevel) == 0) Flags |= LookupTemporary;
        AslStatus Status = NsLookup(DsCurrentScope(Walk), NameArg->Value.String, TypeAny, InterpreterMode::LoadPass1,
                                    Flags, Walk, &Node);
        if (Status == AE_ALREADY_EXISTS && Node != nullptr && Node->OwnerId != 0 && Node->OwnerId != Walk->OwnerId &&
            (Node->Flags & NodeExternal) == 0) {
            // A name another loaded table (one given to -e) declares too:
            // this table's buffer field takes the node over.
            if (NsGetAttachedObject(Node) != nullptr) NsDetachObject(Node);
            Node->OwnerId = Walk->OwnerId;
            Node->Type = TypeBufferField;
            Status = AE_OK;
        }
        if (AslFailure(Status)) {
            ReportNamespaceError(ModuleName, __LINE__, NameArg->Value.String, Status);
            return Status;
        }
    }
    Op->NsNode = Node;
    if (NsGetAttachedObject(Node) != nullptr) return AE_OK;
    OperandObject* Field = UtCreateInternalObject(TypeBufferField);
    if (Field == nullptr) return AE_NO_MEMORY;
    // The source buffer and the position are not evaluated here. The extra record keeps the AML
    // and the scope in which to evaluate it, since the walk's current scope will have changed by
    // then.
    if (Field->Chain != nullptr) {
        Field->Chain->Extra.DeferredAml = Op->Data;
        Field->Chain->Extra.DeferredLength = Op->Length;
        Field->Chain->Extra.Scope = SearchScope(Walk);
    }
    Field->BufferField.Owner = Node;
    AslStatus Status = NsAttachObject(Node, Field, TypeBufferField);
    UtRemoveReference(Field);
    return Status;
}

}  // namespace velt
