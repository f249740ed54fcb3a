// datatables/catalog_acpi6.cpp: the rows and layouts of the tables described
// by a layout (see catalog_acpi6.h).
#include "datatables/catalog_acpi6.h"

#include <cstring>
#include <iterator>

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
    {0, TableInfoCrat0}, {1, TableInfoCrat1}, {2, TableInfoCrat2},
    {3, TableInfoCrat3}, {4, TableInfoCrat4}, {5, TableInfoCrat5},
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
    {0, TableInfoHmat0},
    {1, TableInfoHmat1, nullptr, nullptr, "Locality Lists and Entries"},
    {2, TableInfoHmat2, nullptr, TableInfoHmat2a},
};
constexpr DmSubtableList HmatSubtables = {TableInfoHmatHeader, 2, 4, 4, HmatTypes};
constexpr DmTableLayout HmatLayout = {TableHmat, 2, TableInfoHmat, &HmatSubtables, nullptr};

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

constexpr DmSubtableType LpitTypes[] = {{0, TableInfoLpit0}};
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
// length and has no type. Configurations and formats are raw.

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

constexpr DmSubtableType NhltTypes[] = {{0, TableInfoNhlt0, nullptr, nullptr, "Endpoint Data"}};
constexpr DmSubtableList NhltSubtables = {TableInfoNhltHeader, 0, 0, 4, NhltTypes};
constexpr DmTableLayout NhltLayout = {TableNhlt, 0, TableInfoNhlt, &NhltSubtables, "OED Config", 36, 1, 4};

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
    {0, TableInfoPhat0, nullptr, TableInfoPhat0a},
    {1, TableInfoPhat1, nullptr, nullptr, "Device Path and Data"},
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
    {0, TableInfoPptt0, nullptr, TableInfoPptt0a},
    {1, TableInfoPptt1, TableInfoPptt1a},
    {2, TableInfoPptt2},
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

constexpr DmSubtableType PrmtTypes[] = {{0, TableInfoPrmt0, nullptr, TableInfoPrmt0a}};
constexpr DmSubtableList PrmtSubtables = {TableInfoPrmtHeader, 2, 2, 2, PrmtTypes};
constexpr DmTableLayout PrmtLayout = {TablePrmt, 0, TableInfoPrmt, &PrmtSubtables, nullptr};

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
    {0, TableInfoSdev0, nullptr, nullptr, "Device Data"},
    {1, TableInfoSdev1, nullptr, nullptr, "Device Data"},
};
constexpr DmSubtableList SdevSubtables = {TableInfoSdevHeader, 1, 2, 2, SdevTypes};
constexpr DmTableLayout SdevLayout = {TableSdev, 1, nullptr, &SdevSubtables, nullptr};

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
    &BdatLayout, &CcelLayout, &CditLayout, &CratLayout, &HmatLayout, &LpitLayout, &MsdmLayout, &NhltLayout,
    &PhatLayout, &PpttLayout, &PrmtLayout, &RasfLayout, &SdevLayout, &WpbtLayout, &WsmtLayout,
};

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
