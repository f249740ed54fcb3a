// fuzz/amlset_fuzz.cpp: two definition blocks disassembled together:
// one given with -e for its names only (external tables loaded into the
// namespace, their names clashing with or completing the input's, External
// declarations left out for names the other table defines), or both as the
// inputs of one table set, or both in one namespace (-da).
//
// The input is the two tables one after the other: the first one's length
// field says where the second begins (half the input when it names no place
// inside it). Both headers are patched as the aml target patches its one so
// that the fuzzer spends its time in the AML. The low two bits of the
// second table's checksum byte pick the form: 0 -e with -d, 1 -e with -dc
// (the written .dsl is compiled back), 2 both to -d (a table set), 3 both
// to -da.
#include <string>
#include <vector>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 2) return -1;
    size_t Split = Size / 2;
    if (Size >= 8) {
        uint32_t Length = static_cast<uint32_t>(Data[4]) | static_cast<uint32_t>(Data[5]) << 8 |
                          static_cast<uint32_t>(Data[6]) << 16 | static_cast<uint32_t>(Data[7]) << 24;
        if (Length > 0 && Length < Size) Split = Length;
    }
    std::vector<uint8_t> External = velt::fuzz::AsDefinitionBlock(Data, Split, "DSDT");
    std::vector<uint8_t> Input = velt::fuzz::AsDefinitionBlock(Data + Split, Size - Split, "SSDT");
    const uint8_t Mode = Input.size() >= 36 ? Input[9] & 3 : 0;
    std::string ExternalPath = velt::fuzz::WriteScratchFile("external.dat", External.data(), External.size());
    if (ExternalPath.empty()) return 0;
    const char* Path = ExternalPath.c_str();
    switch (Mode) {
    case 0:
        velt::fuzz::RunOnFile({"-vs", "-e", Path, "-d"}, "input.dat", Input.data(), Input.size());
        break;
    case 1:
        velt::fuzz::RunOnFile({"-vs", "-e", Path, "-dc"}, "input.dat", Input.data(), Input.size());
        break;
    case 2:
        velt::fuzz::RunOnFile({"-vs", "-d", Path}, "input.dat", Input.data(), Input.size());
        break;
    default:
        velt::fuzz::RunOnFile({"-vs", "-da", Path}, "input.dat", Input.data(), Input.size());
        break;
    }
    return 0;
}
