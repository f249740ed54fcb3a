// tests/corpus_support.h: the third-party ASL corpus list and a way to run
// the velt binary quietly, shared by the whole-program corpus tests.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velt::test {

inline const std::filesystem::path AslCorpusDir = std::filesystem::path(VELT_CORPUS_DIR) / "asl";

struct CorpusFile {
    std::string Path;  // relative to the corpus folder
    std::vector<std::string> IncludeDirs;
    bool Standalone = false;
};

// Every top-level file of the corpus list, with its include folders.
inline std::vector<CorpusFile> ReadTopLevelList() {
    std::vector<CorpusFile> Files;
    std::ifstream In(AslCorpusDir / "TOPLEVEL.tsv");
    std::string Line;
    std::getline(In, Line);  // column names
    while (std::getline(In, Line)) {
        std::vector<std::string> Columns;
        std::stringstream Row(Line);
        for (std::string Cell; std::getline(Row, Cell, '\t');) Columns.push_back(Cell);
        if (Columns.size() < 3) continue;
        CorpusFile File;
        File.Path = Columns[0];
        std::istringstream Dirs(Columns[1]);
        for (std::string Dir; Dirs >> Dir;) File.IncludeDirs.push_back(Dir);
        File.Standalone = Columns[2] == "yes";
        Files.push_back(File);
    }
    return Files;
}

// Runs velt with the arguments in WorkDir, its output silenced; returns the
// raw wait status.
inline int RunVelt(const std::vector<std::string>& Args, const std::filesystem::path& WorkDir) {
    pid_t Pid = fork();
    if (Pid == 0) {
        if (chdir(WorkDir.c_str()) != 0) _exit(127);
        int Null = open("/dev/null", O_RDWR);
        dup2(Null, 0);
        dup2(Null, 1);
        dup2(Null, 2);
        std::vector<char*> Argv;
        static std::string Binary = VELT_BINARY;
        Argv.push_back(Binary.data());
        for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
        Argv.push_back(nullptr);
        execv(Argv[0], Argv.data());
        _exit(127);
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return Status;
}

}  // namespace velt::test
