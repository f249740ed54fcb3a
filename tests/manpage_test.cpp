// Checks that the manual page documents every option the help text lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string RunHelp() {
    std::string Output;
    std::FILE* Pipe = popen(VELT_BINARY " -h", "r");
    if (!Pipe) return Output;
    char Buffer[4096];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, Count);
    pclose(Pipe);
    return Output;
}

// Options are the words starting with '-' in the option column: entries are
// printed as two blanks, an 18-character option column and the description.
std::vector<std::string> HelpOptions(const std::string& Help) {
    std::vector<std::string> Options;
    std::istringstream Lines(Help);
    std::string Line;
    while (std::getline(Lines, Line)) {
        if (Line.size() < 20 || Line.compare(0, 2, "  ") != 0) continue;
        std::istringstream Words(Line.substr(2, 18));
        std::string Word;
        while (Words >> Word) {
            if (Word.size() > 1 && Word[0] == '-') Options.push_back(Word);
        }
    }
    return Options;
}

// The manual page writes '-' as "\-"; undo that so options can be searched.
std::string ManualText() {
    std::ifstream In(VELT_SOURCE_DIR "/velt.1");
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    std::string Text = Buffer.str(), Plain;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\\' && I + 1 < Text.size() && Text[I + 1] == '-') continue;
        Plain += Text[I];
    }
    return Plain;
}

TEST(ManualPage, DocumentsEveryHelpOption) {
    std::vector<std::string> Options = HelpOptions(RunHelp());
    ASSERT_GT(Options.size(), 40u) << "the help text lists fewer options than expected";
    std::string Manual = ManualText();
    for (const std::string& Option : Options) {
        // "-T <sig>|ALL|*" lists the option as "-T"; only the letters matter.
        std::string Name = Option.substr(0, Option.find_first_of("<|[ "));
        bool Found = false;
        for (size_t At = Manual.find(Name); At != std::string::npos && !Found; At = Manual.find(Name, At + 1)) {
            char After = At + Name.size() < Manual.size() ? Manual[At + Name.size()] : '\n';
            Found = After == ' ' || After == '\n' || After == '"';
        }
        EXPECT_TRUE(Found) << Name << " is not in velt.1";
    }
}

}  // namespace
