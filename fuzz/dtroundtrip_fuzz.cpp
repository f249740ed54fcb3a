// fuzz/dtroundtrip_fuzz.cpp: tables of every data-table signature, and of
// one no catalog entry has, through the data-table disassembler and back
// through the compiler, in process. The input is a table; one of a
// signature the program does not compile this way is given one picked by its
// first byte. The text must compile without errors to a table of the same
// length, and the text of that table must compile to the same bytes again
// (reserved fields and undescribed flag bits the first compile clears stay
// cleared). A violation aborts the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "datatables/catalog_acpi6.h"
#include "datatables/compiler.h"
#include "datatables/dump.h"
#include "datatables/test_support.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace {

using namespace velt;

using test::DisassembleTable;

// The compiled table, empty when the text did not compile cleanly.
std::vector<uint8_t> Compile(const std::string& Text) {
    test::CompiledTable Result = test::CompileTableSource(Text, true);
    if (!AslSuccess(Result.Status) || Result.Errors != 0) Result.Bytes.clear();
    return Result.Bytes;
}

// A signature no catalog entry has: the table prints as a raw dump.
constexpr char UnknownSignature[] = "XQZW";

// Tables the data-table compiler reads back: every catalog entry, and the
// unknown signature.
bool RoundTrips(const uint8_t* Signature) {
    return std::memcmp(Signature, UnknownSignature, 4) == 0 ||
           DmGetTableDescriptor(reinterpret_cast<const char*>(Signature)) != nullptr;
}

// The input as a table of a signature that round-trips: its own when it is
// one, else the one its first byte picks; the header names are made
// printable (names without a text form cannot come back through the text)
// and the length and checksum right.
std::vector<uint8_t> Build(const uint8_t* Data, size_t Size) {
    std::vector<uint8_t> Table(Data, Data + Size);
    if (Table.size() < TableHeaderSize) Table.resize(TableHeaderSize);
    if (!RoundTrips(Table.data())) {
        const size_t Pick = Data[0] % (SupportedTableCount + 1);
        std::memcpy(Table.data(), Pick < SupportedTableCount ? SupportedTables[Pick].Signature : UnknownSignature, 4);
    }
    // The S3PT has an 8-byte header of its own: its length is the only
    // field to set.
    if (std::memcmp(Table.data(), "S3PT", 4) == 0) {
        PutU32Le(&Table[4], static_cast<uint32_t>(Table.size()));
        return Table;
    }
    // The rows that refuse a zero value (a FADT's DSDT address, the RSDT's
    // and XSDT's table addresses) get one: such a table is bad input, which
    // the compiler reports.
    const auto NonZero = [&](size_t From, size_t Width, size_t Step) {
        for (size_t At = From; At + Width <= Table.size(); At += Step) {
            if (std::all_of(&Table[At], &Table[At] + Width, [](uint8_t B) { return B == 0; })) Table[At] = 1;
        }
    };
    if (std::memcmp(Table.data(), "FACP", 4) == 0) NonZero(40, 4, Table.size());
    if (std::memcmp(Table.data(), "RSDT", 4) == 0) NonZero(TableHeaderSize, 4, 4);
    if (std::memcmp(Table.data(), "XSDT", 4) == 0) NonZero(TableHeaderSize, 8, 8);
    std::memcpy(&Table[10], "ORVAN ", 6);
    std::memcpy(&Table[16], "FUZZ    ", 8);
    std::memcpy(&Table[28], "ORVN", 4);
    PutU32Le(&Table[4], static_cast<uint32_t>(Table.size()));
    Table[TableChecksumOffset] = 0;
    Table[TableChecksumOffset] = static_cast<uint8_t>(-TbSumBytes(Table));
    return Table;
}

// The cut-off message on a line of its own outside any /* */ comment.
bool CutOffOutsideComment(const std::string& Text) {
    bool InComment = false;
    for (size_t Start = 0; Start < Text.size();) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos) End = Text.size();
        const std::string_view Line(Text.data() + Start, End - Start);
        if (Line.starts_with("/*")) InComment = true;
        if (!InComment && Line == DmTruncatedMessage) return true;
        if (Line.ends_with("*/")) InComment = false;
        Start = End + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1 || Size > 16384) return -1;
    const std::vector<uint8_t> Table = Build(Data, Size);
    const std::string Text = DisassembleTable(Table);
    // A table shorter than its body is reported as cut off, not recompiled;
    // the same message inside a comment belongs to bytes kept as Trailing
    // Data, which must come back.
    if (CutOffOutsideComment(Text)) return 0;
    const std::vector<uint8_t> Once = Compile(Text);
    if (Once.size() != Table.size()) {
        std::fprintf(stderr, "round trip: %zu bytes came back as %zu\n%s", Table.size(), Once.size(), Text.c_str());
        std::abort();
    }
    const std::vector<uint8_t> Twice = Compile(DisassembleTable(Once));
    if (Twice != Once) {
        std::fprintf(stderr, "round trip: the second compile differs\n");
        std::abort();
    }
    return 0;
}
