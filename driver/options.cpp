// driver/options.cpp: the option scanner, the meaning of every option,
// command files, the banner and the help texts.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/pipeline.h"
#include "driver/settings.h"
#include "frontend/preprocessor.h"

namespace velt {

// The settings and the option scan: kept across the inputs of a run, set
// back to their start values by ResetOptionState when a run starts.
CompilerSettings Settings;

// Index of the word being scanned. Once GetOption returns OptionEnd it is the first word that is
// not an option, which ParseCommandLine hands back as the first input file.
int OptionIndex = 1;
// Position inside that word. The value 1, just past the dash, also means that a new word starts;
// it is larger only while flags grouped in one word are being worked through.
int OptionCharIndex = 1;
// Points into the scanned word itself, not at a copy, or at the literal "^" when an optional
// suboption is absent. It is null after a plain flag. For a command file the word is a buffer that
// is rewritten line by line.
const char* OptionArgument = nullptr;
// Switched off while a command file is read, because ProcessCommandFile reports the failing line
// under the file's name.
bool OptionErrorsEnabled = true;

namespace {

constexpr const char* UsageLine = "velt [Options] [Files]";

void OptionError(const char* Text, char Letter) {
    if (OptionErrorsEnabled) std::fprintf(stderr, "%s%c\n", Text, Letter);
}

// One row of the help text: a section title (no description) or an entry.
struct HelpRow {
    const char* Option;
    const char* Description;  // none: Option is a section title
};

constexpr HelpRow HelpRows[] = {
    {"\nGlobal:\n", nullptr},
    {"-@ <file>", "Specify command file"},
    {"-I <dir>", "Specify additional include directory"},
    {"-T <sig>|ALL|*", "Create table template file for ACPI <Sig>"},
    {"-v", "Display compiler version"},
    {"\nPreprocessor:\n", nullptr},
    {"-D <symbol>", "Define symbol for preprocessor use"},
    {"-li", "Create preprocessed output file (*.i)"},
    {"-P", "Preprocess only and create preprocessor output file (*.i)"},
    {"-Pn", "Disable preprocessor"},
    {"\nGeneral Output:\n", nullptr},
    {"-p <prefix>", "Specify path/filename prefix for all output files"},
    {"-va", "Disable all errors and warnings (summary only)"},
    {"-vi", "Less verbose errors and warnings for use with IDEs"},
    {"-vo", "Enable optimization comments"},
    {"-vr", "Disable remarks"},
    {"-vw <number>", "Do not report the message with this number (repeatable)"},
    {"-vs", "Disable signon"},
    {"-w1 -w2 -w3", "Set warning reporting level"},
    {"-we", "Report warnings as errors"},
    {"\nAML and Data Output Files:\n", nullptr},
    {"-sa -sc", "Create assembler or C source file (*.asm or *.c)"},
    {"-ia -ic", "Create assembler or C include file (*.inc or *.h)"},
    {"-ta -tc -ts", "Create assembler, C, or ASL hex table (*.hex)"},
    {"\nAML Code Generation:\n", nullptr},
    {"-oa", "Disable all optimizations (compatibility mode)"},
    {"-of", "Disable constant folding"},
    {"-oi", "Disable integer optimization to Zero/One/Ones"},
    {"-on", "Disable named reference string optimization"},
    {"-cr", "Disable Resource Descriptor error checking"},
    {"-r <revision>", "Override table header Revision (1-255)"},
    {"\nASL Listing Files:\n", nullptr},
    {"-l", "Create mixed listing file (ASL source and AML) (*.lst)"},
    {"-ln", "Create namespace file (*.nsp)"},
    {"-ls", "Create combined source file (expanded includes) (*.src)"},
    {"\nACPI Data Tables:\n", nullptr},
    {"-G", "Compile custom table containing generic operators"},
    {"-vt", "Create verbose templates (full disassembly)"},
    {"\nAML Disassembler:\n", nullptr},
    {"-d  [file]", "Disassemble or decode binary ACPI table to file (*.dsl)"},
    {"-da [f1,f2]", "Disassemble multiple tables from single namespace"},
    {"-db", "Do not translate Buffers to Resource Templates"},
    {"-dc [file]", "Disassemble AML and immediately compile it"},
    {"-ds", "Disassemble with symbolic operators (x = a + b)"},
    {"", "(Obtain DSDT from current system if no input file)"},
    {"-dm [f1 f2]", "Disassemble the tables of one machine, each with the others"},
    {"-dx [dump]", "Extract the tables of a hex-text dump to files (*.dat)"},
    {"-e  [f1,f2]", "Include ACPI table(s) for external symbol resolution"},
    {"-g", "Get ACPI tables and write to files (*.dat)"},
    {"-vt", "Dump binary table data in hex format within output file"},
    {"\nHelp:\n", nullptr},
    {"-h", "This message"},
    {"-hc", "Display operators allowed in constant expressions"},
    {"-hf", "Display help for output filename generation"},
    {"-hr", "Display ACPI reserved method names"},
    {"-ht", "Display currently supported ACPI table names"},
    {"\nDebug Options:\n", nullptr},
    {"-bf -bt", "Create debug file (full or parse tree only) (*.txt)"},
    {"-f", "Ignore errors, force creation of AML output file(s)"},
    {"-n", "Parse only, no output generation"},
    {"-ot", "Display compile times and statistics"},
    {"-x <level>", "Set debug level for trace output"},
    {"-z", "Do not insert new compiler ID for DataTables"},
};
// A row added or removed needs this count changed with it, or the build stops here.
static_assert(std::size(HelpRows) == 63);

// Entries are indented and their option text is padded to 18 columns, so the descriptions line up.
// A row with an empty option text therefore continues the description above it.
void DisplayOptionList() {
    for (const HelpRow& Row : HelpRows) {
        if (Row.Description) {
            std::printf("  %-18s%s\n", Row.Option, Row.Description);
        } else {
            // Section titles carry their own line breaks, so none is added.
            std::printf("%s", Row.Option);
        }
    }
}

// Decimal, hexadecimal after "0x", or octal after a leading 0.
uint64_t ParseNumber(const char* Text, int Base) {
    // A missing text counts as 0. So does one with no leading digits, since strtoull then converts
    // nothing; it also stops quietly at the first character that is not a digit of the base.
    if (!Text) return 0;
    return std::strtoull(Text, nullptr, Base);
}

void UnknownOption(char Letter, const char* Suboption) {
    std::printf("Unknown option: -%c%s\n", Letter, Suboption ? Suboption : "");
}

// Settings changed by a plain suboption letter: the option letter, the
// suboption letter and what it does to the settings.
struct SuboptionRow {
    char Option;
    char Suboption;
    // The lambdas capture nothing and so convert to plain function pointers, which lets the table
    // be constexpr. They act on the global Settings when called.
    void (*Apply)();
};

constexpr SuboptionRow SuboptionRows[] = {
    {'b', 'f', [] {
         Settings.ParserTrace[0] = Settings.ParserTrace[1] = Settings.ParserTrace[2] = true;
         // DebugFlag does more than open a trace: RunCompilePipeline then gives the package
         // lengths and the miscellaneous checks their own walks, so that the trace shows the
         // phases one by one.
         Settings.DebugFlag = true;
     }},
    {'b', 't', [] { Settings.DebugFlag = true; }},
    {'c', 'r', [] { Settings.NoResourceChecking = true; }},
    {'d', '^', [] {
         // With DoCompile off, ProcessOneFile returns once the disassembly is written. The -dc row
         // leaves it alone, and that is how the new source goes on to be compiled.
         Settings.DoCompile = false;
         Settings.DisassembleFlag = true;
     }},
    {'d', 'a', [] {
         Settings.DoCompile = false;
         Settings.DisassembleFlag = true;
         Settings.DisassembleAll = true;
     }},
    {'d', 'b', [] {
         Settings.NoResourceDisassembly = true;
         // DoCompile is left as it was, so whether the disassembled source is compiled afterwards
         // depends on the other options given.
         Settings.DisassembleFlag = true;
     }},
    {'d', 'c', [] { Settings.DisassembleFlag = true; }},
    {'d', 's', [] {
         Settings.SymbolicDisassembly = true;
         Settings.DisassembleFlag = true;
     }},
    {'d', 'm', [] {
         Settings.DoCompile = false;
         Settings.DisassembleFlag = true;
         Settings.TableSet = true;
     }},
    {'d', 'x', [] {
         Settings.DoCompile = false;
         Settings.DisassembleFlag = true;
         Settings.ExtractTables = true;
     }},
    {'i', 'a', [] { Settings.AsmIncludeOutput = true; }},
    {'i', 'c', [] { Settings.CIncludeOutput = true; }},
    {'l', '^', [] { Settings.ListingOutput = true; }},
    {'l', 'i', [] { Settings.PreprocessorOutput = true; }},
    {'l', 'n', [] { Settings.NamespaceOutput = true; }},
    {'l', 's', [] { Settings.SourceOutput = true; }},
    {'o', 'a', [] { Settings.FoldConstants = Settings.IntegerOptimization = Settings.ReferenceOptimization = false; }},
    {'o', 'f', [] { Settings.FoldConstants = false; }},
    {'o', 'i', [] { Settings.IntegerOptimization = false; }},
    {'o', 'n', [] { Settings.ReferenceOptimization = false; }},
    {'o', 't', [] { Settings.CompileTimes = true; }},
    {'P', '^', [] {
         Settings.PreprocessOnly = true;
         // Needed together with PreprocessOnly: without it FinishAndCleanUp would delete the
         // preprocessed file, the one result of such a run.
         Settings.PreprocessorOutput = true;
     }},
    {'P', 'n', [] { Settings.Preprocess = false; }},
    {'s', 'a', [] { Settings.AsmOutput = true; }},
    {'s', 'c', [] { Settings.COutput = true; }},
    {'t', 'a', [] { Settings.HexOutput = 2; }},
    {'t', 'c', [] { Settings.HexOutput = 1; }},
    {'t', 's', [] { Settings.HexOutput = 3; }},
    {'v', 'a', [] { Settings.NoErrors = true; }},
    {'v', 'i', [] {
         Settings.VerboseErrors = false;
         Settings.DoSignon = false;
         // Diagnostics addressed to standard error go to standard output.
         FileTable[FileStderr].Handle = stdout;
     }},
    {'v', 'o', [] { Settings.DisplayOptimizations = true; }},
    {'v', 'r', [] { Settings.DisplayRemarks = false; }},
    {'v', 's', [] { Settings.DoSignon = false; }},
    {'v', 't', [] { Settings.VerboseTemplates = true; }},
    {'w', '1', [] { Settings.WarningLevel = 0; }},
    {'w', '2', [] { Settings.WarningLevel = 1; }},
    {'w', '3', [] { Settings.WarningLevel = 2; }},
    {'w', 'e', [] { Settings.WarningsAsErrors = true; }},
};

// Applies the suboption row of Letter; false when the suboption is unknown.
bool ApplySuboption(char Letter, const char* Suboption) {
    // A missing suboption becomes 0, which no row holds, so it ends as unknown. A plain "-d"
    // arrives here as "^" and finds its own row.
    char First = Suboption ? Suboption[0] : 0;
    for (const SuboptionRow& Row : SuboptionRows) {
        // Just the first character of the suboption is compared. The letter pairs in the table are
        // unique, so the order of the rows does not matter.
        if (Row.Option == Letter && Row.Suboption == First) {
            Row.Apply();
            return true;
        }
    }
    UnknownOption(Letter, Suboption);
    return false;
}

// -vw: a number that names a message of velt ((level + 1) * 1000 + id) is
// not reported from now on; any other gets one warning and is ignored, since
// build files written for other tools pass numbers of their own.
void SilenceMessage(const char* Text) {
    uint32_t Number = 0;
    // An empty text is no number, so it is refused like any other bad one.
    bool Digits = *Text != 0;
    for (const char* C = Text; *C && Digits; ++C) {
        // The limit is tested before the next digit is added, so Number stays at or below 999999
        // for digits and cannot overflow. For 1234567 it is 123456 when the 7 arrives, and the
        // text is refused.
        Digits = *C >= '0' && *C <= '9' && Number < 100000;
        Number = Number * 10 + static_cast<uint32_t>(*C - '0');
    }
    // 2042 splits into Level 2 and Id 42. The level in the number starts at 1, so 42 alone gives
    // Level 0 and is refused, as is 2000 with its Id 0.
    uint32_t Level = Number / 1000, Id = Number % 1000;
    if (!Digits || Level < 1 || Level > LevelCount || Id == 0 || Id >= MessageCount) {
        std::printf("Warning: -vw %s names no message of velt, ignored\n", Text);
        return;
    }
    Settings.SilencedMessages.push_back(Number);
}

// Help texts end the run with status 0; an unknown one is a bad command line.
bool DisplayHelp(const char* Suboption) {
    // Suboption must not be null. A plain -h arrives as "^", put there by GetOption.
    switch (Suboption[0]) {
        case '^':
            DisplayUsage();
            break;
        case 'c':
            ListConstantOpcodes();
            break;
        case 'f':
            DisplayFilenameHelp();
            break;
        case 'r':
            ListReservedNames();
            break;
        case 't':
            ListSupportedTables();
            break;
        default:
            std::printf("Unknown option: -h%s\n", Suboption);
            return false;
    }
    // The code relies on EndRun not coming back: no value is returned after it.
    EndRun(0);
}

}  // namespace

// Must run before the scan of a new command line; otherwise GetOption would go on from the index
// the last run stopped at. The values here have to match the initialisers of the scan variables.
void ResetOptionState() {
    Settings = CompilerSettings{};
    OptionIndex = 1;
    OptionCharIndex = 1;
    OptionArgument = nullptr;
    OptionErrorsEnabled = true;
}

// Returns the next option letter, '?' for a bad one or OptionEnd. In Options a letter may be
// followed by a marker: ':' takes an argument from the same or the next word, '|' needs a
// suboption in the same word, '^' allows one. Letters without a marker are flags and may be
// grouped. The position lives in the globals, so successive calls walk through Argv.
int GetOption(int Argc, char** Argv, const char* Options) {
    if (OptionCharIndex == 1) {
        // The scan ends at the first word that is no option, so options placed after an input file
        // are not read by this scan. A lone "-" counts as such a word too.
        if (OptionIndex >= Argc || !Argv[OptionIndex] || Argv[OptionIndex][0] != '-' || Argv[OptionIndex][1] == 0) {
            return OptionEnd;
        }
        // "--" is consumed before the scan ends, so a following file name may begin with a dash.
        if (std::strcmp(Argv[OptionIndex], "--") == 0) {
            OptionIndex++;
            return OptionEnd;
        }
    }
    const char* Word = Argv[OptionIndex];
    char Letter = Word[OptionCharIndex];
    // The marker characters stand in Options but are not options themselves. The zero is excluded
    // because strchr would find the terminator of Options.
    const char* Found = (Letter == ':' || Letter == '|' || Letter == '^' || Letter == 0) ? nullptr
                                                                                      : std::strchr(Options, Letter);
    if (!Found) {
        OptionError("Illegal option: -", Letter);
        // Steps over the bad letter alone, so a further call would go on with the rest of the
        // word, or with the next word when none is left.
        if (Letter == 0 || Word[++OptionCharIndex] == 0) {
            OptionIndex++;
            OptionCharIndex = 1;
        }
        return '?';
    }
    // What follows the letter in the same word: "dir" for "-Idir", empty for "-I".
    const char* Rest = Word + OptionCharIndex + 1;
    switch (Found[1]) {
        case ':':
            if (*Rest) {
                OptionArgument = Rest;
                // The argument used up the rest of the word, so the scan moves to the next one. In
                // the separate form below, the index passes both the option and its argument.
                OptionIndex++;
            } else if (++OptionIndex >= Argc) {
                OptionError("Option requires an argument: -", Letter);
                OptionCharIndex = 1;
                return '?';
            } else {
                OptionArgument = Argv[OptionIndex++];
            }
            OptionCharIndex = 1;
            break;
        case '|':
            if (!*Rest) {
                OptionError("Option requires a single-character suboption: -", Letter);
                OptionCharIndex = 1;
                return '?';
            }
            OptionArgument = Rest;
            OptionIndex++;
            OptionCharIndex = 1;
            break;
        case '^':
            OptionArgument = *Rest ? Rest : "^";
            OptionIndex++;
            OptionCharIndex = 1;
            break;
        default:
            // Grouped flags stay in the word: for "-ab" the first call returns a and leaves the
            // position at 2, the second returns b and moves on to the next word.
            if (Word[++OptionCharIndex] == 0) {
                OptionIndex++;
                OptionCharIndex = 1;
            }
            OptionArgument = nullptr;
            break;
    }
    return Letter;
}

// Applies options in the order given until the scan ends, and returns 0, or -1 at the first bad
// one. Settings made before the bad option stay in force. Command files come through here too,
// with IsCommandFile set.
int ProcessOptions(int Argc, char** Argv, bool IsCommandFile) {
    int Letter;
    while ((Letter = GetOption(Argc, Argv, VeltOptions)) != OptionEnd) {
        switch (Letter) {
            case '@':
                // Refusing this keeps a command file that names itself from recursing without end.
                if (IsCommandFile) {
                    std::printf("Nested command files are not supported\n");
                    return -1;
                }
                if (ProcessCommandFile(OptionArgument)) return -1;
                break;
            case 'b':
            case 'c':
            case 'd':
            case 'i':
            case 'l':
            case 'o':
            case 'P':
            case 's':
            case 't':
            case 'w':
                if (!ApplySuboption(static_cast<char>(Letter), OptionArgument)) return -1;
                break;
            case 'v':
                // The bare -v and -vw must be dealt with before ApplySuboption, since the table
                // has no row for either and would report them as unknown.
                if (OptionArgument[0] == '^') {
                    DisplayBanner();
                    EndRun(0);
                }
                if (OptionArgument[0] == 'w') {
                    // -vw <number>, or -vw<number> in one word.
                    const char* Number = OptionArgument + 1;
                    if (*Number == 0) {
                        // GetOption has already moved past the "-vw" word, so OptionIndex is at
                        // the number. It has to be stepped over here, or the number would be taken
                        // for an input file.
                        if (OptionIndex >= Argc) {
                            std::fprintf(stderr, "Option requires an argument: -vw\n");
                            return -1;
                        }
                        Number = Argv[OptionIndex++];
                    }
                    SilenceMessage(Number);
                    break;
                }
                if (!ApplySuboption('v', OptionArgument)) return -1;
                break;
            case 'D':
                AddDefinition(OptionArgument, "", true);
                break;
            case 'e':
                // Names may be separated by commas and each goes to the front of the list: "-e
                // a,b" leaves b ahead of a.
                if (AslFailure(AddToExternalFileList(OptionArgument))) {
                    std::printf("Could not add %s to external list\n", OptionArgument);
                    return -1;
                }
                break;
            case 'f':
                Settings.IgnoreErrors = true;
                break;
            case 'g':
                Settings.GetAllTables = true;
                Settings.DoCompile = false;
                break;
            case 'G':
                Settings.CompileGeneric = true;
                break;
            case 'h':
                if (!DisplayHelp(OptionArgument)) return -1;
                break;
            case 'I':
                AppendIncludeDirectory(OptionArgument);
                break;
            case 'm': {
                uint64_t Size = ParseNumber(OptionArgument, 0) * 1024;
                // The size is given in units of 1024 bytes: "-m 64" gives 65536, while "-m 16"
                // gives 16384 and is raised to 32768. The upper bound is applied before the cast,
                // so the result fits in 32 bits.
                if (Size < 32768) Size = 32768;
                if (Size > 0x40000000) Size = 0x40000000;
                Settings.LineBufferSize = static_cast<uint32_t>(Size);
                std::printf("Line Buffer Size: %u\n", Settings.LineBufferSize);
                break;
            }
            case 'n':
                Settings.ParseOnly = true;
                break;
            case 'p':
                Settings.OutputFilenamePrefix = OptionArgument;
                // Without this, ProcessOneFile would replace the given prefix with the name of the
                // input.
                Settings.UseDefaultAmlFilename = false;
                break;
            case 'r':
                Settings.RevisionOverride = static_cast<uint8_t>(ParseNumber(OptionArgument, 0));
                break;
            case 'T':
                // The request is just recorded here. ParseCommandLine writes the templates after
                // the scan, so options later on the line still count.
                Settings.DoTemplates = true;
                Settings.TemplateSignature = OptionArgument;
                break;
            case 'x':
                // Read as hexadecimal even without "0x": "-x 10" sets level 16.
                Settings.DebugLevel = static_cast<uint32_t>(ParseNumber(OptionArgument, 16));
                break;
            case 'z':
                Settings.UseOriginalCompilerId = true;
                break;
            default:
                // Reached for the '?' of GetOption, which has printed the reason unless its
                // messages are switched off.
                return -1;
        }
    }
    return 0;
}

// Treats each line of the file as one option and runs it through ProcessOptions as a command line
// of a single word. Returns 0, or -1 when the file cannot be opened or a line is refused.
int ProcessCommandFile(const char* Filename) {
    std::FILE* File = std::fopen(Filename, "r");
    if (!File) {
        std::printf("Could not open command file %s, %s\n", Filename, std::strerror(errno));
        return -1;
    }
    // The outer scan is still under way and uses the same globals. OptionIndex is already past the
    // word that named this file, so restoring it continues with the word after it.
    int SavedIndex = OptionIndex;
    int SavedCharIndex = OptionCharIndex;
    bool SavedErrorsEnabled = OptionErrorsEnabled;
    int Status = 0;
    char Line[4096];
    std::string Word;
    while (std::fgets(Line, sizeof(Line), File)) {
        Word.clear();
        std::string FirstToken;
        const char* Separators = " \t\n";
        // The tokens are joined without blanks, because the scan sees one word: "-I dir" becomes
        // "-Idir" and "-vw 2042" becomes "-vw2042", forms in which the argument is found in the
        // same word.
        for (char* Token = std::strtok(Line, Separators); Token; Token = std::strtok(nullptr, Separators)) {
            // Kept for the error message, which names the option as it was typed rather than the
            // joined word.
            if (FirstToken.empty()) FirstToken = Token;
            Word += Token;
        }
        if (Word.empty()) continue;
        char* Args[2] = {Word.data(), nullptr};
        // Args has no program name in front, so the scan starts at 0 rather than 1. All three
        // globals are set again for each line, as the line before has moved them.
        OptionIndex = 0;
        OptionCharIndex = 1;
        OptionErrorsEnabled = false;
        if (ProcessOptions(1, Args, true)) {
            std::printf("Invalid option in command file %s: %s\n", Filename, FirstToken.c_str());
            Status = -1;
            // Later lines are not read, but those already applied stay applied. Leaving by break
            // still passes through the restore and the fclose below.
            break;
        }
    }
    OptionIndex = SavedIndex;
    OptionCharIndex = SavedCharIndex;
    OptionErrorsEnabled = SavedErrorsEnabled;
    std::fclose(File);
    return Status;
}

void DisplayBanner() {
    // The version is printed as at least eight upper-case hexadecimal digits, so 0x1F would show
    // as 0000001F.
    std::printf("\n%s\n%s version %8.8X%s [%s]\n%s\n\n", SuiteName, CompilerToolName, VeltVersion, WidthSuffix,
                BuildDate, LegalNotice);
}

void DisplayUsage() {
    std::printf("%s\n\n", SupportedSpecification);
    std::printf("Usage: %s\nOptions:\n", UsageLine);
    DisplayOptionList();
}

void DisplayFilenameHelp() {
    std::printf("\nAML output filename generation:\n");
    std::printf("  Output filenames are generated by appending an extension to a common\n");
    std::printf("  filename prefix. The filename prefix is obtained via one of the\n");
    std::printf("  following methods (in priority order):\n");
    std::printf("    1) The -p option specifies the prefix\n");
    std::printf("    2) The prefix of the AMLFileName in the ASL Definition Block\n");
    std::printf("    3) The prefix of the input filename\n");
    std::printf("\n");
}

// Scans the options, serves the runs that need no input file, and returns the index of the first
// input. With -d or -g that index may equal Argc, meaning that no file was named. A bad command
// line ends the run here with status 1.
int ParseCommandLine(int Argc, char** Argv) {
    if (Argc < 2) {
        DisplayBanner();
        DisplayUsage();
        EndRun(1);
    }
    bool BadCommandLine = ProcessOptions(Argc, Argv, false) != 0;

    // Comes before the test for input files because -T needs none.
    if (Settings.DoTemplates) {
        EndRun(AslFailure(WriteTemplates(Settings.TemplateSignature.c_str())) ? -1 : 1);
    }
    if (OptionIndex >= Argc && !Settings.DisassembleFlag && !Settings.GetAllTables) {
        std::printf("Missing input filename\n");
        BadCommandLine = true;
    }
    // The banner waits for the end of the scan so that -vs or -vi can suppress it from any place
    // among the options.
    if (Settings.DoSignon) {
        DisplayBanner();
        if (Settings.IgnoreErrors) std::printf("Ignoring all errors, forcing AML file generation\n\n");
    }
    // Acted on this late so that the usage text follows the banner and the messages about what was
    // wrong.
    if (BadCommandLine) {
        std::printf("\n");
        DisplayUsage();
        EndRun(1);
    }
    return OptionIndex;
}

}  // namespace velt
