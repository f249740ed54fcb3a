// datatables/catalog.cpp: the supported-table list, the generic data types,
// the value names of typed fields and the catalog look-ups.
#include "datatables/catalog.h"

#include <cstring>
#include <iterator>

#include "driver/settings.h"
#include "engine/region_spaces.h"

namespace velt {

constexpr DmTableDescriptor SupportedTables[] = {
    {"ASF!", nullptr, TableAsf, TableAsf, TableAsf, "Alert Standard Format table"},
    {"BDAT", nullptr, TableBdat, TableBdat, TableBdat, "BIOS Data ACPI Table"},
    {"BERT", TableInfoBert, TableNone, TableNone, TableBert, "Boot Error Record Table"},
    {"BGRT", TableInfoBgrt, TableNone, TableNone, TableBgrt, "Boot Graphics Resource Table"},
    {"BOOT", TableInfoBoot, TableNone, TableNone, TableBoot, "Simple Boot Flag Table"},
    {"CCEL", nullptr, TableCcel, TableCcel, TableCcel, "Confidential Computing Event Log table"},
    {"CDIT", nullptr, TableCdit, TableCdit, TableCdit, "Component Locality Distance Information Table"},
    {"CEDT", nullptr, TableCedt, TableCedt, TableCedt, "CXL Early Discovery Table"},
    {"CPEP", nullptr, TableCpep, TableCpep, TableCpep, "Corrected Platform Error Polling table"},
    {"CRAT", nullptr, TableCrat, TableCrat, TableCrat, "Component Resource Affinity Table"},
    {"CSRT", nullptr, TableCsrt, TableCsrt, TableCsrt, "Core System Resource Table"},
    {"DBG2", nullptr, TableDbg2, TableDbg2, TableNone, "Debug Port table type 2"},
    {"DBGP", TableInfoDbgp, TableNone, TableNone, TableDbgp, "Debug Port table"},
    {"DMAR", nullptr, TableDmar, TableDmar, TableDmar, "DMA Remapping table"},
    {"ECDT", TableInfoEcdt, TableNone, TableNone, TableEcdt, "Embedded Controller Boot Resources Table"},
    {"EINJ", nullptr, TableEinj, TableEinj, TableEinj, "Error Injection table"},
    {"ERST", nullptr, TableErst, TableErst, TableErst, "Error Record Serialization Table"},
    {"FACP", nullptr, TableFadt, TableFadt, TableFadt, "Fixed ACPI Description Table (FADT)"},
    {"FPDT", nullptr, TableFpdt, TableFpdt, TableFpdt, "Firmware Performance Data Table"},
    {"GTDT", TableInfoGtdt, TableNone, TableNone, TableGtdt, "Generic Timer Description Table"},
    {"HEST", nullptr, TableHest, TableHest, TableHest, "Hardware Error Source Table"},
    {"HMAT", nullptr, TableHmat, TableHmat, TableHmat, "Heterogeneous Memory Attribute Table"},
    {"HPET", TableInfoHpet, TableNone, TableNone, TableHpet, "High Precision Event Timer table"},
    {"IORT", nullptr, TableIort, TableIort, TableIort, "I/O Remapping Table"},
    {"IVRS", nullptr, TableIvrs, TableIvrs, TableIvrs, "I/O Virtualization Reporting Structure"},
    {"LPIT", nullptr, TableLpit, TableLpit, TableLpit, "Low Power Idle Table"},
    {"APIC", nullptr, TableMadt, TableMadt, TableMadt, "Multiple APIC Description Table (MADT)"},
    {"MCFG", nullptr, TableMcfg, TableMcfg, TableMcfg, "Memory Mapped Configuration table"},
    {"MCHI", TableInfoMchi, TableNone, TableNone, TableMchi, "Management Controller Host Interface table"},
    {"MPST", TableInfoMpst, TableMpst, TableMpst, TableMpst, "Memory Power State Table"},
    {"MSCT", nullptr, TableMsct, TableMsct, TableMsct, "Maximum System Characteristics Table"},
    {"MSDM", nullptr, TableMsdm, TableMsdm, TableMsdm, "Microsoft Data Management table"},
    {"NFIT", nullptr, TableNfit, TableNfit, TableNfit, "NVDIMM Firmware Interface Table"},
    {"NHLT", nullptr, TableNhlt, TableNhlt, TableNhlt, "Non-HD Audio Link Table"},
    {"PCCT", nullptr, TablePcct, TablePcct, TablePcct, "Platform Communications Channel Table"},
    {"PHAT", nullptr, TablePhat, TablePhat, TablePhat, "Platform Health Assessment Table"},
    {"PMTT", nullptr, TablePmtt, TablePmtt, TablePmtt, "Platform Memory Topology Table"},
    {"PPTT", nullptr, TablePptt, TablePptt, TablePptt, "Processor Properties Topology Table"},
    {"PRMT", nullptr, TablePrmt, TablePrmt, TablePrmt, "Platform Runtime Mechanism Table"},
    {"RAS2", nullptr, TableRas2, TableRas2, TableRas2, "ACPI RAS2 Feature Table"},
    {"RASF", nullptr, TableRasf, TableRasf, TableRasf, "ACPI RAS Feature Table"},
    {"RSDT", nullptr, TableRsdt, TableRsdt, TableRsdt, "Root System Description Table"},
    {"S3PT", nullptr, TableNone, TableNone, TableS3pt, "S3 Performance Table"},
    {"SBST", TableInfoSbst, TableNone, TableNone, TableSbst, "Smart Battery Specification Table"},
    {"SDEV", nullptr, TableSdev, TableSdev, TableSdev, "Secure Devices table"},
    {"SLIC", nullptr, TableSlic, TableSlic, TableSlic, "Software Licensing Description Table"},
    {"SLIT", nullptr, TableSlit, TableSlit, TableSlit, "System Locality Information Table"},
    {"SPCR", TableInfoSpcr, TableNone, TableNone, TableSpcr, "Serial Port Console Redirection table"},
    {"SPMI", TableInfoSpmi, TableNone, TableNone, TableSpmi, "Server Platform Management Interface table"},
    {"SRAT", nullptr, TableSrat, TableSrat, TableSrat, "System Resource Affinity Table"},
    {"TCPA", TableInfoTcpa, TableNone, TableNone, TableTcpa, "Trusted Computing Platform Alliance table"},
    {"TPM2", TableInfoTpm2, TableTpm2, TableTpm2, TableTpm2, "Trusted Platform Module hardware interface table"},
    {"UEFI", TableInfoUefi, TableNone, TableUefi, TableUefi, "UEFI Boot Optimization Table"},
    {"VIOT", nullptr, TableViot, TableViot, TableViot, "Virtual I/O Translation Table"},
    {"WAET", TableInfoWaet, TableNone, TableNone, TableWaet, "Windows ACPI Emulated Devices Table"},
    {"WDAT", nullptr, TableWdat, TableWdat, TableWdat, "Watchdog Action Table"},
    {"WDDT", TableInfoWddt, TableNone, TableNone, TableWddt, "Watchdog Description Table"},
    {"WDRT", TableInfoWdrt, TableNone, TableNone, TableWdrt, "Watchdog Resource Table"},
    {"WPBT", nullptr, TableWpbt, TableWpbt, TableWpbt, "Windows Platform Binary Table"},
    {"WSMT", nullptr, TableWsmt, TableWsmt, TableWsmt, "Windows SMM Security Mitigations Table"},
    {"XSDT", nullptr, TableXsdt, TableXsdt, TableXsdt, "Extended System Description Table"},
    {nullptr, nullptr, TableNone, TableNone, TableNone, nullptr},
};

namespace {

// Every entry has a 4-character signature and a description, every
// operation id is either none or the same id (one id per table, all
// distinct), and only the last entry ends the list.
constexpr bool SupportedTablesAreWellFormed() {
    // Indexed by DmTableId, so a row copied without changing its id is caught as a second use of
    // that id.
    bool Seen[TableIdCount] = {};
    // The bound leaves out the end row, which has no signature and would fail the null test.
    for (size_t I = 0; I < SupportedTableCount; ++I) {
        const DmTableDescriptor& D = SupportedTables[I];
        if (D.Signature == nullptr || D.Description == nullptr) return false;
        // Testing the four characters in order means a shorter signature fails at its own
        // terminator, so the read of index 4 never goes past the literal.
        for (int C = 0; C < 4; ++C) {
            if (D.Signature[C] == '\0') return false;
        }
        if (D.Signature[4] != '\0') return false;
        // Takes the first id present, in the order dump, compile, template. DBG2 supplies it from
        // Dump, UEFI from Compile and S3PT from Template alone.
        DmTableId Id = D.Dump != TableNone ? D.Dump : D.Compile != TableNone ? D.Compile : D.Template;
        // A row with no operation at all is refused as well, because it would leave Id at
        // TableNone.
        if (Id == TableNone || Seen[Id]) return false;
        Seen[Id] = true;
        // Compares every member with the chosen id, so a row cannot mix two tables, for example by
        // dumping as one and compiling as another.
        for (DmTableId Op : {D.Dump, D.Compile, D.Template}) {
            if (Op != TableNone && Op != Id) return false;
        }
    }
    return SupportedTables[SupportedTableCount].Signature == nullptr;
}

// 41 tables plus the end row make 42 elements. This ties the count published in the header to the
// array, whose extent other sources cannot see.
static_assert(std::size(SupportedTables) == SupportedTableCount + 1);
static_assert(SupportedTablesAreWellFormed());
// TableIdCount also counts TableNone, so it is 42 for 41 tables. As the rows hold 41 distinct ids
// between 1 and 41, every id belongs to exactly one row, and an enumerator added without a row
// fails here.
static_assert(TableIdCount == SupportedTableCount + 1);

// Generic data types, one row each.
constexpr DmTableInfo TableInfoGenericUint8[] = {{FIELD_UINT8, 0, "UINT8", 0}, {FIELD_END, 0, nullptr, 0}};
// Offset is 0 in these arrays because each describes a single value on its own, not a place within
// a table. The FIELD_END row is still needed, since code that walks a field array stops at the
// null Name.
constexpr DmTableInfo TableInfoGenericUint16[] = {{FIELD_UINT16, 0, "UINT16", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUint24[] = {{FIELD_UINT24, 0, "UINT24", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUint32[] = {{FIELD_UINT32, 0, "UINT32", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUint40[] = {{FIELD_UINT40, 0, "UINT40", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUint48[] = {{FIELD_UINT48, 0, "UINT48", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUint56[] = {{FIELD_UINT56, 0, "UINT56", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUint64[] = {{FIELD_UINT64, 0, "UINT64", 0}, {FIELD_END, 0, nullptr, 0}};
// The field type has no fixed width; DtGetFieldWidth derives it from the text of the value. The
// same holds for Unicode and Buffer below.
constexpr DmTableInfo TableInfoGenericString[] = {{FIELD_STRING, 0, "String", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericUnicode[] = {{FIELD_UNICODE, 0, "Unicode", 0}, {FIELD_END, 0, nullptr, 0}};
constexpr DmTableInfo TableInfoGenericBuffer[] = {{FIELD_BUFFER, 0, "Buffer", 0}, {FIELD_END, 0, nullptr, 0}};
// Custom tables call the type GUID, but it is an ordinary FIELD_UUID of 16 bytes.
constexpr DmTableInfo TableInfoGenericGuid[] = {{FIELD_UUID, 0, "GUID", 0}, {FIELD_END, 0, nullptr, 0}};
// Handled exactly like String, as both use FIELD_STRING; only the row name differs.
constexpr DmTableInfo TableInfoGenericDevicePath[] = {{FIELD_STRING, 0, "DevicePath", 0}, {FIELD_END, 0, nullptr, 0}};
// A label adds no bytes to the table: its type falls to the default of DmFieldTypeWidth, which is
// 0.
constexpr DmTableInfo TableInfoGenericLabel[] = {{FIELD_LABEL, 0, "Label", 0}, {FIELD_END, 0, nullptr, 0}};

// Pairs the type name written in a custom table with its one-row field array.
struct GenericType {
    const char* Name;
    const DmTableInfo* Info;
};

// Names are compared in full, so the order of the entries does not affect the result.
constexpr GenericType GenericTypes[] = {
    {"UINT8", TableInfoGenericUint8},     {"UINT16", TableInfoGenericUint16},
    {"UINT24", TableInfoGenericUint24},   {"UINT32", TableInfoGenericUint32},
    {"UINT40", TableInfoGenericUint40},   {"UINT48", TableInfoGenericUint48},
    {"UINT56", TableInfoGenericUint56},   {"UINT64", TableInfoGenericUint64},
    {"String", TableInfoGenericString},   {"Unicode", TableInfoGenericUnicode},
    {"Buffer", TableInfoGenericBuffer},   {"GUID", TableInfoGenericGuid},
    {"DevicePath", TableInfoGenericDevicePath}, {"Label", TableInfoGenericLabel},
};
static_assert(std::size(GenericTypes) == 14);

// Compares a counted string with a NUL-terminated one. Only the letters a to z are folded, so the
// result does not depend on the locale.
bool EqualsNoCase(std::string_view A, const char* B) {
    size_t I = 0;
    for (; I < A.size(); ++I) {
        char X = A[I];
        char Y = B[I];
        // B has ended while A still has characters. Returning here keeps the index inside B when A
        // is the longer one.
        if (Y == '\0') return false;
        if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 'a' + 'A');
        if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 'a' + 'A');
        if (X != Y) return false;
    }
    // All of A matched, so B must end here too. "UINT" against "UINT8" stops at I = 4, finds '8'
    // and is refused, which keeps a prefix from selecting a type.
    return B[I] == '\0';
}

// Value names of the typed integer fields; a value past the end of a list
// takes its last entry.
constexpr const char* AccessWidthNames[] = {"Undefined/Legacy", "Byte Access:8", "Word Access:16",
                                            "DWord Access:32", "QWord Access:64", "Unknown Width Encoding"};


// Types 0 to 4 index the list directly; the caller removes bit 7 first.
constexpr const char* AsfTypeNames[] = {"ASF Information",       "ASF Alerts",  "ASF Remote Control",
                                        "ASF RMCP Boot Options", "ASF Address", "Unknown SubTable Type"};

constexpr const char* DmarTypeNames[] = {"Hardware Unit Definition", "Reserved Memory Region",
                                         "Root Port ATS Capability", "Remapping Hardware Static Affinity",
                                         "ACPI Namespace Device Declaration",
                                         "SoC Integrated Address Translation Cache",
                                         "SoC Integrated Device Property", "Unknown SubTable Type"};

constexpr const char* EinjActionNames[] = {"Begin Operation",   "Get Trigger Table", "Set Error Type",
                                           "Get Error Type",    "End Operation",     "Execute Operation",
                                           "Check Busy Status", "Get Command Status", "Unknown Action"};

constexpr const char* EinjInstructionNames[] = {"Read Register",        "Read Register Value", "Write Register",
                                                "Write Register Value", "Noop",                "Unknown Instruction"};

// The entry at index 12 is a placeholder that keeps "Get Error Address Range" at 13. Removing it
// would shift the names of the three actions after it.
constexpr const char* ErstActionNames[] = {"Begin Write Operation",   "Begin Read Operation",    "Begin Clear Operation",
                                           "End Operation",           "Set Record Offset",       "Execute Operation",
                                           "Check Busy Status",       "Get Command Status",      "Get Record Identifier",
                                           "Set Record Identifier",   "Get Record Count",        "Begin Dummy Write",
                                           "Unused/Unknown Action",   "Get Error Address Range", "Get Error Address Length",
                                           "Get Error Attributes",    "Unknown Action"};

// Instructions 0 to 18 have names; index 19 serves everything above.
constexpr const char* ErstInstructionNames[] = {
    "Read Register", "Read Register Value", "Write Register",     "Write Register Value",    "Noop",
    "Load Var1",     "Load Var2",           "Store Var1",         "Add",                     "Subtract",
    "Add Value",     "Subtract Value",      "Stall",              "Stall While True",        "Skip Next If True",
    "GoTo",          "Set Source Address",  "Set Destination Address", "Move Data",          "Unknown Instruction"};

constexpr const char* PmProfileNames[] = {"Unspecified",       "Desktop",     "Mobile",
                                          "Workstation",       "Enterprise Server", "SOHO Server",
                                          "Appliance PC",      "Performance Server", "Tablet",
                                          "Unknown Profile Type"};

constexpr const char* HestTypeNames[] = {"IA-32 Machine Check Exception",
                                         "IA-32 Corrected Machine Check",
                                         "IA-32 Non-Maskable Interrupt",
                                         "Unknown SubTable Type",
                                         "Unknown SubTable Type",
                                         "Unknown SubTable Type",
                                         "PCI Express Root Port AER",
                                         "PCI Express AER (AER Endpoint)",
                                         "PCI Express/PCI-X Bridge AER",
                                         "Generic Hardware Error Source",
                                         "Generic Hardware Error Source V2",
                                         "IA-32 Deferred Machine Check",
                                         "Unknown SubTable Type"};

constexpr const char* HestNotifyNames[] = {"Polled", "External Interrupt", "Local Interrupt", "SCI", "NMI",
                                           "CMCI", "MCE", "GPIO-Signal", "ARMv8 SEA", "ARMv8 SEI", "GSIV",
                                           "Software Delegated Exception", "Unknown Notify Type"};

constexpr const char* MadtTypeNames[] = {"Processor Local APIC",
                                         "I/O APIC",
                                         "Interrupt Source Override",
                                         "NMI Source",
                                         "Local APIC NMI",
                                         "Local APIC Address Override",
                                         "I/O SAPIC",
                                         "Local SAPIC",
                                         "Platform Interrupt Sources",
                                         "Processor Local x2APIC",
                                         "Local x2APIC NMI",
                                         "Generic Interrupt Controller",
                                         "Generic Interrupt Distributor",
                                         "Generic MSI Frame",
                                         "Generic Interrupt Redistributor",
                                         "Generic Interrupt Translator",
                                         "Multiprocessor Wakeup",
                                         "CPU Core Interrupt Controller",
                                         "Legacy I/O Interrupt Controller",
                                         "HT Interrupt Controller",
                                         "Extend I/O Interrupt Controller",
                                         "MSI Interrupt Controller",
                                         "Bridge I/O Interrupt Controller",
                                         "LPC Interrupt Controller",
                                         "RISC-V Interrupt Controller",
                                         "RISC-V Incoming MSI Controller",
                                         "RISC-V APLIC",
                                         "RISC-V PLIC",
                                         "Unknown SubTable Type"};

constexpr const char* PmttTypeNames[] = {"Socket", "Memory Controller", "Physical Component (DIMM)",
                                         "Unknown SubTable Type"};

constexpr const char* SlicTypeNames[] = {"Public Key Structure", "Windows Marker Structure", "Unknown SubTable Type"};

constexpr const char* SratTypeNames[] = {"Processor Local APIC/SAPIC Affinity", "Memory Affinity",
                                         "Processor Local x2APIC Affinity",     "GICC Affinity",
                                         "GIC ITS Affinity",                    "Generic Initiator Affinity",
                                         "Generic Port Affinity",               "RINTC Affinity",
                                         "Unknown SubTable Type"};

static_assert(std::size(AccessWidthNames) == 6);
static_assert(std::size(AsfTypeNames) == 6);
static_assert(std::size(DmarTypeNames) == std::size(DmarSubtables) + 1);
static_assert(std::size(EinjActionNames) == 9);
static_assert(std::size(EinjInstructionNames) == 6);
static_assert(std::size(ErstActionNames) == 17);
static_assert(std::size(ErstInstructionNames) == 20);
static_assert(std::size(PmProfileNames) == 10);
static_assert(std::size(HestTypeNames) == std::size(HestSubtables) + 1);
static_assert(std::size(HestNotifyNames) == 13);
static_assert(std::size(MadtTypeNames) == std::size(MadtSubtables) + 1);
static_assert(std::size(PmttTypeNames) == 4);
static_assert(std::size(SlicTypeNames) == 3);
static_assert(std::size(SratTypeNames) == std::size(SratSubtables) + 1);

// Takes the array by reference so that N is deduced; a plain pointer would lose the length. With
// the 6 access widths, value 3 gives "DWord Access:32" and value 9 is clamped to index 5, "Unknown
// Width Encoding". The last entry must therefore be the fallback text.
template <size_t N>
const char* ListName(const char* const (&Names)[N], uint32_t Value) {
    return Names[Value < N ? Value : N - 1];
}

const char* SpaceIdName(uint32_t Value) {
    if (Value < RegionSpaceCountBasic) return RegionSpaceNames[Value];
    if (Value == 0x7E) return "DataTable";
    if (Value == 0x7F) return "FunctionalFixedHW";
    if (Value >= 0x80 && Value <= 0xFF) return "UserDefinedRegion";
    return "InvalidSpaceId";
}

const char* IvrsTypeName(uint32_t Value) {
    if (Value == 0x10 || Value == 0x11 || Value == 0x40) return "Hardware Definition Block";
    if (Value >= 0x20 && Value <= 0x22) return "Memory Definition Block";
    return "Unknown SubTable Type";
}

}  // namespace

// The result points into the static list and must not be freed. Tables outside the list, such as
// DSDT, SSDT and FACS, give null, so a caller that treats them specially has to recognise them
// itself.
const DmTableDescriptor* DmGetTableDescriptor(const char* Signature) {
    if (Signature == nullptr) return nullptr;
    for (const DmTableDescriptor* D = SupportedTables; D->Signature != nullptr; ++D) {
        // Comparing four bytes instead of a C string lets the caller pass a signature straight
        // from a table header, where no NUL follows it. The match is case-sensitive.
        if (std::memcmp(D->Signature, Signature, 4) == 0) return D;
    }
    return nullptr;
}

// An empty name matches nothing, as no listed type has an empty name. The returned array has
// static storage.
const DmTableInfo* DtGetGenericTableInfo(std::string_view Name) {
    for (const GenericType& Type : GenericTypes) {
        if (EqualsNoCase(Name, Type.Name)) return Type.Info;
    }
    return nullptr;
}

// A result of 0 is not an error by itself: flags, labels and empty buffers also have width 0. Only
// Problem, which may be null, tells these from a failure.
uint32_t DtGetFieldWidth(const DmTableInfo& Row, const char* Value, DtWidthProblem* Problem) {
    // Set on entry so that the successful returns below need not touch it and no value from an
    // earlier call remains.
    if (Problem) *Problem = DtWidthProblem::None;
    uint8_t Type = Row.FieldType;
    // FIELD_END itself passes this test and ends up with width 0.
    if (Type == 35 || Type > FIELD_END) {
        if (Problem) *Problem = DtWidthProblem::InvalidOpcode;
        return 0;
    }
    switch (Type) {
        case FIELD_STRING:
            // A string has no default width, so a missing value is an error here, while the
            // Unicode and buffer cases accept null.
            if (Value == nullptr) {
                if (Problem) *Problem = DtWidthProblem::MissingValue;
                return 0;
            }
            // The extra byte is the terminating NUL: "ABC" takes 4 bytes and an empty string 1.
            return static_cast<uint32_t>(std::strlen(Value)) + 1;
        case FIELD_UNICODE:
            // Each byte of the text becomes a two-byte character, followed by a two-byte
            // terminator. "AB" takes 2 * 2 + 2 = 6 bytes, and a null value leaves just the
            // terminator, 2 bytes.
            return Value ? static_cast<uint32_t>(std::strlen(Value)) * 2 + 2 : 2;
        case FIELD_BUFFER: {
            // Blank-separated tokens; a run of blanks counts once.
            uint32_t Count = 0;
            // Starts false so that a token at the very beginning is counted.
            bool InToken = false;
            // Each token stands for one byte of the buffer. "01 02  03" counts at '0', '0' and '0'
            // after a blank or the start, giving 3; the second blank in the run changes nothing. A
            // null value is read as empty and gives 0. The tokens are counted here, not checked
            // for being numbers.
            for (const char* P = Value ? Value : ""; *P; ++P) {
                bool Blank = *P == ' ';
                if (!Blank && !InToken) ++Count;
                InToken = !Blank;
            }
            return Count;
        }
        default:
            // The remaining types do not depend on the value text, so their width comes from the
            // shared table in the header.
            return DmFieldTypeWidth(Type);
    }
}

DtFieldKind DtGetFieldKind(const DmTableInfo& Row) {
    // Must come before the type tests. The flag marks a row whose value is collected from the flag
    // rows after it, and by its field type alone such a row would be classed as something else,
    // for example a plain integer.
    if (Row.Flags & DT_FLAGS_WORD) return DtFieldKind::FlagsWord;
    uint8_t Type = Row.FieldType;
    // Relies on the numbering of DmFieldType: the one-bit and two-bit flag codes fill 0 to 11
    // without a gap. A new flag code has to stay at or below FIELD_FLAGS4 to be recognised.
    if (Type <= FIELD_FLAGS4) return DtFieldKind::Flag;
    switch (Type) {
        // The PCI path is grouped with the buffers although its width is fixed at 2 bytes.
        case FIELD_BUF7: case FIELD_BUF16: case FIELD_BUF128: case FIELD_BUFFER: case FIELD_PCI_PATH:
            return DtFieldKind::Buffer;
        case FIELD_SIGNATURE: case FIELD_STRING: case FIELD_NAME4: case FIELD_NAME6: case FIELD_NAME8:
            return DtFieldKind::String;
        case FIELD_GAS: case FIELD_HEST_NOTIFY:
            return DtFieldKind::InlineStructure;
        case FIELD_UNICODE:
            return DtFieldKind::Unicode;
        case FIELD_UUID:
            return DtFieldKind::Uuid;
        case FIELD_LABEL:
            return DtFieldKind::Label;
        // Covers the sized integers, the checksum and the typed fields with value names. It also
        // catches FIELD_EXTRA_TEXT, FIELD_END and invalid codes, because this function reports no
        // errors; DtGetFieldWidth is the one that detects a bad code.
        default:
            return DtFieldKind::Integer;
    }
}

const DmTableInfo* DmGetShortForm(const DmTableInfo* Info, uint64_t Length) {
    static constexpr struct {
        const DmTableInfo* Form;
        uint64_t Length;
        const DmTableInfo* Short;
    } ShortForms[] = {
        {TableInfoMadt23, 14, TableInfoMadt23Short},
    };
    for (const auto& S : ShortForms) {
        if (S.Form == Info && S.Length == Length) return S.Short;
    }
    return Info;
}

const DmTableInfo* DmGetInfoExtension(const DmTableInfo* Info) {
    static constexpr struct {
        const DmTableInfo* Base;
        const DmTableInfo* Extension;
    } Extensions[] = {
        {TableInfoMadt11, TableInfoMadt11Gicc76},
        {TableInfoMadt11Gicc76, TableInfoMadt11Gicc80},
        {TableInfoMadt11Gicc80, TableInfoMadt11Gicc82},
        {TableInfoMadt16, TableInfoMadt16Reset},
        {TableInfoSpcr, TableInfoSpcr4},
    };
    for (const auto& E : Extensions) {
        if (E.Base == Info) return E.Extension;
    }
    return nullptr;
}

uint32_t DmHestBankCountOffset(uint32_t Type) {
    switch (Type) {
        case 0: return 32;
        case 1: case 11: return 44;
        default: return 0;
    }
}

const DmTableInfo* DmGetIvrsBlockInfo(uint32_t Type) {
    if (Type == 0x10) return TableInfoIvrs0;
    if (Type == 0x11 || Type == 0x40) return TableInfoIvrs2;
    if (Type >= 0x20 && Type <= 0x22) return TableInfoIvrs1;
    return nullptr;
}

const DmTableInfo* DmGetIvrsEntryInfo(uint32_t Type) {
    if (Type <= 4) return TableInfoIvrs4;
    if (Type == 64 || Type == 70 || Type == 71) return TableInfoIvrs8b;
    if (Type == 66 || Type == 67) return TableInfoIvrs8a;
    if (Type == 72) return TableInfoIvrs8c;
    if (Type == 0xF0) return TableInfoIvrsHid;
    return nullptr;
}

// The returned text is static. A caller must be ready for null, which means that the field type
// has no names, not that the value is unknown.
const char* DmGetFieldValueName(uint8_t FieldType, uint32_t Value) {
    switch (FieldType) {
        case FIELD_ACCESS_WIDTH: return ListName(AccessWidthNames, Value);
        case FIELD_SPACE_ID: return SpaceIdName(Value);
        // Bit 7 is not part of the type number, so it is masked off before the look-up: 0x83
        // becomes 3, "ASF RMCP Boot Options". Without the mask every record with that bit set
        // would be named unknown.
        case FIELD_ASF_TYPE: return ListName(AsfTypeNames, Value & 0x7F);
        case FIELD_DMAR_TYPE: return ListName(DmarTypeNames, Value);
        case FIELD_EINJ_ACTION: return ListName(EinjActionNames, Value);
        case FIELD_EINJ_INSTRUCTION: return ListName(EinjInstructionNames, Value);
        case FIELD_ERST_ACTION: return ListName(ErstActionNames, Value);
        case FIELD_ERST_INSTRUCTION: return ListName(ErstInstructionNames, Value);
        case FIELD_PM_PROFILE: return ListName(PmProfileNames, Value);
        case FIELD_HEST_TYPE: return ListName(HestTypeNames, Value);
        case FIELD_HEST_NOTIFY_TYPE: return ListName(HestNotifyNames, Value);
        case FIELD_IVRS_TYPE: return IvrsTypeName(Value);
        case FIELD_MADT_TYPE: return ListName(MadtTypeNames, Value);
        case FIELD_PMTT_TYPE: return ListName(PmttTypeNames, Value);
        case FIELD_SLIC_TYPE: return ListName(SlicTypeNames, Value);
        case FIELD_SRAT_TYPE: return ListName(SratTypeNames, Value);
        default: return nullptr;
    }
}

void DmFormatUuid(const uint8_t* Bytes, char* Text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    // Fills the whole text with dashes first. The 16 digit pairs then overwrite 32 of the 36
    // positions, and the dashes at the four separators are what is left.
    for (size_t I = 0; I < UuidTextLength; ++I) Text[I] = '-';
    // The position table reverses the first three groups, which are stored low byte first. Bytes
    // 33 22 11 00 go to positions 6, 4, 2 and 0 and read "00112233", while bytes 8 to 15 keep
    // their order. The highest position is 34, so the second digit lands at 35 at most.
    for (size_t I = 0; I < 16; ++I) {
        Text[UuidBytePositions[I]] = Digits[Bytes[I] >> 4];
        Text[UuidBytePositions[I] + 1] = Digits[Bytes[I] & 0x0F];
    }
    // Index 36 is the 37th byte, so a buffer of only UuidTextLength bytes is too short.
    Text[UuidTextLength] = '\0';
}

void DmDisplaySupportedTables(std::FILE* Out) {
    // The cast makes the argument match %X, since a variadic call does not convert it to the type
    // the format expects.
    std::fprintf(Out,
                 "\nACPI tables supported by Velt version %8.8X:\n"
                 "  (Compiler, Disassembler, Template Generator)\n\n",
                 static_cast<uint32_t>(VeltVersion));
    std::fprintf(Out, "  Special tables and AML tables:\n");
    // These tables are listed for display only. They have no row in SupportedTables, so they are
    // written out here.
    struct Special {
        const char* Signature;
        const char* Description;
    };
    static constexpr Special Specials[] = {
        {"RSDP", "Root System Description Pointer"},
        {"FACS", "Firmware ACPI Control Structure"},
        {"DSDT", "Differentiated System Description Table"},
        {"SSDT", "Secondary System Description Table"},
    };
    // One counter runs through both lists: the special tables take 1 to 4 and the data tables
    // continue from 5 to 45.
    uint32_t Number = 1;
    for (const Special& S : Specials) {
        std::fprintf(Out, "%8u) %s    %s\n", Number++, S.Signature, S.Description);
    }
    std::fprintf(Out, "\n  Standard ACPI data tables:\n");
    // Walks to the end row just as DmGetTableDescriptor does, so a new table appears here without
    // further changes.
    for (const DmTableDescriptor* D = SupportedTables; D->Signature != nullptr; ++D) {
        std::fprintf(Out, "%8u) %s    %s\n", Number++, D->Signature, D->Description);
    }
}

}  // namespace velt
