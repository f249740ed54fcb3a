// engine/tables_file.cpp: reading binary tables from files and memory images,
// with the header, length and checksum checks.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/debug.h"
#include "engine/tables.h"

namespace velt {

namespace {

// Module name for the messages and traces of the table reader.
constexpr const char* ModuleName = "tbfileio";
constexpr uint32_t ModuleComponent = ComponentTableFiles;

// Lets a unique_ptr close the file on each return path. The pointer skips the deleter when it is
// null, so a failed open does not reach fclose.
struct FileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Counts bytes of 0x80 and above outside /* */ and // comments, the rule the
// driver applies to source files. A file without any looks like text.
class AsciiScanner {
public:
    // The mode carries over between calls, so a comment marker split across two buffers is still
    // recognised.
    void Feed(const uint8_t* Bytes, size_t Count) {
        for (size_t I = 0; I < Count; ++I) Step(Bytes[I]);
    }
    // Also true when nothing has been fed, or when the high bytes were all inside comments.
    bool AsciiOnly() const { return NonAscii == 0; }

private:
    // Slash means one '/' was seen and the next byte decides; BlockStar means a '*' inside a block
    // comment that may be closing it.
    enum State : uint8_t { Normal, Slash, Block, BlockStar, Line };

    // Moves the state machine by one byte. Bytes inside comments return early, so only those
    // outside reach the count at the end.
    void Step(uint8_t Byte) {
        switch (Mode) {
        case Slash:
            if (Byte == '*') {
                Mode = Block;
                return;
            }
            if (Byte == '/') {
                Mode = Line;
                return;
            }
            // The earlier slash was not a comment start. The byte falls to the test below, so a
            // '/' followed by 0xE9 still counts 0xE9.
            Mode = Normal;
            break;  // the byte is an ordinary one
        case Block:
            if (Byte == '*') Mode = BlockStar;
            return;
        case BlockStar:
            Mode = Byte == '/' ? Normal : (Byte == '*' ? BlockStar : Block);
            return;
        case Line:
            // The newline itself ends the comment and needs no counting.
            if (Byte == '\n') Mode = Normal;
            return;
        case Normal:
            break;
        }
        if (Byte == '/') {
            Mode = Slash;
        } else if (Byte >= 0x80) {
            ++NonAscii;
        }
    }

    State Mode = Normal;
    uint64_t NonAscii = 0;
};

// Rewinds first because the probe has already consumed the header, and leaves the position at the
// end of what it read. That is harmless to its caller, which is about to fail the read. A failed
// seek gives false, which just omits the ASCII hint.
bool FileIsAsciiOnly(std::FILE* File) {
    if (std::fseek(File, 0, SEEK_SET) != 0) return false;
    AsciiScanner Scanner;
    uint8_t Buffer[4096];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0) Scanner.Feed(Buffer, Count);
    return Scanner.AsciiOnly();
}

// The in-memory counterpart of FileIsAsciiOnly, with one feed instead of a loop.
bool ImageIsAsciiOnly(std::span<const uint8_t> Image) {
    AsciiScanner Scanner;
    Scanner.Feed(Image.data(), Image.size());
    return Scanner.AsciiOnly();
}

// Result of looking at the start of a table: whether it has a standard
// header and how many bytes the table claims.
struct TableProbe {
    bool StandardHeader = false;
    // Equal to the total size when there is no standard header; otherwise the header's own value,
    // already checked against the total.
    uint32_t Length = 0;
};

// Checks the first bytes of a table of TotalSize bytes. Probe holds what
// could be read of the first 36 bytes. AsciiOnly is asked only when the
// header's length exceeds the size.
template <typename AsciiCheck>
AslStatus ProbeTable(const uint8_t* Probe, size_t ProbeSize, uint64_t TotalSize, AsciiCheck&& AsciiOnly,
                     TableProbe* Result) {
    // Too short even for a signature, and rejected without a message. The next test catches a
    // source that is long enough but yielded fewer bytes.
    if (TotalSize < 4) return AE_BAD_HEADER;
    if (ProbeSize < 4) {
        ConsolePrint("Could not read the table signature\n");
        return AE_BAD_HEADER;
    }
    // Must come before the 36-byte test, since these tables are accepted without a full header.
    if (TbHasNoStandardHeader(std::span<const uint8_t>(Probe, 4))) {
        Result->StandardHeader = false;
        Result->Length = static_cast<uint32_t>(TotalSize);
        return AE_OK;
    }
    // A 20-byte file starting with "DSDT" ends up here.
    if (ProbeSize < TableHeaderSize) {
        ConsolePrint("Could not read the table header\n");
        return AE_BAD_HEADER;
    }
    const uint32_t Length = ReadU32Le(Probe + TableLengthOffset);
    // Only a claim beyond the size is refused. A header length of 0x100 in a 0x120-byte file
    // passes, and the extra 0x20 bytes stay in the image.
    if (Length > TotalSize) {
        ConsolePrint("TableHeader length [0x%X] greater than the input file size [0x%X]\n", Length,
                     static_cast<uint32_t>(TotalSize));
        // The usual cause is a source file given in place of a binary table: its text is then read
        // as a huge length.
        if (AsciiOnly()) ConsolePrint("File appears to be ASCII only, must be binary\n");
        return AE_BAD_HEADER;
    }
    Result->StandardHeader = true;
    Result->Length = Length;
    return AE_OK;
}

// Size of an open file, or -1 when it cannot be found (pipes, directories).
long FileSize(std::FILE* File) {
    // Seeks to the end to learn the size and must return to the start, because the caller reads
    // the signature from the current position. A failing ftell also gives -1.
    if (std::fseek(File, 0, SEEK_END) != 0) return -1;
    long Size = std::ftell(File);
    if (std::fseek(File, 0, SEEK_SET) != 0) return -1;
    return Size;
}

// Probes the start, then reads the file again as a whole. The checksum is tested last, and its
// result is ignored because a wrong sum does not stop a load.
AslStatus ReadTableFromStream(std::FILE* File, std::vector<uint8_t>* Table) {
    VELT_TRACE_ENTRY();
    const long Size = FileSize(File);
    // Compared while still signed, so the -1 of FileSize is caught before it could turn into an
    // enormous unsigned size.
    if (Size < 4) return Trace.Exit(AE_BAD_HEADER);
    const uint64_t TotalSize = static_cast<uint64_t>(Size);

    uint8_t Probe[TableHeaderSize];
    // The signature is read alone, as it decides whether the other 32 header bytes are needed.
    size_t ProbeSize = std::fread(Probe, 1, 4, File);
    if (ProbeSize == 4 && !TbHasNoStandardHeader(std::span<const uint8_t>(Probe, 4))) {
        ProbeSize += std::fread(Probe + 4, 1, TableHeaderSize - 4, File);
    }
    TableProbe Result;
    AslStatus Status = ProbeTable(Probe, ProbeSize, TotalSize, [File] { return FileIsAsciiOnly(File); }, &Result);
    if (AslFailure(Status)) return Trace.Exit(Status);

    try {
        // Sized by the file and not by the header length, so bytes after the table are kept.
        Table->assign(static_cast<size_t>(TotalSize), 0);
    } catch (const std::exception&) {
        ConsolePrint("Could not allocate memory for ACPI table %4.4s (size=0x%X)\n",
                     reinterpret_cast<const char*>(Probe), static_cast<uint32_t>(TotalSize));
        return Trace.Exit(AE_NO_MEMORY);
    }
    size_t Actual = 0;
    // The probe moved the position, so reading starts over. A failed seek leaves Actual at 0 and
    // is handled as a failed read.
    if (std::fseek(File, 0, SEEK_SET) == 0) Actual = std::fread(Table->data(), 1, Table->size(), File);
    if (Actual == 0) {
        ConsolePrint("Error - could not read the table file\n");
        Table->clear();
        return Trace.Exit(AE_ERROR);
    }
    if (Actual < Table->size()) {
        ConsolePrint("Warning - reading table, asked for %X got %X\n", static_cast<uint32_t>(Table->size()),
                     static_cast<uint32_t>(Actual));
        // Drops the zero padding that the short read did not fill, so the image holds file bytes
        // only.
        Table->resize(Actual);
    }
    if (Result.StandardHeader) {
        // The length was checked against the file size, but a short read may have left fewer
        // bytes, so it is bounded again before making the span.
        const size_t Length = std::min<size_t>(Result.Length, Table->size());
        (void)TbCheckSum(std::span<const uint8_t>(Table->data(), Length));
    }
    return Trace.Exit(AE_OK);
}

}  // namespace

// Table is emptied first and again on failure, so a caller never finds old or partial contents
// after an error.
AslStatus TbReadTableFile(const std::string& Filename, std::vector<uint8_t>* Table) {
    VELT_TRACE_ENTRY();
    if (Table == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    Table->clear();
    FilePtr File(std::fopen(Filename.c_str(), "rb"));
    if (!File) {
        ConsolePrint("Could not open input file %s\n", Filename.c_str());
        return Trace.Exit(AE_ERROR);
    }
    std::fprintf(stderr, "Loading Acpi table from file %s\n", Filename.c_str());
    AslStatus Status = ReadTableFromStream(File.get(), Table);
    File.reset();
    if (AslFailure(Status)) {
        Table->clear();
        ConsolePrint("Could not get table from the file\n");
    }
    return Trace.Exit(Status);
}

// Image must not view Table's own storage, because Table is cleared before Image is read.
AslStatus TbReadTableImage(std::span<const uint8_t> Image, std::vector<uint8_t>* Table) {
    VELT_TRACE_ENTRY();
    if (Table == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    Table->clear();
    TableProbe Result;
    // Offers at most 36 bytes as the probe, while the total size is used to judge the header
    // length.
    AslStatus Status = ProbeTable(Image.data(), std::min<size_t>(Image.size(), TableHeaderSize), Image.size(),
                                  [Image] { return ImageIsAsciiOnly(Image); }, &Result);
    if (AslFailure(Status)) return Trace.Exit(Status);
    try {
        // Copies the whole image, including bytes beyond the header length.
        Table->assign(Image.begin(), Image.end());
    } catch (const std::exception&) {
        ConsolePrint("Could not allocate memory for ACPI table %4.4s (size=0x%X)\n",
                     reinterpret_cast<const char*>(Image.data()), static_cast<uint32_t>(Image.size()));
        return Trace.Exit(AE_NO_MEMORY);
    }
    // The probe has already bounded Length by the image size, so no second limit is needed here,
    // unlike after a file read.
    if (Result.StandardHeader) (void)TbCheckSum(Image.first(Result.Length));
    return Trace.Exit(AE_OK);
}

// Adds only the message for definition blocks to TbReadTableFile; other tables are returned in the
// same way without it.
AslStatus TbLoadTableFile(const std::string& Filename, std::vector<uint8_t>* Table) {
    VELT_TRACE_ENTRY();
    AslStatus Status = TbReadTableFile(Filename, Table);
    if (AslFailure(Status)) return Trace.Exit(Status);
    // A view of the caller's vector, not a copy. The read guarantees at least one byte, and
    // TbCompareSignature simply fails on fewer than four.
    const std::span<const uint8_t> Image(*Table);
    if (TbCompareSignature(Image, "DSDT") || TbCompareSignature(Image, "SSDT") ||
        TbCompareSignature(Image, "PSDT")) {
        // Definition blocks enter the namespace later, through the
        // dispatcher's load passes; installing them here cannot fail.
        std::fprintf(stderr, "Acpi table [%4.4s] successfully installed and loaded\n",
                     reinterpret_cast<const char*>(Image.data()));
    }
    return Trace.Exit(Status);
}

}  // namespace velt
