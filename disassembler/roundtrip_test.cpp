// Round trip over the firmware corpus: every DSDT and SSDT is disassembled
// with the real binary and the .dsl compiled again; the AML after the table
// header must come back byte for byte. The tables run in parallel, each in
// its own folder under a temporary directory. Every table that does not come
// back is listed with its cause: the first compiler error, or the first line
// where the disassembly of the recompiled table differs from the first one,
// and a count per cause closes the report.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/parser.h"
#include "engine/walkstate.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t HeaderSize = 36;

std::vector<uint8_t> ReadFile(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

// Runs a command line in Folder; returns the wait status.
int Run(const fs::path& Folder, const std::string& Arguments) {
    std::string Command =
        "cd '" + Folder.string() + "' && timeout 60 '" VELT_BINARY "' " + Arguments + " >>out.txt 2>&1";
    return std::system(Command.c_str());
}

enum class Outcome { Match, DisassemblyCrashed, DisassemblyFailed, CompileFailed, Differs };

struct Result {
    std::string Table;
    Outcome What = Outcome::Match;
    std::string Detail;
    std::string Cause;  // short class of the failure, for the summary
    uint64_t AmlHash = 0;  // of the recompiled table, 0 when none was written
    std::vector<std::string> UnknownNames;  // "Unknown reserved name" warnings of the recompile
};

std::vector<std::string> ReadLines(const fs::path& Path) {
    std::vector<std::string> Lines;
    std::ifstream Stream(Path);
    for (std::string Line; std::getline(Stream, Line);) Lines.push_back(Line);
    return Lines;
}

// FNV-1a over the bytes of a recompiled table.
uint64_t HashOf(const std::vector<uint8_t>& Bytes) {
    uint64_t Hash = 0xCBF29CE484222325ull;
    for (uint8_t Byte : Bytes) Hash = (Hash ^ Byte) * 0x100000001B3ull;
    return Hash;
}

// The names of the "Unknown reserved name (_XYZ)" warnings of a compiler log.
std::vector<std::string> UnknownReservedNames(const fs::path& Log) {
    std::vector<std::string> Names;
    static const std::string Marker = "Unknown reserved name (";
    for (const std::string& Line : ReadLines(Log)) {
        size_t At = Line.find(Marker);
        if (At != std::string::npos) Names.push_back(Line.substr(At + Marker.size(), 4));
    }
    return Names;
}

// The text of a line without its indentation.
std::string Trimmed(const std::string& Line) {
    size_t Start = Line.find_first_not_of(' ');
    return Start == std::string::npos ? std::string() : Line.substr(Start);
}

// The first error of a compiler log, with the source line it points at.
// Whether a line is a data term alone: a constant, an integer, a string, a
// Local, an Arg or a NameString such as "OLDV" or "\\_SB.PCI0.FLAG".
bool IsBareTerm(const std::string& Text) {
    if (Text.empty()) return false;
    static const char* const Constants[] = {"Zero", "One", "Ones"};
    for (const char* Constant : Constants) {
        if (Text == Constant) return true;
    }
    if (Text.front() == '"' && Text.back() == '"') return true;
    if (Text.rfind("0x", 0) == 0 && Text.find_first_not_of("0123456789ABCDEFabcdef", 2) == std::string::npos) return true;
    if ((Text.rfind("Local", 0) == 0 || Text.rfind("Arg", 0) == 0) && std::isdigit(static_cast<unsigned char>(Text.back())) &&
        Text.size() <= 6) {
        return true;
    }
    for (char C : Text) {
        if (!(std::isupper(static_cast<unsigned char>(C)) || std::isdigit(static_cast<unsigned char>(C)) ||
              C == '_' || C == '.' || C == '\\' || C == '^')) {
            return false;
        }
    }
    return true;
}

// Dsl is the compiled source, for the line before the one an error points at.
std::string FirstCompileError(const fs::path& Log, const fs::path& Dsl, std::string& Cause) {
    std::vector<std::string> Lines = ReadLines(Log);
    for (size_t I = 0; I < Lines.size(); ++I) {
        if (Lines[I].rfind("Error ", 0) != 0) continue;
        // "Error    4103 -     ^ message": the number, then the message after the caret.
        std::string Number = Trimmed(Lines[I].substr(5));
        Number = Number.substr(0, Number.find(' '));
        // The caret stands before the message, or after it when the column
        // lies beyond the message's width.
        size_t Dash = Lines[I].find(" - ");
        std::string Message;
        for (char C : Lines[I].substr(Dash == std::string::npos ? 0 : Dash + 3)) {
            if (C == '^') continue;
            if (C == ' ' && (Message.empty() || Message.back() == ' ')) continue;
            Message.push_back(C);
        }
        while (!Message.empty() && Message.back() == ' ') Message.pop_back();
        Cause = "compile error " + Number;
        // AML allows any term as a statement; ASL has no way to write a
        // package, a constant, a Local or an Arg standing alone (padding
        // after a Return, or operands a wrong argument count left over).
        static const char* const DataTerms[] = {"PACKAGE", "ZERO", "ONE", "ONES", "INTEGER", "LOCAL", "ARG",
                                                "STRING_LITERAL", "BUFFER"};
        bool DataTerm = false;
        for (const char* Term : DataTerms) {
            DataTerm = DataTerm || Lines[I].find(std::string("unexpected PARSEOP_") + Term) != std::string::npos;
        }
        std::string Source = I > 0 ? Trimmed(Lines[I - 1]) : std::string();
        // A name alone as a statement reads as a call without its
        // parentheses, and a constant alone as the start of an
        // expression: the error comes at the term after it.
        if (!DataTerm && Lines[I].find("syntax error, unexpected") != std::string::npos) {
            std::vector<std::string> Text = ReadLines(Dsl);
            size_t Colon = Source.find(':');
            size_t Number = Colon == std::string::npos ? 0 : std::strtoul(Source.substr(Source.rfind(' ', Colon) + 1).c_str(), nullptr, 10);
            for (size_t L = Number > 1 ? Number - 2 : 0; L > 0 && L < Text.size(); --L) {
                std::string Before = Trimmed(Text[L]);
                if (Before.empty()) continue;
                DataTerm = IsBareTerm(Before);
                break;
            }
        }
        if (DataTerm) Cause += ", a data term stands as a statement";
        return "error " + Number + " " + Message + " at `" + Source + "`";
    }
    Cause = "compile failed without an error";
    return "no AML and no error in the log";
}

// A line with every hexadecimal literal replaced by its decimal value, so
// that 0x0000000A and 0x0A compare equal.
std::string WithoutIntegerWidths(const std::string& Line) {
    std::string Out;
    for (size_t I = 0; I < Line.size();) {
        if (Line.compare(I, 2, "0x") == 0 && I + 2 < Line.size() && std::isxdigit(static_cast<unsigned char>(Line[I + 2]))) {
            size_t End = I + 2;
            while (End < Line.size() && std::isxdigit(static_cast<unsigned char>(Line[End]))) ++End;
            Out += std::to_string(std::strtoull(Line.substr(I + 2, End - I - 2).c_str(), nullptr, 16));
            I = End;
        } else {
            Out += Line[I++];
        }
    }
    return Out;
}

// The body of a disassembly (from the DefinitionBlock line on: the header
// comments name different files), with the number of each line kept.
struct BodyLine {
    size_t Number;
    std::string Text;
};

std::vector<BodyLine> Body(const std::vector<std::string>& Lines) {
    size_t I = 0;
    while (I < Lines.size() && Lines[I].rfind("DefinitionBlock", 0) != 0) ++I;
    std::vector<BodyLine> Out;
    for (++I; I < Lines.size(); ++I) {
        std::string Text = Trimmed(Lines[I]);
        if (Text == "{" && I + 1 < Lines.size() && Trimmed(Lines[I + 1]) == "}" && !Out.empty()) {
            Out.back().Text += " {}";
            ++I;
            continue;
        }
        if (Text.empty()) continue;
        // A call without arguments is the bare name in AML; whether it is
        // printed with "()" depends on what the disassembler knew of it.
        for (size_t At; (At = Text.find(" ()")) != std::string::npos;) Text.erase(At, 3);
        Out.push_back({I + 1, Text});
    }
    return Out;
}

// Whether a table holds External opcodes, found by parsing its AML with
// the engine (method bodies stay unparsed: an External stands outside
// them). A byte 0x15 alone says nothing: it is as often a package length.
// The engine's globals are not shared between threads, so every table is
// classified before the round trips start.
bool HasExternalOpcodes(const std::vector<uint8_t>& Table) {
    if (Table.size() <= HeaderSize || velt::NsRootInitialize() != velt::AE_OK) return false;
    const uint8_t* Aml = Table.data() + HeaderSize;
    velt::ParseOp* Root = velt::PsCreateScopeOp(Aml);
    velt::WalkState* Walk = velt::DsCreateWalkState(1, nullptr, nullptr, nullptr);
    bool Found = false;
    if (Root != nullptr && Walk != nullptr &&
        velt::DsInitAmlWalk(Walk, Root, nullptr, Aml, static_cast<uint32_t>(Table.size() - HeaderSize), nullptr,
                            1) == velt::AE_OK) {
        Walk->WalkFlags = (Walk->WalkFlags & ~velt::WalkDeleteTree) | velt::WalkDisassemble;
        (void)velt::PsParseAml(Walk);  // a parse failure keeps what was read before it
        for (velt::ParseOp* Op = Root; Op != nullptr && !Found; Op = velt::PsGetDepthNext(Root, Op)) {
            Found = Op->AmlCode == velt::AML_EXTERNAL_OP;
        }
    }
    velt::PsDeleteParseTree(Root);
    velt::PsReleaseModuleCode();
    velt::NsTerminate();
    return Found;
}

// Sets the disassembly of the input against that of the recompiled table
// and names the first construct that did not come back.
std::string CompareDisassemblies(const fs::path& First, const fs::path& Second, std::string& Cause) {
    std::vector<BodyLine> A = Body(ReadLines(First));
    std::vector<BodyLine> B = Body(ReadLines(Second));
    size_t FirstWidth = SIZE_MAX;
    for (size_t I = 0; I < std::min(A.size(), B.size()); ++I) {
        if (A[I].Text == B[I].Text) continue;
        if (WithoutIntegerWidths(A[I].Text) == WithoutIntegerWidths(B[I].Text)) {
            if (FirstWidth == SIZE_MAX) FirstWidth = I;
            continue;
        }
        Cause = "ASL text differs";
        return "t.dsl line " + std::to_string(A[I].Number) + " `" + A[I].Text + "` comes back as `" + B[I].Text + "`";
    }
    if (A.size() != B.size()) {
        Cause = "ASL text differs";
        return "the recompiled table disassembles to " + std::to_string(B.size()) + " lines instead of " +
               std::to_string(A.size());
    }
    std::string Detail;
    if (FirstWidth != SIZE_MAX) {
        Cause = "integers encoded wider than their values";
        Detail = "integers wider than their values, first at t.dsl line " + std::to_string(A[FirstWidth].Number) +
                  " `" + A[FirstWidth].Text + "`";
    }
    if (!Detail.empty()) return Detail;
    Cause = "same ASL, other encoding";
    return "the same ASL text: an encoding the compiler does not choose (such as a package length wider than "
           "needed)";
}

// The other definition blocks of the machine a table comes from.
std::vector<fs::path> SiblingsOf(const fs::path& Table) {
    std::vector<fs::path> Siblings;
    for (const auto& File : fs::directory_iterator(Table.parent_path())) {
        std::string Name = File.path().filename().string();
        if (File.path() != Table && (Name.rfind("DSDT", 0) == 0 || Name.rfind("SSDT", 0) == 0)) {
            Siblings.push_back(File.path());
        }
    }
    std::sort(Siblings.begin(), Siblings.end());
    return Siblings;
}

// "-e e0.dat,e1.dat,... " with the tables copied into Work, or nothing.
std::string SiblingOption(const std::vector<fs::path>& Siblings, const fs::path& Work) {
    std::string Option;
    for (size_t I = 0; I < Siblings.size(); ++I) {
        char Name[32];
        std::snprintf(Name, sizeof(Name), "e%zu.dat", I);
        fs::copy_file(Siblings[I], Work / Name, fs::copy_options::overwrite_existing);
        Option += I == 0 ? "-e " : ",";
        Option += Name;
    }
    return Option.empty() ? Option : Option + " ";
}

// One round trip of Table in the folder Work. With WithSiblings the other
// tables of its machine are given to -e, so that calls to their methods get
// the right argument count; with Symbolic the disassembly uses -ds. When the
// AML differs, the recompiled table is disassembled the same way and its text
// set against the first.
Result RoundTrip(const fs::path& Table, const fs::path& Work, bool WithSiblings, bool Symbolic) {
    std::vector<fs::path> Siblings = SiblingsOf(Table);
    Result R;
    R.Table = Table.parent_path().filename().string() + "/" + Table.filename().string();
    fs::create_directories(Work);
    fs::copy_file(Table, Work / "t.dat", fs::copy_options::overwrite_existing);
    const std::string Mode = Symbolic ? "-ds " : "";
    std::string Disassemble = (WithSiblings ? SiblingOption(Siblings, Work) : std::string()) + Mode + "-d t.dat";
    int Status = Run(Work, Disassemble);
    // The shell reports a signal as 128 + its number, timeout as 124; -1 from
    // velt itself is 255.
    int Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    if (Exit == 124 || (Exit > 128 && Exit < 255)) {
        R.What = Outcome::DisassemblyCrashed;
        return R;
    }
    if (!fs::exists(Work / "t.dsl") || fs::file_size(Work / "t.dsl") == 0) {
        R.What = Outcome::DisassemblyFailed;
        return R;
    }
    fs::path CompileLog = Work / "out.txt";
    uintmax_t LogStart = fs::file_size(CompileLog);
    Run(Work, "-oa t.dsl");
    std::vector<uint8_t> Original = ReadFile(Work / "t.dat");
    std::vector<uint8_t> Again = ReadFile(Work / "t.aml");
    {
        // The warnings of this compile only: the log also holds the
        // disassembler's lines.
        std::ifstream Log(CompileLog);
        Log.seekg(static_cast<std::streamoff>(LogStart));
        std::ofstream(Work / "compile.txt") << Log.rdbuf();
        R.UnknownNames = UnknownReservedNames(Work / "compile.txt");
    }
    if (Again.size() >= HeaderSize) R.AmlHash = HashOf(Again);
    if (Again.size() < HeaderSize) {
        R.What = Outcome::CompileFailed;
        R.Detail = FirstCompileError(Work / "out.txt", Work / "t.dsl", R.Cause);
        return R;
    }
    uint32_t Length = Original.size() >= 8 ? Original[4] | (Original[5] << 8) | (Original[6] << 16) |
                                                 (static_cast<uint32_t>(Original[7]) << 24)
                                           : 0;
    if (Length > Original.size()) Length = static_cast<uint32_t>(Original.size());
    Original.resize(std::max<size_t>(Length, HeaderSize));
    size_t Common = std::min(Original.size(), Again.size());
    size_t At = HeaderSize;
    while (At < Common && Original[At] == Again[At]) ++At;
    if (At != Original.size() || Again.size() != Original.size()) {
        R.What = Outcome::Differs;
        char Text[96];
        std::snprintf(Text, sizeof(Text), "first difference at 0x%zX (lengths %zu and %zu)", At, Original.size(),
                      Again.size());
        R.Detail = Text;
        // The disassembly of the recompiled table, set against the first
        // one, names the construct that did not come back.
        fs::copy_file(Work / "t.aml", Work / "r.aml", fs::copy_options::overwrite_existing);
        Run(Work, (WithSiblings ? SiblingOption(Siblings, Work) : std::string()) + Mode + "-d r.aml");
        R.Detail += "; " + CompareDisassemblies(Work / "t.dsl", Work / "r.dsl", R.Cause);
        return R;
    }
    fs::remove_all(Work);
    return R;
}

// A table is first taken alone; when it does not come back, again with the
// other definition blocks of its machine given to -e, the way a user
// disassembles an SSDT whose calls go to methods of the DSDT. The second try
// counts when it comes back or at least compiles where the first did not.
Result RoundTripWithSiblings(const fs::path& Table, const fs::path& Work, bool Symbolic) {
    Result Alone = RoundTrip(Table, Work, false, Symbolic);
    if (Alone.What == Outcome::Match || Alone.What == Outcome::DisassemblyCrashed) return Alone;
    if (SiblingsOf(Table).empty()) return Alone;
    Result Together = RoundTrip(Table, Work / "e", true, Symbolic);
    bool Better = Together.What == Outcome::Match || Together.What == Outcome::DisassemblyCrashed ||
                  (Alone.What == Outcome::CompileFailed && Together.What == Outcome::Differs);
    if (!Better) {
        fs::remove_all(Work / "e");
        return Alone;
    }
    Together.Detail = "with -e: " + Together.Detail;
    return Together;
}

// The DSDTs and SSDTs of the corpus, sorted.
std::vector<fs::path> CorpusTables() {
    std::vector<fs::path> Tables;
    fs::path Corpus = fs::path(VELT_CORPUS_DIR) / "tables";
    if (!fs::exists(Corpus)) return Tables;
    for (const auto& Folder : fs::directory_iterator(Corpus)) {
        if (!Folder.is_directory()) continue;
        for (const auto& File : fs::directory_iterator(Folder.path())) {
            std::string Name = File.path().filename().string();
            if (Name.rfind("DSDT", 0) == 0 || Name.rfind("SSDT", 0) == 0) Tables.push_back(File.path());
        }
    }
    std::sort(Tables.begin(), Tables.end());
    return Tables;
}

// The round trip of every table, in parallel, table I in Temp/I.
std::vector<Result> RoundTrips(const std::vector<fs::path>& Tables, const fs::path& Temp, bool Symbolic) {
    std::vector<Result> Results(Tables.size());
    std::atomic<size_t> NextTable{0};
    unsigned Workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> Pool;
    for (unsigned W = 0; W < Workers; ++W) {
        Pool.emplace_back([&] {
            for (size_t I; (I = NextTable++) < Tables.size();) {
                Results[I] = RoundTripWithSiblings(Tables[I], Temp / std::to_string(I), Symbolic);
            }
        });
    }
    for (std::thread& T : Pool) T.join();
    return Results;
}

// '_' names the corpus declares that no ACPI version defines; every other
// name a recompile warns about is missing from the reserved-name table.
bool DefinedByNoAcpiVersion(const std::string& Name) {
    static const char* const Names[] = {"_ATI", "_CFG", "_IND", "_S5D", "_SAN", "_SEM", "_SHT", "_VPC", "_WOV"};
    return std::find(std::begin(Names), std::end(Names), Name) != std::end(Names);
}

TEST(DmRoundTripCorpus, TablesCompileBackToTheSameAml) {
    std::vector<fs::path> Tables = CorpusTables();
    if (Tables.empty()) GTEST_SKIP() << "no corpus";

    // Classified before the round trips start: the engine's globals are
    // not shared between threads.
    std::vector<char> Externals(Tables.size());
    for (size_t I = 0; I < Tables.size(); ++I) Externals[I] = HasExternalOpcodes(ReadFile(Tables[I]));
    fs::path Temp = fs::temp_directory_path() / ("velt-roundtrip-" + std::to_string(::getpid()));
    std::vector<Result> Results = RoundTrips(Tables, Temp, false);

    std::map<std::string, size_t> Unknown;
    for (const Result& R : Results) {
        for (const std::string& Name : R.UnknownNames) {
            if (!DefinedByNoAcpiVersion(Name)) ++Unknown[Name];
        }
    }
    for (const auto& [Name, Count] : Unknown) {
        ADD_FAILURE() << Count << " \"Unknown reserved name\" warnings for " << Name << ", which ACPI defines";
    }

    size_t Counts[5] = {};
    size_t WithExternals = 0;
    size_t WithExternalsMatched = 0;
    for (size_t I = 0; I < Results.size(); ++I) {
        ++Counts[static_cast<int>(Results[I].What)];
        WithExternals += Externals[I] != 0;
        WithExternalsMatched += Externals[I] != 0 && Results[I].What == Outcome::Match;
    }
    std::printf("Round trip: %zu of %zu tables give identical AML; %zu crashed, %zu not disassembled, "
                "%zu not compiled, %zu differ; %zu of the %zu tables with External opcodes identical\n",
                Counts[0], Tables.size(), Counts[1], Counts[2], Counts[3], Counts[4], WithExternalsMatched,
                WithExternals);
    // Every failure is listed with its cause; the first ones stay in their
    // folders for a closer look, the rest go.
    std::map<std::string, size_t> Causes;
    size_t Kept = 0;
    for (size_t I = 0; I < Results.size(); ++I) {
        const Result& R = Results[I];
        if (R.What == Outcome::Match) continue;
        ++Causes[R.Cause.empty() ? "disassembly failed" : R.Cause];
        fs::path Folder = Temp / std::to_string(I);
        static const char* const Names[] = {"match", "crashed", "not disassembled", "not compiled", "differs"};
        std::printf("  %s: %s: %s", R.Table.c_str(), Names[static_cast<int>(R.What)], R.Detail.c_str());
        if (Kept < 15 || R.What == Outcome::DisassemblyCrashed) {
            std::printf(" (kept in %s)", Folder.c_str());
            ++Kept;
        } else {
            fs::remove_all(Folder);
        }
        std::printf("\n");
    }
    std::printf("Causes:\n");
    for (const auto& [Cause, Count] : Causes) std::printf("  %4zu  %s\n", Count, Cause.c_str());
    EXPECT_EQ(Counts[static_cast<int>(Outcome::DisassemblyCrashed)], 0u);
    // Tables with integers or package lengths wider than needed, or
    // constructs the compiler rejects, cannot come back (the causes above);
    // the rest must.
    EXPECT_GE(Counts[static_cast<int>(Outcome::Match)], 304u);
}

// The symbolic disassembly (-ds) of every table recompiles to the bytes the
// classic disassembly recompiles to: the same tables come back, table for
// table, and where the AML differs from the input, it differs alike.
TEST(DmRoundTripCorpus, SymbolicDisassemblyCompilesToTheClassicAml) {
    std::vector<fs::path> Tables = CorpusTables();
    if (Tables.empty()) GTEST_SKIP() << "no corpus";

    fs::path Temp = fs::temp_directory_path() / ("velt-roundtrip-symbolic-" + std::to_string(::getpid()));
    std::vector<Result> Classic = RoundTrips(Tables, Temp / "classic", false);
    std::vector<Result> Symbolic = RoundTrips(Tables, Temp / "symbolic", true);
    size_t Same[2] = {};
    size_t Differ = 0;
    for (size_t I = 0; I < Tables.size(); ++I) {
        Same[0] += Classic[I].What == Outcome::Match;
        Same[1] += Symbolic[I].What == Outcome::Match;
        if (Classic[I].What == Symbolic[I].What && Classic[I].AmlHash == Symbolic[I].AmlHash) continue;
        ++Differ;
        ADD_FAILURE() << Symbolic[I].Table << ": the symbolic disassembly (kept in " << (Temp / "symbolic").string()
                      << "/" << I << ") recompiles otherwise than the classic one; symbolic: " << Symbolic[I].Detail
                      << "; classic: " << Classic[I].Detail;
    }
    std::printf("Symbolic round trip: %zu of %zu tables give identical AML (classic: %zu); %zu recompile otherwise "
                "than the classic disassembly\n",
                Same[1], Tables.size(), Same[0], Differ);
    if (Differ == 0) fs::remove_all(Temp);
}

}  // namespace
