// fuzz/dump_fuzz.cpp: hex-text table dumps through the dump reader and the
// whole program: every table read out of the text is disassembled (AML
// tables with each other's names) or, for some inputs, written as binary
// files. The input is the dump text as it stands.
#include <string_view>
#include <vector>

#include "disassembler/hexdump.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    std::vector<velt::DumpTable> Tables;
    std::vector<velt::DumpProblem> Problems;
    velt::DmReadHexDump(Text, &Tables, &Problems);
    // Every problem names a line of the text.
    for (const velt::DumpProblem& Problem : Problems) {
        if (Problem.Line == 0) __builtin_trap();
    }
    // The last byte picks extraction or disassembly without changing the
    // lines the reader sees (a dump ends in a newline either way).
    const char* Mode = Size != 0 && Data[Size - 1] == ' ' ? "-dx" : "-d";
    velt::fuzz::RunOnFile({"-vs", Mode}, "tables.txt", Data, Size);
    return 0;
}
