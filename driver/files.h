// driver/files.h: the table of files one compilation reads and writes, output
// naming, include-path handling and the file operations that abort on failure.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/globals.h"
#include "engine/status.h"

namespace velt {

struct ParseOp;

enum OutputFileId : uint32_t {
    FileStdout = 0,
    FileStderr = 1,
    FileInput = 2,
    FileAml = 3,
    FileSource = 4,
    FilePreprocessor = 5,
    FileListing = 6,
    FileHex = 7,
    FileNamespace = 8,
    FileDebug = 9,
    FileAsmSource = 10,
    FileCSource = 11,
    FileAsmInclude = 12,
    FileCInclude = 13,
    FileMaxCount = 14,
};

struct FileEntry {
    std::FILE* Handle = nullptr;  // none when closed
    std::string Filename;         // empty when unused
    const char* ShortLabel;       // 14 characters, used in the summary
    const char* Description;      // used in messages
};

extern FileEntry FileTable[FileMaxCount];

// Binds entries 0 and 1 to the standard streams and empties the rest.
void InitializeFileTable();
// Empties entries 2 to 13 (no handle, no name) before an input file.
void ResetInputFileEntries();

// File operations: a failure is reported and aborts the run, so callers never
// see one. ReadFromFile returns the number of bytes read; 0 at end of file.
void OpenOutputFile(OutputFileId Id, const std::string& Name, const char* Mode);
// Makes the named file like OpenOutputFile, but binds the entry to a
// read-write stream held in memory: for outputs the run only reads back and
// deletes at its end. Past MemoryLimit bytes the text moves into the file
// and the stream works on the file from then on.
// The limit for the source copy. Process-wide, 2 MB; a seam for the fuzz
// targets, which lower it so that small inputs move their copy too.
extern size_t SourceCopyMemoryLimit;
void OpenIntermediateFile(OutputFileId Id, const std::string& Name, size_t MemoryLimit = SIZE_MAX);
// The open memory-held outputs are about to be closed and deleted: their text
// is dropped at the close instead of being written into their files (which
// happens for a run that ends early and leaves them).
void DiscardIntermediateFiles();
// Gives back the text of a memory-held output that has been read for the
// last time (the preprocessed input once the parse has consumed it); it
// reads as empty from then on and its file is left as made. No effect on an
// output written to its file.
void ReleaseIntermediateText(OutputFileId Id);
void PrintToFile(OutputFileId Id, const char* Format, ...) __attribute__((format(printf, 2, 3)));
void WriteToFile(OutputFileId Id, const void* Bytes, size_t Count);
// The whole text of a memory-held output by its stream (valid until the
// next write to it or its close), for reading it in place; empty for any
// other stream. IsMemoryStream tells the two apart.
std::string_view StreamText(std::FILE* Handle);
bool IsMemoryStream(std::FILE* Handle);
size_t ReadFromFile(OutputFileId Id, void* Buffer, size_t Count);
void SeekFile(OutputFileId Id, long Offset);
void CloseOutputFile(OutputFileId Id);
// Deletes the entry's file and forgets its name; a failure is only printed.
void DeleteOutputFile(OutputFileId Id);
// Closes and deletes every output file still open (AML output to the last
// kind): after a file error they hold at most part of their text.
void DeleteOpenOutputFiles();

// Checks a source stream for bytes of 0x80 and above outside comments; the
// stream is rewound in every case. AE_BAD_CHARACTER when any was found.
AslStatus ScanForNonAscii(std::FILE* Stream, const char* Filename, bool Display);

// Output naming: the prefix up to and including its last '.', or the prefix
// and a '.', followed by the extension. Empty string when it cannot be formed.
std::string MakeOutputFilename(const std::string& Prefix, const std::string& Extension);
// Splits a path (after turning '\' into '/') into directory (with its separator) and name.
AslStatus SplitPathname(const std::string& Path, std::string* Directory, std::string* Name);

int OpenRequestedOutputs(const std::string& Prefix);
int OpenAmlOutput(const std::string& Prefix);
// Writes the signon block into an output file with the given line prefix.
void WriteSignonHeader(OutputFileId Id, const char* Prefix);

// Include directories (-I) and include search for the Include operator.
void AppendIncludeDirectory(const std::string& Directory);
const std::vector<std::string>& IncludeDirectories();
std::string JoinIncludePath(const std::string& Prefix, const std::string& FilePath);
void BeginInclude(ParseOp* Op);

// Directory of the current input file, searched first for include files.
inline std::string& DirectoryPath = DriverRun.DirectoryPath;

}  // namespace velt
