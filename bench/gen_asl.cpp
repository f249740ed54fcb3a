// Generates benchmark inputs of a requested size into a file:
//   gen_asl asl  <bytes> <out.asl>   ASL DefinitionBlock of many devices
//   gen_asl madt <count> <out.asl>   MADT data-table source with <count> local APIC subtables
//   gen_asl srat <count> <out.asl>   SRAT data-table source with <count> affinity subtables
// The output is deterministic so that every run times the same input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One device: identification, a package, an operation region with fields,
// a resource template and a few methods using control flow, arithmetic,
// field access and calls into a method of the previous device.
void AppendDevice(std::string& Out, unsigned Index)
{
    // Has to hold a complete device. snprintf cuts longer text off, which would lose the closing
    // braces, so enlarge this along with the template.
    char Buffer[4096];
    // Device 0 has no predecessor, so its M001 calls its own M000; subtracting 1 from an unsigned
    // 0 would wrap.
    unsigned Prev = Index ? Index - 1 : 0;
    // The arguments at the end have to match the conversions in number and order. For Index 5 they
    // give D005, _UID 0x5, package values 0xF and 0x5, a region at 0xF0005000, port 0x128,
    // interrupt 5 and a call to D004. The mask 0x7FF keeps the port at or below 0x40F8, within its
    // 16 bits, and the remainder by 15 keeps the interrupt between 0 and 14. The DWordMemory range
    // ends 0xFFF after its start, which agrees with its length of 0x1000.
    std::snprintf(Buffer, sizeof(Buffer),
        "        Device (D%03X)\n"
        "        {\n"
        "            Name (_HID, EisaId (\"PNP0C02\"))\n"
        "            Name (_UID, 0x%X)\n"
        "            Name (PKG0, Package (0x04)\n"
        "            {\n"
        "                0x%X, \"Device %u\", Buffer (0x04) { 0x01, 0x02, 0x03, 0x04 },\n"
        "                Package (0x02) { One, 0x%X }\n"
        "            })\n"
        "            OperationRegion (REG0, SystemMemory, 0x%X, 0x100)\n"
        "            Field (REG0, DWordAcc, NoLock, Preserve)\n"
        "            {\n"
        "                FLD0,   32,\n"
        "                FLD1,   16,\n"
        "                FLD2,   8,\n"
        "                    ,   4,\n"
        "                FLD3,   4,\n"
        "                Offset (0x10),\n"
        "                FLD4,   64\n"
        "            }\n"
        "            Name (_CRS, ResourceTemplate ()\n"
        "            {\n"
        "                Memory32Fixed (ReadWrite, 0x%X, 0x00001000, )\n"
        "                IO (Decode16, 0x%04X, 0x%04X, 0x01, 0x08, )\n"
        "                IRQNoFlags () {%u}\n"
        "                DWordMemory (ResourceProducer, PosDecode, MinFixed, MaxFixed, Cacheable, ReadWrite,\n"
        "                    0x00000000, 0x%X, 0x%X, 0x00000000, 0x00001000, , , , AddressRangeMemory, TypeStatic)\n"
        "            })\n"
        "            Method (_STA, 0, NotSerialized)\n"
        "            {\n"
        "                If (LEqual (FLD2, 0xFF))\n"
        "                {\n"
        "                    Return (Zero)\n"
        "                }\n"
        "                Return (0x0F)\n"
        "            }\n"
        "            Method (M000, 2, Serialized)\n"
        "            {\n"
        "                Name (TMP0, Zero)\n"
        "                Store (Arg0, Local0)\n"
        "                While (LLess (Local0, Arg1))\n"
        "                {\n"
        "                    Add (Local0, One, Local0)\n"
        "                    Or (TMP0, ShiftLeft (Local0, 0x02), TMP0)\n"
        "                    If (LGreater (Local0, 0x%X))\n"
        "                    {\n"
        "                        Break\n"
        "                    }\n"
        "                }\n"
        "                Store (TMP0, FLD0)\n"
        "                Store (DerefOf (Index (PKG0, Zero)), Local1)\n"
        "                Return (Add (Local1, TMP0))\n"
        "            }\n"
        "            Method (M001, 1, NotSerialized)\n"
        "            {\n"
        "                Store (\\_SB.D%03X.M000 (Arg0, 0x10), Local0)\n"
        "                Store (And (FLD1, 0xFFFF), FLD1)\n"
        "                Store (Local0, FLD4)\n"
        "                Return (Local0)\n"
        "            }\n"
        "        }\n\n",
        Index, Index, Index * 3, Index, Index, 0xF0000000u + Index * 0x1000u,
        0xE0000000u + Index * 0x1000u, 0x100 + (Index & 0x7FF) * 8, 0x100 + (Index & 0x7FF) * 8,
        Index % 15, 0xD0000000u + Index * 0x1000u, 0xD0000FFFu + Index * 0x1000u, Index % 100, Prev);
    Out += Buffer;
}

// Adds whole devices until the text reaches Target bytes, so the result is somewhat larger than
// asked for. A Target of 0 still gives a complete block with an empty scope. The result serves as
// the program's exit status.
int GenerateAsl(unsigned long Target, FILE* File)
{
    std::string Out;
    // The loop stops adding once Target is reached, so the overshoot is at most one group header,
    // one device of under 4096 bytes and the closing braces. The extra 8192 covers this without
    // another allocation.
    Out.reserve(Target + 8192);
    Out += "DefinitionBlock (\"bench.aml\", \"DSDT\", 2, \"BENCH \", \"GENERATE\", 0x00000001)\n{\n";
    Out += "    Scope (\\_SB)\n    {\n";
    // Devices are split into scopes of at most 4096 so that the 3-digit
    // hexadecimal names stay unique inside each scope.
    unsigned Index = 0;
    // Group 0 places its devices directly in \_SB; group 1 uses \_SB.S001, and so on.
    unsigned Group = 0;
    while (Out.size() < Target) {
        // Index 0x1000 would need a fourth hexadecimal digit, so the current scope is closed and
        // numbering starts again at D000 in a new one.
        if (Index == 0x1000) {
            Out += "    }\n";
            Index = 0;
            ++Group;
            char Scope[64];
            std::snprintf(Scope, sizeof(Scope), "    Scope (\\_SB.S%03X)\n    {\n", Group);
            // The group's device is declared empty before its Scope is opened, because a Scope
            // needs a target that exists. That is why the Scope text formatted above is appended
            // last.
            Out += "    Device (\\_SB.S";
            char Name[16];
            std::snprintf(Name, sizeof(Name), "%03X", Group);
            Out += Name;
            Out += ") {}\n";
            Out += Scope;
        }
        // Built in its own string so that the search below sees this device only, not the text
        // already written.
        std::string Device;
        AppendDevice(Device, Index);
        if (Group) {
            // Calls inside a later group go to the group's own devices.
            char From[32], To[32];
            std::snprintf(From, sizeof(From), "\\_SB.D");
            std::snprintf(To, sizeof(To), "\\_SB.S%03X.D", Group);
            // The template contains this prefix once, in M001's call, so replacing the first match
            // is enough. In group 1, \_SB.D004.M000 becomes \_SB.S001.D004.M000. A second absolute
            // path in the template would need a loop here.
            std::string::size_type At = Device.find(From);
            if (At != std::string::npos) {
                Device.replace(At, std::strlen(From), To);
            }
        }
        Out += Device;
        ++Index;
    }
    // Closes whichever scope is open, the first or a later group's, and then the DefinitionBlock.
    Out += "    }\n}\n";
    return std::fwrite(Out.data(), 1, Out.size(), File) == Out.size() ? 0 : 1;
}

// Appends the standard ACPI table header shared by both data tables. Table length and checksum are
// written as zero and not computed here. The signature goes between quotes as given, so it should
// be the four characters ACPI expects.
void Header(std::string& Out, const char* Signature)
{
    char Buffer[1024];
    std::snprintf(Buffer, sizeof(Buffer),
        "[0004]                          Signature : \"%s\"\n"
        "[0004]                       Table Length : 00000000\n"
        "[0001]                           Revision : 03\n"
        "[0001]                           Checksum : 00\n"
        "[0006]                             Oem ID : \"BENCH \"\n"
        "[0008]                       Oem Table ID : \"GENERATE\"\n"
        "[0004]                       Oem Revision : 00000001\n"
        "[0004]                    Asl Compiler ID : \"ORVN\"\n"
        "[0004]              Asl Compiler Revision : 20121220\n\n",
        Signature);
    Out += Buffer;
}

// Count covers the local APIC subtables only. An I/O APIC is added after each full group of 16, so
// a Count of 40 gives 42 subtables.
int GenerateMadt(unsigned long Count, FILE* File)
{
    std::string Out;
    // ACPI gives the MADT the signature "APIC", which differs from the table's usual name.
    Header(Out, "APIC");
    Out += "[0004]                 Local Apic Address : FEE00000\n"
           "[0004]              Flags (decoded below) : 00000001\n"
           "                      PC-AT Compatibility : 1\n\n";
    char Buffer[1024];
    for (unsigned long I = 0; I < Count; ++I) {
        // Both identifiers are one-byte fields, hence the masks, and they repeat after 256
        // entries. As 7 is odd, the APIC identifiers do not repeat earlier. Entry 40 gets
        // processor 28 and APIC 18, since 280 is 0x118.
        std::snprintf(Buffer, sizeof(Buffer),
            "[0001]                      Subtable Type : 00 [Processor Local APIC]\n"
            "[0001]                             Length : 08\n"
            "[0001]                       Processor ID : %02lX\n"
            "[0001]                      Local Apic ID : %02lX\n"
            "[0004]              Flags (decoded below) : 00000001\n"
            "                        Processor Enabled : 1\n\n",
            I & 0xFF, (I * 7) & 0xFF);
        Out += Buffer;
        // Entry 15 adds I/O APIC 0 at FEC00000 with interrupt base 0; entry 31 adds number 1 at
        // FEC01000 with base 0x18, as each one takes 24 interrupts.
        if (I % 16 == 15) {
            std::snprintf(Buffer, sizeof(Buffer),
                "[0001]                      Subtable Type : 01 [I/O APIC]\n"
                "[0001]                             Length : 0C\n"
                "[0001]                        I/O Apic ID : %02lX\n"
                "[0001]                           Reserved : 00\n"
                "[0004]                            Address : %08lX\n"
                "[0004]                          Interrupt : %08lX\n\n",
                (I / 16) & 0xFF, 0xFEC00000ul + (I / 16) * 0x1000ul, (I / 16) * 24);
            Out += Buffer;
        }
    }
    return std::fwrite(Out.data(), 1, Out.size(), File) == Out.size() ? 0 : 1;
}

// Here Count is the total: in each four entries, three are processors and the fourth is memory. A
// Count of 8 gives six and two.
int GenerateSrat(unsigned long Count, FILE* File)
{
    std::string Out;
    Header(Out, "SRAT");
    Out += "[0004]                     Table Revision : 00000001\n"
           "[0008]                           Reserved : 0000000000000000\n\n";
    char Buffer[2048];
    for (unsigned long I = 0; I < Count; ++I) {
        // Both kinds take their proximity domain from I / 64, so a full domain holds 48 processors
        // and 16 memory ranges.
        if (I % 4 != 3) {
            std::snprintf(Buffer, sizeof(Buffer),
                "[0001]                      Subtable Type : 00 [Processor Local APIC/SAPIC Affinity]\n"
                "[0001]                             Length : 10\n"
                "[0001]            Proximity Domain Low(8) : %02lX\n"
                "[0001]                            Apic ID : %02lX\n"
                "[0004]              Flags (decoded below) : 00000001\n"
                "                                  Enabled : 1\n"
                "[0001]                    Local Sapic EID : 00\n"
                "[0003]          Proximity Domain High(24) : 000000\n"
                "[0004]                           Reserved : 00000000\n\n",
                (I / 64) & 0xFF, I & 0xFF);
        } else {
            // Ranges start at I * 0x10000000 and are 0x10000000 long, so they cannot overlap.
            // Entry 3 starts at 30000000 and entry 7 at 70000000, with a gap between them. The
            // length 28 is hexadecimal for the 40 bytes of the fields listed.
            std::snprintf(Buffer, sizeof(Buffer),
                "[0001]                      Subtable Type : 01 [Memory Affinity]\n"
                "[0001]                             Length : 28\n"
                "[0004]                   Proximity Domain : %08lX\n"
                "[0002]                          Reserved1 : 0000\n"
                "[0008]                       Base Address : %016lX\n"
                "[0008]                     Address Length : 0000000010000000\n"
                "[0004]                          Reserved2 : 00000000\n"
                "[0004]              Flags (decoded below) : 00000001\n"
                "                                  Enabled : 1\n"
                "                            Hot Pluggable : 0\n"
                "                             Non-Volatile : 0\n"
                "[0008]                          Reserved3 : 0000000000000000\n\n",
                I / 64, I * 0x10000000ul);
        }
        Out += Buffer;
    }
    return std::fwrite(Out.data(), 1, Out.size(), File) == Out.size() ? 0 : 1;
}

} // namespace

// Exits with 0 on success, 1 when the output cannot be opened or written, and 2 for a wrong
// argument count or an unknown kind.
int main(int Argc, char** Argv)
{
    if (Argc != 4) {
        std::fprintf(stderr, "usage: gen_asl asl|madt|srat <bytes|count> <output>\n");
        return 2;
    }
    // Base 0 accepts decimal, 0x hexadecimal and octal with a leading 0. Text that is not a number
    // yields 0 and so an input without devices or subtables.
    unsigned long Amount = std::strtoul(Argv[2], nullptr, 0);
    // Binary mode keeps line ends as a single newline on each platform, so the file's bytes and
    // size do not depend on where it was generated.
    FILE* File = std::fopen(Argv[3], "wb");
    if (!File) {
        std::fprintf(stderr, "gen_asl: cannot open %s\n", Argv[3]);
        return 1;
    }
    // Remains 2 if no kind matches below; the output file has been created, empty, by then.
    int Status = 2;
    if (!std::strcmp(Argv[1], "asl")) {
        Status = GenerateAsl(Amount, File);
    } else if (!std::strcmp(Argv[1], "madt")) {
        Status = GenerateMadt(Amount, File);
    } else if (!std::strcmp(Argv[1], "srat")) {
        Status = GenerateSrat(Amount, File);
    }
    // Buffered data may reach the disk only at this point, so a failed close overrides a success
    // reported by the generator.
    if (std::fclose(File) != 0) {
        Status = 1;
    }
    return Status;
}
