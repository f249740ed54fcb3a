// Console output, debug lines, trace, hex dump, quoted strings and mutexes.
#include "engine/debug.h"
#include "engine/state.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace velt {
namespace {

// Collects everything printed through the console into a temporary file.
class ConsoleCapture {
public:
    // The initialisers run in the order the members are declared, so File is open before
    // ConsoleRedirect hands it to the console and returns the output that was current. Previous
    // keeps that output for the destructor.
    ConsoleCapture() : File(std::tmpfile()), Previous(ConsoleRedirect(File)) {}
    // Puts the earlier output back before closing the file, so the console is not left pointing at
    // a closed stream. Captures nest as long as they are destroyed in reverse order of creation,
    // which block scope gives.
    ~ConsoleCapture() {
        ConsoleRedirect(Previous);
        if (File) std::fclose(File);
    }
    // Returns everything captured so far without ending the capture: it flushes, rewinds and reads
    // the file in chunks of 512 bytes. A test may print more afterwards and call it again.
    std::string Text() {
        std::fflush(File);
        std::string Result;
        std::rewind(File);
        char Chunk[512];
        size_t Got;
        while ((Got = std::fread(Chunk, 1, sizeof(Chunk), File)) > 0) Result.append(Chunk, Got);
        // Moves back to the end so that later console output is appended. C also requires a
        // positioning call between reading and writing on the same update stream, unless the read
        // had hit end of file.
        std::fseek(File, 0, SEEK_END);
        return Result;
    }

private:
    // Must stay declared before Previous, whose initialiser uses it.
    std::FILE* File;
    std::FILE* Previous;
};

// Tests here change globals such as DebugLevel, often without restoring them, so each test is
// bracketed by a reset. The filter test, for one, expects debug output to be off when it starts.
class EngineDebug : public testing::Test {
protected:
    void SetUp() override { EngineResetRun(); }
    void TearDown() override { EngineResetRun(); }
};

TEST_F(EngineDebug, MessagePrintersWriteOneLineToStandardError) {
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything; every
        // argument is written out inside the lambda.
        void (*Print)();
        const char* Expected;
    };
    const Case Cases[] = {
        {[] { ReportError("nsutils", 42, "Bad %s", "thing"); }, "ACPI Error: Bad thing (20121220/nsutils-42)\n"},
        {[] { ReportException("tbxface", 7, AE_NOT_FOUND, "while loading [%4.4s]", "DSDT"); },
         "ACPI Exception: AE_NOT_FOUND, while loading [DSDT] (20121220/tbxface-7)\n"},
        {[] { ReportWarning("dswload", 3, "Odd"); }, "ACPI Warning: Odd (20121220/dswload-3)\n"},
        {[] { ReportInfo("dspkginit", 9, "Package truncated (%u)", 4u); }, "ACPI: Package truncated (4)\n"},
        {[] { ReportBiosError("tbfadt", 11, "Required FADT field %s", "PM1A"); },
         "ACPI BIOS Bug: Error: Required FADT field PM1A (20121220/tbfadt-11)\n"},
        {[] { ReportBiosWarning("tbutils", 12, "Incorrect checksum 0x%2.2X", 0x5u); },
         "ACPI BIOS Bug: Warning: Incorrect checksum 0x05 (20121220/tbutils-12)\n"},
    };
    for (const Case& C : Cases) {
        // Stands in as the current output, so that a message sent there instead of to standard
        // error shows up in the second check.
        ConsoleCapture Out;
        testing::internal::CaptureStderr();
        C.Print();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), C.Expected);
        EXPECT_EQ(Out.Text(), "");
    }
}

// The console's text for Format and the C library's, side by side.
std::pair<std::string, std::string> BothWays(const char* Format, ...) __attribute__((format(printf, 1, 2)));
// Formats the same arguments twice, once through the console and once through vsnprintf. The
// return value is built while Out is still alive, so its file can still be read.
std::pair<std::string, std::string> BothWays(const char* Format, ...) {
    ConsoleCapture Out;
    va_list Args;
    va_start(Args, Format);
    va_list Again;
    // ConsoleVprint may consume Args, after which it cannot be used again, so the copy for
    // vsnprintf has to be taken first. Both lists need their own va_end.
    va_copy(Again, Args);
    ConsoleVprint(Format, Args);
    // Room for the largest case, which is "%1200d|%-1200s|" with 1200 + 1 + 1200 + 1 = 2402
    // characters. A case of 4096 or more would be cut by vsnprintf, and the resize below would
    // then keep or add zero bytes, so a longer case needs a larger buffer.
    std::string Expected(4096, '\0');
    int Length = std::vsnprintf(Expected.data(), Expected.size(), Format, Again);
    va_end(Again);
    va_end(Args);
    Expected.resize(Length > 0 ? static_cast<size_t>(Length) : 0);
    return {Out.Text(), Expected};
}

// The C library is the reference, so no expected text is spelled out. Some cases turn on its finer
// rules: a width of -6 passed for * means left-justified in 6 columns, a precision of -1 counts as
// none given, %.0d of 0 prints no digits, and %hhd of 300 keeps the low byte and prints 44.
TEST_F(EngineDebug, ConsoleFormatsLikeTheCLibrary) {
    const std::string Long(1500, 'x');
    const std::pair<std::string, std::string> Results[] = {
        BothWays("plain text only\n"),
        BothWays("[%d|%i|%u|%x|%X]", -42, 0, 4000000000u, 0xBEEFu, 0xBEEFu),
        BothWays("[%5d|%-5d|%05d|%05d|%-5X]", 42, 42, 42, -42, 0xAu),
        BothWays("[%.3d|%8.3d|%-8.3X|%.0d|%5.0u|%.0x]", 7, -7, 0xAu, 0, 0u, 0u),
        BothWays("[%2.2X|%4.4X|%8.8X%8.8X|%02x]", 5u, 0x12u, 0x1234u, 0xFFFFFFFFu, 0x1FFu),
        BothWays("[%*d|%-*d|%*d|%.*d|%.*s]", 6, 1, 6, 2, -6, 3, -1, 4, 2, "abcdef"),
        BothWays("[%hhd|%hhu|%hd|%hu|%hhx]", 300, 300, 70000, 70000, 0x1FF),
        BothWays("[%ld|%lu|%lld|%llu|%llX|%zu|%zd|%lx]", -5L, 5UL, -9000000000LL, 18446744073709551615ULL,
                 0xFEDCBA9876543210ULL, size_t{12}, static_cast<long>(-3), 0xABCL),
        BothWays("[%c|%3c|%-3c|%c]", 'a', 'b', 'c', 0xC1),
        BothWays("[%s|%8s|%-8s|%.2s|%8.2s|%-8.2s|%.0s|%4.4s]", "abc", "abc", "abc", "abc", "abc", "abc", "abc",
                 "DSDTX"),
        BothWays("[100%%|%d%%]", 5),
        BothWays("[% d|% 4d|% 4d|%+d|%+5d|% 05d|%-+5d|% .3d|% d]", 7, 7, -7, 7, -7, 42, 3, 5, 0),
        BothWays("[%4.4d% 4d|% ld|%+lld|% hhd]", 12, 1000, 5L, -5LL, 300),
        BothWays("%-22.22s: %s", "NsLookupWithAVeryLongFunctionName", "end"),
        BothWays("[%+d|% d|%#x|%o|%p|%e]", 1, 2, 0x10u, 8u, static_cast<void*>(nullptr), 2.5),
        BothWays("%s%s", Long.c_str(), "tail"),
        BothWays("%1200d|%-1200s|", 1, "x"),
        BothWays("%.1100d", 3),
        BothWays("[%d|%d]", INT32_MIN, INT32_MAX),
        BothWays("[%lld]", static_cast<long long>(INT64_MIN)),
    };
    for (const auto& [Console, Library] : Results) EXPECT_EQ(Console, Library);
}

// A message printed while output is redirected must borrow standard error for its own text only.
// The file has to be current again afterwards, so "after" follows "before " with nothing between.
TEST_F(EngineDebug, ErrorWhileRedirectedLeavesTheFileCurrent) {
    ConsoleCapture Out;
    ConsolePrint("before ");
    testing::internal::CaptureStderr();
    ReportError("dmextern", 1, "Argument count mismatch");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ACPI Error: Argument count mismatch (20121220/dmextern-1)\n");
    ConsolePrint("after\n");
    EXPECT_EQ(Out.Text(), "before after\n");
}

// Messages under a mute are counted but reach no stream, whatever path
// their text takes (a short piece, one past the message buffer, a format
// left to the C library); the current output keeps its own text.
TEST_F(EngineDebug, MutedMessagesAreCountedNotPrinted) {
    ConsoleCapture Out;
    const std::string Long(3000, 'x');
    // Taken as a baseline, so the checks depend on the increase alone: three muted messages, then
    // one that is heard.
    const uint32_t Before = UtMessageCount();
    testing::internal::CaptureStderr();
    {
        // Mutes until the block closes, which is why the "Heard" message below is printed again.
        // ConsolePrint is not a message, so "kept " still arrives and does not raise the count.
        MessageMute Mute;
        ConsolePrint("kept ");
        ReportError("nsaccess", 1, "Short");
        ReportWarning("nsaccess", 2, "%s", Long.c_str());
        ReportError("nsaccess", 3, "Fallback %5.2f", 1.5);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(UtMessageCount(), Before + 3);
    testing::internal::CaptureStderr();
    ReportError("nsaccess", 4, "Heard");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ACPI Error: Heard (20121220/nsaccess-4)\n");
    EXPECT_EQ(UtMessageCount(), Before + 4);
    EXPECT_EQ(Out.Text(), "kept ");
}

// Held text reaches the stream in the order it was written, around
// redirections, messages to standard error, the C library fallback and
// pieces larger than the held buffer.
TEST_F(EngineDebug, HeldTextKeepsItsOrder) {
    // Declared outside the block that holds the buffer scope, so the scope has ended, and the held
    // text has been passed on, before Out is read.
    ConsoleCapture Out;
    std::FILE* Other = std::tmpfile();
    ASSERT_NE(Other, nullptr);
    // One piece of 100000 bytes tests a single large write, while the loop below sends 200000
    // bytes in pieces of 10 to fill the buffer step by step.
    const std::string Large(100000, 'L');
    std::string Errors;
    {
        ConsoleBufferScope Buffer;
        ConsolePrint("one %u ", 1u);
        ConsoleWrite("two ", 4);
        // Starts when "one 1 two " has already been written under the buffer scope. Had that text
        // gone out with the message, it would appear in Errors and the comparison at the end would
        // fail.
        testing::internal::CaptureStderr();
        ReportError("dmwalk", 7, "Inside");
        Errors = testing::internal::GetCapturedStderr();
        // Text already written belongs to the old stream and "elsewhere" to the new one, so a
        // switch in either direction must not carry held text across.
        std::FILE* Previous = ConsoleRedirect(Other);
        ConsoleWrite("elsewhere", 9);
        ConsoleRedirect(Previous);
        ConsolePrint("[%+d]", 3);
        ConsoleWrite(Large.data(), Large.size());
        for (int I = 0; I < 20000; ++I) ConsoleWrite("0123456789", 10);
        ConsolePrint(" end\n");
    }
    std::string Expected = "one 1 two [+3]" + Large;
    for (int I = 0; I < 20000; ++I) Expected += "0123456789";
    Expected += " end\n";
    EXPECT_EQ(Out.Text(), Expected);
    EXPECT_EQ(Errors, "ACPI Error: Inside (20121220/dmwalk-7)\n");
    std::fflush(Other);
    std::rewind(Other);
    char Text[16] = {};
    EXPECT_EQ(std::fread(Text, 1, sizeof(Text), Other), 9u);
    EXPECT_STREQ(Text, "elsewhere");
    std::fclose(Other);
}

// Standard output is never held: other code writes to it directly.
TEST_F(EngineDebug, StandardOutputIsNotHeld) {
    testing::internal::CaptureStdout();
    {
        // If the console text were held until the scope closed, the direct printf would overtake
        // it and the result would be "bac".
        ConsoleBufferScope Buffer;
        ConsolePrint("a");
        std::printf("b");
        ConsoleWrite("c", 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "abc");
}

TEST_F(EngineDebug, LogFileTakesOutputOnlyWhenRedirectable) {
    ConsoleCapture Out;
    std::FILE* Log = std::tmpfile();
    ASSERT_NE(Log, nullptr);
    // Setting the log file is not enough: "console " still goes to the current output. Only once
    // OutputRedirectable is set as well does text move to the log, and then it no longer reaches
    // the console, although OutputToConsole is set too.
    ConsoleLogFile = Log;
    ConsolePrint("console ");
    ConsoleOutputFlags = OutputToConsole | OutputRedirectable;
    ConsolePrint("log");
    // Flags and pointer are put back before the log is closed, so that no later print can reach a
    // closed file.
    ConsoleOutputFlags = OutputToConsole;
    ConsoleLogFile = nullptr;
    EXPECT_EQ(Out.Text(), "console ");
    std::rewind(Log);
    char Buffer[16] = {};
    EXPECT_EQ(std::fread(Buffer, 1, sizeof(Buffer) - 1, Log), 3u);
    EXPECT_STREQ(Buffer, "log");
    std::fclose(Log);
}

TEST_F(EngineDebug, DebugPrintFiltersByLevelAndComponent) {
    ConsoleCapture Out;
    DebugPrint(DebugLevelInfo, 10, "NsLookup", "nsaccess", ComponentNamespace, "hidden\n");
    DebugLevel = DebugLevelInfo;
    DebugPrint(DebugLevelExec, 10, "NsLookup", "nsaccess", ComponentNamespace, "wrong level\n");
    DebugPrint(DebugLevelInfo, 10, "NsLookup", "nsaccess", 0x00020000, "component outside the mask\n");
    DebugPrintRaw(DebugLevelExec, 10, "NsLookup", "nsaccess", ComponentNamespace, "raw hidden\n");
    EXPECT_EQ(Out.Text(), "");
    // Carries two level bits of which only one is enabled, and one is enough to pass. The raw
    // variant obeys the same filter but prints its text without the module, line and function
    // prefix.
    DebugPrint(DebugLevelInfo | DebugLevelExec, 7, "NsLookup", "nsaccess", ComponentNamespace, "x=%u\n", 5u);
    DebugPrintRaw(DebugLevelInfo, 7, "NsLookup", "nsaccess", ComponentNamespace, "raw %s\n", "text");
    EXPECT_EQ(Out.Text(), "nsaccess-0007 [00] NsLookup              : x=5\nraw text\n");
}

// A leading "Acpi" or "acpi", with an underscore if one follows, is dropped, and the rest is
// padded or cut to 22 columns. "acpi" alone therefore leaves 22 spaces. Module name and line
// number are widened when short but not cut, as "longmodulename-12345" shows.
TEST_F(EngineDebug, DebugLineTrimsFunctionNames) {
    struct Case {
        const char* Function;
        const char* Shown;
    };
    const Case Cases[] = {
        {"AcpiNsLookup", "NsLookup              "},
        {"acpi_ns_lookup", "ns_lookup             "},
        {"acpi", "                      "},
        {"PsGetNextPackageLengthAndMore", "PsGetNextPackageLength"},
    };
    DebugLevel = DebugLevelInfo;
    for (const Case& C : Cases) {
        ConsoleCapture Out;
        DebugPrint(DebugLevelInfo, 12345, C.Function, "longmodulename", ComponentParser, "m\n");
        EXPECT_EQ(Out.Text(), std::string("longmodulename-12345 [00] ") + C.Shown + ": m\n") << C.Function;
    }
}

// The switch notice appears when the printing thread differs from the last one recorded. The first
// line moves from the initial 4294967295 (0xFFFFFFFF) to 65535; the second comes from the same
// thread, so it has no notice.
TEST_F(EngineDebug, ThreadBitAddsContextSwitchOnceAndThreadIds) {
    ConsoleCapture Out;
    DebugLevel = DebugLevelInfo | DebugLevelThreads;
    DebugPrint(DebugLevelInfo, 1, "A", "mod", ComponentUtilities, "one\n");
    DebugPrint(DebugLevelInfo, 2, "B", "mod", ComponentUtilities, "two\n");
    EXPECT_EQ(Out.Text(),
              "\n**** Context Switch from TID 4294967295 to TID 65535 ****\n\n"
              "     mod-0001 [65535] [00] A                     : one\n"
              "     mod-0002 [65535] [00] B                     : two\n");
}

// Exit prints the status and hands it back, so it can wrap a return value. The destructor runs
// afterwards and must not add a second exit line.
AslStatus TracedLeaf(AslStatus Result) {
    FunctionTrace Trace(20, "TracedLeaf", "psloop", ComponentParser, 0xABCDu);
    return Trace.Exit(Result);
}

// Calls no exit method, so the bare "----Exit-" line comes from the destructor, after both inner
// calls have finished.
void TracedOuter() {
    FunctionTrace Trace(10, "TracedOuter", "psloop", ComponentParser);
    (void)TracedLeaf(AE_OK);
    (void)TracedLeaf(AE_NOT_EXIST);
}

TEST_F(EngineDebug, TraceEntryAndExitLines) {
    ConsoleCapture Out;
    DebugLevel = DebugLevelFunctions;
    TracedOuter();
    {
        // Each of these traces has its own block so that it ends before the next begins. Both are
        // then shown at nesting level 01; in a shared block the second would be at 02.
        FunctionTrace Trace(30, "Texts", "psloop", ComponentParser, "arg");
        Trace.ExitValue(0x0000000100000002ull);
    }
    {
        FunctionTrace Trace(31, "Texts", "psloop", ComponentParser, static_cast<const void*>(nullptr));
        Trace.ExitText("done");
    }
    EXPECT_EQ(Out.Text(),
              "  psloop-0010 [01] TracedOuter           : ----Entry\n"
              "  psloop-0020 [02] TracedLeaf            : ----Entry 0000ABCD\n"
              "  psloop-0020 [02] TracedLeaf            : ----Exit- AE_OK\n"
              "  psloop-0020 [02] TracedLeaf            : ----Entry 0000ABCD\n"
              "  psloop-0020 [02] TracedLeaf            : ----Exit- ****Exception****: AE_NOT_EXIST\n"
              "  psloop-0010 [01] TracedOuter           : ----Exit-\n"
              "  psloop-0030 [01] Texts                 : ----Entry arg\n"
              "  psloop-0030 [01] Texts                 : ----Exit- 0000000100000002\n"
              "  psloop-0031 [01] Texts                 : ----Entry (nil)\n"
              "  psloop-0031 [01] Texts                 : ----Exit- done\n");
    // Every entry must be matched by an exit, which brings the level back to zero, while the
    // deepest level reached, 2 inside TracedLeaf, is kept.
    EXPECT_EQ(DebugNestingLevel, 0u);
    EXPECT_EQ(DebugDeepestNesting, 2u);
}

TEST_F(EngineDebug, NothingPrintedAtLevelZero) {
    ConsoleCapture Out;
    // Trace lines go to the current output and messages to standard error, so both are watched.
    testing::internal::CaptureStderr();
    TracedOuter();
    (void)TracedLeaf(AslStatusFromValue(0x7777));  // an unnamed code is not even looked up
    (void)UtAcquireMutex(MtxNamespace);
    (void)UtReleaseMutex(MtxNamespace);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Out.Text(), "");
}

TEST_F(EngineDebug, DumpBufferLayout) {
    uint8_t Bytes[20];
    for (uint8_t I = 0; I < 20; ++I) Bytes[I] = static_cast<uint8_t>(0x3C + I);
    Bytes[0] = 0x00;
    Bytes[1] = 0x7F;
    Bytes[19] = 0xFF;
    ConsoleCapture Out;
    DumpBuffer(Bytes, 20, 0x24);
    DumpBuffer(nullptr, 4, 0);
    DumpBuffer(Bytes, 0, 0);
    // Offsets past four digits widen the column up to eight.
    DumpBuffer(Bytes + 2, 1, 0xABCDE);
    DumpBuffer(Bytes + 2, 1, 0x1234567);
    // A row holds 16 bytes, so the second starts at 0x24 + 0x10 = 0x34. Missing bytes are filled
    // with three spaces each to keep the text column aligned: 12 missing give 36 spaces, 15 give
    // 45. The zero-length dump prints nothing.
    EXPECT_EQ(Out.Text(),
              "  0024: 00 7F 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B  ..>?@ABCDEFGHIJK\n"
              "  0034: 4C 4D 4E FF " + std::string(36, ' ') + " LMN.\n"
              "Null Buffer Pointer in DumpBuffer!\n"
              " ABCDE: 3E " + std::string(45, ' ') + " >\n"
              "1234567: 3E " + std::string(45, ' ') + " >\n");
}

TEST_F(EngineDebug, PrintQuotedStringEscapes) {
    struct Case {
        const char* Text;
        // Counts characters of the source text, not of the escaped output. The dots follow the
        // closing quote only if text was left over, so "abc" with a limit of 3 has none.
        uint8_t Max;
        const char* Expected;
    };
    const Case Cases[] = {
        {"plain text", 255, "\"plain text\""},
        {"\a\b\t\n\v\f\r", 255, "\"\\a\\b\\t\\n\\v\\f\\r\""},
        {"q\"a'b\\", 255, "\"q\\\"a\\'b\\\\\""},
        {"\x01\x1F\x7F\x80\xFF", 255, "\"\\x01\\x1F\\x7F\\x80\\xFF\""},
        {"abcdef", 3, "\"abc\"..."},
        {"abc", 3, "\"abc\""},
        {"", 0, "\"\""},
        {"a", 0, "\"\"..."},
        {nullptr, 255, "<\"NULL STRING PTR\">"},
    };
    for (const Case& C : Cases) {
        ConsoleCapture Out;
        PrintQuotedString(C.Text, C.Max);
        EXPECT_EQ(Out.Text(), C.Expected) << (C.Text ? C.Text : "(null)");
    }
    // The longest string fits the output buffer: 255 hex escapes and "...".
    std::string Long(300, '\x01');
    ConsoleCapture Out;
    PrintQuotedString(Long.c_str(), 255);
    std::string Text = Out.Text();
    // Each of the 255 characters becomes four, such as \x01, which makes 1020; two quotes and
    // three dots bring it to 1025.
    EXPECT_EQ(Text.size(), 255u * 4 + 5);
    EXPECT_EQ(Text.substr(Text.size() - 4), "\"...");
}

TEST_F(EngineDebug, MutexAcquireReleaseAndBadRelease) {
    ASSERT_EQ(UtMutexInitialize(), AE_OK);
    for (uint32_t Id = 0; Id < MtxCount; ++Id) {
        // Asserted rather than expected, so the test stops here if a mutex was not created.
        ASSERT_TRUE(UtGetMutexInfo(Id)->Created);
        EXPECT_EQ(UtGetMutexInfo(Id)->OwnerId, MutexNotAcquired);
    }
    EXPECT_STREQ(UtMutexName(MtxInterpreter), "ACPI_MTX_Interpreter");
    EXPECT_STREQ(UtMutexName(MtxCommandReady), "ACPI_MTX_CommandReady");

    EXPECT_EQ(UtAcquireMutex(MtxCaches), AE_OK);
    EXPECT_EQ(UtGetMutexInfo(MtxCaches)->OwnerId, 0xFFFFu);
    EXPECT_EQ(UtGetMutexInfo(MtxCaches)->UseCount, 1u);
    EXPECT_EQ(UtReleaseMutex(MtxCaches), AE_OK);

    testing::internal::CaptureStderr();
    // The second release in a row finds no owner, so it fails and reports the mutex by its number.
    EXPECT_EQ(UtReleaseMutex(MtxCaches), AE_NOT_ACQUIRED);
    std::string Err = testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the start. The line number after "utmutex-" is left
    // out, so that edits to that module do not break the test.
    EXPECT_EQ(Err.rfind("ACPI Error: Mutex [0x4] is not acquired, cannot release (20121220/utmutex-", 0), 0u) << Err;

    EXPECT_EQ(UtReleaseMutex(8), AE_BAD_PARAMETER);
    EXPECT_EQ(UtAcquireMutex(8), AE_BAD_PARAMETER);
    EXPECT_EQ(UtCreateMutex(8), AE_BAD_PARAMETER);
    // An id that is out of range gives a null pointer here instead of a status, so callers with an
    // unchecked id must test the result before using it.
    EXPECT_EQ(UtGetMutexInfo(8), nullptr);
    {
        // Owns the mutex for the length of the block; the check after it shows that leaving the
        // scope releases it.
        MutexHold Hold(MtxNamespace);
        EXPECT_EQ(UtGetMutexInfo(MtxNamespace)->OwnerId, 0xFFFFu);
    }
    EXPECT_EQ(UtGetMutexInfo(MtxNamespace)->OwnerId, MutexNotAcquired);
    UtMutexTerminate();
    // The record can still be looked up after termination; only its Created mark is cleared.
    EXPECT_FALSE(UtGetMutexInfo(MtxNamespace)->Created);
}

TEST_F(EngineDebug, MutexTraceLines) {
    ConsoleCapture Out;
    DebugLevel = DebugLevelMutexes;
    (void)UtAcquireMutex(MtxTables);
    (void)UtReleaseMutex(MtxTables);
    (void)UtReleaseMutex(9);
    std::string Text = Out.Text();
    // Searched for piece by piece, because each line begins with a prefix holding a line number of
    // the mutex module. The release of id 9 is traced as well, with a placeholder name, although
    // that id is not valid.
    EXPECT_NE(Text.find(": Thread 65535 attempting to acquire Mutex [ACPI_MTX_Tables]\n"), std::string::npos);
    EXPECT_NE(Text.find(": Thread 65535 acquired Mutex [ACPI_MTX_Tables]\n"), std::string::npos);
    EXPECT_NE(Text.find(": Thread 65535 releasing Mutex [ACPI_MTX_Tables]\n"), std::string::npos);
    EXPECT_NE(Text.find(": Thread 65535 releasing Mutex [Invalid Mutex ID]\n"), std::string::npos);
    // The leading space comes from padding the seven letters of "utmutex" to eight columns.
    EXPECT_EQ(Text.rfind(" utmutex-", 0), 0u) << Text;
}

}  // namespace
}  // namespace velt
