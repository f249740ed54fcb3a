// backend/hex.h: the hex table of a finished binary table in C, assembler or
// ASL syntax (-tc, -ta, -ts), for compiled ASL and for compiled data tables.
#pragma once
#include <cstddef>
#include <cstdint>

namespace velt {

// Hex syntaxes, as stored in the HexOutput setting.
inline constexpr uint8_t HexOutputC = 1;
inline constexpr uint8_t HexOutputAsm = 2;
inline constexpr uint8_t HexOutputAsl = 3;

// Writes the hex table of the whole AML output file (FileAml) into the hex
// file (FileHex) in the syntax HexOutput selects; nothing when either file is
// not open or no syntax is selected. Used after ASL and data-table compiles.
void HxWriteHexFile();
// The same for a table already in memory.
void HxWriteHexTable(const uint8_t* Table, size_t Length);

}  // namespace velt
