// datatables/scanner.h: the source line scanner that reduces a text file to
// logical lines (comments dropped, continued lines joined, blank lines skipped),
// read by the preprocessor and the data-table compiler.
#pragma once
#include <cstdint>
#include <cstdio>

#include "datatables/state.h"

namespace velt {

// States of the scanner's character machine. The numbers appear in the
// end-of-file message.
enum DtScanState : uint8_t {
    DT_NORMAL_TEXT = 0,
    DT_START_QUOTED_STRING = 1,
    DT_START_COMMENT = 2,         // a "/" that may start a comment
    DT_SLASH_ASTERISK_COMMENT = 3,
    DT_SLASH_SLASH_COMMENT = 4,
    DT_END_COMMENT = 5,           // a "*" inside a block comment
    DT_MERGE_LINES = 6,           // a backslash outside strings
    DT_ESCAPE_SEQUENCE = 7,       // a backslash inside a string
};

// Returned by DtGetNextLine when the stream has no more lines.
inline constexpr uint32_t DtEndOfFile = 0xFFFFFFFF;

// The scanner's state is the input's (datatables/state.h).
inline DtScannerState& DtScanner = DtInput.Scanner;

// Forgets the offsets and the end of file met (start of a new file; a caller
// that switches streams resets EndedStream, since a closed stream's address
// may come back for the next file opened).
void DtResetScanner();

// Reads one logical line, with its newline, into Lines.CurrentLine (grown as
// needed) and returns the byte offset at which it started, or DtEndOfFile.
uint32_t DtGetNextLine(std::FILE* Handle);

}  // namespace velt
