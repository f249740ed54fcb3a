// driver/diagnostics.cpp: the diagnostic log, its printing in the long and
// the IDE form, the per-level counters, the error limit and the summary.
#include "driver/diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

#include "driver/driver.h"
#include "driver/pipeline.h"
#include "driver/settings.h"
#include "engine/parseop.h"
#include "engine/status.h"
#include "frontend/tree.h"

namespace velt {

namespace {

constexpr const char* MessageTable[] = {
#define VELT_MESSAGE(Name, Text) Text,
#include "driver/messages.def"
#undef VELT_MESSAGE
};
// MessageText checks ids against MessageCount alone, so the table must have exactly that many
// entries.
static_assert(std::size(MessageTable) == MessageCount);

// Indexed by level; the first three levels all print as warnings. Each name is padded to 8
// characters, and the caret arithmetic in PrintDiagnostic counts on that width.
constexpr const char* LongLevelNames[] = {"Warning ", "Warning ", "Warning ", "Error   ", "Remark  ", "Optimize"};
constexpr const char* IdeLevelNames[] = {"warning ", "warning ", "warning ", "error   ", "remark  ", "optimize"};
static_assert(std::size(LongLevelNames) == LevelCount && std::size(IdeLevelNames) == LevelCount);

// The log is the input's (driver/globals.h).
ErrorRecord*& LogHead = DriverInput.LogHead;
ErrorRecord*& LogTail = DriverInput.LogTail;
auto& LastRecordOfLine = DriverInput.LastRecordOfLine;

// Records borrow their file names from the run's store (driver/globals.h).
auto& FilenameStore = DriverRun.FilenameStore;

// Set while an abort prints the log, so a failing write cannot loop (false
// again once it printed, so never set between inputs).
bool Aborting = false;

// Cap on the bytes copied from one source line. A copied count equal to this value also tells
// PrintDiagnostic that the line was cut, which turns the caret off.
constexpr uint32_t MaxSourceBytes = 256;


// The copy comes from malloc and must be released with std::free, not delete. A null text and a
// failed allocation both give null, which the printing code treats as no extra text.
char* CopyText(const char* Text) {
    if (!Text) return nullptr;
    size_t Length = std::strlen(Text);
    char* Copy = static_cast<char*>(std::malloc(Length + 1));
    if (!Copy) return nullptr;
    std::memcpy(Copy, Text, Length + 1);
    return Copy;
}

// Nodes of a std::set do not move when others are added, so the returned pointer stays valid as
// the store grows. A name seen before yields the same pointer again.
const char* KeepFilename(const char* Filename) {
    if (!Filename) return nullptr;
    auto Found = FilenameStore.find(std::string_view(Filename));
    if (Found == FilenameStore.end()) Found = FilenameStore.emplace(Filename).first;
    return Found->c_str();
}

void InsertRecord(ErrorRecord* Record) {
    uint32_t Line = Record->LogicalLineNumber;
    // The usual case is a line at or after the tail's, which needs no lookup. The comparison
    // includes equality so that a second record for the tail's line goes behind the first.
    if (!LogTail || LogTail->LogicalLineNumber <= Line) {
        if (LogTail) {
            LogTail->Next = Record;
        } else {
            LogHead = Record;
        }
        LogTail = Record;
    } else {
        // Goes after the last record of the greatest line not above its own.
        auto After = LastRecordOfLine.upper_bound(Line);
        // No logged line is at or below this one, so the record becomes the new head.
        if (After == LastRecordOfLine.begin()) {
            Record->Next = LogHead;
            LogHead = Record;
        } else {
            // Previous cannot be the tail here, because the tail's line is greater than this
            // record's; LogTail therefore stays as it is.
            ErrorRecord* Previous = std::prev(After)->second;
            Record->Next = Previous->Next;
            Previous->Next = Record;
        }
    }
    // On every path the record now stands behind all others of its line, so it replaces the map's
    // entry for that line.
    LastRecordOfLine[Line] = Record;
}

// Builds a record without logging it. The extra text is copied and owned by the record, while the
// file name is borrowed from FilenameStore, so the caller's strings may go away afterwards.
ErrorRecord* MakeRecord(uint8_t Level, uint8_t MessageId, uint32_t LineNumber, uint32_t LogicalLineNumber,
                        uint32_t LogicalByteOffset, uint32_t Column, const char* Filename, const char* ExtraText) {
    auto* Record = new ErrorRecord;
    Record->Level = Level;
    Record->MessageId = MessageId;
    Record->LineNumber = LineNumber;
    Record->LogicalLineNumber = LogicalLineNumber;
    Record->LogicalByteOffset = LogicalByteOffset;
    Record->Column = Column;
    Record->Message = CopyText(ExtraText);
    Record->Filename = KeepFilename(Filename);
    if (Record->Filename) {
        uint32_t Length = static_cast<uint32_t>(std::strlen(Record->Filename));
        // The length feeds the caret's position in the long form; names shorter than 6 characters
        // count as 6.
        Record->FilenameLength = Length < 6 ? 6 : Length;
    }
    return Record;
}

// Logs and counts a record without looking at the error limit; that check is in LogRecord. From
// here on the log owns the record.
void QueueRecord(ErrorRecord* Record) {
    InsertRecord(Record);
    if (Settings.DebugFlag) PrintDiagnostic(FileStderr, Record, nullptr);
    // The level indexes the counter array, so a level out of range is logged but not counted.
    if (Record->Level < LevelCount) Globals.ExceptionCount[Record->Level]++;
}

// The stream diagnostics read source lines from.
OutputFileId SourceStreamId() {
    // Falls back to the input file as long as the source file has no open handle.
    return FileTable[FileSource].Handle ? FileSource : FileInput;
}

// Diagnostics are formatted into memory and written to their stream in one
// piece (a whole log at a time): standard error has no buffer of its own, and
// a write call per byte of each source line made printing the log the slowest
// part of a compile with many diagnostics. The bytes and their order are those
// of writing each piece at once, so nothing written to standard output can
// come between them differently.
struct DiagnosticText {
    std::string Text;
    // Records whose source line was copied: a failed write of standard error
    // says so once for each of them, as a write per byte found it in each.
    uint32_t CopiedLines = 0;

    void Printf(const char* Format, ...) __attribute__((format(printf, 2, 3))) {
        char Small[512];
        std::va_list Args;
        va_start(Args, Format);
        int Length = std::vsnprintf(Small, sizeof(Small), Format, Args);
        va_end(Args);
        if (Length < 0) return;
        if (static_cast<size_t>(Length) < sizeof(Small)) {
            Text.append(Small, static_cast<size_t>(Length));
            return;
        }
        size_t Old = Text.size();
        Text.resize(Old + static_cast<size_t>(Length) + 1);
        va_start(Args, Format);
        std::vsnprintf(Text.data() + Old, static_cast<size_t>(Length) + 1, Format, Args);
        va_end(Args);
        Text.resize(Old + static_cast<size_t>(Length));
    }

    // Writes the text gathered so far to Out and empties it.
    void Flush(std::FILE* Out) {
        if (!Text.empty() && std::fwrite(Text.data(), 1, Text.size(), Out) != Text.size()) {
            for (uint32_t I = 0; I < CopiedLines; ++I) std::printf("[*** Velt: Write error on output file ***]\n");
        }
        Text.clear();
        CopiedLines = 0;
    }
};

// Copies the source line at Offset to Out. Returns false when the record must
// be abandoned; *Copied receives the number of bytes copied.
bool CopySourceLine(DiagnosticText& Out, std::FILE* Source, const char* SourceName, uint32_t Offset,
                    uint32_t* Copied) {
    *Copied = 0;
    if (std::fseek(Source, static_cast<long>(Offset), SEEK_SET) != 0) {
        Out.Printf("[*** Velt: Seek error on source code temp file %s ***]", SourceName);
        return true;
    }
    int Byte = std::getc(Source);
    if (Byte == EOF) {
        Out.Printf("[*** Velt: Read error on source code temp file %s ***]", SourceName);
        return true;
    }
    if (Byte != 0 && Byte != '\n') ++Out.CopiedLines;
    while (Byte != EOF && Byte != 0 && Byte != '\n' && *Copied < MaxSourceBytes) {
        Out.Text.push_back(static_cast<char>(Byte));
        ++*Copied;
        if (*Copied == MaxSourceBytes) break;
        Byte = std::getc(Source);
    }
    if (Byte == EOF && std::ferror(Source)) {
        Out.Printf("[*** Velt: Read error on source code temp file %s ***]", SourceName);
        return false;
    }
    return true;
}

// Reports at the node's position (its line record read once), or at none
// without a node.
void ReportAtOpPosition(uint8_t Level, uint8_t MessageId, const ParseOp* Op, const char* ExtraText) {
    if (!Op) {
        ReportAtPosition(Level, MessageId, 0, 0, 0, 0, nullptr, ExtraText);
        return;
    }
    NodePosition Where = PositionOf(Op);
    ReportAtPosition(Level, MessageId, Where.LineNumber, Where.LogicalLineNumber, Where.LogicalByteOffset, Op->Column,
                     Where.Filename, ExtraText);
}

}  // namespace

// Gives an empty string, not null, for an id past the table, so callers can look at the first
// character without a check.
const char* MessageText(uint8_t Id) { return Id < MessageCount ? MessageTable[Id] : ""; }

// The thousands digit is the level plus one and the rest is the id: level 3 with id 74 gives 4074.
// Ids fit in 8 bits, so they cannot run into the next level's thousand.
uint32_t MessageNumber(uint8_t Level, uint8_t Id) { return (static_cast<uint32_t>(Level) + 1) * 1000 + Id; }

void ReportAtNode(uint8_t Level, uint8_t MessageId, const ParseOp* Op, const char* ExtraText) {
    if (Level == LevelWarning2 && Settings.WarningLevel == 0) return;
    if (Level == LevelWarning3 && Settings.WarningLevel < 2) return;
    ReportAtOpPosition(Level, MessageId, Op, ExtraText);
}

namespace {

// Filename is left alone because it belongs to FilenameStore. The two texts come from CopyText and
// so go back through std::free.
void FreeRecord(ErrorRecord* Record) {
    std::free(Record->Message);
    std::free(Record->SourceLine);
    delete Record;
}

}  // namespace

// Set while the reports of a walk are held back (DeferredReports::Collect).
std::vector<ErrorRecord*>* DeferredRecords = nullptr;

// Detaches first if this object is the active collector, since later reports would otherwise be
// pushed into a destroyed vector. Records that were not logged or handed on are freed here.
DeferredReports::~DeferredReports() {
    if (DeferredRecords == &Records) DeferredRecords = nullptr;
    for (ErrorRecord* Record : Records) FreeRecord(Record);
}

// Moves ownership of the pointers. Other is cleared so that its destructor does not free records
// that now belong here.
void DeferredReports::Append(DeferredReports& Other) {
    Records.insert(Records.end(), Other.Records.begin(), Other.Records.end());
    Other.Records.clear();
}

// Passes the held records to the log in the order they were collected. Only now are they counted
// and checked against the error limit.
void DeferredReports::Log() {
    // Collection has to stop first, or reports raised while logging, such as a file error during
    // the writing of outputs, would be held back again.
    Collect(false);
    std::vector<ErrorRecord*> Held;
    // Taking the records out of the member keeps the destructor from freeing those the log has
    // come to own.
    Held.swap(Records);
    size_t Next = 0;
    // An abort at the error limit leaves the rest unlogged: they are freed.
    struct Rest {
        std::vector<ErrorRecord*>& Held;
        size_t& Next;
        // Next is advanced before LogRecord is entered, so the record being logged already counts
        // as the log's and only the ones after it are freed here.
        ~Rest() {
            for (size_t I = Next; I < Held.size(); ++I) FreeRecord(Held[I]);
        }
    } Guard{Held, Next};
    while (Next < Held.size()) LogRecord(Held[Next++]);
}

bool MessageSilenced(uint8_t Level, uint8_t MessageId) {
    const std::vector<uint32_t>& Silenced = Settings.SilencedMessages;
    return !Silenced.empty() &&
           std::find(Silenced.begin(), Silenced.end(), MessageNumber(Level, MessageId)) != Silenced.end();
}

namespace {

void EnforceErrorLimit() {
    // A file error while the outputs are written at the limit only adds its
    // record: the abort that follows it ends the run. Set only inside the
    // guard below.
    static bool EndingAtLimit = false;
    if (Globals.ExceptionCount[LevelError] > MaxErrorCount && !EndingAtLimit) {
        struct LimitGuard {
            LimitGuard() { EndingAtLimit = true; }
            ~LimitGuard() { EndingAtLimit = false; }
        } Guard;
        std::printf("\nMaximum error count (%u) exceeded\n", MaxErrorCount);
        NextError = LogHead;
        WriteOptionalOutputs();
        FinishAndCleanUp();
        EndRun(1);
    }
}

}  // namespace

void ReportAtPosition(uint8_t Level, uint8_t MessageId, uint32_t LineNumber, uint32_t LogicalLineNumber,
                      uint32_t LogicalByteOffset, uint32_t Column, const char* Filename, const char* ExtraText) {
    if (MessageSilenced(Level, MessageId)) return;
    if (Level == LevelOptimization && !Settings.DisplayOptimizations && !Settings.ListingOutput && !DeferredRecords) {
        // Nothing shows such a note but the listing and -vo: it is only
        // counted. A compile of a large table makes thousands of them.
        Globals.ExceptionCount[LevelOptimization]++;
        EnforceErrorLimit();
        return;
    }
    ErrorRecord* Record =
        MakeRecord(Level, MessageId, LineNumber, LogicalLineNumber, LogicalByteOffset, Column, Filename, ExtraText);
    if (DeferredRecords) {
        DeferredRecords->push_back(Record);
        return;
    }
    LogRecord(Record);
}

void LogRecord(ErrorRecord* Record) {
    QueueRecord(Record);
    EnforceErrorLimit();
}

void ReportPreprocessorError(uint8_t Level, uint8_t MessageId, uint32_t Column) {
    if (MessageSilenced(Level, MessageId)) return;
    if (Column > 120) Column = 0;
    const std::string& Name = FileTable[FileInput].Filename;
    ErrorRecord* Record = MakeRecord(Level, MessageId, Globals.CurrentLineNumber, Globals.CurrentLineNumber, 0,
                                     Column, Name.empty() ? nullptr : Name.c_str(), "Preprocessor");
    Record->SourceLine = CopyText(Lines.CurrentLine ? Lines.CurrentLine : "");
    Globals.PreprocessorError = true;
    QueueRecord(Record);
}

void ReportEngineError(const ParseOp* Op, AslStatus Status, const char* Text) {
    const char* Name = FormatStatus(Status);
    std::string Message = std::string(Name) + " " + (Text ? Text : "");
    ReportAtOpPosition(LevelError, Msg::CoreException, Op, Message.c_str());
}

void ReportFileError(OutputFileId Id, uint8_t MessageId) {
    // Read first, because the string building below may itself change errno.
    int Error = errno;
    std::string Text = "\"" + FileTable[Id].Filename + "\" (" + std::strerror(Error) + ")";
    ReportAtPosition(LevelError, MessageId, 0, 0, 0, 0, nullptr, Text.c_str());
}

// Prints what has been logged, deletes the open output files and ends the run with code 1. A
// nested call made during the printing finds Aborting set and goes straight to the deletion.
void AbortCompilation() {
    if (!Aborting) {
        Aborting = true;
        PrintDiagnosticLog(FileStderr);
        if (Settings.DebugFlag) PrintDiagnosticLog(FileStdout);
        Aborting = false;
    }
    DeleteOpenOutputFiles();
    EndRun(1);
}

namespace {

// Formats one record into Out (nothing for a record that is not shown).
void AppendDiagnostic(DiagnosticText& Out, const ErrorRecord* Record, const char* Header) {
    if (!Record) return;
    if (!Header) {
        if (Record->Level == LevelRemark && !Settings.DisplayRemarks) return;
        if (Record->Level == LevelOptimization && !Settings.DisplayOptimizations) return;
    }

    // A record whose offset lies at or past the end of the source text is
    // reported as a premature end of file.
    bool Premature = false;
    std::FILE* Source = nullptr;
    OutputFileId SourceId = SourceStreamId();
    long SavedPosition = -1;
    if (!Record->SourceLine) {
        Source = FileTable[SourceId].Handle;
        if (Source) {
            SavedPosition = std::ftell(Source);
            if (std::fseek(Source, 0, SEEK_END) == 0) {
                long End = std::ftell(Source);
                if (End >= 0 && Record->LogicalByteOffset >= static_cast<uint64_t>(End)) Premature = true;
            }
        }
    }

    if (Header) Out.Printf("%s", Header);

    bool Long = Settings.VerboseErrors;
    uint32_t Copied = 0;
    bool Abandon = false;
    if (Record->Filename) {
        if (Long) {
            Out.Printf("%-8s", Record->Filename);
            if (Record->LineNumber) {
                if (Record->SourceLine) {
                    Out.Printf(" %6u: %s", Record->LineNumber, Record->SourceLine);
                    size_t Length = std::strlen(Record->SourceLine);
                    if (Length == 0 || Record->SourceLine[Length - 1] != '\n') Out.Printf("\n");
                } else {
                    Out.Printf(" %6u: ", Record->LineNumber);
                    if (!Premature && Source) {
                        Abandon = !CopySourceLine(Out, Source, FileTable[SourceId].Filename.c_str(),
                                                  Record->LogicalByteOffset, &Copied);
                        if (!Abandon && Copied >= MaxSourceBytes) {
                            Out.Printf("\n[*** Velt: Long input line, an error occurred at column %u ***]",
                                       Record->Column);
                        }
                    }
                    if (!Abandon) Out.Printf("\n");
                }
            }
        } else {
            Out.Printf("%s", Record->Filename);
            if (Record->LineNumber) Out.Printf("(%u) : ", Record->LineNumber);
        }
    }
    if (Source && SavedPosition >= 0) std::fseek(Source, SavedPosition, SEEK_SET);
    if (Abandon) return;

    const char* Extra = Record->Message;
    if (Record->MessageId == 0) {
        Out.Printf("%s\n", Extra ? Extra : "");
        return;
    }
    uint8_t Level = Record->Level < LevelCount ? Record->Level : static_cast<uint8_t>(LevelError);
    int Number = static_cast<int>(MessageNumber(Record->Level, Record->MessageId));
    if (Long) {
        Out.Printf("%s %4.4d -", LongLevelNames[Level], Number);
    } else {
        Out.Printf("%s %4.4d:", IdeLevelNames[Level], Number);
    }

    const char* Main = MessageText(Record->MessageId);
    if (Record->LineNumber == 0) {
        Out.Printf(" %s %s\n\n", Main, Extra ? Extra : "");
        return;
    }
    if (Main[0] == 0) {
        Main = Extra ? Extra : "";
        Extra = nullptr;
    }
    if (Long && !Premature && Copied < MaxSourceBytes) {
        int Width = static_cast<int>(Record->FilenameLength + Record->Column + 8);
        if (static_cast<int>(std::strlen(Main)) + 16 < Width - 1) {
            Out.Printf("%*s%s", Width - 17, Main, " ^ ");
        } else {
            Out.Printf("%*s %s", Width - 15, "^", Main);
        }
    } else if (Long && !Premature) {
        Out.Printf("    %s", Main);
    } else {
        Out.Printf(" %s", Main);
    }
    if (Extra) Out.Printf(" (%s)", Extra);
    if (Premature) Out.Printf(" and premature End-Of-File");
    Out.Printf("\n");
    if (Long) Out.Printf("\n");
}

}  // namespace

void PrintDiagnostic(OutputFileId Id, const ErrorRecord* Record, const char* Header) {
    std::FILE* Out = FileTable[Id].Handle;
    if (!Out || Settings.NoErrors) return;
    DiagnosticText Text;
    AppendDiagnostic(Text, Record, Header);
    Text.Flush(Out);
}

void PrintDiagnosticLog(OutputFileId Id) {
    std::FILE* Out = FileTable[Id].Handle;
    if (!Out || Settings.NoErrors) return;
    constexpr size_t FlushSize = 64 * 1024;
    DiagnosticText Text;
    for (const ErrorRecord* Record = LogHead; Record; Record = Record->Next) {
        AppendDiagnostic(Text, Record, nullptr);
        if (Text.Text.size() >= FlushSize) Text.Flush(Out);
    }
    Text.Flush(Out);
}

// Frees all records and resets every pointer into them. The level counters and the stored file
// names are kept.
void ClearDiagnosticLog() {
    ErrorRecord* Record = LogHead;
    while (Record) {
        // Taken before the record is deleted, as its link is gone afterwards.
        ErrorRecord* Next = Record->Next;
        std::free(Record->Message);
        std::free(Record->SourceLine);
        delete Record;
        Record = Next;
    }
    LogHead = nullptr;
    LogTail = nullptr;
    NextError = nullptr;
    // InsertRecord follows these pointers when a line arrives out of order, so leftover entries
    // would lead it to freed records.
    LastRecordOfLine.clear();
}

// Judges by the counters, not by what was printed, so hidden messages still count. IgnoreErrors
// overrides everything, and remarks and optimizations do not fail the input even when warnings do.
bool InputFailed() {
    if (Settings.IgnoreErrors) return false;
    if (Globals.ExceptionCount[LevelError]) return true;
    return Settings.WarningsAsErrors &&
           (Globals.ExceptionCount[LevelWarning] || Globals.ExceptionCount[LevelWarning2] ||
            Globals.ExceptionCount[LevelWarning3]);
}

void PrintCompileSummary(OutputFileId Id) {
    // Only output to a file gets the version heading here.
    if (Id != FileStdout) {
        PrintToFile(Id, "%s version %X%s [%s]\n\n", CompilerToolName, VeltVersion, WidthSuffix, BuildDate);
    }
    // The output line names the file written; a run that never opened one
    // (a parse that produced no tree, -n) has no output to report.
    bool ShowOutput = (Globals.ExceptionCount[LevelError] == 0 || Settings.IgnoreErrors) &&
                      !FileTable[FileAml].Filename.empty();
    const char* InputName = FileTable[FileInput].Filename.c_str();
    const char* AmlName = FileTable[FileAml].Filename.c_str();
    if (Globals.FileType == FileTypeDataTable) {
        PrintToFile(Id, "%-14s %s - %u lines, %u bytes, %u fields\n", "Table Input:", InputName,
                    Globals.CurrentLineNumber, Globals.InputByteCount, Globals.InputFieldCount);
        if (ShowOutput) {
            PrintToFile(Id, "%-14s %s - %u bytes\n", "Binary Output:", AmlName, Globals.TableLength);
        }
    } else {
        PrintToFile(Id, "%-14s %s - %u lines, %u bytes, %u keywords\n", "ASL Input:", InputName,
                    Globals.CurrentLineNumber, Globals.InputByteCount, Globals.TotalKeywords);
        if (ShowOutput) {
            PrintToFile(Id, "%-14s %s - %u bytes, %u named objects, %u executable opcodes\n", "AML Output:", AmlName,
                        Globals.TableLength, Globals.TotalNamedObjects, Globals.TotalExecutableOpcodes);
        }
    }
    // Lists the further files that have a name and are still open, so this must run before they
    // are closed.
    for (uint32_t I = FileSource; I < FileMaxCount; ++I) {
        const FileEntry& Entry = FileTable[I];
        if (Entry.Filename.empty() || !Entry.Handle) continue;
        // The source and preprocessor files can be open without having been asked for; they are
        // listed only when their setting is on.
        if (I == FileSource && !Settings.SourceOutput) continue;
        if (I == FilePreprocessor && !Settings.PreprocessorOutput) continue;
        long Size = 0;
        // The size is found by seeking to the end. The old position is restored so that later
        // reads or writes on the handle continue where they were.
        long Saved = std::ftell(Entry.Handle);
        if (std::fseek(Entry.Handle, 0, SEEK_END) == 0) Size = std::ftell(Entry.Handle);
        if (Saved >= 0) std::fseek(Entry.Handle, Saved, SEEK_SET);
        // A failed ftell gives -1, which is shown as 0 rather than as a huge unsigned number.
        PrintToFile(Id, "%14s %s - %u bytes\n", Entry.ShortLabel, Entry.Filename.c_str(),
                    static_cast<uint32_t>(Size < 0 ? 0 : Size));
    }
    // The three warning levels are added into one figure.
    PrintToFile(Id, "\nCompilation complete. %u Errors, %u Warnings, %u Remarks", Globals.ExceptionCount[LevelError],
                Globals.ExceptionCount[LevelWarning] + Globals.ExceptionCount[LevelWarning2] +
                    Globals.ExceptionCount[LevelWarning3],
                Globals.ExceptionCount[LevelRemark]);
    if (Globals.FileType != FileTypeDataTable) {
        PrintToFile(Id, ", %u Optimizations", Globals.ExceptionCount[LevelOptimization]);
    }
    PrintToFile(Id, "\n");
}

// The records stay owned by the log, and the pointer is valid until ClearDiagnosticLog; it is null
// when nothing has been logged.
ErrorRecord* DiagnosticLogHead() { return LogHead; }

}  // namespace velt
