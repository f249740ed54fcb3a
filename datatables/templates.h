// datatables/templates.h: ready-to-edit source files for ACPI tables (-T),
// written from built-in binary images through the data-table disassembler.
#pragma once
#include <cstdint>
#include <span>

#include "datatables/catalog.h"

namespace velt {

// Writes the template for one signature, or for every table with "ALL" or
// "*". Returns 0 on success, non-zero on failure (the message is printed).
int DtCreateTemplates(const char* Signature);

// Built-in image of a table of the catalog, by its template id; empty for
// TableNone.
std::span<const uint8_t> DtGetTemplateImage(DmTableId Id);

// The images without a catalog entry.
std::span<const uint8_t> DtFacsTemplate();
std::span<const uint8_t> DtRsdpTemplate();

// The two ASL templates, 148 bytes each.
inline constexpr uint32_t AslTemplateLength = 148;
extern const char DsdtAslTemplate[];
extern const char SsdtAslTemplate[];

}  // namespace velt
