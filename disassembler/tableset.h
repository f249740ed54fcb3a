// disassembler/tableset.h: the tables of one machine taken together, from a
// hex-text dump, from the running system or from several table files, each
// disassembled with the names of the others, and the file names they are
// written under.
#pragma once
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/status.h"

namespace velt {

// One table of a set.
struct SetTable {
    std::vector<uint8_t> Image;  // checked as a table file is
    std::string InputName;       // "Disassembly of ..." in the header
    std::string AmlName;         // file name of the DefinitionBlock line
    std::string OutputName;      // the .dsl file
    std::string BinaryName;      // the .dat file
    bool Disassemble = true;     // false: it only supplies names
};

// A table's name in file names: its signature and, for a table with the
// common header, "_" and the OEM table id ("SSDT_CpuPm"), both made safe
// for a file name (firmware chooses them): every character but letters,
// digits, '_' and '-' becomes '_'.
std::string AdTableFileStem(std::span<const uint8_t> Table);
// The OEM table id alone, made safe the same way.
std::string AdTableIdForFileName(std::span<const uint8_t> Table);

// Names that stay apart: the second "SSDT_CpuPm" becomes "SSDT_CpuPm2",
// the third "SSDT_CpuPm3", skipping names already given.
class AdUniqueNames {
public:
    std::string Take(const std::string& Name);

private:
    std::unordered_set<std::string> Given;
    std::unordered_map<std::string, uint32_t> NextNumber;
};

// True when the file's first line that is not blank is a dump's table header.
bool AdIsDumpFile(const std::string& Path);

// Reads every table of a dump; each gets the names Base + its stem (".dsl",
// ".dat"), numbered apart from every name Names gave before. Bad lines and tables that are no sound table are
// reported on standard error, naming the line; the other tables are read.
// AE_ERROR when anything was left out (Tables then holds the rest).
AslStatus AdReadDumpFile(const std::string& Path, const std::string& Base, AdUniqueNames* Names,
                         std::vector<SetTable>* Tables);

// Reads every table of the running system (the DSDT under the names the
// system's DSDT always had, "dsdt_<id>.dsl" and "DSDT.aml"); a table that
// cannot be read is reported and the others are read. AE_ERROR when
// anything was left out, AE_NOT_FOUND when there are no tables.
AslStatus AdReadHostTables(std::vector<SetTable>* Tables);

// Writes each table to its BinaryName; a file that cannot be written whole
// is removed and reported, and the others are written.
AslStatus AdWriteBinaryTables(const std::vector<SetTable>& Tables);

// At most this many AML tables of a set supply each other's names (each
// table takes an owner id of its own, 255 at most); the tables of a larger
// set are disassembled each on its own.
inline constexpr size_t AdMaxResolvedTables = 128;

// One input file of a set and the prefix its output is named from.
struct SetInput {
    std::string Path;
    std::string Prefix;
};

// Several -d inputs: the tables of the given table files as one set, each
// dump as a set of its own (with -dm, the dumps' tables join the one set
// too). A file that cannot be read is reported and the others still come out.
AslStatus AdDisassembleFiles(const std::vector<SetInput>& Inputs, std::deque<std::string>* ExternalFiles);

// Disassembles the tables of a set marked Disassemble, in order: each AML
// table with the names of the set's other AML tables (and of the -e tables
// on ExternalFiles, which is emptied), as a separate run with -e naming
// them gives; the other tables through the data-table disassembler.
AslStatus AdDisassembleTableSet(std::vector<SetTable>& Tables, std::deque<std::string>* ExternalFiles);

}  // namespace velt
