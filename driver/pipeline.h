// driver/pipeline.h: per-file dispatch, the timed compilation phases and the
// clean-up after each input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/globals.h"
#include "engine/status.h"

namespace velt {

struct FileEntry;

using PerFileOperation = AslStatus (*)(const char* Filename);

// Expands the file-name part of a path as a wildcard pattern and runs the
// operation on every match; returns the OR of their statuses.
AslStatus ExpandAndProcessPathname(const std::string& Pathname, PerFileOperation Operation);
// The files a command-line word names, after wildcard expansion; a word
// that matches nothing is reported and ends the run, as when it is processed.
void ExpandPathname(const std::string& Pathname, std::vector<std::string>* Paths);
// With -p and several inputs, each input's output prefix becomes the -p text
// followed by the input's file name; false (with a message, before anything
// is written) when two inputs would still get the same output names.
bool ShareOutputPrefix(const std::vector<std::string>& Paths);
// The output prefix of one input.
std::string OutputPrefixOf(const std::string& Path);
// -dm: disassembles the given table files and dumps as the tables of one
// machine, each AML table with the names of the others.
AslStatus ProcessTableSet(const std::vector<std::string>& Paths);
// Compiles, disassembles or data-table-compiles one file (none: the host's tables).
AslStatus ProcessOneFile(const char* Filename);
// FileType of an opened input: rejected, ASL or data table.
uint8_t ClassifyInputFile(FileEntry* Entry);
// The timed phases of an ASL compilation; 0 or -1.
int RunCompilePipeline();

uint32_t BeginPhase(const char* Name);
void EndPhase(uint32_t Phase);
// Writes the elapsed-time report of the valid phases.
void PrintPhaseTimes();

// Prints the diagnostics, timing and statistics, closes the files of the
// input and deletes scratch and failed outputs.
void FinishAndCleanUp();
// Listing, hex file and namespace file (also written when the error limit ends the run).
void WriteOptionalOutputs();

// Clock of the phase timers in 100-nanosecond units; tests may replace it.
extern uint64_t (*PhaseClock)();

// Closes (without deleting) every input and output file still open, as a run
// that ended early leaves them; the next run, or the end of the process, then
// starts from no open files.
void CloseLeftoverFiles();

}  // namespace velt

namespace velt {

// Work of other tools started from the driver. Each is one call, filled in by
// the tool it names; until then it does nothing.
AslStatus WriteTemplates(const char* Signature);
void ListConstantOpcodes();
void ListReservedNames();
void ListSupportedTables();
AslStatus AddToExternalFileList(const char* Names);
void ClearExternalFileList();
// Per-file operation of -da: adds the file to the external-table file list.
PerFileOperation ExternalFileOperation();

// Closes (without deleting) every input and output file still open, as a run
// that ended early leaves them; the next run, or the end of the process, then
// starts from no open files.
void CloseLeftoverFiles();

}  // namespace velt
