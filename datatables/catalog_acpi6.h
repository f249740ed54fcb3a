// datatables/catalog_acpi6.h: the tables described by a layout: an optional
// fixed body, then optional subtables that start with a header holding their
// type and length. One layout drives the disassembler, the compiler and the
// template of its table.
//
// No byte of such a table is lost: whatever the rows do not describe (the
// variable part of a subtable, a subtable of an unknown type, bytes after
// the last subtable, a subtable whose length does not fit) is printed as a
// named line of hex bytes that the compiler reads back as those bytes.
#pragma once
#include <cstdint>
#include <span>

#include "datatables/catalog.h"

namespace velt {

// One subtable type: the rows after the subtable header (offsets from the
// subtable start), optional rows that follow when the subtable is long
// enough, and an optional fixed-size item repeated while it fits. The
// compiler finds each of these parts by the name of its first row.
//
// Parts sized or counted by a field: raw bytes right after the rows, as
// many as the last row of Info says; rows before the items whose last row
// counts them; raw bytes after each item, as many as its last row says.
// Sizes and counts are printed and compiled as written; where one does not
// fit the subtable, the walk keeps the bytes from there on raw.
struct DmSubtableType {
    uint32_t Type;
    const char* Name;  // printed after the type value
    const DmTableInfo* Info;
    const DmTableInfo* Extension = nullptr;  // offsets from the subtable start too
    const DmTableInfo* Item = nullptr;       // offsets from the item start
    const char* Rest = nullptr;              // name of the raw bytes after all that; null: DmSubtableDataName
    const char* Sized = nullptr;             // name of the raw bytes sized by Info's last row
    const DmTableInfo* Count = nullptr;      // offsets from its own start
    const char* ItemSized = nullptr;         // name of the raw bytes sized by the item's last row
    // Name of a NUL-terminated UTF-16 text right after the rows, printed as a
    // quoted string where it is printable ASCII (raw with the rest otherwise).
    const char* Text16 = nullptr;
};

struct DmSubtableList {
    const DmTableInfo* Header;  // rows every subtable starts with
    uint8_t TypeWidth;          // the type is at offset 0: 1, 2 or 4 bytes; 0 when all subtables are type 0
    uint8_t LengthOffset;
    uint8_t LengthWidth;  // 1, 2 or 4
    std::span<const DmSubtableType> Types;
};

struct DmTableLayout {
    DmTableId Id;
    uint8_t Revision;                  // header revision of the template
    const DmTableInfo* Body;           // rows after the common header, or null
    const DmSubtableList* Subtables;   // or null
    const char* Tail;                  // name of the raw bytes after the body and subtables; null: DmTrailingDataName
    uint8_t CountOffset = 0;           // when CountWidth is not 0: a body field counts the subtables
    uint8_t CountWidth = 0;
    uint8_t TemplateTailLength = 0;    // zero bytes of the tail in the template
};

inline constexpr const char* DmSubtableDataName = DmRawSubtableName;
inline constexpr const char* DmTrailingDataName = DmRawTailName;
inline constexpr const char* DmUnknownSubtableName = "Unknown SubTable Type";

// The tables that have a layout.
inline constexpr DmTableId LayoutTableIds[] = {
    TableBdat, TableCcel, TableCdit, TableCedt, TableCrat, TableHmat, TableIort, TableLpit, TableMsdm, TableNfit,
    TableNhlt, TablePcct, TablePhat, TablePptt, TablePrmt, TableRas2, TableRasf, TableSdev, TableViot, TableWpbt,
    TableWsmt,
};

// Rows at the start of TableInfoPcct0 that the PCCT subspace header holds
// (type and length).
inline constexpr size_t PcctSubspaceHeaderRows = 2;

// The last row of an array (before its end row), or null for an empty one.
constexpr const DmTableInfo* DmLastRow(const DmTableInfo* Info) {
    const DmTableInfo* Last = nullptr;
    for (; Info->Name != nullptr; ++Info) Last = Info;
    return Last;
}

// The layout of a table id, or null.
const DmTableLayout* DmGetTableLayout(DmTableId Id);

// The layout of the table with this signature (4 readable bytes), or null.
const DmTableLayout* DmGetTableLayoutBySignature(const char* Signature);

// The type of a subtable list that matches Type, or null. Of several
// entries of one type the first is taken.
const DmSubtableType* DmFindSubtableType(const DmSubtableList& List, uint32_t Type);

// Disassembles a table by its layout (the dump operation of every layout table).
void DmDumpLayoutTable(std::span<const uint8_t> Table);

// Built-in template image of a layout table, built from its rows: the body,
// then one subtable of each type, all values zero but the types and lengths.
// Empty for ids without a layout.
std::span<const uint8_t> DtGetLayoutTemplate(DmTableId Id);

}  // namespace velt
