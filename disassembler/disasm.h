// disassembler/disasm.h: the disassembler driver. Reads one binary table,
// parses AML tables with the engine into a tree and a namespace and prints
// them as ASL, or hands other tables to the data-table disassembler.
#pragma once
#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Disassembles Filename (nullptr: the running system's DSDT) into a .dsl
// file named from Prefix; *OutFilename receives the name written. Tables on
// ExternalFiles (may be nullptr) only supply names; the list is emptied.
AslStatus AdDisassembleFile(bool WriteToFile, const char* Filename, const std::string& Prefix,
                            std::string* OutFilename, bool GetAllTables, std::deque<std::string>* ExternalFiles);

// Parses one AML table into the parse root (AdParseRoot). With LoadTable the
// table is stored in the root table list first (the image then belongs to
// the list); External tables only supply names and skip the deferred parse.
AslStatus AdLoadAndParse(std::span<const uint8_t> Table, uint8_t* OwnerId, bool LoadTable, bool External);

// Parses the stored bodies of the deferred ops under Root (methods, buffers,
// packages) with Root's tree kept; AE_STACK_OVERFLOW when one is nested past
// the parser's limit.
AslStatus AdParseDeferredOps(ParseOp* Root, uint8_t OwnerId);

// Engine start-up before the first disassembly (once a run), and the
// clean-up after an input.
AslStatus AdSetupEngine();
void AdShutdownEngine();
// Starts a run afresh: deletes the trees left (also of a table whose
// disassembly ended halfway) and gives the disassembler fresh records
// (tablestate.h); the engine's reset of a run then takes the namespace, the
// table list and the owner ids.
void AdResetRun();
// The table manager's list, created once a run.
AslStatus AdCreateTableList(uint32_t InitialCount);

// Whether a table parsed a second time takes over the bodies of its first
// parse that would parse the same (on by default). Process-wide, a seam for
// the tests and the fuzz targets, which compare the output both ways.
extern bool AdReuseBodies;

// Output file name: the prefix with its extension replaced by Extension, or
// with "." and Extension appended when its last path part has none.
std::string AdMakeFilename(const std::string& Prefix, const char* Extension);

// The header comment block and the DefinitionBlock line of an AML table.
void AdDisassemblerHeader(const char* InputName, std::span<const uint8_t> Table);
void AdDefinitionBlockLine(const char* AmlName, std::span<const uint8_t> Table);

}  // namespace velt
