// backend/listing.h: the mixed source/AML listing, the AML as C and assembler
// source with one labelled array per named object, and the include files that
// declare those arrays. Every file replays the finished AML file through the
// byte counts the code generator recorded per node.
#pragma once
#include <cstdint>

#include "driver/files.h"

namespace velt {

struct ParseOp;

// Writes, each only when enabled: C source, listing, assembler source, C
// include, assembler include.
void LsWriteListings();
// Writes one of those files from the start of the source copy and the AML file.
void LsWriteOneFile(OutputFileId FileId);
// Puts the source-line position back at the start of the source copy and
// empties the byte accumulator: the state of writing one file, which
// LsWriteOneFile starts each file with (no input leaves any behind).
void LsResetListingPosition();

// The steps of one file, in the order LsWriteOneFile uses them.
void LsNode(OutputFileId FileId, ParseOp* Op);
void LsAddByte(OutputFileId FileId, uint8_t Byte);
void LsFlushBytes(OutputFileId FileId);
void LsSourceLinesTo(OutputFileId FileId, uint32_t Line);
// Writes the next line of the source copy; false at its end.
bool LsOneSourceLine(OutputFileId FileId);
void LsFinish(OutputFileId FileId);

}  // namespace velt
