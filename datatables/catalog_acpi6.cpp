// datatables/catalog_acpi6.cpp: the rows and layouts of the tables described
// by a layout (see catalog_acpi6.h).
#include "datatables/catalog_acpi6.h"

#include <cstring>
#include <iterator>
#include <string_view>

namespace velt {

namespace {

constexpr DmTableInfo End = {FIELD_END, 0, nullptr, 0};

// Subtable headers shared by several tables.
constexpr DmTableInfo HeaderType8Length8[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT16, 2, "Reserved", 0},
    End,
};

constexpr DmTableInfo HeaderType8Length16[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Reserved", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    End,
};

// ---------------------------------------------------------------------------
// BDAT: BIOS data table, one address.

constexpr DmTableInfo TableInfoBdat[] = {
    {FIELD_GAS, 36, "BDAT Region", 0},
    End,
};

constexpr DmTableLayout BdatLayout = {TableBdat, 2, TableInfoBdat, nullptr, nullptr};

// ---------------------------------------------------------------------------
// CCEL: confidential computing event log.

constexpr DmTableInfo TableInfoCcel[] = {
    {FIELD_UINT8, 36, "CC Type", 0},
    {FIELD_UINT8, 37, "CC Subtype", 0},
    {FIELD_UINT16, 38, "Reserved", 0},
    {FIELD_UINT64, 40, "Log Area Minimum Length", 0},
    {FIELD_UINT64, 48, "Log Area Start Address", 0},
    End,
};

constexpr DmTableLayout CcelLayout = {TableCcel, 1, TableInfoCcel, nullptr, nullptr};

// ---------------------------------------------------------------------------
// CDIT: component locality distances, a count and its square matrix.

constexpr DmTableInfo TableInfoCdit[] = {
    {FIELD_UINT32, 36, "Domain Count", 0},
    End,
};

constexpr DmTableLayout CditLayout = {TableCdit, 1, TableInfoCdit, nullptr, "Distance Matrix", 0, 0, 1};

// ---------------------------------------------------------------------------
// CEDT: CXL early discovery structures.

constexpr DmTableInfo TableInfoCedt0[] = {
    {FIELD_UINT32, 4, "UID", 0},
    {FIELD_UINT32, 8, "CXL Version", 0},
    {FIELD_UINT32, 12, "Reserved", 0},
    {FIELD_UINT64, 16, "Base", 0},
    {FIELD_UINT64, 24, "Register Length", 0},
    End,
};

constexpr DmTableInfo TableInfoCedt1[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "Base HPA", 0},
    {FIELD_UINT64, 16, "Window Size", 0},
    {FIELD_UINT8, 24, "Encoded Interleave Ways", 0},
    {FIELD_UINT8, 25, "Interleave Arithmetic", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Host Bridge Granularity", 0},
    {FIELD_UINT16, 32, "Window Restrictions", 0},
    {FIELD_UINT16, 34, "QTG ID", 0},
    End,
};

constexpr DmTableInfo TableInfoCedt1a[] = {
    {FIELD_UINT32, 0, "Target", 0},
    End,
};

constexpr DmTableInfo TableInfoCedt2[] = {
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Host Bridge Granularity", 0},
    {FIELD_UINT8, 7, "Bitmap Count", 0},
    End,
};

constexpr DmTableInfo TableInfoCedt2a[] = {
    {FIELD_UINT64, 0, "XOR Map", 0},
    End,
};

constexpr DmTableInfo TableInfoCedt3[] = {
    {FIELD_UINT16, 4, "Segment", 0},
    {FIELD_UINT16, 6, "BDF", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT8, 16, "Protocol Type", 0},
    End,
};

constexpr DmTableInfo TableInfoCedt4[] = {
    {FIELD_UINT16, 4, "Capabilities", 0},
    {FIELD_UINT16, 6, "Reserved", 0},
    End,
};

constexpr DmSubtableType CedtTypes[] = {
    {0, "CXL Host Bridge", TableInfoCedt0},
    {1, "CXL Fixed Memory Window", TableInfoCedt1, nullptr, TableInfoCedt1a},
    {2, "CXL XOR Interleave Math", TableInfoCedt2, nullptr, TableInfoCedt2a},
    {3, "RCEC Downstream Port Association", TableInfoCedt3},
    {4, "CXL System Description", TableInfoCedt4},
};
constexpr DmSubtableList CedtSubtables = {HeaderType8Length16, 1, 2, 2, CedtTypes};
constexpr DmTableLayout CedtLayout = {TableCedt, 1, nullptr, &CedtSubtables, nullptr};

// ---------------------------------------------------------------------------
// CRAT: component resource affinity. Flags words are kept whole: the bits
// differ by type and firmware sets ones no document names.

constexpr DmTableInfo TableInfoCrat[] = {
    {FIELD_UINT32, 36, "Total Entries", 0},
    {FIELD_UINT16, 40, "Node Count", 0},
    {FIELD_UINT48, 42, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoCrat0[] = {
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT32, 8, "Proximity Node", 0},
    {FIELD_UINT32, 12, "Processor ID Low", 0},
    {FIELD_UINT16, 16, "CPU Core Count", 0},
    {FIELD_UINT16, 18, "SIMD Count", 0},
    {FIELD_UINT16, 20, "Max Waves per SIMD", 0},
    {FIELD_UINT16, 22, "I/O Count", 0},
    {FIELD_UINT16, 24, "HSA Capability", 0},
    {FIELD_UINT16, 26, "LDS Size KiB", 0},
    {FIELD_UINT8, 28, "Wavefront Size", 0},
    {FIELD_UINT8, 29, "Shader Banks", 0},
    {FIELD_UINT16, 30, "uEngine ID", 0},
    {FIELD_UINT8, 32, "Array Count", 0},
    {FIELD_UINT8, 33, "CUs per Array", 0},
    {FIELD_UINT8, 34, "SIMDs per CU", 0},
    {FIELD_UINT8, 35, "Max Scratch Slots per CU", 0},
    {FIELD_UINT32, 36, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoCrat1[] = {
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT32, 8, "Proximity Domain", 0},
    {FIELD_UINT32, 12, "Base Address Low", 0},
    {FIELD_UINT32, 16, "Base Address High", 0},
    {FIELD_UINT32, 20, "Length Low", 0},
    {FIELD_UINT32, 24, "Length High", 0},
    {FIELD_UINT32, 28, "Width", 0},
    {FIELD_UINT64, 32, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoCrat2[] = {
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT32, 8, "Processor ID Low", 0},
    {FIELD_BUF16, 12, "Sibling Map Low", 0},
    {FIELD_BUF16, 28, "Sibling Map High", 0},
    {FIELD_UINT32, 44, "Cache Size", 0},
    {FIELD_UINT8, 48, "Cache Level", 0},
    {FIELD_UINT8, 49, "Lines per Tag", 0},
    {FIELD_UINT16, 50, "Line Size", 0},
    {FIELD_UINT8, 52, "Associativity", 0},
    {FIELD_UINT8, 53, "Properties", 0},
    {FIELD_UINT16, 54, "Latency", 0},
    {FIELD_UINT64, 56, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoCrat3[] = {
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT32, 8, "Processor ID Low", 0},
    {FIELD_BUF16, 12, "Sibling Map Low", 0},
    {FIELD_BUF16, 28, "Sibling Map High", 0},
    {FIELD_UINT32, 44, "TLB Level", 0},
    {FIELD_UINT8, 48, "DTLB 2M Associativity", 0},
    {FIELD_UINT8, 49, "DTLB 2M Size", 0},
    {FIELD_UINT8, 50, "ITLB 2M Associativity", 0},
    {FIELD_UINT8, 51, "ITLB 2M Size", 0},
    {FIELD_UINT8, 52, "DTLB 4K Associativity", 0},
    {FIELD_UINT8, 53, "DTLB 4K Size", 0},
    {FIELD_UINT8, 54, "ITLB 4K Associativity", 0},
    {FIELD_UINT8, 55, "ITLB 4K Size", 0},
    {FIELD_UINT8, 56, "DTLB 1G Associativity", 0},
    {FIELD_UINT8, 57, "DTLB 1G Size", 0},
    {FIELD_UINT8, 58, "ITLB 1G Associativity", 0},
    {FIELD_UINT8, 59, "ITLB 1G Size", 0},
    {FIELD_UINT32, 60, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoCrat4[] = {
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT32, 8, "Processor ID Low", 0},
    {FIELD_BUF16, 12, "Sibling Map Low", 0},
    {FIELD_BUF16, 28, "Sibling Map High", 0},
    {FIELD_UINT32, 44, "FPU Size", 0},
    {FIELD_UINT64, 48, "Reserved", 0},
    {FIELD_UINT64, 56, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoCrat5[] = {
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT32, 8, "Proximity Domain From", 0},
    {FIELD_UINT32, 12, "Proximity Domain To", 0},
    {FIELD_UINT8, 16, "I/O Type", 0},
    {FIELD_UINT8, 17, "Version Major", 0},
    {FIELD_UINT16, 18, "Version Minor", 0},
    {FIELD_UINT32, 20, "Minimum Latency", 0},
    {FIELD_UINT32, 24, "Maximum Latency", 0},
    {FIELD_UINT32, 28, "Minimum Bandwidth", 0},
    {FIELD_UINT32, 32, "Maximum Bandwidth", 0},
    {FIELD_UINT32, 36, "Recommended Transfer Size", 0},
    {FIELD_UINT64, 40, "Reserved", 0},
    {FIELD_UINT64, 48, "Reserved", 0},
    {FIELD_UINT64, 56, "Reserved", 0},
    End,
};

constexpr DmSubtableType CratTypes[] = {
    {0, "HSA Processing Unit", TableInfoCrat0}, {1, "Memory", TableInfoCrat1}, {2, "Cache", TableInfoCrat2},
    {3, "TLB", TableInfoCrat3}, {4, "FPU", TableInfoCrat4}, {5, "I/O Link", TableInfoCrat5},
};
constexpr DmSubtableList CratSubtables = {HeaderType8Length8, 1, 1, 1, CratTypes};
constexpr DmTableLayout CratLayout = {TableCrat, 1, TableInfoCrat, &CratSubtables, nullptr};

// ---------------------------------------------------------------------------
// HMAT: heterogeneous memory attributes; 8-byte subtable headers with a
// 32-bit length. The lists after the fixed parts of types 1 are raw.

constexpr DmTableInfo TableInfoHmat[] = {
    {FIELD_UINT32, 36, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoHmatHeader[] = {
    {FIELD_UINT16, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Length", DT_LENGTH_FIELD},
    End,
};

constexpr DmTableInfo TableInfoHmat0[] = {
    {FIELD_UINT16, 8, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 8, "Initiator PD Valid", 0},
    {FIELD_UINT16, 10, "Reserved", 0},
    {FIELD_UINT32, 12, "Initiator Proximity Domain", 0},
    {FIELD_UINT32, 16, "Memory Proximity Domain", 0},
    {FIELD_UINT32, 20, "Reserved", 0},
    {FIELD_UINT64, 24, "Reserved", 0},
    {FIELD_UINT64, 32, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoHmat1[] = {
    {FIELD_UINT8, 8, "Flags", 0},
    {FIELD_UINT8, 9, "Data Type", 0},
    {FIELD_UINT8, 10, "Min Transfer Size", 0},
    {FIELD_UINT8, 11, "Reserved", 0},
    {FIELD_UINT32, 12, "Initiator Count", 0},
    {FIELD_UINT32, 16, "Target Count", 0},
    {FIELD_UINT32, 20, "Reserved", 0},
    {FIELD_UINT64, 24, "Entry Base Unit", 0},
    End,
};

constexpr DmTableInfo TableInfoHmat2[] = {
    {FIELD_UINT32, 8, "Memory Proximity Domain", 0},
    {FIELD_UINT32, 12, "Reserved", 0},
    {FIELD_UINT64, 16, "Cache Size", 0},
    {FIELD_UINT32, 24, "Cache Attributes", 0},
    {FIELD_UINT16, 28, "Address Mode", 0},
    {FIELD_UINT16, 30, "SMBIOS Handle Count", 0},
    End,
};

constexpr DmTableInfo TableInfoHmat2a[] = {
    {FIELD_UINT16, 0, "SMBIOS Handle", 0},
    End,
};

constexpr DmSubtableType HmatTypes[] = {
    {0, "Memory Proximity Domain Attributes", TableInfoHmat0},
    {1, "System Locality Latency and Bandwidth", TableInfoHmat1, nullptr, nullptr, "Locality Lists and Entries"},
    {2, "Memory Side Cache", TableInfoHmat2, nullptr, TableInfoHmat2a},
};
constexpr DmSubtableList HmatSubtables = {TableInfoHmatHeader, 2, 4, 4, HmatTypes};
constexpr DmTableLayout HmatLayout = {TableHmat, 2, TableInfoHmat, &HmatSubtables, nullptr};

// ---------------------------------------------------------------------------
// IORT: I/O remapping nodes. Names, interrupt arrays and the ID mappings
// that follow variable parts are raw; ITS groups list their IDs and SMMUv3
// nodes, which have no variable part, their ID mappings.

constexpr DmTableInfo TableInfoIort[] = {
    {FIELD_UINT32, 36, "Node Count", 0},
    {FIELD_UINT32, 40, "Node Offset", 0},
    {FIELD_UINT32, 44, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoIortHeader[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT16, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 3, "Revision", 0},
    {FIELD_UINT32, 4, "Identifier", 0},
    {FIELD_UINT32, 8, "Mapping Count", 0},
    {FIELD_UINT32, 12, "Mapping Offset", 0},
    End,
};

constexpr DmTableInfo TableInfoIortMapping[] = {
    {FIELD_UINT32, 0, "Input Base", 0},
    {FIELD_UINT32, 4, "ID Count", 0},
    {FIELD_UINT32, 8, "Output Base", 0},
    {FIELD_UINT32, 12, "Output Reference", 0},
    {FIELD_UINT32, 16, "Flags", 0},
    End,
};

constexpr DmTableInfo TableInfoIort0[] = {
    {FIELD_UINT32, 16, "ITS Count", 0},
    End,
};

constexpr DmTableInfo TableInfoIort0a[] = {
    {FIELD_UINT32, 0, "ITS ID", 0},
    End,
};

constexpr DmTableInfo TableInfoIort1[] = {
    {FIELD_UINT32, 16, "Node Flags", 0},
    {FIELD_UINT32, 20, "Cache Coherency", 0},
    {FIELD_UINT8, 24, "Allocation Hints", 0},
    {FIELD_UINT16, 25, "Reserved", 0},
    {FIELD_UINT8, 27, "Memory Access Flags", 0},
    {FIELD_UINT8, 28, "Address Size Limit", 0},
    End,
};

constexpr DmTableInfo TableInfoIort2[] = {
    {FIELD_UINT32, 16, "Cache Coherency", 0},
    {FIELD_UINT8, 20, "Allocation Hints", 0},
    {FIELD_UINT16, 21, "Reserved", 0},
    {FIELD_UINT8, 23, "Memory Access Flags", 0},
    {FIELD_UINT32, 24, "ATS Attribute", 0},
    {FIELD_UINT32, 28, "PCI Segment", 0},
    {FIELD_UINT8, 32, "Memory Address Size", 0},
    {FIELD_UINT16, 33, "PASID Capabilities", 0},
    {FIELD_UINT8, 35, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoIort3[] = {
    {FIELD_UINT64, 16, "Base Address", 0},
    {FIELD_UINT64, 24, "Span", 0},
    {FIELD_UINT32, 32, "Model", 0},
    {FIELD_UINT32, 36, "Flags", 0},
    {FIELD_UINT32, 40, "Global Interrupt Offset", 0},
    {FIELD_UINT32, 44, "Context Interrupt Count", 0},
    {FIELD_UINT32, 48, "Context Interrupt Offset", 0},
    {FIELD_UINT32, 52, "PMU Interrupt Count", 0},
    {FIELD_UINT32, 56, "PMU Interrupt Offset", 0},
    {FIELD_UINT32, 60, "NSgIrpt", 0},
    {FIELD_UINT32, 64, "NSgIrpt Flags", 0},
    {FIELD_UINT32, 68, "NSgCfgIrpt", 0},
    {FIELD_UINT32, 72, "NSgCfgIrpt Flags", 0},
    End,
};

constexpr DmTableInfo TableInfoIort4[] = {
    {FIELD_UINT64, 16, "Base Address", 0},
    {FIELD_UINT32, 24, "Flags", 0},
    {FIELD_UINT32, 28, "Reserved", 0},
    {FIELD_UINT64, 32, "VATOS Address", 0},
    {FIELD_UINT32, 40, "Model", 0},
    {FIELD_UINT32, 44, "Event GSIV", 0},
    {FIELD_UINT32, 48, "PRI GSIV", 0},
    {FIELD_UINT32, 52, "GERR GSIV", 0},
    {FIELD_UINT32, 56, "Sync GSIV", 0},
    {FIELD_UINT32, 60, "Proximity Domain", 0},
    {FIELD_UINT32, 64, "DeviceID Mapping Index", 0},
    End,
};

constexpr DmTableInfo TableInfoIort5[] = {
    {FIELD_UINT64, 16, "Page 0 Base Address", 0},
    {FIELD_UINT32, 24, "Overflow Interrupt GSIV", 0},
    {FIELD_UINT32, 28, "Node Reference", 0},
    End,
};

constexpr DmTableInfo TableInfoIort6[] = {
    {FIELD_UINT32, 16, "RMR Flags", 0},
    {FIELD_UINT32, 20, "Memory Range Count", 0},
    {FIELD_UINT32, 24, "Memory Range Offset", 0},
    End,
};

constexpr DmSubtableType IortTypes[] = {
    {0, "ITS Group", TableInfoIort0, nullptr, TableInfoIort0a},
    {1, "Named Component", TableInfoIort1, nullptr, nullptr, "Node Data"},
    {2, "Root Complex", TableInfoIort2, nullptr, nullptr, "Node Data"},
    {3, "SMMUv1/v2", TableInfoIort3, nullptr, nullptr, "Node Data"},
    {4, "SMMUv3", TableInfoIort4, nullptr, TableInfoIortMapping},
    {5, "PMCG", TableInfoIort5, nullptr, nullptr, "Node Data"},
    {6, "Reserved Memory Range", TableInfoIort6, nullptr, nullptr, "Node Data"},
};
constexpr DmSubtableList IortSubtables = {TableInfoIortHeader, 1, 1, 2, IortTypes};
constexpr DmTableLayout IortLayout = {TableIort, 3, TableInfoIort, &IortSubtables, nullptr};

// ---------------------------------------------------------------------------
// LPIT: low power idle states, with 32-bit types and lengths.

constexpr DmTableInfo TableInfoLpitHeader[] = {
    {FIELD_UINT32, 0, "Subtable Type", 0},
    {FIELD_UINT32, 4, "Length", DT_LENGTH_FIELD},
    End,
};

constexpr DmTableInfo TableInfoLpit0[] = {
    {FIELD_UINT16, 8, "Unique ID", 0},
    {FIELD_UINT16, 10, "Reserved", 0},
    {FIELD_UINT32, 12, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 12, "State Disabled", 0},
    {FIELD_FLAG1, 12, "No Counter", 0},
    {FIELD_GAS, 16, "Entry Trigger", 0},
    {FIELD_UINT32, 28, "Residency", 0},
    {FIELD_UINT32, 32, "Latency", 0},
    {FIELD_GAS, 36, "Residency Counter", 0},
    {FIELD_UINT64, 48, "Counter Frequency", 0},
    End,
};

constexpr DmSubtableType LpitTypes[] = {{0, "Native C-state LPI", TableInfoLpit0}};
constexpr DmSubtableList LpitSubtables = {TableInfoLpitHeader, 4, 4, 4, LpitTypes};
constexpr DmTableLayout LpitLayout = {TableLpit, 1, nullptr, &LpitSubtables, nullptr};

// ---------------------------------------------------------------------------
// MSDM: the data is printed as bytes sized by the table length, not by
// "Data Length", which firmware does not always keep consistent.

constexpr DmTableInfo TableInfoMsdm[] = {
    {FIELD_UINT32, 36, "Version", 0},
    {FIELD_UINT32, 40, "Reserved", 0},
    {FIELD_UINT32, 44, "Data Type", 0},
    {FIELD_UINT32, 48, "Data Reserved", 0},
    {FIELD_UINT32, 52, "Data Length", 0},
    End,
};

constexpr DmTableLayout MsdmLayout = {TableMsdm, 3, TableInfoMsdm, nullptr, "Data", 0, 0, 29};

// ---------------------------------------------------------------------------
// NHLT: audio endpoints, counted by the body; each starts with its 32-bit
// length and has no type. An endpoint holds its configuration (sized by
// "Device Config Size"), its formats (counted, each with its sized
// configuration) and the device information some firmware adds.

constexpr DmTableInfo TableInfoNhlt[] = {
    {FIELD_UINT8, 36, "Endpoint Count", 0},
    End,
};

constexpr DmTableInfo TableInfoNhltHeader[] = {
    {FIELD_UINT32, 0, "Endpoint Length", DT_LENGTH_FIELD},
    End,
};

constexpr DmTableInfo TableInfoNhlt0[] = {
    {FIELD_UINT8, 4, "Link Type", 0},
    {FIELD_UINT8, 5, "Instance ID", 0},
    {FIELD_UINT16, 6, "Vendor ID", 0},
    {FIELD_UINT16, 8, "Device ID", 0},
    {FIELD_UINT16, 10, "Revision ID", 0},
    {FIELD_UINT32, 12, "Subsystem ID", 0},
    {FIELD_UINT8, 16, "Device Type", 0},
    {FIELD_UINT8, 17, "Direction", 0},
    {FIELD_UINT8, 18, "Virtual Bus ID", 0},
    {FIELD_UINT32, 19, "Device Config Size", 0},
    End,
};

constexpr DmTableInfo TableInfoNhltFormatCount[] = {
    {FIELD_UINT8, 0, "Format Count", 0},
    End,
};

// One format: the extensible wave format, then the size of its configuration.
constexpr DmTableInfo TableInfoNhltFormat[] = {
    {FIELD_UINT16, 0, "Format Tag", 0},
    {FIELD_UINT16, 2, "Channels", 0},
    {FIELD_UINT32, 4, "Samples per Second", 0},
    {FIELD_UINT32, 8, "Avg Bytes per Second", 0},
    {FIELD_UINT16, 12, "Block Align", 0},
    {FIELD_UINT16, 14, "Bits per Sample", 0},
    {FIELD_UINT16, 16, "Extra Size", 0},
    {FIELD_UINT16, 18, "Valid Bits per Sample", 0},
    {FIELD_UINT32, 20, "Channel Mask", 0},
    {FIELD_UUID, 24, "Sub-Format GUID", 0},
    {FIELD_UINT32, 40, "Format Config Size", 0},
    End,
};

constexpr DmSubtableType NhltTypes[] = {{0, "Endpoint", TableInfoNhlt0, nullptr, TableInfoNhltFormat, "Device Info",
                                        "Device Config", TableInfoNhltFormatCount, "Format Config"}};
constexpr DmSubtableList NhltSubtables = {TableInfoNhltHeader, 0, 0, 4, NhltTypes};
constexpr DmTableLayout NhltLayout = {TableNhlt, 0, TableInfoNhlt, &NhltSubtables, "OED Config", 36, 1, 4};

// ---------------------------------------------------------------------------
// NFIT: NVDIMM structures, 16-bit types and lengths.

constexpr DmTableInfo TableInfoNfit[] = {
    {FIELD_UINT32, 36, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoNfitHeader[] = {
    {FIELD_UINT16, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    End,
};

constexpr DmTableInfo TableInfoNfit0[] = {
    {FIELD_UINT16, 4, "SPA Range Index", 0},
    {FIELD_UINT16, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Control Region For Mgmt", 0},
    {FIELD_FLAG1, 6, "Proximity Domain Valid", 0},
    {FIELD_FLAG2, 6, "Location Cookie Valid", 0},
    {FIELD_UINT32, 8, "Reserved", 0},
    {FIELD_UINT32, 12, "Proximity Domain", 0},
    {FIELD_UUID, 16, "Range Type GUID", 0},
    {FIELD_UINT64, 32, "Address", 0},
    {FIELD_UINT64, 40, "Range Length", 0},
    {FIELD_UINT64, 48, "Memory Map Attribute", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit0a[] = {
    {FIELD_UINT64, 56, "Location Cookie", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit1[] = {
    {FIELD_UINT32, 4, "Device Handle", 0},
    {FIELD_UINT16, 8, "Physical ID", 0},
    {FIELD_UINT16, 10, "Region ID", 0},
    {FIELD_UINT16, 12, "SPA Range Index", 0},
    {FIELD_UINT16, 14, "Control Region Index", 0},
    {FIELD_UINT64, 16, "Region Size", 0},
    {FIELD_UINT64, 24, "Region Offset", 0},
    {FIELD_UINT64, 32, "Address Region Base", 0},
    {FIELD_UINT16, 40, "Interleave Index", 0},
    {FIELD_UINT16, 42, "Interleave Ways", 0},
    {FIELD_UINT16, 44, "Flags", 0},
    {FIELD_UINT16, 46, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit2[] = {
    {FIELD_UINT16, 4, "Interleave Index", 0},
    {FIELD_UINT16, 6, "Reserved", 0},
    {FIELD_UINT32, 8, "Line Count", 0},
    {FIELD_UINT32, 12, "Line Size", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit2a[] = {
    {FIELD_UINT32, 0, "Line Offset", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit3[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit4[] = {
    {FIELD_UINT16, 4, "Control Region Index", 0},
    {FIELD_UINT16, 6, "Vendor ID", 0},
    {FIELD_UINT16, 8, "Device ID", 0},
    {FIELD_UINT16, 10, "Revision ID", 0},
    {FIELD_UINT16, 12, "Subsystem Vendor ID", 0},
    {FIELD_UINT16, 14, "Subsystem Device ID", 0},
    {FIELD_UINT16, 16, "Subsystem Revision ID", 0},
    {FIELD_UINT8, 18, "Valid Fields", 0},
    {FIELD_UINT8, 19, "Manufacturing Location", 0},
    {FIELD_UINT16, 20, "Manufacturing Date", 0},
    {FIELD_UINT16, 22, "Reserved", 0},
    {FIELD_UINT32, 24, "Serial Number", 0},
    {FIELD_UINT16, 28, "Region Format Interface Code", 0},
    {FIELD_UINT16, 30, "Window Count", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit4a[] = {
    {FIELD_UINT64, 32, "Window Size", 0},
    {FIELD_UINT64, 40, "Command Offset", 0},
    {FIELD_UINT64, 48, "Command Size", 0},
    {FIELD_UINT64, 56, "Status Offset", 0},
    {FIELD_UINT64, 64, "Status Size", 0},
    {FIELD_UINT16, 72, "Control Region Flags", 0},
    {FIELD_UINT48, 74, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit5[] = {
    {FIELD_UINT16, 4, "Control Region Index", 0},
    {FIELD_UINT16, 6, "Window Count", 0},
    {FIELD_UINT64, 8, "Window Start Offset", 0},
    {FIELD_UINT64, 16, "Window Size", 0},
    {FIELD_UINT64, 24, "Block Capacity", 0},
    {FIELD_UINT64, 32, "Start Address", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit6[] = {
    {FIELD_UINT32, 4, "Device Handle", 0},
    {FIELD_UINT16, 8, "Hint Count", 0},
    {FIELD_UINT48, 10, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit6a[] = {
    {FIELD_UINT64, 0, "Hint Address", 0},
    End,
};

constexpr DmTableInfo TableInfoNfit7[] = {
    {FIELD_UINT8, 4, "Highest Valid Capability", 0},
    {FIELD_UINT24, 5, "Reserved", 0},
    {FIELD_UINT32, 8, "Capabilities", 0},
    {FIELD_UINT32, 12, "Reserved", 0},
    End,
};

constexpr DmSubtableType NfitTypes[] = {
    {0, "System Physical Address Range", TableInfoNfit0, TableInfoNfit0a},
    {1, "Memory Region Mapping", TableInfoNfit1},
    {2, "Interleave", TableInfoNfit2, nullptr, TableInfoNfit2a},
    {3, "SMBIOS Management Information", TableInfoNfit3, nullptr, nullptr, "SMBIOS Data"},
    {4, "NVDIMM Control Region", TableInfoNfit4, TableInfoNfit4a},
    {5, "NVDIMM Block Data Window", TableInfoNfit5},
    {6, "Flush Hint Address", TableInfoNfit6, nullptr, TableInfoNfit6a},
    {7, "Platform Capabilities", TableInfoNfit7},
};
constexpr DmSubtableList NfitSubtables = {TableInfoNfitHeader, 2, 2, 2, NfitTypes};
constexpr DmTableLayout NfitLayout = {TableNfit, 1, TableInfoNfit, &NfitSubtables, nullptr};

// ---------------------------------------------------------------------------
// PCCT: communication subspaces, 8-bit types and lengths. The body and the
// type-0 subspace are the catalog's arrays (the type-0 array past its type
// and length rows, which the header here prints); the later types follow.

constexpr DmTableInfo TableInfoPcct1[] = {
    {FIELD_UINT32, 2, "Platform Interrupt", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Polarity", 0},
    {FIELD_FLAG1, 6, "Mode", 0},
    {FIELD_UINT8, 7, "Reserved", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT64, 16, "Address Length", 0},
    {FIELD_GAS, 24, "Doorbell Register", 0},
    {FIELD_UINT64, 36, "Preserve Mask", 0},
    {FIELD_UINT64, 44, "Write Mask", 0},
    {FIELD_UINT32, 52, "Latency", 0},
    {FIELD_UINT32, 56, "Max Access Rate", 0},
    {FIELD_UINT16, 60, "Min Turnaround Time", 0},
    End,
};

constexpr DmTableInfo TableInfoPcct2[] = {
    {FIELD_UINT32, 2, "Platform Interrupt", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Polarity", 0},
    {FIELD_FLAG1, 6, "Mode", 0},
    {FIELD_UINT8, 7, "Reserved", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT64, 16, "Address Length", 0},
    {FIELD_GAS, 24, "Doorbell Register", 0},
    {FIELD_UINT64, 36, "Preserve Mask", 0},
    {FIELD_UINT64, 44, "Write Mask", 0},
    {FIELD_UINT32, 52, "Latency", 0},
    {FIELD_UINT32, 56, "Max Access Rate", 0},
    {FIELD_UINT16, 60, "Min Turnaround Time", 0},
    {FIELD_GAS, 62, "Platform Ack Register", 0},
    {FIELD_UINT64, 74, "Ack Preserve Mask", 0},
    {FIELD_UINT64, 82, "Ack Write Mask", 0},
    End,
};

// Types 3 and 4 (initiator and responder) share one layout.
constexpr DmTableInfo TableInfoPcct3[] = {
    {FIELD_UINT32, 2, "Platform Interrupt", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Polarity", 0},
    {FIELD_FLAG1, 6, "Mode", 0},
    {FIELD_UINT8, 7, "Reserved", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT32, 16, "Address Length", 0},
    {FIELD_GAS, 20, "Doorbell Register", 0},
    {FIELD_UINT64, 32, "Preserve Mask", 0},
    {FIELD_UINT64, 40, "Write Mask", 0},
    {FIELD_UINT32, 48, "Latency", 0},
    {FIELD_UINT32, 52, "Max Access Rate", 0},
    {FIELD_UINT32, 56, "Min Turnaround Time", 0},
    {FIELD_GAS, 60, "Platform Ack Register", 0},
    {FIELD_UINT64, 72, "Ack Preserve Mask", 0},
    {FIELD_UINT64, 80, "Ack Set Mask", 0},
    {FIELD_UINT64, 88, "Reserved", 0},
    {FIELD_GAS, 96, "Cmd Complete Register", 0},
    {FIELD_UINT64, 108, "Cmd Complete Mask", 0},
    {FIELD_GAS, 116, "Cmd Update Register", 0},
    {FIELD_UINT64, 128, "Cmd Update Preserve Mask", 0},
    {FIELD_UINT64, 136, "Cmd Update Set Mask", 0},
    {FIELD_GAS, 144, "Error Status Register", 0},
    {FIELD_UINT64, 156, "Error Status Mask", 0},
    End,
};

constexpr DmTableInfo TableInfoPcct5[] = {
    {FIELD_UINT16, 2, "Version", 0},
    {FIELD_UINT64, 4, "Base Address", 0},
    {FIELD_UINT64, 12, "Memory Range Length", 0},
    {FIELD_GAS, 20, "Doorbell Register", 0},
    {FIELD_UINT64, 32, "Preserve Mask", 0},
    {FIELD_UINT64, 40, "Write Mask", 0},
    {FIELD_GAS, 48, "Cmd Complete Register", 0},
    {FIELD_UINT64, 60, "Cmd Complete Mask", 0},
    {FIELD_GAS, 68, "Error Status Register", 0},
    {FIELD_UINT64, 80, "Error Status Mask", 0},
    {FIELD_UINT32, 88, "Latency", 0},
    {FIELD_UINT32, 92, "Min Turnaround Time", 0},
    End,
};

static_assert(DmGetInfoLength(TableInfoPcct1) == 62);
static_assert(DmGetInfoLength(TableInfoPcct2) == 90);
static_assert(DmGetInfoLength(TableInfoPcct3) == 164);
static_assert(DmGetInfoLength(TableInfoPcct5) == 96);

constexpr DmTableInfo TableInfoPcctHeader[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    End,
};

// Not constexpr: the type-0 rows are an array of another file, whose
// address plus an offset is no constant expression of every compiler.
const DmSubtableType PcctTypes[] = {
    {0, "Generic Communications Subspace", TableInfoPcct0 + PcctSubspaceHeaderRows},
    {1, "HW-Reduced Comm Subspace", TableInfoPcct1},
    {2, "HW-Reduced Comm Subspace Type2", TableInfoPcct2},
    {3, "Extended PCC Master Subspace", TableInfoPcct3},
    {4, "Extended PCC Slave Subspace", TableInfoPcct3},
    {5, "HW Registers based Comm Subspace", TableInfoPcct5},
};
constexpr DmSubtableList PcctSubtables = {TableInfoPcctHeader, 1, 1, 1, PcctTypes};
constexpr DmTableLayout PcctLayout = {TablePcct, 2, TableInfoPcct, &PcctSubtables, nullptr};

// ---------------------------------------------------------------------------
// PHAT: platform health records.

constexpr DmTableInfo TableInfoPhatHeader[] = {
    {FIELD_UINT16, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 4, "Revision", 0},
    End,
};

constexpr DmTableInfo TableInfoPhat0[] = {
    {FIELD_UINT24, 5, "Reserved", 0},
    {FIELD_UINT32, 8, "Element Count", 0},
    End,
};

constexpr DmTableInfo TableInfoPhat0a[] = {
    {FIELD_UUID, 0, "Component ID", 0},
    {FIELD_UINT64, 16, "Version Value", 0},
    {FIELD_UINT32, 24, "Producer ID", 0},
    End,
};

constexpr DmTableInfo TableInfoPhat1[] = {
    {FIELD_UINT16, 5, "Reserved", 0},
    {FIELD_UINT8, 7, "Health", 0},
    {FIELD_UUID, 8, "Device Signature", 0},
    {FIELD_UINT32, 24, "Device Data Offset", 0},
    End,
};

constexpr DmSubtableType PhatTypes[] = {
    {0, "Firmware Version Data", TableInfoPhat0, nullptr, TableInfoPhat0a},
    {1, "Firmware Health Data", TableInfoPhat1, nullptr, nullptr, "Device Data", nullptr, nullptr, nullptr,
     "Device Path"},
};
constexpr DmSubtableList PhatSubtables = {TableInfoPhatHeader, 2, 2, 2, PhatTypes};
constexpr DmTableLayout PhatLayout = {TablePhat, 1, nullptr, &PhatSubtables, nullptr};

// ---------------------------------------------------------------------------
// PPTT: processor topology.

constexpr DmTableInfo TableInfoPptt0[] = {
    {FIELD_UINT32, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Physical Package", 0},
    {FIELD_FLAG1, 4, "ACPI Processor ID Valid", 0},
    {FIELD_FLAG2, 4, "Processor Is a Thread", 0},
    {FIELD_FLAG3, 4, "Node Is a Leaf", 0},
    {FIELD_FLAG4, 4, "Identical Implementation", 0},
    {FIELD_UINT32, 8, "Parent", 0},
    {FIELD_UINT32, 12, "ACPI Processor ID", 0},
    {FIELD_UINT32, 16, "Private Resource Count", 0},
    End,
};

constexpr DmTableInfo TableInfoPptt0a[] = {
    {FIELD_UINT32, 0, "Private Resource", 0},
    End,
};

constexpr DmTableInfo TableInfoPptt1[] = {
    {FIELD_UINT32, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Size Valid", 0},
    {FIELD_FLAG1, 4, "Number of Sets Valid", 0},
    {FIELD_FLAG2, 4, "Associativity Valid", 0},
    {FIELD_FLAG3, 4, "Allocation Type Valid", 0},
    {FIELD_FLAG4, 4, "Cache Type Valid", 0},
    {FIELD_FLAG5, 4, "Write Policy Valid", 0},
    {FIELD_FLAG6, 4, "Line Size Valid", 0},
    {FIELD_FLAG7, 4, "Cache ID Valid", 0},
    {FIELD_UINT32, 8, "Next Level of Cache", 0},
    {FIELD_UINT32, 12, "Size", 0},
    {FIELD_UINT32, 16, "Number of Sets", 0},
    {FIELD_UINT8, 20, "Associativity", 0},
    {FIELD_UINT8, 21, "Attributes (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAGS0, 21, "Allocation Type", 0},
    {FIELD_FLAGS2, 21, "Cache Type", 0},
    {FIELD_FLAG4, 21, "Write Policy", 0},
    {FIELD_UINT16, 22, "Line Size", 0},
    End,
};

constexpr DmTableInfo TableInfoPptt1a[] = {
    {FIELD_UINT32, 24, "Cache ID", 0},
    End,
};

constexpr DmTableInfo TableInfoPptt2[] = {
    {FIELD_UINT32, 4, "Vendor ID", 0},
    {FIELD_UINT64, 8, "Level 1 ID", 0},
    {FIELD_UINT64, 16, "Level 2 ID", 0},
    {FIELD_UINT16, 24, "Major Revision", 0},
    {FIELD_UINT16, 26, "Minor Revision", 0},
    {FIELD_UINT16, 28, "Spin Revision", 0},
    End,
};

constexpr DmSubtableType PpttTypes[] = {
    {0, "Processor Hierarchy Node", TableInfoPptt0, nullptr, TableInfoPptt0a},
    {1, "Cache Type", TableInfoPptt1, TableInfoPptt1a},
    {2, "ID", TableInfoPptt2},
};
constexpr DmSubtableList PpttSubtables = {HeaderType8Length8, 1, 1, 1, PpttTypes};
constexpr DmTableLayout PpttLayout = {TablePptt, 3, nullptr, &PpttSubtables, nullptr};

// ---------------------------------------------------------------------------
// PRMT: runtime mechanism modules, each with its handlers. A module has no
// type field; its revision (0) takes that place.

constexpr DmTableInfo TableInfoPrmt[] = {
    {FIELD_UUID, 36, "Platform GUID", 0},
    {FIELD_UINT32, 52, "Module Info Offset", 0},
    {FIELD_UINT32, 56, "Module Info Count", 0},
    End,
};

constexpr DmTableInfo TableInfoPrmtHeader[] = {
    {FIELD_UINT16, 0, "Revision", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    End,
};

constexpr DmTableInfo TableInfoPrmt0[] = {
    {FIELD_UUID, 4, "Module GUID", 0},
    {FIELD_UINT16, 20, "Major Revision", 0},
    {FIELD_UINT16, 22, "Minor Revision", 0},
    {FIELD_UINT16, 24, "Handler Count", 0},
    {FIELD_UINT32, 26, "Handler Info Offset", 0},
    {FIELD_UINT64, 30, "Runtime MMIO Ranges", 0},
    End,
};

constexpr DmTableInfo TableInfoPrmt0a[] = {
    {FIELD_UINT16, 0, "Handler Revision", 0},
    {FIELD_UINT16, 2, "Handler Length", DT_LENGTH_FIELD},
    {FIELD_UUID, 4, "Handler GUID", 0},
    {FIELD_UINT64, 20, "Handler Address", 0},
    {FIELD_UINT64, 28, "Static Data Buffer Address", 0},
    {FIELD_UINT64, 36, "Parameter Buffer Address", 0},
    End,
};

constexpr DmSubtableType PrmtTypes[] = {{0, "PRM Module", TableInfoPrmt0, nullptr, TableInfoPrmt0a}};
constexpr DmSubtableList PrmtSubtables = {TableInfoPrmtHeader, 2, 2, 2, PrmtTypes};
constexpr DmTableLayout PrmtLayout = {TablePrmt, 0, TableInfoPrmt, &PrmtSubtables, nullptr};

// ---------------------------------------------------------------------------
// RAS2: the PCC descriptors after the body are kept raw (their layout is not
// known well enough to name their fields).

constexpr DmTableInfo TableInfoRas2[] = {
    {FIELD_UINT16, 36, "Reserved", 0},
    {FIELD_UINT16, 38, "PCC Count", 0},
    End,
};

constexpr DmTableLayout Ras2Layout = {TableRas2, 1, TableInfoRas2, nullptr, "PCC Descriptors"};

// ---------------------------------------------------------------------------
// RASF: one 12-byte PCC channel identifier.

constexpr DmTableLayout RasfLayout = {TableRasf, 1, nullptr, nullptr, "Channel ID", 0, 0, 12};

// ---------------------------------------------------------------------------
// SDEV: secure devices. Device paths, vendor data and the secure access
// components some devices add are raw.

constexpr DmTableInfo TableInfoSdevHeader[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Flags", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    End,
};

constexpr DmTableInfo TableInfoSdev0[] = {
    {FIELD_UINT16, 4, "Device ID Offset", 0},
    {FIELD_UINT16, 6, "Device ID Length", 0},
    {FIELD_UINT16, 8, "Vendor Data Offset", 0},
    {FIELD_UINT16, 10, "Vendor Data Length", 0},
    End,
};

constexpr DmTableInfo TableInfoSdev1[] = {
    {FIELD_UINT16, 4, "PCI Segment", 0},
    {FIELD_UINT16, 6, "Start Bus", 0},
    {FIELD_UINT16, 8, "Path Offset", 0},
    {FIELD_UINT16, 10, "Path Length", 0},
    {FIELD_UINT16, 12, "Vendor Data Offset", 0},
    {FIELD_UINT16, 14, "Vendor Data Length", 0},
    End,
};

constexpr DmSubtableType SdevTypes[] = {
    {0, "ACPI Namespace Device", TableInfoSdev0, nullptr, nullptr, "Device Data"},
    {1, "PCIe Endpoint Device", TableInfoSdev1, nullptr, nullptr, "Device Data"},
};
constexpr DmSubtableList SdevSubtables = {TableInfoSdevHeader, 1, 2, 2, SdevTypes};
constexpr DmTableLayout SdevLayout = {TableSdev, 1, nullptr, &SdevSubtables, nullptr};

// ---------------------------------------------------------------------------
// VIOT: paravirtual IOMMUs and the endpoints they translate.

constexpr DmTableInfo TableInfoViot[] = {
    {FIELD_UINT16, 36, "Node Count", 0},
    {FIELD_UINT16, 38, "Node Offset", 0},
    {FIELD_UINT64, 40, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoViot1[] = {
    {FIELD_UINT32, 4, "Endpoint Start", 0},
    {FIELD_UINT16, 8, "PCI Segment Start", 0},
    {FIELD_UINT16, 10, "PCI Segment End", 0},
    {FIELD_UINT16, 12, "PCI BDF Start", 0},
    {FIELD_UINT16, 14, "PCI BDF End", 0},
    {FIELD_UINT16, 16, "Output Node", 0},
    {FIELD_UINT48, 18, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoViot2[] = {
    {FIELD_UINT32, 4, "Endpoint ID", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT16, 16, "Output Node", 0},
    {FIELD_UINT48, 18, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoViot3[] = {
    {FIELD_UINT16, 4, "PCI Segment", 0},
    {FIELD_UINT16, 6, "PCI BDF", 0},
    {FIELD_UINT64, 8, "Reserved", 0},
    End,
};

constexpr DmTableInfo TableInfoViot4[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    End,
};

constexpr DmSubtableType ViotTypes[] = {
    {1, "PCI Range", TableInfoViot1},
    {2, "Single MMIO Endpoint", TableInfoViot2},
    {3, "virtio-pci IOMMU", TableInfoViot3},
    {4, "virtio-mmio IOMMU", TableInfoViot4},
};
// Nodes start after the body, where the node offset points in every table seen.
constexpr DmSubtableList ViotSubtables = {HeaderType8Length16, 1, 2, 2, ViotTypes};
constexpr DmTableLayout ViotLayout = {TableViot, 0, TableInfoViot, &ViotSubtables, nullptr};


// ---------------------------------------------------------------------------
// WPBT: the argument bytes run to the end of the table; firmware leaves
// bytes past "Arguments Length".

constexpr DmTableInfo TableInfoWpbt[] = {
    {FIELD_UINT32, 36, "Handoff Size", 0},
    {FIELD_UINT64, 40, "Handoff Address", 0},
    {FIELD_UINT8, 48, "Layout", 0},
    {FIELD_UINT8, 49, "Type", 0},
    {FIELD_UINT16, 50, "Arguments Length", 0},
    End,
};

constexpr DmTableLayout WpbtLayout = {TableWpbt, 1, TableInfoWpbt, nullptr, "Arguments"};

// ---------------------------------------------------------------------------
// WSMT: SMM security mitigations.

constexpr DmTableInfo TableInfoWsmt[] = {
    {FIELD_UINT32, 36, "Protection Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 36, "Fixed Comm Buffers", 0},
    {FIELD_FLAG1, 36, "Comm Buffer Nested Ptr Prot", 0},
    {FIELD_FLAG2, 36, "System Resource Protection", 0},
    End,
};

constexpr DmTableLayout WsmtLayout = {TableWsmt, 1, TableInfoWsmt, nullptr, nullptr};

// ---------------------------------------------------------------------------

constexpr const DmTableLayout* Layouts[] = {
    &BdatLayout, &CcelLayout, &CditLayout, &CedtLayout, &CratLayout, &HmatLayout, &IortLayout, &LpitLayout,
    &MsdmLayout, &NfitLayout, &NhltLayout, &PcctLayout, &PhatLayout, &PpttLayout, &PrmtLayout, &Ras2Layout, &RasfLayout, &SdevLayout,
    &ViotLayout, &WpbtLayout, &WsmtLayout,
};

constexpr bool LastRowIsInteger(const DmTableInfo* Info) {
    const DmTableInfo* Last = DmLastRow(Info);
    return Last != nullptr && Last->FieldType >= FIELD_UINT8 && Last->FieldType <= FIELD_UINT32;
}

// One layout per listed id, in the same order, and the catalog gives each of
// them this layout's dump, compile and template.
constexpr bool LayoutsMatchTheirIds() {
    if (std::size(Layouts) != std::size(LayoutTableIds)) return false;
    for (size_t I = 0; I < std::size(Layouts); ++I) {
        if (Layouts[I]->Id != LayoutTableIds[I]) return false;
        const DmSubtableList* List = Layouts[I]->Subtables;
        if (List == nullptr) continue;
        if (List->TypeWidth > 4 || List->LengthWidth == 0 || List->LengthWidth > 4) return false;
        if (List->LengthOffset + List->LengthWidth > DmGetInfoLength(List->Header)) return false;
        // The type, when there is one, is the header's first row.
        const DmTableInfo& First = List->Header[0];
        if (List->TypeWidth != 0 && (First.Offset != 0 || DmFieldTypeWidth(First.FieldType) != List->TypeWidth)) {
            return false;
        }
        // The compiler knows the optional parts of a subtable by their first
        // line: a named line (a GAS starts with its inner rows) that no
        // header starts with. (The PCCT type-0 rows are in another file and
        // checked by the unit test.)
        if (Layouts[I]->Id == TablePcct) continue;
        for (const DmSubtableType& Type : List->Types) {
            for (const DmTableInfo* Info : {Type.Info, Type.Extension, Type.Item}) {
                if (Info == nullptr) continue;
                if (Info->FieldType == FIELD_GAS || Info->FieldType == FIELD_EXTRA_TEXT) return false;
                if (std::string_view(Info->Name) == First.Name) return false;
            }
            // Items are walked by their size, which must move the walk on.
            if (Type.Item != nullptr && DmGetInfoLength(Type.Item) == 0) return false;
            // Sizes and counts are the last rows of their arrays, integers.
            if (Type.Sized != nullptr && !LastRowIsInteger(Type.Info)) return false;
            if (Type.Count != nullptr && (!LastRowIsInteger(Type.Count) || Type.Item == nullptr)) return false;
            if (Type.ItemSized != nullptr && (Type.Item == nullptr || !LastRowIsInteger(Type.Item))) return false;
            if (Type.Count != nullptr && std::string_view(Type.Count->Name) == First.Name) return false;
        }
    }
    return true;
}
static_assert(LayoutsMatchTheirIds());

}  // namespace

const DmTableLayout* DmGetTableLayout(DmTableId Id) {
    for (const DmTableLayout* Layout : Layouts) {
        if (Layout->Id == Id) return Layout;
    }
    return nullptr;
}

const DmTableLayout* DmGetTableLayoutBySignature(const char* Signature) {
    const DmTableDescriptor* Descriptor = DmGetTableDescriptor(Signature);
    return Descriptor != nullptr ? DmGetTableLayout(Descriptor->Dump) : nullptr;
}

const DmSubtableType* DmFindSubtableType(const DmSubtableList& List, uint32_t Type) {
    for (const DmSubtableType& Entry : List.Types) {
        if (Entry.Type == Type) return &Entry;
    }
    return nullptr;
}

}  // namespace velt
