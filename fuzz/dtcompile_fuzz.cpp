// fuzz/dtcompile_fuzz.cpp: data-table source through the data-table
// compiler (preprocessor, line scanner, field compile, subtables, lengths and
// checksum, outputs). Size picks the form: plain, -G generic tables, or -f
// with the listing and the hex table.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    switch (Size % 3) {
    case 0:
        velt::fuzz::RunOnFile({"-vs", "-vi"}, "table.txt", Data, Size);
        break;
    case 1:
        velt::fuzz::RunOnFile({"-vs", "-vi", "-G"}, "table.txt", Data, Size);
        break;
    default:
        velt::fuzz::RunOnFile({"-vs", "-vi", "-f", "-l", "-tc"}, "table.txt", Data, Size);
        break;
    }
    return 0;
}
