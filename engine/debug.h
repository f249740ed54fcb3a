// engine/debug.h: the engine's console output, message printers, debug trace
// lines with their level mask, hex dumps and the non-blocking mutex layer.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/status.h"

namespace velt {

struct NamespaceNode;

// Version printed in the suffix of every engine message.
inline constexpr uint32_t EngineVersion = 0x20121220;

// ---------------------------------------------------------------------------
// Console output. Every engine message goes through ConsolePrint, which writes
// to the current output stream (standard output unless redirected to a file).
// With OutputRedirectable set and a log file open the text goes to the log
// file instead.
inline constexpr uint8_t OutputToConsole = 0x01;
inline constexpr uint8_t OutputRedirectable = 0x02;

extern uint8_t ConsoleOutputFlags;  // OutputToConsole after initialisation
extern std::FILE* ConsoleLogFile;   // nullptr when no log file is open

void ConsolePrint(const char* Format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleVprint(const char* Format, va_list Args) __attribute__((format(printf, 1, 0)));

// Internals of ConsoleWrite's inline path: the end of the text held by a
// ConsoleBufferScope and the room left after it, which is zero unless the
// held stream is the current output.
namespace ConsoleDetail {
extern char* HeldAt;
extern size_t HeldRoom;
void WriteSlow(const char* Text, size_t Length);
}  // namespace ConsoleDetail

// Writes Length bytes of Text, as they stand, where ConsolePrint would write
// them. The disassembler's printers build most of their text themselves and
// hand it over with this, so fixed keywords and punctuation cost no format
// parsing; while the text is held it is a copy in place.
inline void ConsoleWrite(const char* Text, size_t Length) {
    // Nothing to write: with no text held the held position is null, which
    // even an empty copy may not be handed.
    if (Length == 0) return;
    if (Length <= ConsoleDetail::HeldRoom && ConsoleOutputFlags == OutputToConsole) {
        std::memcpy(ConsoleDetail::HeldAt, Text, Length);
        ConsoleDetail::HeldAt += Length;
        ConsoleDetail::HeldRoom -= Length;
        return;
    }
    ConsoleDetail::WriteSlow(Text, Length);
}
// Makes Stream the current output stream (nullptr means standard output) and
// returns the previous one.
std::FILE* ConsoleRedirect(std::FILE* Stream);

// While one of these exists, console text for the stream current at its
// start collects in a buffer of the console's own and reaches the stream in
// large pieces: the disassembler writes a table's text in a few hundred
// thousand small pieces, and each would otherwise be a trip through the
// stream. The text is handed over whenever the output is redirected, when
// the buffer fills and when the holder ends, so it keeps its order with
// everything written through the console. The stream must take no other
// writes meanwhile; standard output and standard error are never held, as
// other code writes to them directly.
class ConsoleBufferScope {
public:
    ConsoleBufferScope();
    ~ConsoleBufferScope();
    ConsoleBufferScope(const ConsoleBufferScope&) = delete;
    ConsoleBufferScope& operator=(const ConsoleBufferScope&) = delete;

private:
    bool Holding;
};
// The current output stream (standard output unless redirected).
std::FILE* ConsoleOutput();

// ---------------------------------------------------------------------------
// Debug state.
extern uint32_t DebugLevel;          // mask of message categories, 0 at start
extern uint32_t DebugNestingLevel;   // functions currently traced
extern uint32_t DebugDeepestNesting; // deepest nesting seen
extern uint32_t DebugLastThreadId;   // 0xFFFFFFFF until the first debug line

inline constexpr uint32_t DebugComponentMask = 0x0001FFFF;
inline constexpr uint32_t DebugThreadId = 0xFFFF;  // the single thread

// Components named by debug lines.
inline constexpr uint32_t ComponentUtilities = 0x00000001;
inline constexpr uint32_t ComponentTables = 0x00000008;
inline constexpr uint32_t ComponentNamespace = 0x00000010;
inline constexpr uint32_t ComponentParser = 0x00000020;
inline constexpr uint32_t ComponentDispatcher = 0x00000040;
inline constexpr uint32_t ComponentExecutor = 0x00000080;
inline constexpr uint32_t ComponentTableFiles = 0x00000200;
inline constexpr uint32_t ComponentDisassembler = 0x00000800;
inline constexpr uint32_t ComponentCompiler = 0x00001000;

// Level bits.
inline constexpr uint32_t DebugLevelInfo = 0x00000004;
inline constexpr uint32_t DebugLevelDispatch = 0x00000100;
inline constexpr uint32_t DebugLevelExec = 0x00000200;
inline constexpr uint32_t DebugLevelNames = 0x00000400;
inline constexpr uint32_t DebugLevelParseDump = 0x00002000;
inline constexpr uint32_t DebugLevelAllocations = 0x00100000;
inline constexpr uint32_t DebugLevelFunctions = 0x00200000;
inline constexpr uint32_t DebugLevelMutexes = 0x01000000;
inline constexpr uint32_t DebugLevelThreads = 0x02000000;

// Engine start: console output only, no log file, no function traced. The
// debug level (set from the command line) and the current stream are kept.
// Also creates the eight mutexes.
AslStatus UtInitializeDebugGlobals();

// Restores the debug state and console output of a fresh start: level 0,
// nesting 0, no thread seen, console output only, standard output current.
void UtResetDebugState();

// Sets DebugLevel for a scope and restores the previous level on every path
// out (dump routines run with level 0 so that their own lookups stay quiet).
class DebugLevelScope {
public:
    explicit DebugLevelScope(uint32_t Level) : Saved(DebugLevel) { DebugLevel = Level; }
    ~DebugLevelScope() { DebugLevel = Saved; }
    DebugLevelScope(const DebugLevelScope&) = delete;
    DebugLevelScope& operator=(const DebugLevelScope&) = delete;

private:
    uint32_t Saved;
};

// True when a debug line of this level and component would be printed.
inline bool DebugEnabled(uint32_t RequiredLevel, uint32_t Component) {
    return (RequiredLevel & DebugLevel) != 0 && (Component & DebugComponentMask) != 0;
}

// One debug line: header "%8s-%04ld [%02ld] %-22.22s: " then the message.
void DebugPrint(uint32_t RequiredLevel, uint32_t Line, const char* FunctionName, const char* ModuleName,
                uint32_t Component, const char* Format, ...) __attribute__((format(printf, 6, 7)));
// The same test, the message without the header.
void DebugPrintRaw(uint32_t RequiredLevel, uint32_t Line, const char* FunctionName, const char* ModuleName,
                   uint32_t Component, const char* Format, ...) __attribute__((format(printf, 6, 7)));

// Convenience forms for engine .cpp files that define, at the top,
//   constexpr const char* ModuleName = "nsaccess";
//   constexpr uint32_t ModuleComponent = ComponentNamespace;
// The level test is made in place so that a disabled line costs no call and
// no argument formatting.
#define VELT_DEBUG_PRINT(Level, ...)                                                                 \
    do {                                                                                             \
        if (::velt::DebugEnabled((Level), ModuleComponent))                                          \
            ::velt::DebugPrint((Level), __LINE__, __func__, ModuleName, ModuleComponent, __VA_ARGS__); \
    } while (0)
#define VELT_DEBUG_PRINT_RAW(Level, ...)                                                                \
    do {                                                                                                \
        if (::velt::DebugEnabled((Level), ModuleComponent))                                             \
            ::velt::DebugPrintRaw((Level), __LINE__, __func__, ModuleName, ModuleComponent, __VA_ARGS__); \
    } while (0)

// ---------------------------------------------------------------------------
// Function entry and exit trace. Construction raises the nesting level and
// prints "----Entry" (with level bit 0x00200000); one of the Exit calls prints
// the exit line with its value and hands the value back; without one, the
// destructor prints a plain exit line. The nesting level drops when the
// helper goes out of scope. Every traced engine function makes one of these,
// so with the function trace off each step is one inline level test; only a
// line that is printed calls out.
class FunctionTrace {
public:
    FunctionTrace(uint32_t Line, const char* FunctionName, const char* ModuleName, uint32_t Component)
        : Line(Line), FunctionName(FunctionName), ModuleName(ModuleName), Component(Component) {
        Enter();
        if (Printing()) PrintEntry("%s\n", EntryMark);
    }
    FunctionTrace(uint32_t Line, const char* FunctionName, const char* ModuleName, uint32_t Component,
                  const void* Pointer)
        : Line(Line), FunctionName(FunctionName), ModuleName(ModuleName), Component(Component) {
        Enter();
        if (Printing()) PrintEntry("%s %p\n", EntryMark, Pointer);
    }
    FunctionTrace(uint32_t Line, const char* FunctionName, const char* ModuleName, uint32_t Component,
                  uint32_t Value)
        : Line(Line), FunctionName(FunctionName), ModuleName(ModuleName), Component(Component) {
        Enter();
        if (Printing()) PrintEntry("%s %08X\n", EntryMark, Value);
    }
    FunctionTrace(uint32_t Line, const char* FunctionName, const char* ModuleName, uint32_t Component,
                  const char* Text)
        : Line(Line), FunctionName(FunctionName), ModuleName(ModuleName), Component(Component) {
        Enter();
        if (Printing()) PrintEntry("%s %s\n", EntryMark, Text ? Text : "");
    }
    ~FunctionTrace() {
        if (!Exited && Printing()) PrintExit("%s\n", ExitMark);
        if (DebugNestingLevel > 0) --DebugNestingLevel;
    }
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

    // The status name is looked up only when the line is printed, so that an
    // unnamed code is never reported by a disabled trace.
    AslStatus Exit(AslStatus Status) {
        Exited = true;
        if (Printing()) PrintExitStatus(Status);
        return Status;
    }
    uint64_t ExitValue(uint64_t Value) {
        Exited = true;
        if (Printing()) {
            PrintExit("%s %8.8X%8.8X\n", ExitMark, static_cast<uint32_t>(Value >> 32), static_cast<uint32_t>(Value));
        }
        return Value;
    }
    const char* ExitText(const char* Text) {
        Exited = true;
        if (Printing()) PrintExit("%s %s\n", ExitMark, Text ? Text : "");
        return Text;
    }
    template <typename T>
    T* ExitPointer(T* Pointer) {
        Exited = true;
        if (Printing()) PrintExit("%s %p\n", ExitMark, static_cast<const void*>(Pointer));
        return Pointer;
    }
    void ExitVoid() {
        Exited = true;
        if (Printing()) PrintExit("%s\n", ExitMark);
    }

private:
    static constexpr const char* EntryMark = "----Entry";
    static constexpr const char* ExitMark = "----Exit-";

    static void Enter() {
        ++DebugNestingLevel;
        if (DebugNestingLevel > DebugDeepestNesting) DebugDeepestNesting = DebugNestingLevel;
    }
    bool Printing() const { return DebugEnabled(DebugLevelFunctions, Component); }
    void PrintEntry(const char* Format, ...) const __attribute__((format(printf, 2, 3)));
    void PrintExit(const char* Format, ...) const __attribute__((format(printf, 2, 3)));
    void PrintExitStatus(AslStatus Status) const;

    uint32_t Line;
    const char* FunctionName;
    const char* ModuleName;
    uint32_t Component;
    bool Exited = false;
};

#define VELT_TRACE_ENTRY() ::velt::FunctionTrace Trace(__LINE__, __func__, ModuleName, ModuleComponent)
#define VELT_TRACE_ENTRY_ARG(Arg) \
    ::velt::FunctionTrace Trace(__LINE__, __func__, ModuleName, ModuleComponent, (Arg))

// The number of engine messages (errors, warnings, exceptions, remarks)
// begun so far, printed or not.
uint32_t UtMessageCount();

// While one exists, engine messages are counted but not printed: for work
// whose messages would be printed again, or not at all, when it is redone.
class MessageMute {
public:
    MessageMute();
    ~MessageMute();
    MessageMute(const MessageMute&) = delete;
    MessageMute& operator=(const MessageMute&) = delete;
};

// ---------------------------------------------------------------------------
// Message printers. Each writes one line to standard error (the current
// output stream is switched for the duration and restored afterwards).
// ReportError: "ACPI Error: <message> (20121220/<module>-<line>)".
void ReportError(const char* ModuleName, uint32_t Line, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
void ReportException(const char* ModuleName, uint32_t Line, AslStatus Status, const char* Format, ...)
    __attribute__((format(printf, 4, 5)));
void ReportWarning(const char* ModuleName, uint32_t Line, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
// "ACPI: <message>" without suffix.
void ReportInfo(const char* ModuleName, uint32_t Line, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
void ReportBiosError(const char* ModuleName, uint32_t Line, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
void ReportBiosWarning(const char* ModuleName, uint32_t Line, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));
// A failed name lookup; InternalName is an AML name string (may be nullptr).
void ReportNamespaceError(const char* ModuleName, uint32_t Line, const char* InternalName, AslStatus Status);
// A control method that failed to parse or execute (Node may be nullptr).
void ReportMethodError(const NamespaceNode* Node, AslStatus Status);

// ---------------------------------------------------------------------------
// Hex dump through ConsolePrint: 16 bytes a line, "%6.4X: " with
// DisplayOffset plus the position, the hex bytes, then the characters.
void DumpBuffer(const uint8_t* Buffer, uint32_t Length, uint32_t DisplayOffset);

// Prints Text as an ASL string literal with escapes, at most MaxLength
// characters, followed by "..." when it was cut.
void PrintQuotedString(const char* Text, uint8_t MaxLength);

// ---------------------------------------------------------------------------
// Mutex layer. Acquisition never blocks; only a release without an
// acquisition is reported.
enum MutexId : uint32_t {
    MtxInterpreter = 0,
    MtxNamespace = 1,
    MtxTables = 2,
    MtxEvents = 3,
    MtxCaches = 4,
    MtxMemory = 5,
    MtxCommandComplete = 6,
    MtxCommandReady = 7,
};
inline constexpr uint32_t MtxMax = 7;
inline constexpr uint32_t MtxCount = MtxMax + 1;
inline constexpr uint64_t MutexNotAcquired = ~uint64_t{0};

// Name of a mutex ("ACPI_MTX_Namespace"), "Invalid Mutex ID" above MtxMax.
const char* UtMutexName(uint32_t Id);

AslStatus UtMutexInitialize();
void UtMutexTerminate();
AslStatus UtCreateMutex(uint32_t Id);
AslStatus UtDeleteMutex(uint32_t Id);

// State of one mutex, for inspection.
struct MutexInfo {
    bool Created;
    uint32_t UseCount;
    uint64_t OwnerId;
};
const MutexInfo* UtGetMutexInfo(uint32_t Id);

// The state of every mutex; only the functions below change it.
extern MutexInfo UtMutexState[MtxCount];

// The complete acquire and release: bad ids, the mutex trace, and a release
// without an acquisition.
AslStatus UtAcquireMutexChecked(uint32_t Id);
AslStatus UtReleaseMutexChecked(uint32_t Id);

// The parser takes and gives back a mutex around every object it looks up:
// with the mutex trace off and a valid id that is two stores, kept inline.
inline AslStatus UtAcquireMutex(uint32_t Id) {
    if (Id > MtxMax || (DebugLevel & DebugLevelMutexes) != 0) return UtAcquireMutexChecked(Id);
    ++UtMutexState[Id].UseCount;
    UtMutexState[Id].OwnerId = DebugThreadId;
    return AE_OK;
}

inline AslStatus UtReleaseMutex(uint32_t Id) {
    if (Id > MtxMax || (DebugLevel & DebugLevelMutexes) != 0 || UtMutexState[Id].OwnerId == MutexNotAcquired) {
        return UtReleaseMutexChecked(Id);
    }
    UtMutexState[Id].OwnerId = MutexNotAcquired;
    return AE_OK;
}

// Holds a mutex for a scope, releasing it on every path out.
class MutexHold {
public:
    explicit MutexHold(uint32_t Id) : Id(Id), Status(UtAcquireMutex(Id)) {}
    ~MutexHold() {
        if (AslSuccess(Status)) {
            (void)UtReleaseMutex(Id);
        }
    }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;
    AslStatus AcquireStatus() const { return Status; }

private:
    uint32_t Id;
    AslStatus Status;
};

}  // namespace velt
