// backend/resource.h: compiling ResourceTemplate bodies and inline Connection
// descriptors into ACPI resource descriptor bytes, with the resource tags that
// let ASL code name descriptor fields, and the value checks of descriptors.
#pragma once
#include <cstdint>

#include "engine/tables.h"
#include "frontend/resource_macros.h"

namespace velt {

// A large descriptor's first three bytes: its tag and the length that follows.
inline void RsPutLargeHeader(uint8_t* Bytes, uint8_t Tag, uint16_t Length) {
    Bytes[0] = Tag;
    PutU16Le(Bytes + 1, Length);
}

struct ParseOp;
struct ResourceNode;

// NodeFlags bits owned by the resource compiler.
inline constexpr uint32_t NODE_RESOURCE_DUPLICATE = 0x40000;  // entry already reported as a duplicate
inline constexpr uint32_t NODE_RESOURCE_DATA = 0x80000;       // raw-data node of a template (listing)

// Dependent-function state of one template.
inline constexpr uint8_t RsStateNormal = 0;      // outside any dependent function
inline constexpr uint8_t RsStateInside = 1;      // inside the braces of a StartDependentFn
inline constexpr uint8_t RsStateAfterStart = 2;  // after a StartDependentFn, before EndDependentFn

// A compiled run of descriptors in template order.
struct RsChain {
    ResourceNode* Head = nullptr;
    ResourceNode* Tail = nullptr;
    uint32_t Length = 0;  // sum of the byte counts
    void Append(const RsChain& Other);
};

// Operand rule of a ResourceTemplate node: compiles its descriptors and turns
// it into a Buffer whose data is the descriptor chain.
void RsCompileTemplate(ParseOp* Op);
// Compiles one descriptor macro at byte Offset of its template.
RsChain RsCompileDescriptor(ParseOp* Op, uint32_t Offset, uint8_t* State);
// Compiles the descriptors nested in a StartDependentFn, the first at Offset.
RsChain RsCompileStartDependentList(ParseOp* First, uint32_t Offset);
// A Connection whose operand is an inline descriptor: the operand becomes a
// Buffer holding that descriptor.
void RsCompileConnection(ParseOp* Connection);

// Value checks (skipped with -cr). Arguments are the nodes the messages point
// at; any of them may be missing.
void RsSmallRangeCheck(uint16_t Keyword, uint32_t Minimum, uint32_t Maximum, uint32_t Length, uint32_t Alignment,
                       ParseOp* MinOp, ParseOp* MaxOp, ParseOp* LengthOp, ParseOp* AlignOp, ParseOp* Macro,
                       bool Named);
void RsAddressRangeCheck(uint64_t Minimum, uint64_t Maximum, uint64_t Length, uint64_t Granularity, uint8_t Flags,
                         ParseOp* MinOp, ParseOp* MaxOp, ParseOp* LengthOp, ParseOp* GranOp, ParseOp* Macro,
                         bool Named);
// Reports every later entry of the list starting at First that repeats an
// earlier value, once each.
void RsDuplicateCheck(ParseOp* First);
// String length + 1 of the first string-literal argument from First on, or 0.
uint32_t RsSourceLength(const ParseOp* First);

// ---- Framework shared by the descriptor builders ----

inline constexpr uint32_t RsMaxArgs = 16;

// One descriptor under construction.
struct RsDescriptor {
    ParseOp* Macro = nullptr;
    uint32_t Offset = 0;             // byte offset of the descriptor in its template
    ParseOp* Args[RsMaxArgs] = {};   // the table's arguments in order (missing: none)
    uint64_t Values[RsMaxArgs] = {};  // their values before any tag is recorded
    ParseOp* NameOp = nullptr;       // the DescriptorName, when one is given
    ParseOp* Rest = nullptr;         // first child after the table's arguments
    ResourceNode* Node = nullptr;
    uint8_t* Bytes = nullptr;
};

// Reads the macro's children against Specs (Count entries, at most RsMaxArgs).
void RsCollect(RsDescriptor* D, ParseOp* Macro, uint32_t Offset, const RsArgSpec* Specs, uint32_t Count);
// Allocates the descriptor's bytes.
void RsAllocate(RsDescriptor* D, uint32_t Size);
// Writes every argument's field and records its tag.
void RsApply(RsDescriptor* D, const RsArgSpec* Specs, uint32_t Count);
// Reports each child after the table's arguments as one too many.
void RsCheckExtraArgs(const RsDescriptor* D);
// The chain made of the descriptor alone.
RsChain RsSingle(const RsDescriptor* D);

bool RsIsDefault(const ParseOp* Op);
bool RsIsNameArg(const ParseOp* Op);
// Integer value of an argument; 0 for defaults, strings, names and expressions.
uint64_t RsValue(const ParseOp* Op);
// Records a resource tag on Arg at BitOffset from the start of the template.
void RsSetTag(ParseOp* Arg, const char* Name, uint32_t BitOffset, uint32_t Width);
// Number of non-default entries from First on.
uint32_t RsCountEntries(const ParseOp* First);
// Byte length (with the NUL) of a string-literal argument, or 0.
uint32_t RsStringLength(const ParseOp* Source);
// Copies the ResourceSource string argument (with its NUL) to Out; returns the bytes written.
uint32_t RsCopySource(const ParseOp* Source, uint8_t* Out);

// Builders, by family.
RsChain RsDoIo(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoFixedIo(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoIrq(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoDma(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoFixedDma(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoStartDependent(RsDescriptor* D, ParseOp* Op, uint32_t Offset, bool Priority);
RsChain RsDoEndDependent(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoVendorShort(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoVendorLong(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoMemory24(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoMemory32(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoMemory32Fixed(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoRegister(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoEndTag(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoAddress(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoInterrupt(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoGpio(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoSerialBus(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoPin(RsDescriptor* D, ParseOp* Op, uint32_t Offset);
RsChain RsDoClockInput(RsDescriptor* D, ParseOp* Op, uint32_t Offset);

}  // namespace velt
