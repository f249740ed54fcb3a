// engine/namespace_index.h: the index from (scope, name) to the first child of
// that name, so that a search in a scope with many children does not scan the
// child list. Maintained by node installation and deletion only.
#pragma once
#include <cstdint>

namespace velt {

struct NamespaceNode;

// The first child of Parent named Name, or nothing.
NamespaceNode* NsIndexFind(const NamespaceNode* Parent, uint32_t Name);
// Records Child (already linked under its parent) unless an earlier sibling
// has the same name.
void NsIndexInsert(NamespaceNode* Child);
// Forgets Child if it is the recorded entry for its name.
void NsIndexRemove(const NamespaceNode* Child);
// Forgets everything (the namespace was terminated).
void NsIndexClear();

}  // namespace velt
