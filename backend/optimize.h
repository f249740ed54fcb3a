// backend/optimize.h: shortening resolved name paths of a DSDT to the
// smallest form that a second lookup proves to name the same object.
#pragma once
#include <cstdint>
#include <string>

namespace velt {

struct NamespaceNode;
struct ParseOp;

// Offers one resolved name to the optimizer. OpFlags are the catalog flags of
// the op's opcode (named or create-field ops are declarations), Scope the
// current scope of the cross reference, AmlName the name in AML form and
// Target the node it resolved to.
void OptOptimizeNamePath(ParseOp* Op, uint32_t OpFlags, NamespaceNode* Scope, const char* AmlName,
                         NamespaceNode* Target);

// The rules; each returns true and sets *NewName (AML form) on success.
bool OptOptimizeNameDeclaration(ParseOp* Op, NamespaceNode* Scope, const char* AmlName, NamespaceNode* Target,
                                std::string* NewName);
bool OptSearchToRoot(ParseOp* Op, NamespaceNode* Scope, const char* AmlName, NamespaceNode* Target,
                     std::string* NewName);
bool OptBuildShortestPath(ParseOp* Op, NamespaceNode* Scope, NamespaceNode* Target, const std::string& CurrentPath,
                          const std::string& TargetPath, uint32_t AmlNameLength, bool IsDeclaration,
                          std::string* NewName);

}  // namespace velt
