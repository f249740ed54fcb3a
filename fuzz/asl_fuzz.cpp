// fuzz/asl_fuzz.cpp: ASL source through the whole compiler: preprocessor,
// lexer and parser, the back-end phases and AML generation, and the optional
// outputs. The option set rides on the input's size so that the source text
// stays the fuzzer's alone:
//   0: a plain compile
//   1: -f (outputs are written even after errors) with the listing, hex
//      table, C source, include file, namespace report and source copy
//   2: -oa (no optimizations) with the preprocessed file kept
//   3: 32-bit integers (-r 1) and the assembler forms of the outputs
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    switch (Size % 4) {
    case 0:
        velt::fuzz::RunOnFile({"-vs", "-vi"}, "input.asl", Data, Size);
        break;
    case 1:
        velt::fuzz::RunOnFile({"-vs", "-vi", "-f", "-l", "-tc", "-sc", "-ic", "-ln", "-ls"}, "input.asl", Data, Size);
        break;
    case 2:
        velt::fuzz::RunOnFile({"-vs", "-vi", "-oa", "-li"}, "input.asl", Data, Size);
        break;
    default:
        velt::fuzz::RunOnFile({"-vs", "-vi", "-r", "1", "-ta", "-sa", "-ia", "-ts"}, "input.asl", Data, Size);
        break;
    }
    return 0;
}
