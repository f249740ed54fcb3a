// Compiles the third-party ASL corpus: every top-level file must compile
// without a crash, and every file marked standalone must compile cleanly.
#include <gtest/gtest.h>

#include "tests/corpus_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using velt::test::CorpusFile;
using velt::test::ReadTopLevelList;
using velt::test::RunVelt;
// Runs the velt binary over the files named in the corpus list and judges each run by its wait
// status and by the table it wrote. Both tests choose their files by path prefix, build the
// command line the same way and check the length and checksum of a finished table. The classic
// test spreads its runs over threads and asserts only after they are joined; the symbolic test
// goes file by file and adds a disassembly and a second compile. Each file gets a numbered work
// folder under a scratch folder named by process id, so runs do not overwrite each other's output.
const fs::path& CorpusDir = velt::test::AslCorpusDir;

// Files listed as standalone whose source has real errors the compiler must
// report, with the reason.
struct KnownFailure {
    // Compared whole with CorpusFile::Path, so it is relative to the corpus folder and must be
    // spelled as in the list.
    const char* Path;
    const char* Reason;
};
// The resource-descriptor checks find these; each file compiles with -cr.
constexpr const char* IoAlignment =
    "IO descriptors such as IO (Decode16, 0x0081, 0x0081, 0x10, 0x03): Min is not a multiple of the alignment";
constexpr const char* AllZero =
    "WordBusNumber and DWordMemory templates with Min, Max, Length and Granularity all zero and no "
    "descriptor name (patched at run time through numeric CreateWordField offsets)";
// Each entry is held to two results: the normal compile must fail and the one with -cr must
// succeed. An entry that starts to compile normally therefore fails the test until it is taken
// out.
constexpr KnownFailure KnownFailures[] = {
    {"classic/coreboot-4.0/src/mainboard/amd/dbm690t/dsdt.asl", IoAlignment},
    {"classic/coreboot-4.0/src/mainboard/kontron/kt690/dsdt.asl", IoAlignment},
    {"classic/coreboot-4.0/src/mainboard/amd/serengeti_cheetah/dsdt.asl",
     "DWordMemory (..., 0x000C0000, 0x00000000, ...): Min greater than Max"},
    {"classic/coreboot-4.0/src/mainboard/gigabyte/m57sli/dsdt.asl", AllZero},
    {"classic/coreboot-4.0/src/mainboard/tyan/s2891/dsdt.asl", AllZero},
};

// Null means the path is not listed, so the result serves both as a flag and as the text of a
// failure message. The table is constant, which lets the worker threads search it without a lock.
const char* KnownFailureReason(const std::string& Path) {
    for (const KnownFailure& F : KnownFailures)
        if (Path == F.Path) return F.Reason;
    return nullptr;
}

// The top-level files whose path starts with Prefix.
std::vector<CorpusFile> FilesUnder(const std::string& Prefix) {
    std::vector<CorpusFile> Files;
    // A backward search from position 0 can match only at the start: "classic/" accepts
    // "classic/a.asl" but not "x/classic/a.asl".
    for (const CorpusFile& F : ReadTopLevelList())
        if (F.Path.rfind(Prefix, 0) == 0) Files.push_back(F);
    return Files;
}

// The arguments that compile File, with its include folders, to Work/out.aml.
std::vector<std::string> CompileArguments(const CorpusFile& File, const fs::path& Work) {
    // The output name has no extension; the callers look for out.aml in Work.
    std::vector<std::string> Args = {"-vs", "-p", (Work / "out").string()};
    for (const std::string& Dir : File.IncludeDirs) {
        Args.push_back("-I");
        Args.push_back((CorpusDir / Dir).string());
    }
    Args.push_back((CorpusDir / File.Path).string());
    return Args;
}

// The AML file of a clean compile is a whole table: its header's length is
// the file's size and its bytes sum to zero.
void ExpectValidTable(const fs::path& Aml, const std::string& Source) {
    // A file that cannot be opened reads as empty and is then caught by the size check.
    std::ifstream In(Aml, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // An ACPI table header is 36 bytes long, so this also guards the read of bytes 4 to 7 below. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_GE(Bytes.size(), 36u) << Source;
    uint32_t Length = 0;
    // The length is little-endian at offset 4 and is built from its highest byte down: 2C 01 00 00
    // gives 0x12C, or 300.
    for (int I = 3; I >= 0; --I) Length = (Length << 8) | static_cast<uint8_t>(Bytes[4 + I]);
    EXPECT_EQ(Length, Bytes.size()) << Source << ": header length";
    uint8_t Sum = 0;
    for (char C : Bytes) Sum = static_cast<uint8_t>(Sum + static_cast<uint8_t>(C));
    EXPECT_EQ(Sum, 0) << Source << ": checksum";
}

TEST(AslCorpus, ClassicFilesCompile) {
    if (!fs::exists(CorpusDir / "TOPLEVEL.tsv")) GTEST_SKIP() << "no ASL corpus at " << CorpusDir;
    std::vector<CorpusFile> Files = FilesUnder("classic/");
    ASSERT_FALSE(Files.empty());

    fs::path Scratch = fs::temp_directory_path() / ("velt-asl-corpus-" + std::to_string(getpid()));
    fs::create_directories(Scratch);
    // Sized before the threads start, so each thread writes only to its own elements and needs no
    // lock. An unchecked status is set, and later read, only for known failures.
    std::vector<int> Statuses(Files.size()), UncheckedStatuses(Files.size());
    // hardware_concurrency may return 0 when the count is unknown; the pool then still has two
    // threads.
    unsigned Workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> Pool;
    for (unsigned W = 0; W < Workers; ++W) {
        Pool.emplace_back([&, W] {
            // Files are dealt out in strides: with 8 workers, thread 1 takes files 1, 9, 17 and so
            // on, and no index is taken twice.
            for (size_t I = W; I < Files.size(); I += Workers) {
                fs::path Work = Scratch / std::to_string(I);
                fs::create_directories(Work);
                std::vector<std::string> Args = CompileArguments(Files[I], Work);
                Statuses[I] = RunVelt(Args, Work);
                if (KnownFailureReason(Files[I].Path)) {
                    // Put in front so that the source file stays the last argument.
                    Args.insert(Args.begin(), "-cr");
                    UncheckedStatuses[I] = RunVelt(Args, Work);
                }
            }
        });
    }
    // The statuses are complete only after every join, and the assertions below then run on the
    // test's own thread.
    for (std::thread& T : Pool) T.join();

    size_t Clean = 0;
    for (size_t I = 0; I < Files.size(); ++I) {
        int Status = Statuses[I];
        // An EXPECT lets the remaining files be judged after a crash. The exit code means
        // something only for a normal exit, which is why Ok tests that first.
        EXPECT_TRUE(WIFEXITED(Status)) << Files[I].Path << " ended by signal " << WTERMSIG(Status);
        bool Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
        if (Ok) {
            ++Clean;
            ExpectValidTable(Scratch / std::to_string(I) / "out.aml", Files[I].Path);
        }
        // A known failure is judged by its own rule even if it is marked standalone. A file that
        // is neither known nor standalone may fail to compile, as long as it is not ended by a
        // signal.
        const char* Known = KnownFailureReason(Files[I].Path);
        if (Known) {
            EXPECT_FALSE(Ok) << Files[I].Path << " compiles, but should report: " << Known;
            int Unchecked = UncheckedStatuses[I];
            EXPECT_TRUE(WIFEXITED(Unchecked) && WEXITSTATUS(Unchecked) == 0)
                << Files[I].Path << " does not compile with -cr either";
        } else if (Files[I].Standalone) {
            EXPECT_TRUE(Ok) << Files[I].Path << " failed to compile";
        }
    }
    std::printf("%zu of %zu classic corpus files compile cleanly\n", Clean, Files.size());
    fs::remove_all(Scratch);
}

// Symbolic sources whose text has a real error, with the reason.
constexpr KnownFailure SymbolicKnownFailures[] = {
    {"symbolic/opencorepkg/Docs/AcpiSamples/Source/SSDT-PLUG.dsl",
     "one closing brace short: the DefinitionBlock is never closed (premature end of file)"},
};

std::string ReadBytes(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Every symbolic file compiles (with its include folders) to a valid table,
// which disassembles to text that compiles back to the same bytes.
TEST(AslCorpus, SymbolicFilesCompileAndRoundTrip) {
    if (!fs::exists(CorpusDir / "TOPLEVEL.tsv")) GTEST_SKIP() << "no ASL corpus at " << CorpusDir;
    std::vector<CorpusFile> Files = FilesUnder("symbolic/");
    ASSERT_FALSE(Files.empty());

    fs::path Scratch = fs::temp_directory_path() / ("velt-asl-symbolic-" + std::to_string(getpid()));
    size_t RoundTrips = 0;
    for (size_t I = 0; I < Files.size(); ++I) {
        fs::path Work = Scratch / std::to_string(I);
        fs::create_directories(Work);
        std::vector<std::string> Args = CompileArguments(Files[I], Work);
        int Status = RunVelt(Args, Work);
        // Each step from here needs the output of the one before, so an ASSERT ends the test at
        // the first failure.
        ASSERT_TRUE(WIFEXITED(Status)) << Files[I].Path << " ended by signal " << WTERMSIG(Status);
        bool Known = false;
        for (const KnownFailure& F : SymbolicKnownFailures) Known |= Files[I].Path == F.Path;
        if (Known) {
            // A known failure needs only a non-zero exit; it has no table to take through the
            // round trip.
            EXPECT_NE(WEXITSTATUS(Status), 0) << Files[I].Path << " compiles, but has a real error";
            continue;
        }
        ASSERT_EQ(WEXITSTATUS(Status), 0) << Files[I].Path << " failed to compile";
        ExpectValidTable(Work / "out.aml", Files[I].Path);
        // Bare file names work because RunVelt changes into Work first. The chain is out.aml to
        // dis.dsl to again.aml, and the two .aml files are compared.
        ASSERT_EQ(WEXITSTATUS(RunVelt({"-vs", "-d", "-p", "dis", "out.aml"}, Work)), 0) << Files[I].Path;
        ASSERT_EQ(WEXITSTATUS(RunVelt({"-vs", "-p", "again", "dis.dsl"}, Work)), 0) << Files[I].Path;
        EXPECT_EQ(ReadBytes(Work / "out.aml"), ReadBytes(Work / "again.aml")) << Files[I].Path << ": round trip";
        ++RoundTrips;
    }
    std::printf("%zu of %zu symbolic corpus files compile and round-trip\n", RoundTrips, Files.size());
    fs::remove_all(Scratch);
}

}  // namespace
