// datatables/compiler_output.cpp: the outputs of the data-table compiler
// (module dtio): the binary table, the listing with the source, parsed and
// output form of every field and the raw table dump, and the debug dumps.
#include <cstdio>
#include <cstring>
#include <vector>

#include "datatables/compiler.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"

namespace velt {

namespace {

constexpr uint32_t ListingValueWidth = 64;

bool ListingOpen() { return Settings.ListingOutput && FileTable[FileListing].Handle; }

bool IsPrintable(uint8_t C) { return C >= 0x20 && C < 0x7F; }

// Writes one row of up to 16 bytes into Line: hex, blanks for missing
// positions, a blank, the bytes as characters and a newline. Returns the
// length; Line needs room for 66 characters.
size_t FormatHexRow(char* Line, const uint8_t* Bytes, uint32_t Count) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    size_t At = 0;
    for (uint32_t I = 0; I < 16; ++I) {
        if (I < Count) {
            Line[At++] = Hex[Bytes[I] >> 4];
            Line[At++] = Hex[Bytes[I] & 0x0F];
        } else {
            Line[At++] = ' ';
            Line[At++] = ' ';
        }
        Line[At++] = ' ';
    }
    Line[At++] = ' ';
    for (uint32_t I = 0; I < Count; ++I) Line[At++] = IsPrintable(Bytes[I]) ? static_cast<char>(Bytes[I]) : '.';
    Line[At++] = '\n';
    return At;
}

// Copies the source line that starts at Offset of the scanned file, with
// its newline, into the listing.
void CopySourceLine(uint32_t Offset) {
    std::FILE* Input = FileTable[FileInput].Handle;
    if (!Input) return;
    long Saved = std::ftell(Input);
    if (std::fseek(Input, static_cast<long>(Offset), SEEK_SET) == 0) {
        int C;
        while ((C = getc_unlocked(Input)) != EOF) {
            char Character = static_cast<char>(C);
            WriteToFile(FileListing, &Character, 1);
            if (C == '\n') break;
        }
    }
    if (Saved >= 0) std::fseek(Input, Saved, SEEK_SET);
}

}  // namespace

uint32_t DtOutputBinary(DtSubtable* Root) {
    uint32_t Size = 0;
    if (!Root) return 0;
    DtWalkTree(Root, [&](DtSubtable* Subtable) {
        if (Subtable->Length) WriteToFile(FileAml, Subtable->Buffer.data(), Subtable->Length);
        Size += Subtable->Length;
    });
    return Size;
}

void DtCollectTable(DtSubtable* Root, std::vector<uint8_t>* Bytes) {
    Bytes->clear();
    if (!Root) return;
    DtWalkTree(Root, [&](DtSubtable* Subtable) {
        Bytes->insert(Bytes->end(), Subtable->Buffer.begin(), Subtable->Buffer.begin() + Subtable->Length);
    });
}

void DtWriteFieldToListing(const uint8_t* Buffer, const DtField* Field, uint32_t Length) {
    if (!ListingOpen() || !Field) return;
    PrintToFile(FileListing, "Input:  ");
    CopySourceLine(Field->ByteOffset);
    PrintToFile(FileListing, "Parsed: %*s : %.64s", static_cast<int>(Field->Column) - 4, Field->Name.c_str(),
                Field->Value.c_str());
    if (Field->Value.size() > ListingValueWidth) {
        PrintToFile(FileListing, "...Additional data, length 0x%X", static_cast<uint32_t>(Field->Value.size()));
    }
    PrintToFile(FileListing, "\n");
    PrintToFile(FileListing, "Output: [%3.3Xh %4.4d %3d] ", Field->TableOffset, Field->TableOffset, Length);
    if (!Buffer || Length == 0) {
        PrintToFile(FileListing, "\n");
    } else {
        // Each row is written with one call: a SLIT row alone can be 64 KB.
        char Line[24 + 66];
        for (uint32_t Row = 0; Row < Length; Row += 16) {
            size_t At = 0;
            if (Row) {
                std::memset(Line, ' ', 24);
                At = 24;
            }
            uint32_t Count = Length - Row < 16 ? Length - Row : 16;
            At += FormatHexRow(Line + At, Buffer + Row, Count);
            WriteToFile(FileListing, Line, At);
        }
    }
    PrintToFile(FileListing, "\n");
}

void DtWriteTableToListing() {
    if (!ListingOpen() || !FileTable[FileAml].Handle) return;
    std::FILE* Aml = FileTable[FileAml].Handle;
    std::fflush(Aml);
    std::vector<uint8_t> Table(Globals.TableLength);
    SeekFile(FileAml, 0);
    size_t Read = Table.empty() ? 0 : ReadFromFile(FileAml, Table.data(), Table.size());
    Table.resize(Read);
    std::fseek(Aml, 0, SEEK_END);
    uint32_t Length = static_cast<uint32_t>(Table.size());
    PrintToFile(FileListing, "\n%s: Length %d (0x%X)\n\n", "Raw Table Data", Length, Length);
    // Each row is built in a buffer and written with one call: tables can be
    // megabytes long, and a call per byte made large listings slow.
    for (uint32_t Row = 0; Row < Length; Row += 16) {
        uint32_t Count = Length - Row < 16 ? Length - Row : 16;
        char Line[16 + 66];
        int At = std::snprintf(Line, sizeof(Line), "%6.4X: ", Row);
        size_t Size = static_cast<size_t>(At) + FormatHexRow(Line + At, Table.data() + Row, Count);
        WriteToFile(FileListing, Line, Size);
    }
}

void DtDumpFieldList(const DtField* Field) {
    DebugPrint(0, "\nField List:\nLineNo   ByteOff  NameCol  Column   TableOff Flags    %32s : %s\n\n", "Name",
               "Value");
    for (; Field; Field = Field->Next) {
        DebugPrint(0, "%.08X %.08X %.08X %.08X %.08X %.08X %32s : %s\n", Field->Line, Field->ByteOffset,
                   Field->NameColumn, Field->Column, Field->TableOffset, Field->Flags, Field->Name.c_str(),
                   Field->Value.c_str());
    }
    DebugPrint(0, "\n\n");
}

void DtDumpSubtableList() {
    DtSubtable* Root = DtState.RootTable;
    if (!Root) return;
    DebugPrint(0, "Subtable Info:\nDepth  Length   TotalLen LenSize  Flags    This     Parent   Child    Peer\n\n");
    DtWalkTree(Root, [](DtSubtable* Subtable) {
        DebugPrint(0, "[%.04X] %.08X %.08X %.08X %.08X %p %p %p %p\n", Subtable->Depth, Subtable->Length,
                   Subtable->TotalLength, Subtable->SizeOfLengthField, Subtable->LengthField >= 0 ? 1u : 0u,
                   static_cast<void*>(Subtable), static_cast<void*>(Subtable->Parent),
                   static_cast<void*>(Subtable->Child), static_cast<void*>(Subtable->Peer));
    });
    DebugPrint(0, "\nSubtable Tree: (Depth, Subtable, Length, TotalLength)\n\n");
    DtWalkTree(Root, [](DtSubtable* Subtable) {
        DebugPrint(0, "%*s%u, %p, %.08X, %.08X\n", Subtable->Depth * 4, "", Subtable->Depth,
                   static_cast<void*>(Subtable), Subtable->Length, Subtable->TotalLength);
    });
    DebugPrint(0, "\n");
}

}  // namespace velt
