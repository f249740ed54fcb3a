// frontend/state.h: what the front end owns, in two records. One input owns
// the scanner (its stream's text and include stack), the preprocessor's
// conditionals, include stack and last #if value, and the root of its parse
// tree; the run owns the definition list (the -D names stay, an input's
// #define names go when the next input starts) and the blocks that nodes,
// their line and name records and cached strings are carved from, which
// live in the compiler's memory.
// Both are reset from driver/runstate.cpp only. Kept for the process, as
// storage whose contents count only while they are written: the
// preprocessor's work text and the line buffers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/preprocessor.h"

namespace velt {

struct ParseOp;

// Value of the last token: integers, and the text of strings and names (in
// the string cache, valid for the whole run).
struct TokenValue {
    uint64_t Integer = 0;
    char* String = nullptr;
};

// Longest string literal the scanner takes.
inline constexpr size_t LexerStringLimit = 4096;

// One input stream, its text in memory: the preprocessed text is read in
// place where the preprocessor left it, a file is read into a buffer of its
// own once, when the scanner starts on it; either way the stream counts as
// read to its end from then on. Any other stream (a pipe, a device) is read
// a block at a time as the scanner needs more, so that one without an end
// is scanned as far as the scanner goes.
struct LexerInputSource {
    std::FILE* Stream = nullptr;
    std::string Owned;       // the text of a stream that is not held in memory
    bool InPlace = false;    // Data points into the memory stream, not Owned
    bool Streaming = false;  // the stream may have more for Owned
    const char* Data = "";
    size_t Size = 0;
    size_t Position = 0;
};

// An including file, saved while an Include operator's file is scanned.
struct LexerStackEntry {
    LexerInputSource Saved;
    uint32_t LineNumber = 0;
    const char* Filename = nullptr;
};

struct LexerScanState {
    LexerInputSource Input;
    std::vector<LexerStackEntry> Stack;
    bool Ended = false;
    int LastToken = 0;  // the token returned before, for the caret's two meanings
    TokenValue Value;
    std::string Text;  // scratch for the current token's text
    char StringBuffer[LexerStringLimit + 1] = {};
    const char* Filename = "";  // in the string cache
};

struct FrontendInputState {
    LexerScanState Scanner;
    PreprocessorState Preprocessor;
    // Column reported for the directive being handled (0 outside directives).
    uint32_t PreprocessorColumn = 0;
    // Value of the last #if expression that parsed, which a failed parse
    // gives again.
    uint64_t LastExpressionValue = 0;
    ParseOp* ParseTreeRoot = nullptr;
};

struct PrNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view Text) const { return std::hash<std::string_view>{}(Text); }
};

// The records beside the parse tree (frontend/tree.h). A line record: where
// the lexer was when nodes were made, the file by its index in the run's
// table of file names (0: none).
struct NodeLineRecord {
    uint32_t File = 0;
    uint32_t LineNumber = 0;
    uint32_t LogicalLineNumber = 0;
    uint32_t LogicalByteOffset = 0;
};

// The names the back end gives a node: its source path, its AML path, its
// last segment and the node that carries the name. Only named nodes, name
// operands and calls get a record; the others read an empty one. Most name
// operands get a source path alone, kept in a record of that one pointer.
struct NodeNames {
    char* ExternalPath = nullptr;
    char* InternalPath = nullptr;
    char* NameSeg = nullptr;
    ParseOp* LinkedOp = nullptr;
};

// Records of one kind in blocks of a fixed count from the compiler's memory,
// found by index; record 0 is the empty one and is never handed out.
inline constexpr uint32_t NodeRecordBlockShift = 12;
inline constexpr uint32_t NodeRecordBlockMask = (1u << NodeRecordBlockShift) - 1;
template <typename Record>
struct NodeRecordPool {
    std::vector<Record*> Blocks;
    uint32_t Count = 0;
    uint32_t Limit = 0;  // records the blocks hold

    Record& At(uint32_t Index) const { return Blocks[Index >> NodeRecordBlockShift][Index & NodeRecordBlockMask]; }
    uint32_t Append(const Record& Value) {
        if (Count == Limit) Grow();
        uint32_t Index = Count++;
        At(Index) = Value;
        return Index;
    }
    void Grow();  // frontend/tree.cpp
};

struct FrontendRunState {
    // The definition list: a doubly linked list, newest first, with an index
    // by name. Its nodes are owned here and freed by the resets.
    PrDefineInfo* DefineListHead = nullptr;
    std::unordered_map<std::string, PrDefineInfo*, PrNameHash, std::equal_to<>> DefineIndex;
    // The string-cache block being carved (CacheString).
    char* CacheNext = nullptr;
    size_t CacheLeft = 0;
    // The node block being carved: the first block of a run is small, the
    // later ones large.
    ParseOp* NodeBlock = nullptr;
    uint32_t NodeBlockSize = 0;
    uint32_t NodeBlockUsed = 0;
    // The nodes' line records, the last one handed out (reused while the
    // lexer stays on its line) and the table of file names they index.
    NodeRecordPool<NodeLineRecord> NodeLines;
    uint32_t LastNodeLine = 0;
    NodeLineRecord LastNodeLineValue;
    std::vector<const char*> NodeFiles;  // entry 0: none
    std::unordered_map<const char*, uint32_t> NodeFileIndexes;
    const char* LastNodeFile = nullptr;
    uint32_t LastNodeFileIndex = 0;
    // The nodes' name records: whole ones, and ones of a source path alone.
    NodeRecordPool<NodeNames> NodeNameRecords;
    NodeRecordPool<char*> NodePaths;
};

extern FrontendInputState FrontendInput;
extern FrontendRunState FrontendRun;

// Before every input: the #define names of the input before go (also of one
// that failed), the files an include chain left open are closed, and the
// record is fresh.
void FrontendResetInput();

// When a run starts, after the compiler's memory was given back: every
// definition goes (the -D ones too), and nothing is carved from the old
// blocks.
void FrontendResetRun();

}  // namespace velt
