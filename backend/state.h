// backend/state.h: what the back end owns for one input, in one record: the
// values the phases set during a compilation, the AML gathered for the
// output file, the table header being written and the position of the
// listing writer. The back end keeps nothing across inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/tables.h"

namespace velt {

struct ParseOp;

// Bytes of AML per listing line.
inline constexpr uint32_t LsBytesPerLine = 8;

// A file of the source copy the listing is in.
struct LsSourceFrame {
    std::string Filename;
    uint32_t Line = 0;
};

// The listing writer's position, set up again for every file it writes.
struct LsListingState {
    // Line accumulator.
    uint8_t Pending[LsBytesPerLine] = {};
    uint32_t PendingCount = 0;
    uint32_t Offset = 0;  // AML file offset of the next byte
    bool ByteLineEnded = false;
    // Source position.
    uint32_t Line = 0;  // lines of the source copy written so far
    std::vector<LsSourceFrame> Stack;
    // Buffered reading of the source copy.
    uint8_t Buffer[4096] = {};
    size_t BufferLength = 0;
    size_t BufferPosition = 0;
    long SourceOffset = 0;  // file offset of the next refill
    bool SourceEnded = false;
    // A template whose descriptors carry no byte counts of their own: its raw
    // data is listed as one piece and its descriptors add no bytes.
    const ParseOp* WholeTemplate = nullptr;
};

// The back end's record of one input.
struct BackendCompileState {
    std::string TableId = "NO_ID";  // DefinitionBlock table ID, cut at its first space
    bool IncludeFilesUsed = false;  // an Include operator was compiled
    uint32_t TempCount = 0;         // Switch temporaries (_T_x) used in the current method
    // Name paths are shortened only in a DSDT; the -on setting itself stays
    // untouched so the next input file of the run starts from the user's choice.
    bool OptimizeNamePaths = true;
    // Names present anywhere in the namespace, gathered by the cross
    // reference on its first failed lookup (the namespace is complete then).
    std::unordered_set<uint32_t> KnownNames;
    bool KnownNamesValid = false;
    // During the emission walk the AML, a few bytes per node, is gathered
    // (in a buffer of codegen.cpp) and written in large pieces: whether the
    // walk gathers, and how many bytes wait.
    bool GatheringAml = false;
    size_t GatheredBytes = 0;
    // The table header, written before the AML and patched at its end.
    uint8_t Header[TableHeaderSize] = {};
    LsListingState Listing;
};
extern BackendCompileState BackendState;

// Back to the initial values: the back end's part of what one input owns,
// reset when an input starts (also sets the table signature to "NO_SIG").
void BackendResetState();

}  // namespace velt
