// disassembler/tablestate.h: the disassembler's two records: what the
// disassembly of one table owns, and what the disassembler keeps across the
// inputs of a run. AdResetTableState empties the first when a table's
// disassembly ends (and when a run starts, for a table that ended halfway);
// nothing of it carries on to the next table. AdResetRun starts a run from
// a fresh second one.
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
#include "disassembler/tableset.h"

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
    // The parse tree of the table (or of a table that only supplies names),
    // deleted or retired when its work ends.
    ParseOp* ParseRoot = nullptr;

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

struct AdRunState {
    // The engine's caches and debug globals were set up (once a run), and
    // the root table list exists, made with this capacity.
    bool EngineReady = false;
    bool TableListReady = false;
    uint32_t TableListInitialCount = 4;
    // The tables given to -e, whose names every input of the run sees.
    std::vector<std::string> ExternalTableNames;
    // A plain -d input (not -da) left its own names and table behind.
    bool InputNamesLoaded = false;
    // Table files whose names an earlier input loaded, by their table index.
    std::map<std::string, uint32_t> LoadedFiles;
    // The parse tree of the last input that was only disassembled. It is
    // deleted when the next input starts or the engine shuts down after a
    // compilation; at the end of the process it goes with the record pools
    // that hold it (its ops own no other memory), instead of being taken
    // apart op by op just before the process ends.
    ParseOp* RetiredTree = nullptr;
    // The names given to the tables of dumps: the tables of two dumps in one
    // folder are numbered apart instead of overwriting each other.
    AdUniqueNames DumpOutputNames;
    // The generated descriptor names ("_Y00"): one counter for the run, set
    // back to 0 for each table of a table set.
    uint32_t NextGeneratedName = 0;
};

// What the run keeps (reset by AdResetRun).
extern AdRunState AdRun;

}  // namespace velt
