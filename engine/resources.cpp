// engine/resources.cpp: resource descriptor headers, validation by type and
// the resource template walk.
#include "engine/resources.h"

#include "engine/objects.h"
#include "engine/resource_catalog.h"
#include "engine/tables.h"

namespace velt {

namespace {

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

AslStatus ValidateResourceDescriptor(const uint8_t* Descriptor, uint32_t Available, uint8_t* ResourceIndex) {
    uint8_t Type = Descriptor[0];
    uint8_t Index;
    if ((Type & ResourceLargeBit) != 0) {
        if (Type - 0x80 + 16 >= RsTypeCount) return AE_AML_INVALID_RESOURCE_TYPE;
        Index = static_cast<uint8_t>(16 + (Type - 0x80));
    } else {
        Index = static_cast<uint8_t>((Type >> 3) & 0x0F);
    }
    using enum RsLengthRule;
    const RsTypeInfo& Rule = RsTypes[Index];
    if (Rule.Rule == Invalid) return AE_AML_INVALID_RESOURCE_TYPE;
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
            if (Length != Rule.Length && Length + 1 != Rule.Length) return AE_AML_BAD_RESOURCE_LENGTH;
            break;
        case Invalid:
            break;
    }
    if (Index == ResourceIndexSerialBus && Available > 5 && RsSerialBusOf(Descriptor[5]) == nullptr) {
        return AE_AML_INVALID_RESOURCE_TYPE;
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
        if (Index == ResourceIndexSerialBus && DescriptorLength > 5 && RsSerialBusOf(Descriptor[5]) == nullptr) {
            return AE_AML_INVALID_RESOURCE_TYPE;
        }
        if (Callback != nullptr) {
            Status = Callback(Descriptor, DescriptorLength, Offset, Index, Context);
            if (AslFailure(Status)) return Status;
        }
        if (Index == ResourceIndexEndTag) {
            if (Callback == nullptr && Context != nullptr) *static_cast<const uint8_t**>(Context) = Descriptor;
            return AE_OK;
        }
        Offset += DescriptorLength;
    }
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
