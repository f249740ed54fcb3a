// engine/objects.cpp: operand object creation, reference counting, deletion
// and the printable names of object kinds.
#include "engine/objects.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/region_spaces.h"

namespace velt {

uint8_t IntegerByteWidth = 8;
// Compared by address when a mutex object is deleted, and reset to null then so that it does not
// outlive the object.
OperandObject* GlobalLockMutex = nullptr;

namespace {

constexpr const char* ModuleName = "utdelete";
constexpr uint32_t ModuleComponent = ComponentUtilities;
constexpr const char* ObjectModuleName = "utobject";

// Indexed directly by Reference.RefClass, so the order must follow the class values. The assert
// below checks the number of entries, not their order.
constexpr const char* ReferenceNames[] = {"Local", "Argument", "RefOf", "Index", "DdbHandle", "Named Object",
                                          "Debug"};
static_assert(std::size(ReferenceNames) == RefClassDebug + 1);


bool IsOperand(const void* Object) { return UtGetDescriptorType(Object) == RecordKindOperand; }

// True for types whose objects hold no other objects.
bool IsSimpleElement(uint8_t Type) { return Type == TypeInteger || Type == TypeString || Type == TypeBuffer; }

// Applies the action to every object on a notify handler list.
void UpdateHandlerList(OperandObject* Handler, uint32_t Action) {
    while (Handler != nullptr && IsOperand(Handler)) {
        // Read before the update, because a decrement may free Handler and its link with it.
        OperandObject* Next = Handler->Notify.Next;
        UtUpdateRefCount(Handler, Action);
        Handler = Next;
    }
}

// Removes Region from its handler's region list.
void UnlinkRegionFromHandler(OperandObject* Region, OperandObject* Handler) {
    // Link addresses the pointer that leads to the current entry, first the list head and then
    // each NextOfHandler. Removing the first region therefore needs no special case, and a region
    // that is not on the list changes nothing.
    OperandObject** Link = &Handler->AddressSpace.RegionList;
    while (*Link != nullptr) {
        if (*Link == Region) {
            *Link = Region->Region.NextOfHandler;
            Region->Region.NextOfHandler = nullptr;
            return;
        }
        Link = &(*Link)->Region.NextOfHandler;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

const char* UtGetObjectTypeName(const OperandObject* Object) {
    if (Object == nullptr) return "[NULL Object Descriptor]";
    return UtGetTypeName(Object->Type);
}

const char* UtGetReferenceName(const OperandObject* Object) {
    if (Object == nullptr) return "NULL Object";
    // Each test makes the next read valid: the record kind before Type, Type before RefClass, and
    // the range of RefClass before the table lookup.
    if (!IsOperand(Object)) return "Not an Operand object";
    if (Object->Type != TypeReference) return "Not a Reference object";
    if (Object->Reference.RefClass > RefClassDebug) return "Unknown Reference class";
    return ReferenceNames[Object->Reference.RefClass];
}

const char* UtGetRegionName(uint8_t SpaceId) {
    if (SpaceId >= 0x80) return "UserDefinedRegion";
    if (SpaceId == 0x7E) return "DataTable";
    if (SpaceId == 0x7F) return "FunctionalFixedHW";
    if (SpaceId >= RegionSpaceCountBasic) return "InvalidSpaceId";
    return RegionSpaceNames[SpaceId];
}

// ---------------------------------------------------------------------------
// Creation

OperandObject* UtCreateInternalObjectDbg(const char* Module, uint32_t Line, uint8_t Type) {
    auto* Object = static_cast<OperandObject*>(UtAcquireFromCache(UtGetCache(CacheId::Operand)));
    if (Object == nullptr) {
        ReportError(Module, Line, "Could not allocate an object descriptor");
        return nullptr;
    }
    Object->RecordKind = RecordKindOperand;
    Object->Type = Type;
    // The single reference belongs to the caller, who gives it up with UtRemoveReference.
    Object->RefCount = 1;
    // These are the same three types for which UtDeleteInternalObj fetches a secondary object, so
    // the two lists have to change together.
    if (Type == TypeRegion || Type == TypeBufferField || Type == TypeBankField) {
        auto* Extra = static_cast<OperandObject*>(UtAcquireFromCache(UtGetCache(CacheId::Operand)));
        if (Extra == nullptr) {
            ReportError(Module, Line, "Could not allocate an object descriptor");
            // Only the bare descriptor exists at this point, so it goes straight back to the cache
            // without the type-specific deletion.
            UtDeleteObjectDesc(Object);
            return nullptr;
        }
        Extra->RecordKind = RecordKindOperand;
        Extra->Type = TypeExtra;
        Extra->RefCount = 1;
        // From here the extra object belongs to Object and is released along with it, not through
        // a reference of its own.
        Object->Chain = Extra;
    }
    return Object;
}

OperandObject* UtCreateIntegerObject(uint64_t Value) {
    OperandObject* Object = UtCreateInternalObjectDbg(ObjectModuleName, __LINE__, TypeInteger);
    if (Object != nullptr) Object->Integer.Value = Value;
    return Object;
}

// Length does not count the terminator: a Length of 5 allocates six zeroed bytes, so the text is
// an empty, terminated string until the caller fills it.
OperandObject* UtCreateStringObject(uint32_t Length) {
    OperandObject* Object = UtCreateInternalObjectDbg(ObjectModuleName, __LINE__, TypeString);
    if (Object == nullptr) return nullptr;
    auto* Text = static_cast<char*>(UtAllocateZeroed(static_cast<size_t>(Length) + 1, ObjectModuleName, __LINE__));
    if (Text == nullptr) {
        ReportError(ObjectModuleName, __LINE__, "Could not allocate size %u", Length + 1);
        // Takes the count from 1 to 0, which sends the object through the normal deletion path.
        UtRemoveReference(Object);
        return nullptr;
    }
    Object->String.Text = Text;
    Object->String.Length = Length;
    return Object;
}

OperandObject* UtCreateBufferObject(uint32_t Length) {
    OperandObject* Object = UtCreateInternalObjectDbg(ObjectModuleName, __LINE__, TypeBuffer);
    if (Object == nullptr) return nullptr;
    // An empty buffer gets no allocation and is still a valid result, so callers must check Length
    // before using Bytes.
    if (Length != 0) {
        auto* Bytes = static_cast<uint8_t*>(UtAllocateZeroed(Length, ObjectModuleName, __LINE__));
        if (Bytes == nullptr) {
            ReportError(ObjectModuleName, __LINE__, "Could not allocate size %u", Length);
            UtRemoveReference(Object);
            return nullptr;
        }
        Object->Buffer.Bytes = Bytes;
    }
    Object->Buffer.Length = Length;
    // Marks the contents as final already, so the buffer can be used as it is.
    Object->Flags |= ObjEvaluated;
    return Object;
}

OperandObject* UtCreatePackageObject(uint32_t Count) {
    OperandObject* Object = UtCreateInternalObjectDbg(ObjectModuleName, __LINE__, TypePackage);
    if (Object == nullptr) return nullptr;
    // One slot more than Count keeps a null entry after the last element. With 8-byte pointers, a
    // Count of 3 needs 4 * 8 = 32 bytes.
    size_t Size = (static_cast<size_t>(Count) + 1) * sizeof(OperandObject*);
    auto* Elements = static_cast<OperandObject**>(UtAllocateZeroed(Size, ObjectModuleName, __LINE__));
    if (Elements == nullptr) {
        ReportError(ObjectModuleName, __LINE__, "Could not allocate size %u", static_cast<uint32_t>(Size));
        UtRemoveReference(Object);
        return nullptr;
    }
    // The slots start out null, and UtUpdateObjectReference skips null elements, so a partly
    // filled package can be released at any time.
    Object->Package.Elements = Elements;
    Object->Package.Count = Count;
    return Object;
}

bool UtValidInternalObject(const void* Object) {
    constexpr const char* ModuleName = "utobject";
    if (Object == nullptr) {
        VELT_DEBUG_PRINT(DebugLevelExec, "**** Null Object Ptr\n");
        return false;
    }
    // Namespace nodes fail this test as well, which is why UtRemoveReference sorts them out before
    // calling here.
    if (IsOperand(Object)) return true;
    VELT_DEBUG_PRINT(DebugLevelExec, "%p is not not an ACPI operand obj [%s]\n", Object,
                     UtGetDescriptorName(Object));
    return false;
}

// Returns the descriptor alone. Payload, chained objects and held references must have been dealt
// with before, and RefCount is not consulted.
void UtDeleteObjectDesc(OperandObject* Object) {
    if (Object == nullptr) return;
    if (!IsOperand(Object)) {
        ReportError(ObjectModuleName, __LINE__, "%p is not an ACPI Operand object [%s]", static_cast<void*>(Object),
                    UtGetDescriptorName(Object));
        return;
    }
    UtReleaseToCache(UtGetCache(CacheId::Operand), Object);
}

// ---------------------------------------------------------------------------
// Deletion

void UtDeleteInternalObj(OperandObject* Object) {
    // Runs when the last reference goes or on a forced delete. The switch lets go of what the type
    // holds and notes a payload in Data and an extra object in Secondary; both are freed after it,
    // and the descriptor last.
    if (Object == nullptr || !IsOperand(Object)) return;
    OperandObject* Secondary = nullptr;
    void* Data = nullptr;

    switch (Object->Type) {
        case TypeString:
            VELT_DEBUG_PRINT(DebugLevelAllocations, "**** String %p, ptr %p\n", static_cast<void*>(Object),
                             static_cast<void*>(Object->String.Text));
            // Borrowed text has another owner, so Data stays null and only the descriptor is
            // released.
            if ((Object->Flags & ObjBorrowedData) == 0) Data = Object->String.Text;
            break;
        case TypeBuffer:
            VELT_DEBUG_PRINT(DebugLevelAllocations, "**** Buffer %p, ptr %p\n", static_cast<void*>(Object),
                             static_cast<void*>(Object->Buffer.Bytes));
            if ((Object->Flags & ObjBorrowedData) == 0) Data = Object->Buffer.Bytes;
            break;
        case TypePackage:
            VELT_DEBUG_PRINT(DebugLevelAllocations, " **** Package of count %X\n", Object->Package.Count);
            // Only the pointer array is freed here. The references to the elements are dropped by
            // UtUpdateObjectReference, which reads the array before the package can be deleted.
            Data = Object->Package.Elements;
            break;
        case TypeDevice:
        case TypeProcessor:
        case TypeThermal: {
            OperandObject* Handler = Object->Device.AddressHandler;
            // The list is detached first, so the object no longer points to handlers that are
            // about to be released.
            Object->Device.AddressHandler = nullptr;
            while (Handler != nullptr && IsOperand(Handler)) {
                // Fetched first because dropping the reference may free Handler.
                OperandObject* Next = Handler->AddressSpace.Next;
                UtRemoveReference(Handler);
                Handler = Next;
            }
            break;
        }
        case TypeEvent:
            Object->Event.OsSemaphore = 0;
            break;
        case TypeMethod:
            if (Object->Method.SerialMutex != nullptr) {
                // The method holds one reference to its mutex; the mutex itself survives if others
                // still hold it.
                UtRemoveReference(Object->Method.SerialMutex);
                Object->Method.SerialMutex = nullptr;
            }
            break;
        case TypeMutex:
            // The global lock mutex is not unlinked from a list; only the shared pointer to it is
            // cleared.
            if (Object == GlobalLockMutex) {
                GlobalLockMutex = nullptr;
            } else {
                // Unlink from the owning thread's list of acquired mutexes.
                OperandObject* Prev = Object->Mutex.Prev;
                OperandObject* Next = Object->Mutex.Next;
                // Without a predecessor the object should be the head, but the head moves only if
                // it really points to this object. Deleting A from the list A, B leaves B as head
                // with a null Prev.
                if (Prev != nullptr) {
                    Prev->Mutex.Next = Next;
                } else if (Object->Mutex.AcquiredListHead != nullptr &&
                           *Object->Mutex.AcquiredListHead == Object) {
                    *Object->Mutex.AcquiredListHead = Next;
                }
                if (Next != nullptr) Next->Mutex.Prev = Prev;
            }
            Object->Mutex.OsMutex = 0;
            break;
        case TypeRegion: {
            // Fetched before the handler is detached, because the deactivation call needs the
            // region context stored in it.
            Secondary = NsGetSecondaryObject(Object);
            OperandObject* Handler = Object->Region.Handler;
            if (Secondary != nullptr && Handler != nullptr && IsOperand(Handler)) {
                // The order matters: the region leaves the handler's list, the handler's Setup is
                // told to deactivate it, and only then is the handler's reference dropped, since
                // that may free the handler.
                UnlinkRegionFromHandler(Object, Handler);
                if ((Handler->AddressSpace.HandlerFlags & HandlerDefaultInstalled) != 0 &&
                    Handler->AddressSpace.Setup != nullptr) {
                    (void)Handler->AddressSpace.Setup(Object, RegionDeactivate, Handler->AddressSpace.Context,
                                                      &Secondary->Extra.RegionContext);
                }
                Object->Region.Handler = nullptr;
                UtRemoveReference(Handler);
            }
            break;
        }
        case TypeBufferField:
        case TypeBankField:
            Secondary = NsGetSecondaryObject(Object);
            break;
        default:
            break;
    }

    // Null for types without a separate payload, for borrowed data and for empty buffers.
    if (Data != nullptr) {
        VELT_DEBUG_PRINT(DebugLevelAllocations, "Deleting Object Subptr %p\n", Data);
        UtFree(Data);
    }
    if (Secondary != nullptr) {
        // The secondary object may carry an attached data object after it,
        // which belongs to the node, not to this object.
        Object->Chain = nullptr;
        // Goes straight to the cache, bypassing the reference count, as this object is its only
        // owner.
        UtDeleteObjectDesc(Secondary);
    }
    VELT_DEBUG_PRINT(DebugLevelAllocations, "Deleting Object %p [%s]\n", static_cast<void*>(Object),
                     UtGetObjectTypeName(Object));
    UtDeleteObjectDesc(Object);
}

// ---------------------------------------------------------------------------
// Reference counting

void UtUpdateRefCount(OperandObject* Object, uint32_t Action) {
    // Changes the count of this one object and does not follow its sub-objects;
    // UtUpdateObjectReference does that.
    if (Object == nullptr || !IsOperand(Object)) return;
    // The warning at the end tests this earlier value, so the increment that first passes
    // MaxReferenceCount is silent and the next one warns.
    uint16_t Count = Object->RefCount;
    switch (Action) {
        case RefIncrement:
            Object->RefCount = static_cast<uint16_t>(Count + 1);
            VELT_DEBUG_PRINT(DebugLevelAllocations, "Obj %p Refs=%X, [Incremented]\n", static_cast<void*>(Object),
                             static_cast<uint32_t>(Object->RefCount));
            break;
        case RefDecrement:
            if (Count == 0) {
                // Over-release: the object was freed with its last reference
                // already, so it is not freed again.
                VELT_DEBUG_PRINT(DebugLevelAllocations, "Obj %p Refs=%X, can't decrement! (Set to 0)\n",
                                 static_cast<void*>(Object), 0u);
                break;
            }
            Object->RefCount = static_cast<uint16_t>(Count - 1);
            if (Object->Type == TypeMethod) {
                VELT_DEBUG_PRINT(DebugLevelAllocations, "Method Obj %p Refs=%X, [Decremented]\n",
                                 static_cast<void*>(Object), static_cast<uint32_t>(Object->RefCount));
            } else {
                VELT_DEBUG_PRINT(DebugLevelAllocations, "Obj %p Refs=%X, [Decremented]\n",
                                 static_cast<void*>(Object), static_cast<uint32_t>(Object->RefCount));
            }
            // Must stay after the debug output above, which still reads the object.
            if (Object->RefCount == 0) UtDeleteInternalObj(Object);
            break;
        case RefForceDelete:
            // Deletes whatever the count was, so no other holder may use its pointer afterwards.
            Object->RefCount = 0;
            VELT_DEBUG_PRINT(DebugLevelAllocations, "Obj %p Refs=%X, Force delete! (Set to 0)\n",
                             static_cast<void*>(Object), static_cast<uint32_t>(Count));
            UtDeleteInternalObj(Object);
            break;
        default:
            ReportError(ModuleName, __LINE__, "Unknown action (0x%X)", Action);
            break;
    }
    // The object may be gone by now; only the count read before is used.
    if (Count > MaxReferenceCount) {
        ReportWarning(ModuleName, __LINE__, "Large Reference Count (0x%X) in object %p", static_cast<uint32_t>(Count),
                      static_cast<void*>(Object));
    }
}

AslStatus UtUpdateObjectReference(OperandObject* Object, uint32_t Action) {
    // Objects still to visit; sub-objects are always handled before the
    // container that held them is itself updated.
    std::vector<OperandObject*> Pending;
    // Each action on a container is also applied to what it holds, whether or not a count reaches
    // zero, so adds and removes must be paired through this walk. A package and its integer, both
    // at 1, go to 2 and 2 on an add, back to 1 and 1 on a remove, and are both freed by the next
    // remove. A null Object does nothing.
    OperandObject* Current = Object;
    while (Current != nullptr) {
        OperandObject* Next = nullptr;
        // Nodes can turn up as package elements or reference targets. They are not counted here
        // and nothing below them is followed.
        if (UtGetDescriptorType(Current) == RecordKindNode) {
            VELT_DEBUG_PRINT(DebugLevelAllocations, "Object %p is NS handle\n", static_cast<void*>(Current));
        } else if (IsOperand(Current)) {
            switch (Current->Type) {
                case TypePackage:
                    for (uint32_t I = 0; I < Current->Package.Count; ++I) {
                        OperandObject* Element = Current->Package.Elements[I];
                        if (Element == nullptr) continue;
                        // Integers, strings and buffers hold nothing further, so they are updated
                        // on the spot and need no place in Pending.
                        if (IsOperand(Element) && IsSimpleElement(Element->Type)) {
                            UtUpdateRefCount(Element, Action);
                        } else {
                            // Nested packages, references and nodes wait here; they are visited
                            // after the package itself has been updated.
                            Pending.push_back(Element);
                        }
                    }
                    break;
                case TypeDevice:
                case TypePower:
                case TypeProcessor:
                case TypeThermal:
                    // Notify handlers follow every count change of the object, while its address
                    // handlers are released just once, when UtDeleteInternalObj runs.
                    UpdateHandlerList(Current->Device.SystemNotify, Action);
                    UpdateHandlerList(Current->Device.DeviceNotify, Action);
                    break;
                case TypeBufferField:
                    Next = Current->BufferField.ContainerBuffer;
                    break;
                case TypeRegionField:
                    Next = Current->Field.ContainerRegion;
                    break;
                case TypeBankField:
                    // Of the two sub-objects, one is followed at once through Next and the other
                    // waits in Pending.
                    Next = Current->BankField.BankSelect;
                    if (Current->BankField.ContainerRegion != nullptr) {
                        Pending.push_back(Current->BankField.ContainerRegion);
                    }
                    break;
                case TypeIndexField:
                    Next = Current->IndexField.IndexRegister;
                    if (Current->IndexField.DataRegister != nullptr) {
                        Pending.push_back(Current->IndexField.DataRegister);
                    }
                    break;
                case TypeReference:
                    // Other reference classes leave the count of their target alone, so holding
                    // such a reference does not keep the target alive through this walk.
                    if (Current->Reference.RefClass == RefClassIndex ||
                        Current->Reference.RefClass == RefClassNamedObject) {
                        Next = Current->Reference.Target;
                    }
                    break;
                default:
                    break;
            }
            // A decrement may free Current together with its element array, so everything needed
            // from it has been copied to Next or Pending by now.
            UtUpdateRefCount(Current, Action);
        }
        // Pending is used only when the current chain ends, newest entry first: nested packages A
        // and B are visited as B, then A. The walk is over when both are empty.
        if (Next == nullptr && !Pending.empty()) {
            Next = Pending.back();
            Pending.pop_back();
        }
        Current = Next;
    }
    return AE_OK;
}

void UtAddReference(OperandObject* Object) {
    // Null, nodes and other non-operand records are left unchanged, with only a debug message.
    if (!UtValidInternalObject(Object)) return;
    VELT_DEBUG_PRINT(DebugLevelAllocations, "Obj %p Current Refs=%X [To Be Incremented]\n",
                     static_cast<void*>(Object), static_cast<uint32_t>(Object->RefCount));
    (void)UtUpdateObjectReference(Object, RefIncrement);
}

void UtRemoveReference(OperandObject* Object) {
    // Null and namespace nodes are accepted quietly, so callers can release a pointer without
    // first checking which of these it is. After the call an operand object may be gone, so the
    // caller must not use the pointer unless it holds another reference.
    if (Object == nullptr || UtGetDescriptorType(Object) == RecordKindNode) return;
    if (!UtValidInternalObject(Object)) return;
    VELT_DEBUG_PRINT(DebugLevelAllocations, "Obj %p Current Refs=%X [To Be Decremented]\n",
                     static_cast<void*>(Object), static_cast<uint32_t>(Object->RefCount));
    (void)UtUpdateObjectReference(Object, RefDecrement);
}

}  // namespace velt
