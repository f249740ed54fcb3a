// disassembler/tableset.cpp: reading a machine's tables from a dump or from
// the running system, their file names, and writing them as binary files.
#include "disassembler/tableset.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "disassembler/disasm.h"
#include "disassembler/hexdump.h"
#include "engine/tables.h"
#include "host/host.h"

namespace velt {

namespace {

// Letters, digits, '_' and '-' pass; every other byte becomes '_', so a space, dot or slash in a
// table's header can't add a folder or an extension to a file name.
char FileNameCharacter(uint8_t C) {
    bool Plain = (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C == '-';
    return Plain ? static_cast<char>(C) : '_';
}

// FACS and RSDP have layouts of their own, so the bytes at offset 16 are no table id there; a
// table shorter than the header is refused before its signature is looked at.
bool HasCommonHeader(std::span<const uint8_t> Table) {
    return Table.size() >= TableHeaderSize && !TbCompareSignature(Table, "FACS") &&
           !TbCompareSignature(Table, "RSD ");
}

// The AML file name of a table that has no file of its own: no folder, so
// that -dc writes it beside the .dsl.
std::string AmlNameFor(const std::string& Stem) { return Stem + ".aml"; }

}  // namespace

// The id is the eight-byte field at offset 16, which need not end in a zero: the first space or
// zero ends it, so "Cpu0Ist " gives "Cpu0Ist" and "A/B" gives "A_B". A short table gives an empty
// id.
std::string AdTableIdForFileName(std::span<const uint8_t> Table) {
    std::string Id;
    if (Table.size() < TableHeaderSize) return Id;
    for (int I = 0; I < 8 && Table[16 + I] != ' ' && Table[16 + I] != 0; ++I) Id.push_back(FileNameCharacter(Table[16 + I]));
    return Id;
}

// An SSDT with the id "Cpu0Ist" gives "SSDT_Cpu0Ist", a FACS just "FACS", an empty image "table".
// The RSDP is caught first, since its first four bytes would give "RSD_".
std::string AdTableFileStem(std::span<const uint8_t> Table) {
    if (Table.size() >= 8 && std::memcmp(Table.data(), "RSD PTR ", 8) == 0) return "RSDP";
    std::string Stem;
    for (size_t I = 0; I < 4 && I < Table.size(); ++I) Stem.push_back(FileNameCharacter(Table[I]));
    if (Stem.empty()) Stem = "table";
    if (HasCommonHeader(Table)) Stem += "_" + AdTableIdForFileName(Table);
    return Stem;
}

// The first taker of "SSDT_A" gets it unchanged, the next ones "SSDT_A2" and "SSDT_A3". Numbered
// names go into Given too, so a later table whose own name is "SSDT_A2" becomes "SSDT_A22".
std::string AdUniqueNames::Take(const std::string& Name) {
    if (Given.insert(Name).second) return Name;
    // Each name goes on from the number it gave last, so that many tables of
    // one name cost one try each.
    uint32_t& Number = NextNumber.try_emplace(Name, 2).first->second;
    // Number refers to the map's entry, so the increment before the return is what the next call
    // starts from; a number whose name is already given is passed over.
    for (;; ++Number) {
        std::string Numbered = Name + std::to_string(Number);
        if (Given.insert(Numbered).second) {
            ++Number;
            return Numbered;
        }
    }
}

// A file that can't be opened counts as no dump.
bool AdIsDumpFile(const std::string& Path) {
    // The header line is within the first few lines of a dump.
    char Start[4096];
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (File == nullptr) return false;
    size_t Read = std::fread(Start, 1, sizeof(Start), File);
    std::fclose(File);
    return DmIsHexDump(std::string_view(Start, Read));
}

// Good tables are appended even when others fail, so Tables can hold entries to use although the
// status is AE_ERROR. Names comes from the caller, which keeps names distinct across several
// dumps.
AslStatus AdReadDumpFile(const std::string& Path, const std::string& Base, AdUniqueNames* Names,
                         std::vector<SetTable>* Tables) {
    std::ifstream In(Path, std::ios::binary);
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (In.bad()) {
        std::fprintf(stderr, "Could not read %s\n", Path.c_str());
        return AE_ERROR;
    }
    std::vector<DumpTable> Dumped;
    std::vector<DumpProblem> Problems;
    DmReadHexDump(Text, &Dumped, &Problems);
    for (const DumpProblem& Problem : Problems) {
        std::fprintf(stderr, "%s, the table is left out\n", DmFormatDumpProblem(Path, Problem).c_str());
    }
    AslStatus Result = Problems.empty() ? AE_OK : AE_ERROR;
    uint32_t Number = 0;
    for (DumpTable& Table : Dumped) {
        // Counted before the check, so a rejected table still uses up its number in InputName.
        ++Number;
        SetTable Entry;
        // The checks of a table file: a header that holds together.
        if (AslFailure(TbReadTableImage(Table.Bytes, &Entry.Image))) {
            std::fprintf(stderr, "%s(%u): table [%s] is no table that can be read, it is left out\n", Path.c_str(),
                         Table.Line, Table.Signature.c_str());
            Result = AE_ERROR;
            continue;
        }
        std::string Named = Names->Take(Base + AdTableFileStem(Entry.Image));
        Entry.InputName = Path + " [table " + std::to_string(Number) + "]";
        // Base was part of the name taken; cutting it off leaves the stem with its number, so
        // "out/SSDT_A2" gives "SSDT_A2.aml".
        Entry.AmlName = AmlNameFor(Named.substr(Base.size()));
        Entry.OutputName = Named + ".dsl";
        Entry.BinaryName = Named + ".dat";
        Tables->push_back(std::move(Entry));
    }
    return Result;
}

// One unreadable table doesn't stop the rest: it is reported, and the result becomes AE_ERROR.
AslStatus AdReadHostTables(std::vector<SetTable>* Tables) {
    std::vector<std::string> Listed;
    if (AslFailure(HostListTables(&Listed))) return AE_NOT_FOUND;
    AdUniqueNames Names;
    AslStatus Result = AE_OK;
    for (const std::string& Name : Listed) {
        std::vector<uint8_t> Raw;
        SetTable Entry;
        AslStatus Status = HostReadTableFile(Name, &Raw);
        if (AslSuccess(Status)) Status = TbReadTableImage(Raw, &Entry.Image);
        if (AslFailure(Status)) {
            std::fprintf(stderr, "Could not get table %s, %s\n", Name.c_str(), FormatStatus(Status));
            Result = AE_ERROR;
            continue;
        }
        std::string Stem = Names.Take(AdTableFileStem(Entry.Image));
        Entry.BinaryName = Stem + ".dat";
        // The DSDT goes by fixed names, and only its binary file uses the stem.
        if (TbCompareSignature(Entry.Image, "DSDT")) {
            Entry.InputName = "DSDT";
            Entry.AmlName = "DSDT.aml";
            Entry.OutputName = "dsdt_" + AdTableIdForFileName(Entry.Image) + ".dsl";
        } else {
            Entry.InputName = Name;
            Entry.AmlName = AmlNameFor(Stem);
            Entry.OutputName = Stem + ".dsl";
        }
        Tables->push_back(std::move(Entry));
    }
    // AE_NOT_FOUND stands for an empty listing; when tables were listed but failed, AE_ERROR is
    // kept.
    if (Tables->empty() && AslSuccess(Result)) return AE_NOT_FOUND;
    return Result;
}

AslStatus AdWriteBinaryTables(const std::vector<SetTable>& Tables) {
    AslStatus Result = AE_OK;
    for (const SetTable& Table : Tables) {
        std::FILE* File = std::fopen(Table.BinaryName.c_str(), "wb");
        bool Written = File != nullptr && std::fwrite(Table.Image.data(), 1, Table.Image.size(), File) == Table.Image.size();
        // Closing flushes what is still buffered, so a full disk may show only here.
        if (File != nullptr && std::fclose(File) != 0) Written = false;
        if (!Written) {
            std::fprintf(stderr, "Could not write %s\n", Table.BinaryName.c_str());
            // Removes the partial file, but leaves alone one that could not be opened.
            if (File != nullptr) std::remove(Table.BinaryName.c_str());
            Result = AE_ERROR;
            continue;
        }
        // The signature has no terminating zero; the precision stops the print after four bytes.
        std::fprintf(stderr, "Binary table [%4.4s] written to %s - %u bytes\n",
                     reinterpret_cast<const char*>(Table.Image.data()), Table.BinaryName.c_str(),
                     static_cast<uint32_t>(Table.Image.size()));
    }
    return Result;
}

}  // namespace velt
