// backend/xref.h: resolving every name reference of the parse tree against
// the namespace: undefined objects, method-call argument counts, resource
// tags as integer offsets, field units against their regions, and the
// report of objects nothing references.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct NamespaceNode;
struct ParseOp;

// Phase "Cross reference parse tree and Namespace".
AslStatus XfResolveAll(ParseOp* Root);
// Reports the namespace objects that nothing references (second-level warning).
void XfCheckUnreferenced();

// Walk callbacks; Context is an LdScopeStack.
AslStatus XfNamespaceLocateBegin(ParseOp* Op, uint32_t Level, void* Context);
AslStatus XfNamespaceLocateEnd(ParseOp* Op, uint32_t Level, void* Context);
// Namespace walk callback of the unreferenced-object report.
AslStatus XfReportUnused(NamespaceNode* Node, uint32_t Level, void* Context, void** ReturnValue);

// Region-limit check of one field unit (all sizes in bits).
void XfFieldLimitCheck(const ParseOp* Op, uint32_t FieldBitOffset, uint32_t RegionBitLength, uint32_t FieldBitLength,
                       uint32_t AccessBitWidth);

}  // namespace velt
