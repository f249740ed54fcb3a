// driver/pipeline.cpp: per-file dispatch, input classification, the timed
// phases of an ASL compilation, statistics and the clean-up of each input.
#include "driver/pipeline.h"
#include "backend/analysis.h"
#include "backend/codegen.h"
#include "backend/fold.h"
#include "backend/hex.h"
#include "backend/listing.h"
#include "backend/nsreport.h"
#include "backend/load.h"
#include "backend/xref.h"
#include "backend/opcodes.h"
#include "backend/reserved.h"
#include "backend/transform.h"
#include "backend/typing.h"
#include "datatables/catalog.h"
#include "disassembler/disasm.h"
#include "disassembler/tableset.h"
#include "datatables/compiler.h"
#include "datatables/templates.h"
#include "engine/catalog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "driver/settings.h"
#include "frontend/parser.h"
#include "frontend/preprocessor.h"
#include "frontend/tree.h"
#include "host/host.h"

namespace velt {

namespace {

uint64_t MonotonicClock() {
    auto Now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count() / 100);
}

// The timers are the input's (driver/globals.h).
auto& PhaseTimers = DriverInput.PhaseTimers;
uint32_t& CrossReferencePhase = DriverInput.CrossReferencePhase;

// ---------------------------------------------------------------------------
// Work done by the other tools. Each call is wired to its tool in one place.

// Switch to If/While and the other tree rewrites before opcodes are chosen.
void TransformParseTree(ParseOp* Root) { XformParseTree(Root, Globals.TransformedKeywordNodes <= 1); }
// Chooses AML opcodes and builds operands for every node.
void GenerateAmlOpcodes(ParseOp* Root) { CodeGenerateOpcodes(Root); }
// Evaluates compile-time constant subtrees through the engine.
// With SizeNodes the folding walk also computes the package lengths.
void FoldConstantExpressions(ParseOp* Root, bool SizeNodes) { FoldConstantSubtrees(Root, SizeNodes); }
// Re-chooses opcodes of the nodes folding replaced.
void UpdateOpcodesAfterFolding(ParseOp* Root) { CodeUpdateOpcodes(Root); }
// Computes the AML package lengths of every node.
void GeneratePackageLengths(ParseOp* Root) { LenGeneratePackageLengths(Root); }
// Enters every declared name into the namespace.
AslStatus CreateNamespace(ParseOp* Root) { return LdBuildNamespace(Root); }
// Resolves every name reference against the namespace.
AslStatus CrossReferenceNamespace(ParseOp* Root) { return XfResolveAll(Root); }
// Reports namespace objects that are never referenced.
void CheckUnreferencedObjects() { XfCheckUnreferenced(); }
// Method return analysis, method typing, operand typing, miscellaneous checks.
// The method analysis walk gathers the Returns and Methods the typing needs.
void AnalyzeMethods(ParseOp* Root, MethodTypingInput* Gather) { SemAnalyzeMethods(Root, Gather); }
void DetermineMethodTypes(ParseOp* Root, MethodTypingInput* Gathered) { SemDetermineMethodTypes(Root, Gathered); }
// With WithChecks the miscellaneous checks are made in the same walk, and so
// is the finishing of the package lengths; true when that walk finished them.
bool CheckOperandTypes(ParseOp* Root, bool WithChecks) {
    return SemCheckOperandTypes(Root, WithChecks ? SemOtherChecks : nullptr, WithChecks);
}
void MiscellaneousAnalysis(ParseOp* Root) { SemMiscellaneousChecks(Root); }
// Clears the subtree lengths and computes the package lengths again.
void FinishPackageLengths(ParseOp* Root) { LenFinishPackageLengths(Root); }
// Writes the table header and the AML into the AML output file.
void GenerateAmlCode(ParseOp* Root) { GenEmitAml(Root); }
// Sets the integer width from the DefinitionBlock revision.
void SetIntegerWidth(ParseOp* Root) { CodeSetIntegerWidth(Root); }
// The mixed listing, the hex table of the chosen kind and the namespace file.
void WriteListingFile() { LsWriteListings(); }
void WriteHexFile() { HxWriteHexFile(); }
void WriteNamespaceFile() { NsWriteNamespaceFile(); }
// Engine set-up and shut-down around a compilation or disassembly.
AslStatus PrepareEngine() { return AdSetupEngine(); }
void ShutdownEngine() { AdShutdownEngine(); }
// The table manager's list of loaded tables.
AslStatus CreateTableList(uint32_t InitialCount) { return AdCreateTableList(InitialCount); }
// The engine and an empty table list, as a disassembly needs them; a list
// that cannot be made is reported here.
AslStatus PrepareTableEngine() {
    AslStatus Status = PrepareEngine();
    if (AslFailure(Status)) return Status;
    Status = CreateTableList(4);
    if (AslFailure(Status)) std::printf("Could not initialize ACPI Table Manager, %s\n", FormatStatus(Status));
    return Status;
}
// External-table files given with -e and -da.
std::deque<std::string>& ExternalFiles = DriverRun.ExternalFiles;
// The -p text when several inputs share it (see ShareOutputPrefix).
std::string& SharedOutputPrefix = DriverRun.SharedOutputPrefix;
// Disassembles the input (or the host's tables); *Output receives the .dsl name.
AslStatus DisassembleInput(const char* Filename, std::string* Output) {
    return AdDisassembleFile(true, Filename, Settings.OutputFilenamePrefix, Output, Settings.GetAllTables,
                             &ExternalFiles);
}
// Compiles a data-table source file.
AslStatus CompileDataTable() { return DtCompileSourceFile() == 0 ? AE_OK : AE_ERROR; }

// ---------------------------------------------------------------------------

// The root of the current parse tree.
ParseOp*& RootNode = DriverInput.RootNode;

// Phase number for phase rows whose end is recorded by a scope.
class ScopedPhase {
public:
    explicit ScopedPhase(const char* Name) : Phase(BeginPhase(Name)) {}
    ~ScopedPhase() { EndPhase(Phase); }
    ScopedPhase(const ScopedPhase&) = delete;
    ScopedPhase& operator=(const ScopedPhase&) = delete;
    uint32_t Number() const { return Phase; }

private:
    uint32_t Phase;
};

int ErrorExit(uint32_t TotalPhase) {
    EndPhase(TotalPhase);
    FinishAndCleanUp();
    return -1;
}

// Streams the rest of the input through the lexer's line buffer into the source output.
void FlushSourceInput() {
    std::FILE* Input = FileTable[FileInput].Handle;
    if (Input) {
        int Character;
        while ((Character = getc_unlocked(Input)) != EOF) InsertIntoLineBuffer(Character);
    }
    FinishLine();
}

void PrintStatistics() {
    std::printf("\nMiscellaneous compile statistics\n\n");
    const struct {
        uint32_t Value;
        const char* Name;
    } Rows[] = {
        {Globals.TotalParseNodes, "Parse nodes"},
        {Globals.NamespaceSearches, "Namespace searches"},
        {Globals.TotalNamedObjects, "Named objects"},
        {Globals.TotalMethods, "Control methods"},
        {Globals.TotalAllocations, "Memory Allocations"},
        {Globals.TotalAllocated, "Total allocated memory"},
        {Globals.TotalFolds, "Constant subtrees folded"},
    };
    for (const auto& Row : Rows) std::printf("%11u : %s\n", Row.Value, Row.Name);
    std::printf("\n");
}

// Microseconds of a phase, rounded as the timing report does.
uint32_t PhaseMicroseconds(const PhaseTimer& Timer) {
    uint32_t Delta = static_cast<uint32_t>(Timer.EndTime - Timer.StartTime);
    return Delta / 10;
}

AslStatus AddExternalFile(const char* Filename) { return AddToExternalFileList(Filename); }

// Files an earlier input left open (the parse-only exit keeps them open) are
// closed, each stream once, before the entries are emptied.
}  // namespace

void CloseLeftoverFiles() {
    for (uint32_t I = FileInput; I < FileMaxCount; ++I) {
        std::FILE* Handle = FileTable[I].Handle;
        if (!Handle || Handle == stdout || Handle == stderr) continue;
        for (uint32_t J = I; J < FileMaxCount; ++J) {
            if (FileTable[J].Handle == Handle) FileTable[J].Handle = nullptr;
        }
        std::fclose(Handle);
    }
}

// Constant for the program; a seam the tests replace.
uint64_t (*PhaseClock)() = MonotonicClock;

uint32_t BeginPhase(const char* Name) {
    if (Globals.PhaseCount >= MaxPhaseCount) {
        std::printf("Ran out of compiler event structs!\n");
        return MaxPhaseCount;
    }
    PhaseTimer& Timer = PhaseTimers[Globals.PhaseCount];
    Timer.StartTime = PhaseClock();
    Timer.EndTime = Timer.StartTime;
    Timer.Name = Name;
    Timer.Valid = true;
    return Globals.PhaseCount++;
}

void EndPhase(uint32_t Phase) {
    if (Phase < MaxPhaseCount) PhaseTimers[Phase].EndTime = PhaseClock();
}

void PrintPhaseTimes() {
    DebugPrint(0, "\n\nElapsed time for major events\n\n");
    if (Settings.CompileTimes) std::printf("\nElapsed time for major events\n\n");
    for (const PhaseTimer& Timer : PhaseTimers) {
        if (!Timer.Valid) continue;
        uint32_t Delta = static_cast<uint32_t>(Timer.EndTime - Timer.StartTime);
        uint32_t Usec = Delta / 10;
        uint32_t Msec = Delta / 10000;
        if (Usec % 1000 >= 500) Msec++;
        DebugPrint(0, "%8u usec %8u msec - %s\n", Usec, Msec, Timer.Name);
        if (Settings.CompileTimes) std::printf("%8u usec %8u msec - %s\n", Usec, Msec, Timer.Name);
    }
}

void WriteOptionalOutputs() {
    WriteListingFile();
    WriteHexFile();
    WriteNamespaceFile();
}

void FinishAndCleanUp() {
    PrintDiagnosticLog(FileStderr);
    if (Settings.DebugFlag) PrintDiagnosticLog(FileStdout);
    PrintPhaseTimes();
    if (Settings.CompileTimes) PrintStatistics();
    if (Globals.NamespaceSearches) {
        DebugPrint(0, "\n\nMiscellaneous compile statistics\n\n");
        DebugPrint(0, "%32s : %u\n", "Total Namespace searches", Globals.NamespaceSearches);
        uint32_t Usec = CrossReferencePhase < MaxPhaseCount ? PhaseMicroseconds(PhaseTimers[CrossReferencePhase]) : 0;
        DebugPrint(0, "%32s : %u usec\n", "Time per search", Usec / Globals.NamespaceSearches);
    }
    if (Globals.ExceptionCount[LevelError] > MaxErrorCount) {
        std::printf("\nMaximum error count (%u) exceeded\n", MaxErrorCount);
    }
    PrintCompileSummary(FileStdout);

    bool DeleteAml = Globals.ExceptionCount[LevelError] && !Settings.IgnoreErrors && FileTable[FileAml].Handle;

    // The memory-held outputs exist only when not asked for, and are deleted
    // below: their closes need not write them out.
    DiscardIntermediateFiles();
    // After preprocessing the preprocessor stream is the one the input entry
    // reads; it is closed once, through that entry.
    std::FILE* Preprocessed = FileTable[FilePreprocessor].Handle;
    FileTable[FilePreprocessor].Handle = nullptr;
    bool Shared = false;
    for (uint32_t I = FileInput; I < FileMaxCount; ++I) {
        if (FileTable[I].Handle == Preprocessed) Shared = true;
    }
    if (Preprocessed && !Shared) {
        FileTable[FilePreprocessor].Handle = Preprocessed;
        CloseOutputFile(FilePreprocessor);
    }
    for (uint32_t I = FileInput; I < FileMaxCount; ++I) CloseOutputFile(static_cast<OutputFileId>(I));

    if (DeleteAml) DeleteOutputFile(FileAml);
    if (Settings.Preprocess && !Settings.PreprocessorOutput) DeleteOutputFile(FilePreprocessor);
    if (!Settings.SourceOutput) DeleteOutputFile(FileSource);
}

int RunCompilePipeline() {
    uint32_t Total = BeginPhase("*** Total Compile time ***");
    EndPhase(BeginPhase("Open input and output files"));

    if (Settings.Preprocess) {
        uint32_t Phase = BeginPhase("Preprocess input file");
        (void)PreprocessFile();
        if (Settings.PreprocessOnly) {
            EndPhase(Phase);
            FinishAndCleanUp();
            return 0;
        }
        EndPhase(Phase);
    }

    {
        ScopedPhase Phase("Parse source code and build parse tree");
        // The lexer counts lines from 1; the preprocessor leaves that set
        // when it ran, so only an unpreprocessed input needs it here.
        if (!Settings.Preprocess) Globals.CurrentLineNumber = 1;
        RootNode = ParseSource();
    }

    uint32_t Flush = BeginPhase("Flush source input");
    FlushSourceInput();
    // The parse has read the preprocessed text to its end, and the source
    // copy is what diagnostics and listings read from here on: a copy held in
    // memory only for the parse need not stay until the end of the run.
    if (Settings.Preprocess && !Settings.PreprocessorOutput && FileTable[FileSource].Handle) {
        ReleaseIntermediateText(FilePreprocessor);
    }
    if (!RootNode) {
        if (!InputFailed()) {
            ReportAtNode(LevelError, Msg::InternalError, nullptr, " - Could not resolve parse tree root node");
        }
        EndPhase(Flush);
        return ErrorExit(Total);
    }
    if (Settings.DebugFlag) {
        DebugPrint(2, "\nOriginal parse tree from parser:\n\n");
        DumpParseTree(RootNode);
    }
    SetIntegerWidth(RootNode);
    EndPhase(Flush);

    {
        ScopedPhase Phase("Parse tree transforms");
        DebugPrint(0, "\nParse tree transforms\n\n");
        TransformParseTree(RootNode);
    }
    {
        ScopedPhase Phase("Generate AML opcodes");
        DebugPrint(0, "\nGenerating AML opcodes\n\n");
        GenerateAmlOpcodes(RootNode);
    }
    {
        ScopedPhase Phase("Open AML output file");
        if (OpenAmlOutput(Settings.OutputFilenamePrefix)) {
            PrintDiagnosticLog(FileStderr);
            return -1;
        }
    }
    // The package revisit and the package lengths are done in the folding
    // walk, unless the debug trace is to show each phase on its own.
    bool CarryLengths = !Settings.DebugFlag;
    {
        ScopedPhase Phase("Constant folding via AML interpreter");
        DebugPrint(0, "\nInterpreting compile-time constant expressions\n\n");
        FoldConstantExpressions(RootNode, CarryLengths);
    }
    {
        ScopedPhase Phase("Updating AML opcodes after constant folding");
        DebugPrint(0, "\nUpdating AML opcodes after constant folding\n\n");
        if (!CarryLengths) UpdateOpcodesAfterFolding(RootNode);
    }
    {
        ScopedPhase Phase("Generate AML package lengths");
        DebugPrint(0, "\nGenerating Package lengths\n\n");
        if (!CarryLengths) GeneratePackageLengths(RootNode);
    }
    if (Settings.ParseOnly) {
        PrintDiagnosticLog(FileStderr);
        PrintCompileSummary(FileStderr);
        if (Settings.DebugFlag) {
            PrintDiagnosticLog(FileStdout);
            PrintCompileSummary(FileStdout);
        }
        EndPhase(Total);
        return 0;
    }

    uint32_t Phase = BeginPhase("Create ACPI Namespace");
    AslStatus Status = CreateNamespace(RootNode);
    EndPhase(Phase);
    if (AslFailure(Status)) return ErrorExit(Total);

    Phase = BeginPhase("Cross reference parse tree and Namespace");
    CrossReferencePhase = Phase;
    Status = CrossReferenceNamespace(RootNode);
    if (AslFailure(Status)) {
        EndPhase(Phase);
        return ErrorExit(Total);
    }
    CheckUnreferencedObjects();
    EndPhase(Phase);

    MethodTypingInput Gathered;
    {
        ScopedPhase Step("Analyze control method return types");
        DebugPrint(0, "\nSemantic analysis - Method analysis\n\n");
        AnalyzeMethods(RootNode, &Gathered);
    }
    {
        ScopedPhase Step("Determine object types returned by methods");
        DebugPrint(0, "\nSemantic analysis - Method typing\n\n");
        DetermineMethodTypes(RootNode, &Gathered);
    }
    // The miscellaneous checks only read the tree and report; they are made
    // in the operand type walk, their reports logged after it. The package
    // lengths are finished in that walk too, their reports logged last. The
    // debug trace prints every message as it is made, so with it the checks
    // and the lengths keep their own walks and the trace its phase order.
    bool CarryChecks = !Settings.DebugFlag;
    bool LengthsFinished = false;
    {
        ScopedPhase Step("Analyze AML operand types");
        DebugPrint(0, "\nSemantic analysis - Operand type checking\n\n");
        LengthsFinished = CheckOperandTypes(RootNode, CarryChecks);
    }
    {
        ScopedPhase Step("Miscellaneous analysis");
        DebugPrint(0, "\nSemantic analysis - miscellaneous\n\n");
        if (!CarryChecks) MiscellaneousAnalysis(RootNode);
    }
    {
        ScopedPhase Step("Finish AML package length generation");
        DebugPrint(0, "\nGenerating Package lengths\n\n");
        if (!LengthsFinished) FinishPackageLengths(RootNode);
    }
    {
        ScopedPhase Step("Generate AML code and write output files");
        GenerateAmlCode(RootNode);
    }
    Phase = BeginPhase("Write optional output files");
    WriteOptionalOutputs();
    EndPhase(Phase);
    EndPhase(Total);
    FinishAndCleanUp();
    return 0;
}

namespace {

// The bytes the non-ASCII scan stops at in text: a slash and every byte
// above 0x7F.
constexpr auto MakeTextStops() {
    struct Table {
        bool Stops[256];
        constexpr bool operator[](int Byte) const { return Stops[Byte]; }
    } Result{};
    for (int Byte = 0x80; Byte < 256; ++Byte) Result.Stops[Byte] = true;
    Result.Stops[static_cast<int>('/')] = true;
    return Result;
}
constexpr auto TextStops = MakeTextStops();
static_assert(TextStops['/'] && TextStops[0xFF] && !TextStops['\n'] && !TextStops['*'] && !TextStops[0x7F]);
constexpr uint64_t EveryByte = 0x0101010101010101;
constexpr uint64_t HighBits = EveryByte * 0x80;

uint32_t CountLineEnds(const char* From, const char* To) {
    uint32_t Count = 0;
    while (From < To) {
        const void* Found = std::memchr(From, '\n', static_cast<size_t>(To - From));
        if (!Found) break;
        ++Count;
        From = static_cast<const char*>(Found) + 1;
    }
    return Count;
}

// The line ends in the first Offset bytes of Stream, read again from its
// start; the stream is left where it was.
uint32_t LineEndsBefore(std::FILE* Stream, uint32_t Offset) {
    long Resume = std::ftell(Stream);
    std::rewind(Stream);
    char Block[16 * 1024];
    uint32_t Count = 0;
    for (uint32_t Left = Offset; Left > 0;) {
        size_t Got = std::fread(Block, 1, std::min<size_t>(sizeof(Block), Left), Stream);
        if (Got == 0) break;
        Count += CountLineEnds(Block, Block + Got);
        Left -= static_cast<uint32_t>(Got);
    }
    std::fseek(Stream, Resume, SEEK_SET);
    return Count;
}

}  // namespace

AslStatus ScanForNonAscii(std::FILE* Stream, const char* Filename, bool Display) {
    if (!Stream) return AE_OK;
    // Comments may hold any byte; everywhere else a byte above 0x7F counts.
    // The input is read in blocks, each state scanning with its own loop:
    // text eight bytes at a time, comments with memchr. Line numbers are needed only for
    // the bytes shown, so the line ends are counted (with memchr) up to
    // each of those, and not at all once no more can be shown. Nor before
    // the first: for it the text before is read again and counted (a
    // stream that cannot be read again is counted all along).
    bool Counting = Display && std::ftell(Stream) < 0;
    enum class ScanState { Text, Slash, BlockComment, LineComment };
    ScanState State = ScanState::Text;
    char Previous = 0;  // the byte before, inside a block comment
    uint32_t Line = 1;
    uint32_t Base = 0;  // file offset of the block
    uint32_t Count = 0;
    char Block[16 * 1024];
    size_t Got;
    while ((Got = std::fread(Block, 1, sizeof(Block), Stream)) > 0) {
        size_t I = 0;
        size_t Counted = 0;  // line ends counted up to here
        while (I < Got) {
            switch (State) {
            case ScanState::Text:
                while (I < Got) {
                    // Sixteen or eight bytes at a time while none is a slash
                    // or above 0x7F.
#ifdef __SSE2__
                    if (Got - I >= 16) {
                        __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Block + I));
                        __m128i Slashes = _mm_cmpeq_epi8(Bytes, _mm_set1_epi8('/'));
                        if (!_mm_movemask_epi8(_mm_or_si128(Bytes, Slashes))) {
                            I += 16;
                            continue;
                        }
                    }
#endif
                    if (Got - I >= 8) {
                        uint64_t Word;
                        std::memcpy(&Word, Block + I, 8);
                        uint64_t Slashes = Word ^ (EveryByte * '/');
                        if (!(((Slashes - EveryByte) & ~Slashes & HighBits) | (Word & HighBits))) {
                            I += 8;
                            continue;
                        }
                    }
                    int Byte = static_cast<unsigned char>(Block[I++]);
                    if (!TextStops[Byte]) continue;
                    if (Byte == '/') {
                        State = ScanState::Slash;
                        break;
                    }
                    Count++;
                    if (Display && Count <= 10) {
                        if (!Counting) {
                            Line += LineEndsBefore(Stream, Base);
                            Counting = true;
                        }
                        Line += CountLineEnds(Block + Counted, Block + I - 1);
                        Counted = I - 1;
                        std::printf("Non-ASCII character [0x%2.2X] found in line %u, file offset 0x%.2X\n",
                                    static_cast<unsigned>(Byte), Line, Base + static_cast<uint32_t>(I - 1));
                    }
                }
                break;
            case ScanState::Slash:
                // A byte after a lone slash is looked at again as text.
                if (Block[I] == '*') {
                    State = ScanState::BlockComment;
                    Previous = 0;
                    ++I;
                } else if (Block[I] == '/') {
                    State = ScanState::LineComment;
                    ++I;
                } else {
                    State = ScanState::Text;
                }
                break;
            case ScanState::BlockComment: {
                // The comment ends at the first slash right after a star.
                const void* Found = std::memchr(Block + I, '/', Got - I);
                if (!Found) {
                    Previous = Block[Got - 1];
                    I = Got;
                    break;
                }
                size_t At = static_cast<size_t>(static_cast<const char*>(Found) - Block);
                char Before = At > I ? Block[At - 1] : Previous;
                Previous = '/';
                I = At + 1;
                if (Before == '*') State = ScanState::Text;
                break;
            }
            case ScanState::LineComment: {
                const void* Found = std::memchr(Block + I, '\n', Got - I);
                if (!Found) {
                    I = Got;
                    break;
                }
                I = static_cast<size_t>(static_cast<const char*>(Found) - Block) + 1;
                State = ScanState::Text;
                break;
            }
            }
        }
        if (Counting && Count < 10) Line += CountLineEnds(Block + Counted, Block + Got);
        Base += static_cast<uint32_t>(Got);
    }
    std::rewind(Stream);
    if (!Count) return AE_OK;
    if (Display) {
        std::printf("%u non-ASCII characters found in input source text, could be a binary file\n", Count);
        ReportAtNode(LevelError, Msg::NonAscii, nullptr, Filename);
    }
    return AE_BAD_CHARACTER;
}

uint8_t ClassifyInputFile(FileEntry* Entry) {
    std::FILE* Stream = Entry->Handle;
    if (AslFailure(ScanForNonAscii(Stream, Entry->Filename.c_str(), true))) {
        std::printf("Non-ascii input file - %s\n", Entry->Filename.c_str());
        if (!Settings.IgnoreErrors) {
            if (Stream) std::rewind(Stream);
            return FileTypeRejected;
        }
    }
    if (!Stream) return FileTypeDataTable;

    // Upper-cased lines are searched for the keyword; the match state is kept
    // across reads so a line longer than the buffer is searched whole.
    static constexpr char Keyword[] = "DEFINITIONBLOCK";
    constexpr size_t KeywordLength = sizeof(Keyword) - 1;
    size_t Matched = 0;
    uint8_t Type = FileTypeDataTable;
    int Size = static_cast<int>(Settings.LineBufferSize ? Settings.LineBufferSize : 1);
    char Small[2];
    char* Buffer = Lines.CurrentLine ? Lines.CurrentLine : Small;
    if (!Lines.CurrentLine) Size = sizeof(Small);
    while (Type != FileTypeAsl && std::fgets(Buffer, Size, Stream)) {
        for (char* C = Buffer; *C; ++C) {
            char Upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*C)));
            if (Upper == Keyword[Matched]) {
                if (++Matched == KeywordLength) {
                    Type = FileTypeAsl;
                    break;
                }
            } else {
                Matched = Upper == Keyword[0] ? 1 : 0;
            }
        }
    }
    Buffer[0] = 0;
    std::rewind(Stream);
    return Type;
}

AslStatus ProcessOneFile(const char* Filename) {
    ResetInputState();
    FileTable[FileInput].Filename = Filename ? Filename : "";

    if (Settings.DisassembleFlag || Settings.GetAllTables) {
        AslStatus Status = PrepareTableEngine();
        if (AslFailure(Status)) return Status;
        std::string Output;
        Status = DisassembleInput(Filename, &Output);
        if (AslFailure(Status)) return Status;
        FileTable[FileInput].Filename = Output;
        ClearDiagnosticLog();
        ShutdownEngine();
        if (!Settings.DoCompile) {
            FileTable[FileInput].Filename.clear();
            return AE_OK;
        }
        std::printf("\nCompiling \"%s\"\n", FileTable[FileInput].Filename.c_str());
    }

    OpenOutputFile(FileInput, FileTable[FileInput].Filename, "rt");
    Globals.FileType = ClassifyInputFile(&FileTable[FileInput]);
    if (Globals.FileType == FileTypeRejected) return AE_ERROR;

    if (Settings.UseDefaultAmlFilename) Settings.OutputFilenamePrefix = FileTable[FileInput].Filename;
    if (OpenRequestedOutputs(Settings.OutputFilenamePrefix)) {
        PrintDiagnosticLog(FileStderr);
        return AE_ERROR;
    }

    switch (Globals.FileType) {
        case FileTypeAsl: {
            AslStatus Status = PrepareEngine();
            if (AslFailure(Status)) return Status;
            (void)RunCompilePipeline();
            ShutdownEngine();
            break;
        }
        case FileTypeDataTable: {
            AslStatus Status = CompileDataTable();
            if (AslFailure(Status)) return Status;
            Globals.TableSignature.clear();
            break;
        }
        default:
            std::printf("Unknown file type %X\n", Globals.FileType);
            return AE_ERROR;
    }
    if (InputFailed()) return AE_ERROR;
    ClearDiagnosticLog();
    return AE_OK;
}

namespace {

// The names the file-name part of Pathname matches in its directory. No
// match reports the pattern as a file that cannot be opened and ends the run.
std::vector<std::string> ExpandOrAbort(const std::string& Directory, const std::string& Pattern) {
    std::vector<std::string> Names;
    if (AslFailure(HostExpandWildcards(Directory, Pattern, &Names))) {
        std::printf("Max files reached\n");
        Names.clear();
    }
    if (Names.empty()) {
        FileTable[FileInput].Filename = Pattern;
        errno = ENOENT;
        ReportFileError(FileInput, Msg::OpenFile);
        AbortCompilation();
    }
    return Names;
}

}  // namespace

AslStatus ExpandAndProcessPathname(const std::string& Pathname, PerFileOperation Operation) {
    std::string Directory;
    std::string Pattern;
    if (AslFailure(SplitPathname(Pathname, &Directory, &Pattern))) return AE_NO_MEMORY;
    DirectoryPath = Directory;

    uint32_t Result = AE_OK;
    for (const std::string& Name : ExpandOrAbort(Directory, Pattern)) {
        std::string FullPath = Directory + Name;
        if (Settings.UseDefaultAmlFilename) Settings.OutputFilenamePrefix = FullPath;
        if (Settings.OutputPrefixPerInput) Settings.OutputFilenamePrefix = SharedOutputPrefix + Name;
        Result |= Operation(FullPath.c_str());
    }
    return AslStatusFromValue(Result);
}

void ExpandPathname(const std::string& Pathname, std::vector<std::string>* Paths) {
    std::string Directory;
    std::string Pattern;
    if (AslFailure(SplitPathname(Pathname, &Directory, &Pattern))) return;
    for (const std::string& Name : ExpandOrAbort(Directory, Pattern)) Paths->push_back(Directory + Name);
}

std::string OutputPrefixOf(const std::string& Path) {
    if (Settings.UseDefaultAmlFilename) return Path;
    if (!Settings.OutputPrefixPerInput) return Settings.OutputFilenamePrefix;
    size_t Slash = Path.find_last_of("/\\:");
    return SharedOutputPrefix + (Slash == std::string::npos ? Path : Path.substr(Slash + 1));
}

bool ShareOutputPrefix(const std::vector<std::string>& Paths) {
    if (Settings.UseDefaultAmlFilename || Paths.size() < 2) return true;
    SharedOutputPrefix = Settings.OutputFilenamePrefix;
    Settings.OutputPrefixPerInput = true;
    // Inputs of one file name in two folders would still share their outputs
    // ("a/t.dat" and "b/t.dat" both give <prefix>t.dsl); so would "t.asl"
    // and "t.dat", whose outputs differ only in the extension a later -dc
    // gives them. Nothing is written then.
    std::unordered_map<std::string, const std::string*> Stems;
    for (const std::string& Path : Paths) {
        std::string Stem = AdMakeFilename(OutputPrefixOf(Path), "");
        auto [Found, Added] = Stems.emplace(Stem, &Path);
        if (!Added) {
            std::printf("The outputs of %s and %s would have the same names under -p %s: name the inputs apart "
                        "or give them in separate runs\n",
                        Found->second->c_str(), Path.c_str(), SharedOutputPrefix.c_str());
            return false;
        }
    }
    return true;
}

AslStatus ProcessTableSet(const std::vector<std::string>& Paths) {
    ResetInputState();
    AslStatus Status = PrepareTableEngine();
    if (AslFailure(Status)) return Status;
    std::vector<SetInput> Inputs;
    for (const std::string& Path : Paths) Inputs.push_back(SetInput{Path, OutputPrefixOf(Path)});
    Status = AdDisassembleFiles(Inputs, &ExternalFiles);
    ClearDiagnosticLog();
    ShutdownEngine();
    return Status;
}

// ---------------------------------------------------------------------------
// Tool work started from the command line.

// Writes the template for one table, ALL or * (data-table templates).
AslStatus WriteTemplates(const char* Signature) { return DtCreateTemplates(Signature) == 0 ? AE_OK : AE_ERROR; }
// Names of the opcodes allowed in constant expressions (the opcode catalog).
void ListConstantOpcodes() { PsDisplayConstantOpcodes(); }
// The reserved-name list (semantic analysis).
void ListReservedNames() { ResvListNames(); }
// -ht: the special tables here, the standard data tables from the catalog.
void ListSupportedTables() { DmDisplaySupportedTables(stdout); }

// The external-table file list of the disassembler (comma-separated names,
// each put at the front).
AslStatus AddToExternalFileList(const char* Names) {
    if (!Names) return AE_BAD_PARAMETER;
    std::string_view Text = Names;
    while (!Text.empty()) {
        size_t Comma = Text.find(',');
        std::string_view Name = Text.substr(0, Comma);
        if (!Name.empty()) ExternalFiles.emplace_front(Name);
        if (Comma == std::string_view::npos) break;
        Text.remove_prefix(Comma + 1);
    }
    return AE_OK;
}

void ClearExternalFileList() { ExternalFiles.clear(); }

PerFileOperation ExternalFileOperation() { return AddExternalFile; }

}  // namespace velt
