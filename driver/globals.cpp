// driver/globals.cpp: per-run globals, the line buffers, counted allocation
// and debug text.
#include "driver/globals.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/pipeline.h"
#include "driver/settings.h"
#include "frontend/lexer.h"
#include "frontend/tree.h"

namespace velt {

DriverInputState DriverInput;
DriverRunState DriverRun;
// Kept for the process: the buffers only grow, and their contents count
// only while a line is read.
LineBuffers Lines;

namespace {

// Set once the buffers exist; the first allocation prints no growth notice.
bool LineBuffersAllocated = false;

// Every block of CompilerAlloc, for ReleaseCompilerMemory: the run's memory,
// given back when a run starts.
std::vector<void*>& CompilerBlocks() {
    // Not deleted, so the list can still be used while static objects are destroyed at exit.
    static std::vector<void*>* Blocks = new std::vector<void*>();
    return *Blocks;
}

// Every block of CompilerAllocLarge that was mapped directly.
struct MappedBlock {
    void* Address;
    // munmap needs the length, which free does not.
    size_t Size;
};
std::vector<MappedBlock>& MappedBlocks() {
    static std::vector<MappedBlock>* Blocks = new std::vector<MappedBlock>();
    return *Blocks;
}

// On failure the old block and its pointer stay valid. A null buffer is simply allocated, which
// serves the first call.
bool ResizeBuffer(char** Buffer, size_t NewSize) {
    void* Grown = std::realloc(*Buffer, NewSize);
    if (!Grown) return false;
    *Buffer = static_cast<char*>(Grown);
    return true;
}

}  // namespace

void ResetCompilerGlobals() {
    ClearDiagnosticLog();
    DriverInput = {};
}

void ResetDriverRun() { DriverRun = {}; }

void AllocateLineBuffers() {
    if (LineBuffersAllocated) return;
    // Halved because EnlargeLineBuffers doubles it again: 4096 becomes 2048, then 4096. An odd
    // size loses one, and 1 becomes 0, which is raised to 2 there.
    Settings.LineBufferSize /= 2;
    EnlargeLineBuffers();
    // realloc leaves new bytes undefined, so each buffer is made an empty string once. Later
    // growth keeps the text.
    Lines.CurrentLine[0] = 0;
    Lines.MainToken[0] = 0;
    Lines.Expression[0] = 0;
    Lines.MacroWork[0] = 0;
}

void EnlargeLineBuffers() {
    uint32_t OldSize = Settings.LineBufferSize;
    uint64_t NewSize64 = static_cast<uint64_t>(OldSize) * 2;
    if (NewSize64 == 0) NewSize64 = 2;
    uint32_t NewSize = NewSize64 > UINT32_MAX ? 0 : static_cast<uint32_t>(NewSize64);
    if (LineBuffersAllocated) {
        DebugPrint(0, "Increasing line buffer size from %u to %u\n", OldSize, NewSize);
    }
    bool Ok = NewSize != 0 && ResizeBuffer(&Lines.CurrentLine, NewSize) && ResizeBuffer(&Lines.MainToken, NewSize) &&
              ResizeBuffer(&Lines.Expression, NewSize) && ResizeBuffer(&Lines.MacroWork, NewSize);
    if (!Ok) {
        std::printf("Could not increase line buffer size from %u to %u\n", OldSize, NewSize);
        ReportAtNode(LevelError, Msg::BufferAllocation, nullptr, nullptr);
        AbortCompilation();
    }
    LineBuffersAllocated = true;
    Settings.LineBufferSize = NewSize;
    Globals.LineBufferPosition = 0;
}

void* CompilerAlloc(size_t Size) {
    void* Memory = std::calloc(1, Size ? Size : 1);
    if (!Memory) {
        const std::string& Name = FileTable[FileInput].Filename;
        ReportAtPosition(LevelError, Msg::MemoryAllocation, Globals.CurrentLineNumber, Globals.LogicalLineNumber,
                         Globals.CurrentLineOffset, Globals.CurrentColumn, Name.empty() ? nullptr : Name.c_str(),
                         nullptr);
        FinishAndCleanUp();
        EndRun(1);
    }
    CompilerBlocks().push_back(Memory);
    Globals.TotalAllocations++;
    Globals.TotalAllocated += static_cast<uint32_t>(Size);
    return Memory;
}

// Anonymous pages are zero-filled, so the block looks the same as one from CompilerAlloc. If the
// mapping fails, as it does for size 0, the request goes there instead.
void* CompilerAllocLarge(size_t Size) {
#ifdef MAP_POPULATE
    // Mapped with its pages already in place: one call instead of a page
    // fault for every 4 KB as the parser fills the block.
    void* Memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (Memory != MAP_FAILED) {
        MappedBlocks().push_back({Memory, Size});
        Globals.TotalAllocations++;
        Globals.TotalAllocated += static_cast<uint32_t>(Size);
        return Memory;
    }
#endif
    return CompilerAlloc(Size);
}

void ReleaseCompilerMemory() {
    std::vector<void*>& Blocks = CompilerBlocks();
    for (void* Block : Blocks) std::free(Block);
    Blocks.clear();
    for (const MappedBlock& Block : MappedBlocks()) munmap(Block.Address, Block.Size);
    MappedBlocks().clear();
    // The front end's carving state goes with its run record, reset right
    // after this (driver/runstate.cpp).
}

void DebugPrint(uint32_t Kind, const char* Format, ...) {
    if (!Settings.DebugFlag) return;
    // Kind 1 also needs the parser trace setting; other kinds need only the debug flag.
    if (Kind == 1 && !Settings.ParserTrace[0]) return;
    va_list Args;
    va_start(Args, Format);
    std::vfprintf(stderr, Format, Args);
    va_end(Args);
}

}  // namespace velt
