// backend/hex.cpp: hex tables of a binary table, eight bytes per line with
// the line's offset and its characters in a trailing comment.
#include "backend/hex.h"

#include <cstdio>
#include <string>

#include <vector>

#include "driver/files.h"
#include "driver/settings.h"

namespace velt {

namespace {

constexpr uint32_t BytesPerLine = 8;

bool Printable(uint8_t Byte) { return Byte >= 0x20 && Byte <= 0x7E; }

// The characters of a line in double quotes, '.' for unprintable ones; in C
// comments a '/' after '*' and a '*' after '/' get a '.' first.
void AppendQuoted(std::string& Line, const uint8_t* Bytes, uint32_t Count, bool CComment) {
    Line += '"';
    for (uint32_t I = 0; I < Count; I++) {
        char C = Printable(Bytes[I]) ? static_cast<char>(Bytes[I]) : '.';
        if (CComment && I > 0) {
            char Previous = static_cast<char>(Bytes[I - 1]);
            if ((C == '/' && Previous == '*') || (C == '*' && Previous == '/')) Line += '.';
        }
        Line += C;
    }
    Line += '"';
}

// Upper-case hexadecimal digits of Value, zero-padded to Digits.
void AppendHex(std::string& Line, uint32_t Value, int Digits) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (int Shift = (Digits - 1) * 4; Shift >= 0; Shift -= 4) Line += Hex[(Value >> Shift) & 0x0F];
}

// Each line is built first and written with one call: tables can be
// megabytes long, and a call per byte made large hex files slow.
// C and ASL lines differ only in their indentation.
void WriteCStyleLines(const uint8_t* Table, size_t Length, const char* Indent) {
    std::string Line;
    for (size_t Offset = 0; Offset < Length; Offset += BytesPerLine) {
        uint32_t Count = Length - Offset < BytesPerLine ? static_cast<uint32_t>(Length - Offset) : BytesPerLine;
        Line = Indent;
        for (uint32_t I = 0; I < Count; I++) {
            bool Last = Offset + I + 1 == Length;
            Line += "0x";
            AppendHex(Line, Table[Offset + I], 2);
            Line += Last ? ' ' : ',';
        }
        if (Count < BytesPerLine) Line.append(40 - 5 * Count, ' ');
        Line += "  /* ";
        AppendHex(Line, static_cast<uint32_t>(Offset), 8);
        AppendQuoted(Line, Table + Offset, Count, true);
        Line.append(9 - Count, ' ');
        Line += "*/\n";
        PrintToFile(FileHex, "%s", Line.c_str());
    }
}

void WriteAsmLines(const uint8_t* Table, size_t Length) {
    std::string Line;
    for (size_t Offset = 0; Offset < Length; Offset += BytesPerLine) {
        uint32_t Count = Length - Offset < BytesPerLine ? static_cast<uint32_t>(Length - Offset) : BytesPerLine;
        Line = "  db  ";
        for (uint32_t I = 0; I < Count; I++) {
            if (I) Line += ',';
            Line += '0';
            AppendHex(Line, Table[Offset + I], 2);
            Line += 'h';
        }
        Line += ' ';
        if (Count < BytesPerLine) Line.append(5 * (BytesPerLine - Count), ' ');
        Line += "  ; ";
        AppendHex(Line, static_cast<uint32_t>(Offset), 8);
        AppendQuoted(Line, Table + Offset, Count, false);
        Line += '\n';
        PrintToFile(FileHex, "%s", Line.c_str());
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
