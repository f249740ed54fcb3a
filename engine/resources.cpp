// engine/resources.cpp: resource descriptor headers, validation by type and
// the resource template walk.
#include "engine/resources.h"

#include <iterator>

#include "engine/objects.h"
#include "engine/tables.h"

namespace velt {

namespace {

// How the length field of a descriptor type is checked against its row.
enum class LengthRule : uint8_t { Invalid, Exact, AtLeast, ExactOrOneLess };

// Length counts only the bytes after the header, so it is compared with UtGetResourceLength and
// not with the size of the whole descriptor.
struct ResourceRule {
    LengthRule Rule;
    uint8_t Length;
};

using enum LengthRule;
// Row n belongs to resource index n: a small type uses its four type bits, a large one 16 plus its
// distance from 0x80. The index is the only link between a type and its rule, so the rows must
// keep this order.
constexpr ResourceRule ResourceRules[] = {
    {Invalid, 0},         {Invalid, 0},  {Invalid, 0},  {Invalid, 0},
    {ExactOrOneLess, 3},  // 4 IRQ
    {Exact, 2},           // 5 DMA
    {ExactOrOneLess, 1},  // 6 StartDependentFn
    {Exact, 0},           // 7 EndDependentFn
    {Exact, 7},           // 8 I/O
    {Exact, 3},           // 9 FixedI/O
    {Exact, 5},           // 10 FixedDMA
    {Invalid, 0},         {Invalid, 0},  {Invalid, 0},
    {AtLeast, 0},         // 14 vendor short
    {Exact, 1},           // 15 EndTag
    {Invalid, 0},
    {Exact, 9},           // 17 Memory24
    {Exact, 12},          // 18 GenericRegister
    {Invalid, 0},
    {AtLeast, 0},         // 20 vendor long
    {Exact, 17},          // 21 Memory32
    {Exact, 9},           // 22 FixedMemory32
    {AtLeast, 23},        // 23 DWordSpace
    {AtLeast, 13},        // 24 WordSpace
    {AtLeast, 6},         // 25 ExtendedIRQ
    {AtLeast, 43},        // 26 QWordSpace
    {Exact, 53},          // 27 ExtendedSpace
    {AtLeast, 20},        // 28 GPIO connection
    {Invalid, 0},
    {AtLeast, 9},         // 30 serial bus connection
};
// The highest index ValidateResourceDescriptor can compute is 16 + (0x8E - 0x80) = 30, so the
// table needs 31 rows to be read within its bounds.
static_assert(std::size(ResourceRules) == 31);

constexpr uint8_t SyntheticEndTag[2] = {0x79, 0x00};

}  // namespace

uint8_t UtGetResourceType(const uint8_t* Descriptor) {
    // A small type loses its three length bits, so 0x22 and 0x23 both give 0x20; a large type is
    // the whole first byte.
    return (Descriptor[0] & ResourceLargeBit) != 0 ? Descriptor[0] : static_cast<uint8_t>(Descriptor[0] & 0x78);
}

uint32_t UtGetResourceHeaderLength(const uint8_t* Descriptor) {
    return (Descriptor[0] & ResourceLargeBit) != 0 ? 3 : 1;
}

uint32_t UtGetResourceLength(const uint8_t* Descriptor) {
    // The large form reads bytes 1 and 2, so three bytes must be readable; the small form holds 0
    // to 7 in its first byte.
    return (Descriptor[0] & ResourceLargeBit) != 0 ? ReadU16Le(Descriptor + 1) : (Descriptor[0] & 0x07u);
}

uint32_t UtGetDescriptorLength(const uint8_t* Descriptor) {
    return UtGetResourceHeaderLength(Descriptor) + UtGetResourceLength(Descriptor);
}

// Checks the type and the length field against the table row, but not that the body fits into
// Available; UtWalkAmlResources does that afterwards. ResourceIndex is written only on success.
AslStatus ValidateResourceDescriptor(const uint8_t* Descriptor, uint32_t Available, uint8_t* ResourceIndex) {
    uint8_t Type = Descriptor[0];
    uint8_t Index;
    if ((Type & ResourceLargeBit) != 0) {
        if (Type > 0x8E) return AE_AML_INVALID_RESOURCE_TYPE;
        Index = static_cast<uint8_t>(16 + (Type - 0x80));
    } else {
        Index = static_cast<uint8_t>((Type >> 3) & 0x0F);
    }
    const ResourceRule& Rule = ResourceRules[Index];
    if (Rule.Rule == Invalid) return AE_AML_INVALID_RESOURCE_TYPE;
    // Must come before the length is read, which for a large descriptor touches two more bytes.
    if (Available < UtGetResourceHeaderLength(Descriptor)) return AE_AML_NO_RESOURCE_END_TAG;
    uint32_t Length = UtGetResourceLength(Descriptor);
    switch (Rule.Rule) {
        case Exact:
            if (Length != Rule.Length) return AE_AML_BAD_RESOURCE_LENGTH;
            break;
        case AtLeast:
            if (Length < Rule.Length) return AE_AML_BAD_RESOURCE_LENGTH;
            break;
        case ExactOrOneLess:
            // Adding to Length instead of subtracting from the unsigned rule value avoids any
            // wrap. For an IRQ, lengths 2 and 3 pass.
            if (Length != Rule.Length && Length + 1 != Rule.Length) return AE_AML_BAD_RESOURCE_LENGTH;
            break;
        case Invalid:
            break;
    }
    if (Index == ResourceIndexSerialBus && Available > 5) {
        uint8_t BusType = Descriptor[5];
        if (BusType < 1 || BusType > 3) return AE_AML_INVALID_RESOURCE_TYPE;
    }
    *ResourceIndex = Index;
    return AE_OK;
}

AslStatus UtWalkAmlResources(const uint8_t* Aml, uint32_t Length, ResourceWalkCallback Callback, void* Context) {
    if (Aml == nullptr || Length < 2) return AE_AML_NO_RESOURCE_END_TAG;
    uint32_t Offset = 0;
    while (Offset < Length) {
        const uint8_t* Descriptor = Aml + Offset;
        uint32_t Available = Length - Offset;
        uint8_t Index = 0;
        // Leaving by break still gives the callback its synthetic end tag, while the header check
        // in ValidateResourceDescriptor would return without one.
        if ((Descriptor[0] & ResourceLargeBit) != 0 && Available < 3) break;
        AslStatus Status = ValidateResourceDescriptor(Descriptor, Available, &Index);
        if (AslFailure(Status)) return Status;
        uint32_t DescriptorLength = UtGetDescriptorLength(Descriptor);
        if (DescriptorLength > Available) {
            // A descriptor cut off by the end of the buffer: no end tag
            // follows, and the partial descriptor is never handed out.
            if (Index == ResourceIndexEndTag) return AE_AML_NO_RESOURCE_END_TAG;
            break;
        }
        if (Index == ResourceIndexSerialBus && DescriptorLength > 5) {
            uint8_t BusType = Descriptor[5];
            if (BusType < 1 || BusType > 3) return AE_AML_INVALID_RESOURCE_TYPE;
        }
        if (Callback != nullptr) {
            // AslFailure holds for everything but AE_OK, so a control code from the callback also
            // ends the walk and is returned unchanged.
            Status = Callback(Descriptor, DescriptorLength, Offset, Index, Context);
            if (AslFailure(Status)) return Status;
        }
        if (Index == ResourceIndexEndTag) {
            if (Callback == nullptr && Context != nullptr) *static_cast<const uint8_t**>(Context) = Descriptor;
            return AE_OK;
        }
        // The header makes this step at least 1, so the loop advances, and the check above keeps
        // Offset from passing Length.
        Offset += DescriptorLength;
    }
    // Offset is either Length or the start of the cut-off descriptor. The callback's status is
    // dropped because the walk has already failed.
    if (Callback != nullptr) {
        (void)Callback(SyntheticEndTag, 2, Offset, ResourceIndexEndTag, Context);
    }
    return AE_AML_NO_RESOURCE_END_TAG;
}

AslStatus UtGetResourceEndTag(const OperandObject* Buffer, const uint8_t** EndTag) {
    // Handled here because the walk rejects anything shorter than two bytes.
    if (Buffer->Buffer.Length == 0) {
        *EndTag = Buffer->Buffer.Bytes;
        return AE_OK;
    }
    return UtWalkAmlResources(Buffer->Buffer.Bytes, Buffer->Buffer.Length, nullptr, EndTag);
}

}  // namespace velt
