// fuzz/aml_fuzz.cpp: AML definition-block tables through the disassembler
// (table load, AML parse with both load passes, ASL emission, resource
// templates, External declarations) and, for some inputs, the recompile of
// the written .dsl.
//
// The input is a table file. The header is patched so that the fuzzer spends
// its time in the AML: the signature becomes DSDT unless it already names a
// definition block, and the length field is set to the input's size. The
// checksum byte (whose mismatch only warns) picks the options: bit 0 adds
// -dc, bit 1 adds -db, bit 2 adds -ds (symbolic operators, whose .dsl the
// -dc recompile then reads).
#include <cstring>
#include <vector>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::vector<uint8_t> Table(Data, Data + Size);
    uint8_t Mode = 0;
    if (Table.size() >= 36) {
        bool Block = std::memcmp(Table.data(), "DSDT", 4) == 0 || std::memcmp(Table.data(), "SSDT", 4) == 0 ||
                     std::memcmp(Table.data(), "PSDT", 4) == 0;
        if (!Block) std::memcpy(Table.data(), "DSDT", 4);
        uint32_t Length = static_cast<uint32_t>(Table.size());
        for (int I = 0; I < 4; ++I) Table[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
        Mode = Table[9];
    }
    const char* Disassemble = (Mode & 1) ? "-dc" : "-d";
    // "-vs" stands in for an option the mode leaves out.
    const char* Resources = (Mode & 2) ? "-db" : "-vs";
    const char* Symbolic = (Mode & 4) ? "-ds" : "-vs";
    velt::fuzz::RunOnFile({"-vs", Resources, Symbolic, Disassemble}, "table.dat", Table.data(), Table.size());
    return 0;
}
