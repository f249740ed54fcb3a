// backend/load.h: entering the names declared by the parse tree into the
// namespace, with the scope stack shared by the load and the cross reference.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/parseop.h"
#include "engine/status.h"
#include "frontend/keywords.h"

namespace velt {

struct NamespaceNode;
struct ParseOp;

// The namespace scopes a tree walk is inside; the top entry is the current
// scope. Every push in a begin callback is matched by a pop in the end
// callback of the same op.
struct LdScopeStack {
    struct Entry {
        NamespaceNode* Node;
        const ParseOp* Owner;  // the op whose begin callback pushed the entry
    };
    std::vector<Entry> Scopes;
    std::vector<ParseOp*> Aliases;  // the Aliases the first walk met, in its order
    NamespaceNode* Current() const;  // the root when empty
    void Push(NamespaceNode* Node, const ParseOp* Owner) { Scopes.push_back({Node, Owner}); }
    // Whether Owner pushed the top entry: only that op has anything to do
    // on the way up.
    bool TopPushedBy(const ParseOp* Owner) const { return !Scopes.empty() && Scopes.back().Owner == Owner; }
    // Pops the top entry when Owner pushed it; true when it did.
    bool PopFor(const ParseOp* Owner) {
        if (!TopPushedBy(Owner)) return false;
        Scopes.pop_back();
        return true;
    }
};

/// The object type an External declares (its second operand), Any when none.
uint8_t LdExternalType(const ParseOp* Op);

/// Whether Op is an External declaration written as an External opcode.
inline bool LdIsExternalOpcode(const ParseOp* Op) {
    return Op->Keyword == PARSEOP_EXTERNAL && Op->AmlCode == AML_EXTERNAL_OP;
}

// Phase "Create ACPI Namespace": a fresh namespace, then two walks over the
// tree (names, then scopes and Alias targets).
AslStatus LdBuildNamespace(ParseOp* Root);

// Walk callbacks; Context is an LdScopeStack.
AslStatus LdNamespace1Begin(ParseOp* Op, uint32_t Level, void* Context);
AslStatus LdNamespace2Begin(ParseOp* Op, uint32_t Level, void* Context);
AslStatus LdCommonNamespaceEnd(ParseOp* Op, uint32_t Level, void* Context);

// The object type a declaring op creates (Name by its value's type, the
// catalog's type for the other named opcodes).
uint8_t LdDeclaredType(const ParseOp* Op);

// True for a Name whose value is a resource template (it holds descriptor
// names and tags in its own scope).
bool LdIsResourceName(const ParseOp* Op);
// True for a compiled resource descriptor that carries a name.
bool LdIsNamedDescriptor(const ParseOp* Op);

}  // namespace velt
