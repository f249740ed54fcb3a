// datatables/dump.h: the data-table disassembler, which prints a binary table
// in the text form the data-table compiler reads.
#pragma once
#include <cstdint>
#include <span>

namespace velt {

// Prints one whole table (the image holds exactly the table's bytes) to the
// engine's current console output.
void DmDumpDataTable(std::span<const uint8_t> Table);

}  // namespace velt
