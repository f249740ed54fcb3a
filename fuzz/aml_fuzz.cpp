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
#include <vector>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::vector<uint8_t> Table = velt::fuzz::AsDefinitionBlock(Data, Size, "DSDT");
    uint8_t Mode = Table.size() >= 36 ? Table[9] : 0;
    const char* Disassemble = (Mode & 1) ? "-dc" : "-d";
    // "-vs" stands in for an option the mode leaves out.
    const char* Resources = (Mode & 2) ? "-db" : "-vs";
    const char* Symbolic = (Mode & 4) ? "-ds" : "-vs";
    velt::fuzz::RunOnFile({"-vs", Resources, Symbolic, Disassemble}, "table.dat", Table.data(), Table.size());
    return 0;
}
