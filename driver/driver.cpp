// driver/driver.cpp: process entry, the console-break handler and the end of a run.
#include "driver/driver.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/pipeline.h"
#include "driver/runstate.h"
#include "driver/settings.h"
#include "frontend/preprocessor.h"

namespace velt {

namespace {

// Console break: closes the files of the current input, deletes its outputs
// and ends the process with status 0.
extern "C" void HandleConsoleBreak(int) {
    std::signal(SIGINT, SIG_IGN);
    std::printf("Aborting\n\n");
    FileTable[FilePreprocessor].Handle = nullptr;
    for (uint32_t I = FileInput; I < FileMaxCount; ++I) {
        std::FILE* Handle = FileTable[I].Handle;
        if (!Handle) continue;
        FileTable[I].Handle = nullptr;
        bool Shared = false;
        for (uint32_t J = FileInput; J < FileMaxCount; ++J) {
            if (FileTable[J].Handle == Handle) Shared = true;
        }
        if (Shared || Handle == stderr) continue;
        if (std::fclose(Handle) != 0) {
            std::string Text = "\"" + FileTable[I].Filename + "\" (" + std::strerror(errno) + ")";
            ReportAtPosition(LevelError, Msg::CloseFile, 0, 0, 0, 0, nullptr, Text.c_str());
            PrintDiagnosticLog(FileStderr);
            std::fflush(nullptr);
            _exit(1);
        }
    }
    for (uint32_t I = FileAml; I < FileMaxCount; ++I) DeleteOutputFile(static_cast<OutputFileId>(I));
    std::fflush(nullptr);
    _exit(0);
}

int RunVelt(int Argc, char** Argv) {
    std::signal(SIGINT, HandleConsoleBreak);
    ResetRunState();

    int First = ParseCommandLine(Argc, Argv);

    AllocateLineBuffers();

    // -g, and a disassembly with no input file, work on the running
    // system's tables (its DSDT for -d).
    if (Settings.GetAllTables || (Settings.DisassembleFlag && First >= Argc)) {
        return AslFailure(ProcessOneFile(nullptr)) ? -1 : 0;
    }
    // The whole list of inputs is known before the first is processed when
    // their outputs must be named apart, or when they are one set of tables.
    // Several table files given to -d are the tables of one machine, as
    // with -dm; -da keeps its one namespace, and -dc and -dx work file by
    // file.
    bool SetByDefault = Settings.DisassembleFlag && !Settings.DoCompile && !Settings.DisassembleAll &&
                        !Settings.ExtractTables;
    std::vector<std::string> Inputs;
    if (Settings.TableSet || SetByDefault || !Settings.UseDefaultAmlFilename) {
        for (int I = First; I < Argc; ++I) ExpandPathname(Argv[I], &Inputs);
        if (!ShareOutputPrefix(Inputs)) return 1;
    }
    bool Set = (Settings.TableSet && !Inputs.empty()) || (SetByDefault && Inputs.size() > 1);
    if (Set && !Settings.DisassembleAll) return AslFailure(ProcessTableSet(Inputs)) ? -1 : 0;
    if (Settings.DisassembleAll) {
        for (int I = First; I < Argc; ++I) {
            if (AslFailure(ExpandAndProcessPathname(Argv[I], ExternalFileOperation()))) return -1;
        }
    }
    for (int I = First; I < Argc; ++I) {
        if (AslFailure(ExpandAndProcessPathname(Argv[I], ProcessOneFile))) return -1;
    }
    ClearExternalFileList();
    return 0;
}

}  // namespace

void EndRun(int ExitStatus) { throw RunAborted{ExitStatus}; }

int VeltMain(int Argc, char** Argv) {
    int Status = 0;
    try {
        Status = RunVelt(Argc, Argv);
    } catch (const RunAborted& Abort) {
        Status = Abort.ExitStatus;
    }
    // An aborted run skips the clean-up that closes its files.
    CloseLeftoverFiles();
    return Status;
}

}  // namespace velt
