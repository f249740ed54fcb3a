// disassembler/resource.h: resource descriptors inside buffers, printed as
// ResourceTemplate macros.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Tests whether the byte list of a Buffer op is a resource template: AE_OK
// when it is, AE_AML_NO_RESOURCE_END_TAG when the only fault is bytes after
// the end tag, another failure when it is not a template.
AslStatus DmIsResourceTemplate(ParseOp* BufferOp);

// Records the resource templates that are values of Names, and the
// Create...Field and Index ops that may reach into them, after the deferred
// parse of a tree, once its names are in the namespace.
void DmMarkResourceTemplates(ParseOp* Root);
// Gives generated names to the descriptors that those Create...Field and
// Index ops reach by constant offsets and rewrites the offsets as tag paths;
// right after DmMarkResourceTemplates of the same tree (Root), before the
// tree is printed.
void DmResourceTagReferences(ParseOp* Root);

// Prints the descriptors of a byte list at a nesting level.
void DmResourceTemplate(const uint8_t* Bytes, uint32_t Length, uint32_t Level);

}  // namespace velt
