// Golden-test runner: runs the real velt binary on fixture files and compares
// exit statuses, standard output, standard error and output files exactly.
//
// A fixture is one .test file made of directive lines followed by sections:
//
//   RUN: velt -vs input.asl          one or more command lines, run in order
//   EXIT: 0                          expected status of each RUN, in order
//   MASK: <regex> => <text>          extra masking applied to every output
//   --- FILE input.asl               a text file written into the work folder
//   --- FILE table.dat hex           a binary file written from hex pairs
//   --- EXPECT stdout                expected standard output of all runs
//   --- EXPECT stderr                expected standard error of all runs
//   --- EXPECT file out.dsl          expected text of an output file
//   --- EXPECT file out.aml hex      expected bytes of an output file (hex dump)
//   --- ABSENT out.aml               the file must not exist after the runs
//   --- SAME a.aml b.aml             two output files must hold the same bytes
//
// Lines starting with "#" before the first section are comments. In hex
// sections, text up to ": " on a line is an offset and "#" starts a comment.
// Every run happens in a fresh temporary folder; a local date and time of the
// form "Sun Dec 20 21:37:48 2026" is masked as <DATE>, and the source line of
// an engine message, "(20121220/nsaccess-237)", as "(20121220/nsaccess-N)".
//
// Usage: golden_runner --velt <binary> [--source <dir>] [--update] <dir|file>...
// "%S" in a RUN line is replaced by the source directory.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes each golden fixture through parsing, running and comparing, in a temporary folder of its
// own. The main function collects the fixture files and hands them one by one to RunFixture, which
// has the text parsed, writes the input files, runs all commands in order and only then checks the
// outputs. Differences are gathered in a report instead of ending the check at the first one.
// Sections remember their line positions in the fixture, so that in update mode the actual output
// and exit statuses can be put back into the same file.
struct Section {
    // SAME is accepted too, and is the one kind that fills Other.
    std::string Kind;     // FILE, EXPECT, ABSENT
    std::string Target;   // stdout, stderr, or a file name
    std::string Other;    // the second file of SAME
    // For FILE the body is decoded to bytes before it is written; for EXPECT the comparison is
    // made on hex dumps and no masks are applied.
    bool Hex = false;
    std::string Body;
    size_t HeaderLine = 0;  // index into the fixture's lines, for --update
    // A half-open range of fixture lines, [BodyBegin, BodyEnd). The two are equal for a section
    // without a body, such as ABSENT.
    size_t BodyBegin = 0, BodyEnd = 0;
};

struct Fixture {
    std::vector<std::string> Runs;
    // Has one entry per run once parsing has succeeded; statuses the fixture leaves out are taken
    // as 0.
    std::vector<int> Exits;
    // Applied in the order they stand in the fixture, so a later mask sees the text an earlier one
    // produced.
    std::vector<std::pair<std::regex, std::string>> Masks;
    std::vector<Section> Sections;
    // The text as read, from which update mode builds the new file.
    std::vector<std::string> Lines;
};

std::string ReadWhole(const fs::path& Path, bool* Ok = nullptr) {
    std::ifstream In(Path, std::ios::binary);
    // Taken before the read, so it tells whether the file could be opened. An empty file and a
    // missing one both return an empty string, and only this flag separates them.
    if (Ok) *Ok = static_cast<bool>(In);
    std::ostringstream Buf;
    Buf << In.rdbuf();
    return Buf.str();
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. Blank lines inside
// the text are kept.
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos) {
            Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    return Lines;
}

std::string Trim(const std::string& S) {
    size_t B = S.find_first_not_of(" \t\r");
    if (B == std::string::npos) return "";
    size_t E = S.find_last_not_of(" \t\r");
    return S.substr(B, E - B + 1);
}

// Reads the lines once. Current is null while the header is being read and points to the open
// section afterwards; bodies are cut out at the end, when their ranges are known. On failure Error
// holds the reason and F may be partly filled. A file that cannot be read has no lines and ends as
// "no RUN line".
bool ParseFixture(const fs::path& Path, Fixture* F, std::string* Error) {
    F->Lines = SplitLines(ReadWhole(Path));
    Section* Current = nullptr;
    for (size_t I = 0; I < F->Lines.size(); ++I) {
        const std::string& Line = F->Lines[I];
        // This test comes first for every line, so a section body cannot itself contain a line
        // that starts with "--- ".
        if (Line.rfind("--- ", 0) == 0) {
            if (Current) Current->BodyEnd = I;
            std::istringstream Words(Line.substr(4));
            std::vector<std::string> W;
            for (std::string X; Words >> X;) W.push_back(X);
            Section S;
            size_t Next = 0;
            if (Next < W.size()) S.Kind = W[Next++];
            // The word "file" is optional here: "EXPECT file out.dsl" and "EXPECT out.dsl" both
            // give the target out.dsl.
            if (S.Kind == "EXPECT" && Next < W.size() && W[Next] == "file") ++Next;
            if (Next < W.size()) S.Target = W[Next++];
            if (S.Kind == "SAME" && Next < W.size()) S.Other = W[Next++];
            for (; Next < W.size(); ++Next)
                if (W[Next] == "hex") S.Hex = true;
            if (S.Kind == "SAME" && S.Other.empty()) {
                *Error = "line " + std::to_string(I + 1) + ": SAME needs two file names";
                return false;
            }
            if (S.Kind != "FILE" && S.Kind != "EXPECT" && S.Kind != "ABSENT" && S.Kind != "SAME") {
                *Error = "line " + std::to_string(I + 1) + ": unknown section " + S.Kind;
                return false;
            }
            S.HeaderLine = I;
            S.BodyBegin = I + 1;
            F->Sections.push_back(S);
            // Must be taken again after each push_back, which may move the sections in memory. The
            // previous section's BodyEnd is set before the push for the same reason.
            Current = &F->Sections.back();
            continue;
        }
        // Body lines are found later by their indices, so a "RUN:" or "#" inside a section is
        // plain text.
        if (Current) continue;
        if (Line.rfind("RUN:", 0) == 0) {
            F->Runs.push_back(Trim(Line.substr(4)));
        } else if (Line.rfind("EXIT:", 0) == 0) {
            // Values add up across lines: "EXIT: 0 1" is the same as two EXIT lines with 0 and 1.
            std::istringstream Words(Line.substr(5));
            int Value;
            while (Words >> Value) F->Exits.push_back(Value);
        } else if (Line.rfind("MASK:", 0) == 0) {
            std::string Rest = Line.substr(5);
            size_t Arrow = Rest.find(" => ");
            if (Arrow == std::string::npos) {
                *Error = "line " + std::to_string(I + 1) + ": MASK needs ' => '";
                return false;
            }
            // The pattern is trimmed, but the replacement is taken as it stands after the four
            // characters of the arrow, trailing blanks included. "MASK: [0-9]+ => N" gives the
            // pattern "[0-9]+" and the text "N".
            F->Masks.emplace_back(std::regex(Trim(Rest.substr(0, Arrow))), Rest.substr(Arrow + 4));
        } else if (!Trim(Line).empty() && Line[0] != '#') {
            *Error = "line " + std::to_string(I + 1) + ": unexpected text before sections";
            return false;
        }
    }
    if (Current) Current->BodyEnd = F->Lines.size();
    for (Section& S : F->Sections) {
        std::string Body;
        // Each line gets a newline, even the last one of a fixture that does not end in one.
        for (size_t I = S.BodyBegin; I < S.BodyEnd; ++I) Body += F->Lines[I] + "\n";
        S.Body = Body;
    }
    if (F->Runs.empty()) {
        *Error = "no RUN line";
        return false;
    }
    // Too many statuses is an error, while too few are filled up with 0, so a fixture whose runs
    // all succeed needs no EXIT line.
    if (F->Exits.size() > F->Runs.size()) {
        *Error = std::to_string(F->Exits.size()) + " EXIT values for " + std::to_string(F->Runs.size()) + " RUN lines";
        return false;
    }
    while (F->Exits.size() < F->Runs.size()) F->Exits.push_back(0);
    return true;
}

// Reads back what HexDump writes, and also looser hand-written hex. The line "0000: 53 53  SS"
// loses its offset and its ASCII column and gives the two bytes 53 53. Bytes are appended to the
// result, and on bad input those decoded so far remain in it.
bool ParseHex(const std::string& Text, std::string* Bytes) {
    for (const std::string& Raw : SplitLines(Text)) {
        std::string Line = Raw.substr(0, Raw.find('#'));
        // Only a colon near the start of the line can end an offset; one at position 10 or later
        // is left alone.
        size_t Colon = Line.find(": ");
        if (Colon != std::string::npos && Colon < 10) Line = Line.substr(Colon + 2);
        // An ASCII column after two blanks is ignored.
        size_t Ascii = Line.find("  ");
        // Two blanks end the hex part, so the pairs themselves must be separated by a single
        // blank.
        if (Ascii != std::string::npos) Line = Line.substr(0, Ascii);
        std::istringstream Words(Line);
        std::string W;
        while (Words >> W) {
            // Pairs may be run together, "5353" being the same as "53 53", but a word with an odd
            // number of digits is refused.
            if (W.size() % 2 != 0) return false;
            for (size_t I = 0; I < W.size(); I += 2) {
                char* End = nullptr;
                std::string Pair = W.substr(I, 2);
                long V = std::strtol(Pair.c_str(), &End, 16);
                // strtol stops at the first character that is no hex digit, so for "5G" End points
                // at the G and the pair is refused.
                if (*End != '\0') return false;
                Bytes->push_back(static_cast<char>(V));
            }
        }
    }
    return true;
}

// Turns bytes into lines of 16, so binary files can be compared, reported and updated by the same
// line-based code as text.
std::string HexDump(const std::string& Bytes) {
    std::string Out;
    char Buf[32];
    for (size_t I = 0; I < Bytes.size(); I += 16) {
        std::snprintf(Buf, sizeof Buf, "%04zX:", I);
        Out += Buf;
        std::string Ascii;
        for (size_t J = I; J < I + 16 && J < Bytes.size(); ++J) {
            unsigned char C = static_cast<unsigned char>(Bytes[J]);
            std::snprintf(Buf, sizeof Buf, " %02X", C);
            Out += Buf;
            Ascii += (C >= 0x20 && C < 0x7F) ? static_cast<char>(C) : '.';
        }
        // Pads a short last row by three blanks per missing byte to keep the ASCII column in line:
        // with 20 bytes, the second row gets 12 such gaps. A full row gets none.
        for (size_t J = Bytes.size(); J < I + 16; ++J) Out += "   ";
        Out += "  " + Ascii + "\n";
    }
    return Out;
}

// Used on actual output only, so a fixture's expected text must already contain the replacements.
// The fixture's own masks run after the date has become <DATE> but before engine line numbers are
// replaced.
std::string Mask(const Fixture& F, std::string Text) {
    // Static, so the pattern is compiled once for all fixtures.
    static const std::regex Date(
        "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[ 0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]{4}");
    Text = std::regex_replace(Text, Date, "<DATE>");
    for (const auto& [Pattern, Replacement] : F.Masks) Text = std::regex_replace(Text, Pattern, Replacement);
    // Engine messages end with "(version/module-line)"; the line identifies
    // the reporting place in the source and is not part of the output's meaning.
    static const std::regex EngineLine("\\((20121220/[A-Za-z0-9_]+)-[0-9]+\\)");
    Text = std::regex_replace(Text, EngineLine, "($1-N)");
    return Text;
}

// Splits at blanks and tabs outside double quotes. There are no escapes, and quotes may stand
// inside a word: velt -p "my out" a.asl gives four words, and a"b c"d gives the one word ab cd.
std::vector<std::string> SplitCommand(const std::string& Command) {
    std::vector<std::string> Words;
    std::string Word;
    // HaveWord is kept apart from the word's text so that "" yields an empty argument instead of
    // nothing.
    bool InQuotes = false, HaveWord = false;
    for (char C : Command) {
        if (C == '"') {
            InQuotes = !InQuotes;
            HaveWord = true;
        } else if ((C == ' ' || C == '\t') && !InQuotes) {
            if (HaveWord) Words.push_back(Word);
            Word.clear();
            HaveWord = false;
        } else {
            Word += C;
            HaveWord = true;
        }
    }
    if (HaveWord) Words.push_back(Word);
    return Words;
}

// Returns the exit status, or 128 plus the signal number for a process ended by a signal, so
// signal 11 is reported as 139. No shell is involved and execv does not search PATH, so the first
// word must be a path to the program.
int RunOne(const std::vector<std::string>& Argv, const fs::path& WorkDir, const fs::path& OutPath,
           const fs::path& ErrPath) {
    pid_t Pid = fork();
    if (Pid == 0) {
        if (chdir(WorkDir.c_str()) != 0) _exit(127);
        // Opened for appending because all runs of a fixture share these two files; the expected
        // stdout and stderr cover the runs together.
        int Out = open(OutPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int Err = open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // A program that reads its standard input gets end of file at once instead of waiting.
        int In = open("/dev/null", O_RDONLY);
        dup2(In, 0);
        dup2(Out, 1);
        dup2(Err, 2);
        std::vector<char*> Args;
        for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
        Args.push_back(nullptr);
        execv(Args[0], Args.data());
        // Reached only when execv fails. _exit leaves out the parent's exit handlers and its
        // buffered output, which the child holds as copies.
        _exit(127);
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    return 128 + WTERMSIG(Status);
}

struct Options {
    std::string Velt;
    std::string Source = ".";
    bool Update = false;
    bool Verbose = false;
};

// The search goes on behind the inserted text, so a replacement that itself contains From is not
// replaced again.
std::string ReplaceAll(std::string S, const std::string& From, const std::string& To) {
    for (size_t P = S.find(From); P != std::string::npos; P = S.find(From, P + To.size())) S.replace(P, From.size(), To);
    return S;
}

// The order matters: all input files first, then all runs, then all checks, then the update. A
// fixture that cannot be parsed or set up returns false even in update mode.
bool RunFixture(const fs::path& Path, const Options& Opt) {
    Fixture F;
    std::string Error;
    if (!ParseFixture(Path, &F, &Error)) {
        std::cout << "FAIL " << Path.string() << ": " << Error << "\n";
        return false;
    }
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char Template[] = "/tmp/velt-golden-XXXXXX";
    if (!mkdtemp(Template)) {
        std::cout << "FAIL " << Path.string() << ": cannot make a temporary folder\n";
        return false;
    }
    fs::path Root = Template;
    // The captured stdout and stderr lie beside this folder, not in it, so they cannot clash with
    // files the commands write there.
    fs::path Work = Root / "work";
    fs::create_directories(Work);
    for (const Section& S : F.Sections) {
        if (S.Kind != "FILE") continue;
        fs::path Target = Work / S.Target;
        // A target may name a subfolder, such as inc/a.asl.
        fs::create_directories(Target.parent_path());
        std::string Bytes;
        if (!S.Hex) {
            Bytes = S.Body;
        } else if (!ParseHex(S.Body, &Bytes)) {
            std::cout << "FAIL " << Path.string() << ": bad hex in FILE " << S.Target << "\n";
            return false;
        }
        std::ofstream(Target, std::ios::binary) << Bytes;
    }
    fs::path OutPath = Root / "stdout", ErrPath = Root / "stderr";
    bool Ok = true;
    std::string Report;
    for (size_t I = 0; I < F.Runs.size(); ++I) {
        // The source folder is put in before the split, so a fixture must quote "%S" for a path
        // with blanks to remain one argument.
        std::vector<std::string> Argv = SplitCommand(ReplaceAll(F.Runs[I], "%S", Opt.Source));
        if (!Argv.empty() && Argv[0] == "velt") Argv[0] = Opt.Velt;
        int Status = RunOne(Argv, Work, OutPath, ErrPath);
        // A wrong status does not stop the later runs. In update mode it still clears Ok, which is
        // what triggers the rewrite below.
        if (Status != F.Exits[I]) {
            Ok = false;
            Report += "  run " + std::to_string(I + 1) + " exited " + std::to_string(Status) + ", expected " +
                      std::to_string(F.Exits[I]) + "\n";
            if (Opt.Update) F.Exits[I] = Status;
        }
    }
    std::vector<std::string> NewLines = F.Lines;
    // Replace section bodies from the last one back, so earlier indices stay valid.
    std::vector<std::pair<const Section*, std::string>> Updates;
    for (const Section& S : F.Sections) {
        if (S.Kind == "ABSENT") {
            if (fs::exists(Work / S.Target)) {
                Ok = false;
                Report += "  " + S.Target + " exists but should not\n";
            }
            continue;
        }
        // Compares raw bytes without masks; the hex dumps are made only to show the first row that
        // differs.
        if (S.Kind == "SAME") {
            bool FirstExists = false, SecondExists = false;
            std::string First = ReadWhole(Work / S.Target, &FirstExists);
            std::string Second = ReadWhole(Work / S.Other, &SecondExists);
            if (!FirstExists || !SecondExists) {
                Ok = false;
                Report += "  missing output file " + (FirstExists ? S.Other : S.Target) + "\n";
            } else if (First != Second) {
                Ok = false;
                Report += "  " + S.Target + " and " + S.Other + " differ\n";
                std::vector<std::string> A = SplitLines(HexDump(First)), B = SplitLines(HexDump(Second));
                // Runs to the end of the longer dump, with "<end>" standing for the rows the
                // shorter one lacks.
                for (size_t L = 0; L < std::max(A.size(), B.size()); ++L) {
                    std::string X = L < A.size() ? A[L] : "<end>", Y = L < B.size() ? B[L] : "<end>";
                    if (X == Y) continue;
                    Report += "    first difference at line " + std::to_string(L + 1) + "\n    " + S.Target + ": " + X +
                              "\n    " + S.Other + ": " + Y + "\n";
                    break;
                }
            }
            continue;
        }
        if (S.Kind != "EXPECT") continue;
        // The names stdout and stderr are reserved for the captured streams; other targets are
        // looked up in the work folder.
        fs::path Actual = S.Target == "stdout" ? OutPath : S.Target == "stderr" ? ErrPath : Work / S.Target;
        bool Exists = false;
        std::string Bytes = ReadWhole(Actual, &Exists);
        if (!Exists && S.Target != "stdout" && S.Target != "stderr") {
            Ok = false;
            Report += "  missing output file " + S.Target + "\n";
            continue;
        }
        std::string Got, Want;
        // Both sides pass through HexDump, so the fixture's offsets, spacing and comments do not
        // affect the comparison.
        if (S.Hex) {
            std::string WantBytes;
            ParseHex(S.Body, &WantBytes);
            Got = HexDump(Bytes);
            Want = HexDump(WantBytes);
        } else {
            Got = Mask(F, Bytes);
            Want = S.Body;
            // A section body always ends with a newline; an output that does
            // not is shown with a marker line so the difference is visible.
            if (!Got.empty() && Got.back() != '\n') Got += "\n<NO NEWLINE AT END>\n";
        }
        if (Got != Want) {
            Ok = false;
            Report += "  " + S.Target + " differs\n";
            std::vector<std::string> G = SplitLines(Got), W = SplitLines(Want);
            size_t First = 0;
            while (First < G.size() && First < W.size() && G[First] == W[First]) ++First;
            Report += "    first difference at line " + std::to_string(First + 1) + "\n";
            Report += "    expected: " + (First < W.size() ? W[First] : std::string("<end>")) + "\n";
            Report += "    actual:   " + (First < G.size() ? G[First] : std::string("<end>")) + "\n";
            if (Opt.Verbose) Report += "---- actual ----\n" + Got + "----------------\n";
            // The pointer stays valid because F.Sections no longer changes after parsing.
            Updates.emplace_back(&S, Got);
        }
    }
    if (Opt.Update && !Ok) {
        std::sort(Updates.begin(), Updates.end(),
                  [](const auto& A, const auto& B) { return A.first->BodyBegin > B.first->BodyBegin; });
        for (const auto& [S, Text] : Updates) {
            std::vector<std::string> Body = SplitLines(Text);
            NewLines.erase(NewLines.begin() + static_cast<long>(S->BodyBegin),
                           NewLines.begin() + static_cast<long>(S->BodyEnd));
            NewLines.insert(NewLines.begin() + static_cast<long>(S->BodyBegin), Body.begin(), Body.end());
        }
        // The statuses go back as one EXIT line of the header, where the
        // first one stood.
        bool Written = false;
        for (size_t I = 0; I < NewLines.size() && NewLines[I].rfind("--- ", 0) != 0;) {
            if (NewLines[I].rfind("EXIT:", 0) != 0) {
                ++I;
            } else if (Written) {
                NewLines.erase(NewLines.begin() + static_cast<long>(I));
            } else {
                std::string E = "EXIT:";
                for (int V : F.Exits) E += " " + std::to_string(V);
                NewLines[I++] = E;
                Written = true;
            }
        }
        std::ofstream Out(Path, std::ios::binary);
        for (const std::string& L : NewLines) Out << L << "\n";
        std::cout << "UPDATED " << Path.string() << "\n";
    }
    if (!Ok && !Opt.Update) std::cout << "FAIL " << Path.string() << "\n" << Report;
    std::error_code Ignored;
    // The error code form does not throw, so a failed cleanup has no effect on the fixture's
    // result.
    fs::remove_all(Root, Ignored);
    return Ok || Opt.Update;
}

}  // namespace

// Exits with 0 when all fixtures pass, 1 when at least one fails and 2 for a command line without
// a binary or without inputs.
int main(int Argc, char** Argv) {
    Options Opt;
    std::vector<fs::path> Inputs;
    for (int I = 1; I < Argc; ++I) {
        std::string A = Argv[I];
        if (A == "--velt" && I + 1 < Argc) {
            // Made absolute because the commands run in a work folder, where a relative path would
            // lead elsewhere.
            Opt.Velt = fs::absolute(Argv[++I]).string();
        } else if (A == "--source" && I + 1 < Argc) {
            Opt.Source = fs::absolute(Argv[++I]).string();
        } else if (A == "--update") {
            Opt.Update = true;
        } else if (A == "--verbose") {
            Opt.Verbose = true;
        } else {
            Inputs.emplace_back(A);
        }
    }
    if (Opt.Velt.empty() || Inputs.empty()) {
        std::cerr << "usage: golden_runner --velt <binary> [--source <dir>] [--update] [--verbose] <dir|file>...\n";
        return 2;
    }
    std::vector<fs::path> Files;
    for (const fs::path& In : Inputs) {
        // Folders are searched through all their levels for .test files; a file named directly is
        // taken whatever its extension.
        if (fs::is_directory(In)) {
            for (const auto& E : fs::recursive_directory_iterator(In))
                if (E.path().extension() == ".test") Files.push_back(E.path());
        } else {
            Files.push_back(In);
        }
    }
    // Directory iteration has no defined order; sorting keeps the order of the reports the same
    // between runs.
    std::sort(Files.begin(), Files.end());
    size_t Failed = 0;
    for (const fs::path& F : Files)
        if (!RunFixture(F, Opt)) ++Failed;
    std::cout << Files.size() - Failed << " of " << Files.size() << " fixtures passed\n";
    return Failed == 0 ? 0 : 1;
}
