// fuzz/aslspill_fuzz.cpp: ASL source compiled twice in one process, once
// with the source copy held in memory and once with it moved into its file
// halfway (the limit past which a large copy moves is lowered to half the
// input). Diagnostics and the listing read their source lines back from the
// copy, so the two runs must write the same AML and the same listing (the
// listing's compile time aside), and end with the same status. The second
// run also shows what the first left behind in the process.
// The input is ASL or data-table source; its size picks the options: even sizes compile with -f
// (outputs written after errors), odd ones with -oa. Text after a NUL byte
// is the file inc.asl beside the input, for Include ("inc.asl") and
// #include "inc.asl" (the dictionary holds both): the copy then holds the
// text of two files, and diagnostics name lines of both.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/files.h"
#include "fuzz/harness.h"

namespace {

void WriteFile(const std::string& Name, const std::string& Text) {
    if (std::FILE* File = std::fopen(Name.c_str(), "wb")) {
        std::fwrite(Text.data(), 1, Text.size(), File);
        std::fclose(File);
    }
}

struct Outcome {
    int Status = 0;
    std::vector<std::string> Files;  // the AML, the listing
};

Outcome Compile(size_t Limit, const uint8_t* Data, size_t Size) {
    const size_t Saved = velt::SourceCopyMemoryLimit;
    velt::SourceCopyMemoryLimit = Limit;
    Outcome Result;
    const char* Form = Size % 2 == 0 ? "-f" : "-oa";
    const auto* Nul = static_cast<const uint8_t*>(std::memchr(Data, 0, Size));
    size_t Main = Size;
    if (Nul != nullptr) {
        Main = static_cast<size_t>(Nul - Data);
        velt::fuzz::WriteScratchFile("inc.asl", Nul + 1, Size - Main - 1);
    }
    Result.Status = velt::fuzz::RunOnFile({"-vs", "-vi", Form, "-l"}, "input.asl", Data, Main,
                                          {"input.aml", "input.lst"}, &Result.Files);
    velt::SourceCopyMemoryLimit = Saved;
    // The listing's line with the time of the compile is left out.
    velt::fuzz::DropLineFrom(&Result.Files[1], "Compilation of \"");
    return Result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    Outcome Held = Compile(velt::SourceCopyMemoryLimit, Data, Size);
    Outcome Moved = Compile(Size / 2, Data, Size);
    if (Held.Status != Moved.Status || Held.Files != Moved.Files) {
        std::fprintf(stderr,
                     "aslspill: the source copy moved into its file gives another compile (status %d, %zu AML and "
                     "%zu listing bytes; held in memory: status %d, %zu and %zu)\n",
                     Moved.Status, Moved.Files[0].size(), Moved.Files[1].size(), Held.Status, Held.Files[0].size(),
                     Held.Files[1].size());
        // Both runs' files, in the current folder, to be compared.
        WriteFile("aslspill-held.aml", Held.Files[0]);
        WriteFile("aslspill-held.lst", Held.Files[1]);
        WriteFile("aslspill-moved.aml", Moved.Files[0]);
        WriteFile("aslspill-moved.lst", Moved.Files[1]);
        std::abort();
    }
    return 0;
}
