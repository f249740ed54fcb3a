// disassembler/names.h: the namespace passes over a disassembled parse tree:
// entering the declared names, resolving references (unresolved or foreign
// names become External declarations) and finding calls to methods the
// table does not define.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Enters every named object of the tree into the namespace under OwnerId
// and links each named op to its node.
AslStatus AdEnterNamespace(ParseOp* Root, uint8_t OwnerId);
// AdEnterNamespace for a tree that gets no cross reference (the tree of a
// reparse): the walk also marks its resource templates, which then need no
// walk of their own.
AslStatus AdEnterNamespaceAndMark(ParseOp* Root, uint8_t OwnerId);
// Looks up every name reference; names not found, or found in another
// table, are recorded as externals.
AslStatus AdCrossReference(ParseOp* Root, uint8_t OwnerId);
// Records unresolved names that stand in a term list as external methods
// taking the operand terms that follow them as arguments.
void AdFindOrphanMethods(ParseOp* Root);
// Takes from one op the marks the cross reference and the orphan-method
// search leave on it, for an op that a later parse takes over as parsed.
void AdForgetNameMarks(ParseOp* Op);

}  // namespace velt
