// Table sets: a machine's tables from a dump or from several files, each AML
// table disassembled with the names of the others. The corpus machines show
// that a set gives what separate runs with -e give, and that a dump gives
// the machine's binary tables; broken dumps still give their sound tables.
#include "disassembler/tableset.h"
#include "driver/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// Runs velt with Arguments in Folder, its output in log.txt there; returns
// the exit status, or -1 when it did not exit (a crash).
int RunVelt(const fs::path& Folder, const std::string& Arguments) {
    std::string Command = "cd '" + Folder.string() + "' && timeout 120 '" VELT_BINARY "' -vs " + Arguments +
                          " >>log.txt 2>&1";
    int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// A disassembly without the line that holds the time it was made.
std::string WithoutDate(const std::string& Text) {
    size_t At = Text.find(" * Disassembly of ");
    if (At == std::string::npos) return Text;
    return Text.substr(0, At) + Text.substr(Text.find('\n', At));
}

std::set<std::string> FilesWithExtension(const fs::path& Folder, const std::string& Extension) {
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder)) {
        if (Entry.path().extension() == Extension) Names.insert(Entry.path().filename().string());
    }
    return Names;
}

class TableSet : public ::testing::Test {
protected:
    // A folder of each test's own, removed after it.
    velt::test::TempFolder Scratch;
    const fs::path Root = Scratch.Path;
    const fs::path Corpus = VELT_CORPUS_DIR;
};

// True when the AML compiled from Folder/Stem.dsl holds the table's bytes
// after its header (the compiler writes its own id there).
bool RecompilesToTheSameAml(const fs::path& Folder, const std::string& Stem, const std::string& Original) {
    constexpr size_t HeaderSize = 36;
    if (RunVelt(Folder, "-oa " + Stem + ".dsl") != 0) return false;
    std::string Again = ReadFile(Folder / (Stem + ".aml"));
    return Again.size() == Original.size() && Again.size() >= HeaderSize &&
           Again.compare(HeaderSize, std::string::npos, Original, HeaderSize) == 0;
}

// Several table files given to -d are one set, as with -dm: each table comes
// out as a run with -e naming the others gives it, and a table that comes
// back to its AML when disassembled alone comes back as one of the set too.
TEST_F(TableSet, CorpusSetsGiveWhatRunsWithExternalsGive) {
    if (!fs::is_directory(Corpus / "tables")) GTEST_SKIP() << "no corpus tables";
    std::vector<fs::path> Machines;
    for (const auto& Entry : fs::directory_iterator(Corpus / "tables")) {
        if (fs::exists(Entry.path() / "DSDT.dat")) Machines.push_back(Entry.path());
    }
    std::sort(Machines.begin(), Machines.end());
    std::atomic<size_t> Next{0};
    std::mutex Lock;
    std::vector<std::string> Faults;
    size_t Compared = 0;
    auto Work = [&] {
        for (size_t I; (I = Next++) < Machines.size();) {
            const fs::path& Machine = Machines[I];
            fs::path Set = Root / Machine.filename() / "set";
            fs::path Explicit = Root / Machine.filename() / "explicit";
            fs::path Single = Root / Machine.filename() / "single";
            fs::path Alone = Root / Machine.filename() / "alone";
            for (const fs::path& Folder : {Set, Explicit, Single, Alone}) fs::create_directories(Folder);
            // The names as the shell expands DSDT.dat SSDT*.dat.
            std::vector<std::string> Names = {"DSDT.dat"};
            for (const auto& Entry : fs::directory_iterator(Machine)) {
                std::string Name = Entry.path().filename().string();
                if (Name.rfind("SSDT", 0) == 0 && Entry.path().extension() == ".dat") Names.push_back(Name);
            }
            std::sort(Names.begin() + 1, Names.end());
            std::string All;
            for (const std::string& Name : Names) {
                for (const fs::path& Folder : {Set, Explicit, Single, Alone}) fs::copy_file(Machine / Name, Folder / Name);
                All += " " + Name;
            }
            std::vector<std::string> Found;
            std::string Machined = Machine.filename().string();
            if (RunVelt(Set, "-d" + All) != 0) Found.push_back(Machined + ": -d of the set failed");
            if (RunVelt(Explicit, "-dm" + All) != 0) Found.push_back(Machined + ": -dm failed");
            size_t Tables = 0;
            for (const std::string& Name : Names) {
                std::string Others;
                for (const std::string& Other : Names) {
                    if (Other != Name) Others += (Others.empty() ? "" : ",") + Other;
                }
                (void)RunVelt(Single, (Others.empty() ? "-d " : "-d -e " + Others + " ") + Name);
                (void)RunVelt(Alone, "-d " + Name);
                std::string Stem = Name.substr(0, Name.size() - 4);
                std::string Dsl = Stem + ".dsl";
                std::string Expected = WithoutDate(ReadFile(Single / Dsl));
                if (Expected.empty() || WithoutDate(ReadFile(Set / Dsl)) != Expected) {
                    Found.push_back(Machined + "/" + Dsl + " differs");
                }
                if (WithoutDate(ReadFile(Explicit / Dsl)) != Expected) Found.push_back(Machined + "/" + Dsl + " differs with -dm");
                std::string Original = ReadFile(Machine / Name);
                if (RecompilesToTheSameAml(Alone, Stem, Original) && !RecompilesToTheSameAml(Set, Stem, Original)) {
                    Found.push_back(Machined + "/" + Name + " comes back alone but not as one of the set");
                }
                ++Tables;
            }
            std::lock_guard<std::mutex> Guard(Lock);
            Faults.insert(Faults.end(), Found.begin(), Found.end());
            Compared += Tables;
        }
    };
    std::vector<std::thread> Workers;
    for (unsigned N = 0; N < std::max(2u, std::thread::hardware_concurrency() / 2); ++N) Workers.emplace_back(Work);
    for (std::thread& Worker : Workers) Worker.join();
    EXPECT_GT(Compared, Machines.size());
    for (const std::string& Fault : Faults) ADD_FAILURE() << Fault;
}

TEST_F(TableSet, CorpusDumpsGiveTheMachinesTablesAndADisassemblyOfEach) {
    if (!fs::is_directory(Corpus / "dumps")) GTEST_SKIP() << "no corpus dumps";
    for (const auto& Entry : fs::directory_iterator(Corpus / "dumps")) {
        if (Entry.path().extension() != ".txt") continue;
        std::string Machine = Entry.path().stem().string();
        SCOPED_TRACE(Machine);
        fs::path Folder = Root / Machine;
        fs::create_directories(Folder);
        // Any name: the dump is recognised by its content.
        fs::copy_file(Entry.path(), Folder / "tables");
        ASSERT_EQ(RunVelt(Folder, "-dx tables"), 0) << ReadFile(Folder / "log.txt");
        std::multiset<std::string> Extracted;
        for (const std::string& Name : FilesWithExtension(Folder, ".dat")) Extracted.insert(ReadFile(Folder / Name));
        std::multiset<std::string> Expected;
        for (const auto& Table : fs::directory_iterator(Corpus / "tables" / Machine)) {
            Expected.insert(ReadFile(Table.path()));
        }
        EXPECT_TRUE(Extracted == Expected);
        ASSERT_EQ(RunVelt(Folder, "-d tables"), 0) << ReadFile(Folder / "log.txt");
        std::set<std::string> Disassembled;
        for (const std::string& Name : FilesWithExtension(Folder, ".dsl")) {
            if (fs::file_size(Folder / Name) != 0) Disassembled.insert(Name.substr(0, Name.size() - 4));
        }
        std::set<std::string> Binary;
        for (const std::string& Name : FilesWithExtension(Folder, ".dat")) Binary.insert(Name.substr(0, Name.size() - 4));
        EXPECT_EQ(Disassembled, Binary);
    }
}

// One table of a dump as the dump tools write it: 36 bytes of header with
// the given signature and OEM table id, the length and a right checksum,
// then Body.
std::string DumpedTable(const char* Signature, const char* TableId, const std::vector<uint8_t>& Body = {}) {
    std::vector<uint8_t> T(36, 0);
    T.insert(T.end(), Body.begin(), Body.end());
    for (int I = 0; I < 4; ++I) T[I] = static_cast<uint8_t>(Signature[I]);
    T[4] = static_cast<uint8_t>(T.size());
    T[8] = 2;
    for (int I = 0; TableId[I] != 0 && I < 8; ++I) T[16 + I] = static_cast<uint8_t>(TableId[I]);
    uint8_t Sum = 0;
    for (uint8_t B : T) Sum = static_cast<uint8_t>(Sum + B);
    T[9] = static_cast<uint8_t>(0 - Sum);
    std::string Text = std::string(Signature) + " @ 0x0000000000000000\n";
    char Line[32];
    for (size_t At = 0; At < T.size(); At += 16) {
        std::snprintf(Line, sizeof(Line), "    %2.2zX", At / 16);
        Text += std::string(Line) + "0:";
        for (size_t I = At; I < std::min(At + 16, T.size()); ++I) {
            std::snprintf(Line, sizeof(Line), " %2.2X", T[I]);
            Text += Line;
        }
        Text += "  ................\n";
    }
    return Text + "\n";
}

TEST_F(TableSet, HostileDumpsNameTheBadLineAndKeepTheOtherTables) {
    const std::string Good = DumpedTable("SSDT", "Good");  // 5 lines
    const struct {
        const char* Name;
        std::string Dump;
        int Exit;
        const char* Message;                 // in the log
        std::set<std::string> Disassembled;  // .dsl files
    } Cases[] = {
        {"empty file", "", 255, "Could not get table from the file", {}},
        {"odd hex", Good + "APIC @ 0x0\n    0000: 41 50 4\n\n" + Good, 255,
         "m.txt(7): table 2 [APIC]: \"4\" is not a byte of two hex digits, the table is left out",
         {"SSDT_Good.dsl", "SSDT_Good2.dsl"}},
        {"truncated", Good + DumpedTable("APIC", "Cut").substr(0, 26 + 2 * 75), 255,
         "m.txt(8): table 2 [APIC]: its length field says 36 bytes, the dump holds 32", {"SSDT_Good.dsl"}},
        {"lying length", Good + "APIC @ 0x0\n    0000: 41 50 49 43 FF FF FF FF\n", 255,
         "m.txt(7): table 2 [APIC]: its length field says 4294967295 bytes, the dump holds 8", {"SSDT_Good.dsl"}},
        {"offset out of order", "SSDT @ 0x0\n    0010: 00\n\n" + Good, 255,
         "m.txt(2): table 1 [SSDT]: offset 0x10 out of order, 0x0 expected", {"SSDT_Good.dsl"}},
        {"header of no table", "XXXX @ 0x0\n    0000: 58 58 58 58 08 00 00 00\n\n" + Good, 255,
         "m.txt(1): table [XXXX] is no table that can be read", {"SSDT_Good.dsl"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        fs::path Folder = Root / Case.Name;
        fs::create_directories(Folder);
        WriteFile(Folder / "m.txt", Case.Dump);
        EXPECT_EQ(RunVelt(Folder, "-d m.txt"), Case.Exit);
        std::string Log = ReadFile(Folder / "log.txt");
        EXPECT_NE(Log.find(Case.Message), std::string::npos) << Log;
        EXPECT_EQ(FilesWithExtension(Folder, ".dsl"), Case.Disassembled);
    }
}

TEST_F(TableSet, TenThousandTablesOfOneDump) {
    // Every thousandth table claims a length its bytes do not have.
    const std::string Good = DumpedTable("APIC", "A");  // 5 lines
    const std::string Bad = "APIC @ 0x0\n    0000: 41 50 49 43 30 00 00 00\n\n";  // 3 lines
    std::string Text;
    std::vector<std::string> Expected;
    uint32_t Line = 1;
    for (int I = 1; I <= 10000; ++I) {
        bool Lies = I % 1000 == 0;
        Text += Lies ? Bad : Good;
        if (Lies) {
            Expected.push_back("m.txt(" + std::to_string(Line + 1) + "): table " + std::to_string(I) +
                               " [APIC]: its length field says 48 bytes, the dump holds 8, the table is left out");
        }
        Line += Lies ? 3 : 5;
    }
    WriteFile(Root / "m.txt", Text);
    EXPECT_EQ(RunVelt(Root, "-dx m.txt"), 255);
    std::string Log = ReadFile(Root / "log.txt");
    for (const std::string& Message : Expected) EXPECT_NE(Log.find(Message + "\n"), std::string::npos) << Message;
    std::set<std::string> Names = FilesWithExtension(Root, ".dat");
    EXPECT_EQ(Names.size(), 9990u);
    EXPECT_EQ(Names.count("APIC_A.dat") + Names.count("APIC_A2.dat") + Names.count("APIC_A9990.dat"), 3u);
}

TEST_F(TableSet, SeveralInputsDoNotOverwriteEachOthersOutput) {
    // Two dumps in one folder hold tables of the same names; under one -p
    // each input's outputs carry its name.
    std::string Dump = DumpedTable("APIC", "A") + DumpedTable("SSDT", "S");
    WriteFile(Root / "m1.txt", Dump);
    WriteFile(Root / "m2.txt", Dump);
    fs::create_directories(Root / "out");
    EXPECT_EQ(RunVelt(Root, "-d m1.txt m2.txt"), 0);
    EXPECT_EQ(FilesWithExtension(Root, ".dsl"),
              (std::set<std::string>{"APIC_A.dsl", "APIC_A2.dsl", "SSDT_S.dsl", "SSDT_S2.dsl"}));
    EXPECT_EQ(RunVelt(Root, "-p out/ -dx m1.txt m2.txt"), 0);
    EXPECT_EQ(FilesWithExtension(Root / "out", ".dat"),
              (std::set<std::string>{"m1_APIC_A.dat", "m1_SSDT_S.dat", "m2_APIC_A.dat", "m2_SSDT_S.dat"}));
}

TEST_F(TableSet, EachDumpIsAMachineOfItsOwnUnlessDmJoinsThem) {
    // m1's DSDT declares the field FLD0 (OperationRegion REG0 and its Field);
    // m2's SSDT reads a FLD0 that its own machine does not declare.
    const std::vector<uint8_t> Field = {0x5B, 0x80, 'R', 'E', 'G', '0', 0x00, 0x0B, 0x00, 0x01, 0x0A, 0x04, 0x5B,
                                        0x81, 0x0B, 'R', 'E', 'G', '0', 0x01, 'F', 'L', 'D', '0', 0x08};
    const std::vector<uint8_t> Reader = {0x14, 0x0C, 'C', 'A', 'L', 'L', 0x00, 0x70, 'F', 'L', 'D', '0', 0x60};
    WriteFile(Root / "m1.txt", DumpedTable("DSDT", "D", Field));
    WriteFile(Root / "m2.txt", DumpedTable("SSDT", "S", Reader));
    const struct {
        const char* Options;
        const char* External;
    } Cases[] = {
        {"-d", "    External (FLD0)\n"},
        {"-dm", "    External (FLD0, FieldUnitObj)\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Options);
        fs::remove(Root / "SSDT_S.dsl");
        EXPECT_EQ(RunVelt(Root, std::string(Case.Options) + " m1.txt m2.txt"), 0);
        std::string Dsl = ReadFile(Root / "SSDT_S.dsl");
        EXPECT_NE(Dsl.find(Case.External), std::string::npos) << Dsl;
    }
}

// A set has no one disassembly to compile, and -dx reads dumps only: these
// stop with a message before any file is written.
TEST_F(TableSet, CombinationsThatCannotWorkStopBeforeWriting) {
    WriteFile(Root / "m.txt", DumpedTable("APIC", "A"));
    WriteFile(Root / "a.dat", std::string("SSDT\x24\0\0\0\x02", 9) + std::string(27, '\0'));
    const struct {
        const char* Arguments;
        const char* Message;
    } Cases[] = {
        {"-dc m.txt", "m.txt holds several tables: disassemble them with -d, then compile each .dsl file"},
        {"-dx a.dat", "a.dat is no hex-text dump of tables: -dx writes the tables of a dump"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments);
        fs::remove(Root / "log.txt");
        EXPECT_EQ(RunVelt(Root, Case.Arguments), 255);
        EXPECT_NE(ReadFile(Root / "log.txt").find(Case.Message), std::string::npos) << ReadFile(Root / "log.txt");
        EXPECT_TRUE(FilesWithExtension(Root, ".dsl").empty());
        EXPECT_EQ(FilesWithExtension(Root, ".dat"), std::set<std::string>{"a.dat"});
    }
}

TEST(TableSetNames, StemsFromSignatureAndTableIdNumberedApart) {
    const struct {
        std::vector<uint8_t> Table;
        const char* Stem;
    } Cases[] = {
        {std::vector<uint8_t>{'F', 'A', 'C', 'S', 64, 0, 0, 0}, "FACS"},
        {std::vector<uint8_t>{'R', 'S', 'D', ' ', 'P', 'T', 'R', ' ', 0}, "RSDP"},
        {std::vector<uint8_t>{'S', 'S', '/', 'T'}, "SS_T"},
    };
    for (const auto& Case : Cases) EXPECT_EQ(velt::AdTableFileStem(Case.Table), Case.Stem);
    std::vector<uint8_t> Header(36, 0);
    std::copy_n("SSDT", 4, Header.begin());
    std::copy_n("../Cpu 1", 8, Header.begin() + 16);
    EXPECT_EQ(velt::AdTableFileStem(Header), "SSDT____Cpu");

    velt::AdUniqueNames Names;
    EXPECT_EQ(Names.Take("SSDT_Cpu"), "SSDT_Cpu");
    EXPECT_EQ(Names.Take("SSDT_Cpu2"), "SSDT_Cpu2");
    EXPECT_EQ(Names.Take("SSDT_Cpu"), "SSDT_Cpu3");
    EXPECT_EQ(Names.Take("SSDT_Cpu"), "SSDT_Cpu4");
}

}  // namespace
