// The run's reset: several runs of the whole program in one process give
// what each gives in a process of its own (options, -D definitions, the
// disassembler's tables and generated names, the compiler's memory), and
// several inputs of one run give what each gives alone.
#include "driver/runstate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Every file of a folder with its text, the times of day masked.
std::map<std::string, std::string> Contents(const fs::path& Folder) {
    static const std::regex Date("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}");
    std::map<std::string, std::string> Files;
    for (const auto& Entry : fs::directory_iterator(Folder)) {
        Files[Entry.path().filename().string()] = std::regex_replace(ReadText(Entry.path()), Date, "<DATE>");
    }
    return Files;
}

struct RunArgs {
    std::string Folder;
    std::vector<std::string> Words;  // after "velt"
};

// One whole-program run in Folder, its output appended to log.txt there.
int RunInProcess(const RunArgs& Run) {
    int Saved[2] = {dup(1), dup(2)};
    fs::path Previous = fs::current_path();
    fs::current_path(Run.Folder);
    int Log = open("log.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::fflush(nullptr);
    dup2(Log, 1);
    dup2(Log, 2);
    std::vector<std::string> Words = {"velt"};
    Words.insert(Words.end(), Run.Words.begin(), Run.Words.end());
    std::vector<char*> Argv;
    for (std::string& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    int Status = velt::VeltMain(static_cast<int>(Words.size()), Argv.data());
    std::fflush(nullptr);
    dup2(Saved[0], 1);
    dup2(Saved[1], 2);
    close(Saved[0]);
    close(Saved[1]);
    close(Log);
    fs::current_path(Previous);
    return Status & 0xFF;
}

// Runs the list in one child process; returns the exit statuses as a text.
std::string RunAllInOneProcess(const std::vector<RunArgs>& Runs) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return "no pipe";
    pid_t Pid = fork();
    if (Pid == 0) {
        close(Pipe[0]);
        std::string Statuses;
        for (const RunArgs& Run : Runs) {
            Statuses += std::to_string(RunInProcess(Run)) + " ";
            // What a host of many runs does between them.
            velt::ResetRunState();
        }
        (void)!write(Pipe[1], Statuses.data(), Statuses.size());
        _exit(0);
    }
    close(Pipe[1]);
    std::string Statuses;
    char Buffer[256];
    ssize_t Read;
    while ((Read = read(Pipe[0], Buffer, sizeof(Buffer))) > 0) Statuses.append(Buffer, static_cast<size_t>(Read));
    close(Pipe[0]);
    waitpid(Pid, nullptr, 0);
    return Statuses;
}

class RunState : public ::testing::Test {
protected:
    // A folder of each test's own, removed after it.
    velt::test::TempFolder Scratch;
    const fs::path Root = Scratch.Path;
};

// A, compiled with -D FOO: a resource template whose fields are created by
// offset, so that its disassembly generates descriptor names.
constexpr const char* SourceA = R"(DefinitionBlock ("a.aml", "SSDT", 2, "VELT", "A", 1)
{
#ifdef FOO
    Name (FOO1, 1)
#endif
    Device (DEV0)
    {
        Name (RBUF, ResourceTemplate () { Memory32Fixed (ReadWrite, 0x1000, 0x100) })
        Method (_CRS, 0, NotSerialized)
        {
            CreateDWordField (RBUF, 0x04, BASE)
            Store (0x2000, BASE)
            Return (RBUF)
        }
    }
}
)";

// C, compiled without -D: FOO is not defined here, and it has an error.
constexpr const char* SourceC = R"(DefinitionBlock ("c.aml", "DSDT", 2, "VELT", "C", 1)
{
#ifdef FOO
    Name (LEAK, 1)
#endif
    Method (M000, 0, NotSerialized)
    {
        Return (Local0)
    }
    Name (ABCD, 0x123456789)
}
)";

// E: calls a method and reads an object that no table declares, so that its
// disassembly guesses an External list; the table after it must not see it.
constexpr const char* SourceE = R"(DefinitionBlock ("e.aml", "SSDT", 2, "VELT", "E", 1)
{
    External (\XMTH, MethodObj)
    External (\XOBJ, IntObj)
    Method (MAIN, 0, NotSerialized)
    {
        XMTH (1, 2)
        Store (\XOBJ, Local0)
    }
}
)";

// F: an SSDT whose disassembly stops halfway. Its Scope (\_SB.PCI0) names a
// device no table declares, which puts it on the External list while the
// table loads; then Scope (\) nests one level more than the parser takes.
std::string HalfwayTable() {
    auto PkgLength = [](std::string* Out, uint32_t Length) {
        Out->push_back(static_cast<char>(0xC0 | (Length & 0x0F)));
        Out->push_back(static_cast<char>(Length >> 4));
        Out->push_back(static_cast<char>(Length >> 12));
        Out->push_back(static_cast<char>(Length >> 20));
    };
    const uint32_t Levels = 5000;
    std::string Nested;
    for (uint32_t Level = 0; Level < Levels; ++Level) {
        Nested.push_back(0x10);
        PkgLength(&Nested, (Levels - Level) * 6 + 1);
        Nested.push_back('\\');
    }
    Nested.push_back(static_cast<char>(0xA3));
    std::string Body(1, 0x10);
    PkgLength(&Body, static_cast<uint32_t>(4 + 10 + Nested.size()));
    Body += std::string("\\\x2E_SB_PCI0", 10) + Nested;
    std::string Table = std::string("SSDT") + std::string(4, '\0') + std::string("\x02\0VELT  F       ", 16) +
                        std::string("\x01\0\0\0VELT\x01\0\0\0", 12) + Body;
    uint32_t Length = static_cast<uint32_t>(Table.size());
    for (int I = 0; I < 4; ++I) Table[4 + I] = static_cast<char>(Length >> (8 * I));
    uint8_t Sum = 0;
    for (char C : Table) Sum = static_cast<uint8_t>(Sum + static_cast<uint8_t>(C));
    Table[9] = static_cast<char>(-Sum);
    return Table;
}

TEST_F(RunState, RunsInOneProcessGiveWhatSeparateProcessesGive) {
    fs::create_directories(Root / "prep");
    std::ofstream(Root / "prep" / "a.asl") << SourceA;
    std::ofstream(Root / "prep" / "e.asl") << SourceE;
    ASSERT_EQ(RunAllInOneProcess({{(Root / "prep").string(), {"-vs", "a.asl"}},
                                  {(Root / "prep").string(), {"-vs", "e.asl"}}}), "0 0 ");
    ASSERT_TRUE(fs::exists(Root / "prep" / "a.aml")) << ReadText(Root / "prep" / "log.txt");
    ASSERT_TRUE(fs::exists(Root / "prep" / "e.aml")) << ReadText(Root / "prep" / "log.txt");

    auto Runs = [&](const std::string& Set) {
        std::vector<RunArgs> List = {
            {(Root / Set / "1").string(), {"-vs", "-D", "FOO", "-l", "-ln", "-tc", "a.asl"}},
            {(Root / Set / "2").string(), {"-vs", "-d", "a.aml", "a.aml"}},
            {(Root / Set / "3").string(), {"-vs", "-l", "c.asl"}},
            {(Root / Set / "4").string(), {"-vs", "-d", "a.aml"}},
            {(Root / Set / "5").string(), {"-vs", "-d", "f.aml"}},
            {(Root / Set / "6").string(), {"-vs", "-d", "e.aml", "a.aml"}},
        };
        for (const RunArgs& Run : List) {
            fs::create_directories(Run.Folder);
            std::ofstream(fs::path(Run.Folder) / "a.asl") << SourceA;
            std::ofstream(fs::path(Run.Folder) / "c.asl") << SourceC;
            std::ofstream(fs::path(Run.Folder) / "f.aml", std::ios::binary) << HalfwayTable();
            for (const char* Aml : {"a.aml", "e.aml"}) {
                fs::copy_file(Root / "prep" / Aml, fs::path(Run.Folder) / Aml, fs::copy_options::overwrite_existing);
            }
        }
        return List;
    };
    std::vector<RunArgs> Together = Runs("together");
    std::vector<RunArgs> Apart = Runs("apart");
    std::string StatusesTogether = RunAllInOneProcess(Together);
    std::string StatusesApart;
    for (const RunArgs& Run : Apart) StatusesApart += RunAllInOneProcess({Run});
    EXPECT_EQ(StatusesTogether, StatusesApart);
    EXPECT_EQ(StatusesApart, "0 0 255 0 255 0 ");
    for (size_t I = 0; I < Together.size(); ++I) {
        SCOPED_TRACE(Together[I].Folder);
        auto Expected = Contents(Apart[I].Folder);
        EXPECT_EQ(Contents(Together[I].Folder), Expected);
        if (I == 3) {
            EXPECT_NE(Expected["a.dsl"].find("_Y00"), std::string::npos) << Expected["a.dsl"];
        }
        if (I == 2) {
            EXPECT_EQ(Expected["c.lst"].find("LEAK"), std::string::npos);
        }
        if (I == 4) {
            EXPECT_NE(ReadText(fs::path(Apart[I].Folder) / "log.txt").find("Could not parse"), std::string::npos);
        }
        if (I == 5) {
            // The External list of the table before goes with it.
            EXPECT_NE(Expected["e.dsl"].find("External (XMTH, MethodObj)    // 2 Arguments"), std::string::npos)
                << Expected["e.dsl"];
            EXPECT_EQ(Expected["a.dsl"], Contents(Apart[3].Folder)["a.dsl"]);
        }
    }
}

}  // namespace
