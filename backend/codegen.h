// backend/codegen.h: package lengths of every node and the writer that emits
// the table header and the AML bytes into the AML output file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// One compiled resource descriptor; a template compiles into a chain of them,
// written in order by the RawChain code.
struct ResourceNode {
    uint32_t BufferLength = 0;
    uint8_t* Buffer = nullptr;
    ResourceNode* Next = nullptr;
};

// Bytes of a package-length field for Length bytes of content (1 to 4), or 0
// after reporting that the length cannot be encoded (at Op, which may be none).
uint8_t LenPkgLengthSize(const ParseOp* Op, uint32_t Length);
// Encodes a package-length field of Size bytes holding Value; returns Size.
uint32_t LenEncodePkgLength(uint32_t Value, uint8_t Size, uint8_t Out[4]);

// Post-order callbacks of the length phases.
AslStatus LenSizeWalk(ParseOp* Op, uint32_t Level, void* Context);
AslStatus LenClearWalk(ParseOp* Op, uint32_t Level, void* Context);

// Whole-tree phases "Generate AML package lengths" and "Finish AML package
// length generation".
void LenGeneratePackageLengths(ParseOp* Root);
void LenFinishPackageLengths(ParseOp* Root);

// Phase "Generate AML code and write output files": writes the whole table
// into the AML output file and patches its checksum.
void GenEmitAml(ParseOp* Root);
void GenEmitNode(ParseOp* Op);
void GenEmitHeader(ParseOp* Op);
void GenFinishTable();
void GenEmitBytes(const void* Buffer, size_t Count, ParseOp* Op);

}  // namespace velt
