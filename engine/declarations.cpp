// engine/declarations.cpp: name strings in operands, the objects of named
// declarations, field preparation, AML mutexes, the interpreter lock and the
// immediate system waits.
#include "engine/declarations.h"

#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

// Default name under which code here reports errors. Functions that report under another module
// name redeclare ModuleName locally, and that declaration hides this one for the rest of the
// function body.
constexpr const char* ModuleName = "excreate";
constexpr uint32_t ModuleComponent = ComponentExecutor;
constexpr const char* NamesModuleName = "exnames";
constexpr const char* PrepModuleName = "exprep";
constexpr const char* MutexModuleName = "exmutex";
constexpr const char* UtilsModuleName = "exutils";

// Accepts upper-case letters, digits and underscore, so a lower-case letter makes a segment
// invalid. It serves the second to fourth characters; the first has its own test in
// PsIsLeadingChar.
bool IsNameChar(uint8_t C) { return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_'; }

// Operand slots are typed as objects but can hold namespace nodes. The cast checks nothing, so the
// caller must know that the slot holds a node, or test the descriptor type first as ExCreateAlias
// does for its target.
NamespaceNode* OperandNode(WalkState* Walk, uint32_t Index) {
    return reinterpret_cast<NamespaceNode*>(Walk->Operands[Index]);
}

// Reads an integer operand leniently: a null slot, a record that is not an operand object, or a
// non-integer object all yield 0 instead of an error. The descriptor type is tested before Type
// because the slot may hold a node.
uint64_t OperandValue(WalkState* Walk, uint32_t Index) {
    OperandObject* Object = Walk->Operands[Index];
    return Object != nullptr && UtGetDescriptorType(Object) == RecordKindOperand && Object->Type == TypeInteger
               ? Object->Integer.Value
               : 0;
}

// Attaches a new object to its node and drops the creator's reference.
AslStatus AttachCreated(NamespaceNode* Node, OperandObject* Object, uint8_t Type) {
    AslStatus Status = NsAttachObject(Node, Object, Type);
    // The reference is dropped whether or not the attach succeeded, so callers return this status
    // directly and must not touch Object afterwards.
    UtRemoveReference(Object);
    return Status;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

AslStatus ExNameSegment(const uint8_t** Aml, const uint8_t* AmlEnd, std::string* Name) {
    constexpr const char* ModuleName = NamesModuleName;
    const uint8_t* P = *Aml;
    // Two kinds of failure are kept apart. AE_CTRL_PENDING means that no name starts here, while
    // AE_AML_BAD_NAME means that one started and is malformed. In both cases *Aml and Name stay as
    // they were.
    if (P >= AmlEnd || !PsIsLeadingChar(*P)) {
        VELT_DEBUG_PRINT(DebugLevelNames, "Leading character is not alpha: %02Xh (not a name)\n",
                         P < AmlEnd ? *P : 0u);
        return AE_CTRL_PENDING;
    }
    // A valid first character with fewer than four bytes left is a truncated segment. This test
    // also keeps the loop below inside the buffer.
    if (AmlEnd - P < 4) return AE_AML_BAD_NAME;
    for (uint32_t I = 1; I < 4; ++I) {
        if (!IsNameChar(P[I])) {
            ReportError(ModuleName, __LINE__, "Bad character 0x%02x in name, at %p", P[I],
                        static_cast<const void*>(P + I));
            return AE_AML_BAD_NAME;
        }
    }
    // Name grows and *Aml advances only once all four characters have passed, so a segment is
    // consumed whole or not at all.
    Name->append(reinterpret_cast<const char*>(P), 4);
    *Aml = P + 4;
    return AE_OK;
}

AslStatus ExGetNameString(uint8_t DataType, const uint8_t* Aml, const uint8_t* AmlEnd, std::string* InternalName,
                          uint32_t* Length) {
    constexpr const char* ModuleName = NamesModuleName;
    // Text is gathered in a local string, so InternalName is written only on success. *Length is
    // reset at once and reads 0 after any failure.
    std::string Name;
    const uint8_t* P = Aml;
    AslStatus Status = AE_OK;
    bool HasPrefix = false;
    *Length = 0;
    // Names inside field lists are a bare four-character segment. Root, parent and multi-segment
    // prefixes are therefore not looked for with these types.
    if (DataType == TypeRegionField || DataType == TypeBankField || DataType == TypeIndexField) {
        Status = ExNameSegment(&P, AmlEnd, &Name);
    } else {
        // A root prefix and parent prefixes exclude each other: one backslash is taken, or else
        // any number of carets.
        if (P < AmlEnd && *P == AML_ROOT_PREFIX) {
            Name.push_back('\\');
            ++P;
            HasPrefix = true;
        } else {
            while (P < AmlEnd && *P == AML_PARENT_PREFIX) {
                Name.push_back('^');
                ++P;
                HasPrefix = true;
            }
        }
        if (P >= AmlEnd) {
            Status = AE_AML_BAD_NAME;
        } else if (*P == AML_DUAL_NAME_PREFIX) {
            // The prefix byte stays in the internal name, so the result is still encoded and is
            // not a dotted path. A root prefix, this byte and two segments give 10 characters and
            // a *Length of 10.
            Name.push_back(static_cast<char>(AML_DUAL_NAME_PREFIX));
            ++P;
            HasPrefix = true;
            Status = ExNameSegment(&P, AmlEnd, &Name);
            if (AslSuccess(Status)) Status = ExNameSegment(&P, AmlEnd, &Name);
        } else if (*P == AML_MULTI_NAME_PREFIX) {
            // Both the prefix and the count byte must be present before P[1] is read.
            if (AmlEnd - P < 2) {
                Status = AE_AML_BAD_NAME;
            } else {
                uint32_t Count = P[1];
                Name.push_back(static_cast<char>(AML_MULTI_NAME_PREFIX));
                // The count is stored as a raw byte, so the string can hold unprintable characters
                // or an embedded zero. Use its size rather than treating it as C text. With a
                // count of 3, the prefix, count and segments take 2 + 12 = 14 bytes.
                Name.push_back(static_cast<char>(Count));
                P += 2;
                HasPrefix = true;
                for (uint32_t I = 0; I < Count && AslSuccess(Status); ++I) Status = ExNameSegment(&P, AmlEnd, &Name);
            }
        } else if (*P == 0) {
            // The terminator is consumed but not stored, so *Length can exceed the size of the
            // string. A root prefix followed by zero gives a one-character name and a *Length of
            // 2.
            ++P;  // null name
        } else {
            Status = ExNameSegment(&P, AmlEnd, &Name);
        }
    }
    // Pending is a fair answer only when nothing was consumed. Once a prefix has been read, a
    // segment must follow, so the same status becomes a hard error.
    if (Status == AE_CTRL_PENDING && HasPrefix) {
        ReportError(ModuleName, __LINE__, "Malformed Name at %p", static_cast<const void*>(P));
        Status = AE_AML_BAD_NAME;
    }
    if (AslFailure(Status)) return Status;
    *InternalName = std::move(Name);
    *Length = static_cast<uint32_t>(P - Aml);
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Declarations

AslStatus ExCreateAlias(WalkState* Walk) {
    NamespaceNode* AliasNode = OperandNode(Walk, 0);
    NamespaceNode* Target = OperandNode(Walk, 1);
    // The target is about to be read as a node, so its descriptor type is confirmed before Type is
    // touched.
    if (AliasNode == nullptr || Target == nullptr || UtGetDescriptorType(Target) != RecordKindNode) {
        return AE_AML_NO_OPERAND;
    }
    // An alias of an alias is bound to the final target. One step is enough for aliases made here,
    // since they were themselves bound to a resolved target.
    if (Target->Type == TypeAlias || Target->Type == TypeMethodAlias) {
        NamespaceNode* Next = NsGetAliasTarget(Target);
        if (Next != nullptr && UtGetDescriptorType(Next) == RecordKindNode) Target = Next;
    }
    switch (Target->Type) {
        // For these types the alias node stores the target node itself in its Object slot, behind
        // a cast. Code that reads Object must check for TypeAlias or TypeMethodAlias first, or it
        // will take a node for an object.
        case TypeInteger: case TypeString: case TypeBuffer: case TypePackage: case TypeDevice: case TypePower:
        case TypeProcessor: case TypeThermal: case TypeBufferField: case TypeScope:
            AliasNode->Type = TypeAlias;
            AliasNode->Object = reinterpret_cast<OperandObject*>(Target);
            return AE_OK;
        // Methods get their own alias type, so a lookup can tell from the alias node alone that
        // the name is callable.
        case TypeMethod:
            AliasNode->Type = TypeMethodAlias;
            AliasNode->Object = reinterpret_cast<OperandObject*>(Target);
            return AE_OK;
        default:
            // Other types need no indirection: both nodes are attached to the same object, and the
            // alias takes on the target's type.
            return NsAttachObject(AliasNode, NsGetAttachedObject(Target), Target->Type);
    }
}

AslStatus ExCreateEvent(WalkState* Walk) {
    OperandObject* Event = UtCreateInternalObject(TypeEvent);
    if (Event == nullptr) return AE_NO_MEMORY;
    Event->Event.OsSemaphore = 1;
    return AttachCreated(OperandNode(Walk, 0), Event, TypeEvent);
}

AslStatus ExCreateMutex(WalkState* Walk) {
    OperandObject* Mutex = UtCreateInternalObject(TypeMutex);
    if (Mutex == nullptr) return AE_NO_MEMORY;
    NamespaceNode* Node = OperandNode(Walk, 0);
    Mutex->Mutex.OsMutex = 1;
    Mutex->Mutex.SyncLevel = static_cast<uint8_t>(OperandValue(Walk, 1));
    // The back pointer supplies the name that MutexName prints in error messages.
    Mutex->Mutex.Node = Node;
    return AttachCreated(Node, Mutex, TypeMutex);
}

AslStatus ExCreateRegion(const uint8_t* AmlStart, uint32_t AmlLength, uint8_t SpaceId, WalkState* Walk) {
    // The node comes from the current parse op and not from the operand list, unlike the other
    // creators here.
    NamespaceNode* Node = Walk->Op != nullptr ? Walk->Op->NsNode : nullptr;
    if (Node == nullptr) return AE_AML_NO_OPERAND;
    // A region that already has an object is left alone, so running the declaration again succeeds
    // without replacing it.
    if (NsGetAttachedObject(Node) != nullptr) return AE_OK;
    // An ID from 11 to 0x7D is only reported; the region is still created with it.
    if (SpaceId >= 11 && SpaceId <= 0x7D) {
        ReportError(ModuleName, __LINE__, "Invalid/unknown Address Space ID: 0x%2.2X", SpaceId);
    }
    VELT_DEBUG_PRINT(DebugLevelInfo, "Region Type - %s (0x%X)\n", UtGetRegionName(SpaceId), SpaceId);
    OperandObject* Region = UtCreateInternalObject(TypeRegion);
    if (Region == nullptr) return AE_NO_MEMORY;
    OperandObject* Extra = Region->Chain;
    if (Extra != nullptr) {
        // The region's address and length are not evaluated here. The AML that computes them is
        // remembered by pointer, not copied, so the table must stay in memory until it has been
        // evaluated.
        Extra->Extra.DeferredAml = AmlStart;
        Extra->Extra.DeferredLength = AmlLength;
        NamespaceNode* Scope = DsCurrentScope(Walk);
        // The scope is kept so that names in the deferred AML can be resolved later as they would
        // be now. Without a current scope, the region's own node stands in.
        Extra->Extra.Scope = Scope != nullptr ? Scope : Node;
    }
    Region->Region.AddressSpace = SpaceId;
    Region->Region.Owner = Node;
    Region->Region.Handler = nullptr;
    return AttachCreated(Node, Region, TypeRegion);
}

AslStatus ExCreateProcessor(WalkState* Walk) {
    OperandObject* Processor = UtCreateInternalObject(TypeProcessor);
    if (Processor == nullptr) return AE_NO_MEMORY;
    // Operands 1 to 3 are read through OperandValue, so a missing one becomes 0. The ID and block
    // length keep only their low 8 bits.
    Processor->Processor.ProcessorId = static_cast<uint8_t>(OperandValue(Walk, 1));
    Processor->Processor.BlockAddress = OperandValue(Walk, 2);
    Processor->Processor.BlockLength = static_cast<uint8_t>(OperandValue(Walk, 3));
    return AttachCreated(OperandNode(Walk, 0), Processor, TypeProcessor);
}

AslStatus ExCreatePowerResource(WalkState* Walk) {
    OperandObject* Power = UtCreateInternalObject(TypePower);
    if (Power == nullptr) return AE_NO_MEMORY;
    Power->Power.SystemLevel = static_cast<uint8_t>(OperandValue(Walk, 1));
    Power->Power.ResourceOrder = static_cast<uint16_t>(OperandValue(Walk, 2));
    return AttachCreated(OperandNode(Walk, 0), Power, TypePower);
}

AslStatus ExCreateMethod(const uint8_t* AmlStart, uint32_t AmlLength, WalkState* Walk) {
    NamespaceNode* Node = OperandNode(Walk, 0);
    if (Node == nullptr) return AE_AML_NO_OPERAND;
    OperandObject* Method = UtCreateInternalObject(TypeMethod);
    if (Method == nullptr) return AE_NO_MEMORY;
    // The body is referenced in place, so the AML buffer must outlive the method object.
    Method->Method.Body = AmlStart;
    Method->Method.BodyLength = AmlLength;
    Method->Method.OwnerId = Walk->OwnerId;
    uint8_t Flags = static_cast<uint8_t>(OperandValue(Walk, 1));
    // The low three bits hold the argument count, bit 3 marks a serialized method and the high
    // four bits hold the sync level. Flags of 0x2B mean 3 arguments, serialized, sync level 2.
    Method->Method.ArgumentCount = Flags & 0x07;
    // The sync level is taken only for serialized methods; for others the high bits are ignored.
    if ((Flags & 0x08) != 0) {
        Method->Method.MethodFlags |= MethodSerialized;
        Method->Method.SyncLevel = static_cast<uint8_t>(Flags >> 4);
    }
    // The node keeps a copy of the argument count, which can be read without going through the
    // method object. It must be set to match ArgumentCount.
    Node->Value = Method->Method.ArgumentCount;
    return AttachCreated(Node, Method, TypeMethod);
}

// ---------------------------------------------------------------------------
// Fields

AslStatus ExDecodeFieldAccess(const OperandObject* Object, uint8_t FieldFlags, uint32_t* ByteAlignment,
                              uint32_t* BitWidth) {
    constexpr const char* ModuleName = PrepModuleName;
    // Only the low four bits select the access type; the remaining flag bits do not matter here.
    // An unknown type returns before either output is written.
    uint32_t AccessType = FieldFlags & 0x0F;
    uint32_t Bits;
    switch (AccessType) {
        // Types 0, 1 and 5 all resolve to byte access.
        case 0: case 1: case 5: Bits = 8; break;
        case 2: Bits = 16; break;
        case 3: Bits = 32; break;
        case 4: Bits = 64; break;
        default:
            ReportError(ModuleName, __LINE__, "Unknown field access type 0x%X", AccessType);
            return AE_AML_OPERAND_VALUE;
    }
    *BitWidth = Bits;
    *ByteAlignment = Object != nullptr && Object->Type == TypeBufferField ? 1 : Bits / 8;
    return AE_OK;
}

AslStatus ExPrepCommonFieldObject(OperandObject* Object, uint8_t FieldFlags, uint8_t FieldAttribute,
                                  uint32_t FieldBitPosition, uint32_t FieldBitLength) {
    Object->CommonField.AccessFlags = FieldFlags;
    Object->CommonField.Attribute = FieldAttribute;
    Object->CommonField.BitLength = FieldBitLength;
    uint32_t Alignment = 0;
    uint32_t Bits = 0;
    AslStatus Status = ExDecodeFieldAccess(Object, FieldFlags, &Alignment, &Bits);
    if (AslFailure(Status)) return Status;
    // AccessWidth is in bytes, while the decoder reports bits: 32 becomes 4.
    Object->CommonField.AccessWidth = static_cast<uint8_t>(Bits / 8);
    uint32_t Byte = FieldBitPosition / 8;
    // The start is rounded down to an access boundary, and the rest is kept as a bit offset. Bit
    // 20 with 4-byte access lies in byte 2, so FirstByte is 0 and FirstBitInByte is 20. A buffer
    // field has alignment 1, which gives 2 and 4 instead.
    Object->CommonField.FirstByte = Byte - Byte % Alignment;
    // The offset counts from FirstByte and can pass 7 with wider accesses. It stays below 64 even
    // for 8-byte access, so it fits in 8 bits.
    Object->CommonField.FirstBitInByte = static_cast<uint8_t>(FieldBitPosition - 8 * Object->CommonField.FirstByte);
    return AE_OK;
}

AslStatus ExPrepFieldValue(const FieldCreateInfo* Info) {
    constexpr const char* ModuleName = PrepModuleName;
    // An index field is reached through its index and data registers, so it needs no region. The
    // other kinds must name a node of region type.
    if (Info->FieldType != TypeIndexField) {
        if (Info->RegionNode == nullptr) {
            ReportError(ModuleName, __LINE__, "Null RegionNode");
            return AE_AML_NO_OPERAND;
        }
        uint8_t Type = NsGetType(Info->RegionNode);
        if (Type != TypeRegion) {
            ReportError(ModuleName, __LINE__, "Needed Region, found type 0x%X (%s)", Type, UtGetTypeName(Type));
            return AE_AML_OPERAND_TYPE;
        }
    }
    OperandObject* Field = UtCreateInternalObject(Info->FieldType);
    if (Field == nullptr) return AE_NO_MEMORY;
    Field->CommonField.Owner = Info->FieldNode;
    AslStatus Status =
        ExPrepCommonFieldObject(Field, Info->FieldFlags, Info->Attribute, Info->FieldBitPosition, Info->FieldBitLength);
    if (AslFailure(Status)) {
        // The field is not attached yet and holds no references to other objects, so deleting it
        // directly is enough.
        UtDeleteObjectDesc(Field);
        return Status;
    }
    switch (Info->FieldType) {
        case TypeRegionField: {
            Field->Field.ContainerRegion = NsGetAttachedObject(Info->RegionNode);
            Field->Field.AccessLength = Info->AccessLength;
            // The field holds a counted reference to its region, so the region object survives for
            // as long as the field uses it.
            if (Field->Field.ContainerRegion != nullptr) UtAddReference(Field->Field.ContainerRegion);
            VELT_DEBUG_PRINT(DebugLevelInfo, "RegionField: BitOff %X, Off %X, Gran %X, Region %p\n",
                             Field->Field.FirstBitInByte, Field->Field.FirstByte, Field->Field.AccessWidth,
                             static_cast<void*>(Field->Field.ContainerRegion));
            break;
        }
        case TypeBankField: {
            // The bank value is stored with the field next to the register that selects the bank,
            // and both that register and the region are referenced.
            Field->BankField.SelectValue = Info->BankValue;
            Field->BankField.ContainerRegion = NsGetAttachedObject(Info->RegionNode);
            Field->BankField.BankSelect = NsGetAttachedObject(Info->RegisterNode);
            if (Field->BankField.ContainerRegion != nullptr) UtAddReference(Field->BankField.ContainerRegion);
            if (Field->BankField.BankSelect != nullptr) UtAddReference(Field->BankField.BankSelect);
            VELT_DEBUG_PRINT(DebugLevelInfo, "Bank Field: BitOff %X, Off %X, Gran %X, Region %p, BankReg %p\n",
                             Field->BankField.FirstBitInByte, Field->BankField.FirstByte,
                             Field->BankField.AccessWidth, static_cast<void*>(Field->BankField.ContainerRegion),
                             static_cast<void*>(Field->BankField.BankSelect));
            break;
        }
        case TypeIndexField: {
            Field->IndexField.IndexRegister = NsGetAttachedObject(Info->RegisterNode);
            Field->IndexField.DataRegister = NsGetAttachedObject(Info->DataRegisterNode);
            // Both registers are required. The test comes before any reference is taken, so the
            // failure path has only the field itself to delete.
            if (Field->IndexField.IndexRegister == nullptr || Field->IndexField.DataRegister == nullptr) {
                ReportError(ModuleName, __LINE__, "Null Index Object during field prep");
                UtDeleteObjectDesc(Field);
                return AE_AML_INTERNAL;
            }
            UtAddReference(Field->IndexField.IndexRegister);
            UtAddReference(Field->IndexField.DataRegister);
            // The fallback to 1 prevents a division by zero in the rounding below.
            uint32_t Width = Field->IndexField.AccessWidth != 0 ? Field->IndexField.AccessWidth : 1;
            // The index value is the byte offset on an access boundary. A field at bit 37 with
            // 4-byte access has FirstByte 4, so 4 is the value to select.
            Field->IndexField.SelectValue = Field->IndexField.FirstByte - Field->IndexField.FirstByte % Width;
            VELT_DEBUG_PRINT(DebugLevelInfo, "IndexField: BitOff %X, Off %X, Value %X, Gran %X, Index %p, Data %p\n",
                             Field->IndexField.FirstBitInByte, Field->IndexField.FirstByte,
                             Field->IndexField.SelectValue, Field->IndexField.AccessWidth,
                             static_cast<void*>(Field->IndexField.IndexRegister),
                             static_cast<void*>(Field->IndexField.DataRegister));
            break;
        }
        default:
            break;
    }
    VELT_DEBUG_PRINT(DebugLevelInfo, "Set NamedObj %p [%4.4s], ObjDesc %p\n", static_cast<void*>(Info->FieldNode),
                     NsNameText(Info->FieldNode->Name), static_cast<void*>(Field));
    // The object is attached under the type the node already carries, not under Info->FieldType.
    return AttachCreated(Info->FieldNode, Field, NsGetType(Info->FieldNode));
}

// ---------------------------------------------------------------------------
// Mutexes

namespace {

// Pushes the mutex on the front of the thread's list, so the list runs from newest to oldest.
// ExReleaseAllMutexes depends on that order. No reference is taken on the mutex.
void LinkMutex(OperandObject* Mutex, ThreadState* Thread) {
    Mutex->Mutex.Prev = nullptr;
    Mutex->Mutex.Next = Thread->AcquiredMutexList;
    if (Thread->AcquiredMutexList != nullptr) Thread->AcquiredMutexList->Mutex.Prev = Mutex;
    Thread->AcquiredMutexList = Mutex;
    // The mutex keeps the address of the list head so that it can be unlinked without knowing its
    // thread. The ThreadState must therefore not move or go away while it holds mutexes.
    Mutex->Mutex.AcquiredListHead = &Thread->AcquiredMutexList;
}

// Works from the links stored in the mutex alone. For one that was never linked all three are
// null, so the call changes nothing.
void UnlinkMutex(OperandObject* Mutex) {
    OperandObject** Head = Mutex->Mutex.AcquiredListHead;
    if (Mutex->Mutex.Next != nullptr) Mutex->Mutex.Next->Mutex.Prev = Mutex->Mutex.Prev;
    if (Mutex->Mutex.Prev != nullptr) {
        // With a predecessor the mutex is in the middle or at the end; without one it is the first
        // entry, and the head must move on instead.
        Mutex->Mutex.Prev->Mutex.Next = Mutex->Mutex.Next;
    } else if (Head != nullptr && *Head == Mutex) {
        *Head = Mutex->Mutex.Next;
    }
    Mutex->Mutex.Prev = nullptr;
    Mutex->Mutex.Next = nullptr;
    Mutex->Mutex.AcquiredListHead = nullptr;
}

const char* MutexName(const OperandObject* Mutex) {
    return Mutex->Mutex.Node != nullptr ? NsNameText(Mutex->Mutex.Node->Name) : "????";
}

uint32_t ThreadNumber(const void* Thread) {
    return Thread != nullptr ? static_cast<uint32_t>(static_cast<const ThreadState*>(Thread)->ThreadId) : 0;
}

}  // namespace

AslStatus ExAcquireMutexObject(uint16_t Timeout, OperandObject* Mutex, ThreadState* Thread) {
    (void)Timeout;
    if (Mutex == nullptr) return AE_BAD_PARAMETER;
    // An owner that acquires again only deepens the count, and each such acquisition needs its own
    // release.
    if (Mutex->Mutex.OwnerThread == Thread && Mutex->Mutex.AcquisitionDepth > 0) {
        ++Mutex->Mutex.AcquisitionDepth;
        return AE_OK;
    }
    Mutex->Mutex.OwnerThread = Thread;
    Mutex->Mutex.AcquisitionDepth = 1;
    return AE_OK;
}

AslStatus ExAcquireMutex(OperandObject* Timeout, OperandObject* Mutex, WalkState* Walk) {
    constexpr const char* ModuleName = MutexModuleName;
    if (Mutex == nullptr) return AE_BAD_PARAMETER;
    ThreadState* Thread = Walk != nullptr ? Walk->Thread : nullptr;
    if (Thread == nullptr) {
        ReportError(ModuleName, __LINE__, "Cannot acquire Mutex [%4.4s], null thread info", MutexName(Mutex));
        return AE_BAD_PARAMETER;
    }
    // Mutexes must be taken in rising order of sync level, which prevents threads from deadlocking
    // on each other. An equal level is allowed: at level 3, a mutex of level 3 or more passes and
    // one of level 2 fails.
    if (Mutex->Mutex.SyncLevel < Thread->CurrentSyncLevel) {
        ReportError(ModuleName, __LINE__, "Cannot acquire Mutex [%4.4s], current SyncLevel is too large (%u)",
                    MutexName(Mutex), Thread->CurrentSyncLevel);
        return AE_AML_MUTEX_ORDER;
    }
    // This must be worked out before the call below, which makes the thread the owner in either
    // case.
    bool AlreadyOwned = Mutex->Mutex.OwnerThread == Thread && Mutex->Mutex.AcquisitionDepth > 0;
    uint16_t Wait = Timeout != nullptr && Timeout->Type == TypeInteger ? static_cast<uint16_t>(Timeout->Integer.Value) : 0;
    AslStatus Status = ExAcquireMutexObject(Wait, Mutex, Thread);
    // A nested acquisition stops here. Going on would overwrite OriginalSyncLevel with the raised
    // level and link the mutex into the list twice.
    if (AslFailure(Status) || AlreadyOwned) return Status;
    // The old level is saved before it is raised. A thread at level 2 that takes a mutex of level
    // 5 saves 2 and runs at 5 until the final release.
    Mutex->Mutex.OriginalSyncLevel = Thread->CurrentSyncLevel;
    Thread->CurrentSyncLevel = Mutex->Mutex.SyncLevel;
    LinkMutex(Mutex, Thread);
    return AE_OK;
}

// Undoes one acquisition without checking who the owner is and without touching the thread's sync
// level; ExReleaseMutex does both around this call.
AslStatus ExReleaseMutexObject(OperandObject* Mutex) {
    if (Mutex == nullptr) return AE_BAD_PARAMETER;
    if (Mutex->Mutex.AcquisitionDepth == 0) return AE_AML_MUTEX_NOT_ACQUIRED;
    --Mutex->Mutex.AcquisitionDepth;
    // The mutex stays owned and linked until the outermost acquisition is released.
    if (Mutex->Mutex.AcquisitionDepth != 0) return AE_OK;
    UnlinkMutex(Mutex);
    Mutex->Mutex.OwnerThread = nullptr;
    return AE_OK;
}

AslStatus ExReleaseMutex(OperandObject* Mutex, WalkState* Walk) {
    constexpr const char* ModuleName = MutexModuleName;
    if (Mutex == nullptr) return AE_BAD_PARAMETER;
    void* Owner = Mutex->Mutex.OwnerThread;
    if (Owner == nullptr || Mutex->Mutex.AcquisitionDepth == 0) {
        ReportError(ModuleName, __LINE__, "Cannot release Mutex [%4.4s], not acquired", MutexName(Mutex));
        return AE_AML_MUTEX_NOT_ACQUIRED;
    }
    ThreadState* Thread = Walk != nullptr ? Walk->Thread : nullptr;
    if (Thread == nullptr) {
        ReportError(ModuleName, __LINE__, "Cannot release Mutex [%4.4s], null thread info", MutexName(Mutex));
        return AE_BAD_PARAMETER;
    }
    // Only the acquiring thread may release, and the message names both threads.
    if (Owner != Thread) {
        ReportError(ModuleName, __LINE__, "Thread %u cannot release Mutex [%4.4s] acquired by thread %u",
                    ThreadNumber(Thread), MutexName(Mutex), ThreadNumber(Owner));
        return AE_AML_NOT_OWNER;
    }
    // The mutex must match the current level, so different levels are released in reverse order.
    // After taking level 2 and then level 5, releasing the first one fails until the second has
    // been released.
    if (Mutex->Mutex.SyncLevel != Thread->CurrentSyncLevel) {
        ReportError(ModuleName, __LINE__, "Cannot release Mutex [%4.4s], SyncLevel mismatch: mutex %u current %u",
                    MutexName(Mutex), Mutex->Mutex.SyncLevel, Thread->CurrentSyncLevel);
        return AE_AML_MUTEX_ORDER;
    }
    uint8_t Restore = Mutex->Mutex.OriginalSyncLevel;
    AslStatus Status = ExReleaseMutexObject(Mutex);
    // The level drops back only on the final release; inner releases leave it raised because the
    // mutex is still held.
    if (AslSuccess(Status) && Mutex->Mutex.AcquisitionDepth == 0) Thread->CurrentSyncLevel = Restore;
    return Status;
}

void ExReleaseAllMutexes(ThreadState* Thread) {
    constexpr const char* ModuleName = MutexModuleName;
    if (Thread == nullptr) return;
    // Each pass unlinks the head, which moves the list on and ends the loop. Nesting is ignored,
    // so a mutex acquired several times is freed in one pass.
    while (Thread->AcquiredMutexList != nullptr) {
        OperandObject* Mutex = Thread->AcquiredMutexList;
        VELT_DEBUG_PRINT(DebugLevelMutexes, "Force-releasing held mutex: %p\n", static_cast<void*>(Mutex));
        UnlinkMutex(Mutex);
        Mutex->Mutex.AcquisitionDepth = 0;
        Mutex->Mutex.OwnerThread = nullptr;
        // Because the newest goes first, the level steps back in order. Starting at 0 with mutexes
        // of level 2 and then 5, it goes from 5 to 2 to 0, the level before the first acquisition.
        Thread->CurrentSyncLevel = Mutex->Mutex.OriginalSyncLevel;
    }
}

// This function and the six after it ignore their arguments and return AE_OK at once. They neither
// block nor change an object's state.
AslStatus ExSystemWaitSemaphore(uintptr_t, uint16_t) { return AE_OK; }
AslStatus ExSystemWaitMutex(uintptr_t, uint16_t) { return AE_OK; }
AslStatus ExSystemSignalEvent(OperandObject*) { return AE_OK; }
AslStatus ExSystemWaitEvent(OperandObject*, OperandObject*) { return AE_OK; }
AslStatus ExSystemResetEvent(OperandObject*) { return AE_OK; }
AslStatus ExSystemDoStall(uint32_t) { return AE_OK; }
AslStatus ExSystemDoSleep(uint64_t) { return AE_OK; }

// ---------------------------------------------------------------------------
// Interpreter lock

void ExEnterInterpreter() {
    constexpr const char* ModuleName = UtilsModuleName;
    // A failure is reported but not returned, so callers cannot tell from this call whether they
    // hold the lock.
    if (AslFailure(UtAcquireMutex(MtxInterpreter))) ReportError(ModuleName, __LINE__, "Could not acquire AML Interpreter mutex");
}

void ExExitInterpreter() {
    constexpr const char* ModuleName = UtilsModuleName;
    if (AslFailure(UtReleaseMutex(MtxInterpreter))) ReportError(ModuleName, __LINE__, "Could not release AML Interpreter mutex");
}

// A pair for giving up the interpreter lock for a while and taking it back. Interpreter state may
// have been changed by another thread in between, so values read earlier should be checked again.
void ExRelinquishInterpreter() { ExExitInterpreter(); }
void ExReacquireInterpreter() { ExEnterInterpreter(); }

}  // namespace velt
