// driver/files.cpp: the file table, file operations that abort on failure,
// output naming, the signon header and the include-file search.
#include "driver/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/parseop.h"
#include "frontend/parser.h"

namespace velt {

// The file table: its standard-stream entries are the run's
// (InitializeFileTable), the entries from FileInput on the input's
// (ResetInputFileEntries, after CloseLeftoverFiles).
FileEntry FileTable[FileMaxCount] = {
    {nullptr, {}, "stdout:       ", "Standard Output"},
    {nullptr, {}, "stderr:       ", "Standard Error"},
    {nullptr, {}, "Table Input:  ", "Source Input"},
    {nullptr, {}, "Binary Output:", "AML Output"},
    {nullptr, {}, "Source Output:", "Source Output"},
    {nullptr, {}, "Preprocessor: ", "Preprocessor Output"},
    {nullptr, {}, "Listing File: ", "Listing Output"},
    {nullptr, {}, "Hex Dump:     ", "Hex Table Output"},
    {nullptr, {}, "Namespace:    ", "Namespace Output"},
    {nullptr, {}, "Debug File:   ", "Debug Output"},
    {nullptr, {}, "ASM Source:   ", "Assembly Code Output"},
    {nullptr, {}, "C Source:     ", "C Code Output"},
    {nullptr, {}, "ASM Include:  ", "Assembly Header Output"},
    {nullptr, {}, "C Include:    ", "C Header Output"},
};

size_t SourceCopyMemoryLimit = 2 * 1024 * 1024;

namespace {

std::vector<std::string>& IncludeDirectoryList = DriverRun.IncludeDirectoryList;

constexpr bool LabelsHaveFourteenCharacters() {
    constexpr const char* Labels[] = {"stdout:       ", "stderr:       ", "Table Input:  ", "Binary Output:",
                                      "Source Output:", "Preprocessor: ", "Listing File: ", "Hex Dump:     ",
                                      "Namespace:    ", "Debug File:   ", "ASM Source:   ", "C Source:     ",
                                      "ASM Include:  ", "C Include:    "};
    for (const char* Label : Labels) {
        size_t Length = 0;
        while (Label[Length]) ++Length;
        if (Length != 14) return false;
    }
    return std::size(Labels) == FileMaxCount;
}
static_assert(LabelsHaveFourteenCharacters());

// The host library knows no text mode; drop the 't' of "w+t" and "rt".
std::string HostMode(const char* Mode) {
    std::string Result;
    for (const char* C = Mode; *C; ++C) {
        if (*C != 't') Result += *C;
    }
    return Result;
}

// Reports the failure of a file operation on Id and aborts the run.
[[noreturn]] void FileOperationFailed(OutputFileId Id, uint8_t MessageId) {
    ReportFileError(Id, MessageId);
    AbortCompilation();
}

// Local date and time in the 24-character form "Sun Dec 20 21:37:48 2026".
std::string LocalDateText() {
    std::time_t Now = std::time(nullptr);
    std::tm Local{};
    char Text[64] = "";
    if (localtime_r(&Now, &Local)) {
        std::strftime(Text, sizeof(Text), "%a %b %d %H:%M:%S %Y", &Local);
    }
    // Day of month is blank-padded in this form.
    if (Text[8] == '0') Text[8] = ' ';
    return Text;
}

bool IsAbsoluteIncludeName(const std::string& Name) {
    return (!Name.empty() && (Name[0] == '/' || Name[0] == '\\')) || (Name.size() > 1 && Name[1] == ':');
}

// A read-write stream whose bytes stay in memory, for the preprocessed text
// and the source copy when the user did not ask for them: both are written
// once and read back by this run only, so they need not go through the
// file system.
// A run that ends early closes its streams without deleting the files; the
// text then goes into the named file, as a file stream would have left it.
// Until the stream is first read or sought, what the run writes goes
// straight into Bytes (WriteToFile, PrintToFile) rather than through the
// stream's buffer: the preprocessed text and the source copy are written
// whole before anything reads them. From the first read or seek on, writes
// go through the stream, which then keeps its position and buffer right.
// The lexer reads Bytes in place (StreamText).
struct MemoryStream {
    std::string Bytes;
    size_t Position = 0;
    std::FILE* Handle = nullptr;
    bool Direct = true;
    OutputFileId Id = FileInput;
    std::string Path;
    bool Discard = false;  // set when the run deletes the file anyway
    // Past MemoryLimit bytes the text moves into the named file, and the
    // stream reads and writes the file from then on (Fd open): a large copy
    // then does not add to the run's memory. Text appended at the end is
    // gathered in Pending and written in large pieces; the file's text is
    // its first Flushed bytes, then Pending.
    size_t MemoryLimit = SIZE_MAX;
    int Fd = -1;
    size_t Flushed = 0;
    std::string Pending;
    size_t FileSize() const { return Flushed + Pending.size(); }
};

constexpr size_t PendingFlushSize = 64 * 1024;

bool WriteAllAt(int Fd, const char* Bytes, size_t Size, size_t Offset) {
    while (Size > 0) {
        ssize_t Done = pwrite(Fd, Bytes, Size, static_cast<off_t>(Offset));
        if (Done < 0 && errno == EINTR) continue;
        if (Done <= 0) return false;
        Bytes += Done;
        Size -= static_cast<size_t>(Done);
        Offset += static_cast<size_t>(Done);
    }
    return true;
}

// Moves the text held so far into the file. When the file cannot take it,
// the text stays in memory and the stream goes on as before.
void SpillToFile(MemoryStream* Stream) {
    Stream->MemoryLimit = SIZE_MAX;  // tried once
    int Fd = open(Stream->Path.c_str(), O_RDWR | O_CLOEXEC);
    if (Fd < 0) return;
    if (ftruncate(Fd, 0) != 0 || !WriteAllAt(Fd, Stream->Bytes.data(), Stream->Bytes.size(), 0)) {
        close(Fd);
        return;
    }
    Stream->Fd = Fd;
    Stream->Flushed = Stream->Bytes.size();
    std::string().swap(Stream->Bytes);
    Stream->Pending.reserve(PendingFlushSize);
}

bool FlushPending(MemoryStream* Stream) {
    if (Stream->Pending.empty()) return true;
    if (!WriteAllAt(Stream->Fd, Stream->Pending.data(), Stream->Pending.size(), Stream->Flushed)) return false;
    Stream->Flushed += Stream->Pending.size();
    Stream->Pending.clear();
    return true;
}

// The memory stream behind each entry, while it is open (closing the
// stream, also as CloseLeftoverFiles does before an input, clears it).
MemoryStream* IntermediateStreams[FileMaxCount] = {};

ssize_t MemoryRead(void* Cookie, char* Buffer, size_t Size) {
    auto* Stream = static_cast<MemoryStream*>(Cookie);
    Stream->Direct = false;
    if (Stream->Fd >= 0) {
        if (!FlushPending(Stream)) return -1;
        if (Stream->Position >= Stream->Flushed) return 0;
        size_t Count = std::min(Size, Stream->Flushed - Stream->Position);
        ssize_t Done;
        do {
            Done = pread(Stream->Fd, Buffer, Count, static_cast<off_t>(Stream->Position));
        } while (Done < 0 && errno == EINTR);
        if (Done < 0) return -1;
        Stream->Position += static_cast<size_t>(Done);
        return Done;
    }
    if (Stream->Position >= Stream->Bytes.size()) return 0;
    size_t Count = std::min(Size, Stream->Bytes.size() - Stream->Position);
    std::memcpy(Buffer, Stream->Bytes.data() + Stream->Position, Count);
    Stream->Position += Count;
    return static_cast<ssize_t>(Count);
}

ssize_t MemoryWrite(void* Cookie, const char* Buffer, size_t Size) {
    auto* Stream = static_cast<MemoryStream*>(Cookie);
    if (Stream->Fd < 0 && Stream->Position + Size > Stream->MemoryLimit) SpillToFile(Stream);
    if (Stream->Fd >= 0) {
        if (Stream->Position == Stream->FileSize()) {
            Stream->Pending.append(Buffer, Size);
            if (Stream->Pending.size() >= PendingFlushSize && !FlushPending(Stream)) return -1;
        } else {
            if (!FlushPending(Stream) || !WriteAllAt(Stream->Fd, Buffer, Size, Stream->Position)) return -1;
            Stream->Flushed = std::max(Stream->Flushed, Stream->Position + Size);
        }
        Stream->Position += Size;
        return static_cast<ssize_t>(Size);
    }
    if (Stream->Position == Stream->Bytes.size()) {
        Stream->Bytes.append(Buffer, Size);
    } else {
        // After a seek: a gap past the end reads back as zeros, as in a file.
        if (Stream->Position + Size > Stream->Bytes.size()) Stream->Bytes.resize(Stream->Position + Size);
        std::memcpy(Stream->Bytes.data() + Stream->Position, Buffer, Size);
    }
    Stream->Position += Size;
    return static_cast<ssize_t>(Size);
}

int MemorySeek(void* Cookie, off64_t* Offset, int Whence) {
    auto* Stream = static_cast<MemoryStream*>(Cookie);
    Stream->Direct = false;
    off64_t Base = Whence == SEEK_SET ? 0
                   : Whence == SEEK_CUR ? static_cast<off64_t>(Stream->Position)
                   : Stream->Fd >= 0    ? static_cast<off64_t>(Stream->FileSize())
                                        : static_cast<off64_t>(Stream->Bytes.size());
    off64_t Target = Base + *Offset;
    if (Target < 0) {
        errno = EINVAL;
        return -1;
    }
    Stream->Position = static_cast<size_t>(Target);
    *Offset = Target;
    return 0;
}

int MemoryClose(void* Cookie) {
    auto* Stream = static_cast<MemoryStream*>(Cookie);
    if (IntermediateStreams[Stream->Id] == Stream) IntermediateStreams[Stream->Id] = nullptr;
    int Result = 0;
    if (Stream->Fd >= 0) {
        // The file holds the text already (one being discarded is deleted
        // right after).
        if (!Stream->Discard && !FlushPending(Stream)) Result = -1;
        if (close(Stream->Fd) != 0) Result = -1;
    } else if (!Stream->Discard) {
        std::FILE* File = std::fopen(Stream->Path.c_str(), "wb");
        if (!File) {
            Result = -1;
        } else {
            if (std::fwrite(Stream->Bytes.data(), 1, Stream->Bytes.size(), File) != Stream->Bytes.size()) Result = -1;
            if (std::fclose(File) != 0) Result = -1;
        }
    }
    delete Stream;
    return Result;
}

}  // namespace

void InitializeFileTable() {
    for (uint32_t I = 0; I < FileMaxCount; ++I) {
        FileTable[I].Handle = nullptr;
        FileTable[I].Filename.clear();
    }
    FileTable[FileStdout].Handle = stdout;
    FileTable[FileStdout].Filename = "STDOUT";
    FileTable[FileStderr].Handle = stderr;
    FileTable[FileStderr].Filename = "STDERR";
}

void ResetInputFileEntries() {
    for (uint32_t I = FileInput; I < FileMaxCount; ++I) {
        FileTable[I].Handle = nullptr;
        FileTable[I].Filename.clear();
    }
}

void OpenOutputFile(OutputFileId Id, const std::string& Name, const char* Mode) {
    FileTable[Id].Filename = Name;
    std::FILE* Handle = std::fopen(Name.c_str(), HostMode(Mode).c_str());
    if (!Handle) FileOperationFailed(Id, Msg::OpenFile);
    // A directory opens for reading here but holds no text: say so rather
    // than treating it as an empty input.
    struct stat Info {};
    if (Mode[0] == 'r' && fstat(fileno(Handle), &Info) == 0 && S_ISDIR(Info.st_mode)) {
        std::fclose(Handle);
        errno = EISDIR;
        FileOperationFailed(Id, Msg::OpenFile);
    }
    FileTable[Id].Handle = Handle;
}

void OpenIntermediateFile(OutputFileId Id, const std::string& Name, size_t MemoryLimit) {
    // The named file is made (and emptied) as for any output, so a place that
    // cannot take it fails the same way and the run still deletes it at its end.
    OpenOutputFile(Id, Name, "w+b");
    std::FILE* Created = FileTable[Id].Handle;
    FileTable[Id].Handle = nullptr;
    if (std::fclose(Created) != 0) FileOperationFailed(Id, Msg::CloseFile);

    auto* Stream = new MemoryStream;
    Stream->Id = Id;
    Stream->Path = Name;
    Stream->MemoryLimit = MemoryLimit;
    // About as large as the input: grown once or twice at most.
    struct stat Info {};
    std::FILE* Input = FileTable[FileInput].Handle;
    size_t Expected = 0;
    if (Input && fstat(fileno(Input), &Info) == 0 && Info.st_size > 0) {
        Expected = static_cast<size_t>(Info.st_size) + Info.st_size / 8;
        Stream->Bytes.reserve(std::min(Expected, MemoryLimit));
    }
    std::FILE* Handle = fopencookie(Stream, "w+", {MemoryRead, MemoryWrite, MemorySeek, MemoryClose});
    if (!Handle) {
        delete Stream;
        FileOperationFailed(Id, Msg::OpenFile);
    }
    constexpr size_t StreamBufferSize = 64 * 1024;
    if (Expected > MemoryLimit) {
        // A stream that will move to its file reads a line here and there
        // for diagnostics, each read filling the whole buffer: a small one
        // there (its writes are gathered into large ones all the same). The
        // buffer is given, as the library sizes one it makes itself its own
        // way; it outlives the stream.
        static char FileStreamBuffers[FileMaxCount][1024];
        std::setvbuf(Handle, FileStreamBuffers[Id], _IOFBF, sizeof(FileStreamBuffers[Id]));
    } else {
        std::setvbuf(Handle, nullptr, _IOFBF, StreamBufferSize);
    }
    Stream->Handle = Handle;
    FileTable[Id].Handle = Handle;
    IntermediateStreams[Id] = Stream;
}

void DiscardIntermediateFiles() {
    for (MemoryStream* Stream : IntermediateStreams) {
        if (Stream) Stream->Discard = true;
    }
}

void ReleaseIntermediateText(OutputFileId Id) {
    MemoryStream* Stream = IntermediateStreams[Id];
    if (!Stream) return;
    std::string().swap(Stream->Bytes);
    if (Stream->Fd >= 0) {
        std::string().swap(Stream->Pending);
        if (ftruncate(Stream->Fd, 0) == 0) Stream->Flushed = 0;
    }
    Stream->Position = 0;
    Stream->Discard = true;
}

namespace {

// The memory stream Id writes straight into, when its entry is bound to one
// that has not been read or sought yet.
MemoryStream* DirectStream(OutputFileId Id) {
    MemoryStream* Stream = IntermediateStreams[Id];
    return Stream && Stream->Direct && Stream->Handle == FileTable[Id].Handle ? Stream : nullptr;
}

[[gnu::noinline]] void AppendPastLimit(OutputFileId Id, MemoryStream* Stream, const char* Bytes, size_t Count) {
    if (Stream->Fd < 0) SpillToFile(Stream);
    if (Stream->Fd < 0) {
        Stream->Bytes.append(Bytes, Count);
        return;
    }
    Stream->Pending.append(Bytes, Count);
    if (Stream->Pending.size() >= PendingFlushSize && !FlushPending(Stream)) FileOperationFailed(Id, Msg::WriteFile);
}

// Appends what the run writes straight into a stream: to its text in memory
// or, once the text has moved into its file, to what is gathered for it.
inline void AppendDirect(OutputFileId Id, MemoryStream* Stream, const char* Bytes, size_t Count) {
    if (Stream->Fd < 0 && Stream->Bytes.size() + Count <= Stream->MemoryLimit) {
        Stream->Bytes.append(Bytes, Count);
        return;
    }
    AppendPastLimit(Id, Stream, Bytes, Count);
}

// The memory stream behind Handle whose text is in memory; none for one
// that moved into its file, which is read as a file.
const MemoryStream* HeldStream(std::FILE* Handle) {
    if (!Handle) return nullptr;
    for (const MemoryStream* Stream : IntermediateStreams) {
        if (Stream && Stream->Handle == Handle && Stream->Fd < 0) return Stream;
    }
    return nullptr;
}

}  // namespace

std::string_view StreamText(std::FILE* Handle) {
    const MemoryStream* Stream = HeldStream(Handle);
    if (!Stream) return {};
    // Writes made through the stream reach Bytes when it is flushed.
    if (!Stream->Direct) std::fflush(Handle);
    return Stream->Bytes;
}

bool IsMemoryStream(std::FILE* Handle) { return HeldStream(Handle) != nullptr; }

namespace {

// Formats straight into the text of a stream (DirectStream): a short piece
// through a buffer on the stack, a long one in place at the end of the text
// or, where it would cross the memory limit, through a string of its own.
// False when the text cannot be formatted.
bool PrintDirect(OutputFileId Id, MemoryStream* Stream, const char* Format, va_list Args) {
    va_list Again;
    va_copy(Again, Args);
    char Small[512];
    int Result = std::vsnprintf(Small, sizeof(Small), Format, Args);
    const size_t Length = static_cast<size_t>(Result);
    if (Result < 0) {
        // Nothing is written.
    } else if (Length < sizeof(Small)) {
        AppendDirect(Id, Stream, Small, Length);
    } else if (Stream->Fd < 0 && Stream->Bytes.size() + Length <= Stream->MemoryLimit) {
        size_t Old = Stream->Bytes.size();
        Stream->Bytes.resize(Old + Length + 1);
        std::vsnprintf(Stream->Bytes.data() + Old, Length + 1, Format, Again);
        Stream->Bytes.resize(Old + Length);
    } else {
        std::string Long(Length + 1, '\0');
        std::vsnprintf(Long.data(), Long.size(), Format, Again);
        AppendDirect(Id, Stream, Long.data(), Length);
    }
    va_end(Again);
    return Result >= 0;
}

}  // namespace

void PrintToFile(OutputFileId Id, const char* Format, ...) {
    std::FILE* Handle = FileTable[Id].Handle;
    if (!Handle) return;
    va_list Args;
    va_start(Args, Format);
    MemoryStream* Stream = DirectStream(Id);
    bool Printed = Stream ? PrintDirect(Id, Stream, Format, Args) : std::vfprintf(Handle, Format, Args) >= 0;
    va_end(Args);
    if (!Printed) FileOperationFailed(Id, Msg::WriteFile);
}

void WriteToFile(OutputFileId Id, const void* Bytes, size_t Count) {
    std::FILE* Handle = FileTable[Id].Handle;
    if (!Handle || Count == 0) return;
    if (MemoryStream* Stream = DirectStream(Id)) {
        AppendDirect(Id, Stream, static_cast<const char*>(Bytes), Count);
        return;
    }
    // The compiler writes the AML a few bytes per node and the source copy a
    // line at a time; the program has one thread, so the stream is not locked.
    if (fwrite_unlocked(Bytes, 1, Count, Handle) != Count) FileOperationFailed(Id, Msg::WriteFile);
}

size_t ReadFromFile(OutputFileId Id, void* Buffer, size_t Count) {
    std::FILE* Handle = FileTable[Id].Handle;
    if (!Handle || Count == 0) return 0;
    size_t Read = std::fread(Buffer, 1, Count, Handle);
    if (Read < Count && std::ferror(Handle)) FileOperationFailed(Id, Msg::ReadFile);
    return Read;
}

void SeekFile(OutputFileId Id, long Offset) {
    std::FILE* Handle = FileTable[Id].Handle;
    if (!Handle) return;
    if (std::fseek(Handle, Offset, SEEK_SET) != 0) FileOperationFailed(Id, Msg::SeekFile);
}

void CloseOutputFile(OutputFileId Id) {
    std::FILE* Handle = FileTable[Id].Handle;
    if (!Handle || Id == FileStdout || Id == FileStderr) return;
    FileTable[Id].Handle = nullptr;
    if (Handle == stderr) {
        // The debug file is the process's standard error stream; it stays open
        // (a later input reopens it again) and is only flushed here.
        if (std::fflush(Handle) != 0) FileOperationFailed(Id, Msg::CloseFile);
        return;
    }
    if (std::fclose(Handle) != 0) FileOperationFailed(Id, Msg::CloseFile);
}

void DeleteOutputFile(OutputFileId Id) {
    FileEntry& Entry = FileTable[Id];
    if (Entry.Filename.empty()) return;
    if (std::remove(Entry.Filename.c_str()) != 0) {
        int Error = errno;
        std::printf("%s (%s file) ", Entry.Filename.c_str(), Entry.Description);
        std::fflush(stdout);
        std::fprintf(stderr, "Could not delete: %s\n", std::strerror(Error));
    }
    Entry.Filename.clear();
}

void DeleteOpenOutputFiles() {
    DiscardIntermediateFiles();
    for (uint32_t I = FileAml; I < FileMaxCount; ++I) {
        std::FILE* Handle = FileTable[I].Handle;
        if (!Handle || Handle == stdout || Handle == stderr) continue;
        // The preprocessor output is also the input stream once it is read.
        for (uint32_t J = FileInput; J < FileMaxCount; ++J) {
            if (FileTable[J].Handle == Handle) FileTable[J].Handle = nullptr;
        }
        std::fclose(Handle);
        DeleteOutputFile(static_cast<OutputFileId>(I));
    }
}

std::string MakeOutputFilename(const std::string& Prefix, const std::string& Extension) {
    size_t Dot = Prefix.rfind('.');
    if (Dot == std::string::npos) return Prefix + "." + Extension;
    return Prefix.substr(0, Dot + 1) + Extension;
}

AslStatus SplitPathname(const std::string& Path, std::string* Directory, std::string* Name) {
    std::string Copy = Path;
    for (char& C : Copy) {
        if (C == '\\') C = '/';
    }
    size_t Split = Copy.rfind('/');
    if (Split == std::string::npos) Split = Copy.rfind(':');
    size_t NameStart = Split == std::string::npos ? 0 : Split + 1;
    if (Directory) *Directory = Copy.substr(0, NameStart);
    if (Name) *Name = Copy.substr(NameStart);
    return AE_OK;
}

void WriteSignonHeader(OutputFileId Id, const char* Prefix) {
    const char* Tool = Settings.DisassembleFlag ? "AML Disassembler" : CompilerToolName;
    PrintToFile(Id, "%s\n", Prefix);
    PrintToFile(Id, "%s%s\n%s%s version %8.8X%s [%s]\n%s%s\n%s\n", Prefix, SuiteName, Prefix, Tool, VeltVersion,
                WidthSuffix, BuildDate, Prefix, LegalNotice, Prefix);
    std::string Date = LocalDateText() + "\n";
    PrintToFile(Id, "%sCompilation of \"%s\" - %s%s\n", Prefix, FileTable[FileInput].Filename.c_str(), Date.c_str(),
                Prefix);
}

int OpenRequestedOutputs(const std::string& Prefix) {
    std::string Name;

    if (Settings.HexOutput) {
        Name = MakeOutputFilename(Prefix, "hex");
        if (Name.empty()) {
            ReportAtNode(LevelError, Msg::ListingFilename, nullptr, nullptr);
            return 1;
        }
        OpenOutputFile(FileHex, Name, "w+t");
        if (Settings.HexOutput == 2) {
            WriteSignonHeader(FileHex, "; ");
        } else {
            PrintToFile(FileHex, "/*\n");
            WriteSignonHeader(FileHex, " * ");
        }
    }

    if (Settings.DebugFlag) {
        Name = MakeOutputFilename(Prefix, "txt");
        if (Name.empty()) {
            ReportAtNode(LevelError, Msg::DebugFilename, nullptr, nullptr);
            return 1;
        }
        std::fflush(stderr);
        if (!std::freopen(Name.c_str(), "w+", stderr)) {
            ReportAtNode(LevelError, Msg::DebugFilename, nullptr, nullptr);
            return 1;
        }
        FileTable[FileDebug].Handle = stderr;
        FileTable[FileDebug].Filename = Name;
        WriteSignonHeader(FileDebug, "");
    }

    if (Settings.ListingOutput) {
        Name = MakeOutputFilename(Prefix, "lst");
        if (Name.empty()) {
            ReportAtNode(LevelError, Msg::ListingFilename, nullptr, nullptr);
            return 1;
        }
        OpenOutputFile(FileListing, Name, "w+t");
        WriteSignonHeader(FileListing, "");
    }

    if (Settings.Preprocess) {
        Name = MakeOutputFilename(Prefix, "i");
        if (Name.empty()) {
            ReportAtNode(LevelError, Msg::PreprocessorFilename, nullptr, nullptr);
            return 1;
        }
        if (Settings.PreprocessorOutput) {
            OpenOutputFile(FilePreprocessor, Name, "w+t");
        } else {
            OpenIntermediateFile(FilePreprocessor, Name);
        }
    }

    if (Globals.FileType == FileTypeDataTable) return 0;

    struct Optional {
        bool Wanted;
        OutputFileId Id;
        const char* Extension;
        const char* Prefix;  // signon line prefix; none: no header
        bool CComment;
    };
    const Optional Outputs[] = {
        {true, FileSource, "src", nullptr, false},
        {Settings.AsmOutput, FileAsmSource, "asm", "; ", false},
        {Settings.COutput, FileCSource, "c", " * ", true},
        {Settings.AsmIncludeOutput, FileAsmInclude, "inc", "; ", false},
        {Settings.CIncludeOutput, FileCInclude, "h", " * ", true},
        {Settings.NamespaceOutput, FileNamespace, "nsp", "", false},
    };
    for (const Optional& Output : Outputs) {
        if (!Output.Wanted) continue;
        Name = MakeOutputFilename(Prefix, Output.Extension);
        if (Name.empty()) {
            ReportAtNode(LevelError, Msg::ListingFilename, nullptr, nullptr);
            return 1;
        }
        if (Output.Id == FileSource && !Settings.SourceOutput) {
            // Diagnostics and listings read the source copy until the end of
            // the run, when the parse tree is largest: a large copy is better
            // kept in its file than in memory beside the tree.
            OpenIntermediateFile(FileSource, Name, SourceCopyMemoryLimit);
        } else {
            OpenOutputFile(Output.Id, Name, Output.Id == FileSource ? "w+b" : "w+t");
        }
        if (!Output.Prefix) continue;
        if (Output.CComment) PrintToFile(Output.Id, "/*\n");
        WriteSignonHeader(Output.Id, Output.Prefix);
        if (Output.CComment) PrintToFile(Output.Id, " */\n");
    }
    return 0;
}

int OpenAmlOutput(const std::string& Prefix) {
    if (FileTable[FileAml].Filename.empty()) {
        std::string Name = MakeOutputFilename(Prefix, "aml");
        if (Name.empty()) {
            ReportAtNode(LevelError, Msg::OutputFilename, nullptr, nullptr);
            return 1;
        }
        FileTable[FileAml].Filename = Name;
    }
    OpenOutputFile(FileAml, FileTable[FileAml].Filename, "w+b");
    return 0;
}

void AppendIncludeDirectory(const std::string& Directory) {
    if (Directory.empty()) return;
    std::string Entry = Directory;
    if (Entry.back() != '/' && Entry.back() != '\\') Entry += '/';
    IncludeDirectoryList.push_back(std::move(Entry));
}

const std::vector<std::string>& IncludeDirectories() { return IncludeDirectoryList; }

std::string JoinIncludePath(const std::string& Prefix, const std::string& FilePath) {
    if (Prefix.empty() || (!FilePath.empty() && FilePath[0] == '/') || (FilePath.size() > 1 && FilePath[1] == ':')) {
        return FilePath;
    }
    DebugPrint(1, "Include: Prefix path - \"%s\"\nInclude: FilePathname - \"%s\"\n", Prefix.c_str(),
               FilePath.c_str());

    // Separators of the prefix are compared as '/', so "inc\" joins like "inc/".
    std::string Copy = Prefix;
    for (char& C : Copy) {
        if (C == '\\') C = '/';
    }
    std::string_view Path = FilePath;
    bool SeparatorFound = true;
    while (!Path.empty() && Path.substr(0, 3) == "../") {
        size_t Last = Copy.rfind('/');
        if (Last == std::string::npos) {
            SeparatorFound = false;
            break;
        }
        Copy.resize(Last);
        Path.remove_prefix(3);
    }
    if (SeparatorFound) {
        size_t Last = Copy.rfind('/');
        if (Last == std::string::npos) {
            SeparatorFound = false;
        } else {
            Copy.resize(Last);
        }
    }
    std::string Result;
    if (SeparatorFound && !Copy.empty()) {
        Result = Copy + "/" + std::string(Path);
    } else {
        Result = std::string(Path);
    }
    for (char& C : Result) {
        if (C == '\\') C = '/';
    }
    DebugPrint(1, "Include: Merged Pathname - \"%s\"\n", Result.c_str());
    return Result;
}

void BeginInclude(ParseOp* Op) {
    if (!Op) {
        const std::string& Name = FileTable[FileInput].Filename;
        ReportAtPosition(LevelError, Msg::IncludeFileOpen, Globals.CurrentLineNumber, Globals.LogicalLineNumber,
                         Globals.CurrentLineOffset, Globals.CurrentColumn, Name.empty() ? nullptr : Name.c_str(),
                         " - Null parse node");
        return;
    }
    FinishLine();
    PrintToFile(FileSource, "\n");
    Globals.CurrentLineOffset++;
    // Finishing the line early counted the Include line once; the newline
    // that really ends it comes after the included text and counts it again.
    // Take the early count back so the outer file's line numbers stay true.
    // (The logical line keeps it: the source copy really has that extra line.)
    if (Globals.CurrentLineNumber > 0) --Globals.CurrentLineNumber;

    std::string Name = Op->Value.String ? Op->Value.String : "";
    int LastError = ENOENT;
    auto TryOpen = [&](const std::string& Path) {
        DebugPrint(1, "Include: Opening file - \"%s\"\n\n", Path.c_str());
        std::FILE* Stream = std::fopen(Path.c_str(), "r");
        if (Stream) {
            PushInputFile(Stream, Path);
            return true;
        }
        LastError = errno;
        std::fprintf(stderr, "Could not open include file %s\n", Path.c_str());
        return false;
    };

    if (IsAbsoluteIncludeName(Name)) {
        if (TryOpen(Name)) return;
    } else {
        if (TryOpen(JoinIncludePath(DirectoryPath, Name))) return;
        for (const std::string& Directory : IncludeDirectoryList) {
            if (TryOpen(JoinIncludePath(Directory, Name))) return;
        }
    }
    char Text[512];
    std::snprintf(Text, sizeof(Text), "%s, %s", Name.c_str(), std::strerror(LastError));
    ReportAtNode(LevelError, Msg::IncludeFileOpen, Op, Text);
}

}  // namespace velt
