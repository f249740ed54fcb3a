// disassembler/resource.h: resource descriptors inside buffers, printed as
// ResourceTemplate macros.
#pragma once
#include <cstdint>

#include "engine/amlcodes.h"
#include "engine/status.h"

namespace velt {

struct NamespaceNode;
struct ParseOp;

// Tests whether the byte list of a Buffer op is a resource template: AE_OK
// when it is, AE_AML_NO_RESOURCE_END_TAG when the only fault is bytes after
// the end tag, another failure when it is not a template.
AslStatus DmIsResourceTemplate(ParseOp* BufferOp);

// Records the resource templates that are values of Names, and the
// Create...Field and Index ops that may reach into them, after the deferred
// parse of a tree, once its names are in the namespace.
void DmMarkResourceTemplates(ParseOp* Root);
// The marking of DmMarkResourceTemplates done by a namespace walk that
// visits every op of a tree anyway: DmMarkResourceBegin before the walk,
// DmMarkResourceOp with the namespace scope the op stands in for every op
// (depth first) that DmMarksResourceOp picks, DmMarkResourceEnd after a
// walk that saw the whole tree. DmMarkResourceTemplates of that tree then
// finds it marked; DmForgetResourceMarks drops the marks of a tree that
// another one may replace.
void DmMarkResourceBegin();
// The ops that create a field in a buffer (the Create...Field ops and Index).
inline bool DmIsFieldCreation(uint16_t AmlCode) { return IsCreateFieldOpcode(AmlCode) || AmlCode == AML_INDEX_OP; }
// The codes DmMarksResourceOp can pick (Name and the field creations): a
// test cheap enough to make for every op first.
inline bool DmMayMarkResourceOp(uint16_t AmlCode) { return AmlCode == AML_NAME_OP || DmIsFieldCreation(AmlCode); }
bool DmMarksResourceOp(const ParseOp* Op);
void DmMarkResourceOp(ParseOp* Op, NamespaceNode* Scope);
void DmMarkResourceEnd(const ParseOp* Root);
void DmForgetResourceMarks();
// Gives generated names to the descriptors that those Create...Field and
// Index ops reach by constant offsets and rewrites the offsets as tag paths;
// right after DmMarkResourceTemplates of the same tree (Root), before the
// tree is printed.
void DmResourceTagReferences(ParseOp* Root);
// The generated names start again from the first ("_Y00"); they go on
// counting across the inputs of a run otherwise.
void DmResetGeneratedNames();

// Prints the descriptors of a byte list at a nesting level.
void DmResourceTemplate(const uint8_t* Bytes, uint32_t Length, uint32_t Level);

}  // namespace velt
