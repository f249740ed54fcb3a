// datatables/state.h: what the data-table folder owns for one input, in one
// record: the line scanner's position in the file and the compiler's fields,
// subtable tree and labels. Nothing of it is kept across inputs; the table
// layouts the templates build are constant and cached where they are made.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velt {

struct DtField;
struct DtSubtable;

// State kept across the calls for one file. The physical line counter is
// Globals.CurrentLineNumber, shared with the preprocessor and diagnostics.
struct DtScannerState {
    uint32_t CurrentOffset = 0;    // bytes consumed from the stream
    uint32_t LineStartOffset = 0;  // where the line being read started
    uint32_t LineLength = 0;       // length of the last line returned
    bool LineHasNul = false;       // that line holds a NUL byte (its C string ends early)
    std::FILE* EndedStream = nullptr;  // stream whose end was met; it yields no more lines
};

struct DtCompilerState {
    std::vector<std::unique_ptr<DtField>> FieldStore;         // owns every field
    std::vector<std::unique_ptr<DtSubtable>> SubtableStore;   // owns every subtable
    DtField* FieldList = nullptr;
    DtSubtable* RootTable = nullptr;
    DtSubtable* SubtableStack = nullptr;  // top of the parent stack
    DtField* LabelList = nullptr;
    DtField* LabelTail = nullptr;
    std::unordered_map<std::string_view, uint32_t> LabelIndex;  // label name -> table offset
    uint32_t CurrentTableOffset = 0;
    uint32_t InputFieldCount = 0;
    const DtField* CurrentField = nullptr;
    std::string TableSignature;
    // Bytes of the "Raw Table Data" dump that ends a disassembly, when its
    // rows give as many bytes as its heading announces.
    std::vector<uint8_t> RawData;
    bool RawDataComplete = false;
    bool RawDataSeen = false;
    bool TrailingData = false;  // the source ends in Trailing Data lines
    // Every flags word compiled: where it is and which of its bits the flag
    // rows describe.
    struct FlagsWord {
        const DtSubtable* Subtable;
        uint32_t Position;
        uint32_t Width;
        uint64_t Described;
    };
    std::vector<FlagsWord> FlagsWords;
    // Every name and string compiled: where it is, so that bytes its text
    // cannot show come back from the raw dump.
    struct TextField {
        const DtSubtable* Subtable;
        uint32_t Position;
        uint32_t Width;
    };
    std::vector<TextField> TextFields;
};

struct DtInputState {
    DtScannerState Scanner;
    DtCompilerState Compiler;
};

extern DtInputState DtInput;

// Before every input: a fresh record (the fields, the tree and the labels of
// the input before are freed).
void DtResetInput();

}  // namespace velt
