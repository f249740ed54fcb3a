// Hostile inputs given to the real binary: each ends with a clear message and
// the documented exit status, and leaves no output behind that claims success.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const Header = "DefinitionBlock (\"\", \"SSDT\", 2, \"VELT\", \"HOSTILE\", 1)\n";

void WriteFile(const fs::path& Path, const std::string& Text) {
    std::ofstream Out(Path, std::ios::binary);
    Out << Text;
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

struct HostileCase {
    const char* Name;
    std::function<void(const fs::path&)> Setup;  // writes the input into the folder
    const char* Arguments;                        // velt's arguments
    int Exit;                                     // expected exit status
    const char* Message;                          // text the output must hold
    std::vector<const char*> Absent;              // files that must not be left behind
};

TEST(HostileInputs, ClearMessageStatusAndNoFalseOutput) {
    const HostileCase Cases[] = {
        {"random bytes given as ASL",
         [](const fs::path& Dir) {
             std::mt19937 Random(7);
             std::string Bytes(4096, '\0');
             for (char& C : Bytes) C = static_cast<char>(Random() & 0xFF);
             WriteFile(Dir / "random.asl", Bytes);
         },
         "random.asl", 255, "Non-ascii input file - random.asl", {"random.aml", "random.src", "random.i"}},
        {"a directory given as input", [](const fs::path& Dir) { fs::create_directory(Dir / "folder.asl"); },
         "folder.asl", 1, "Could not open file \"folder.asl\" (Is a directory)", {"folder.aml"}},
        {"a missing input file", [](const fs::path&) {}, "missing.asl", 1, "Could not open file", {"missing.aml"}},
        {"an output folder that does not exist",
         [](const fs::path& Dir) { WriteFile(Dir / "t.asl", std::string(Header) + "{ Name (X, 1) }\n"); },
         "-p nowhere/at/all/t t.asl", 1, "Could not open file \"nowhere/at/all/t.", {"t.aml", "nowhere"}},
        {"a 100 MB line",
         [](const fs::path& Dir) {
             std::string Text = std::string(Header) + "{ Name (X, 1) // ";
             Text.append(100u << 20, 'x');
             Text += "\n}\n";
             WriteFile(Dir / "long.asl", Text);
         },
         "long.asl", 0, "Compilation complete. 0 Errors", {}},
        {"1,000,000 levels of nesting",
         [](const fs::path& Dir) {
             std::string Text = std::string(Header) + "{ Name (X, ";
             Text.append(1000000, '(');
             Text += "1";
             Text.append(1000000, ')');
             Text += ")\n}\n";
             WriteFile(Dir / "deep.asl", Text);
         },
         "deep.asl", 255, "error", {"deep.aml"}},
        {"20,000 nested If blocks: the parser stack runs out",
         [](const fs::path& Dir) {
             std::string Text = std::string(Header) + "{ Method (M000) {\n";
             for (int Level = 0; Level < 20000; ++Level) Text += "If (One) {\n";
             Text += "Noop\n";
             Text.append(20000, '}');
             Text += "\n} }\n";
             WriteFile(Dir / "blocks.asl", Text);
         },
         "blocks.asl", 255, ") : error    4124: memory exhausted", {"blocks.aml"}},
        {"a chain of 200,000 symbolic operators, the tree as deep (checked for folding once, not per operator)",
         [](const fs::path& Dir) {
             std::string Text = std::string(Header) + "{ Method (M000, 1) { Local0 = Arg0";
             for (int Count = 0; Count < 200000; ++Count) Text += " + Arg0";
             Text += "\n} }\n";
             WriteFile(Dir / "chain.asl", Text);
         },
         "chain.asl", 0, "Compilation complete. 0 Errors", {}},
        {"a table file shorter than its header",
         [](const fs::path& Dir) { WriteFile(Dir / "short.dat", std::string("SSDT\x40\0\0\0", 8)); }, "-d short.dat",
         255, "Could not", {}},
        {"a binary file given without -d",
         [](const fs::path& Dir) { WriteFile(Dir / "table.aml", std::string("SSDT\x24\0\0\0\x02\xff", 10)); },
         "table.aml", 255, "Non-ascii input file", {"table.src"}},
    };
    for (const HostileCase& Case : Cases) {
        char Template[] = "/tmp/velt-hostile-inputs-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        fs::path Dir = Template;
        Case.Setup(Dir);
        std::string Command =
            "cd '" + Dir.string() + "' && '" VELT_BINARY "' -vs -vi " + Case.Arguments + " > output.txt 2>&1";
        int Raw = std::system(Command.c_str());
        ASSERT_TRUE(WIFEXITED(Raw)) << Case.Name;
        EXPECT_EQ(WEXITSTATUS(Raw), Case.Exit) << Case.Name;
        std::string Output = ReadFile(Dir / "output.txt");
        EXPECT_NE(Output.find(Case.Message), std::string::npos) << Case.Name << ": " << Output.substr(0, 600);
        for (const char* File : Case.Absent) EXPECT_FALSE(fs::exists(Dir / File)) << Case.Name << ": " << File;
        fs::remove_all(Dir);
    }
}

}  // namespace

namespace {

// A run past the error limit writes its listings; when a write fails there
// (the disk is full), the file error ends the run at once: one message, status
// 1, and none of the outputs left behind. It once re-entered the limit's
// output phase from the file error until the stack ran out.
TEST(HostileInputs, WriteFailureAtTheErrorLimitEndsTheRun) {
    char Template[] = "/tmp/velt-hostile-limit-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    fs::path Dir = Template;
    // 300 syntax errors after a line marker that makes the source copy a
    // megabyte of blank lines, so the listing and the C source written at
    // the limit are many megabytes while the files before them are not.
    std::string Text = std::string(Header) + "{\n#line 999000\n";
    for (int I = 0; I < 300; ++I) Text += "    Name (N" + std::to_string(100 + I) + ", 1) =\n";
    Text += "}\n";
    WriteFile(Dir / "many.asl", Text);
    // Files stop growing at 4 MB (8192 blocks of 512 bytes, or 8 MB where a
    // block is a kilobyte); a write past that fails instead of raising a signal.
    std::string Command = "cd '" + Dir.string() + "' && (ulimit -f 8192; trap '' XFSZ; exec '" VELT_BINARY
                          "' -vs -vi -l -sc many.asl > output.txt 2>&1)";
    int Raw = std::system(Command.c_str());
    ASSERT_TRUE(WIFEXITED(Raw));
    EXPECT_EQ(WEXITSTATUS(Raw), 1);
    std::string Output = ReadFile(Dir / "output.txt");
    EXPECT_NE(Output.find("Could not write file \"many."), std::string::npos) << Output.substr(0, 600);
    size_t First = Output.find("Maximum error count (200) exceeded");
    ASSERT_NE(First, std::string::npos);
    EXPECT_EQ(Output.find("Maximum error count", First + 1), std::string::npos) << "the limit was handled twice";
    for (const char* Name : {"many.aml", "many.lst", "many.c", "many.src", "many.i"}) {
        EXPECT_FALSE(fs::exists(Dir / Name)) << Name;
    }
    fs::remove_all(Dir);
}

}  // namespace
