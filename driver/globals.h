// driver/globals.h: the per-run state of one compilation, reset before every
// input file, and the line buffers that live for the whole process.
#pragma once
#include <cstdint>
#include <string>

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

extern CompilerGlobals Globals;

// Resets every per-run global (and the diagnostic log) before an input file.
void ResetCompilerGlobals();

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
