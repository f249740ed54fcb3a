// A table whose calls to methods of other tables are guessed wrongly enough
// that the reparse with the guessed argument counts fails: the disassembler
// falls back to the guesses the table parses with and still writes the
// whole table. The table is a corpus SSDT recompiled from its disassembly
// with the External opcodes turned into plain declarations (which write
// nothing), so that every call count must be guessed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

// The disassembly with each External opcode line, External (NAME, Type, N),
// made a plain declaration, External (NAME, Type), once a name.
std::string WithoutExternalOpcodes(const std::string& Dsl) {
    std::string Out;
    std::set<std::string> Seen;
    for (size_t At = 0; At < Dsl.size();) {
        size_t End = Dsl.find('\n', At);
        if (End == std::string::npos) End = Dsl.size();
        std::string Line = Dsl.substr(At, End - At);
        At = End + 1;
        size_t Start = Line.find("External (");
        size_t Count = Line.rfind(", ");
        bool Opcode = Start != std::string::npos && Line.back() == ')' && Count != std::string::npos &&
                      Line.find_first_not_of("0123456789", Count + 2) == Line.size() - 1 &&
                      Line.find_first_not_of(' ') == Start;
        if (Opcode) {
            std::string Path = Line.substr(Start + 10, Line.find(',', Start) - Start - 10);
            if (!Seen.insert(Path).second) continue;
            Line = Line.substr(0, Count) + ")";
        }
        Out += Line + "\n";
    }
    return Out;
}

int RunVelt(const fs::path& Folder, const std::string& Arguments) {
    std::string Command = "cd '" + Folder.string() + "' && '" VELT_BINARY "' " + Arguments + " >>out.txt 2>&1";
    int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(DmReparseCorpus, WrongGuessesFallBackToTheOnesTheTableParsesWith) {
    fs::path Source = fs::path(VELT_CORPUS_DIR) / "tables" / "samsung-960qha-85CAC5" / "SSDT4.dat";
    if (!fs::exists(Source)) GTEST_SKIP() << "no corpus table " << Source;
    fs::path Work = fs::temp_directory_path() / ("velt-reparse-" + std::to_string(::getpid()));
    fs::create_directories(Work);
    fs::copy_file(Source, Work / "t.dat", fs::copy_options::overwrite_existing);
    ASSERT_EQ(RunVelt(Work, "-d t.dat"), 0);
    std::ofstream(Work / "p.dsl") << WithoutExternalOpcodes(ReadText(Work / "t.dsl"));
    // The table's own field units and devices are declared External too,
    // which the compiler reports; -f writes the AML all the same.
    ASSERT_EQ(RunVelt(Work, "-f -oa p.dsl"), 0);
    fs::rename(Work / "t.aml", Work / "r.aml");
    std::remove((Work / "out.txt").c_str());

    EXPECT_EQ(RunVelt(Work, "-d r.aml"), 0);
    std::string Log = ReadText(Work / "out.txt");
    EXPECT_NE(Log.find("Could not parse ACPI tables, AE_AML_NO_OPERAND"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Reparsed with the argument counts of 13 of the 19 external control methods"),
              std::string::npos)
        << Log;
    std::string Dsl = ReadText(Work / "r.dsl");
    EXPECT_NE(Dsl.find("DefinitionBlock (\"r.aml\", \"SSDT\""), std::string::npos);
    // The last lines of the table made it into the file, and the methods
    // whose guesses were dropped are declared without arguments.
    ASSERT_FALSE(Dsl.empty());
    EXPECT_EQ(Dsl[Dsl.find_last_not_of('\n')], '}');
    EXPECT_NE(Dsl.find("External (GBTP, MethodObj)    // 0 Arguments"), std::string::npos);
    fs::remove_all(Work);
}

}  // namespace
