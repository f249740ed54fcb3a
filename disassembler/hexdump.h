// disassembler/hexdump.h: hex-text dumps of a machine's tables, the text
// file users share instead of binary table files. Each table is a line
// "SIG @ 0xADDRESS" followed by lines "    OFFSET: up to 16 hex bytes  ascii"
// and a blank line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velt {

// One table of a dump, as its bytes were read.
struct DumpTable {
    std::string Signature;  // as the header line names it ("SSDT", "RSD PTR")
    uint32_t Line = 0;      // line of the header, from 1
    std::vector<uint8_t> Bytes;
};

// A table of a dump that could not be read: the line at fault, the table's
// number in the dump (from 1, 0 before the first header) and its signature.
struct DumpProblem {
    uint32_t Line = 0;
    uint32_t Table = 0;
    std::string Signature;
    std::string Text;
};

// True when the first line that is not blank is a table header line: a
// dump is recognised by its content, whatever the file is called.
bool DmIsHexDump(std::string_view Text);

// Reads every table of a dump in dump order. A table with a bad line (not
// two hex digits per byte, an offset out of order, a length field that
// disagrees with the bytes, too short to hold its length) is left out and
// described in Problems; the tables after it are still read.
void DmReadHexDump(std::string_view Text, std::vector<DumpTable>* Tables, std::vector<DumpProblem>* Problems);

// "name(line): table 3 [SSDT]: text", the form problems are reported in.
std::string DmFormatDumpProblem(const std::string& FileName, const DumpProblem& Problem);

}  // namespace velt
