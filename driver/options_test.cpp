// driver/options_test.cpp: option scanning, option meanings and command files.
#include <gtest/gtest.h>

#include <functional>

#include "driver/test_support.h"

namespace velt {
namespace {

using test::ArgumentList;

// Checks the option scanner, the setting behind each tested option, command files and the options
// that end the run. The tests call GetOption, ProcessOptions, ProcessCommandFile and
// ParseCommandLine directly on word lists they build, then compare Settings, the scan position and
// the captured output. Most are tables of cases with one loop. All of this state is global, so the
// fixture resets it around each test and the loops reset it again for each case.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetDriverState(); }
    void TearDown() override { test::ResetDriverState(); }
};

TEST_F(OptionsTest, GetOptionArgumentForms) {
    // Covers each argument form in one line: flags sharing a word, an attached and a separate
    // argument, a suboption, a missing optional suboption and the "--" terminator.
    ArgumentList Args{"velt", "-fn", "-Iinc", "-I", "dir", "-ls", "-P", "-x", "ff", "--", "-v", "file"};
    struct Step {
        int Letter;
        // Null means that the option must leave OptionArgument null, as opposed to the "^" of a
        // bare -P.
        const char* Argument;
    };
    const Step Steps[] = {{'f', nullptr}, {'n', nullptr}, {'I', "inc"}, {'I', "dir"}, {'l', "s"},
                          {'P', "^"},     {'x', "ff"},    {OptionEnd, nullptr}};
    for (const Step& S : Steps) {
        int Letter = GetOption(Args.Count(), Args.Vector(), VeltOptions);
        // An assertion that ends the test, since one wrong letter would put the later steps out of
        // place.
        ASSERT_EQ(Letter, S.Letter);
        if (Letter != OptionEnd) {
            if (S.Argument) {
                EXPECT_STREQ(OptionArgument, S.Argument);
            } else {
                EXPECT_EQ(OptionArgument, nullptr);
            }
        }
    }
    EXPECT_EQ(OptionIndex, 10);  // "--" is skipped, "-v" is a file argument now
}

TEST_F(OptionsTest, GetOptionErrors) {
    struct Case {
        std::vector<std::string> Words;
        const char* Message;
        // The index differs by error: a missing suboption leaves the scanner on the word, while
        // the other errors move past it.
        int IndexAfter;
    };
    // "-:" uses a character that marks argument forms in the option string, so it must be refused
    // and not found there.
    const Case Cases[] = {
        {{"velt", "-w"}, "Option requires a single-character suboption: -w\n", 1},
        {{"velt", "-p"}, "Option requires an argument: -p\n", 2},
        {{"velt", "-q"}, "Illegal option: -q\n", 2},
        {{"velt", "-:"}, "Illegal option: -:\n", 2},
    };
    for (const Case& C : Cases) {
        ResetOptionState();
        std::vector<char*> Argv;
        // The cases are const but GetOption takes writable words, so they are copied. The pointers
        // in Argv stay valid because Words does not change size afterwards.
        std::vector<std::string> Words = C.Words;
        for (std::string& W : Words) Argv.push_back(W.data());
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetOption(static_cast<int>(Argv.size()), Argv.data(), VeltOptions), '?') << C.Words[1];
        EXPECT_EQ(testing::internal::GetCapturedStderr(), C.Message);
        EXPECT_EQ(OptionIndex, C.IndexAfter) << C.Words[1];
    }
    // A word that is only "-" or does not start with '-' ends the options.
    ResetOptionState();
    // The -f after the lone dash must not be reached.
    ArgumentList Dash{"velt", "-", "-f"};
    EXPECT_EQ(GetOption(Dash.Count(), Dash.Vector(), VeltOptions), OptionEnd);
}

TEST_F(OptionsTest, OptionMeanings) {
    struct Case {
        std::vector<std::string> Options;
        // Called after the options have run; it reads Settings through S and so sees the state of
        // its own case.
        std::function<bool()> Holds;
    };
    // The reference outlives the resets, because ResetOptionState assigns into the same object.
    const CompilerSettings& S = Settings;
    // Many conditions also name a setting that must keep its default, which catches a row that
    // changes too much. -of, for instance, must leave the other two optimizations on, and -db must
    // leave DoCompile on. The two include directories show that a missing slash is added and an
    // existing one is not doubled.
    const Case Cases[] = {
        {{"-p", "out", "-p", "x"}, [&] { return S.OutputFilenamePrefix == "x" && !S.UseDefaultAmlFilename; }},
        {{"-oi", "-oa"}, [&] { return !S.FoldConstants && !S.IntegerOptimization && !S.ReferenceOptimization; }},
        {{"-of"}, [&] { return !S.FoldConstants && S.IntegerOptimization && S.ReferenceOptimization; }},
        {{"-m", "8"}, [&] { return S.LineBufferSize == 32768; }},
        {{"-m64"}, [&] { return S.LineBufferSize == 65536; }},
        {{"-m", "0x40"}, [&] { return S.LineBufferSize == 65536; }},
        {{"-r", "0x1FF"}, [&] { return S.RevisionOverride == 0xFF; }},
        {{"-r", "010"}, [&] { return S.RevisionOverride == 8; }},
        {{"-x", "10"}, [&] { return S.DebugLevel == 0x10; }},
        {{"-fn"}, [&] { return S.IgnoreErrors && S.ParseOnly; }},
        {{"-d"}, [&] { return S.DisassembleFlag && !S.DoCompile && !S.DisassembleAll; }},
        {{"-da"}, [&] { return S.DisassembleFlag && !S.DoCompile && S.DisassembleAll; }},
        {{"-dc"}, [&] { return S.DisassembleFlag && S.DoCompile; }},
        {{"-db"}, [&] { return S.DisassembleFlag && S.DoCompile && S.NoResourceDisassembly; }},
        {{"-g"}, [&] { return S.GetAllTables && !S.DoCompile; }},
        {{"-bf"}, [&] { return S.DebugFlag && S.ParserTrace[0] && S.ParserTrace[1] && S.ParserTrace[2]; }},
        {{"-bt"}, [&] { return S.DebugFlag && !S.ParserTrace[0]; }},
        {{"-P"}, [&] { return S.PreprocessOnly && S.PreprocessorOutput && S.Preprocess; }},
        {{"-Pn"}, [&] { return !S.Preprocess && !S.PreprocessOnly; }},
        {{"-l", "-ln", "-ls", "-li"},
         [&] { return S.ListingOutput && S.NamespaceOutput && S.SourceOutput && S.PreprocessorOutput; }},
        {{"-ta"}, [&] { return S.HexOutput == 2; }},
        {{"-tc"}, [&] { return S.HexOutput == 1; }},
        {{"-ts"}, [&] { return S.HexOutput == 3; }},
        {{"-sa", "-sc", "-ia", "-ic"},
         [&] { return S.AsmOutput && S.COutput && S.AsmIncludeOutput && S.CIncludeOutput; }},
        {{"-vi"}, [&] { return !S.VerboseErrors && !S.DoSignon && FileTable[FileStderr].Handle == stdout; }},
        {{"-vs", "-va", "-vo", "-vr", "-vt"},
         [&] {
             // VerboseErrors must still be true, which shows that none of the five options acts as
             // -vi.
             return !S.DoSignon && S.NoErrors && S.DisplayOptimizations && !S.DisplayRemarks && S.VerboseTemplates &&
                    S.VerboseErrors;
         }},
        {{"-w3"}, [&] { return S.WarningLevel == 2; }},
        {{"-w3", "-w1"}, [&] { return S.WarningLevel == 0; }},
        {{"-we"}, [&] { return S.WarningsAsErrors; }},
        {{"-cr", "-z", "-G", "-ot"},
         [&] { return S.NoResourceChecking && S.UseOriginalCompilerId && S.CompileGeneric && S.CompileTimes; }},
        {{"-T", "DSDT"}, [&] { return S.DoTemplates && S.TemplateSignature == "DSDT"; }},
        {{"-I", "inc", "-Ilib/"},
         [&] { return IncludeDirectories() == std::vector<std::string>{"inc/", "lib/"}; }},
    };
    for (const Case& C : Cases) {
        test::ResetDriverState();
        // ProcessOptions starts at word 1, so a program name has to fill word 0.
        std::vector<std::string> Words = {"velt"};
        Words.insert(Words.end(), C.Options.begin(), C.Options.end());
        std::vector<char*> Argv;
        for (std::string& W : Words) Argv.push_back(W.data());
        // Capturing keeps the line buffer message of -m out of the test output; the text itself is
        // not compared.
        testing::internal::CaptureStdout();
        int Result = ProcessOptions(static_cast<int>(Argv.size()), Argv.data(), false);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Result, 0) << testing::PrintToString(C.Options);
        EXPECT_TRUE(C.Holds()) << testing::PrintToString(C.Options);
    }
}

TEST_F(OptionsTest, BadOptionsMakeTheCommandLineBad) {
    struct Case {
        std::vector<std::string> Options;
        // Standard output only. "-q" expects nothing here because the scanner reports an illegal
        // letter on standard error.
        const char* Stdout;
    };
    const Case Cases[] = {
        {{"-bx"}, "Unknown option: -bx\n"},
        {{"-dz"}, "Unknown option: -dz\n"},
        {{"-w4"}, "Unknown option: -w4\n"},
        {{"-vq"}, "Unknown option: -vq\n"},
        {{"-oz"}, "Unknown option: -oz\n"},
        {{"-hq"}, "Unknown option: -hq\n"},
        {{"-m", "1"}, "Line Buffer Size: 32768\n"},  // accepted; the next word is a file
        {{"-q"}, ""},
    };
    for (const Case& C : Cases) {
        test::ResetDriverState();
        std::vector<std::string> Words = {"velt"};
        Words.insert(Words.end(), C.Options.begin(), C.Options.end());
        std::vector<char*> Argv;
        for (std::string& W : Words) Argv.push_back(W.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int Result = ProcessOptions(static_cast<int>(Argv.size()), Argv.data(), false);
        // Ends the capture and drops the text; GetOptionErrors compares these messages.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), C.Stdout) << C.Options[0];
        // -m with 1 is the one accepted case: 1024 bytes is raised to the minimum of 32768 and the
        // result is 0.
        EXPECT_EQ(Result, C.Options[0] == "-m" ? 0 : -1) << C.Options[0];
    }
}

TEST_F(OptionsTest, CommandFiles) {
    test::TempFolder Folder;
    // The lines cover runs of blanks, two options on one line, a line that is no option, an empty
    // line and a tab as separator.
    std::string Good = Folder.File("good.cmd",
                                   "-I   include\n"
                                   "-vi -vr\n"
                                   "not an option\n"
                                   "\n"
                                   "-p\tout\n");
    ArgumentList Args{"velt", "-@", Good, "-n", "file.asl"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProcessOptions(Args.Count(), Args.Vector(), false), 0);
    // Neither the line that is no option nor the empty one may cause a message.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(IncludeDirectories(), std::vector<std::string>{"include/"});
    EXPECT_FALSE(Settings.VerboseErrors);    // "-vi-vr" acts as -vi
    EXPECT_TRUE(Settings.DisplayRemarks);    // ... and not as -vr
    EXPECT_EQ(Settings.OutputFilenamePrefix, "out");
    EXPECT_TRUE(Settings.ParseOnly);         // scanning resumes after the command file
    // Words 0 to 3 are the program name, -@, the command file and -n, so file.asl is word 4. A
    // scan position left over from the command file would give another number.
    EXPECT_EQ(OptionIndex, 4);
    // The command file switches the messages off, and they must be on again for the rest of the
    // command line.
    EXPECT_TRUE(OptionErrorsEnabled);

    struct Case {
        std::string Contents;
        // %F stands for the path of the command file, which is known only once the file has been
        // written.
        std::string Stdout;
    };
    // In the second case the option message shows the joined word "-wzx", while the command file
    // message shows only its first token, "-wz".
    const Case Bad[] = {
        {"-@ other\n", "Nested command files are not supported\nInvalid option in command file %F: -@\n"},
        {"-f\n-wz  x\n-n\n", "Unknown option: -wzx\nInvalid option in command file %F: -wz\n"},
    };
    for (const Case& C : Bad) {
        test::ResetDriverState();
        std::string Name = Folder.File("bad.cmd", C.Contents);
        std::string Expected = C.Stdout;
        // Replaces one occurrence, so an expected text must hold exactly one %F; without any,
        // replace would throw.
        Expected.replace(Expected.find("%F"), 2, Name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ProcessCommandFile(Name.c_str()), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), Expected);
        // The second case has -n after its bad line, so reading on would set ParseOnly.
        EXPECT_FALSE(Settings.ParseOnly);  // lines after the failing one are not read
    }

    testing::internal::CaptureStdout();
    // The file name is never created in the folder, so fopen fails and the message ends with the
    // system's text for that error.
    EXPECT_EQ(ProcessCommandFile((Folder.Path + "/missing.cmd").c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not open command file " + Folder.Path + "/missing.cmd, No such file or directory\n");
}

TEST_F(OptionsTest, HelpAndVersionEndTheRun) {
    struct Case {
        const char* Option;
        int Status;
        // Only the beginning is compared, so the long option list and the rest of the banner need
        // not be repeated here.
        const char* Starts;
    };
    const Case Cases[] = {
        {"-h", 0, "Supports ACPI Specification Revision 5.0\n\nUsage: velt [Options] [Files]\nOptions:\n\nGlobal:\n"},
        {"-hf", 0, "\nAML output filename generation:\n"},
        {"-v", 0, "\nOrvan Ambrel\nASL Optimizing Compiler version 20121220-32 [Dec 20 2012]\n"},
        {"-hz", 1, "Unknown option: -hz\n"},
    };
    for (const Case& C : Cases) {
        test::ResetDriverState();
        ArgumentList Args{"velt", C.Option};
        testing::internal::CaptureStdout();
        // No case expects -99, so a ParseCommandLine that returns normally shows up as a wrong
        // status.
        int Status = -99;
        try {
            ParseCommandLine(Args.Count(), Args.Vector());
        } catch (const RunAborted& Abort) {
            // Ending the run arrives here as an exception carrying the exit status, which lets one
            // test go through several endings.
            Status = Abort.ExitStatus;
        }
        std::string Out = testing::internal::GetCapturedStdout();
        // Help and version end with 0 during option processing. "-hz" is only recorded as bad
        // there, and ParseCommandLine ends with 1 after printing the usage.
        EXPECT_EQ(Status, C.Status) << C.Option;
        EXPECT_EQ(Out.substr(0, std::strlen(C.Starts)), C.Starts) << C.Option;
    }
}

}  // namespace
}  // namespace velt
