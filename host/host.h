// host/host.h: access to the running machine: wildcard expansion of file
// names and the firmware's ACPI tables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/status.h"

namespace velt {

inline constexpr size_t HostMaxWildcardNames = 255;

// True when Name matches the glob pattern ('*', '?', "[a-z]", "[!x]").
bool HostMatchWildcard(const std::string& Pattern, const std::string& Name);
// Names in Directory (empty: the current directory) matching Pattern, sorted.
// A pattern without wildcard characters yields itself. AE_LIMIT (and no names)
// when more than HostMaxWildcardNames match.
AslStatus HostExpandWildcards(const std::string& Directory, const std::string& Pattern,
                              std::vector<std::string>* Names);

// Folder the firmware tables are read from (tests may point it elsewhere).
extern std::string HostTableDirectory;
// Reads instance Instance (1 = first) of a table by signature; AE_NOT_FOUND
// when the machine does not expose it.
AslStatus HostReadTable(const char* Signature, uint32_t Instance, std::vector<uint8_t>* Table);
// Reads one table by its name in the folder ("SSDT2", "dynamic/SSDT1").
AslStatus HostReadTableFile(const std::string& Name, std::vector<uint8_t>* Table);
// Every table the machine exposes, by its name in the folder: signatures
// with instances as "SSDT2" in instance order, then the tables loaded at run
// time as "dynamic/SSDT1".
AslStatus HostListTables(std::vector<std::string>* Names);

}  // namespace velt
