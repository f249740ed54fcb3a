// engine/exstore.cpp: storing a value into a target: namespace nodes with
// implicit conversion, references (RefOf, Index, locals, Debug), objects in
// place, and the string and buffer copy rules.
#include <cstring>

#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/executor.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

// Stores a value into a target under rules that depend on what the target is. ExStore picks the
// path: a node goes to ExStoreObjectToNode, an Index reference to ExStoreObjectToIndex, and a
// RefOf is followed to its target. The node path settles the source with ExResolveObject, then
// lets ExStoreObjectToObject write into the attached object or deliver another one, which
// AttachAndRelease hands to the node. Targets keep a copy of the source or of its converted value;
// the exception is a RefClassDdbHandle reference stored in a package element, which is shared.
constexpr const char* ModuleName = "exstore";
constexpr uint32_t ModuleComponent = ComponentExecutor;
constexpr const char* ObjectStoreModule = "exstoren";
constexpr const char* BufferStoreModule = "exstorob";

bool IsNode(const void* Entry) { return UtGetDescriptorType(Entry) == RecordKindNode; }
bool IsOperand(const void* Entry) { return UtGetDescriptorType(Entry) == RecordKindOperand; }

// Without a walk the store counts as an ordinary one, so the implicit conversion and its type
// check apply.
bool IsCopyObject(const WalkState* Walk) { return Walk != nullptr && Walk->Opcode == AML_COPYOBJECT_OP; }

// Attaches a new object to a node; the node takes its own reference, the
// caller's reference on New is released.
AslStatus AttachAndRelease(NamespaceNode* Node, OperandObject* New) {
    AslStatus Status = NsAttachObject(Node, New, New->Type);
    // The release happens on failure too, so a caller must not use New after this function
    // whatever the status.
    UtRemoveReference(New);
    return Status;
}

}  // namespace

AslStatus ExStore(OperandObject* Source, OperandObject* Destination, WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Destination));
    if (Source == nullptr || Destination == nullptr) {
        ReportError(ModuleName, __LINE__, "Null parameter");
        return Trace.Exit(AE_AML_NO_OPERAND);
    }
    if (IsNode(Destination)) {
        return Trace.Exit(ExStoreObjectToNode(Source, reinterpret_cast<NamespaceNode*>(Destination), Walk));
    }
    if (!IsOperand(Destination)) {
        ReportError(ModuleName, __LINE__, "Target is not a Reference or Constant object - %s [%p]",
                    UtGetDescriptorName(Destination), static_cast<void*>(Destination));
        return Trace.Exit(AE_AML_OPERAND_TYPE);
    }
    if (Destination->Type == TypeInteger && (Destination->Flags & ObjIsConstant) != 0) {
        // A literal Zero, One or Ones used as target: the value is discarded.
        return Trace.Exit(AE_OK);
    }
    if (Destination->Type != TypeReference) {
        ReportError(ModuleName, __LINE__, "Target is not a Reference or Constant object - %s [%p]",
                    UtGetObjectTypeName(Destination), static_cast<void*>(Destination));
        return Trace.Exit(AE_AML_OPERAND_TYPE);
    }
    switch (Destination->Reference.RefClass) {
        case RefClassRefOf: {
            // The node takes precedence over Target when both are set, the same order
            // AcpiExResolveMultiple uses.
            void* Target = Destination->Reference.TargetNode != nullptr
                               ? static_cast<void*>(Destination->Reference.TargetNode)
                               : static_cast<void*>(Destination->Reference.Target);
            if (IsNode(Target)) {
                return Trace.Exit(ExStoreObjectToNode(Source, static_cast<NamespaceNode*>(Target), Walk));
            }
            // A reference to a local or argument: no method frames exist here.
            if (IsOperand(Target) && static_cast<OperandObject*>(Target)->Type == TypeReference) {
                // The inner reference becomes the destination of a nested call, so its own class
                // decides what happens. A RefOf that leads to another RefOf is followed in this
                // way too.
                return Trace.Exit(ExStore(Source, static_cast<OperandObject*>(Target), Walk));
            }
            ReportError(ModuleName, __LINE__, "Target is not a Reference or Constant object - %s [%p]",
                        UtGetDescriptorName(Target), Target);
            return Trace.Exit(AE_AML_OPERAND_TYPE);
        }
        case RefClassIndex:
            return Trace.Exit(ExStoreObjectToIndex(Source, Destination, Walk));
        // The store succeeds but nothing is kept. A later read of the same reference through
        // ExResolveToValue reports it as uninitialised.
        case RefClassLocal:
        case RefClassArg:
            return Trace.Exit(AE_OK);
        case RefClassDebug:
            // Writing to the debug object has no effect besides this output, and it succeeds with
            // the output switched off as well.
            if (DebugEnabled(DebugLevelExec, ModuleComponent)) {
                VELT_DEBUG_PRINT(DebugLevelExec, "**** Write to Debug Object: Object %p %s ****:\n\n",
                                 static_cast<void*>(Source), UtGetDescriptorName(Source));
                ExDumpOperand(Source, 0);
            }
            return Trace.Exit(AE_OK);
        default:
            ReportError(ModuleName, __LINE__, "Unknown Reference Class 0x%2.2X",
                        static_cast<uint32_t>(Destination->Reference.RefClass));
            return Trace.Exit(AE_AML_INTERNAL);
    }
}

AslStatus ExStoreObjectToIndex(OperandObject* Source, OperandObject* IndexReference, WalkState* Walk) {
    VELT_TRACE_ENTRY();
    OperandObject* Container = IndexReference->Reference.Target;
    switch (IndexReference->Reference.TargetKind) {
        case TypePackage: {
            // Slot is required besides a proper package because the write goes through Slot, while
            // Container only supplies the reference count.
            if (!IsOperand(Container) || Container->Type != TypePackage || IndexReference->Reference.Slot == nullptr) {
                return Trace.Exit(AE_AML_INTERNAL);
            }
            OperandObject* New = nullptr;
            if (IsOperand(Source) && Source->Type == TypeReference &&
                Source->Reference.RefClass == RefClassDdbHandle) {
                New = Source;
                // The object is shared and not copied, so a reference is added for the element.
                // New then carries one for it, just as a fresh copy does, and the counting below
                // can treat both alike.
                UtAddReference(New);
            } else {
                // The copy is made before the old element is released. A failure therefore leaves
                // the package unchanged, and a source that lives in this very slot still exists
                // while it is copied.
                AslStatus Status = UtCopyIobjectToIobject(Source, &New, Walk);
                if (AslFailure(Status)) return Trace.Exit(Status);
            }
            // An element holds one reference for every hold on its package.
            const uint32_t Holds = Container->RefCount != 0 ? Container->RefCount : 1;
            OperandObject** Slot = IndexReference->Reference.Slot;
            OperandObject* Old = *Slot;
            if (Old != nullptr && IsOperand(Old)) {
                // The count is fixed before the loop, since Old may be gone after the last
                // release, and it is capped by what Old has. With three holds on the package, an
                // element with count 5 keeps 2, and one with count 2 is released twice.
                uint32_t Releases = Old->RefCount < Holds ? Old->RefCount : Holds;
                for (uint32_t I = 0; I < Releases; ++I) UtRemoveReference(Old);
            }
            // Starts at 1 because New already carries one reference: three holds on the package
            // add two more.
            for (uint32_t I = 1; I < Holds; ++I) UtAddReference(New);
            *Slot = New;
            return Trace.Exit(AE_OK);
        }
        case TypeBufferField: {
            if (!IsOperand(Source) ||
                (Source->Type != TypeInteger && Source->Type != TypeBuffer && Source->Type != TypeString)) {
                ReportError(ModuleName, __LINE__, "Source must be Integer/Buffer/String type, not %s",
                            UtGetDescriptorName(Source) != nullptr && IsOperand(Source) ? UtGetObjectTypeName(Source)
                                                                                         : UtGetDescriptorName(Source));
                return Trace.Exit(AE_AML_OPERAND_TYPE);
            }
            // A position takes a single byte: the integer 0x1234 stores 0x34, a buffer or string
            // gives its first byte, and an empty one stores 0.
            uint8_t Value = 0;
            switch (Source->Type) {
                case TypeInteger:
                    Value = static_cast<uint8_t>(Source->Integer.Value);
                    break;
                case TypeBuffer:
                    Value = Source->Buffer.Length != 0 ? Source->Buffer.Bytes[0] : 0;
                    break;
                default:
                    Value = Source->String.Length != 0 ? static_cast<uint8_t>(Source->String.Text[0]) : 0;
                    break;
            }
            // The store cannot grow the container. With a length of 4 the indexes 0 to 3 are
            // accepted and 4 gives AE_AML_BUFFER_LIMIT, as does a container that is neither buffer
            // nor string.
            const uint32_t Index = IndexReference->Reference.Number;
            if (IsOperand(Container) && Container->Type == TypeBuffer && Index < Container->Buffer.Length) {
                Container->Buffer.Bytes[Index] = Value;
            } else if (IsOperand(Container) && Container->Type == TypeString && Index < Container->String.Length) {
                Container->String.Text[Index] = static_cast<char>(Value);
            } else {
                return Trace.Exit(AE_AML_BUFFER_LIMIT);
            }
            return Trace.Exit(AE_OK);
        }
        default:
            ReportError(ModuleName, __LINE__, "Target is not a Package or BufferField");
            return Trace.Exit(AE_AML_OPERAND_TYPE);
    }
}

// Settles the source according to the type of the target. Data and field targets need a value, so
// a reference is read first; for the remaining types the source passes unchanged. When *Source is
// replaced, the caller gets no reference with it and must not release it.
AslStatus ExResolveObject(OperandObject** Source, uint8_t TargetType, WalkState* Walk) {
    VELT_TRACE_ENTRY();
    switch (TargetType) {
        case TypeInteger:
        case TypeString:
        case TypeBuffer:
        case TypeBufferField:
        case TypeRegionField:
        case TypeBankField:
        case TypeIndexField: {
            OperandObject* Value = *Source;
            // A RefClassDdbHandle reference is not read, because the handle itself is what gets
            // stored; the check below admits it for the same reason.
            if (IsOperand(Value) && Value->Type == TypeReference && Value->Reference.RefClass != RefClassDdbHandle) {
                // Resolve a private hold so that the caller's reference stays put.
                UtAddReference(Value);
                AslStatus Status = ExResolveToValue(&Value, Walk);
                if (AslFailure(Status)) {
                    UtRemoveReference(Value);
                    return Trace.Exit(Status);
                }
                // The caller keeps the resolved value for the store only; the
                // hold taken here is dropped when the value is no longer the source.
                if (IsOperand(Value)) UtRemoveReference(Value);
                *Source = Value;
            }
            // CopyObject may put any type into the target, so the type check is skipped. The
            // reference has been resolved by then all the same.
            if (IsCopyObject(Walk)) break;
            Value = *Source;
            const bool Allowed =
                IsOperand(Value) &&
                (Value->Type == TypeInteger || Value->Type == TypeString || Value->Type == TypeBuffer ||
                 (Value->Type == TypeReference && Value->Reference.RefClass == RefClassDdbHandle));
            if (!Allowed) {
                ReportError(ObjectStoreModule, __LINE__, "Cannot assign type %s to %s (must be type Int/Str/Buf)",
                            IsOperand(Value) ? UtGetObjectTypeName(Value) : UtGetDescriptorName(Value),
                            UtGetTypeName(TargetType));
                return Trace.Exit(AE_AML_OPERAND_TYPE);
            }
            break;
        }
        case TypeAlias:
        case TypeMethodAlias:
            ReportError(ObjectStoreModule, __LINE__, "Store into an unresolved Alias object");
            return Trace.Exit(AE_AML_INTERNAL);
        default:
            break;
    }
    return Trace.Exit(AE_OK);
}

// Stores into a named object, either by changing the attached object in place or by attaching
// another one. The source is not consumed; the caller keeps its reference on it.
AslStatus ExStoreObjectToNode(OperandObject* Source, NamespaceNode* Node, WalkState* Walk) {
    VELT_TRACE_ENTRY();
    uint8_t TargetType = NsGetType(Node);
    OperandObject* Target = NsGetAttachedObject(Node);
    VELT_DEBUG_PRINT(DebugLevelExec, "Storing %p(%s) into node %p(%s)\n", static_cast<void*>(Source),
                     IsOperand(Source) ? UtGetObjectTypeName(Source) : UtGetDescriptorName(Source),
                     static_cast<void*>(Node), UtGetTypeName(TargetType));

    OperandObject* Value = Source;
    AslStatus Status = ExResolveObject(&Value, TargetType, Walk);
    if (AslFailure(Status)) return Trace.Exit(Status);
    // The code below reads Value->Type, so a source that is or resolves to a node, such as a
    // device, ends here.
    if (!IsOperand(Value)) return Trace.Exit(AE_AML_OPERAND_TYPE);

    // TypeAny sends CopyObject to the default case, where a copy replaces the attached object
    // without conversion. The three field types named here keep their type and end in AE_SUPPORT,
    // while a buffer field is replaced like any other target.
    if (IsCopyObject(Walk) && TargetType != TypeRegionField && TargetType != TypeBankField &&
        TargetType != TypeIndexField) {
        TargetType = TypeAny;
    }
    switch (TargetType) {
        case TypeInteger:
        case TypeString:
        case TypeBuffer: {
            OperandObject* New = nullptr;
            Status = ExStoreObjectToObject(Value, Target, &New, Walk);
            if (AslFailure(Status)) return Trace.Exit(Status);
            // New tells what happened. Equal to Target, the value was written in place and the
            // node needs nothing more. Equal to Value, no conversion took place and a copy is
            // still needed. Anything else is a new object ready to be attached, as when the node
            // had none before.
            if (New == Target) break;
            VELT_DEBUG_PRINT(DebugLevelExec, "Store %s into %s via Convert/Attach\n", UtGetObjectTypeName(Value),
                             UtGetObjectTypeName(New));
            if (New == Value) {
                // Stored unconverted: the node gets its own copy, so that a later
                // store into the node does not change the source.
                Status = UtCopyIobjectToIobject(Value, &New, Walk);
                if (AslFailure(Status)) return Trace.Exit(Status);
            }
            return Trace.Exit(AttachAndRelease(Node, New));
        }
        case TypeBufferField:
        case TypeRegionField:
        case TypeBankField:
        case TypeIndexField:
            // Field writes are not carried out by this engine.
            return Trace.Exit(AE_SUPPORT);
        default: {
            VELT_DEBUG_PRINT(DebugLevelExec,
                             "Storing [%s] (%p) directly into node [%s] (%p) with no implicit conversion\n",
                             UtGetObjectTypeName(Value), static_cast<void*>(Value), UtGetTypeName(NsGetType(Node)),
                             static_cast<void*>(Node));
            OperandObject* Copy = nullptr;
            Status = UtCopyIobjectToIobject(Value, &Copy, Walk);
            if (AslFailure(Status)) return Trace.Exit(Status);
            return Trace.Exit(AttachAndRelease(Node, Copy));
        }
    }
    return Trace.Exit(AE_OK);
}

// Writes Source into Destination, converted to the type of Destination where they differ.
// *NewObject receives the object that now holds the value: Destination itself, a new object, or
// Source when it came back unconverted. The caller has to compare pointers to know which.
AslStatus ExStoreObjectToObject(OperandObject* Source, OperandObject* Destination, OperandObject** NewObject,
                                WalkState* Walk) {
    VELT_TRACE_ENTRY();
    if (Source == nullptr || NewObject == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    if (Destination == nullptr) return Trace.Exit(UtCopyIobjectToIobject(Source, NewObject, Walk));

    OperandObject* Actual = Source;
    if (Source->Type != Destination->Type) {
        AslStatus Status = ExConvertToTargetType(Destination->Type, Source, &Actual, Walk);
        if (AslFailure(Status)) return Trace.Exit(Status);
        // Conversion returned the source itself, so Destination keeps its old value and the
        // decision is left to the caller.
        if (Actual == Source) {
            *NewObject = Source;
            return Trace.Exit(AE_OK);
        }
    }
    *NewObject = Destination;
    AslStatus Status = AE_OK;
    switch (Destination->Type) {
        case TypeInteger:
            // The existing object is changed, so whoever else holds Destination sees the new
            // value. The 32-bit adjustment follows the copy and therefore touches Destination
            // only, not the source.
            Destination->Integer.Value = Actual->Integer.Value;
            ExTruncateFor32bitTable(Destination);
            break;
        case TypeString:
            Status = ExStoreStringToString(Actual, Destination);
            break;
        case TypeBuffer:
            Status = ExStoreBufferToBuffer(Actual, Destination);
            break;
        case TypePackage:
            // A package is not overwritten in place: *NewObject moves from Destination to a copy,
            // which the caller has to put in its place.
            Status = UtCopyIobjectToIobject(Actual, NewObject, Walk);
            break;
        default:
            ReportWarning(ObjectStoreModule, __LINE__, "Store into type %s not implemented",
                          UtGetObjectTypeName(Destination));
            Status = AE_NOT_IMPLEMENTED;
            break;
    }
    // Drops the temporary made by the conversion, also after a failed store. Its contents have
    // been copied by this point.
    if (Actual != Source) UtRemoveReference(Actual);
    return Trace.Exit(Status);
}

// A buffer that owns its bytes and has a length keeps that length, and the source is padded or cut
// to fit. Only an empty or borrowed target takes on the length of the source.
AslStatus ExStoreBufferToBuffer(const OperandObject* Source, OperandObject* Target) {
    VELT_TRACE_ENTRY();
    const uint32_t Length = Source->Buffer.Length;
    if (Target->Buffer.Length == 0 || (Target->Flags & ObjBorrowedData) != 0) {
        // Borrowed bytes belong to someone else and are only let go here, never freed.
        if ((Target->Flags & ObjBorrowedData) == 0) UtFree(Target->Buffer.Bytes);
        Target->Buffer.Bytes = nullptr;
        // The length stays 0 until the allocation has succeeded, so after AE_NO_MEMORY the target
        // is an empty buffer and not a length without bytes.
        Target->Buffer.Length = 0;
        if (Length != 0) {
            Target->Buffer.Bytes = static_cast<uint8_t*>(UtAllocateZeroed(Length, BufferStoreModule, __LINE__));
            if (Target->Buffer.Bytes == nullptr) return Trace.Exit(AE_NO_MEMORY);
        }
        Target->Buffer.Length = Length;
    }
    // Three bytes stored into a buffer of 8 leave those three followed by five zeros, with the
    // length still 8. Twelve bytes stored into it take the other branch, which keeps the first 8.
    if (Length <= Target->Buffer.Length) {
        std::memset(Target->Buffer.Bytes, 0, Target->Buffer.Length);
        if (Length != 0) std::memcpy(Target->Buffer.Bytes, Source->Buffer.Bytes, Length);
    } else {
        VELT_DEBUG_PRINT(DebugLevelInfo, "Truncating source buffer from %X to %X\n", Length, Target->Buffer.Length);
        std::memcpy(Target->Buffer.Bytes, Source->Buffer.Bytes, Target->Buffer.Length);
    }
    // The borrowed mark must not come over from the source: the target owns its bytes by now, and
    // a later store would otherwise drop them without freeing them.
    Target->Flags = static_cast<uint8_t>(Source->Flags & ~ObjBorrowedData);
    return Trace.Exit(AE_OK);
}

// Unlike a buffer, a string takes on the length of its source, shorter or longer, and nothing is
// cut off.
AslStatus ExStoreStringToString(const OperandObject* Source, OperandObject* Target) {
    VELT_TRACE_ENTRY();
    const uint32_t Length = Source->String.Length;
    const bool Owned = (Target->Flags & ObjBorrowedData) == 0;
    // The old memory is reused only for a strictly shorter text. Storing 2 characters over 5
    // clears 6 bytes, terminator included, and so leaves the new text terminated. An equal length
    // allocates anew.
    if (Length < Target->String.Length && Owned && Target->String.Text != nullptr) {
        std::memset(Target->String.Text, 0, static_cast<size_t>(Target->String.Length) + 1);
    } else {
        if (Owned) UtFree(Target->String.Text);
        Target->String.Text =
            static_cast<char*>(UtAllocateZeroed(static_cast<size_t>(Length) + 1, BufferStoreModule, __LINE__));
        // Set before the null check, so that a failed allocation leaves an empty string and not
        // the old length with no text behind it.
        Target->String.Length = 0;
        if (Target->String.Text == nullptr) return Trace.Exit(AE_NO_MEMORY);
        // The text now belongs to the target. With the mark still set, the next store would not
        // free it.
        Target->Flags &= static_cast<uint8_t>(~ObjBorrowedData);
    }
    if (Length != 0) std::memcpy(Target->String.Text, Source->String.Text, Length);
    Target->String.Length = Length;
    return Trace.Exit(AE_OK);
}

}  // namespace velt
