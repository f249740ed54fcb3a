// engine/exresolv.cpp: resolution of operands to values (namespace nodes,
// references, deferred objects), the operand check against the catalog's
// required operand types, and the debug dump of operands.
#include <cstdio>

#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/dsexec.h"
#include "engine/executor.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

// Turns the operands of an opcode into values it can work on and checks them against the types its
// catalog row requires. ExResolveOperands walks the operand slots from the top down, resolves
// entries through ExResolveToValue, converts them where the row asks for it and finally dumps
// them. ExResolveToValue first replaces an operand object by what it refers to, then takes the
// value out of a node if one is in the slot. A slot can hold either kind of record behind the same
// pointer type. Operand objects placed in a slot carry a reference for it, and the one they
// replace is released.
constexpr const char* ModuleName = "exresolv";
constexpr uint32_t ModuleComponent = ComponentExecutor;
// Errors from the operand check carry this name, while errors met during resolution carry
// ModuleName.
constexpr const char* OperandModuleName = "exresop";

// Slots and reference targets use pointer types that do not tell what lies behind them, so the
// descriptor type in the record decides. This test or IsOperand has to come before any field is
// read, because a cast to the wrong record would read unrelated memory.
bool IsNode(const void* Entry) { return UtGetDescriptorType(Entry) == RecordKindNode; }
bool IsOperand(const void* Entry) { return UtGetDescriptorType(Entry) == RecordKindOperand; }

// Reports a conversion failure of an operand as the operand-type error.
AslStatus NeededFailure(const char* Needed, const OperandObject* Object) {
    // The line number reported is that of this helper and not of the failed check, so the Needed
    // text is what tells the requirements apart.
    ReportError(OperandModuleName, __LINE__, "Needed [%s], found [%s] %p", Needed, UtGetObjectTypeName(Object),
                static_cast<const void*>(Object));
    return AE_AML_OPERAND_TYPE;
}

// Object may be a node here, since nodes can remain in a slot after resolution; the type name is
// then read from the node. The error status is returned so that a caller can report and fail in
// one statement.
AslStatus TypeFailure(const char* Needed, const OperandObject* Object) {
    ReportError(OperandModuleName, __LINE__, "Needed type [%s], found [%s] %p", Needed,
                IsNode(Object) ? UtGetTypeName(reinterpret_cast<const NamespaceNode*>(Object)->Type)
                               : UtGetObjectTypeName(Object),
                static_cast<const void*>(Object));
    return AE_AML_OPERAND_TYPE;
}

// Resolves an operand object (not a node) in place.
AslStatus ResolveObjectToValue(OperandObject** Entry, WalkState* Walk) {
    // The slot owns one reference on Object. Cases that leave *Entry alone keep that reference as
    // it was; cases that put something else there release it.
    OperandObject* Object = *Entry;
    switch (Object->Type) {
        case TypeReference:
            switch (Object->Reference.RefClass) {
                case RefClassLocal:
                    // No method frames exist here, so every local is uninitialised.
                    return AE_AML_UNINITIALIZED_LOCAL;
                case RefClassArg:
                    return AE_AML_UNINITIALIZED_ARG;
                case RefClassIndex:
                    // An Index reference names either a package element, reached through Slot, or
                    // a position inside a buffer or string. Only the element is an object that can
                    // take the place of the reference; the position stays a reference and counts
                    // as resolved.
                    switch (Object->Reference.TargetKind) {
                        case TypePackage: {
                            const uint16_t Opcode = Walk != nullptr ? Walk->Opcode : 0;
                            // A method call and CopyObject receive the Index reference itself and
                            // not the element, so the slot is left unchanged.
                            if (Opcode == AML_METHODCALL_OP || Opcode == AML_COPYOBJECT_OP) break;
                            OperandObject* Element =
                                Object->Reference.Slot != nullptr ? *Object->Reference.Slot : nullptr;
                            // This return comes before any reference count changes, so after the
                            // error the slot still owns the Index reference.
                            if (Element == nullptr) {
                                ReportError(ModuleName, __LINE__,
                                            "Attempt to dereference an Index to NULL package element Idx=%p",
                                            static_cast<void*>(Object));
                                return AE_AML_UNINITIALIZED_ELEMENT;
                            }
                            // The element gains its reference before the Index reference is
                            // released. In the opposite order an element kept alive only through
                            // that reference could be freed before the slot takes it over.
                            UtAddReference(Element);
                            UtRemoveReference(Object);
                            *Entry = Element;
                            break;
                        }
                        case TypeBufferField:
                            break;
                        default:
                            ReportError(ModuleName, __LINE__, "Unknown TargetType 0x%X in Index/Reference object %p",
                                        static_cast<uint32_t>(Object->Reference.TargetKind),
                                        static_cast<void*>(Object));
                            return AE_AML_INTERNAL;
                    }
                    break;
                // These references are results in their own right. A RefOf in particular is not
                // followed, so the reader gets the reference and not the object it leads to.
                case RefClassRefOf:
                case RefClassDdbHandle:
                case RefClassDebug:
                    break;
                case RefClassNamedObject: {
                    NamespaceNode* Node = Object->Reference.TargetNode;
                    if (Node == nullptr) return AE_AML_NO_OPERAND;
                    // Devices and thermal zones have no value to take out, so the node itself goes
                    // into the slot, without a reference count. ExResolveToValue then finds a node
                    // there and passes it through ExResolveNodeToValue, which returns such a node
                    // unchanged.
                    if (Node->Type == TypeDevice || Node->Type == TypeThermal) {
                        *Entry = reinterpret_cast<OperandObject*>(Node);
                    } else {
                        *Entry = Node->Object;
                        UtAddReference(*Entry);
                    }
                    UtRemoveReference(Object);
                    // By now the reference is released and the slot overwritten, so after this
                    // error the slot is null and owns nothing, unlike after the errors above.
                    if (*Entry == nullptr) return AE_AML_UNINITIALIZED_ELEMENT;
                    break;
                }
                default:
                    ReportError(ModuleName, __LINE__, "Unknown Reference type 0x%X in %p",
                                static_cast<uint32_t>(Object->Reference.RefClass), static_cast<void*>(Object));
                    return AE_AML_INTERNAL;
            }
            break;
        case TypeBuffer:
            // The slot already holds the right object; only its arguments have to be in place
            // before length or contents are read. The status of that call is passed on and the
            // slot stays the same either way. Packages are handled alike.
            return DsGetBufferArguments(Object);
        case TypePackage:
            return DsGetPackageArguments(Object);
        case TypeBufferField:
        case TypeRegionField:
        case TypeBankField:
        case TypeIndexField:
            VELT_DEBUG_PRINT(DebugLevelExec, "FieldRead SourceDesc=%p Type=%X\n", static_cast<void*>(Object),
                             static_cast<uint32_t>(Object->Type));
            return AE_SUPPORT;
        default:
            break;
    }
    return AE_OK;
}

}  // namespace

// Replaces a node in the slot by the object attached to it. The result is written through the same
// node pointer type although it is usually an operand object, so callers must test the descriptor
// again before using the slot, as ExResolveOperands does. On failure the slot still holds the node
// it came with.
AslStatus ExResolveNodeToValue(NamespaceNode** NodeEntry, WalkState* Walk) {
    (void)Walk;
    VELT_TRACE_ENTRY();
    NamespaceNode* Node = *NodeEntry;
    // The alias step is taken before the type is read, so the checks below see the type and object
    // of the target. An alias without a target ends as AE_AML_NO_OPERAND.
    if (Node != nullptr && Node->Type == TypeAlias) Node = NsGetAliasTarget(Node);
    if (Node == nullptr || !IsNode(Node)) return Trace.Exit(AE_AML_NO_OPERAND);
    OperandObject* Object = NsGetAttachedObject(Node);
    const uint8_t Type = Node->Type;
    // Only an untyped node with nothing attached is refused here. With an object attached it
    // reaches the default case below and yields that object.
    if (Type == TypeAny && Object == nullptr) {
        ReportError(ModuleName, __LINE__, "Untyped entry %p, no attached object!", static_cast<void*>(Node));
        return Trace.Exit(AE_AML_UNINITIALIZED_ELEMENT);
    }
    OperandObject* Value = nullptr;
    // Shared check for the types whose node and object must agree: a node typed Integer with a
    // String object attached gives AE_AML_OPERAND_TYPE. Value is set only on success, and a
    // failing status returns before Value is used.
    auto Typed = [&](const char* Name) {
        if (Object == nullptr) {
            ReportError(ModuleName, __LINE__, "No object attached to node %p", static_cast<void*>(Node));
            return AE_AML_NO_OPERAND;
        }
        if (Object->Type != Type) {
            ReportError(ModuleName, __LINE__, "Object not a %s, type %s", Name, UtGetObjectTypeName(Object));
            return AE_AML_OPERAND_TYPE;
        }
        Value = Object;
        return AE_OK;
    };
    AslStatus Status = AE_OK;
    switch (Type) {
        case TypeInteger:
            Status = Typed("Integer");
            break;
        case TypeString:
            Status = Typed("String");
            break;
        case TypeBuffer:
            Status = Typed("Buffer");
            // The arguments are evaluated only after the object is known to be a buffer, because
            // Typed also rejects a missing object.
            if (AslSuccess(Status)) Status = DsGetBufferArguments(Object);
            break;
        case TypePackage:
            Status = Typed("Package");
            if (AslSuccess(Status)) Status = DsGetPackageArguments(Object);
            break;
        case TypeBufferField:
        case TypeRegionField:
        case TypeBankField:
        case TypeIndexField:
            VELT_DEBUG_PRINT(DebugLevelExec, "FieldRead Node=%p Type=%X\n", static_cast<void*>(Node),
                             static_cast<uint32_t>(Type));
            return Trace.Exit(AE_SUPPORT);
        // When the slot held an alias, it changes here from the alias to the target node. No
        // reference is taken on the node.
        case TypeDevice:
        case TypeThermal:
        case TypeScope:
            // These have no value object of their own: the node stands for itself.
            *NodeEntry = Node;
            return Trace.Exit(AE_OK);
        default:
            // Types without a case of their own need an attached object, but its type does not
            // have to match that of the node.
            if (Object == nullptr) {
                ReportError(ModuleName, __LINE__, "No object attached to node %p", static_cast<void*>(Node));
                return Trace.Exit(AE_AML_NO_OPERAND);
            }
            Value = Object;
            break;
    }
    if (AslFailure(Status)) return Trace.Exit(Status);
    // The slot gets a reference of its own beside the one the node holds, so releasing the slot
    // later leaves the object of the node alive.
    UtAddReference(Value);
    *NodeEntry = reinterpret_cast<NamespaceNode*>(Value);
    return Trace.Exit(AE_OK);
}

// Works in two stages because the first can produce input for the second: a named reference to a
// device leaves a node in the slot. The second stage is not fed back into the first, so an object
// taken from a node is returned as it is, even if it is a reference.
AslStatus ExResolveToValue(OperandObject** StackEntry, WalkState* Walk) {
    VELT_TRACE_ENTRY();
    if (StackEntry == nullptr || *StackEntry == nullptr) {
        ReportError(ModuleName, __LINE__, "Internal - null pointer");
        return Trace.Exit(AE_AML_NO_OPERAND);
    }
    AslStatus Status = AE_OK;
    if (IsOperand(*StackEntry)) {
        Status = ResolveObjectToValue(StackEntry, Walk);
        if (AslFailure(Status)) return Trace.Exit(Status);
        if (*StackEntry == nullptr) {
            ReportError(ModuleName, __LINE__, "Internal - null pointer");
            return Trace.Exit(AE_AML_NO_OPERAND);
        }
    }
    if (IsNode(*StackEntry)) {
        Status = ExResolveNodeToValue(reinterpret_cast<NamespaceNode**>(StackEntry), Walk);
    } else if (!IsOperand(*StackEntry)) {
        return Trace.Exit(AE_AML_OPERAND_TYPE);
    }
    // This line is printed for a failed node lookup too. The pointer is then that of the
    // unresolved node, and Status carries the error.
    VELT_DEBUG_PRINT(DebugLevelExec, "Resolved object %p\n", static_cast<void*>(*StackEntry));
    return Trace.Exit(Status);
}

// Follows references and aliases to their end and reports the type and object found there. No
// reference counts change, so the returned object is borrowed and must not be released by the
// caller. On failure neither output is written.
AslStatus AcpiExResolveMultiple(WalkState* Walk, OperandObject* Operand, uint8_t* Type, OperandObject** Object) {
    (void)Walk;
    if (Type == nullptr || Object == nullptr) return AE_BAD_PARAMETER;
    void* Current = Operand;
    // Each step follows one reference or alias; a chain is finite unless it
    // loops, so the number of steps is bounded.
    for (uint32_t Steps = 0; Steps < 0x10000; ++Steps) {
        // A null can also turn up in mid-chain, from an alias without a target or an Index to an
        // empty package element. It is reported as untyped with AE_OK, whereas ExResolveToValue
        // treats an empty element as an error.
        if (Current == nullptr) {
            *Type = TypeAny;
            *Object = nullptr;
            return AE_OK;
        }
        if (IsNode(Current)) {
            auto* Node = static_cast<NamespaceNode*>(Current);
            // Each alias costs one step of the loop, so an alias that leads to another alias is
            // followed as well.
            if (Node->Type == TypeAlias || Node->Type == TypeMethodAlias) {
                Current = NsGetAliasTarget(Node);
                continue;
            }
            // The type comes from the node and not from the object, so a node with nothing
            // attached still reports its type, together with a null object.
            OperandObject* Attached = NsGetAttachedObject(Node);
            *Type = Node->Type;
            *Object = Attached;
            return AE_OK;
        }
        if (!IsOperand(Current)) return AE_AML_OPERAND_TYPE;
        auto* Value = static_cast<OperandObject*>(Current);
        if (Value->Type != TypeReference) {
            *Type = Value->Type;
            *Object = Value;
            return AE_OK;
        }
        switch (Value->Reference.RefClass) {
            case RefClassRefOf:
            case RefClassNamedObject:
                // The node takes precedence when both members are set; Target is used only without
                // one. If both are null, the next step ends the chain as untyped.
                Current = Value->Reference.TargetNode != nullptr ? static_cast<void*>(Value->Reference.TargetNode)
                                                                 : static_cast<void*>(Value->Reference.Target);
                break;
            case RefClassIndex:
                // A package element may itself be a reference or a node, so the loop goes on with
                // it. A position in a buffer or string has no object of its own, so the Index
                // reference is returned and reported as a buffer field.
                if (Value->Reference.TargetKind == TypePackage) {
                    Current = Value->Reference.Slot != nullptr ? *Value->Reference.Slot : nullptr;
                } else {
                    *Type = TypeBufferField;
                    *Object = Value;
                    return AE_OK;
                }
                break;
            case RefClassDebug:
                *Type = TypeDebugObject;
                *Object = Value;
                return AE_OK;
            case RefClassLocal:
                return AE_AML_UNINITIALIZED_LOCAL;
            case RefClassArg:
                return AE_AML_UNINITIALIZED_ARG;
            // Classes without a case, RefClassDdbHandle among them, end the chain and are reported
            // as the reference itself.
            default:
                *Type = TypeReference;
                *Object = Value;
                return AE_OK;
        }
    }
    // Reached only after 65536 steps without an end, which is taken as a loop in the chain.
    return AE_AML_INTERNAL;
}

// Prepares the operands of Opcode in place. StackTop points at the highest slot; the first type in
// the row belongs to that slot, and each further type to the next lower one. Resolved values and
// conversion results stay in the slots even when a later entry fails, so the caller must release
// what the slots hold then.
AslStatus ExResolveOperands(uint16_t Opcode, OperandObject** StackTop, WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(static_cast<uint32_t>(Opcode));
    const OpcodeInfo* Row = PsGetOpcodeInfo(Opcode);
    if (Row->Class == OpcodeClass::Unknown) return Trace.Exit(AE_AML_BAD_OPCODE);
    uint32_t ArgTypes = Row->RequiredOperandTypes;
    // NoOperandList marks a row that is not meant to reach this function. It differs from a list
    // whose first type is 0, which skips the loop and returns AE_OK.
    if (ArgTypes == NoOperandList) {
        ReportError(OperandModuleName, __LINE__, "Unknown AML opcode 0x%X", static_cast<uint32_t>(Opcode));
        return Trace.Exit(AE_AML_INTERNAL);
    }
    VELT_DEBUG_PRINT(DebugLevelExec, "Opcode %X [%s] RequiredOperandTypes=%8.8X\n", static_cast<uint32_t>(Opcode),
                     Row->Name, ArgTypes);
    // The opcode is judged first, so an unknown one is reported as such even when the walk or the
    // stack is missing.
    if (Walk == nullptr || StackTop == nullptr) return Trace.Exit(AE_BAD_PARAMETER);

    // The entries checked are the walk's operand slots up to StackTop, or
    // StackTop alone when it is a caller's single slot.
    OperandObject** Lowest = StackTop;
    // Lowest limits the downward walk. With StackTop at Walk->Operands + 2, up to three entries
    // can be consumed. With a slot outside the array only one can, and a row with two types then
    // fails.
    if (StackTop >= Walk->Operands && StackTop < Walk->Operands + WalkMaxOperands) Lowest = Walk->Operands;
    OperandObject** StackPtr = StackTop;
    uint32_t Checked = 0;
    while (GetArgType(ArgTypes) != 0) {
        if (StackPtr < Lowest || *StackPtr == nullptr) {
            ReportError(OperandModuleName, __LINE__, "Null stack entry at %p", static_cast<void*>(StackPtr));
            return Trace.Exit(AE_AML_INTERNAL);
        }
        OperandObject* Object = *StackPtr;
        uint16_t TargetOpcode = 0;
        uint8_t ObjectType;
        if (IsNode(Object)) {
            auto* Node = reinterpret_cast<NamespaceNode*>(Object);
            // The target replaces the alias in the slot itself, because the reference kinds below
            // are not resolved and the opcode would otherwise be handed the alias.
            if (Node->Type == TypeAlias) {
                Node = NsGetAliasTarget(Node);
                *StackPtr = reinterpret_cast<OperandObject*>(Node);
                Object = *StackPtr;
            }
            ObjectType = Node != nullptr ? Node->Type : TypeAny;
        } else if (IsOperand(Object)) {
            ObjectType = Object->Type;
            if (ObjectType > TypeData) {
                ReportError(OperandModuleName, __LINE__, "Bad operand object type [0x%X]",
                            static_cast<uint32_t>(ObjectType));
                return Trace.Exit(AE_AML_OPERAND_TYPE);
            }
            if (ObjectType == TypeReference) {
                // Only the class is validated here. Whether a reference is acceptable at all
                // depends on ThisArgType further down.
                switch (Object->Reference.RefClass) {
                    case RefClassDebug:
                        TargetOpcode = AML_DEBUG_OP;
                        break;
                    case RefClassLocal:
                    case RefClassArg:
                    case RefClassRefOf:
                    case RefClassIndex:
                    case RefClassDdbHandle:
                    case RefClassNamedObject:
                        break;
                    default:
                        ReportError(OperandModuleName, __LINE__, "Unknown Reference Class 0x%2.2X in %p",
                                    static_cast<uint32_t>(Object->Reference.RefClass), static_cast<void*>(Object));
                        return Trace.Exit(AE_AML_OPERAND_TYPE);
                }
            }
        } else {
            ReportError(OperandModuleName, __LINE__, "Invalid descriptor %p [%s]", static_cast<void*>(Object),
                        UtGetDescriptorName(Object));
            return Trace.Exit(AE_AML_OPERAND_TYPE);
        }

        const uint8_t ThisArgType = GetArgType(ArgTypes);
        // The list advances before the checks, so from here on ArgTypes describes the entries
        // still to come. The test at the end of the loop relies on that.
        ArgTypes = NextArgType(ArgTypes);

        bool Resolve = true;
        switch (ThisArgType) {
            case NeedIntegerRef:
            case NeedObjectRef:
            case NeedDeviceRef:
            case NeedReference:
            case NeedTargetRef:
            case NeedFixedTarget:
            case NeedSimpleTarget:
            case NeedRefOrString:
                // The opcode needs the place and not its content, so the entry is checked as it
                // stands. Resolving it would replace the target by its present value and leave
                // nothing to store into.
                Resolve = false;
                if (IsNode(Object)) break;
                if (ThisArgType == NeedRefOrString && ObjectType == TypeString) break;
                // A constant integer is accepted as a target because ExStore discards whatever is
                // stored into one. An ordinary integer is refused.
                if (ObjectType == TypeInteger && (Object->Flags & ObjIsConstant) != 0) break;
                if (ObjectType == TypeReference) break;
                return Trace.Exit(TypeFailure("Reference", Object));
            case NeedDataRefObject:
                // Store receives an Index source as a reference; ExStore and its helpers then
                // decide by the target whether to read the element. For other opcodes with this
                // requirement the entry is resolved here.
                if (Opcode == AML_STORE_OP && IsOperand(Object) && ObjectType == TypeReference &&
                    Object->Reference.RefClass == RefClassIndex) {
                    Resolve = false;
                }
                break;
            default:
                break;
        }

        if (Resolve) {
            AslStatus Status = ExResolveToValue(StackPtr, Walk);
            if (AslFailure(Status)) return Trace.Exit(Status);
            // Resolution may have swapped the entry, so both variables are read again. A device,
            // thermal zone or scope is still a node at this point, which is why later checks keep
            // telling the two kinds apart.
            Object = *StackPtr;
            ObjectType = IsNode(Object) ? reinterpret_cast<NamespaceNode*>(Object)->Type : Object->Type;

            // A conversion result replaces the stack entry, which loses its reference.
            auto Convert = [&](AslStatus (*Converter)(OperandObject*, OperandObject**, uint32_t), uint32_t Flag,
                               const char* Needed) -> AslStatus {
                if (IsNode(Object)) return NeededFailure(Needed, Object);
                OperandObject* Converted = nullptr;
                AslStatus Result = Converter(Object, &Converted, Flag);
                if (AslFailure(Result)) {
                    // AE_TYPE is the one status that is translated, into the operand-type error
                    // with a message. Other failures go back unchanged so that their cause stays
                    // visible.
                    if (Result == AE_TYPE) return NeededFailure(Needed, Object);
                    return Result;
                }
                // A converter may hand back the source itself. Releasing it in that case would
                // drop the reference the slot still relies on.
                if (Converted != Object) {
                    UtRemoveReference(Object);
                    *StackPtr = Converted;
                }
                return AE_OK;
            };
            // ExConvertToBuffer takes no flag, so this wrapper gives it the signature Convert
            // expects. It must stay free of captures, since only then does it convert to a plain
            // function pointer.
            auto ToBuffer = [](OperandObject* Source, OperandObject** Result, uint32_t) {
                return ExConvertToBuffer(Source, Result);
            };

            AslStatus Status2 = AE_OK;
            const bool Operand = IsOperand(Object);
            switch (ThisArgType) {
                case NeedAnyType:
                    break;
                case NeedPackage:
                    if (ObjectType != TypePackage) Status2 = TypeFailure("Package", Object);
                    break;
                case NeedEvent:
                    if (ObjectType != TypeEvent) Status2 = TypeFailure("Event", Object);
                    break;
                case NeedMutex:
                    if (ObjectType != TypeMutex) Status2 = TypeFailure("Mutex", Object);
                    break;
                case NeedDdbHandle:
                    if (ObjectType != TypeReference) Status2 = TypeFailure("Reference", Object);
                    break;
                case NeedInteger:
                    Status2 = Convert(ExConvertToInteger, ExImplicitIntegerBase, "Integer/String/Buffer");
                    break;
                case NeedString:
                    Status2 = Convert(ExConvertToString, ExImplicitHexString, "Integer/String/Buffer");
                    break;
                case NeedBuffer:
                    Status2 = Convert(ToBuffer, 0, "Integer/String/Buffer");
                    break;
                case NeedBufferOrString:
                    // Only an integer is converted. Strings and buffers pass in their own form, so
                    // the opcode must be ready for both.
                    if (Operand && ObjectType == TypeInteger) {
                        Status2 = Convert(ToBuffer, 0, "Integer/String/Buffer");
                    } else if (!Operand || (ObjectType != TypeString && ObjectType != TypeBuffer)) {
                        Status2 = NeededFailure("Integer/String/Buffer", Object);
                    }
                    break;
                case NeedComputeData:
                    // Nothing is converted for this kind: the three types are let through as they
                    // are, and the opcode has to tell them apart.
                    if (!Operand ||
                        (ObjectType != TypeInteger && ObjectType != TypeString && ObjectType != TypeBuffer)) {
                        Status2 = NeededFailure("Integer/String/Buffer", Object);
                    }
                    break;
                case NeedDataObject:
                    if (!Operand || (ObjectType != TypeString && ObjectType != TypeBuffer &&
                                     ObjectType != TypePackage && ObjectType != TypeReference)) {
                        Status2 = NeededFailure("Buffer/String/Package/Reference", Object);
                    }
                    break;
                case NeedComplexObject:
                    if (!Operand ||
                        (ObjectType != TypeString && ObjectType != TypeBuffer && ObjectType != TypePackage)) {
                        Status2 = NeededFailure("Buffer/String/Package", Object);
                    }
                    break;
                case NeedRegionOrBuffer:
                    if (ObjectType != TypeRegion && ObjectType != TypeBuffer) {
                        Status2 = NeededFailure("Region/Buffer", Object);
                    }
                    break;
                case NeedDataRefObject:
                    switch (ObjectType) {
                        case TypeInteger:
                        case TypeString:
                        case TypeBuffer:
                        case TypePackage:
                        case TypeBufferField:
                        case TypeDdbHandle:
                        case TypeRegionField:
                        case TypeBankField:
                        case TypeIndexField:
                        case TypeReference:
                            break;
                        default:
                            if (TargetOpcode == AML_DEBUG_OP) break;
                            ReportError(OperandModuleName, __LINE__,
                                        "Needed Integer/Buffer/String/Package/Ref/Ddb], found [%s] %p",
                                        UtGetObjectTypeName(Object), static_cast<void*>(Object));
                            Status2 = AE_AML_OPERAND_TYPE;
                            break;
                    }
                    break;
                // A type code without a case comes from the catalog row and not from the operand,
                // hence a status other than the operand-type error.
                default:
                    ReportError(OperandModuleName, __LINE__, "Internal - Unknown ARGI (required operand) type 0x%X",
                                static_cast<uint32_t>(ThisArgType));
                    Status2 = AE_BAD_PARAMETER;
                    break;
            }
            if (AslFailure(Status2)) return Trace.Exit(Status2);
        }

        ++Checked;
        // The pointer moves only if another type follows, so a single slot is enough for an opcode
        // with one operand. The limit is tested before the decrement, which keeps StackPtr from
        // going below Lowest.
        if (GetArgType(ArgTypes) != 0) {
            if (StackPtr == Lowest) {
                ReportError(OperandModuleName, __LINE__, "Null stack entry at %p", static_cast<void*>(StackPtr - 1));
                return Trace.Exit(AE_AML_INTERNAL);
            }
            --StackPtr;
        }
    }
    // The dump runs upwards from the lowest entry checked: with StackTop at Operands[2] and three
    // entries checked it starts at Operands[0]. An opcode without operands prints nothing.
    if (Checked != 0) ExDumpOperands(StackTop - (Checked - 1), Row->Name, Checked);
    return Trace.Exit(AE_OK);
}

// Prints one entry on one line, indented by two spaces per Depth level; the empty string printed
// with a width makes the padding. The tests run from null over node to operand, because
// Object->Type may be read only once the entry is known to be an operand.
void ExDumpOperand(const OperandObject* Object, uint32_t Depth) {
    if (!DebugEnabled(DebugLevelExec, ModuleComponent)) return;
    if (Object == nullptr) {
        VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*sNull Object\n", static_cast<int>(Depth * 2), "");
        return;
    }
    if (IsNode(Object)) {
        const auto* Node = reinterpret_cast<const NamespaceNode*>(Object);
        VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p Namespace Node [%4.4s] %s\n", static_cast<int>(Depth * 2), "",
                             static_cast<const void*>(Node), NsNameText(Node->Name), UtGetTypeName(Node->Type));
        return;
    }
    if (!IsOperand(Object)) {
        VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p is not a node or operand object [%s]\n",
                             static_cast<int>(Depth * 2), "", static_cast<const void*>(Object),
                             UtGetDescriptorName(Object));
        return;
    }
    switch (Object->Type) {
        case TypeInteger:
            // The value is printed as two 32-bit halves, which avoids a format that depends on the
            // 64-bit type: 0x100000002 appears as 0000000100000002.
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p Integer %8.8X%8.8X\n", static_cast<int>(Depth * 2), "",
                                 static_cast<const void*>(Object), static_cast<uint32_t>(Object->Integer.Value >> 32),
                                 static_cast<uint32_t>(Object->Integer.Value));
            break;
        case TypeString:
            // A missing text is printed as an empty string, since a null pointer for %s is
            // undefined. The length is hexadecimal with at least two digits, so 10 appears as 0A.
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p String length %.2X \"%s\"\n", static_cast<int>(Depth * 2), "",
                                 static_cast<const void*>(Object), Object->String.Length,
                                 Object->String.Text != nullptr ? Object->String.Text : "");
            break;
        case TypeBuffer:
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p Buffer length %.2X\n", static_cast<int>(Depth * 2), "",
                                 static_cast<const void*>(Object), Object->Buffer.Length);
            break;
        case TypeReference:
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p Reference [%s]\n", static_cast<int>(Depth * 2), "",
                                 static_cast<const void*>(Object), UtGetReferenceName(Object));
            break;
        default:
            VELT_DEBUG_PRINT_RAW(DebugLevelExec, "%*s%p %s\n", static_cast<int>(Depth * 2), "",
                                 static_cast<const void*>(Object), UtGetObjectTypeName(Object));
            break;
    }
}

// Operands must point at the lowest slot, with Count slots readable from there upwards. Null
// entries are allowed and show up as such. The level is tested once up front, so a run without
// this output skips the loop entirely.
void ExDumpOperands(OperandObject** Operands, const char* OpcodeName, uint32_t Count) {
    if (!DebugEnabled(DebugLevelExec, ModuleComponent)) return;
    VELT_DEBUG_PRINT(DebugLevelExec, "**** Start operand dump for opcode [%s], %u operands\n",
                     OpcodeName != nullptr ? OpcodeName : "UNKNOWN", Count);
    for (uint32_t I = 0; I < Count; ++I) ExDumpOperand(Operands[I], 1);
    VELT_DEBUG_PRINT(DebugLevelExec, "**** End operand dump for [%s]\n", OpcodeName != nullptr ? OpcodeName : "UNKNOWN");
}

}  // namespace velt
