// Inputs velt may not read and output folders it may not write. The binary
// runs in a child that gives up root first (as user and group 65534), since
// root reads and writes whatever the modes say; each run must end with the
// file error, its exit status, and no output left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Used for both setuid and setgid in RunUnprivileged, so one number serves as user and group.
constexpr uid_t Nobody = 65534;

// The text is written while the file still has its creation mode, and Mode is applied only after
// the inner block has closed the stream. That order lets a file be filled and then lose every
// permission.
void WriteFile(const fs::path& Path, const std::string& Text, fs::perms Mode) {
    {
        std::ofstream Out(Path, std::ios::binary);
        Out << Text;
    }
    fs::permissions(Path, Mode);
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

// Paths are relative to Dir and include subfolders, for example "open" and "open/p.hex". Only
// names are compared, so a changed file content does not show up here.
std::set<std::string> Listing(const fs::path& Dir) {
    std::set<std::string> Names;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir)) {
        Names.insert(fs::relative(Entry.path(), Dir).string());
    }
    return Names;
}

// Kept apart from 120 (setup failed), 122 (execv failed) and the statuses the cases expect, so the
// test can skip instead of reporting a wrong exit status.
constexpr int CannotDropRoot = 121;

// Runs velt in Dir with Arguments, its output in Log; the child drops root
// before it runs velt. Returns the exit status, or -1 for a signal.
int RunUnprivileged(const fs::path& Dir, const std::vector<std::string>& Arguments, const fs::path& Log) {
    pid_t Child = ::fork();
    if (Child == 0) {
        // Opened before root is given up, so the log's own folder need not be writable for the
        // unprivileged user; the descriptor stays usable afterwards. O_TRUNC leaves only the
        // latest run's output in a reused log.
        int Fd = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Fd < 0 || ::dup2(Fd, 1) < 0 || ::dup2(Fd, 2) < 0 || ::chdir(Dir.c_str()) != 0) ::_exit(120);
        // Groups and gid go first because they need root, which setuid takes away for good. A
        // caller that is not root skips this and runs velt as itself.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            ::_exit(CannotDropRoot);
        }
        std::vector<char*> Argv;
        std::string Program = VELT_BINARY;
        Argv.push_back(Program.data());
        // execv wants mutable strings, so the arguments are copied. All copies exist before the
        // first pointer is taken, since growing the vector later could leave pointers dangling.
        std::vector<std::string> Copies = Arguments;
        for (std::string& Each : Copies) Argv.push_back(Each.data());
        Argv.push_back(nullptr);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(122);
    }
    int Raw = 0;
    // A failed fork or wait gives -2, which matches no expected status and so fails the check.
    if (Child < 0 || ::waitpid(Child, &Raw, 0) != Child) return -2;
    return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
}

const char* const Asl = "DefinitionBlock (\"\", \"SSDT\", 2, \"VELT\", \"PERMS\", 1)\n{ Name (X, 1) }\n";
const char* const DataTable =
    "Signature : \"MCFG\"\nTable Length : 0000003C\nRevision : 01\nChecksum : 00\nOem ID : \"VELT\"\n"
    "Oem Table ID : \"PERMS\"\nOem Revision : 00000001\nAsl Compiler ID : \"ORVN\"\n"
    "Asl Compiler Revision : 20121220\nReserved : 0000000000000000\n";

// An SSDT holding Name (X, One).
std::string AmlTable() {
    // The explicit length 42 keeps the embedded zero bytes: a 36-byte table header, then six bytes
    // of AML (name opcode, X___, One).
    std::string Table("SSDT\0\0\0\0\x02\0VELT  PERMS   \x01\0\0\0ORVN\x20\x12\x12\x20\x08X___\x01", 42);
    // The length field is little-endian at offset 4; 42 fits in its low byte and the other three
    // stay zero. It must be set before the sum is taken.
    Table[4] = static_cast<char>(Table.size());
    uint8_t Sum = 0;
    for (char C : Table) Sum = static_cast<uint8_t>(Sum + static_cast<uint8_t>(C));
    // The checksum byte is zero while summing, and its negated sum makes the whole table add up to
    // 0 modulo 256. Here the bytes add up to 2036, which is 244 modulo 256, so 12 is stored.
    Table[9] = static_cast<char>(-Sum);
    return Table;
}

struct PermissionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Exit;
    const char* Message;
};

TEST(FilePermissions, UnreadableInputsAndUnwritableFoldersFailCleanly) {
    // Relative paths resolve against the work folder, the child's current directory. Messages
    // ending in "sealed/t." stop at the dot, so they match whichever output extension is reported.
    const PermissionCase Cases[] = {
        {"unreadable ASL", {"-vs", "locked.asl"}, 1, "Could not open file \"locked.asl\" (Permission denied)"},
        {"unreadable data table source", {"-vs", "locked.dat"}, 1,
         "Could not open file \"locked.dat\" (Permission denied)"},
        {"unreadable AML given to -d", {"-vs", "-d", "locked.aml"}, 255, "Could not open input file locked.aml"},
        {"ASL compiled into a read-only folder", {"-vs", "-p", "sealed/t", "t.asl"}, 1,
         "Could not open file \"sealed/t."},
        {"ASL with listing and hex output into a read-only folder",
         {"-vs", "-l", "-tc", "-p", "sealed/t", "t.asl"}, 1, "Could not open file \"sealed/t."},
        {"data table compiled into a read-only folder", {"-vs", "-p", "sealed/m", "m.dat"}, 1,
         "Could not open file \"sealed/m."},
        {"ASL whose hex output, the first opened, is read-only",
         {"-vs", "-l", "-tc", "-p", "open/p", "t.asl"}, 1, "Could not open file \"open/p.hex\" (Permission denied)"},
        {"ASL whose AML output, the last opened, is read-only",
         {"-vs", "-l", "-tc", "-p", "open/q", "t.asl"}, 1, "Could not open file \"open/q.aml\" (Permission denied)"},
        {"data table whose binary output is read-only", {"-vs", "-l", "-tc", "-p", "open/q", "m.dat"}, 1,
         "Could not open file \"open/q.aml\" (Permission denied)"},
        {"AML disassembled into a read-only folder", {"-vs", "-d", "-p", "sealed/s", "s.aml"}, 255,
         "Could not open output file sealed/s.dsl"},
    };
    char Template[] = "/tmp/velt-permissions-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    fs::path Dir = Template;
    // Logs sit beside the work folder, not in it, so they neither need write access there nor
    // alter its listing.
    fs::path Logs = Dir.string() + "-logs";
    fs::create_directory(Logs);
    // The destructor also runs when ASSERT or GTEST_SKIP returns early. Errors go into Ignored, so
    // a failed removal does not throw from it.
    struct Cleanup {
        fs::path Dir, Logs;
        ~Cleanup() {
            std::error_code Ignored;
            fs::permissions(Dir / "sealed", fs::perms::owner_all, Ignored);
            fs::remove_all(Dir, Ignored);
            fs::remove_all(Logs, Ignored);
        }
    } RemoveAll{Dir, Logs};

    const fs::perms Readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read;
    WriteFile(Dir / "t.asl", Asl, Readable);
    WriteFile(Dir / "m.dat", DataTable, Readable);
    WriteFile(Dir / "s.aml", AmlTable(), Readable);
    for (const char* Name : {"locked.asl", "locked.dat", "locked.aml"}) {
        WriteFile(Dir / Name, std::string(Asl), fs::perms::none);
    }
    WriteFile(Dir / "locked.aml", AmlTable(), fs::perms::none);
    // A folder anyone may write, holding an output name nobody may write:
    // the outputs opened before it must not stay behind.
    fs::create_directory(Dir / "open");
    // Set explicitly because the umask may have removed write bits at creation.
    fs::permissions(Dir / "open", fs::perms::all);
    const fs::perms ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    WriteFile(Dir / "open" / "p.hex", "", ReadOnly);
    WriteFile(Dir / "open" / "q.aml", "", ReadOnly);
    fs::create_directory(Dir / "sealed");
    // Search permission lets paths inside be resolved and listed; without a write bit, no entry
    // can be created.
    const fs::perms ReadAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(Dir / "sealed", ReadAndSearch);
    // The work folder itself is read-only for the unprivileged user too, so
    // a stray output written next to the input would fail the run instead.
    fs::permissions(Dir, ReadAndSearch);
    fs::permissions(Logs, fs::perms::all);
    // Taken once the folder is complete. The good runs below write into Logs, so the listing still
    // holds for every case.
    const std::set<std::string> Before = Listing(Dir);

    // The good inputs compile as this user: the failures below are the modes'.
    for (std::vector<std::string> Good : {std::vector<std::string>{"-vs", "-p", (Logs / "t").string(), "t.asl"},
                                          std::vector<std::string>{"-vs", "-p", (Logs / "m").string(), "m.dat"},
                                          std::vector<std::string>{"-vs", "-d", "-p", (Logs / "s").string(), "s.aml"}}) {
        int Exit = RunUnprivileged(Dir, Good, Logs / "good.txt");
        if (Exit == CannotDropRoot) GTEST_SKIP() << "root here cannot become user 65534";
        // Stops the test here, since a later failure would prove nothing about permissions if
        // valid input did not compile.
        ASSERT_EQ(Exit, 0) << Good.back() << ": " << ReadFile(Logs / "good.txt");
    }

    for (const PermissionCase& Case : Cases) {
        fs::path Log = Logs / "output.txt";
        int Exit = RunUnprivileged(Dir, Case.Arguments, Log);
        std::string Output = ReadFile(Log);
        EXPECT_EQ(Exit, Case.Exit) << Case.Name << ": " << Output.substr(0, 600);
        EXPECT_NE(Output.find(Case.Message), std::string::npos) << Case.Name << ": " << Output.substr(0, 600);
        EXPECT_EQ(Output.find("Compilation complete"), std::string::npos) << Case.Name;
        EXPECT_EQ(Output.find("Disassembly completed"), std::string::npos) << Case.Name;
        // Equality catches a removed file as well as a stray one, such as a deleted open/q.aml.
        EXPECT_EQ(Listing(Dir), Before) << Case.Name << ": files were left behind";
    }
}

}  // namespace
