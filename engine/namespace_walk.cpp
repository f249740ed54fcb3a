// engine/namespace_walk.cpp: the depth-first namespace walk, the debug dumps
// built on it, and the owner-id allocator.
#include <cstdint>

#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/objects.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "nswalk";
constexpr uint32_t ModuleComponent = ComponentNamespace;
constexpr const char* OwnerModuleName = "utownerid";

// ---------------------------------------------------------------------------
// Owner-id mask: 256 bits, id N is bit N-1. The last bit (id 256) is reserved.
constexpr uint32_t OwnerMaskWords = 8;
// Starts with only the reserved bit set. Word 7, bit 31 would give id 256, which does not fit the
// uint8_t id and would come out as 0, the value that means no id is held.
uint32_t OwnerIdMask[OwnerMaskWords] = {0, 0, 0, 0, 0, 0, 0, 0x80000000};
uint32_t LastOwnerIdWord = 0;
// May hold 32 after bit 31 was handed out; the next search then finds nothing left in that word
// and moves on to bit 0 of the following one.
uint32_t NextOwnerIdBit = 0;

AslStatus DumpCallback(NamespaceNode* Node, uint32_t Level, void* Context, void** ReturnValue) {
    (void)Context;
    (void)ReturnValue;
    NsDumpOneObject(Node, Level);
    return AE_OK;
}

}  // namespace

// ---------------------------------------------------------------------------
// Walk

AslStatus NsWalkNamespace(NamespaceNode* StartNode, uint32_t Flags, NsWalkCallback Callback, void* Context) {
    VELT_TRACE_ENTRY();
    // StartNode only supplies the first Parent: the callback sees its descendants, not the node
    // itself. NsRootMarker is resolved first, so the null check also catches a root that is not
    // set up yet.
    if (StartNode == NsRootMarker) StartNode = RootNode;
    if (StartNode == nullptr || Callback == nullptr) return Trace.Exit(AE_BAD_PARAMETER);

    // Pre-order over the subtree without recursion: Parent is the node whose
    // children are being visited, Child the last one visited.
    NamespaceNode* Parent = StartNode;
    NamespaceNode* Child = nullptr;
    // Level is the depth below StartNode, 1 for its children. Climbing out of StartNode brings it
    // to 0 and ends the loop before the new Parent is dereferenced.
    uint32_t Level = 1;
    while (Level > 0) {
        Child = Child != nullptr ? Child->Peer : Parent->Child;
        if (Child == nullptr) {
            // Every child of Parent is done: continue after Parent.
            --Level;
            // The finished parent becomes the last visited child, so the next pass moves on to its
            // Peer.
            Child = Parent;
            Parent = Parent->Parent;
            continue;
        }
        // Skipping happens before the descent, so the whole subtree of a temporary node is left
        // out unless NsWalkTemporary is given.
        if ((Child->Flags & NodeTemporary) != 0 && (Flags & NsWalkTemporary) == 0) continue;

        void* ReturnValue = nullptr;
        // With NsWalkUnlock the caller must hold MtxNamespace. It is free only during the callback
        // and is taken again before the walk reads another link.
        if ((Flags & NsWalkUnlock) != 0) (void)UtReleaseMutex(MtxNamespace);
        AslStatus Status = Callback(Child, Level, Context, &ReturnValue);
        if ((Flags & NsWalkUnlock) != 0) (void)UtAcquireMutex(MtxNamespace);

        if (Status == AE_CTRL_TERMINATE) return Trace.Exit(AE_OK);
        // Leaves out the children of this node but goes on with its peers, because Child stays
        // set.
        if (Status == AE_CTRL_DEPTH) continue;
        if (Status != AE_OK) return Trace.Exit(Status);
        if (Child->Child != nullptr) {
            Parent = Child;
            Child = nullptr;
            ++Level;
        }
    }
    return Trace.Exit(AE_OK);
}

// ---------------------------------------------------------------------------
// Debug dumps

void NsDumpOneObject(const NamespaceNode* Node, uint32_t Level) {
    if (Node == nullptr || !DebugEnabled(DebugLevelExec, ModuleComponent)) return;
    const OperandObject* Object = NsGetAttachedObject(Node);
    // The indent is two columns per level, and %4.4s keeps the name exactly four characters wide.
    ConsolePrint("%*s%4.4s %-12s %p", static_cast<int>(2 * Level), "", UtGetNodeName(Node),
                 UtGetTypeName(Node->Type), static_cast<const void*>(Object));
    // Type and the members read below are valid only for operand records, so the record kind is
    // checked first.
    if (Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand) {
        switch (Object->Type) {
            case TypeInteger:
                ConsolePrint(" = %8.8X%8.8X", static_cast<uint32_t>(Object->Integer.Value >> 32),
                             static_cast<uint32_t>(Object->Integer.Value));
                break;
            case TypeString:
                ConsolePrint(" Len %.2X", Object->String.Length);
                break;
            case TypeBuffer:
                ConsolePrint(" Len %.2X", Object->Buffer.Length);
                break;
            case TypePackage:
                ConsolePrint(" Elements %.2X", Object->Package.Count);
                break;
            case TypeMethod:
                ConsolePrint(" Args %X Len %.4X", Object->Method.ArgumentCount, Object->Method.BodyLength);
                break;
            default:
                break;
        }
    }
    ConsolePrint("\n");
}

void NsDumpTables(NamespaceNode* StartNode) {
    if (!DebugEnabled(DebugLevelExec, ModuleComponent)) return;
    // Null means the root here, whereas NsWalkNamespace rejects it.
    if (StartNode == nullptr || StartNode == NsRootMarker) StartNode = RootNode;
    if (StartNode == nullptr) return;
    (void)NsWalkNamespace(StartNode, NsWalkTemporary, DumpCallback, nullptr);
}

// ---------------------------------------------------------------------------
// Owner ids

AslStatus UtAllocateOwnerId(uint8_t* OwnerId) {
    if (OwnerId == nullptr) return AE_BAD_PARAMETER;
    // The variable must be 0 on entry, otherwise the id it already holds would be overwritten and
    // never released.
    if (*OwnerId != 0) {
        ReportError(OwnerModuleName, __LINE__, "Owner ID [0x%2.2X] already exists", *OwnerId);
        return AE_ALREADY_EXISTS;
    }
    MutexHold Hold(MtxCaches);
    // Start after the last id handed out; one extra word covers the bits of
    // the first word that came before the starting bit.
    uint32_t Word = LastOwnerIdWord;
    uint32_t Bit = NextOwnerIdBit;
    // Starting at word 2, bit 5, the nine passes cover the rest of word 2, words 3 to 7, 0 and 1,
    // then word 2 again. A hit at word 1, bit 3 gives id 3 + 32 + 1 = 36.
    for (uint32_t Tried = 0; Tried <= OwnerMaskWords; ++Tried) {
        if (Word >= OwnerMaskWords) Word = 0;
        for (; Bit < 32; ++Bit) {
            if ((OwnerIdMask[Word] & (1u << Bit)) == 0) {
                OwnerIdMask[Word] |= 1u << Bit;
                LastOwnerIdWord = Word;
                NextOwnerIdBit = Bit + 1;
                *OwnerId = static_cast<uint8_t>(Bit + 32 * Word + 1);
                VELT_DEBUG_PRINT(DebugLevelAllocations, "Allocated OwnerId: %2.2X\n", *OwnerId);
                return AE_OK;
            }
        }
        Bit = 0;
        ++Word;
    }
    ReportError(OwnerModuleName, __LINE__, "Could not allocate new OwnerId (255 max), AE_OWNER_ID_LIMIT");
    return AE_OWNER_ID_LIMIT;
}

// The search position stays put, so a freed id is not reused until the search comes round to it.
// Zeroing the variable makes a second release through it do nothing.
void UtReleaseOwnerId(uint8_t* OwnerId) {
    if (OwnerId == nullptr || *OwnerId == 0) return;
    MutexHold Hold(MtxCaches);
    // Reverses the allocation formula: id 36 gives index 35, which is word 1, bit 3.
    uint32_t Index = static_cast<uint32_t>(*OwnerId) - 1;
    OwnerIdMask[Index / 32] &= ~(1u << (Index % 32));
    *OwnerId = 0;
}

void UtResetOwnerIds() {
    for (uint32_t& Word : OwnerIdMask) Word = 0;
    // The loop above also cleared the reserved bit, so it has to be set again before the next
    // allocation.
    OwnerIdMask[OwnerMaskWords - 1] = 0x80000000;
    LastOwnerIdWord = 0;
    NextOwnerIdBit = 0;
}

}  // namespace velt
