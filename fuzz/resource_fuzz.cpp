// fuzz/resource_fuzz.cpp: resource templates on their own. The input is the
// byte list of one buffer; it is put into a small SSDT as
//   Name (RES0, Buffer () {...})
// and the table disassembled, so that every descriptor decoder (the small
// and large ones, serial buses of both versions, pins, clocks) sees bytes of
// the fuzzer's choosing, and the written .dsl is compiled back with -dc for
// half of the inputs (the size's low bit), which takes the descriptor macros
// through the compiler. A buffer that is no sound template is printed as
// plain bytes; both forms are reached.
#include <cstring>
#include <vector>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > 0xFFFF) return -1;
    // Name (RES0, Buffer (0x0B <size>) {...}); the package length of the
    // buffer counts itself (three bytes), the size prefix and the bytes.
    const size_t Body = 1 + 2 + Size;
    const size_t Package = 3 + Body;
    std::vector<uint8_t> Table(36);
    std::memcpy(Table.data(), "SSDT", 4);
    Table[8] = 2;
    std::memcpy(&Table[10], "ORVAN RESOURCE", 14);
    Table[24] = 1;
    std::memcpy(&Table[28], "ORVN", 4);
    const uint8_t Prefix[] = {0x08, 'R', 'E', 'S', '0', 0x11};
    Table.insert(Table.end(), Prefix, Prefix + sizeof(Prefix));
    Table.push_back(static_cast<uint8_t>(0x80 | (Package & 0x0F)));
    Table.push_back(static_cast<uint8_t>(Package >> 4));
    Table.push_back(static_cast<uint8_t>(Package >> 12));
    Table.push_back(0x0B);
    Table.push_back(static_cast<uint8_t>(Size));
    Table.push_back(static_cast<uint8_t>(Size >> 8));
    Table.insert(Table.end(), Data, Data + Size);
    const uint32_t Length = static_cast<uint32_t>(Table.size());
    for (int I = 0; I < 4; ++I) Table[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
    uint8_t Sum = 0;
    for (uint8_t Byte : Table) Sum = static_cast<uint8_t>(Sum + Byte);
    Table[9] = static_cast<uint8_t>(-Sum);
    velt::fuzz::RunOnFile({"-vs", (Size & 1) ? "-dc" : "-d"}, "resource.dat", Table.data(), Table.size());
    return 0;
}
