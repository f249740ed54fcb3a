// engine/resources.h: the walk over the resource descriptors of a resource
// template (a buffer ending with an end tag), descriptor headers, lengths
// and validation.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct OperandObject;

// Called once per descriptor (and once more with a two-byte end tag when
// the template runs out without one).
using ResourceWalkCallback = AslStatus (*)(const uint8_t* Descriptor, uint32_t Length, uint32_t Offset,
                                           uint8_t ResourceIndex, void* Context);

inline constexpr uint8_t ResourceLargeBit = 0x80;
inline constexpr uint8_t ResourceSmallEndTag = 0x78;  // small type 0x0F, shifted
inline constexpr uint8_t ResourceIndexEndTag = 15;
inline constexpr uint8_t ResourceIndexSerialBus = 30;

// Header fields of the descriptor at Descriptor (which must hold its header).
uint8_t UtGetResourceType(const uint8_t* Descriptor);
uint32_t UtGetResourceHeaderLength(const uint8_t* Descriptor);
uint32_t UtGetResourceLength(const uint8_t* Descriptor);    // length field only
uint32_t UtGetDescriptorLength(const uint8_t* Descriptor);  // header + length field

// Validates type and length of the descriptor (Available bytes may be read);
// ResourceIndex gets 0-15 for small and 16-30 for large types.
AslStatus ValidateResourceDescriptor(const uint8_t* Descriptor, uint32_t Available, uint8_t* ResourceIndex);

// Walks the template. Without a callback, Context (a const uint8_t**) gets
// the address of the end tag.
AslStatus UtWalkAmlResources(const uint8_t* Aml, uint32_t Length, ResourceWalkCallback Callback, void* Context);

// End tag of a Buffer object's template; an empty buffer has it at its start.
AslStatus UtGetResourceEndTag(const OperandObject* Buffer, const uint8_t** EndTag);

}  // namespace velt
