// Constant folding over the third-party ASL corpus: no standalone classic
// top-level file that compiles cleanly with folding off (-of) gets errors
// with folding on, and its folded AML is never larger.
#include <gtest/gtest.h>

#include "tests/corpus_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using velt::test::CorpusFile;
using velt::test::RunVelt;
const fs::path& CorpusDir = velt::test::AslCorpusDir;

// The standalone classic files of the top-level list.
std::vector<CorpusFile> StandaloneClassicFiles() {
    std::vector<CorpusFile> Files;
    for (const CorpusFile& F : velt::test::ReadTopLevelList())
        if (F.Standalone && F.Path.rfind("classic/", 0) == 0) Files.push_back(F);
    return Files;
}

struct Outcome {
    int Status = 0;
    uintmax_t Size = 0;  // 0 when no AML was written
};

Outcome Compile(const CorpusFile& File, const fs::path& Work, bool Fold) {
    std::vector<std::string> Args = {"-vs", "-p", (Work / (Fold ? "folded" : "plain")).string()};
    if (!Fold) Args.push_back("-of");
    for (const std::string& Dir : File.IncludeDirs) {
        Args.push_back("-I");
        Args.push_back((CorpusDir / Dir).string());
    }
    Args.push_back((CorpusDir / File.Path).string());
    Outcome Result;
    Result.Status = RunVelt(Args, Work);
    std::error_code Error;
    uintmax_t Size = fs::file_size(Work / (Fold ? "folded.aml" : "plain.aml"), Error);
    if (!Error) Result.Size = Size;
    return Result;
}

TEST(AslCorpusFolding, FoldedTablesCompileAndDoNotGrow) {
    if (!fs::exists(CorpusDir / "TOPLEVEL.tsv")) GTEST_SKIP() << "no ASL corpus at " << CorpusDir;
    const std::vector<CorpusFile> Files = StandaloneClassicFiles();
    ASSERT_FALSE(Files.empty());

    fs::path Scratch = fs::temp_directory_path() / ("velt-fold-corpus-" + std::to_string(getpid()));
    fs::create_directories(Scratch);
    std::vector<Outcome> Folded(Files.size()), Plain(Files.size());
    const unsigned Workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> Pool;
    for (unsigned W = 0; W < Workers; ++W) {
        Pool.emplace_back([&, W] {
            for (size_t I = W; I < Files.size(); I += Workers) {
                fs::path Work = Scratch / std::to_string(I);
                fs::create_directories(Work);
                Folded[I] = Compile(Files[I], Work, true);
                Plain[I] = Compile(Files[I], Work, false);
            }
        });
    }
    for (std::thread& T : Pool) T.join();
    fs::remove_all(Scratch);

    uintmax_t Saved = 0;
    for (size_t I = 0; I < Files.size(); ++I) {
        const std::string& Name = Files[I].Path;
        for (const Outcome* Run : {&Folded[I], &Plain[I]}) {
            ASSERT_TRUE(WIFEXITED(Run->Status)) << Name << " ended by signal " << WTERMSIG(Run->Status);
        }
        // Whether a file compiles cleanly is the plain corpus test's concern;
        // folding must not turn a clean compile into a failing one.
        if (WEXITSTATUS(Plain[I].Status) == 0) {
            EXPECT_EQ(WEXITSTATUS(Folded[I].Status), 0) << Name << " has errors only with folding on";
        }
        if (Folded[I].Size == 0 || Plain[I].Size == 0) continue;
        EXPECT_LE(Folded[I].Size, Plain[I].Size) << Name << " grows when folded";
        if (Folded[I].Size < Plain[I].Size) Saved += Plain[I].Size - Folded[I].Size;
    }
    std::printf("folding saves %ju bytes over %zu standalone classic files\n", Saved, Files.size());
}

}  // namespace
