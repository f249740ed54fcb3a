// Hostile AML that is too large for a fixture: terms nested 100,000 levels
// deep, built here with correct lengths and checksum and disassembled by the
// real binary. Whatever the outcome, velt must end by itself (no signal), and
// a zero exit status must come with a complete .dsl. velt runs with a 64 MB
// limit on the files it writes: the text of 100,000 nested blocks indents
// every line by its depth and would otherwise fill the disk (tens of GB).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Depth = 100000;

// AML package length in the four-byte form, so that every level has the
// same size whatever its length.
void PutPkgLength(std::vector<uint8_t>& Out, uint32_t Length) {
    Out.push_back(static_cast<uint8_t>(0xC0 | (Length & 0x0F)));
    Out.push_back(static_cast<uint8_t>(Length >> 4));
    Out.push_back(static_cast<uint8_t>(Length >> 12));
    Out.push_back(static_cast<uint8_t>(Length >> 20));
}

std::vector<uint8_t> Table(const std::vector<uint8_t>& Aml) {
    static constexpr uint8_t Header[36] = {'S', 'S', 'D', 'T', 0, 0, 0, 0, 2, 0, 'V', 'E', 'L', 'T', ' ', ' ',
                                           'N', 'E', 'S', 'T', 'T', 'E', 'S', 'T', 1, 0, 0, 0, 'O', 'R', 'V', 'N',
                                           0x20, 0x12, 0x12, 0x20};
    std::vector<uint8_t> Out(sizeof(Header) + Aml.size());
    std::copy(std::begin(Header), std::end(Header), Out.begin());
    std::copy(Aml.begin(), Aml.end(), Out.begin() + sizeof(Header));
    uint32_t Length = static_cast<uint32_t>(Out.size());
    for (int I = 0; I < 4; ++I) Out[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
    uint8_t Sum = 0;
    for (uint8_t Byte : Out) Sum = static_cast<uint8_t>(Sum + Byte);
    Out[9] = static_cast<uint8_t>(-Sum);
    return Out;
}

// Method (MTH1) { If (One) { If (One) { ... Noop } } }
std::vector<uint8_t> NestedIfs() {
    // Each If is its opcode, a 4-byte package length and the One predicate;
    // its length counts itself, the predicate and everything inside.
    std::vector<uint8_t> Body;
    Body.reserve(Depth * 6 + 1);
    for (uint32_t Level = 0; Level < Depth; ++Level) {
        Body.push_back(0xA0);
        PutPkgLength(Body, (Depth - Level) * 6);
        Body.push_back(0x01);
    }
    Body.push_back(0xA3);
    std::vector<uint8_t> Aml = {0x14};
    PutPkgLength(Aml, static_cast<uint32_t>(4 + 5 + Body.size()));
    Aml.insert(Aml.end(), {'M', 'T', 'H', '1', 0x00});
    Aml.insert(Aml.end(), Body.begin(), Body.end());
    return Aml;
}

// Method (MTH1) { Store (Add (Add (... Add (One, One) ..., One), One), Local0) }
std::vector<uint8_t> NestedAdds() {
    std::vector<uint8_t> Body = {0x70};
    Body.insert(Body.end(), Depth, 0x72);
    Body.insert(Body.end(), {0x01, 0x01, 0x00});
    for (uint32_t Level = 1; Level < Depth; ++Level) Body.insert(Body.end(), {0x01, 0x00});
    Body.push_back(0x60);
    std::vector<uint8_t> Aml = {0x14};
    PutPkgLength(Aml, static_cast<uint32_t>(4 + 5 + Body.size()));
    Aml.insert(Aml.end(), {'M', 'T', 'H', '1', 0x00});
    Aml.insert(Aml.end(), Body.begin(), Body.end());
    return Aml;
}

// Name (PKG0, Package (1) { Package (1) { ... Package (1) { One } } })
std::vector<uint8_t> NestedPackages() {
    std::vector<uint8_t> Aml = {0x08, 'P', 'K', 'G', '0'};
    for (uint32_t Level = 0; Level < Depth; ++Level) {
        Aml.push_back(0x12);
        PutPkgLength(Aml, (Depth - Level) * 6);
        Aml.push_back(0x01);
    }
    Aml.push_back(0x01);
    return Aml;
}

std::string ReadText(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

struct NestingCase {
    const char* Name;
    std::vector<uint8_t> (*Build)();
    const char* Innermost;  // text the complete disassembly holds at its deepest level
};

class DeepNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(DeepNesting, EndsCleanlyAndNeverClaimsAnIncompleteTable) {
    const NestingCase& Case = GetParam();
    fs::path Work = fs::temp_directory_path() / ("velt-hostile-" + std::to_string(::getpid()) + "-" + Case.Name);
    fs::remove_all(Work);
    fs::create_directories(Work);
    struct Cleanup {
        fs::path Dir;
        ~Cleanup() { fs::remove_all(Dir); }
    } RemoveWork{Work};
    std::vector<uint8_t> Bytes = Table(Case.Build());
    {
        std::ofstream Out(Work / "deep.aml", std::ios::binary);
        Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }
    std::string Command =
        "cd '" + Work.string() + "' && ulimit -f 524288 && '" VELT_BINARY "' -vs -d deep.aml >out.txt 2>err.txt";
    int Raw = std::system(Command.c_str());
    ASSERT_TRUE(WIFEXITED(Raw));
    // The shell reports a velt ended by a signal (SIGXFSZ at the file
    // limit, a crash) as 128 plus the signal number.
    int Exit = WEXITSTATUS(Raw);
    ASSERT_LT(Exit, 128) << Case.Name << ": velt ended by signal " << Exit - 128;
    std::string Err = ReadText(Work / "err.txt");
    if (Exit == 0) {
        std::string Dsl = ReadText(Work / "deep.dsl");
        EXPECT_NE(Dsl.find(Case.Innermost), std::string::npos) << Case.Name;
        ASSERT_GE(Dsl.size(), 3u);
        EXPECT_EQ(Dsl.substr(Dsl.size() - 3), "}\n\n") << Case.Name << ": the definition block is not closed";
        EXPECT_NE(Err.find("Disassembly completed"), std::string::npos) << Case.Name;
    } else {
        EXPECT_EQ(Exit, 255) << Case.Name;
        EXPECT_NE(Err.find("Could not parse ACPI tables, AE_"), std::string::npos) << Case.Name << ": " << Err;
        EXPECT_EQ(Err.find("Disassembly completed"), std::string::npos) << Case.Name;
    }
}

std::string CaseName(const ::testing::TestParamInfo<NestingCase>& Info) { return Info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Hostile, DeepNesting, ::testing::Values(NestingCase{"Adds", NestedAdds, "Add (One, One)"}),
                         CaseName);

// Nested blocks: the indentation stops growing at a fixed depth, so the text
// grows linearly with the nesting and stays well inside the file limit.
INSTANTIATE_TEST_SUITE_P(HostileBlocks, DeepNesting,
                         ::testing::Values(NestingCase{"Ifs", NestedIfs, "Noop"},
                                           NestingCase{"Packages", NestedPackages, "One"}),
                         CaseName);

}  // namespace
