// fuzz/dtroundtrip_fuzz.cpp: tables of the signatures described by a layout
// through the data-table disassembler and back through the compiler, in
// process. The input is a table; one of another signature is given a layout
// signature picked by its first byte. The text must compile without errors to a table
// of the same length, and the text of that table must compile to the same
// bytes again (reserved fields and undescribed flag bits the first compile
// clears stay cleared). A violation aborts the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "datatables/catalog_acpi6.h"
#include "datatables/compiler.h"
#include "datatables/dump.h"
#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "driver/settings.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace {

using namespace velt;

std::string ReadAll(std::FILE* Stream) {
    std::fflush(Stream);
    std::rewind(Stream);
    std::string Text;
    char Buffer[4096];
    size_t Read;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), Stream)) > 0) Text.append(Buffer, Read);
    return Text;
}

std::string Disassemble(const std::vector<uint8_t>& Table) {
    std::FILE* Stream = std::tmpfile();
    if (!Stream) std::abort();
    std::FILE* Previous = ConsoleRedirect(Stream);
    DmDumpDataTable(Table);
    ConsoleRedirect(Previous);
    std::string Text = ReadAll(Stream);
    std::fclose(Stream);
    return Text;
}

// The compiled table, empty when the text did not compile cleanly.
std::vector<uint8_t> Compile(const std::string& Text) {
    ResetRunState();
    AllocateLineBuffers();
    Settings.UseOriginalCompilerId = true;
    FileTable[FileInput].Filename = "table.dsl";
    std::vector<uint8_t> Table;
    std::FILE* Stream = std::tmpfile();
    if (!Stream) std::abort();
    std::fwrite(Text.data(), 1, Text.size(), Stream);
    std::rewind(Stream);
    if (DtScanFile(Stream) && AslSuccess(DtBuildTable()) && Globals.ExceptionCount[LevelError] == 0) {
        DtCollectTable(DtState.RootTable, &Table);
    }
    std::fclose(Stream);
    ResetRunState();
    return Table;
}

// The input as a table of a layout signature: its own signature when it is
// one, else the one its first byte picks; the header names are made
// printable (names without a text form cannot come back through the text)
// and the length and checksum right.
std::vector<uint8_t> Build(const uint8_t* Data, size_t Size) {
    std::vector<uint8_t> Table(Data, Data + Size);
    if (Table.size() < TableHeaderSize) Table.resize(TableHeaderSize);
    if (DmGetTableLayoutBySignature(reinterpret_cast<const char*>(Table.data())) == nullptr) {
        const DmTableId Id = LayoutTableIds[Data[0] % std::size(LayoutTableIds)];
        for (const DmTableDescriptor* D = SupportedTables; D->Signature; ++D) {
            if (D->Dump == Id) std::memcpy(Table.data(), D->Signature, 4);
        }
    }
    std::memcpy(&Table[10], "ORVAN ", 6);
    std::memcpy(&Table[16], "FUZZ    ", 8);
    std::memcpy(&Table[28], "ORVN", 4);
    PutU32Le(&Table[4], static_cast<uint32_t>(Table.size()));
    Table[TableChecksumOffset] = 0;
    Table[TableChecksumOffset] = static_cast<uint8_t>(-TbSumBytes(Table));
    return Table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1 || Size > 16384) return -1;
    const std::vector<uint8_t> Table = Build(Data, Size);
    const std::string Text = Disassemble(Table);
    // A table shorter than its body is reported as cut off, not recompiled.
    if (Text.find(DmTruncatedMessage) != std::string::npos) return 0;
    const std::vector<uint8_t> Once = Compile(Text);
    if (Once.size() != Table.size()) {
        std::fprintf(stderr, "round trip: %zu bytes came back as %zu\n%s", Table.size(), Once.size(), Text.c_str());
        std::abort();
    }
    const std::vector<uint8_t> Twice = Compile(Disassemble(Once));
    if (Twice != Once) {
        std::fprintf(stderr, "round trip: the second compile differs\n");
        std::abort();
    }
    return 0;
}
