// datatables/compiler.h: the data-table compiler, which turns name-colon-value
// source lines into a binary ACPI table by walking the field catalog, and the
// building blocks the per-table compile operations use.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datatables/catalog.h"
#include "datatables/state.h"
#include "engine/status.h"

namespace velt {

// DtField::Flags: Name and Value were replaced by constant text.
inline constexpr uint32_t DT_FIELD_NOT_ALLOCATED = 0x01;

// One accepted source line, in file order.
struct DtField {
    std::string Name;   // trimmed
    std::string Value;  // trimmed, quotes removed
    DtField* Next = nullptr;
    DtField* NextLabel = nullptr;  // label list of generic tables
    uint32_t Line = 0;
    uint32_t ByteOffset = 0;  // of the line's first character in the scanned file
    uint32_t NameColumn = 0;  // 1-based
    uint32_t Column = 0;      // 1-based column of the value after ": "
    uint32_t TableOffset = 0;
    uint32_t Flags = 0;
};

// One contiguous piece of the output table, kept in a tree.
struct DtSubtable {
    DtSubtable* Parent = nullptr;
    DtSubtable* Child = nullptr;
    DtSubtable* Peer = nullptr;
    DtSubtable* StackTop = nullptr;
    DtSubtable* LastChild = nullptr;  // tail of the child list, so appends stay constant time
    std::vector<uint8_t> Buffer;      // zero-filled when created
    int32_t LengthField = -1;         // position in Buffer of the length field; -1 none
    uint32_t Length = 0;
    uint32_t TotalLength = 0;
    uint32_t SizeOfLengthField = 0;
    uint16_t Depth = 0;
};

// The state of the table being compiled is the input's (datatables/state.h).
inline DtCompilerState& DtState = DtInput.Compiler;

/// Compiles the current input file as a data table, from the state an input
/// starts with; 0 on success.
int DtCompileSourceFile();

/// Reads the stream through the line scanner into the field list; returns its
/// head (null when no field line was found).
DtField* DtScanFile(std::FILE* Handle);

/// Reads the rows of a "Raw Table Data" dump ("  0010: 44 65 ...  text")
/// from the stream, which stands just after the heading line; Heading is that
/// line. The bytes go to DtState.RawData.
void DtReadRawData(std::FILE* Handle, const char* Heading);

/// Parses one logical line (with its newline) into a field appended to the
/// list; false when the line is no field line. Tail is the list's last field.
bool DtParseLine(const char* LineBuffer, uint32_t Line, uint32_t Offset, DtField** Tail);

/// Builds the subtable tree of the whole table from the field list.
AslStatus DtBuildTable();

/// Compiles one field array into one new subtable, advancing *Field past the
/// consumed lines. Optional arrays (Required false) return AE_NOT_FOUND when
/// the current line does not start the array.
// Compiles the rows of Info (in the form the source's lines follow) and
// inserts the subtable under Parent; Out, when given, receives it.
AslStatus DtCompileInto(DtField** List, const DmTableInfo* Info, DtSubtable* Parent, DtSubtable** Out = nullptr);

// A little-endian value of Width bytes at Offset of a subtable's buffer; 0
// when the buffer is shorter.
uint64_t DtReadValue(const DtSubtable* Subtable, uint32_t Offset, uint32_t Width);

AslStatus DtCompileFieldArray(DtField** Field, const DmTableInfo* Info, DtSubtable** RetSubtable,
                              bool Required);

// Tree and parent stack.
DtSubtable* DtCreateSubtable(const uint8_t* Bytes, uint32_t Length);
void DtInsertSubtable(DtSubtable* Parent, DtSubtable* Subtable);
void DtPushSubtable(DtSubtable* Subtable);
void DtPopSubtable();
DtSubtable* DtPeekSubtable();
// Value of the current line as an integer of Width bytes, without consuming it.
uint64_t DtPeekIntegerValue(const DtField* Field, uint32_t Width);

/// Evaluates the field's value into ByteLength (1 to 8) bytes with the range,
/// "Reserved" and non-zero checks.
AslStatus DtStoreInteger(const DtField* Field, uint8_t* Buffer, uint32_t ByteLength, uint8_t Flags);
/// Stores the hex bytes of the field's value into ByteLength bytes.
void DtStoreByteList(const DtField* Field, uint8_t* Buffer, uint32_t ByteLength);
/// Hex conversion of buffers and flags: false when the text is no hex number.
bool DtStrtoul64(const char* Text, uint64_t* Value);

// Labels of generic tables.
void DtInsertLabelField(DtField* Field);
bool DtLabelOffset(std::string_view Name, uint32_t* Offset, void* User);

// Diagnostics at a field's line and column (no position without a field).
void DtError(uint8_t Level, uint8_t MessageId, const DtField* Field, const char* ExtraText);

// The table-specific compile operation of a table id, or null.
using DtCompileOperation = AslStatus (*)(DtField** List);
DtCompileOperation DtGetCompileOperation(DmTableId Id);
/// Of a structure that gained rows where earlier sources had one reserved
/// field or none, the form the lines at Field follow (Info otherwise).
const DmTableInfo* DtFormOf(const DtField* Field, const DmTableInfo* Info);
AslStatus DtCompileGeneric(DtField** List);
AslStatus DtCompileS3pt(DtField** List);
// The compile operation of every table described by a layout.
AslStatus DtCompileLayoutTable(DtField** List);

// Lengths and checksum of the finished tree.
void DtSetTableLength();
void DtSetTableChecksum(uint8_t* ChecksumByte);
uint32_t DtSumSubtables(const DtSubtable* Subtable);

// Pre-order walk over the tree: a subtable, then its children in order.
template <typename Visit>
void DtWalkTree(DtSubtable* Root, Visit&& Callback) {
    DtSubtable* Subtable = Root;
    while (Subtable) {
        Callback(Subtable);
        if (Subtable->Child) {
            Subtable = Subtable->Child;
            continue;
        }
        while (Subtable != Root && !Subtable->Peer) Subtable = Subtable->Parent;
        if (Subtable == Root) break;
        Subtable = Subtable->Peer;
    }
}

// Outputs: the binary in tree order (returns its size), the listing entry of
// one compiled field, the "Raw Table Data" dump, and the debug dumps.
uint32_t DtOutputBinary(DtSubtable* Root);
// The bytes of the tree in output order.
void DtCollectTable(DtSubtable* Root, std::vector<uint8_t>* Bytes);
void DtWriteFieldToListing(const uint8_t* Buffer, const DtField* Field, uint32_t Length);
void DtWriteTableToListing();
void DtDumpFieldList(const DtField* Field);
void DtDumpSubtableList();

}  // namespace velt
