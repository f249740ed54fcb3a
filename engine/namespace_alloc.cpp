// engine/namespace_alloc.cpp: node creation, installation and deletion, the
// child index, and objects attached to nodes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/namespace_index.h"
#include "engine/objects.h"
#include "engine/parser.h"

namespace velt {

NsWalkStateServices NsWalkServices = {};

namespace {

constexpr const char* ModuleName = "nsalloc";
constexpr uint32_t ModuleComponent = ComponentNamespace;
constexpr const char* ObjectModuleName = "nsobject";
constexpr const char* UtilsModuleName = "nsutils";

// ---------------------------------------------------------------------------
// Child index

// Open addressing with linear probing: one probe sequence touches adjacent
// slots, so a search costs a line or two even three quarters full, when the
// table grows (half as large as at half full, and as fast). 16-byte slots,
// four to a line; the found child confirms its parent (name, parent fixed).
struct ChildSlot {
    NamespaceNode* Child;  // null: the slot is free
    uint32_t Name;
    uint32_t Hash;  // low 32 bits of the key's hash: the index and a first check
};

class ChildTable {
public:
    NamespaceNode* Find(const NamespaceNode* Parent, uint32_t Name) const {
        if (Parent == nullptr || Slots.empty()) return nullptr;
        for (size_t Hash = HashOf(Parent, Name), I = Hash & Mask;; I = (I + 1) & Mask) {
            const ChildSlot& Slot = Slots[I];
            if (Slot.Child == nullptr) return nullptr;
            if (Slot.Name == Name && Slot.Hash == Hash && Slot.Child->Parent == Parent) return Slot.Child;
        }
    }

    // Keeps an existing entry for the same key.
    void Insert(NamespaceNode* Child) {
        if ((Count + 1) * 4 > Slots.size() * 3) Grow();
        uint32_t Hash = HashOf(Child->Parent, Child->Name);
        size_t I = Hash & Mask;
        for (;; I = (I + 1) & Mask) {
            const ChildSlot& Slot = Slots[I];
            if (Slot.Child == nullptr) break;
            if (Slot.Name == Child->Name && Slot.Hash == Hash && Slot.Child->Parent == Child->Parent) return;
        }
        Slots[I] = ChildSlot{Child, Child->Name, Hash};
        ++Count;
    }

    // Removes the entry of Child's key when it records Child.
    void Remove(const NamespaceNode* Child) {
        if (Slots.empty()) return;
        size_t I = HashOf(Child->Parent, Child->Name) & Mask;
        for (;; I = (I + 1) & Mask) {
            const ChildSlot& Slot = Slots[I];
            if (Slot.Child == nullptr) return;
            if (Slot.Child == Child) break;
        }
        size_t Hole = I;
        for (size_t J = (Hole + 1) & Mask; Slots[J].Child != nullptr; J = (J + 1) & Mask) {
            size_t Want = Slots[J].Hash & Mask;
            // The entry at J may move into the hole when its home is not in
            // the cyclic range (Hole, J].
            bool InRange = Hole <= J ? (Want > Hole && Want <= J) : (Want > Hole || Want <= J);
            if (!InRange) {
                Slots[Hole] = Slots[J];
                Hole = J;
            }
        }
        Slots[Hole] = ChildSlot{};
        --Count;
    }

    // Empties the table; the larger slot array waits for the next growth.
    void Clear() {
        if (Slots.size() > Kept.size()) Kept.swap(Slots);
        Slots = {};
        Count = 0;
        Mask = 0;
    }

private:
    static uint32_t HashOf(const NamespaceNode* Parent, uint32_t Name) {
        uint64_t Value = reinterpret_cast<uintptr_t>(Parent);
        Value ^= static_cast<uint64_t>(Name) * 0x9E3779B97F4A7C15ull;
        Value ^= Value >> 29;
        Value *= 0xBF58476D1CE4E5B9ull;
        return static_cast<uint32_t>(Value ^ (Value >> 32));
    }

    void Grow() {
        std::vector<ChildSlot> Old = std::move(Slots);
        if (Old.empty()) Slots.swap(Kept);  // the first growth after Clear
        Slots.assign(std::max<size_t>(Slots.size(), Old.empty() ? 1024 : Old.size() * 2), ChildSlot{});
        Mask = Slots.size() - 1;
        Count = 0;
        for (const ChildSlot& Slot : Old) {
            if (Slot.Child == nullptr) continue;
            size_t I = Slot.Hash & Mask;
            while (Slots[I].Child != nullptr) I = (I + 1) & Mask;
            Slots[I] = Slot;
            ++Count;
        }
    }

    std::vector<ChildSlot> Slots;
    std::vector<ChildSlot> Kept;  // after Clear: a namespace built again grows as large
    size_t Count = 0;
    size_t Mask = 0;
};

// Constant-initialised (no guard on every look-up); the namespace deleted at
// exit is deleted before it, since that handler is registered later.
constinit ChildTable ChildIndexTable;
ChildTable& ChildIndex() { return ChildIndexTable; }

void DeleteSubtree(NamespaceNode* Top);

// Deletes one node that is no longer linked: its object, an attached data
// object, then the record itself.
void DeleteNode(NamespaceNode* Node) {
    NsIndexRemove(Node);
    NsDetachObject(Node);
    OperandObject* Data = Node->Object;
    if (Data != nullptr && UtGetDescriptorType(Data) == RecordKindOperand && Data->Type == TypeData) {
        if (Data->Data.DeleteHandler != nullptr) Data->Data.DeleteHandler(Node, Data->Data.UserData);
        Node->Object = nullptr;
        UtRemoveReference(Data);
    }
    UtReleaseToCache(UtGetCache(CacheId::Namespace), Node);
}

}  // namespace

NamespaceNode* NsIndexFind(const NamespaceNode* Parent, uint32_t Name) { return ChildIndex().Find(Parent, Name); }

void NsIndexInsert(NamespaceNode* Child) {
    if (Child == nullptr || Child->Parent == nullptr) return;
    ChildIndex().Insert(Child);
}

void NsIndexRemove(const NamespaceNode* Child) {
    if (Child == nullptr || Child->Parent == nullptr) return;
    ChildIndex().Remove(Child);
}

void NsIndexClear() { ChildIndex().Clear(); }

// ---------------------------------------------------------------------------
// Creation and installation

NamespaceNode* NsCreateNode(uint32_t Name) {
    VELT_TRACE_ENTRY();
    auto* Node = static_cast<NamespaceNode*>(UtAcquireFromCache(UtGetCache(CacheId::Namespace)));
    if (Node == nullptr) return Trace.ExitPointer(static_cast<NamespaceNode*>(nullptr));
    Node->Name = Name;
    Node->RecordKind = RecordKindNode;
    return Trace.ExitPointer(Node);
}

void NsInstallNode(WalkState* Walk, NamespaceNode* Parent, NamespaceNode* Node, uint8_t Type) {
    VELT_TRACE_ENTRY();
    if (Parent == nullptr || Node == nullptr) return;

    // Append at the end of the child list, keeping creation order. Children
    // are only appended here and all deleted at once (NsDeleteChildren), and a
    // node starts cleared: LastChild is the last child or nothing, so that
    // child, long out of the cache in a large namespace, is never read.
    NamespaceNode* Tail = Parent->LastChild;
    (Tail == nullptr ? Parent->Child : Tail->Peer) = Node;
    Parent->LastChild = Node;
    Node->Parent = Parent;
    Node->Peer = nullptr;
    Node->Type = Type;
    Node->OwnerId = 0;
    if (Walk != nullptr) {
        if (NsWalkServices.OwnerId != nullptr) Node->OwnerId = NsWalkServices.OwnerId(Walk);
        if (NsWalkServices.NodeInstalled != nullptr) NsWalkServices.NodeInstalled(Walk, Parent);
    }
    NsIndexInsert(Node);
}

// ---------------------------------------------------------------------------
// Deletion

void NsDeleteChildren(NamespaceNode* Parent) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Parent));
    if (Parent == nullptr) return;
    NamespaceNode* Child = Parent->Child;
    while (Child != nullptr) {
        NamespaceNode* Next = Child->Peer;
        if (Child->Child != nullptr) {
            ReportError(ModuleName, __LINE__, "Found a grandchild! P=%p C=%p", static_cast<void*>(Parent),
                        static_cast<void*>(Child));
            // Delete the whole subtree so nothing below the child is lost.
            DeleteSubtree(Child);
        }
        DeleteNode(Child);
        Child = Next;
    }
    Parent->Child = nullptr;
    Parent->LastChild = nullptr;
}

namespace {

void DeleteSubtree(NamespaceNode* Top) {
    // Depth first without recursion: detach objects on the way down, delete
    // each node's children once all of them have been visited.
    NamespaceNode* Parent = Top;
    NamespaceNode* Child = nullptr;
    while (true) {
        Child = Child != nullptr ? Child->Peer : Parent->Child;
        if (Child != nullptr) {
            NsDetachObject(Child);
            if (Child->Child != nullptr) {
                Parent = Child;
                Child = nullptr;
            }
            continue;
        }
        NsDeleteChildren(Parent);
        if (Parent == Top) break;
        Child = Parent;
        Parent = Parent->Parent;
    }
}

}  // namespace

void NsDeleteNamespaceSubtree(NamespaceNode* Top) {
    VELT_TRACE_ENTRY();
    if (Top == NsRootMarker) Top = RootNode;
    if (Top == nullptr) return;
    MutexHold Hold(MtxNamespace);
    DeleteSubtree(Top);
}

void NsTerminate() {
    VELT_TRACE_ENTRY();
    if (RootNode == nullptr) return;
    // The module-level code of the load passes runs in its scopes and goes with
    // it; the child index goes at once, before the nodes, not node by node.
    PsReleaseModuleCode();
    NsIndexClear();
    NsDeleteNamespaceSubtree(RootNode);
    NsDetachObject(RootNode);
    RootNode = nullptr;
    GpeScopeNode = nullptr;
}

// ---------------------------------------------------------------------------
// Attached objects

AslStatus NsAttachObject(NamespaceNode* Node, OperandObject* Object, uint8_t Type) {
    VELT_TRACE_ENTRY();
    if (Node == nullptr) {
        ReportError(ObjectModuleName, __LINE__, "Null NamedObj handle");
        return Trace.Exit(AE_BAD_PARAMETER);
    }
    if (Object == nullptr && Type != TypeAny) {
        ReportError(ObjectModuleName, __LINE__, "Null object, but type not ACPI_TYPE_ANY");
        return Trace.Exit(AE_BAD_PARAMETER);
    }
    if (UtGetDescriptorType(Node) != RecordKindNode) {
        ReportError(ObjectModuleName, __LINE__, "Invalid handle %p [%s]", static_cast<void*>(Node),
                    UtGetDescriptorName(Node));
        return Trace.Exit(AE_BAD_PARAMETER);
    }
    if (Node->Object == Object) return Trace.Exit(AE_OK);

    // A node given as the object stands for its own attached object.
    if (Object != nullptr && UtGetDescriptorType(Object) == RecordKindNode) {
        auto* Source = reinterpret_cast<NamespaceNode*>(Object);
        if (Source->Object != nullptr) {
            Type = Source->Type;
            Object = Source->Object;
        }
    }

    NsDetachObject(Node);
    OperandObject* Remaining = Node->Object;  // an attached data object, if any
    if (Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand) {
        UtAddReference(Object);
        if (Remaining != nullptr && Remaining != Object) {
            OperandObject* Last = Object;
            while (Last->Chain != nullptr && Last->Chain != Remaining) Last = Last->Chain;
            Last->Chain = Remaining;
        }
    }
    Node->Type = Type;
    Node->Object = Object;
    return Trace.Exit(AE_OK);
}

void NsDetachObject(NamespaceNode* Node) {
    VELT_TRACE_ENTRY();
    if (Node == nullptr) return;
    OperandObject* Object = Node->Object;
    if (Object == nullptr) return;
    // An alias holds its target node, which may already be gone: never look at it.
    if (Node->Type == TypeAlias || Node->Type == TypeMethodAlias) {
        Node->Object = nullptr;
        Node->Type = TypeAny;
        return;
    }
    bool IsOperand = UtGetDescriptorType(Object) == RecordKindOperand;
    if (IsOperand && Object->Type == TypeData) return;

    if (IsOperand && (Node->Flags & NodeAllocatedAml) != 0 && Object->Type == TypeMethod) {
        UtFree(const_cast<uint8_t*>(Object->Method.Body));
        Object->Method.Body = nullptr;
    }

    Node->Object = nullptr;
    if (IsOperand) {
        // Keep a data object that follows the operand (after its secondary
        // object, if it has one) on the node, and cut it off the operand.
        OperandObject* Holder = Object;
        OperandObject* Next = Object->Chain;
        if (Next != nullptr && UtGetDescriptorType(Next) == RecordKindOperand && Next->Type != TypeData) {
            Holder = Next;
            Next = Next->Chain;
        }
        if (Next != nullptr && UtGetDescriptorType(Next) == RecordKindOperand && Next->Type == TypeData) {
            Node->Object = Next;
            Holder->Chain = nullptr;
        }
    }
    Node->Type = TypeAny;
    UtRemoveReference(Object);
}

OperandObject* NsGetAttachedObject(const NamespaceNode* Node) {
    if (Node == nullptr) {
        ReportWarning(ObjectModuleName, __LINE__, "Null Node ptr");
        return nullptr;
    }
    OperandObject* Object = Node->Object;
    if (Object == nullptr) return nullptr;
    uint8_t Kind = UtGetDescriptorType(Object);
    if (Kind == RecordKindNode) return Object;
    if (Kind == RecordKindOperand && Object->Type != TypeData) return Object;
    return nullptr;
}

OperandObject* NsGetSecondaryObject(const OperandObject* Object) {
    if (Object == nullptr || UtGetDescriptorType(Object) != RecordKindOperand || Object->Type == TypeData) {
        return nullptr;
    }
    OperandObject* Next = Object->Chain;
    if (Next == nullptr || UtGetDescriptorType(Next) != RecordKindOperand || Next->Type == TypeData) return nullptr;
    return Next;
}

uint8_t NsGetType(const NamespaceNode* Node) {
    if (Node == nullptr) {
        ReportWarning(UtilsModuleName, __LINE__, "Null Node parameter");
        return TypeAny;
    }
    return Node->Type;
}

}  // namespace velt
