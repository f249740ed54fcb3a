// fuzz/harness.cpp: scratch-file runner shared by the whole-program fuzz targets.
#include "fuzz/harness.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/runstate.h"

namespace velt::fuzz {

namespace {

std::string MakeScratchFolder() {
    // Memory-backed when the system has it: every run writes several files.
    std::string Base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string Template = Base + "/velt-fuzz-XXXXXX";
    if (!mkdtemp(Template.data())) {
        std::perror("velt fuzz: mkdtemp");
        std::abort();
    }
    return Template;
}

// Never destroyed, so that the removal at exit can still read it.
std::string& Scratch() {
    static std::string* Folder = new std::string(MakeScratchFolder());
    return *Folder;
}

void ClearScratch() {
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator(Scratch(), Error)) {
        std::filesystem::remove_all(Entry.path(), Error);
    }
}

struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code Error;
        std::filesystem::remove_all(Scratch(), Error);
    }
};

// Largest file a run may write. Some small inputs legitimately ask for huge
// outputs (a SLIT of 0xFFFF localities takes 64 KB per one-byte row, and its
// listing and hex table ten times that): past this size a write fails, and
// velt ends through its file-error path, which the run then exercises. The
// limit is lifted again around libFuzzer's own files.
constexpr rlim_t OutputFileLimit = 4u << 20;

class OutputFileCap {
public:
    OutputFileCap() {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        if (getrlimit(RLIMIT_FSIZE, &Saved) != 0) return;
        rlimit Capped = Saved;
        if (Capped.rlim_cur == RLIM_INFINITY || Capped.rlim_cur > OutputFileLimit) Capped.rlim_cur = OutputFileLimit;
        Active = setrlimit(RLIMIT_FSIZE, &Capped) == 0;
    }
    ~OutputFileCap() {
        if (Active) (void)setrlimit(RLIMIT_FSIZE, &Saved);
    }
    OutputFileCap(const OutputFileCap&) = delete;
    OutputFileCap& operator=(const OutputFileCap&) = delete;

private:
    rlimit Saved{};
    bool Active = false;
};

}  // namespace

const char* ScratchFolder() { return Scratch().c_str(); }

std::string WriteScratchFile(const char* Name, const uint8_t* Data, size_t Size) {
    static RemoveAtExit Cleanup;
    std::string Path = Scratch() + "/" + Name;
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File) return std::string();
    bool Written = Size == 0 || std::fwrite(Data, 1, Size, File) == Size;
    if (std::fclose(File) != 0 || !Written) return std::string();
    return Path;
}

int RunOnFile(std::initializer_list<const char*> Options, const char* Name, const uint8_t* Data, size_t Size) {
    return RunOnFile(Options, Name, Data, Size, {}, nullptr);
}

int RunOnFile(std::initializer_list<const char*> Options, const char* Name, const uint8_t* Data, size_t Size,
              std::initializer_list<const char*> OutputNames, std::vector<std::string>* Outputs) {
    std::string Path = WriteScratchFile(Name, Data, Size);
    if (Path.empty()) {
        ClearScratch();
        return 0;
    }

    std::vector<std::string> Words;
    Words.emplace_back("velt");
    for (const char* Option : Options) Words.emplace_back(Option);
    Words.push_back(Path);
    std::vector<char*> Argv;
    for (std::string& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);

    int Status = 0;
    {
        OutputFileCap Cap;
        Status = VeltMain(static_cast<int>(Words.size()), Argv.data());
        std::fflush(nullptr);
    }
    // Every run starts from what a fresh process has: the namespace, the
    // tables and owner ids of a disassembly, and the compiler's memory of
    // the run before are gone (kept, the owner ids ran out after 255 runs
    // and the memory grew with every run).
    ResetRunState();
    if (Outputs != nullptr) {
        Outputs->clear();
        for (const char* OutputName : OutputNames) {
            std::string& Output = Outputs->emplace_back();
            std::FILE* File = std::fopen((Scratch() + "/" + OutputName).c_str(), "rb");
            if (!File) continue;
            char Buffer[65536];
            size_t Count;
            while ((Count = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0) Output.append(Buffer, Count);
            std::fclose(File);
        }
    }
    ClearScratch();
    return Status;
}

std::vector<uint8_t> AsDefinitionBlock(const uint8_t* Data, size_t Size, const char* Signature) {
    std::vector<uint8_t> Table(Data, Data + Size);
    if (Table.size() >= 36) {
        bool Block = std::memcmp(Table.data(), "DSDT", 4) == 0 || std::memcmp(Table.data(), "SSDT", 4) == 0 ||
                     std::memcmp(Table.data(), "PSDT", 4) == 0;
        if (!Block) std::memcpy(Table.data(), Signature, 4);
        uint32_t Length = static_cast<uint32_t>(Table.size());
        for (int I = 0; I < 4; ++I) Table[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
    }
    return Table;
}

void DropLineFrom(std::string* Text, const char* Mark) {
    size_t At = Text->find(Mark);
    if (At == std::string::npos) return;
    size_t End = Text->find('\n', At);
    Text->erase(At, End == std::string::npos ? std::string::npos : End - At);
}

}  // namespace velt::fuzz
