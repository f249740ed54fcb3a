// Hostile AML that is too large for a fixture: terms nested far deeper than
// any real table, built here with correct lengths and checksum and
// disassembled by the real binary. A table nested just inside the parser's
// limit disassembles completely; one nested 100,000 levels deep fails with
// a message naming the limit, a non-zero exit status and an empty .dsl.
// velt runs with a 64 MB limit on the files it writes, so that a regression that
// prints deep nesting again cannot fill the disk.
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

#include "engine/parser.h"

namespace {

namespace fs = std::filesystem;
using velt::PsMaxNestingDepth;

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
std::vector<uint8_t> NestedIfs(uint32_t Depth) {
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
std::vector<uint8_t> NestedAdds(uint32_t Depth) {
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
std::vector<uint8_t> NestedPackages(uint32_t Depth) {
    std::vector<uint8_t> Aml = {0x08, 'P', 'K', 'G', '0'};
    for (uint32_t Level = 0; Level < Depth; ++Level) {
        Aml.push_back(0x12);
        PutPkgLength(Aml, (Depth - Level) * 6);
        Aml.push_back(0x01);
    }
    Aml.push_back(0x01);
    return Aml;
}

// Scope (\) { Scope (\) { ... Noop } }, read by the first pass over the table.
std::vector<uint8_t> NestedScopes(uint32_t Depth) {
    std::vector<uint8_t> Aml;
    Aml.reserve(Depth * 7 + 1);
    for (uint32_t Level = 0; Level < Depth; ++Level) {
        Aml.push_back(0x10);
        PutPkgLength(Aml, (Depth - Level) * 7);
        Aml.insert(Aml.end(), {'\\', 0x00});
    }
    Aml.push_back(0xA3);
    return Aml;
}

std::string ReadText(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

struct NestingCase {
    const char* Name;
    std::vector<uint8_t> (*Build)(uint32_t Depth);
    const char* Innermost;  // text the complete disassembly holds at its deepest level
};

struct RunResult {
    int Exit;
    std::string Err;
    std::string Dsl;
};

// Disassembles the table in a folder of its own, removed afterwards.
RunResult Disassemble(const char* Name, const std::vector<uint8_t>& Bytes) {
    fs::path Work = fs::temp_directory_path() / ("velt-hostile-" + std::to_string(::getpid()) + "-" + Name);
    fs::remove_all(Work);
    fs::create_directories(Work);
    {
        std::ofstream Out(Work / "deep.aml", std::ios::binary);
        Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }
    std::string Command =
        "cd '" + Work.string() + "' && ulimit -f 65536 && '" VELT_BINARY "' -vs -d deep.aml >out.txt 2>err.txt";
    int Raw = std::system(Command.c_str());
    RunResult Result{};
    // The shell reports a velt ended by a signal (SIGXFSZ at the file
    // limit, a crash) as 128 plus the signal number.
    Result.Exit = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128;
    Result.Err = ReadText(Work / "err.txt");
    Result.Dsl = ReadText(Work / "deep.dsl");
    fs::remove_all(Work);
    return Result;
}

class DeepNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(DeepNesting, InsideTheLimitDisassemblesCompletely) {
    const NestingCase& Case = GetParam();
    // A little room below the limit for the levels the table's own
    // structure adds (the method or name around the nesting).
    RunResult Result = Disassemble(Case.Name, Table(Case.Build(PsMaxNestingDepth - 8)));
    ASSERT_EQ(Result.Exit, 0) << Case.Name << ": " << Result.Err.substr(0, 600);
    EXPECT_NE(Result.Err.find("Disassembly completed"), std::string::npos) << Case.Name;
    EXPECT_NE(Result.Dsl.find(Case.Innermost), std::string::npos) << Case.Name;
    ASSERT_GE(Result.Dsl.size(), 3u);
    EXPECT_EQ(Result.Dsl.substr(Result.Dsl.size() - 3), "}\n\n") << Case.Name << ": the definition block is not closed";
}

TEST_P(DeepNesting, PastTheLimitFailsWithAMessageAndAnEmptyDsl) {
    const NestingCase& Case = GetParam();
    RunResult Result = Disassemble(Case.Name, Table(Case.Build(100000)));
    EXPECT_EQ(Result.Exit, 255) << Case.Name;
    EXPECT_NE(Result.Err.find("ACPI Error: AML nested more than " + std::to_string(PsMaxNestingDepth) + " levels deep"),
              std::string::npos)
        << Case.Name << ": " << Result.Err.substr(0, 600);
    EXPECT_NE(Result.Err.find("Could not parse ACPI tables, AE_STACK_OVERFLOW"), std::string::npos) << Case.Name;
    EXPECT_EQ(Result.Err.find("Disassembly completed"), std::string::npos) << Case.Name;
    EXPECT_EQ(Result.Dsl, "") << Case.Name << ": a failed disassembly wrote into deep.dsl";
}

std::string CaseName(const ::testing::TestParamInfo<NestingCase>& Info) { return Info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Hostile, DeepNesting,
                         ::testing::Values(NestingCase{"Adds", NestedAdds, "Add (One, One"},
                                           NestingCase{"Ifs", NestedIfs, "Noop"},
                                           NestingCase{"Packages", NestedPackages, "One"},
                                           NestingCase{"Scopes", NestedScopes, "Noop"}),
                         CaseName);

}  // namespace
