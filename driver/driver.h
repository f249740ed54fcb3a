// driver/driver.h: the process entry, the option scanner and the end of a run.
#pragma once
#include <string>

namespace velt {

// Runs the whole program; the return value is the process exit status.
int VeltMain(int Argc, char** Argv);

// Ends the run with an exit status: thrown by EndRun and caught only by
// VeltMain, so destructors run on the way out and tests can catch it.
struct RunAborted {
    int ExitStatus = 1;
};
[[noreturn]] void EndRun(int ExitStatus);

// Option scanner state.
extern int OptionIndex;
extern int OptionCharIndex;
extern const char* OptionArgument;
extern bool OptionErrorsEnabled;

inline constexpr int OptionEnd = -1;
inline constexpr const char* VeltOptions = "@:b|c|d^D:e:fgh^i|I:l^m:no|p:P^r:s|t|T:G^v^w|x:z";

// Next option character, '?' for a bad option, OptionEnd when options are exhausted.
int GetOption(int Argc, char** Argv, const char* Options);
// Applies options until the end marker; 0, or -1 for a bad command line.
int ProcessOptions(int Argc, char** Argv, bool IsCommandFile);
// Applies the options of a command file; 0 or -1.
int ProcessCommandFile(const char* Filename);
// Index of the first file argument; ends the run for help texts and errors.
int ParseCommandLine(int Argc, char** Argv);
// Restores the option scanner and the settings to their start values.
void ResetOptionState();

void DisplayBanner();
void DisplayUsage();
void DisplayFilenameHelp();

}  // namespace velt
