// driver/globals.h: the driver's record of one input (the per-run globals of
// one compilation, the diagnostic log, the phase timers), reset before every
// input file, and the line buffers that live for the whole process.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velt {

enum DiagnosticLevel : uint8_t {
    LevelWarning = 0,
    LevelWarning2 = 1,
    LevelWarning3 = 2,
    LevelError = 3,
    LevelRemark = 4,
    LevelOptimization = 5,
    LevelCount = 6,
};

// FileType of the current input.
inline constexpr uint8_t FileTypeRejected = 0;
inline constexpr uint8_t FileTypeAsl = 1;
inline constexpr uint8_t FileTypeDataTable = 2;

struct CompilerGlobals {
    uint32_t CurrentLineNumber = 0;
    uint32_t LogicalLineNumber = 1;
    uint32_t CurrentColumn = 0;
    uint32_t CurrentLineOffset = 0;  // byte offset of the current line in the source output
    uint32_t InputByteCount = 0;
    uint32_t InputFieldCount = 0;
    uint32_t LineBufferPosition = 0;  // write position in CurrentLineBuffer
    std::string CurrentFilename;      // file the current position refers to
    std::string TableSignature;
    uint8_t FileType = 0;
    uint32_t ExceptionCount[LevelCount] = {};
    uint32_t PhaseCount = 0;
    // Statistics counters.
    uint32_t TotalKeywords = 0;
    uint32_t TotalNamedObjects = 0;
    uint32_t TotalExecutableOpcodes = 0;
    uint32_t TotalParseNodes = 0;
    uint32_t TotalMethods = 0;
    uint32_t TotalAllocations = 0;
    uint32_t TotalAllocated = 0;
    uint32_t TotalFolds = 0;
    uint32_t NamespaceSearches = 0;
    uint32_t TableLength = 0;  // AML table length recorded by code generation
    // Set when a node is given the keyword VarPackage: only then has the
    // package revisit after constant folding anything to do.
    bool VarPackageNodes = false;
    // Nodes the parser gave the keyword Switch or DefinitionBlock: with no
    // more than the root's DefinitionBlock the tree transforms need no walk.
    uint32_t TransformedKeywordNodes = 0;
    // Set by every preprocessor report; the preprocessor gives up the source
    // text of the input when it is set.
    bool PreprocessorError = false;
};

struct ErrorRecord;
struct ParseOp;

inline constexpr uint32_t MaxPhaseCount = 20;

struct PhaseTimer {
    uint64_t StartTime = 0;
    uint64_t EndTime = 0;
    const char* Name = nullptr;
    bool Valid = false;
};

// What the driver keeps for one input.
struct DriverInputState {
    CompilerGlobals Compiler;
    // The diagnostic log: head and tail of the list, the last record of every
    // logical line seen (so that an out-of-order arrival finds its place
    // without a scan), and the listing's next-error cursor. The records are
    // owned here; ClearDiagnosticLog frees them.
    ErrorRecord* LogHead = nullptr;
    ErrorRecord* LogTail = nullptr;
    std::map<uint32_t, ErrorRecord*> LastRecordOfLine;
    ErrorRecord* NextError = nullptr;
    PhaseTimer PhaseTimers[MaxPhaseCount];
    uint32_t CrossReferencePhase = MaxPhaseCount;
    // The root of the parse tree the pipeline's phases work on.
    ParseOp* RootNode = nullptr;
};

extern DriverInputState DriverInput;
inline CompilerGlobals& Globals = DriverInput.Compiler;

// Resets the driver's input record before an input file: every per-run
// global, the diagnostic log (freed) and the phase timers.
void ResetCompilerGlobals();

// What the driver keeps across the inputs of a run (besides the settings,
// the file table's standard entries, the line buffers and the compiler's
// memory blocks, which have records of their own).
struct DriverRunState {
    // -I folders, in the order given.
    std::vector<std::string> IncludeDirectoryList;
    // External-table files given with -e and -da, each put at the front.
    std::deque<std::string> ExternalFiles;
    // The -p text when several inputs share it (see ShareOutputPrefix).
    std::string SharedOutputPrefix;
    // The folder of the command-line pathname whose inputs are processed,
    // where an include is looked for first.
    std::string DirectoryPath;
    // Records borrow their file names; names handed in by reporters are kept
    // here, so that a record (also one a failed input leaves to the next
    // reset) never outlives its name.
    std::set<std::string, std::less<>> FilenameStore;
};

extern DriverRunState DriverRun;

// Back to a fresh process's driver run record.
void ResetDriverRun();

// The four line buffers of LineBufferSize bytes: the lexer's current line and
// the preprocessor's token, expression and macro work buffers. They grow
// together; pointers into them are invalid after a growth.
struct LineBuffers {
    char* CurrentLine = nullptr;
    char* MainToken = nullptr;
    char* Expression = nullptr;
    char* MacroWork = nullptr;
};
extern LineBuffers Lines;

// Allocates the buffers at start (from half the configured size, so the first
// allocation is the same doubling operation).
void AllocateLineBuffers();
// Doubles all four buffers; the current-line position returns to the start.
void EnlargeLineBuffers();

// Zeroed memory counted in the statistics; failure ends the run.
void* CompilerAlloc(size_t Size);
// A large zeroed block whose pages are put in place at once; counted and
// freed like CompilerAlloc's.
void* CompilerAllocLarge(size_t Size);
// Frees every block CompilerAlloc has handed out. The program itself never
// needs it (the memory lives until the process ends); a host that runs the
// whole program many times in one process calls it between runs.
void ReleaseCompilerMemory();

// Debug text for the debug file (-bf, -bt). Kind 0 progress, 1 parser and
// include tracing (only with the parser trace), 2 tree dumps.
void DebugPrint(uint32_t Kind, const char* Format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace velt
