// disassembler/tablestate.h: what the disassembly of one table owns, in one
// record. AdResetTableState empties it when a table's disassembly ends (and
// when a run starts, for a table that ended halfway); nothing of it carries
// on to the next table. What a run keeps across its tables is in the run
// record of disasm.cpp and listed in driver/runstate.h.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "disassembler/externals.h"

namespace velt {

struct ParseOp;
struct NamespaceNode;

// One descriptor of a template that is the value of a Name.
struct DmDescriptorEntry {
    uint32_t Offset = 0;
    uint32_t Length = 0;
    uint8_t Index = 0;
    bool Referenced = false;
    char Name[5] = {};  // empty until the descriptor gets a generated name
};

struct DmTemplateRecord {
    ParseOp* NameOp = nullptr;
    const uint8_t* Bytes = nullptr;
    uint32_t Length = 0;
    std::vector<DmDescriptorEntry> Descriptors;
};

// A field creation whose offset operand is a constant, with the scope it
// stands in.
struct DmTagCandidate {
    ParseOp* Op = nullptr;
    NamespaceNode* Scope = nullptr;
};

// Orders external paths ignoring case.
struct DmCaseInsensitiveLess {
    bool operator()(const std::string& A, const std::string& B) const;
};

struct AdTableState {
    // The namespace passes (names.cpp): unresolved names in term position,
    // operators with targets that have an unresolved name among their
    // operands, and unresolved names stored to, for the orphan-method search.
    std::vector<ParseOp*> UnresolvedTerms;
    std::vector<ParseOp*> TargetHolders;
    std::vector<ParseOp*> StoredNames;

    // The External list (externals.cpp): entries by exact path, and the same
    // entries in print order (a new entry goes after the entries that compare
    // equal ignoring case); the methods among them whose argument count was
    // guessed; the methods of the printed declarations, which the body
    // printed after them still asks about.
    std::map<std::string, std::unique_ptr<ExternalEntry>> ExternalsByPath;
    std::multimap<std::string, ExternalEntry*, DmCaseInsensitiveLess> ExternalsInOrder;
    uint32_t GuessedMethodCount = 0;
    std::set<std::string> PrintedMethods;

    // Resource templates (resource_tags.cpp): the templates of the tree, by
    // the address of their bytes, rebuilt whenever a tree is parsed; the
    // storage of the tag paths that replace constant offsets; the candidates
    // of the tree marked last, in tree order, and its Names whose value is a
    // buffer; the tree a namespace walk marked along the way, until its marks
    // are taken or another tree may have replaced it.
    std::unordered_map<const uint8_t*, DmTemplateRecord> Templates;
    std::deque<std::string> TagPaths;
    std::vector<DmTagCandidate> Candidates;
    std::vector<ParseOp*> BufferNames;
    const ParseOp* MarkedRoot = nullptr;
};

// The table being disassembled.
extern AdTableState AdTable;

// Forgets everything of the table disassembled last.
void AdResetTableState();

}  // namespace velt
