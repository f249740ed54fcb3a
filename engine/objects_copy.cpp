// engine/objects_copy.cpp: copying operand objects and walking package trees.
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/objects.h"

namespace velt {

namespace {

// Duplicates operand objects, going through whole package trees without recursion. A copy starts
// with a fresh target: a plain object is cloned byte by byte and then given its own data, while a
// package gets an empty element array that the walk fills through the CopyElement callback. The
// walk keeps one state per nesting level on its own stack, and the callback passes the new
// sub-package back through ThisTarget so that the next level writes into it. Callers own the
// finished copy with a reference count of 1.
constexpr const char* ModuleName = "utcopy";

// The record kind is tested before Type because an element slot can also hold a namespace node,
// which has no operand Type to read.
bool IsPackage(const OperandObject* Object) {
    return Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand && Object->Type == TypePackage;
}

// Package-walk callback that builds the copy: the target of each level is
// the package being filled.
AslStatus CopyElement(uint8_t ElementKind, OperandObject* Source, PackageWalkState* State, void* Context) {
    (void)Context;
    auto* TargetPackage = static_cast<OperandObject*>(State->TargetPackage);
    OperandObject** Slot = &TargetPackage->Package.Elements[State->Index];

    if (ElementKind == PackageElementSimple) {
        if (Source == nullptr) {
            *Slot = nullptr;
            return AE_OK;
        }
        if (UtGetDescriptorType(Source) != RecordKindOperand) {
            // A node in a package is shared, not copied.
            *Slot = Source;
            return AE_OK;
        }
        // The slot is written only after the copy succeeds. On failure it stays null from the
        // zeroed array, so the half-made copy is released here and not a second time with the
        // package.
        OperandObject* Copy = UtCreateInternalObject(Source->Type);
        if (Copy == nullptr) return AE_NO_MEMORY;
        AslStatus Status = UtCopySimpleObject(Source, Copy);
        if (AslFailure(Status)) {
            UtRemoveReference(Copy);
            return Status;
        }
        *Slot = Copy;
        return AE_OK;
    }

    OperandObject* Copy = UtCreatePackageObject(Source->Package.Count);
    if (Copy == nullptr) return AE_NO_MEMORY;
    Copy->Flags = Source->Flags;
    *Slot = Copy;
    // The walk uses this as TargetPackage one level down. The new package is already in its
    // parent's slot, so if a deeper element fails, releasing the outermost target reaches it as
    // well.
    State->ThisTarget = Copy;
    return AE_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Package walk

AslStatus UtWalkPackageTree(OperandObject* SourcePackage, void* TargetPackage, PackageWalkCallback Callback,
                            void* Context) {
    if (!IsPackage(SourcePackage) || Callback == nullptr) return AE_BAD_PARAMETER;
    std::vector<PackageWalkState> Stack;
    // The packages on the path from the outermost one down; a package that
    // contains itself would otherwise be walked forever.
    std::unordered_set<const OperandObject*> OnPath = {SourcePackage};
    PackageWalkState State = {SourcePackage, TargetPackage, 0, SourcePackage->Package.Count, nullptr};
    while (true) {
        // End of a level: the package leaves OnPath, the parent state comes back, and its Index
        // moves past the sub-package just finished. An empty package takes this branch at once.
        // With no parent left the walk is complete.
        if (State.Index >= State.Count) {
            if (Stack.empty()) return AE_OK;
            OnPath.erase(State.SourcePackage);
            State = Stack.back();
            Stack.pop_back();
            ++State.Index;
            continue;
        }
        OperandObject* Element = State.SourcePackage->Package.Elements[State.Index];
        // Cleared for each element, so a callback that sets nothing makes a sub-package's target
        // null instead of reusing the one from an earlier sibling.
        State.ThisTarget = nullptr;
        if (!IsPackage(Element)) {
            AslStatus Status = Callback(PackageElementSimple, Element, &State, Context);
            if (AslFailure(Status)) return Status;
            ++State.Index;
            continue;
        }
        // Only packages still being walked are in the set, so the same package may appear twice
        // side by side; it is refused only inside itself. The check comes before the callback,
        // which therefore never sees the repeated package.
        if (!OnPath.insert(Element).second) return AE_AML_CIRCULAR_REFERENCE;
        AslStatus Status = Callback(PackageElementPackage, Element, &State, Context);
        if (AslFailure(Status)) return Status;
        // Saved after the callback and with Index still on the sub-package; the increment happens
        // when this state is popped.
        Stack.push_back(State);
        State = PackageWalkState{Element, State.ThisTarget, 0, Element->Package.Count, nullptr};
    }
}

// ---------------------------------------------------------------------------
// Copies

AslStatus UtCopySimpleObject(OperandObject* Source, OperandObject* Target) {
    if (Source == nullptr || Target == nullptr) return AE_BAD_PARAMETER;
    // A package's elements need their own copies (UtCopyIpackageToIpackage).
    if (Source->Type == TypePackage) return AE_BAD_PARAMETER;
    // The byte copy below overwrites the whole target, so its own count and secondary object are
    // kept aside. Otherwise the copy would start with the source's holders and share its secondary
    // object.
    uint16_t RefCount = Target->RefCount;
    OperandObject* Chain = Target->Chain;
    std::memcpy(static_cast<void*>(Target), Source, sizeof(OperandObject));
    Target->RefCount = RefCount;
    Target->Chain = Chain;
    // String and buffer data is duplicated below, so the copy owns it even when the source only
    // borrowed its bytes.
    Target->Flags &= static_cast<uint8_t>(~ObjBorrowedData);

    switch (Source->Type) {
        case TypeString:
            if (Source->String.Text != nullptr) {
                size_t Size = static_cast<size_t>(Source->String.Length) + 1;
                auto* Text = static_cast<char*>(UtAllocate(Size, ModuleName, __LINE__));
                if (Text == nullptr) {
                    // After the byte copy this pointer still names the source's text. Clearing it
                    // keeps the caller's release of the target from touching memory that belongs
                    // to the source.
                    Target->String.Text = nullptr;
                    Target->String.Length = 0;
                    return AE_NO_MEMORY;
                }
                std::memcpy(Text, Source->String.Text, Size - 1);
                Text[Size - 1] = '\0';
                Target->String.Text = Text;
            }
            break;
        case TypeBuffer:
            if (Source->Buffer.Bytes != nullptr && Source->Buffer.Length != 0) {
                auto* Bytes = static_cast<uint8_t*>(UtAllocate(Source->Buffer.Length, ModuleName, __LINE__));
                if (Bytes == nullptr) {
                    Target->Buffer.Bytes = nullptr;
                    Target->Buffer.Length = 0;
                    return AE_NO_MEMORY;
                }
                std::memcpy(Bytes, Source->Buffer.Bytes, Source->Buffer.Length);
                Target->Buffer.Bytes = Bytes;
            } else {
                // A zero-length source may still carry a pointer; the copy must not keep it, as it
                // would then share the source's memory.
                Target->Buffer.Bytes = nullptr;
            }
            break;
        case TypeReference:
            // The copy holds the target exactly when releasing the copy lets
            // go of it again (see UtUpdateObjectReference); a hold on any
            // other class would never be released.
            if (Source->Reference.RefClass == RefClassIndex || Source->Reference.RefClass == RefClassNamedObject) {
                UtAddReference(Source->Reference.Target);
            }
            break;
        case TypeRegion:
            if (Source->Region.Handler != nullptr) UtAddReference(Source->Region.Handler);
            break;
        case TypeMutex:
            Target->Mutex.OsMutex = 1;
            // The copy is not held by anyone.
            Target->Mutex.AcquisitionDepth = 0;
            // The owner and list links were copied from the source. Left in place, they would make
            // the copy look like a member of a thread's acquired list that never linked it.
            Target->Mutex.OwnerThread = nullptr;
            Target->Mutex.Prev = nullptr;
            Target->Mutex.Next = nullptr;
            Target->Mutex.AcquiredListHead = nullptr;
            break;
        case TypeEvent:
            Target->Event.OsSemaphore = 1;
            break;
        case TypeMethod:
            // The serialization mutex stays with the original method.
            Target->Method.SerialMutex = nullptr;
            break;
        default:
            break;
    }
    return AE_OK;
}

AslStatus UtCopyIpackageToIpackage(OperandObject* Source, OperandObject* Target, WalkState* Walk) {
    (void)Walk;
    if (!IsPackage(Source) || Target == nullptr) return AE_BAD_PARAMETER;
    Target->Type = Source->Type;
    Target->Flags = Source->Flags;
    Target->Package.Count = Source->Package.Count;
    // One slot beyond Count stays null as the end of the array. Count is widened before the
    // addition so that the sum is not computed in 32 bits.
    size_t Size = (static_cast<size_t>(Source->Package.Count) + 1) * sizeof(OperandObject*);
    UtFree(Target->Package.Elements);
    Target->Package.Elements = static_cast<OperandObject**>(UtAllocateZeroed(Size, ModuleName, __LINE__));
    if (Target->Package.Elements == nullptr) {
        ReportError(ModuleName, __LINE__, "Package allocation failure");
        Target->Package.Count = 0;
        return AE_NO_MEMORY;
    }
    AslStatus Status = UtWalkPackageTree(Source, Target, CopyElement, nullptr);
    // Slots not reached yet are null from the zeroed allocation, so this releases just the
    // elements copied so far. After a failed walk the caller must not use or release Target again.
    if (AslFailure(Status)) UtRemoveReference(Target);
    return Status;
}

AslStatus UtCopyIobjectToIobject(OperandObject* Source, OperandObject** Result, WalkState* Walk) {
    if (Source == nullptr || Result == nullptr || UtGetDescriptorType(Source) != RecordKindOperand) {
        return AE_BAD_PARAMETER;
    }
    *Result = nullptr;
    // A package starts with no elements because UtCopyIpackageToIpackage replaces the element
    // array with one of the source's size.
    OperandObject* Target = Source->Type == TypePackage ? UtCreatePackageObject(0) : UtCreateInternalObject(Source->Type);
    if (Target == nullptr) return AE_NO_MEMORY;
    if (Source->Type == TypePackage) {
        AslStatus Status = UtCopyIpackageToIpackage(Source, Target, Walk);
        if (AslFailure(Status)) return Status;  // the target is already released
    } else {
        AslStatus Status = UtCopySimpleObject(Source, Target);
        if (AslFailure(Status)) {
            UtRemoveReference(Target);
            return Status;
        }
    }
    *Result = Target;
    return AE_OK;
}

}  // namespace velt
