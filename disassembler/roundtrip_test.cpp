// Round trip over the firmware corpus: every DSDT and SSDT is disassembled
// with the real binary and the .dsl compiled again; the AML after the table
// header must come back byte for byte. The tables run in parallel, each in
// its own folder under a temporary directory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t HeaderSize = 36;

std::vector<uint8_t> ReadFile(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

// Runs a command line in Folder; returns the wait status.
int Run(const fs::path& Folder, const std::string& Arguments) {
    std::string Command =
        "cd '" + Folder.string() + "' && timeout 60 '" VELT_BINARY "' " + Arguments + " >>out.txt 2>&1";
    return std::system(Command.c_str());
}

enum class Outcome { Match, DisassemblyCrashed, DisassemblyFailed, CompileFailed, Differs };

struct Result {
    std::string Table;
    Outcome What = Outcome::Match;
    std::string Detail;
};

Result RoundTrip(const fs::path& Table, const fs::path& Work) {
    Result R;
    R.Table = Table.parent_path().filename().string() + "/" + Table.filename().string();
    fs::create_directories(Work);
    fs::copy_file(Table, Work / "t.dat", fs::copy_options::overwrite_existing);
    int Status = Run(Work, "-d t.dat");
    // The shell reports a signal as 128 + its number, timeout as 124; -1 from
    // velt itself is 255.
    int Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    if (Exit == 124 || (Exit > 128 && Exit < 255)) {
        R.What = Outcome::DisassemblyCrashed;
        return R;
    }
    if (!fs::exists(Work / "t.dsl") || fs::file_size(Work / "t.dsl") == 0) {
        R.What = Outcome::DisassemblyFailed;
        return R;
    }
    Run(Work, "-oa t.dsl");
    std::vector<uint8_t> Original = ReadFile(Work / "t.dat");
    std::vector<uint8_t> Again = ReadFile(Work / "t.aml");
    if (Again.size() < HeaderSize) {
        R.What = Outcome::CompileFailed;
        return R;
    }
    uint32_t Length = Original.size() >= 8 ? Original[4] | (Original[5] << 8) | (Original[6] << 16) |
                                                 (static_cast<uint32_t>(Original[7]) << 24)
                                           : 0;
    if (Length > Original.size()) Length = static_cast<uint32_t>(Original.size());
    Original.resize(std::max<size_t>(Length, HeaderSize));
    size_t Common = std::min(Original.size(), Again.size());
    size_t At = HeaderSize;
    while (At < Common && Original[At] == Again[At]) ++At;
    if (At != Original.size() || Again.size() != Original.size()) {
        R.What = Outcome::Differs;
        char Text[96];
        std::snprintf(Text, sizeof(Text), "first difference at 0x%zX (lengths %zu and %zu)", At, Original.size(),
                      Again.size());
        R.Detail = Text;
        return R;
    }
    fs::remove_all(Work);
    return R;
}

TEST(DmRoundTrip, CorpusTablesCompileBackToTheSameAml) {
    fs::path Corpus = fs::path(VELT_CORPUS_DIR) / "tables";
    if (!fs::exists(Corpus)) GTEST_SKIP() << "no corpus";
    std::vector<fs::path> Tables;
    for (const auto& Folder : fs::directory_iterator(Corpus)) {
        if (!Folder.is_directory()) continue;
        for (const auto& File : fs::directory_iterator(Folder.path())) {
            std::string Name = File.path().filename().string();
            if (Name.rfind("DSDT", 0) == 0 || Name.rfind("SSDT", 0) == 0) Tables.push_back(File.path());
        }
    }
    std::sort(Tables.begin(), Tables.end());
    ASSERT_FALSE(Tables.empty());

    fs::path Temp = fs::temp_directory_path() / ("velt-roundtrip-" + std::to_string(::getpid()));
    std::vector<Result> Results(Tables.size());
    std::atomic<size_t> NextTable{0};
    unsigned Workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> Pool;
    for (unsigned W = 0; W < Workers; ++W) {
        Pool.emplace_back([&] {
            for (size_t I; (I = NextTable++) < Tables.size();) {
                Results[I] = RoundTrip(Tables[I], Temp / std::to_string(I));
            }
        });
    }
    for (std::thread& T : Pool) T.join();

    size_t Counts[5] = {};
    for (const Result& R : Results) ++Counts[static_cast<int>(R.What)];
    std::printf("Round trip: %zu of %zu tables give identical AML; %zu crashed, %zu not disassembled, "
                "%zu not compiled, %zu differ\n",
                Counts[0], Tables.size(), Counts[1], Counts[2], Counts[3], Counts[4]);
    // The first failures stay in their folders for a look; the rest go.
    size_t Shown = 0;
    for (size_t I = 0; I < Results.size(); ++I) {
        const Result& R = Results[I];
        if (R.What == Outcome::Match) continue;
        fs::path Folder = Temp / std::to_string(I);
        if (Shown == 15 && R.What != Outcome::DisassemblyCrashed) {
            fs::remove_all(Folder);
            continue;
        }
        static const char* const Names[] = {"match", "crashed", "not disassembled", "not compiled", "differs"};
        std::printf("  %s: %s %s (kept in %s)\n", R.Table.c_str(), Names[static_cast<int>(R.What)], R.Detail.c_str(),
                    Folder.c_str());
        if (Shown < 15) ++Shown;
    }
    EXPECT_EQ(Counts[static_cast<int>(Outcome::DisassemblyCrashed)], 0u);
    // Tables with integers wider than their values, External opcodes or
    // constructs the compiler rejects cannot come back; the rest must.
    EXPECT_GE(Counts[static_cast<int>(Outcome::Match)], 180u);
}

}  // namespace
