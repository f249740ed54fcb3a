// A table whose calls to methods of other tables are guessed wrongly enough
// that the reparse with the guessed argument counts fails: the disassembler
// falls back to the guesses the table parses with and still writes the
// whole table. The table is the recompiled AML of a corpus SSDT that loses
// its External opcodes on the way, so that every call count must be guessed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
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
    ASSERT_EQ(RunVelt(Work, "-oa t.dsl"), 0);
    fs::rename(Work / "t.aml", Work / "r.aml");
    std::remove((Work / "out.txt").c_str());

    EXPECT_EQ(RunVelt(Work, "-d r.aml"), 0);
    std::string Log = ReadText(Work / "out.txt");
    EXPECT_NE(Log.find("Could not parse ACPI tables, AE_AML_NO_OPERAND"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Reparsed with the argument counts of 15 of the 22 external control methods"),
              std::string::npos)
        << Log;
    std::string Dsl = ReadText(Work / "r.dsl");
    EXPECT_NE(Dsl.find("DefinitionBlock (\"r.aml\", \"SSDT\""), std::string::npos);
    // The last lines of the table made it into the file, and the methods
    // whose guesses were dropped are declared without arguments.
    ASSERT_FALSE(Dsl.empty());
    EXPECT_EQ(Dsl[Dsl.find_last_not_of('\n')], '}');
    EXPECT_NE(Dsl.find("External (GMIO, MethodObj)    // 0 Arguments"), std::string::npos);
    fs::remove_all(Work);
}

}  // namespace
