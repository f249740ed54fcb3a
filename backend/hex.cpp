// backend/hex.cpp: hex tables of a binary table, eight bytes per line with
// the line's offset and its characters in a trailing comment.
#include "backend/hex.h"

#include <vector>

#include "driver/files.h"
#include "driver/settings.h"

namespace velt {

namespace {

constexpr uint32_t BytesPerLine = 8;

bool Printable(uint8_t Byte) { return Byte >= 0x20 && Byte <= 0x7E; }

// The characters of a line in double quotes, '.' for unprintable ones; in C
// comments a '/' after '*' and a '*' after '/' get a '.' first.
void PrintQuoted(const uint8_t* Bytes, uint32_t Count, bool CComment) {
    char Text[3 * BytesPerLine + 3];
    size_t Length = 0;
    Text[Length++] = '"';
    for (uint32_t I = 0; I < Count; I++) {
        char C = Printable(Bytes[I]) ? static_cast<char>(Bytes[I]) : '.';
        if (CComment && I > 0) {
            char Previous = static_cast<char>(Bytes[I - 1]);
            if ((C == '/' && Previous == '*') || (C == '*' && Previous == '/')) Text[Length++] = '.';
        }
        Text[Length++] = C;
    }
    Text[Length++] = '"';
    Text[Length] = 0;
    PrintToFile(FileHex, "%s", Text);
}

// C and ASL lines differ only in their indentation.
void WriteCStyleLines(const uint8_t* Table, size_t Length, const char* Indent) {
    for (size_t Offset = 0; Offset < Length; Offset += BytesPerLine) {
        uint32_t Count = Length - Offset < BytesPerLine ? static_cast<uint32_t>(Length - Offset) : BytesPerLine;
        PrintToFile(FileHex, "%s", Indent);
        for (uint32_t I = 0; I < Count; I++) {
            bool Last = Offset + I + 1 == Length;
            PrintToFile(FileHex, "0x%2.2X%s", Table[Offset + I], Last ? " " : ",");
        }
        if (Count < BytesPerLine) PrintToFile(FileHex, "%*s", static_cast<int>(40 - 5 * Count), "");
        PrintToFile(FileHex, "  /* %8.8X", static_cast<uint32_t>(Offset));
        PrintQuoted(Table + Offset, Count, true);
        PrintToFile(FileHex, "%*s*/\n", static_cast<int>(9 - Count), "");
    }
}

void WriteAsmLines(const uint8_t* Table, size_t Length) {
    for (size_t Offset = 0; Offset < Length; Offset += BytesPerLine) {
        uint32_t Count = Length - Offset < BytesPerLine ? static_cast<uint32_t>(Length - Offset) : BytesPerLine;
        PrintToFile(FileHex, "  db  ");
        for (uint32_t I = 0; I < Count; I++) {
            PrintToFile(FileHex, "%s0%2.2Xh", I ? "," : "", Table[Offset + I]);
        }
        PrintToFile(FileHex, " ");
        if (Count < BytesPerLine) PrintToFile(FileHex, "%*s", static_cast<int>(5 * (BytesPerLine - Count)), "");
        PrintToFile(FileHex, "  ; %8.8X", static_cast<uint32_t>(Offset));
        PrintQuoted(Table + Offset, Count, false);
        PrintToFile(FileHex, "\n");
    }
}

}  // namespace

void HxWriteHexTable(const uint8_t* Table, size_t Length) {
    if (!FileTable[FileHex].Handle) return;
    if (!Table) Length = 0;
    uint32_t Size = Length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(Length);
    switch (Settings.HexOutput) {
        case HexOutputC:
            PrintToFile(FileHex, " * C source code output\n");
            PrintToFile(FileHex, " * AML code block contains 0x%X bytes\n *\n */\n", Size);
            PrintToFile(FileHex, "unsigned char AmlCode[] =\n{\n");
            WriteCStyleLines(Table, Length, "    ");
            PrintToFile(FileHex, "};\n");
            break;
        case HexOutputAsm:
            PrintToFile(FileHex, "; Assembly code source output\n");
            PrintToFile(FileHex, "; AML code block contains 0x%X bytes\n;\n", Size);
            WriteAsmLines(Table, Length);
            PrintToFile(FileHex, "\n");
            break;
        case HexOutputAsl:
            PrintToFile(FileHex, " * ASL source code output\n");
            PrintToFile(FileHex, " * AML code block contains 0x%X bytes\n *\n */\n", Size);
            PrintToFile(FileHex, "    Name (BUF1, Buffer()\n    {\n");
            WriteCStyleLines(Table, Length, "        ");
            PrintToFile(FileHex, "    })\n");
            break;
        default:
            break;
    }
}

void HxWriteHexFile() {
    if (!FileTable[FileHex].Handle || !Settings.HexOutput) return;
    std::vector<uint8_t> Table;
    if (FileTable[FileAml].Handle) {
        SeekFile(FileAml, 0);
        uint8_t Chunk[4096];
        size_t Got;
        while ((Got = ReadFromFile(FileAml, Chunk, sizeof(Chunk))) > 0) Table.insert(Table.end(), Chunk, Chunk + Got);
    }
    HxWriteHexTable(Table.data(), Table.size());
}

}  // namespace velt
