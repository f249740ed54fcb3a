// datatables/test_support.h: the in-process disassembly and compile shared by
// the data-table tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datatables/compiler.h"
#include "datatables/dump.h"
#include "driver/test_support.h"
#include "engine/debug.h"
#include "engine/tables.h"

namespace velt::test {

// The text the data-table disassembler writes for Table.
inline std::string DisassembleTable(const std::vector<uint8_t>& Table) {
    std::FILE* Stream = std::tmpfile();
    if (!Stream) std::abort();
    std::FILE* Previous = ConsoleRedirect(Stream);
    DmDumpDataTable(Table);
    ConsoleRedirect(Previous);
    std::string Text = ReadStream(Stream);
    std::fclose(Stream);
    return Text;
}

struct CompiledTable {
    AslStatus Status = AE_OK;
    std::vector<uint8_t> Bytes;
    uint32_t Errors = 0;
    uint32_t Warnings = 0;
    std::vector<uint8_t> MessageIds;
    std::string FirstError;  // text and extra text of the first error
};

// Scans and builds Source in-process, as the compile phase does, and leaves
// the driver state reset behind it.
inline CompiledTable CompileTableSource(const std::string& Source, bool KeepCompilerId) {
    ResetDriverState();
    Settings.UseOriginalCompilerId = KeepCompilerId;
    FileTable[FileInput].Filename = "input.dat";
    std::FILE* Stream = std::tmpfile();
    std::fwrite(Source.data(), 1, Source.size(), Stream);
    std::rewind(Stream);
    CompiledTable Result;
    if (DtScanFile(Stream)) {
        Result.Status = DtBuildTable();
        if (AslSuccess(Result.Status)) DtCollectTable(DtState.RootTable, &Result.Bytes);
    } else {
        Result.Status = AE_NOT_FOUND;
    }
    std::fclose(Stream);
    Result.Errors = Globals.ExceptionCount[LevelError];
    Result.Warnings = Globals.ExceptionCount[LevelWarning];
    for (const ErrorRecord* R = DiagnosticLogHead(); R; R = R->Next) {
        Result.MessageIds.push_back(R->MessageId);
        if (R->Level == LevelError && Result.FirstError.empty()) {
            Result.FirstError = std::string(MessageText(R->MessageId)) + " (" + (R->Message ? R->Message : "") + ")";
        }
    }
    ResetDriverState();
    return Result;
}

// Table with its length and checksum made right, as after an edit.
inline std::vector<uint8_t> Sealed(std::vector<uint8_t> Table) {
    PutU32Le(&Table[4], static_cast<uint32_t>(Table.size()));
    Table[TableChecksumOffset] = 0;
    Table[TableChecksumOffset] = static_cast<uint8_t>(-TbSumBytes(Table));
    return Table;
}

// A sealed table of Signature: a header of revision Revision and compiler
// ID "ABCD" (the rest zero), then Body.
inline std::vector<uint8_t> SmallTable(const char* Signature, const std::vector<uint8_t>& Body, uint8_t Revision = 1) {
    std::vector<uint8_t> Table(TableHeaderSize, 0);
    std::memcpy(Table.data(), Signature, 4);
    Table[8] = Revision;
    std::memcpy(&Table[28], "ABCD", 4);
    Table.insert(Table.end(), Body.begin(), Body.end());
    return Sealed(std::move(Table));
}

// The table files (.dat) below Folder, in sorted order.
inline std::vector<std::filesystem::path> TableFilesBelow(const std::filesystem::path& Folder) {
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder)) {
        if (Entry.is_regular_file() && Entry.path().extension() == ".dat") Files.push_back(Entry.path());
    }
    std::sort(Files.begin(), Files.end());
    return Files;
}

}  // namespace velt::test
