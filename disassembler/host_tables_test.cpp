// -g and -d without a file read the running system's tables from a folder
// of table files. Here the folder is a fixture, and velt runs in a forked
// child (its globals are per process) with its standard streams in a log.
// The OEM table id that names the files comes from firmware and must not
// lead a file out of the current folder; tables that may not be read end
// the run with a message and no files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "host/host.h"

namespace {

namespace fs = std::filesystem;

// A table of the header alone (plus Body) with the given signature and OEM
// table id and a correct checksum.
std::vector<uint8_t> Table(const char* Signature, const char* TableId, const std::vector<uint8_t>& Body = {}) {
    std::vector<uint8_t> T(36 + Body.size(), 0);
    for (int I = 0; I < 4; ++I) T[I] = static_cast<uint8_t>(Signature[I]);
    std::copy(Body.begin(), Body.end(), T.begin() + 36);
    uint32_t Length = static_cast<uint32_t>(T.size());
    for (int I = 0; I < 4; ++I) T[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
    T[8] = 2;
    for (int I = 0; I < 6; ++I) T[10 + I] = static_cast<uint8_t>("VELT  "[I]);
    for (int I = 0; TableId[I] != 0 && I < 8; ++I) T[16 + I] = static_cast<uint8_t>(TableId[I]);
    uint8_t Sum = 0;
    for (uint8_t B : T) Sum = static_cast<uint8_t>(Sum + B);
    T[9] = static_cast<uint8_t>(0 - Sum);
    return T;
}

void Write(const fs::path& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                static_cast<std::streamsize>(Bytes.size()));
}

std::string ReadText(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::set<std::string> Listing(const fs::path& Dir) {
    std::set<std::string> Names;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir)) Names.insert(fs::relative(Entry.path(), Dir));
    return Names;
}

constexpr int CannotDropRoot = 126;

// Runs velt with Option (-g or -d) in Dir, the tables taken from Tables;
// AsNobody drops root first so that file modes count. Returns the exit status.
int RunHost(const fs::path& Dir, const fs::path& Tables, const char* Option, bool AsNobody) {
    pid_t Pid = fork();
    if (Pid == 0) {
        if (AsNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(CannotDropRoot);
        }
        if (chdir(Dir.c_str()) != 0) _exit(127);
        int Log = open("log.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Log < 0) _exit(127);
        dup2(Log, 1);
        dup2(Log, 2);
        velt::HostTableDirectory = Tables.string();
        char Program[] = "velt";
        std::string Copy = Option;
        char* Argv[] = {Program, Copy.data(), nullptr};
        _exit(velt::VeltMain(2, Argv));
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

class HostTables : public ::testing::Test {
protected:
    void SetUp() override {
        Root = fs::temp_directory_path() / ("velt-host-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root / "tables");
        fs::create_directories(Root / "out");
        fs::permissions(Root, fs::perms::all);
        fs::permissions(Root / "out", fs::perms::all);
        // Method (M000) { Return (One) }
        Write(Root / "tables" / "DSDT", Table("DSDT", "A/B", {0x14, 0x07, 'M', '0', '0', '0', 0x00, 0xA4, 0x01}));
        Write(Root / "tables" / "FACP", Table("FACP", "../EVIL"));
    }
    void TearDown() override { fs::remove_all(Root); }
    fs::path Root;
};

TEST_F(HostTables, TableIdsFromFirmwareNameFilesInTheCurrentFolderOnly) {
    ASSERT_EQ(RunHost(Root / "out", Root / "tables", "-g", false), 0) << ReadText(Root / "out" / "log.txt");
    EXPECT_EQ(Listing(Root / "out"),
              (std::set<std::string>{"DSDT_A_B.dat", "FACP____EVIL.dat", "dsdt_A_B.dsl", "log.txt"}));
    EXPECT_EQ(Listing(Root), (std::set<std::string>{"tables", "tables/DSDT", "tables/FACP", "out", "out/DSDT_A_B.dat",
                                                    "out/FACP____EVIL.dat", "out/dsdt_A_B.dsl", "out/log.txt"}));
    EXPECT_EQ(ReadText(Root / "out" / "DSDT_A_B.dat"), ReadText(Root / "tables" / "DSDT"));
    EXPECT_NE(ReadText(Root / "out" / "dsdt_A_B.dsl").find("Method (M000, 0, NotSerialized)"), std::string::npos);
}

// The folder holds every table of the machine, the dynamic ones in a
// folder of their own: -g writes them all, -d disassembles them all, each
// AML table with the names of the others.
TEST_F(HostTables, EveryTableOfTheFolder) {
    fs::create_directories(Root / "tables" / "dynamic");
    // Method (M001) { Return (M000) }, M000 being the DSDT's.
    Write(Root / "tables" / "SSDT1", Table("SSDT", "Calls", {0x14, 0x0B, 'M', '0', '0', '1', 0x00, 0xA4, 'M', '0', '0', '0'}));
    Write(Root / "tables" / "SSDT2", Table("SSDT", "Calls", {0x08, 'N', '0', '0', '2', 0x01}));
    Write(Root / "tables" / "APIC", Table("APIC", "Madt", std::vector<uint8_t>(8, 0)));
    Write(Root / "tables" / "dynamic" / "SSDT1", Table("SSDT", "Cpu0Ist", {0x08, 'N', '0', '0', '3', 0x01}));
    // Not a table: the folder's other subfolders are left alone.
    fs::create_directories(Root / "tables" / "data");
    Write(Root / "tables" / "data" / "BERT", {1, 2, 3});

    ASSERT_EQ(RunHost(Root / "out", Root / "tables", "-g", false), 0) << ReadText(Root / "out" / "log.txt");
    EXPECT_EQ(Listing(Root / "out"),
              (std::set<std::string>{"APIC_Madt.dat", "DSDT_A_B.dat", "FACP____EVIL.dat", "SSDT_Calls.dat",
                                     "SSDT_Calls2.dat", "SSDT_Cpu0Ist.dat", "dsdt_A_B.dsl", "log.txt"}));
    EXPECT_EQ(ReadText(Root / "out" / "SSDT_Calls.dat"), ReadText(Root / "tables" / "SSDT1"));
    EXPECT_EQ(ReadText(Root / "out" / "SSDT_Calls2.dat"), ReadText(Root / "tables" / "SSDT2"));
    EXPECT_EQ(ReadText(Root / "out" / "SSDT_Cpu0Ist.dat"), ReadText(Root / "tables" / "dynamic" / "SSDT1"));

    fs::remove_all(Root / "out");
    fs::create_directories(Root / "out");
    ASSERT_EQ(RunHost(Root / "out", Root / "tables", "-d", false), 0) << ReadText(Root / "out" / "log.txt");
    EXPECT_EQ(Listing(Root / "out"),
              (std::set<std::string>{"APIC_Madt.dsl", "FACP____EVIL.dsl", "SSDT_Calls.dsl", "SSDT_Calls2.dsl",
                                     "SSDT_Cpu0Ist.dsl", "dsdt_A_B.dsl", "log.txt"}));
    // The DSDT supplied the method and its argument count.
    std::string Calls = ReadText(Root / "out" / "SSDT_Calls.dsl");
    EXPECT_NE(Calls.find("External (M000, MethodObj)"), std::string::npos) << Calls;
    EXPECT_NE(ReadText(Root / "out" / "SSDT_Cpu0Ist.dsl").find("Name (N003, One)"), std::string::npos);
}

TEST_F(HostTables, AnUnreadableTableIsReportedAndTheOthersComeOut) {
    Write(Root / "tables" / "SSDT", Table("SSDT", "Locked"));
    fs::permissions(Root / "tables" / "SSDT", fs::perms::none);
    for (const char* Option : {"-g", "-d"}) {
        SCOPED_TRACE(Option);
        fs::remove_all(Root / "out");
        fs::create_directories(Root / "out");
        fs::permissions(Root / "out", fs::perms::all);
        int Exit = RunHost(Root / "out", Root / "tables", Option, true);
        if (Exit == CannotDropRoot) GTEST_SKIP() << "root here cannot become user 65534";
        EXPECT_EQ(Exit, 255);
        std::string Log = ReadText(Root / "out" / "log.txt");
        EXPECT_NE(Log.find("SSDT (Permission denied): the system's tables can be read as root"), std::string::npos)
            << Log;
        EXPECT_EQ(Listing(Root / "out").count("dsdt_A_B.dsl"), 1u);
    }
}

TEST_F(HostTables, UnreadableTablesEndTheRunWithoutFiles) {
    fs::permissions(Root / "tables" / "DSDT", fs::perms::none);
    fs::permissions(Root / "tables" / "FACP", fs::perms::none);
    for (const char* Option : {"-g", "-d"}) {
        SCOPED_TRACE(Option);
        int Exit = RunHost(Root / "out", Root / "tables", Option, true);
        if (Exit == CannotDropRoot) GTEST_SKIP() << "root here cannot become user 65534";
        EXPECT_EQ(Exit, 255);
        std::string Log = ReadText(Root / "out" / "log.txt");
        EXPECT_NE(Log.find("(Permission denied): the system's tables can be read as root"), std::string::npos) << Log;
        EXPECT_EQ(Listing(Root / "out"), std::set<std::string>{"log.txt"});
    }
}

TEST_F(HostTables, MissingTablesAreReported) {
    fs::remove(Root / "tables" / "DSDT");
    EXPECT_EQ(RunHost(Root / "out", Root / "tables", "-d", false), 255);
    EXPECT_NE(ReadText(Root / "out" / "log.txt").find("Could not get DSDT, AE_NOT_FOUND"), std::string::npos);
}

}  // namespace
