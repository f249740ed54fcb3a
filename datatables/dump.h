// datatables/dump.h: the data-table disassembler, which prints a binary table
// in the text form the data-table compiler reads.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "datatables/catalog.h"
#include "engine/status.h"

namespace velt {

// Prints one whole table (the image holds exactly the table's bytes) to the
// engine's current console output.
void DmDumpDataTable(std::span<const uint8_t> Table);

// Output mode. Template mode (templates without -vt) prints only widths in
// the field prefixes and no raw hex dump; full mode prints offsets too.
extern bool DmTemplateMode;

// Sets the output mode for one scope and restores the previous one.
class DmTemplateModeScope {
public:
    explicit DmTemplateModeScope(bool Template) : Saved(DmTemplateMode) { DmTemplateMode = Template; }
    ~DmTemplateModeScope() { DmTemplateMode = Saved; }
    DmTemplateModeScope(const DmTemplateModeScope&) = delete;
    DmTemplateModeScope& operator=(const DmTemplateModeScope&) = delete;

private:
    bool Saved;
};

// The generic field printer: prints the rows of Info for the structure at
// Offset of Table (whose size is the table's length). Length is the
// structure's own length, 0 for the table body. AE_BAD_DATA when the table
// ends inside the structure or a subtable has a zero length, AE_SUPPORT for
// a row of an unknown field type, AE_OK otherwise.
AslStatus DmDumpFields(std::span<const uint8_t> Table, uint32_t Offset, uint32_t Length, const DmTableInfo* Info);

// Field prefix of the current mode: "[offset width] name : ". Offset is the
// position in the table; a width of 0 prints the name alone.
void DmPrintFieldPrefix(uint32_t Offset, uint32_t Width, const char* Name);
// Blank prefix that lines a continuation up with the values.
void DmPrintBlankPrefix();

// Message printed wherever a structure runs past the end of the table.
inline constexpr const char* DmTruncatedMessage = "**** ACPI table terminates in the middle of a data structure!";
void DmPrintTruncated();

// Heading of the raw dump that ends a disassembly; a line holding it ends
// the compiler's scan.
inline constexpr const char* DmRawDumpHeading = "Raw Table Data";

// The text a name or string of Count bytes prints as, written to Text (at
// most Count characters; its length is returned): up to its first zero
// byte, with bytes that have no text form and quotes (which would end the
// text) as blanks, a backslash at its end (which would escape the closing
// quote), the slash of "*/" (which would end a comment the field is shown
// in) and the first letter of the raw dump's heading as blanks too.
size_t DmShowText(const uint8_t* Bytes, size_t Count, char* Text);

// Count bytes at Offset as one line of hex bytes named Name, which the
// compiler reads back as those bytes (cut at the table's end).
void DmDumpRawBytes(std::span<const uint8_t> Table, uint32_t Offset, uint32_t Count, const char* Name);
// The bytes from From to the table's end, after a blank line, as a
// DmRawTailName line; nothing when From is at or past the end.
void DmDumpTrailingData(std::span<const uint8_t> Table, uint32_t From);
// End (offset in the table) of the structure at Offset that Info describes:
// the end of its furthest row, a string row ending after its NUL.
uint32_t DmGetStructureEnd(std::span<const uint8_t> Table, uint32_t Offset, const DmTableInfo* Info);

// Raw hex dump of a whole table under its "Raw Table Data" heading.
void DmDumpRawTable(std::span<const uint8_t> Table, uint32_t Length);

// The S3PT's records after its own 8-byte header (the table has no common
// header, so the generic table dump does not reach them).
void DmDumpS3ptRecords(std::span<const uint8_t> Table);

// Table-specific dump operations, indexed by DmTableId; null where the
// table is printed by its body array alone.
using DmDumpOperation = void (*)(std::span<const uint8_t> Table);
extern const std::array<DmDumpOperation, TableIdCount> DmDumpOperations;

// FPDT record of 16 bytes that points at the boot performance table (type 0
// as firmware lays it out); the 48-byte form of type 0 is TableInfoFpdt0.
extern const DmTableInfo TableInfoFpdtBootPointer[];
inline constexpr uint32_t FpdtPointerRecordLength = 16;

}  // namespace velt
