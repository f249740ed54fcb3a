// datatables/templates.cpp: writes table templates (-T) for one signature or
// for every table: data tables through the data-table disassembler, the DSDT
// and SSDT as a minimal ASL program.
#include "datatables/templates.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "datatables/dump.h"
#include "driver/settings.h"
#include "engine/debug.h"

namespace velt {

// The header's earlier extern declaration gives this constant external linkage despite constexpr.
// That declaration has no array size, so users rely on AslTemplateLength for the length.
constexpr char DsdtAslTemplate[] =
    "DefinitionBlock (\"dsdt.aml\", \"DSDT\", 2, \"Orvan\", \"Template\", 0x00000001)\n"
    "{\n"
    "    Method (MAIN, 0, NotSerialized)\n"
    "    {\n"
    "        Return (Zero)\n"
    "    }\n"
    "}\n\n";
// Differs from the DSDT text only in the file name and signature, which have equal widths, so one
// length constant serves both.
constexpr char SsdtAslTemplate[] =
    "DefinitionBlock (\"ssdt.aml\", \"SSDT\", 2, \"Orvan\", \"Template\", 0x00000001)\n"
    "{\n"
    "    Method (MAIN, 0, NotSerialized)\n"
    "    {\n"
    "        Return (Zero)\n"
    "    }\n"
    "}\n\n";
// sizeof counts the terminating NUL, which is not written to the file. An edit that changes the
// length of either text must change AslTemplateLength too.
static_assert(sizeof(DsdtAslTemplate) - 1 == AslTemplateLength);
static_assert(sizeof(SsdtAslTemplate) - 1 == AslTemplateLength);

namespace {

// What one template is made of: a binary image for the disassembler, or
// ASL text.
struct TemplateSource {
    // Four characters and a NUL. The functions that fill it copy four bytes into a zeroed
    // structure, which supplies the terminator.
    char Signature[5];
    // A view that owns nothing; it stays empty for the ASL templates.
    std::span<const uint8_t> Image;
    // When set, WriteTemplate writes this text and ignores Image.
    const char* Asl = nullptr;
};

// Writes one template file; 0 on success.
int WriteTemplate(const TemplateSource& Source) {
    // The file gets a relative name in lower case, so "APIC" is written to "apic.asl" in the
    // current directory.
    std::string Filename = std::string(Source.Signature) + ".asl";
    for (char& C : Filename) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    // A NUL among the four copied bytes makes the signature shorter. The check comes before fopen,
    // so no badly named file is created.
    if (std::strlen(Source.Signature) != 4) {
        std::fprintf(stderr, "Could not generate output filename\n");
        return 1;
    }
    // This mode truncates an existing file of the same name.
    std::FILE* File = std::fopen(Filename.c_str(), "w+");
    if (File == nullptr) {
        std::fprintf(stderr, "Could not open output file %s\n", Filename.c_str());
        return 1;
    }

    int Result = 0;
    // From here to the restoring call there must be no early return, or console output would stay
    // directed at a closed file. Failures in between are therefore only recorded in Result.
    std::FILE* Previous = ConsoleRedirect(File);
    // Leaves the comment open on purpose; each branch below prints its own closing mark.
    ConsolePrint("/*\n *\n * %s\n * %s version %8.8X%s [%s]\n * %s\n *\n", SuiteName, "Velt Compiler/Disassembler",
                 VeltVersion, WidthSuffix, BuildDate, LegalNotice);
    ConsolePrint(" * Template for [%4.4s] ACPI Table\n", Source.Signature);
    if (Source.Asl != nullptr) {
        ConsolePrint(" */\n\n");
        std::fflush(File);
        // Written as raw bytes, not as a format string. A short count is an error, but the
        // function goes on to restore the console and close the file.
        if (std::fwrite(Source.Asl, 1, AslTemplateLength, File) != AslTemplateLength) {
            std::fprintf(stderr, "Could not write to output file %s\n", Filename.c_str());
            Result = 1;
        }
    } else {
        // The FACS and RSDP get the same comment header as every data
        // table, so that the comment is closed before the fields.
        if (Settings.VerboseTemplates) {
            ConsolePrint(" * Format: [HexOffset DecimalOffset ByteLength]  FieldName : HexFieldValue\n */\n\n");
        } else {
            ConsolePrint(" * Format: [ByteLength]  FieldName : HexFieldValue\n */\n\n");
        }
        // Lives until the end of this block, so it covers the dump below and is gone before the
        // console is restored.
        DmTemplateModeScope Mode(!Settings.VerboseTemplates);
        DmDumpDataTable(Source.Image);
    }
    // Must come before fclose, while the redirected stream is still open.
    ConsoleRedirect(Previous);
    // Buffered data may reach the disk only here, so a full disk can first show up at this point.
    // The file is closed in any case; the test of Result only avoids a second message.
    if (std::fclose(File) != 0 && Result == 0) {
        std::fprintf(stderr, "Could not write to output file %s\n", Filename.c_str());
        Result = 1;
    }
    if (Result == 0) {
        std::fprintf(stderr, "Created ACPI table template for [%4.4s], written to \"%s\"\n", Source.Signature,
                     Filename.c_str());
    }
    return Result;
}

// Callers rule out TableNone first, since its image is empty and there would be nothing to dump.
TemplateSource FromCatalog(const DmTableDescriptor& Descriptor) {
    TemplateSource Source{};
    std::memcpy(Source.Signature, Descriptor.Signature, 4);
    Source.Image = DtGetTemplateImage(Descriptor.Template);
    return Source;
}

// The templates without a catalog entry, in the order -T ALL writes them.
constexpr const char* SpecialSignatures[] = {"DSDT", "SSDT", "FACS", "RSDP"};

// Expects a name from SpecialSignatures. Any other name would leave both Asl and Image unset.
TemplateSource Special(const char* Signature) {
    TemplateSource Source{};
    std::memcpy(Source.Signature, Signature, 4);
    if (std::strcmp(Signature, "DSDT") == 0) Source.Asl = DsdtAslTemplate;
    if (std::strcmp(Signature, "SSDT") == 0) Source.Asl = SsdtAslTemplate;
    if (std::strcmp(Signature, "FACS") == 0) Source.Image = DtFacsTemplate();
    if (std::strcmp(Signature, "RSDP") == 0) Source.Image = DtRsdpTemplate();
    return Source;
}

// Stops at the first failure and returns its code; files written before it stay on disk.
int CreateAllTemplates() {
    std::fprintf(stderr, "Creating all supported Template files\n");
    // The catalog ends with an entry whose signature is null.
    for (const DmTableDescriptor* D = SupportedTables; D->Signature != nullptr; ++D) {
        // A table without an image is skipped here, while asking for it by name is an error.
        if (D->Template == TableNone) continue;
        if (int Result = WriteTemplate(FromCatalog(*D)); Result != 0) return Result;
    }
    for (const char* Signature : SpecialSignatures) {
        if (int Result = WriteTemplate(Special(Signature)); Result != 0) return Result;
    }
    return 0;
}

}  // namespace

int DtCreateTemplates(const char* Signature) {
    // Null becomes an empty string, which fails the length check below with a message.
    std::string Text = Signature != nullptr ? Signature : "";
    for (char& C : Text) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));

    // Tested before the length check, because neither "ALL" nor "*" has four characters.
    if (Text.compare(0, 3, "ALL") == 0 || Text == "*") return CreateAllTemplates();

    if (Text.size() != 4) {
        std::fprintf(stderr, "%s, Invalid ACPI table signature\n", Text.c_str());
        return 1;
    }
    // These two tables are commonly known by names that differ from the signatures in their
    // headers. The output name follows the signature, so "madt" produces "apic.asl".
    if (Text == "MADT") Text = "APIC";
    if (Text == "FADT") Text = "FACP";

    // Searched before the catalog because these templates are not supplied by catalog entries.
    for (const char* Name : SpecialSignatures) {
        if (Text == Name) return WriteTemplate(Special(Name));
    }
    const DmTableDescriptor* Descriptor = DmGetTableDescriptor(Text.c_str());
    if (Descriptor == nullptr) {
        std::fprintf(stderr, "%4.4s, Unrecognized ACPI table signature\n", Text.c_str());
        return 1;
    }
    // The table is known but has no built-in image, hence a different message from the one for an
    // unknown signature.
    if (Descriptor->Template == TableNone) {
        std::fprintf(stderr, "%4.4s, No template available\n", Text.c_str());
        return 1;
    }
    return WriteTemplate(FromCatalog(*Descriptor));
}

}  // namespace velt
