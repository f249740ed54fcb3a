// engine/objects.h: the engine's values (operand objects) by type, their
// creation, reference counting, deletion and copying, the package walk,
// string-to-integer conversion and 64-bit division.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/namespace.h"
#include "engine/status.h"

namespace velt {

struct WalkState;

// Integer width of the table being processed: 4 (32-bit) or 8 (64-bit).
extern uint8_t IntegerByteWidth;

// Common object flags.
inline constexpr uint8_t ObjIsConstant = 0x01;
inline constexpr uint8_t ObjBorrowedData = 0x02;
inline constexpr uint8_t ObjEvaluated = 0x04;

// Method flags.
inline constexpr uint8_t MethodModuleLevel = 0x01;
inline constexpr uint8_t MethodSerialized = 0x04;
inline constexpr uint8_t MethodSerializationPending = 0x08;
inline constexpr uint8_t MethodModifiedNamespace = 0x10;

// Reference classes.
inline constexpr uint8_t RefClassLocal = 0;
inline constexpr uint8_t RefClassArg = 1;
inline constexpr uint8_t RefClassRefOf = 2;
inline constexpr uint8_t RefClassIndex = 3;
inline constexpr uint8_t RefClassDdbHandle = 4;
inline constexpr uint8_t RefClassNamedObject = 5;
inline constexpr uint8_t RefClassDebug = 6;

// Region setup request passed to a handler's setup operation.
inline constexpr uint32_t RegionDeactivate = 1;

// Address handler flags.
inline constexpr uint8_t HandlerDefaultInstalled = 0x01;

using MethodImplementation = AslStatus (*)(WalkState* Walk);
using DataDeleteHandler = void (*)(NamespaceNode* Node, void* Data);
using RegionSetupHandler = AslStatus (*)(OperandObject* Region, uint32_t Function, void* HandlerContext,
                                         void** RegionContext);

struct IntegerMembers {
    uint64_t Value;
};
struct StringMembers {
    char* Text;
    uint32_t Length;
};
struct BufferMembers {
    uint8_t* Bytes;
    uint32_t Length;
    uint32_t DeferredLength;
    const uint8_t* DeferredAml;
    NamespaceNode* Owner;
};
struct PackageMembers {
    NamespaceNode* Owner;
    OperandObject** Elements;  // Count + 1 slots, the last always empty
    const uint8_t* DeferredAml;
    uint32_t DeferredLength;
    uint32_t Count;
};
struct EventMembers {
    uintptr_t OsSemaphore;
};
struct MethodMembers {
    uint8_t MethodFlags;
    uint8_t ArgumentCount;
    uint8_t SyncLevel;
    OperandObject* SerialMutex;
    const uint8_t* Body;
    MethodImplementation Dispatch;
    uint32_t BodyLength;
    uint8_t ActiveCount;
    uint8_t OwnerId;
};
struct MutexMembers {
    uint8_t SyncLevel;
    uint16_t AcquisitionDepth;
    uintptr_t OsMutex;
    void* OwnerThread;
    OperandObject* Prev;  // links in the owning thread's acquired list
    OperandObject* Next;
    OperandObject** AcquiredListHead;  // head of that list while linked
    NamespaceNode* Node;
    uint8_t OriginalSyncLevel;
};
struct RegionMembers {
    uint8_t AddressSpace;
    uint8_t RegionFlags;
    NamespaceNode* Owner;
    uint64_t Address;
    uint32_t Length;
    OperandObject* Handler;
    OperandObject* NextOfHandler;
};
// Device and Thermal; Processor and Power start with the same members.
struct DeviceMembers {
    OperandObject* SystemNotify;
    OperandObject* DeviceNotify;
    OperandObject* AddressHandler;
};
struct ProcessorMembers {
    OperandObject* SystemNotify;
    OperandObject* DeviceNotify;
    OperandObject* AddressHandler;
    uint8_t ProcessorId;
    uint8_t BlockLength;
    uint64_t BlockAddress;
};
struct PowerMembers {
    OperandObject* SystemNotify;
    OperandObject* DeviceNotify;
    OperandObject* AddressHandler;
    uint8_t SystemLevel;
    uint16_t ResourceOrder;
};
// Members shared by every field kind; each field kind starts with them, so
// CommonField reads them whatever the kind.
struct FieldMembers {
    uint8_t AccessFlags;
    uint8_t Attribute;
    uint8_t AccessWidth;
    NamespaceNode* Owner;
    uint32_t BitLength;
    uint32_t FirstByte;
    uint32_t SelectValue;
    uint8_t FirstBitInByte;
    uint8_t AccessLength;
};
struct BufferFieldMembers {
    uint8_t AccessFlags;
    uint8_t Attribute;
    uint8_t AccessWidth;
    NamespaceNode* Owner;
    uint32_t BitLength;
    uint32_t FirstByte;
    uint32_t SelectValue;
    uint8_t FirstBitInByte;
    uint8_t AccessLength;
    OperandObject* ContainerBuffer;
};
struct RegionFieldMembers {
    uint8_t AccessFlags;
    uint8_t Attribute;
    uint8_t AccessWidth;
    NamespaceNode* Owner;
    uint32_t BitLength;
    uint32_t FirstByte;
    uint32_t SelectValue;
    uint8_t FirstBitInByte;
    uint8_t AccessLength;
    OperandObject* ContainerRegion;
};
struct BankFieldMembers {
    uint8_t AccessFlags;
    uint8_t Attribute;
    uint8_t AccessWidth;
    NamespaceNode* Owner;
    uint32_t BitLength;
    uint32_t FirstByte;
    uint32_t SelectValue;
    uint8_t FirstBitInByte;
    uint8_t AccessLength;
    OperandObject* ContainerRegion;
    OperandObject* BankSelect;
};
struct IndexFieldMembers {
    uint8_t AccessFlags;
    uint8_t Attribute;
    uint8_t AccessWidth;
    NamespaceNode* Owner;
    uint32_t BitLength;
    uint32_t FirstByte;
    uint32_t SelectValue;
    uint8_t FirstBitInByte;
    uint8_t AccessLength;
    OperandObject* IndexRegister;
    OperandObject* DataRegister;
};
struct ReferenceMembers {
    uint8_t RefClass;
    uint8_t TargetKind;
    uint32_t Number;
    OperandObject* Target;  // target object; a node (cast) for named references
    NamespaceNode* TargetNode;
    OperandObject** Slot;  // referenced package element slot
};
struct NotifyMembers {
    NamespaceNode* Node;
    uint32_t HandlerType;
    void* Handler;
    void* Context;
    OperandObject* Next;
};
struct AddrHandlerMembers {
    uint8_t SpaceId;
    uint8_t HandlerFlags;
    void* Handler;
    NamespaceNode* Node;
    void* Context;
    RegionSetupHandler Setup;
    OperandObject* RegionList;
    OperandObject* Next;
};
struct ExtraMembers {
    NamespaceNode* Scope;
    void* RegionContext;
    const uint8_t* DeferredAml;
    uint32_t DeferredLength;
};
struct DataMembers {
    DataDeleteHandler DeleteHandler;
    void* UserData;
};

struct OperandObject {
    OperandObject* Chain;  // secondary object or attached data object
    uint8_t RecordKind;    // RecordKindOperand
    uint8_t Type;
    uint16_t RefCount;
    uint8_t Flags;
    union {
        IntegerMembers Integer;
        StringMembers String;
        BufferMembers Buffer;
        PackageMembers Package;
        EventMembers Event;
        MethodMembers Method;
        MutexMembers Mutex;
        RegionMembers Region;
        DeviceMembers Device;
        DeviceMembers Thermal;
        ProcessorMembers Processor;
        PowerMembers Power;
        FieldMembers CommonField;
        BufferFieldMembers BufferField;
        RegionFieldMembers Field;
        BankFieldMembers BankField;
        IndexFieldMembers IndexField;
        ReferenceMembers Reference;
        NotifyMembers Notify;
        AddrHandlerMembers AddressSpace;
        ExtraMembers Extra;
        DataMembers Data;
    };
};
static_assert(offsetof(OperandObject, RecordKind) == RecordKindOffset);

// The global lock mutex object created with the predefined names.
extern OperandObject* GlobalLockMutex;

// Printable names.
const char* UtGetObjectTypeName(const OperandObject* Object);  // "[NULL Object Descriptor]" if missing
const char* UtGetReferenceName(const OperandObject* Object);
const char* UtGetRegionName(uint8_t SpaceId);

// ---------------------------------------------------------------------------
// Creation. Every creator returns an object with RefCount 1, or nothing.
OperandObject* UtCreateInternalObjectDbg(const char* ModuleName, uint32_t Line, uint8_t Type);
inline OperandObject* UtCreateInternalObject(uint8_t Type) {
    return UtCreateInternalObjectDbg("utobject", 0, Type);
}
OperandObject* UtCreateIntegerObject(uint64_t Value);
OperandObject* UtCreateStringObject(uint32_t Length);
OperandObject* UtCreateBufferObject(uint32_t Length);
OperandObject* UtCreatePackageObject(uint32_t Count);

bool UtValidInternalObject(const void* Object);
void UtDeleteObjectDesc(OperandObject* Object);

// ---------------------------------------------------------------------------
// Reference counting.
inline constexpr uint32_t RefIncrement = 0;
inline constexpr uint32_t RefDecrement = 1;
inline constexpr uint32_t RefForceDelete = 2;
inline constexpr uint16_t MaxReferenceCount = 0x800;

void UtAddReference(OperandObject* Object);
void UtRemoveReference(OperandObject* Object);
void UtUpdateRefCount(OperandObject* Object, uint32_t Action);
AslStatus UtUpdateObjectReference(OperandObject* Object, uint32_t Action);
void UtDeleteInternalObj(OperandObject* Object);

// ---------------------------------------------------------------------------
// Copying and the package walk.

// One level of the package walk: the package being walked, the target given
// for it, the element being visited and the element count. A callback that
// sees a sub-package sets ThisTarget to the target to use inside it.
struct PackageWalkState {
    OperandObject* SourcePackage;
    void* TargetPackage;
    uint32_t Index;
    uint32_t Count;
    void* ThisTarget;
};

inline constexpr uint8_t PackageElementSimple = 0;
inline constexpr uint8_t PackageElementPackage = 1;

using PackageWalkCallback = AslStatus (*)(uint8_t ElementKind, OperandObject* SourceElement,
                                          PackageWalkState* State, void* Context);

AslStatus UtWalkPackageTree(OperandObject* SourcePackage, void* TargetPackage, PackageWalkCallback Callback,
                            void* Context);
AslStatus UtCopyIobjectToIobject(OperandObject* Source, OperandObject** Result, WalkState* Walk);
AslStatus UtCopyIpackageToIpackage(OperandObject* Source, OperandObject* Target, WalkState* Walk);
// The simple (non-package) copy of one object into an existing target.
AslStatus UtCopySimpleObject(OperandObject* Source, OperandObject* Target);

// ---------------------------------------------------------------------------
// Conversion and arithmetic.

// String to integer; Base 0 for the ToInteger rules, 16 for implicit conversion.
AslStatus UtStroul64(const char* String, uint32_t Base, uint64_t* Result);

AslStatus UtShortDivide(uint64_t Dividend, uint32_t Divisor, uint64_t* Quotient, uint32_t* Remainder);
AslStatus UtDivide(uint64_t Dividend, uint64_t Divisor, uint64_t* Quotient, uint64_t* Remainder);

}  // namespace velt
