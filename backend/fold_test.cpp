// Deeply nested constant expressions, run through the real binary: they fold
// to the exact value, or fail with diagnostics, never with a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DeepCase {
    const char* Name;
    int Levels;
    std::string (*Build)(int Levels);
    bool Compiles;
    std::vector<uint8_t> Value;  // AML of the folded value after the name
    const char* Diagnostic;      // text that must appear on standard error
};

// Add (1, Add (1, ... 1)): the value is Levels + 1.
std::string RightNested(int Levels) {
    std::string Text;
    for (int I = 0; I < Levels; ++I) Text += "Add (1,\n";
    Text += "1";
    Text.append(static_cast<size_t>(Levels), ')');
    return Text;
}

// Add (Add (1, 1), Add (Add (1, 1), ...)): every left result waits on the
// engine's result stack while the right side is evaluated.
std::string WidePending(int Levels) {
    std::string Text;
    for (int I = 0; I < Levels; ++I) Text += "Add (Add (1, 1),\n";
    Text += "1";
    Text.append(static_cast<size_t>(Levels), ')');
    return Text;
}

std::string Hex(const std::vector<uint8_t>& Bytes) {
    std::string Out;
    char Two[4];
    for (uint8_t B : Bytes) {
        std::snprintf(Two, sizeof(Two), "%02X ", B);
        Out += Two;
    }
    return Out;
}

TEST(FoldDepth, NestedExpressionsFoldOrFailCleanly) {
    const DeepCase Cases[] = {
        // Deep enough for the parser: folds to 1901 (0x076D).
        {"right1900", 1900, RightNested, true, {0x0B, 0x6D, 0x07}, ""},
        // 2 * 300 + 1 = 601 (0x0259), but 300 pending results overflow the result stack.
        {"wide300", 300, WidePending, false, {}, "AE_STACK_OVERFLOW Failure during constant evaluation"},
        // Ten thousand levels are more than the parser's stack holds.
        {"right10000", 10000, RightNested, false, {}, "Error    4"},
    };
    fs::path Scratch = fs::temp_directory_path() / ("velt-fold-depth-" + std::to_string(getpid()));
    fs::create_directories(Scratch);
    for (const DeepCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::path Source = Scratch / (std::string(C.Name) + ".asl");
        {
            std::ofstream Out(Source);
            Out << "DefinitionBlock (\"\", \"SSDT\", 2, \"VELT\", \"FOLD\", 1)\n{\n    Name (DEEP, "
                << C.Build(C.Levels) << ")\n}\n";
        }
        std::string Command = std::string("cd '") + Scratch.string() + "' && '" + VELT_BINARY + "' -vs '" +
                              Source.string() + "' >/dev/null 2>'" + C.Name + ".err'";
        int Status = std::system(Command.c_str());
        ASSERT_TRUE(WIFEXITED(Status)) << "velt ended by a signal";
        fs::path Aml = Scratch / (std::string(C.Name) + ".aml");
        std::ifstream Err(Scratch / (std::string(C.Name) + ".err"));
        std::stringstream ErrText;
        ErrText << Err.rdbuf();
        EXPECT_NE(ErrText.str().find(C.Diagnostic), std::string::npos) << ErrText.str().substr(0, 2000);
        if (!C.Compiles) {
            EXPECT_NE(WEXITSTATUS(Status), 0);
            EXPECT_FALSE(fs::exists(Aml));
            continue;
        }
        ASSERT_EQ(WEXITSTATUS(Status), 0);
        std::ifstream In(Aml, std::ios::binary);
        std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        // Header, then Name (0x08) "DEEP" and the value.
        ASSERT_GE(Bytes.size(), 41u);
        EXPECT_EQ(Hex(std::vector<uint8_t>(Bytes.begin() + 41, Bytes.end())), Hex(C.Value));
    }
    fs::remove_all(Scratch);
}

}  // namespace
