// fuzz/reparse_fuzz.cpp: a definition block disassembled twice, once with
// the second parse taking over the bodies of the first and once parsing
// every body anew; the two .dsl files must be the same bytes, and so must
// the exit statuses. Tables whose calls need a second parse (a method
// called before it is defined, or one another table defines) are where the
// two differ in the work done.
//
// The input is one table, or two when the first one's length field names a
// place inside the input: the first is then given with -e, for its names
// only. Headers are patched as the aml target patches its one. Bit 2 of the
// (last) table's checksum byte adds -ds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "disassembler/disasm.h"
#include "fuzz/harness.h"

namespace {

struct Outcome {
    int Status = 0;
    std::string Dsl;
};

Outcome Disassemble(bool Reuse, const std::vector<uint8_t>* External, const std::vector<uint8_t>& Input,
                    bool Symbolic) {
    velt::AdReuseBodies = Reuse;
    Outcome Result;
    std::string ExternalPath;
    if (External != nullptr) {
        ExternalPath = velt::fuzz::WriteScratchFile("external.dat", External->data(), External->size());
        if (ExternalPath.empty()) return Result;
    }
    const char* Path = ExternalPath.c_str();
    const char* Form = Symbolic ? "-ds" : "-vs";
    std::vector<std::string> Outputs;
    if (External != nullptr) {
        Result.Status = velt::fuzz::RunOnFile({"-vs", Form, "-e", Path, "-d"}, "input.dat", Input.data(),
                                              Input.size(), {"input.dsl"}, &Outputs);
    } else {
        Result.Status =
            velt::fuzz::RunOnFile({"-vs", Form, "-d"}, "input.dat", Input.data(), Input.size(), {"input.dsl"}, &Outputs);
    }
    velt::AdReuseBodies = true;
    Result.Dsl = std::move(Outputs[0]);
    // The header's line with the time of the disassembly is left out.
    velt::fuzz::DropLineFrom(&Result.Dsl, " * Disassembly of ");
    return Result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 36) return -1;
    size_t Split = 0;
    uint32_t Length = static_cast<uint32_t>(Data[4]) | static_cast<uint32_t>(Data[5]) << 8 |
                      static_cast<uint32_t>(Data[6]) << 16 | static_cast<uint32_t>(Data[7]) << 24;
    if (Length >= 36 && size_t{Length} + 36 <= Size) Split = Length;
    std::vector<uint8_t> External;
    if (Split != 0) External = velt::fuzz::AsDefinitionBlock(Data, Split, "DSDT");
    std::vector<uint8_t> Input = velt::fuzz::AsDefinitionBlock(Data + Split, Size - Split, "SSDT");
    const bool Symbolic = (Input[9] & 4) != 0;
    const std::vector<uint8_t>* Names = Split != 0 ? &External : nullptr;
    Outcome Reused = Disassemble(true, Names, Input, Symbolic);
    Outcome Parsed = Disassemble(false, Names, Input, Symbolic);
    if (Reused.Status != Parsed.Status || Reused.Dsl != Parsed.Dsl) {
        std::fprintf(stderr, "reparse: the bodies taken over give another disassembly (status %d, %zu bytes; "
                             "parsed anew: status %d, %zu bytes)\n",
                     Reused.Status, Reused.Dsl.size(), Parsed.Status, Parsed.Dsl.size());
        size_t At = 0;
        while (At < Reused.Dsl.size() && At < Parsed.Dsl.size() && Reused.Dsl[At] == Parsed.Dsl[At]) ++At;
        size_t From = Reused.Dsl.rfind('\n', At);
        From = From == std::string::npos ? 0 : From + 1;
        std::fprintf(stderr, "taken over: %.200s\nparsed anew: %.200s\n", Reused.Dsl.c_str() + From,
                     Parsed.Dsl.c_str() + std::min(From, Parsed.Dsl.size()));
        std::abort();
    }
    return 0;
}
