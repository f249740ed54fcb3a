// engine/debug.cpp: console output, message printers, debug lines, function
// trace, hex dumps and quoted strings.
#include "engine/debug.h"

#include <cstdlib>
#include <cstring>

namespace velt {

uint8_t ConsoleOutputFlags = OutputToConsole;
std::FILE* ConsoleLogFile = nullptr;

uint32_t DebugLevel = 0;
uint32_t DebugNestingLevel = 0;
uint32_t DebugDeepestNesting = 0;
uint32_t DebugLastThreadId = 0xFFFFFFFF;

char* ConsoleDetail::HeldAt = nullptr;
size_t ConsoleDetail::HeldRoom = 0;

namespace {

// nullptr stands for standard output, so the default needs no static
// initialisation order.
std::FILE* CurrentOutput = nullptr;

// The text of the message being printed to standard error, which has no
// buffer of its own: the message reaches it in one write instead of one per
// piece (or per character of a short piece). Every redirection of the
// console, and any write that bypasses it, hands the text over first, so it
// keeps its place among everything else written.
struct MessageText {
    uint32_t Depth = 0;  // messages open (a message may print one)
    size_t Length = 0;
    char Text[1024];
};
MessageText Message;
// Messages begun (only differences are read), and whether they are dropped
// instead of printed (a MessageMute lives; 0 again once none does).
uint32_t MessagesBegun = 0;
uint32_t MuteDepth = 0;

void HandOverMessage() {
    if (Message.Length == 0) return;
    if (MuteDepth != 0) {
        Message.Length = 0;
        return;
    }
    fwrite_unlocked(Message.Text, 1, Message.Length, stderr);
    Message.Length = 0;
}

// Whether text for Target collects in Message (then it has been added).
bool CollectMessage(std::FILE* Target, const char* Text, size_t Length) {
    if (Message.Depth == 0 || Target != stderr) return false;
    if (MuteDepth != 0) return true;
    if (Length > sizeof(Message.Text) - Message.Length) HandOverMessage();
    if (Length > sizeof(Message.Text)) return false;
    std::memcpy(Message.Text + Message.Length, Text, Length);
    Message.Length += Length;
    return true;
}

// Switches the current output to standard error for one message, which is
// written there in one piece when it ends.
class ErrorOutput {
public:
    ErrorOutput() : Previous(ConsoleRedirect(stderr)) {
        if (Message.Depth++ == 0) ++MessagesBegun;
    }
    ~ErrorOutput() {
        if (--Message.Depth == 0) HandOverMessage();
        ConsoleRedirect(Previous);
    }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

private:
    std::FILE* Previous;
};

void PrintSuffix(const char* ModuleName, uint32_t Line) {
    ConsolePrint(" (%8.8X/%s-%u)\n", EngineVersion, ModuleName ? ModuleName : "", Line);
}

// Drops the "Acpi" or "acpi" prefix from a function name for the debug header.
const char* TrimFunctionName(const char* Name) {
    if (Name == nullptr) return "";
    if (std::strncmp(Name, "Acpi", 4) == 0) return Name + 4;
    if (std::strncmp(Name, "acpi", 4) == 0) return Name[4] != '\0' ? Name + 5 : Name + 4;
    return Name;
}

bool IsPrintable(uint8_t Byte) { return Byte >= 0x20 && Byte <= 0x7E; }

}  // namespace

// ---------------------------------------------------------------------------
// Console output

namespace {

// A fixed buffer the console formatter fills; Fits turns false once more
// text is offered than it holds.
struct FormatBuffer {
    char Text[1024];
    size_t Length = 0;
    bool Fits = true;

    void Put(char C) {
        if (Length < sizeof(Text)) {
            Text[Length++] = C;
        } else {
            Fits = false;
        }
    }
    void Put(const char* From, size_t Count) {
        if (Count > sizeof(Text) - Length) {
            Fits = false;
            return;
        }
        std::memcpy(Text + Length, From, Count);
        Length += Count;
    }
    void Pad(char C, size_t Count) {
        if (Count > sizeof(Text) - Length) {
            Fits = false;
            return;
        }
        std::memset(Text + Length, C, Count);
        Length += Count;
    }
};

// Formats the conversions the engine's printers use (d i u x X c s and %%,
// the - and 0 flags, widths, precisions, * for either, and the hh h l ll z
// sizes) exactly as the C library does. False for anything else, or when the
// text does not fit; the caller then hands the format to the C library with
// its own copy of the arguments.
bool FormatCommon(FormatBuffer& Out, const char* Format, va_list Args) {
    for (const char* F = Format; *F; ++F) {
        if (*F != '%') {
            const char* Run = F;
            while (F[1] && F[1] != '%') ++F;
            Out.Put(Run, static_cast<size_t>(F - Run) + 1);
            continue;
        }
        ++F;
        bool Left = false;
        bool Zero = false;
        char Sign = 0;  // ' ' or '+': what a non-negative signed value is prefixed with
        for (;; ++F) {
            if (*F == '-') {
                Left = true;
            } else if (*F == '0') {
                Zero = true;
            } else if (*F == '+') {
                Sign = '+';
            } else if (*F == ' ') {
                if (Sign == 0) Sign = ' ';
            } else {
                break;
            }
        }
        if (*F == '#' || *F == '\'') return false;
        size_t Width = 0;
        if (*F == '*') {
            int Value = va_arg(Args, int);
            if (Value < 0) {
                Left = true;
                Width = static_cast<size_t>(-static_cast<int64_t>(Value));
            } else {
                Width = static_cast<size_t>(Value);
            }
            ++F;
        } else {
            while (*F >= '0' && *F <= '9') {
                Width = Width * 10 + static_cast<size_t>(*F++ - '0');
                if (Width > sizeof(Out.Text)) return false;
            }
        }
        if (Width > sizeof(Out.Text)) return false;
        bool HasPrecision = false;
        size_t Precision = 0;
        if (*F == '.') {
            HasPrecision = true;
            ++F;
            if (*F == '*') {
                int Value = va_arg(Args, int);
                if (Value < 0) {
                    HasPrecision = false;
                } else {
                    Precision = static_cast<size_t>(Value);
                }
                ++F;
            } else {
                while (*F >= '0' && *F <= '9') {
                    Precision = Precision * 10 + static_cast<size_t>(*F++ - '0');
                    if (Precision > sizeof(Out.Text)) return false;
                }
            }
        }
        int Size = 0;  // -2 hh, -1 h, 0 int, 1 long, 2 long long, 3 size_t
        if (*F == 'h') {
            Size = F[1] == 'h' ? -2 : -1;
            F += F[1] == 'h' ? 2 : 1;
        } else if (*F == 'l') {
            Size = F[1] == 'l' ? 2 : 1;
            F += F[1] == 'l' ? 2 : 1;
        } else if (*F == 'z') {
            Size = 3;
            ++F;
        }
        char Conversion = *F;
        switch (Conversion) {
        case '%':
            if (Left || Zero || Sign || Width || HasPrecision || Size) return false;
            Out.Put('%');
            break;
        case 'c': {
            if (Zero || Sign || HasPrecision || Size) return false;
            char C = static_cast<char>(static_cast<unsigned char>(va_arg(Args, int)));
            if (!Left) Out.Pad(' ', Width ? Width - 1 : 0);
            Out.Put(C);
            if (Left) Out.Pad(' ', Width ? Width - 1 : 0);
            break;
        }
        case 's': {
            if (Zero || Sign || Size) return false;
            const char* Text = va_arg(Args, const char*);
            if (!Text) return false;
            size_t Length = HasPrecision ? strnlen(Text, Precision) : std::strlen(Text);
            size_t Padding = Width > Length ? Width - Length : 0;
            if (!Left) Out.Pad(' ', Padding);
            Out.Put(Text, Length);
            if (Left) Out.Pad(' ', Padding);
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            bool Signed = Conversion == 'd' || Conversion == 'i';
            if (Sign && !Signed) return false;
            uint64_t Magnitude = 0;
            bool Negative = false;
            if (Signed) {
                int64_t Value;
                switch (Size) {
                case -2: Value = static_cast<signed char>(va_arg(Args, int)); break;
                case -1: Value = static_cast<short>(va_arg(Args, int)); break;
                case 0: Value = va_arg(Args, int); break;
                case 1: Value = va_arg(Args, long); break;
                case 2: Value = va_arg(Args, long long); break;
                default: Value = static_cast<int64_t>(va_arg(Args, size_t)); break;
                }
                Negative = Value < 0;
                Magnitude = Negative ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
            } else {
                switch (Size) {
                case -2: Magnitude = static_cast<unsigned char>(va_arg(Args, unsigned)); break;
                case -1: Magnitude = static_cast<unsigned short>(va_arg(Args, unsigned)); break;
                case 0: Magnitude = va_arg(Args, unsigned); break;
                case 1: Magnitude = va_arg(Args, unsigned long); break;
                case 2: Magnitude = va_arg(Args, unsigned long long); break;
                default: Magnitude = va_arg(Args, size_t); break;
                }
            }
            char Digits[24];
            size_t Count = 0;
            const char* Alphabet = Conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            unsigned Base = Conversion == 'x' || Conversion == 'X' ? 16 : 10;
            while (Magnitude) {
                Digits[Count++] = Alphabet[Magnitude % Base];
                Magnitude /= Base;
            }
            if (!HasPrecision && Count == 0) Digits[Count++] = '0';
            size_t Leading = HasPrecision && Precision > Count ? Precision - Count : 0;
            char SignChar = Negative ? '-' : Sign;
            size_t Body = (SignChar ? 1 : 0) + Leading + Count;
            size_t Padding = Width > Body ? Width - Body : 0;
            if (Zero && !Left && !HasPrecision) {
                Leading += Padding;
                Padding = 0;
            }
            if (!Left) Out.Pad(' ', Padding);
            if (SignChar) Out.Put(SignChar);
            Out.Pad('0', Leading);
            while (Count) Out.Put(Digits[--Count]);
            if (Left) Out.Pad(' ', Padding);
            break;
        }
        default:
            return false;
        }
        if (!Out.Fits) return false;
    }
    return Out.Fits;
}

}  // namespace

namespace {

// The stream console text goes to now, or nullptr when it is dropped.
std::FILE* ConsoleTarget() {
    if ((ConsoleOutputFlags & OutputRedirectable) != 0 && ConsoleLogFile != nullptr) return ConsoleLogFile;
    if ((ConsoleOutputFlags & OutputToConsole) != 0) return ConsoleOutput();
    return nullptr;
}

// Text held for one stream while a ConsoleBufferScope exists. The text
// runs from Text to ConsoleDetail::HeldAt. Text is only ever pending while
// the held stream is the current output (every redirection hands it over),
// and only then is ConsoleDetail::HeldRoom, the room ConsoleWrite may fill in
// place, above zero.
struct HeldText {
    std::FILE* Stream = nullptr;  // nullptr when nothing is held
    char Text[64 * 1024];
};
HeldText Held;

// Writes the pending text to the held stream and opens the buffer again
// for ConsoleWrite when the held stream is the current output.
void HandOverHeldText() {
    using namespace ConsoleDetail;
    if (HeldAt != nullptr && HeldAt != Held.Text) {
        fwrite_unlocked(Held.Text, 1, static_cast<size_t>(HeldAt - Held.Text), Held.Stream);
    }
    bool Open = Held.Stream != nullptr && CurrentOutput == Held.Stream;
    HeldAt = Held.Stream != nullptr ? Held.Text : nullptr;
    HeldRoom = Open ? sizeof(Held.Text) : 0;
}

void WriteTo(std::FILE* Target, const char* Text, size_t Length) {
    using namespace ConsoleDetail;
    if (CollectMessage(Target, Text, Length)) return;
    if (Target == stderr) HandOverMessage();
    if (Target == Held.Stream) {
        size_t Free = sizeof(Held.Text) - static_cast<size_t>(HeldAt - Held.Text);
        if (Length <= Free) {
            std::memcpy(HeldAt, Text, Length);
            HeldAt += Length;
            if (HeldRoom != 0) HeldRoom -= Length;
            return;
        }
        HandOverHeldText();
        if (Length < sizeof(Held.Text)) {
            std::memcpy(HeldAt, Text, Length);
            HeldAt += Length;
            if (HeldRoom != 0) HeldRoom -= Length;
            return;
        }
    }
    // Short pieces (most of them) go straight into the stream's buffer.
    if (Length <= 16) {
        for (size_t I = 0; I < Length; ++I) putc_unlocked(Text[I], Target);
    } else {
        fwrite_unlocked(Text, 1, Length, Target);
    }
}

}  // namespace

uint32_t UtMessageCount() { return MessagesBegun; }

MessageMute::MessageMute() { ++MuteDepth; }
MessageMute::~MessageMute() { --MuteDepth; }

void ConsoleDetail::WriteSlow(const char* Text, size_t Length) {
    std::FILE* Target = ConsoleTarget();
    if (Target != nullptr) WriteTo(Target, Text, Length);
}

void ConsoleVprint(const char* Format, va_list Args) {
    std::FILE* Target = ConsoleTarget();
    if (Target == nullptr) return;
    // The disassembler prints its whole output here, a few characters at a
    // time: formatting the common conversions locally and writing the text
    // in one piece costs far less than the C library's stream formatting.
    FormatBuffer Out;
    va_list Copy;
    va_copy(Copy, Args);
    bool Done = FormatCommon(Out, Format, Copy);
    va_end(Copy);
    if (Done) {
        WriteTo(Target, Out.Text, Out.Length);
    } else {
        if (Target == stderr && Message.Depth != 0 && MuteDepth != 0) return;
        if (Target == Held.Stream) HandOverHeldText();
        if (Target == stderr) HandOverMessage();
        std::vfprintf(Target, Format, Args);
    }
}

void ConsolePrint(const char* Format, ...) {
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
}

std::FILE* ConsoleRedirect(std::FILE* Stream) {
    HandOverMessage();
    std::FILE* Previous = CurrentOutput;
    CurrentOutput = Stream;
    HandOverHeldText();
    return Previous;
}

std::FILE* ConsoleOutput() { return CurrentOutput != nullptr ? CurrentOutput : stdout; }

ConsoleBufferScope::ConsoleBufferScope() : Holding(false) {
    std::FILE* Stream = ConsoleOutput();
    // Only the outermost holder holds, and never for the standard streams.
    if (Held.Stream != nullptr || Stream == stdout || Stream == stderr) return;
    // A run that ends inside the scope still hands its text to the stream,
    // before the streams are flushed at exit.
    static const bool AtExit = std::atexit([] { HandOverHeldText(); }) == 0;
    (void)AtExit;
    Held.Stream = Stream;
    ConsoleDetail::HeldAt = Held.Text;
    HandOverHeldText();
    Holding = true;
}

ConsoleBufferScope::~ConsoleBufferScope() {
    if (!Holding) return;
    HandOverHeldText();
    Held.Stream = nullptr;
    HandOverHeldText();
}

AslStatus UtInitializeDebugGlobals() {
    ConsoleOutputFlags = OutputToConsole;
    ConsoleLogFile = nullptr;
    DebugNestingLevel = 0;
    DebugDeepestNesting = 0;
    DebugLastThreadId = 0xFFFFFFFF;
    return UtMutexInitialize();
}

void UtResetDebugState() {
    HandOverHeldText();
    DebugLevel = 0;
    DebugNestingLevel = 0;
    DebugDeepestNesting = 0;
    DebugLastThreadId = 0xFFFFFFFF;
    ConsoleOutputFlags = OutputToConsole;
    ConsoleLogFile = nullptr;
    CurrentOutput = nullptr;
    HandOverHeldText();
}

// ---------------------------------------------------------------------------
// Debug lines

namespace {

void VDebugPrint(uint32_t Line, const char* FunctionName, const char* ModuleName, const char* Format,
                 va_list Args) {
    if (DebugLastThreadId != DebugThreadId) {
        if ((DebugLevel & DebugLevelThreads) != 0) {
            ConsolePrint("\n**** Context Switch from TID %u to TID %u ****\n\n", DebugLastThreadId, DebugThreadId);
        }
        DebugLastThreadId = DebugThreadId;
    }
    ConsolePrint("%8s-%04ld ", ModuleName ? ModuleName : "", static_cast<long>(Line));
    if ((DebugLevel & DebugLevelThreads) != 0) ConsolePrint("[%u] ", DebugThreadId);
    ConsolePrint("[%02ld] %-22.22s: ", static_cast<long>(DebugNestingLevel), TrimFunctionName(FunctionName));
    ConsoleVprint(Format, Args);
}

}  // namespace

void DebugPrint(uint32_t RequiredLevel, uint32_t Line, const char* FunctionName, const char* ModuleName,
                uint32_t Component, const char* Format, ...) {
    if (!DebugEnabled(RequiredLevel, Component)) return;
    va_list Args;
    va_start(Args, Format);
    VDebugPrint(Line, FunctionName, ModuleName, Format, Args);
    va_end(Args);
}

void DebugPrintRaw(uint32_t RequiredLevel, uint32_t, const char*, const char*, uint32_t Component,
                   const char* Format, ...) {
    if (!DebugEnabled(RequiredLevel, Component)) return;
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
}

// ---------------------------------------------------------------------------
// Function trace: the lines themselves (the level tests are inline)

void FunctionTrace::PrintEntry(const char* Format, ...) const {
    va_list Args;
    va_start(Args, Format);
    VDebugPrint(Line, FunctionName, ModuleName, Format, Args);
    va_end(Args);
}

void FunctionTrace::PrintExit(const char* Format, ...) const {
    va_list Args;
    va_start(Args, Format);
    VDebugPrint(Line, FunctionName, ModuleName, Format, Args);
    va_end(Args);
}

void FunctionTrace::PrintExitStatus(AslStatus Status) const {
    if (Status == AE_OK) {
        PrintExit("%s %s\n", ExitMark, FormatStatus(Status));
    } else {
        PrintExit("%s ****Exception****: %s\n", ExitMark, FormatStatus(Status));
    }
}

// ---------------------------------------------------------------------------
// Message printers

void ReportError(const char* ModuleName, uint32_t Line, const char* Format, ...) {
    ErrorOutput Errors;
    ConsolePrint("ACPI Error: ");
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
    PrintSuffix(ModuleName, Line);
}

void ReportException(const char* ModuleName, uint32_t Line, AslStatus Status, const char* Format, ...) {
    const char* Name = FormatStatus(Status);
    ErrorOutput Errors;
    ConsolePrint("ACPI Exception: %s, ", Name);
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
    PrintSuffix(ModuleName, Line);
}

void ReportWarning(const char* ModuleName, uint32_t Line, const char* Format, ...) {
    ErrorOutput Errors;
    ConsolePrint("ACPI Warning: ");
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
    PrintSuffix(ModuleName, Line);
}

void ReportInfo(const char*, uint32_t, const char* Format, ...) {
    ErrorOutput Errors;
    ConsolePrint("ACPI: ");
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
    ConsolePrint("\n");
}

void ReportBiosError(const char* ModuleName, uint32_t Line, const char* Format, ...) {
    ErrorOutput Errors;
    ConsolePrint("ACPI BIOS Bug: Error: ");
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
    PrintSuffix(ModuleName, Line);
}

void ReportBiosWarning(const char* ModuleName, uint32_t Line, const char* Format, ...) {
    ErrorOutput Errors;
    ConsolePrint("ACPI BIOS Bug: Warning: ");
    va_list Args;
    va_start(Args, Format);
    ConsoleVprint(Format, Args);
    va_end(Args);
    PrintSuffix(ModuleName, Line);
}

// ---------------------------------------------------------------------------
// Hex dump and quoted strings

void DumpBuffer(const uint8_t* Buffer, uint32_t Length, uint32_t DisplayOffset) {
    if (Buffer == nullptr) {
        ConsolePrint("Null Buffer Pointer in DumpBuffer!\n");
        return;
    }
    // Each line is built whole and printed once: 8 + 16 * 3 + 1 + 16 + 1 bytes
    // plus room for a wide offset.
    char Text[96];
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (uint32_t Position = 0; Position < Length; Position += 16) {
        // "%6.4X: ": at least four digits, right-aligned in six columns.
        uint32_t Offset = DisplayOffset + Position;
        int Digits = 4;
        while (Digits < 8 && (Offset >> (4 * Digits)) != 0) ++Digits;
        size_t At = 0;
        for (int I = Digits; I < 6; ++I) Text[At++] = ' ';
        for (int I = Digits - 1; I >= 0; --I) Text[At++] = Hex[(Offset >> (4 * I)) & 0xF];
        Text[At++] = ':';
        Text[At++] = ' ';
        uint32_t Remaining = Length - Position;
        uint32_t InLine = Remaining < 16 ? Remaining : 16;
        for (uint32_t I = 0; I < 16; ++I) {
            if (I < InLine) {
                uint8_t Byte = Buffer[Position + I];
                Text[At++] = Hex[Byte >> 4];
                Text[At++] = Hex[Byte & 0xF];
                Text[At++] = ' ';
            } else {
                Text[At++] = ' ';
                Text[At++] = ' ';
                Text[At++] = ' ';
            }
        }
        Text[At++] = ' ';
        for (uint32_t I = 0; I < InLine; ++I) {
            uint8_t Byte = Buffer[Position + I];
            Text[At++] = IsPrintable(Byte) ? static_cast<char>(Byte) : '.';
        }
        Text[At++] = '\n';
        ConsoleWrite(Text, At);
    }
}

void PrintQuotedString(const char* Text, uint8_t MaxLength) {
    if (Text == nullptr) {
        ConsolePrint("<\"NULL STRING PTR\">");
        return;
    }
    // At most 255 characters of at most 4 output bytes each, two quotes,
    // "..." and the terminator.
    char Out[255 * 4 + 8];
    size_t At = 0;
    Out[At++] = '"';
    uint32_t Count = 0;
    for (; Count < MaxLength && Text[Count] != '\0'; ++Count) {
        uint8_t Byte = static_cast<uint8_t>(Text[Count]);
        char Escape = 0;
        switch (Byte) {
        case 0x07: Escape = 'a'; break;
        case 0x08: Escape = 'b'; break;
        case 0x09: Escape = 't'; break;
        case 0x0A: Escape = 'n'; break;
        case 0x0B: Escape = 'v'; break;
        case 0x0C: Escape = 'f'; break;
        case 0x0D: Escape = 'r'; break;
        case '"':
        case '\'':
        case '\\': Escape = static_cast<char>(Byte); break;
        default: break;
        }
        if (Escape != 0) {
            Out[At++] = '\\';
            Out[At++] = Escape;
        } else if (IsPrintable(Byte)) {
            Out[At++] = static_cast<char>(Byte);
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            Out[At++] = '\\';
            Out[At++] = 'x';
            Out[At++] = Hex[Byte >> 4];
            Out[At++] = Hex[Byte & 0xF];
        }
    }
    Out[At++] = '"';
    if (Count == MaxLength && Text[Count] != '\0') {
        Out[At++] = '.';
        Out[At++] = '.';
        Out[At++] = '.';
    }
    Out[At] = '\0';
    ConsolePrint("%s", Out);
}

}  // namespace velt
