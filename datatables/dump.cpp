// datatables/dump.cpp: placeholder until the data-table disassembler lands.
#include "datatables/dump.h"

namespace velt {

void DmDumpDataTable(std::span<const uint8_t>) {}

}  // namespace velt
