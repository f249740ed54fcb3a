// engine/namespace.h: the tree of named ACPI objects, the object type numbering,
// internal (AML) and external (ASL) name forms, name search and creation, the
// namespace walk and owner ids.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/status.h"

namespace velt {

struct OperandObject;
struct ParseOp;
struct WalkState;

// ---------------------------------------------------------------------------
// Record kinds. Every engine record handed around by pointer carries this byte
// right after its first pointer-sized link field.
inline constexpr uint8_t RecordKindNone = 0;
inline constexpr uint8_t RecordKindCached = 1;
inline constexpr uint8_t RecordKindStateGeneric = 2;
inline constexpr uint8_t RecordKindStateUpdate = 3;
inline constexpr uint8_t RecordKindStatePackage = 4;
inline constexpr uint8_t RecordKindStateControl = 5;
inline constexpr uint8_t RecordKindStateRootParseScope = 6;
inline constexpr uint8_t RecordKindStateParseScope = 7;
inline constexpr uint8_t RecordKindStateWalkScope = 8;
inline constexpr uint8_t RecordKindStateResult = 9;
inline constexpr uint8_t RecordKindStateNotify = 10;
inline constexpr uint8_t RecordKindStateThread = 11;
inline constexpr uint8_t RecordKindWalk = 12;
// 13 is RecordKindParser (engine/parseop.h).
inline constexpr uint8_t RecordKindOperand = 14;
inline constexpr uint8_t RecordKindNode = 15;
inline constexpr uint8_t RecordKindMax = 15;

// Offset of the record-kind byte in every engine record.
inline constexpr size_t RecordKindOffset = sizeof(void*);

// Reads the record kind of any engine record; 0 for a missing pointer.
inline uint8_t UtGetDescriptorType(const void* Record) {
    return Record ? static_cast<const uint8_t*>(Record)[RecordKindOffset] : RecordKindNone;
}

// "Operand", "Node", ... for a record; "NULL OBJECT" when missing.
const char* UtGetDescriptorName(const void* Record);

// ---------------------------------------------------------------------------
// Object types.
inline constexpr uint8_t TypeAny = 0;
inline constexpr uint8_t TypeInteger = 1;
inline constexpr uint8_t TypeString = 2;
inline constexpr uint8_t TypeBuffer = 3;
inline constexpr uint8_t TypePackage = 4;
inline constexpr uint8_t TypeFieldUnit = 5;
inline constexpr uint8_t TypeDevice = 6;
inline constexpr uint8_t TypeEvent = 7;
inline constexpr uint8_t TypeMethod = 8;
inline constexpr uint8_t TypeMutex = 9;
inline constexpr uint8_t TypeRegion = 10;
inline constexpr uint8_t TypePower = 11;
inline constexpr uint8_t TypeProcessor = 12;
inline constexpr uint8_t TypeThermal = 13;
inline constexpr uint8_t TypeBufferField = 14;
inline constexpr uint8_t TypeDdbHandle = 15;
inline constexpr uint8_t TypeDebugObject = 16;
inline constexpr uint8_t TypeExternalMax = 16;  // last type visible to ACPI
inline constexpr uint8_t TypeRegionField = 17;
inline constexpr uint8_t TypeBankField = 18;
inline constexpr uint8_t TypeIndexField = 19;
inline constexpr uint8_t TypeReference = 20;
inline constexpr uint8_t TypeAlias = 21;
inline constexpr uint8_t TypeMethodAlias = 22;
inline constexpr uint8_t TypeNotify = 23;
inline constexpr uint8_t TypeAddrHandler = 24;
inline constexpr uint8_t TypeResourceDesc = 25;
inline constexpr uint8_t TypeResourceField = 26;
inline constexpr uint8_t TypeScope = 27;
inline constexpr uint8_t TypeExtra = 28;
inline constexpr uint8_t TypeData = 29;
inline constexpr uint8_t TypeInvalid = 30;
inline constexpr uint8_t TypeMax = 30;

// Printable type name; "UNDEFINED" above 30.
const char* UtGetTypeName(uint32_t Type);

// Per-type properties. A type of 30 or above gives the warning
// "Invalid Object Type 0x%X" and has neither property. Every name looked up
// asks them, so they are bit tests inline; only the warning calls out.
namespace NsTypeDetail {
inline constexpr uint32_t ValidTypeCount = 30;
inline constexpr uint32_t ScopeTypes = (1u << TypeDevice) | (1u << TypeMethod) | (1u << TypePower) |
                                       (1u << TypeProcessor) | (1u << TypeThermal) | (1u << TypeResourceDesc) |
                                       (1u << TypeResourceField) | (1u << TypeScope);
inline constexpr uint32_t LocalTypes = (1u << TypeResourceDesc) | (1u << TypeResourceField);
// The warning for a type outside the table; always false.
bool ReportInvalidType(uint32_t Type);
}  // namespace NsTypeDetail

inline bool NsOpensScope(uint32_t Type) {
    if (Type >= NsTypeDetail::ValidTypeCount) return NsTypeDetail::ReportInvalidType(Type);
    return ((NsTypeDetail::ScopeTypes >> Type) & 1) != 0;
}
inline bool NsLocal(uint32_t Type) {
    if (Type >= NsTypeDetail::ValidTypeCount) return NsTypeDetail::ReportInvalidType(Type);
    return ((NsTypeDetail::LocalTypes >> Type) & 1) != 0;
}

// ---------------------------------------------------------------------------
// Namespace node.

// Node flags.
inline constexpr uint8_t NodeTemporary = 0x02;
inline constexpr uint8_t NodeExternal = 0x08;
inline constexpr uint8_t NodeAllocatedAml = 0x40;
inline constexpr uint8_t NodeReferenced = 0x80;

struct NamespaceNode {
    OperandObject* Object;  // attached object; for an Alias the target node (cast)
    uint8_t RecordKind;     // RecordKindNode
    uint8_t Type;
    uint8_t Flags;
    uint8_t OwnerId;
    uint32_t Name;  // NameSeg, first character in the low byte
    NamespaceNode* Parent;
    NamespaceNode* Child;  // first child
    NamespaceNode* Peer;   // next sibling, creation order
    ParseOp* Op;           // declaring parse op
    uint32_t Value;        // method argument count or resource tag bit offset
    uint32_t Length;       // resource tag bit length
    NamespaceNode* LastChild;  // tail of the child list, so appending is O(1)
};
static_assert(offsetof(NamespaceNode, RecordKind) == RecordKindOffset);

// NameSeg helpers: a name read as a 32-bit value keeps the first character in
// the low byte, so "%4.4s" of its address prints it.
inline uint32_t NsMakeName(const char* Seg) {
    return static_cast<uint32_t>(static_cast<uint8_t>(Seg[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(Seg[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(Seg[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(Seg[3])) << 24);
}
inline const char* NsNameText(const uint32_t& Name) { return reinterpret_cast<const char*>(&Name); }

// The node an Alias or MethodAlias node points to.
inline NamespaceNode* NsGetAliasTarget(const NamespaceNode* Node) {
    return reinterpret_cast<NamespaceNode*>(Node->Object);
}

// The root node (nullptr until NsRootInitialize and after NsTerminate), the
// "\_GPE" scope and the root marker accepted by NsWalkNamespace.
extern NamespaceNode* RootNode;
extern NamespaceNode* GpeScopeNode;
inline NamespaceNode* const NsRootMarker = reinterpret_cast<NamespaceNode*>(~uintptr_t{0});

// Number of NsLookup calls since start.
extern uint32_t NsLookupCount;

// Name of a node: "NULL", the quoted root, "####" for a non-node, else the
// four characters after repair. The text stays valid until the next call.
const char* UtGetNodeName(const NamespaceNode* Node);

// ---------------------------------------------------------------------------
// Interpreter modes and lookup flags.
enum class InterpreterMode : uint8_t { LoadPass1 = 1, LoadPass2 = 2, Execute = 3 };

inline constexpr uint32_t LookupNone = 0x00;
inline constexpr uint32_t LookupSearchParent = 0x01;
inline constexpr uint32_t LookupNoScopePush = 0x02;
inline constexpr uint32_t LookupErrorIfFound = 0x08;
inline constexpr uint32_t LookupPrefixIsScope = 0x10;
inline constexpr uint32_t LookupExternal = 0x20;
inline constexpr uint32_t LookupTemporary = 0x40;

// Services the namespace needs from the walk state, which the dispatcher owns.
// The dispatcher fills these in; an empty entry means the walk state offers
// nothing (owner id 0, no opcode, no scope stack, no method).
struct NsWalkStateServices {
    uint8_t (*OwnerId)(const WalkState* Walk);
    uint16_t (*CurrentOpcode)(const WalkState* Walk);
    AslStatus (*PushScope)(WalkState* Walk, NamespaceNode* Node, uint8_t Type);
    // Called after a node was installed under Parent; marks an executing
    // method whose own node is not Parent as having modified the namespace.
    void (*NodeInstalled)(WalkState* Walk, NamespaceNode* Parent);
};
extern NsWalkStateServices NsWalkServices;

// ---------------------------------------------------------------------------
// Name conversion.

// Replaces every character that is not 'A'-'Z', '0'-'9', '_' (or '!' in the
// fourth place) by '*', with a warning when anything changed.
void UtRepairName(char* Name);
void UtRepairName(uint32_t* Name);

// True when UtRepairName would leave the NameSeg as it is: every segment
// looked up is checked, and nearly all of them are sound.
namespace NsNameDetail {
// Bit 0: valid in the first three places; bit 1: valid in the fourth.
struct CharTable {
    uint8_t Bits[256] = {};
};
inline constexpr CharTable ValidChars = [] {
    CharTable Table;
    for (int C = 0; C < 256; ++C) {
        bool Plain = (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
        Table.Bits[C] = static_cast<uint8_t>(Plain ? 3 : C == '!' ? 2 : 0);
    }
    return Table;
}();
static_assert(ValidChars.Bits['A'] == 3 && ValidChars.Bits['_'] == 3 && ValidChars.Bits['!'] == 2 &&
              ValidChars.Bits['a'] == 0 && ValidChars.Bits['*'] == 0);
}  // namespace NsNameDetail

inline bool NsNameSegIsValid(uint32_t Name) {
    const uint8_t* Bits = NsNameDetail::ValidChars.Bits;
    return (Bits[Name & 0xFF] & Bits[(Name >> 8) & 0xFF] & Bits[(Name >> 16) & 0xFF] & 1) != 0 &&
           (Bits[Name >> 24] & 2) != 0;
}

// External "\_SB.PCI0" → internal AML name bytes (zero-terminated).
AslStatus NsInternalizeName(std::string_view External, std::string* Internal);
// Internal AML name → external text; Length (optional) receives the size of
// the result including its terminator.
AslStatus NsExternalizeName(std::string_view Internal, uint32_t* Length, std::string* External);

// Full external path of a node ("\_SB_.PCI0"); empty when it cannot be built.
std::string NsGetExternalPathname(const NamespaceNode* Node);
// The same into a caller's buffer of BufferSize bytes (terminator included).
AslStatus NsHandleToPathname(const NamespaceNode* Node, char* Buffer, size_t BufferSize);
// Prints the full path of a node through the console.
void NsPrintPathname(const NamespaceNode* Node);

// ---------------------------------------------------------------------------
// Name search and creation.

AslStatus NsRootInitialize();
AslStatus NsLookup(NamespaceNode* PrefixNode, const char* InternalName, uint8_t Type, InterpreterMode Mode,
                   uint32_t Flags, WalkState* Walk, NamespaceNode** Result);
AslStatus NsGetNode(const char* Pathname, NamespaceNode* PrefixNode, uint32_t Flags, NamespaceNode** Result);
AslStatus NsSearchAndEnter(uint32_t Name, WalkState* Walk, NamespaceNode* Scope, InterpreterMode Mode,
                           uint8_t Type, uint32_t Flags, NamespaceNode** Result);
AslStatus NsSearchOneScope(uint32_t Name, NamespaceNode* Scope, uint8_t Type, NamespaceNode** Result);
AslStatus NsSearchParentTree(uint32_t Name, NamespaceNode* Scope, uint8_t Type, NamespaceNode** Result);

// Node allocation. Child lists must only be changed through NsInstallNode and
// the deletion functions, which keep the child index in step.
NamespaceNode* NsCreateNode(uint32_t Name);
void NsInstallNode(WalkState* Walk, NamespaceNode* Parent, NamespaceNode* Node, uint8_t Type);
void NsDeleteChildren(NamespaceNode* Parent);
void NsDeleteNamespaceSubtree(NamespaceNode* Parent);
void NsTerminate();

// Attached objects.
AslStatus NsAttachObject(NamespaceNode* Node, OperandObject* Object, uint8_t Type);
void NsDetachObject(NamespaceNode* Node);
OperandObject* NsGetAttachedObject(const NamespaceNode* Node);
OperandObject* NsGetSecondaryObject(const OperandObject* Object);
uint8_t NsGetType(const NamespaceNode* Node);

// ---------------------------------------------------------------------------
// Namespace walk.

inline constexpr uint32_t NsWalkUnlock = 0x1;     // release the namespace mutex around callbacks
inline constexpr uint32_t NsWalkTemporary = 0x2;  // visit temporary nodes as well

using NsWalkCallback = AslStatus (*)(NamespaceNode* Node, uint32_t Level, void* Context, void** ReturnValue);

AslStatus NsWalkNamespace(NamespaceNode* StartNode, uint32_t Flags, NsWalkCallback Callback, void* Context);

// Debug dumps, printed only when DebugLevel asks for them.
void NsDumpOneObject(const NamespaceNode* Node, uint32_t Level);
void NsDumpTables(NamespaceNode* StartNode);

// ---------------------------------------------------------------------------
// Owner ids.
AslStatus UtAllocateOwnerId(uint8_t* OwnerId);
void UtReleaseOwnerId(uint8_t* OwnerId);
// Forgets every id handed out (a fresh start).
void UtResetOwnerIds();

}  // namespace velt
