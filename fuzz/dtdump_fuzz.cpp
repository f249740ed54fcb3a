// fuzz/dtdump_fuzz.cpp: binary data tables through the data-table
// disassembler (header checks, every table's field walk and subtables, the
// raw hex dump). The input is the table file as it stands; definition blocks
// are left to the AML target.
#include <cstring>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size >= 4 && (std::memcmp(Data, "DSDT", 4) == 0 || std::memcmp(Data, "SSDT", 4) == 0 ||
                      std::memcmp(Data, "PSDT", 4) == 0)) {
        return -1;
    }
    // -vt adds the hex dump of the whole table; its choice rides on the
    // size so that both forms are reached without touching the table bytes.
    if (Size % 4 == 1) {
        velt::fuzz::RunOnFile({"-vs", "-vt", "-d"}, "table.dat", Data, Size);
    } else {
        velt::fuzz::RunOnFile({"-vs", "-d"}, "table.dat", Data, Size);
    }
    return 0;
}
