// The run's reset: several runs of the whole program in one process give
// what each gives in a process of its own (options, -D definitions, the
// disassembler's tables and generated names, the compiler's memory), and
// several inputs of one run give what each gives alone.
#include "driver/runstate.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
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

// What the runs in a folder printed, standard output first.
std::string Printed(const fs::path& Folder) { return ReadText(Folder / "out.txt") + ReadText(Folder / "err.txt"); }

// Every file of a folder (not of its subfolders) with its text, the times
// of day masked.
std::map<std::string, std::string> Contents(const fs::path& Folder) {
    static const std::regex Date("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}");
    std::map<std::string, std::string> Files;
    for (const auto& Entry : fs::directory_iterator(Folder)) {
        if (!Entry.is_regular_file()) continue;
        Files[Entry.path().filename().string()] = std::regex_replace(ReadText(Entry.path()), Date, "<DATE>");
    }
    return Files;
}

struct RunArgs {
    std::string Folder;
    std::vector<std::string> Words;  // after "velt"
};

// One whole-program run in Folder, its standard output appended to out.txt
// there and its standard error to err.txt (apart: the two streams are
// buffered differently, so their interleaving says nothing).
int RunInProcess(const RunArgs& Run) {
    int Saved[2] = {dup(1), dup(2)};
    fs::path Previous = fs::current_path();
    fs::current_path(Run.Folder);
    int Out = open("out.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
    int Err = open("err.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::fflush(nullptr);
    dup2(Out, 1);
    dup2(Err, 2);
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
    close(Out);
    close(Err);
    fs::current_path(Previous);
    return Status & 0xFF;
}

// Runs Work in a child process; returns the text it returned.
std::string InChild(const std::function<std::string()>& Work) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return "no pipe";
    pid_t Pid = fork();
    if (Pid == 0) {
        close(Pipe[0]);
        std::string Text = Work();
        (void)!write(Pipe[1], Text.data(), Text.size());
        _exit(0);
    }
    close(Pipe[1]);
    std::string Text;
    char Buffer[256];
    ssize_t Read;
    while ((Read = read(Pipe[0], Buffer, sizeof(Buffer))) > 0) Text.append(Buffer, static_cast<size_t>(Read));
    close(Pipe[0]);
    waitpid(Pid, nullptr, 0);
    return Text;
}

// Runs the list in one child process; returns the exit statuses as a text.
std::string RunAllInOneProcess(const std::vector<RunArgs>& Runs) {
    return InChild([&] {
        std::string Statuses;
        for (const RunArgs& Run : Runs) {
            Statuses += std::to_string(RunInProcess(Run)) + " ";
            // What a host of many runs does between them.
            velt::ResetRunState();
        }
        return Statuses;
    });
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

// D: the table that declares what E calls and reads.
constexpr const char* SourceD = R"(DefinitionBlock ("d.aml", "SSDT", 2, "VELT", "D", 1)
{
    Method (XMTH, 2, NotSerialized)
    {
        Return (Arg0)
    }
    Name (XOBJ, 1)
}
)";

// I: includes a file that only the -I folder holds.
constexpr const char* SourceI = R"(DefinitionBlock ("i.aml", "SSDT", 2, "VELT", "I", 1)
{
#include "inc.asi"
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
    std::ofstream(Root / "prep" / "d.asl") << SourceD;
    ASSERT_EQ(RunAllInOneProcess({{(Root / "prep").string(), {"-vs", "a.asl"}},
                                  {(Root / "prep").string(), {"-vs", "e.asl"}},
                                  {(Root / "prep").string(), {"-vs", "d.asl"}}}), "0 0 0 ");
    ASSERT_TRUE(fs::exists(Root / "prep" / "a.aml")) << Printed(Root / "prep");
    ASSERT_TRUE(fs::exists(Root / "prep" / "e.aml")) << Printed(Root / "prep");

    auto Runs = [&](const std::string& Set) {
        std::vector<RunArgs> List = {
            {(Root / Set / "1").string(), {"-vs", "-D", "FOO", "-l", "-ln", "-tc", "a.asl"}},
            {(Root / Set / "2").string(), {"-vs", "-d", "a.aml", "a.aml"}},
            {(Root / Set / "3").string(), {"-vs", "-l", "c.asl"}},
            {(Root / Set / "4").string(), {"-vs", "-d", "a.aml"}},
            {(Root / Set / "5").string(), {"-vs", "-d", "f.aml"}},
            {(Root / Set / "6").string(), {"-vs", "-d", "e.aml", "a.aml"}},
            // A namespace left by a run (d's names) is not the next run's.
            {(Root / Set / "7").string(), {"-vs", "-d", "d.aml"}},
            {(Root / Set / "8").string(), {"-vs", "-d", "e.aml"}},
            // Neither are the -I folders of a run, nor the -e tables of one
            // that ended before it loaded them.
            {(Root / Set / "9").string(), {"-vs", "-I", "inc", "i.asl"}},
            {(Root / Set / "10").string(), {"-vs", "i.asl"}},
            {(Root / Set / "11").string(), {"-vs", "-e", "d.aml", "-d", "none.aml"}},
            {(Root / Set / "12").string(), {"-vs", "-d", "e.aml"}},
        };
        for (const RunArgs& Run : List) {
            fs::create_directories(Run.Folder);
            std::ofstream(fs::path(Run.Folder) / "a.asl") << SourceA;
            std::ofstream(fs::path(Run.Folder) / "c.asl") << SourceC;
            std::ofstream(fs::path(Run.Folder) / "f.aml", std::ios::binary) << HalfwayTable();
            std::ofstream(fs::path(Run.Folder) / "i.asl") << SourceI;
            fs::create_directories(fs::path(Run.Folder) / "inc");
            std::ofstream(fs::path(Run.Folder) / "inc" / "inc.asi") << "    Name (INC0, 1)\n";
            for (const char* Aml : {"a.aml", "e.aml", "d.aml"}) {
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
    EXPECT_EQ(StatusesApart, "0 0 255 0 255 0 0 0 0 255 255 0 ");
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
            EXPECT_NE(Printed(Apart[I].Folder).find("Could not parse"), std::string::npos);
        }
        if (I == 5) {
            // The External list of the table before goes with it.
            EXPECT_NE(Expected["e.dsl"].find("External (XMTH, MethodObj)    // 2 Arguments"), std::string::npos)
                << Expected["e.dsl"];
            EXPECT_EQ(Expected["a.dsl"], Contents(Apart[3].Folder)["a.dsl"]);
        }
        if (I == 7 || I == 11) {
            EXPECT_EQ(Expected["e.dsl"], Contents(Apart[5].Folder)["e.dsl"]);
        }
    }
}

// The inputs of the two runs below, which cover what each folder's input
// record holds: the definition list and the preprocessor's conditionals
// (in1 defines a name, in3 ends inside a false #if after an #if that does
// not parse), the counters and the log (every input), the back end's
// record (in4's failed lookup would find in1's names, in6 is a DSDT after
// SSDTs and shortens its paths), the data-table compiler's fields (two
// tables), and the integer width (the -dc run compiles a revision-1 table
// before disassembling one with 64-bit constants).
constexpr const char* CompileInputs[][2] = {
    {"in1.asl", R"(#define BAR 2
DefinitionBlock ("", "DSDT", 1, "VELT", "ONE", 1)
{
#ifdef FOO
    Name (FOO1, Ones)
#endif
#if BAR + 1
    Name (BAR1, 0x123456789)
#endif
    Method (M000, 0, NotSerialized)
    {
        Store (UNDF, Local0)
        Return (Local0)
    }
    Name (RBUF, ResourceTemplate () { Memory32Fixed (ReadWrite, 0x1000, 0x100) })
}
)"},
    {"in2.dat", R"(Signature : "SLIT"
Table Length : 0
Revision : 1
Checksum : 0
Oem ID : "ORVAN"
Oem Table ID : "TEST"
Oem Revision : 1
Asl Compiler ID : "ABCD"
Asl Compiler Revision : 1
Localities : 2
Locality   0 : 0A 14
Locality   1 : 14 0A
)"},
    {"in3.asl", R"(#define LEAK 1
#if (1 +
#endif
DefinitionBlock ("", "SSDT", 2, "VELT", "THREE", 1)
{
    Name (ABCD, 0x123456789)
#if 0
    Name (XYZ0, 1)
)"},
    {"in4.asl", R"(DefinitionBlock ("", "SSDT", 2, "VELT", "FOUR", 1)
{
#ifdef LEAK
    Name (LEAK, 1)
#endif
#ifdef BAR
    Name (BAR4, 1)
#endif
    Name (NOTE, Ones)
    Method (M000, 0, NotSerialized)
    {
        Store (RBUF, Local0)
        Return (Local0)
    }
}
)"},
    {"in5.dat", R"(Signature : "MCFG"
Table Length : 0
Revision : 1
Checksum : 0
Oem ID : "ORVAN"
Oem Table ID : "TEST"
Oem Revision : 1
Asl Compiler ID : "ABCD"
Asl Compiler Revision : 1
Reserved : 0000000000000000
Base Address : 00000000E0000000
Segment Group Number : 0000
Start Bus Number : 00
End Bus Number : FF
Reserved : 00000000
)"},
    {"in6.asl", R"(DefinitionBlock ("", "DSDT", 2, "VELT", "SIX", 1)
{
    Scope (\_SB)
    {
        Device (DEV0)
        {
            Name (VAL0, 0)
            Method (M000, 0, NotSerialized)
            {
                Return (\_SB.DEV0.VAL0)
            }
        }
    }
}
)"},
};

// Sources of the binary tables of the -dc run; x3 is a data table.
constexpr const char* TableSources[][2] = {
    {"x1.asl", R"(DefinitionBlock ("", "DSDT", 1, "VELT", "W1", 1)
{
    Name (ONE1, 1)
}
)"},
    {"x2.asl", R"(DefinitionBlock ("", "SSDT", 2, "VELT", "W2", 1)
{
    Name (BIG0, 0x123456789)
    Name (ONE9, Ones)
    Name (PKG0, Package () { 0x123456789, Ones })
}
)"},
    {"x3.txt", R"(Signature : "SLIT"
Table Length : 0
Revision : 1
Checksum : 0
Oem ID : "ORVAN"
Oem Table ID : "TEST"
Oem Revision : 1
Asl Compiler ID : "ABCD"
Asl Compiler Revision : 1
Localities : 1
Locality   0 : 0A
)"},
    {"x4.asl", R"(DefinitionBlock ("", "SSDT", 2, "VELT", "E", 1)
{
    External (\XMTH, MethodObj)
    External (\XOBJ, IntObj)
    External (\_SB.PCI0, DeviceObj)
    Scope (\_SB.PCI0)
    {
        Name (VAL0, 1)
    }
    Method (MAIN, 0, NotSerialized)
    {
        XMTH (1, 2)
        Store (\XOBJ, Local0)
    }
}
)"},
    {"x5.asl", R"(DefinitionBlock ("", "SSDT", 2, "VELT", "FIVE", 1)
{
    Name (RBUF, ResourceTemplate () { Memory32Fixed (ReadWrite, 0x1000, 0x100) })
    Method (_CRS, 0, NotSerialized)
    {
        CreateDWordField (RBUF, 0x04, BASE)
        Store (0x2000, BASE)
        Return (RBUF)
    }
}
)"},
};

// One run over every input of a folder (a wildcard: a failed input does not
// end it) against each input in a process of its own: the files named after
// each input and what each printed are the same.
void ExpectInputsApart(const fs::path& Root, const std::string& Name, const std::vector<std::string>& Options,
                       const std::vector<std::string>& Inputs, const std::string& ExpectedStatuses) {
    // The run fails when any input failed.
    const std::string RunStatus = ExpectedStatuses.find("255") != std::string::npos ? "255 " : "0 ";
    SCOPED_TRACE(Name);
    const fs::path Together = Root / (Name + "-together");
    std::vector<RunArgs> Apart;
    for (const std::string& Input : Inputs) {
        Apart.push_back({(Root / (Name + "-" + Input)).string(), Options});
        Apart.back().Words.push_back(Input);
    }
    RunArgs All{Together.string(), Options};
    All.Words.push_back(Name.substr(0, 1) + "*");
    for (const RunArgs& Run : Apart) fs::copy(Root / Name, Run.Folder, fs::copy_options::recursive);
    fs::copy(Root / Name, Together, fs::copy_options::recursive);

    EXPECT_EQ(RunAllInOneProcess({All}), RunStatus);
    std::string Statuses;
    for (const RunArgs& Run : Apart) Statuses += RunAllInOneProcess({Run});
    EXPECT_EQ(Statuses, ExpectedStatuses);

    auto TogetherFiles = Contents(Together);
    std::string Out;
    std::string Err;
    std::set<std::string> Compared = {"out.txt", "err.txt"};
    for (size_t I = 0; I < Inputs.size(); ++I) {
        SCOPED_TRACE(Inputs[I]);
        const std::string Stem = Inputs[I].substr(0, Inputs[I].find('.') + 1);
        for (const auto& [File, Text] : Contents(Apart[I].Folder)) {
            if (File.compare(0, Stem.size(), Stem) != 0) continue;
            EXPECT_EQ(TogetherFiles[File], Text) << File;
            Compared.insert(File);
        }
        Out += ReadText(fs::path(Apart[I].Folder) / "out.txt");
        Err += ReadText(fs::path(Apart[I].Folder) / "err.txt");
    }
    for (const auto& Entry : TogetherFiles) EXPECT_TRUE(Compared.count(Entry.first)) << Entry.first;
    EXPECT_EQ(ReadText(Together / "out.txt"), Out);
    EXPECT_EQ(ReadText(Together / "err.txt"), Err);
}

TEST_F(RunState, InputsOfOneRunGiveWhatEachGivesAlone) {
    fs::create_directories(Root / "in");
    std::vector<std::string> Compiled;
    for (const auto& [File, Text] : CompileInputs) {
        std::ofstream(Root / "in" / File) << Text;
        Compiled.push_back(File);
    }
    ExpectInputsApart(Root, "in", {"-vs", "-l", "-ln", "-li", "-D", "FOO"}, Compiled, "255 0 255 255 0 0 ");
    // The fixture shows what it is meant to: nothing of in1 and in3 reaches
    // in4, and in6's path is shortened.
    EXPECT_EQ(ReadText(Root / "in-in4.asl" / "in4.lst").find("LEAK"), std::string::npos);
    EXPECT_EQ(ReadText(Root / "in-in4.asl" / "in4.lst").find("BAR4"), std::string::npos);
    EXPECT_NE(ReadText(Root / "in-in4.asl" / "in4.lst").find("NOTE"), std::string::npos);
    EXPECT_NE(Printed(Root / "in-in4.asl").find("does not exist (RBUF)"), std::string::npos);

    fs::create_directories(Root / "prep");
    for (const auto& [File, Text] : TableSources) std::ofstream(Root / "prep" / File) << Text;
    ASSERT_EQ(RunAllInOneProcess({{(Root / "prep").string(), {"-vs", "x*"}}}), "0 ") << Printed(Root / "prep");
    fs::create_directories(Root / "x");
    std::vector<std::string> Tables;
    for (const char* Stem : {"x1", "x2", "x3", "x4", "x5"}) {
        Tables.push_back(std::string(Stem) + (Stem == std::string("x3") ? ".dat" : ".aml"));
        fs::copy_file(Root / "prep" / (std::string(Stem) + ".aml"), Root / "x" / Tables.back());
    }
    ExpectInputsApart(Root, "x", {"-vs", "-dc"}, Tables, "0 0 0 0 0 ");
    EXPECT_EQ(Printed(Root / "x-x2.aml").find("Truncated"), std::string::npos);
    EXPECT_NE(ReadText(Root / "x-x4.aml" / "x4.dsl").find("External (XMTH, MethodObj)"), std::string::npos);
}

// A run that ends inside an included file (here its preprocessed copy grows
// past the file-size limit) leaves every file of the include chain open;
// the next reset closes them, the main file too.
TEST_F(RunState, ResetClosesTheFilesOfAnIncludeChainARunEndedIn) {
    std::ofstream(Root / "main.asl") << "DefinitionBlock (\"\", \"SSDT\", 2, \"VELT\", \"A\", 1)\n{\n"
                                         "#include \"mid.asi\"\n}\n";
    std::ofstream(Root / "mid.asi") << "#include \"big.asi\"\n";
    {
        std::ofstream Big(Root / "big.asi");
        for (int I = 0; I < 20000; ++I) Big << "    Name (N" << (I % 10) << "__, " << I << ")\n";
    }
    auto OpenFiles = [] {
        size_t Count = 0;
        for (const auto& Entry : fs::directory_iterator("/proc/self/fd")) Count += Entry.path().empty() ? 0 : 1;
        return Count;
    };
    std::string Result = InChild([&] {
        size_t Before = OpenFiles();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit Saved{};
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit Small = Saved;
        Small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &Small);
        int Status = RunInProcess({Root.string(), {"-vs", "-li", "main.asl"}});
        setrlimit(RLIMIT_FSIZE, &Saved);
        velt::ResetRunState();
        return std::to_string(Status) + " " + std::to_string(OpenFiles() - Before);
    });
    EXPECT_EQ(Result, "1 0") << Printed(Root);
    EXPECT_NE(Printed(Root).find("File too large"), std::string::npos) << Printed(Root);
}

}  // namespace
