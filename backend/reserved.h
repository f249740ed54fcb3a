// backend/reserved.h: the table of ACPI reserved names (argument counts and
// return types), the resource-descriptor and scope names, the classification
// of '_' names and the -hr listing.
#pragma once
#include <cstdint>
#include <string>

namespace velt {

struct ParseOp;

// Return-type bits of a reserved name.
inline constexpr uint8_t ResvMayReturnNothing = 0x01;
inline constexpr uint8_t ResvInteger = 0x02;
inline constexpr uint8_t ResvString = 0x04;
inline constexpr uint8_t ResvBuffer = 0x08;
inline constexpr uint8_t ResvPackage = 0x10;
inline constexpr uint8_t ResvReference = 0x20;

struct ReservedName {
    char Name[5];
    uint8_t Arguments;    // low 4 bits the count, high 4 bits an alternative count (0 if none)
    uint8_t ReturnTypes;  // Resv... bits; 0 returns nothing
};

// Results of ResvLookup besides a table index.
inline constexpr int ResvNotReserved = -1;
inline constexpr int ResvResourceOrScopeName = -2;
inline constexpr int ResvEventName = -3;
inline constexpr int ResvCompilerTemporary = -4;

// Classifies the 4-character Name used by Op (reports unknown and compiler
// temporary names at Op).
int ResvLookup(const char* Name, const ParseOp* Op);
// The table entry of an index from ResvLookup.
const ReservedName& ResvEntry(int Index);
// "Integer/String" for the return-type bits.
std::string ResvTypeNames(uint8_t ReturnTypes);

// The -hr listing on standard output.
void ResvListNames();

}  // namespace velt
