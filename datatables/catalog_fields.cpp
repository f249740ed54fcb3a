// datatables/catalog_fields.cpp: the field arrays of every table and subtable.
//
// Each array lists its rows in source order. A flags word is followed by the
// flag rows that build it; the flag rows carry the offset of the byte that
// holds their bit and occupy no bytes of their own. The checks at the end of
// the file verify at compile time that every array is laid out contiguously,
// ends with its end row and has the expected number of rows and length.
#include <iterator>

#include "datatables/catalog.h"

namespace velt {

// Common ACPI table header (36 bytes).
constexpr DmTableInfo TableInfoHeader[] = {
    {FIELD_SIGNATURE, 0, "Signature", 0},
    {FIELD_UINT32, 4, "Table Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 8, "Revision", 0},
    {FIELD_CHECKSUM, 9, "Checksum", 0},
    {FIELD_NAME6, 10, "Oem ID", 0},
    {FIELD_NAME8, 16, "Oem Table ID", 0},
    {FIELD_UINT32, 24, "Oem Revision", 0},
    {FIELD_NAME4, 28, "Asl Compiler ID", 0},
    {FIELD_UINT32, 32, "Asl Compiler Revision", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Generic Address Structure (12 bytes), the rows of every FIELD_GAS.
constexpr DmTableInfo TableInfoGas[] = {
    {FIELD_SPACE_ID, 0, "Space ID", 0},
    {FIELD_UINT8, 1, "Bit Width", 0},
    {FIELD_UINT8, 2, "Bit Offset", 0},
    {FIELD_ACCESS_WIDTH, 3, "Encoded Access Width", 0},
    {FIELD_UINT64, 4, "Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Hardware error notification structure (28 bytes), the rows of every
// FIELD_HEST_NOTIFY.
constexpr DmTableInfo TableInfoHestNotify[] = {
    {FIELD_HEST_NOTIFY_TYPE, 0, "Notify Type", 0},
    {FIELD_UINT8, 1, "Notify Length", DT_LENGTH_FIELD},
    {FIELD_UINT16, 2, "Configuration Write Enable", 0},
    {FIELD_UINT32, 4, "PollInterval", 0},
    {FIELD_UINT32, 8, "Vector", 0},
    {FIELD_UINT32, 12, "Polling Threshold Value", 0},
    {FIELD_UINT32, 16, "Polling Threshold Window", 0},
    {FIELD_UINT32, 20, "Error Threshold Value", 0},
    {FIELD_UINT32, 24, "Error Threshold Window", 0},
    {FIELD_END, 0, nullptr, 0},
};

// RSDP: the 20-byte first part and the extension present when "Revision"
// is not zero.
constexpr DmTableInfo TableInfoRsdp1[] = {
    {FIELD_NAME8, 0, "Signature", 0},
    {FIELD_UINT8, 8, "Checksum", 0},
    {FIELD_NAME6, 9, "Oem ID", 0},
    {FIELD_UINT8, 15, "Revision", 0},
    {FIELD_UINT32, 16, "RSDT Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Offsets keep counting from the start of the RSDP, so the first row is at 20, exactly where
// TableInfoRsdp1 ends, and the rows stop at 36. The checksum is a plain byte here and in the first
// part, not a FIELD_CHECKSUM row as in the common header.
constexpr DmTableInfo TableInfoRsdp2[] = {
    {FIELD_UINT32, 20, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT64, 24, "XSDT Address", 0},
    {FIELD_UINT8, 32, "Extended Checksum", 0},
    {FIELD_UINT24, 33, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// FACS: 40 described bytes, then FacsReservedLength reserved bytes.
constexpr DmTableInfo TableInfoFacs[] = {
    {FIELD_NAME4, 0, "Signature", 0},
    {FIELD_UINT32, 4, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT32, 8, "Hardware Signature", 0},
    {FIELD_UINT32, 12, "32 Firmware Waking Vector", 0},
    {FIELD_UINT32, 16, "Global Lock", 0},
    {FIELD_UINT32, 20, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 20, "S4BIOS Support Present", 0},
    {FIELD_FLAG1, 20, "64-bit Wake Supported (V2)", 0},
    {FIELD_UINT64, 24, "64 Firmware Waking Vector", 0},
    {FIELD_UINT8, 32, "Version", 0},
    {FIELD_UINT24, 33, "Reserved", 0},
    {FIELD_UINT32, 36, "OspmFlags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 36, "64-bit Wake Env Required (V2)", 0},
    {FIELD_END, 0, nullptr, 0},
};

// FADT, in parts selected by the header's revision.
constexpr DmTableInfo TableInfoFadt1[] = {
    {FIELD_UINT32, 36, "FACS Address", 0},
    {FIELD_UINT32, 40, "DSDT Address", DT_NON_ZERO},
    {FIELD_UINT8, 44, "Model", 0},
    {FIELD_PM_PROFILE, 45, "PM Profile", 0},
    {FIELD_UINT16, 46, "SCI Interrupt", 0},
    {FIELD_UINT32, 48, "SMI Command Port", 0},
    {FIELD_UINT8, 52, "ACPI Enable Value", 0},
    {FIELD_UINT8, 53, "ACPI Disable Value", 0},
    {FIELD_UINT8, 54, "S4BIOS Command", 0},
    {FIELD_UINT8, 55, "P-State Control", 0},
    {FIELD_UINT32, 56, "PM1A Event Block Address", 0},
    {FIELD_UINT32, 60, "PM1B Event Block Address", 0},
    {FIELD_UINT32, 64, "PM1A Control Block Address", 0},
    {FIELD_UINT32, 68, "PM1B Control Block Address", 0},
    {FIELD_UINT32, 72, "PM2 Control Block Address", 0},
    {FIELD_UINT32, 76, "PM Timer Block Address", 0},
    {FIELD_UINT32, 80, "GPE0 Block Address", 0},
    {FIELD_UINT32, 84, "GPE1 Block Address", 0},
    {FIELD_UINT8, 88, "PM1 Event Block Length", 0},
    {FIELD_UINT8, 89, "PM1 Control Block Length", 0},
    {FIELD_UINT8, 90, "PM2 Control Block Length", 0},
    {FIELD_UINT8, 91, "PM Timer Block Length", 0},
    {FIELD_UINT8, 92, "GPE0 Block Length", 0},
    {FIELD_UINT8, 93, "GPE1 Block Length", 0},
    {FIELD_UINT8, 94, "GPE1 Base Offset", 0},
    {FIELD_UINT8, 95, "_CST Support", 0},
    {FIELD_UINT16, 96, "C2 Latency", 0},
    {FIELD_UINT16, 98, "C3 Latency", 0},
    {FIELD_UINT16, 100, "CPU Cache Size", 0},
    {FIELD_UINT16, 102, "Cache Flush Stride", 0},
    {FIELD_UINT8, 104, "Duty Cycle Offset", 0},
    {FIELD_UINT8, 105, "Duty Cycle Width", 0},
    {FIELD_UINT8, 106, "RTC Day Alarm Index", 0},
    {FIELD_UINT8, 107, "RTC Month Alarm Index", 0},
    {FIELD_UINT8, 108, "RTC Century Index", 0},
    {FIELD_UINT16, 109, "Boot Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 109, "Legacy Devices Supported (V2)", 0},
    {FIELD_FLAG1, 109, "8042 Present on ports 60/64 (V2)", 0},
    {FIELD_FLAG2, 109, "VGA Not Present (V4)", 0},
    {FIELD_FLAG3, 109, "MSI Not Supported (V4)", 0},
    {FIELD_FLAG4, 109, "PCIe ASPM Not Supported (V4)", 0},
    {FIELD_FLAG5, 109, "CMOS RTC Not Present (V5)", 0},
    {FIELD_UINT8, 111, "Reserved", 0},
    {FIELD_UINT32, 112, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 112, "WBINVD instruction is operational (V1)", 0},
    {FIELD_FLAG1, 112, "WBINVD flushes all caches (V1)", 0},
    {FIELD_FLAG2, 112, "All CPUs support C1 (V1)", 0},
    {FIELD_FLAG3, 112, "C2 works on MP system (V1)", 0},
    {FIELD_FLAG4, 112, "Control Method Power Button (V1)", 0},
    {FIELD_FLAG5, 112, "Control Method Sleep Button (V1)", 0},
    {FIELD_FLAG6, 112, "RTC wake not in fixed reg space (V1)", 0},
    {FIELD_FLAG7, 112, "RTC can wake system from S4 (V1)", 0},
    {FIELD_FLAG0, 113, "32-bit PM Timer (V1)", 0},
    {FIELD_FLAG1, 113, "Docking Supported (V1)", 0},
    {FIELD_FLAG2, 113, "Reset Register Supported (V2)", 0},
    {FIELD_FLAG3, 113, "Sealed Case (V3)", 0},
    {FIELD_FLAG4, 113, "Headless - No Video (V3)", 0},
    {FIELD_FLAG5, 113, "Use native instr after SLP_TYPx (V3)", 0},
    {FIELD_FLAG6, 113, "PCIEXP_WAK Bits Supported (V4)", 0},
    {FIELD_FLAG7, 113, "Use Platform Timer (V4)", 0},
    {FIELD_FLAG0, 114, "RTC_STS valid on S4 wake (V4)", 0},
    {FIELD_FLAG1, 114, "Remote Power-on capable (V4)", 0},
    {FIELD_FLAG2, 114, "Use APIC Cluster Model (V4)", 0},
    {FIELD_FLAG3, 114, "Use APIC Physical Destination Mode (V4)", 0},
    {FIELD_FLAG4, 114, "Hardware Reduced (V5)", 0},
    {FIELD_FLAG5, 114, "Low Power S0 Idle (V5)", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Starts at 116, where TableInfoFadt1 ends, and stops at 132: a 12-byte register, the value byte
// and three reserved bytes. TableInfoFadt3 starts at 116 too, so the two describe the same bytes
// in alternative ways and are not consecutive parts.
constexpr DmTableInfo TableInfoFadt2[] = {
    {FIELD_GAS, 116, "Reset Register", 0},
    {FIELD_UINT8, 128, "Value to cause reset", 0},
    {FIELD_UINT24, 129, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Describes again the bytes from 116 to 132 that TableInfoFadt2 holds, then goes on to 244. The
// three bytes at 129 are split into a two-byte flags word and a version byte, so the word sits at
// an odd offset. The eight registers from 148 take 8 * 12 = 96 bytes, which gives the end at 244.
// DT_NON_ZERO is set on the 32-bit DSDT row of part 1, not on the 64-bit one here.
constexpr DmTableInfo TableInfoFadt3[] = {
    {FIELD_GAS, 116, "Reset Register", 0},
    {FIELD_UINT8, 128, "Value to cause reset", 0},
    {FIELD_UINT16, 129, "ARM Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 129, "PSCI Compliant", 0},
    {FIELD_FLAG1, 129, "Must use HVC for PSCI", 0},
    {FIELD_UINT8, 131, "FADT Minor Version", 0},
    {FIELD_UINT64, 132, "FACS Address", 0},
    {FIELD_UINT64, 140, "DSDT Address", 0},
    {FIELD_GAS, 148, "PM1A Event Block", 0},
    {FIELD_GAS, 160, "PM1B Event Block", 0},
    {FIELD_GAS, 172, "PM1A Control Block", 0},
    {FIELD_GAS, 184, "PM1B Control Block", 0},
    {FIELD_GAS, 196, "PM2 Control Block", 0},
    {FIELD_GAS, 208, "PM Timer Block", 0},
    {FIELD_GAS, 220, "GPE0 Block", 0},
    {FIELD_GAS, 232, "GPE1 Block", 0},
    {FIELD_END, 0, nullptr, 0},
};

// FADT part 3 as sources written before the ARM flags and the minor version
// have it: one reserved field in their place.
constexpr DmTableInfo TableInfoFadt3Reserved[] = {
    {FIELD_GAS, 116, "Reset Register", 0},
    {FIELD_UINT8, 128, "Value to cause reset", 0},
    {FIELD_UINT24, 129, "Reserved", 0},
    {FIELD_UINT64, 132, "FACS Address", 0},
    {FIELD_UINT64, 140, "DSDT Address", 0},
    {FIELD_GAS, 148, "PM1A Event Block", 0},
    {FIELD_GAS, 160, "PM1B Event Block", 0},
    {FIELD_GAS, 172, "PM1A Control Block", 0},
    {FIELD_GAS, 184, "PM1B Control Block", 0},
    {FIELD_GAS, 196, "PM2 Control Block", 0},
    {FIELD_GAS, 208, "PM Timer Block", 0},
    {FIELD_GAS, 220, "GPE0 Block", 0},
    {FIELD_GAS, 232, "GPE1 Block", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Continues at 244, where both forms of part 3 end, and its two registers reach 268, where
// TableInfoFadt6 begins. Changing the length of one part means moving the offsets of the parts
// after it as well.
constexpr DmTableInfo TableInfoFadt5[] = {
    {FIELD_GAS, 244, "Sleep Control Register", 0},
    {FIELD_GAS, 256, "Sleep Status Register", 0},
    {FIELD_END, 0, nullptr, 0},
};

// FADT part 6 (revision 6 and above, 276 bytes).
constexpr DmTableInfo TableInfoFadt6[] = {
    {FIELD_UINT64, 268, "Hypervisor Vendor Identity", 0},
    {FIELD_END, 0, nullptr, 0},
};

// ASF! (Alert Standard Format): no body; typed subtables.
constexpr DmTableInfo TableInfoAsfHeader[] = {
    {FIELD_ASF_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Reserved", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_END, 0, nullptr, 0},
};

// Offsets count from the subtable start, so the rows begin at 4, after the header rows of
// TableInfoAsfHeader. The flags byte has no DT_FLAGS_WORD mark and therefore needs no flag rows
// after it.
constexpr DmTableInfo TableInfoAsf0[] = {
    {FIELD_UINT8, 4, "Minimum Reset Value", 0},
    {FIELD_UINT8, 5, "Minimum Polling Interval", 0},
    {FIELD_UINT16, 6, "System ID", 0},
    {FIELD_UINT32, 8, "Manufacturer ID", 0},
    {FIELD_UINT8, 12, "Flags", 0},
    {FIELD_UINT24, 13, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The fixed part of 8 bytes ends with the number of alerts and the size of one alert. The alerts
// themselves come after it and are described by TableInfoAsf1a.
constexpr DmTableInfo TableInfoAsf1[] = {
    {FIELD_UINT8, 4, "AssertMask", 0},
    {FIELD_UINT8, 5, "DeassertMask", 0},
    {FIELD_UINT8, 6, "Alert Count", 0},
    {FIELD_UINT8, 7, "Alert Data Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One alert entry. The array is applied once per alert, so its offsets restart at 0 and count from
// the entry, not from the subtable. Twelve one-byte rows make an entry of 12 bytes; with two
// alerts the entries span bytes 8 to 32 of the subtable.
constexpr DmTableInfo TableInfoAsf1a[] = {
    {FIELD_UINT8, 0, "Address", 0},
    {FIELD_UINT8, 1, "Command", 0},
    {FIELD_UINT8, 2, "Mask", 0},
    {FIELD_UINT8, 3, "Value", 0},
    {FIELD_UINT8, 4, "SensorType", 0},
    {FIELD_UINT8, 5, "Type", 0},
    {FIELD_UINT8, 6, "Offset", 0},
    {FIELD_UINT8, 7, "SourceType", 0},
    {FIELD_UINT8, 8, "Severity", 0},
    {FIELD_UINT8, 9, "SensorNumber", 0},
    {FIELD_UINT8, 10, "Entity", 0},
    {FIELD_UINT8, 11, "Instance", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Built like TableInfoAsf1: a count and an entry size, padded to 8 bytes, with the entries of
// TableInfoAsf2a after it.
constexpr DmTableInfo TableInfoAsf2[] = {
    {FIELD_UINT8, 4, "Control Count", 0},
    {FIELD_UINT8, 5, "Control Data Length", 0},
    {FIELD_UINT16, 6, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One control entry of 4 bytes, with offsets from the entry start because the rows are applied
// again for the next entry.
constexpr DmTableInfo TableInfoAsf2a[] = {
    {FIELD_UINT8, 0, "Function", 0},
    {FIELD_UINT8, 1, "Address", 0},
    {FIELD_UINT8, 2, "Command", 0},
    {FIELD_UINT8, 3, "Value", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The seven-byte buffer covers offsets 4 to 10, so the completion code is at 11. The fields are
// packed without padding: the 16-bit rows are at the odd offsets 17, 19 and 21, and the subtable
// ends at 23.
constexpr DmTableInfo TableInfoAsf3[] = {
    {FIELD_BUF7, 4, "Capabilities", 0},
    {FIELD_UINT8, 11, "Completion Code", 0},
    {FIELD_UINT32, 12, "Enterprise ID", 0},
    {FIELD_UINT8, 16, "Command", 0},
    {FIELD_UINT16, 17, "Parameter", 0},
    {FIELD_UINT16, 19, "Boot Options", 0},
    {FIELD_UINT16, 21, "Oem Parameters", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two bytes of fixed part, ending at 6; the device addresses after them are described by
// TableInfoAsfAddress.
constexpr DmTableInfo TableInfoAsf4[] = {
    {FIELD_UINT8, 4, "Eprom Address", 0},
    {FIELD_UINT8, 5, "Device Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A buffer row has no width of its own, so the fixed length of this array is 0. The number of
// bytes has to come from the code that walks the subtable.
constexpr DmTableInfo TableInfoAsfAddress[] = {
    {FIELD_BUFFER, 0, "Addresses", 0},
    {FIELD_END, 0, nullptr, 0},
};

// BERT, BGRT, BOOT: one body array each.
constexpr DmTableInfo TableInfoBert[] = {
    {FIELD_UINT32, 36, "Boot Error Region Length", 0},
    {FIELD_UINT64, 40, "Boot Error Region Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The two flag rows repeat offset 38 because they show bits of the status byte and take up no
// space, which is why the image type follows directly at 39. The array must keep the same end, 56,
// as TableInfoBgrtFormer, since both describe one layout.
constexpr DmTableInfo TableInfoBgrt[] = {
    {FIELD_UINT16, 36, "Version", 0},
    {FIELD_UINT8, 38, "Status (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 38, "Displayed", 0},
    {FIELD_FLAGS1, 38, "Orientation Offset", 0},
    {FIELD_UINT8, 39, "Image Type", 0},
    {FIELD_UINT64, 40, "Image Address", 0},
    {FIELD_UINT32, 48, "Image OffsetX", 0},
    {FIELD_UINT32, 52, "Image OffsetY", 0},
    {FIELD_END, 0, nullptr, 0},
};

// BGRT as sources written before the status bits were decoded have it.
constexpr DmTableInfo TableInfoBgrtFormer[] = {
    {FIELD_UINT16, 36, "Version", 0},
    {FIELD_UINT8, 38, "Status", 0},
    {FIELD_UINT8, 39, "Image Type", 0},
    {FIELD_UINT64, 40, "Image Address", 0},
    {FIELD_UINT32, 48, "Image OffsetX", 0},
    {FIELD_UINT32, 52, "Image OffsetY", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One byte and a three-byte reserved field, so the table ends at 36 + 1 + 3 = 40.
constexpr DmTableInfo TableInfoBoot[] = {
    {FIELD_UINT8, 36, "Boot Register Index", 0},
    {FIELD_UINT24, 37, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// CPEP: body and polling entries.
constexpr DmTableInfo TableInfoCpep[] = {
    {FIELD_UINT64, 36, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A polling entry carries its type and length rows itself, unlike the tables that keep them in a
// separate header array. Its offsets therefore start at 0 and not after a header; an entry is 8
// bytes long.
constexpr DmTableInfo TableInfoCpep0[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 2, "Processor ID", 0},
    {FIELD_UINT8, 3, "Processor EID", 0},
    {FIELD_UINT32, 4, "Polling Interval", 0},
    {FIELD_END, 0, nullptr, 0},
};

// CSRT: resource groups, their shared info and resource descriptors.
constexpr DmTableInfo TableInfoCsrt0[] = {
    {FIELD_UINT32, 0, "Length", 0},
    {FIELD_UINT32, 4, "Vendor ID", 0},
    {FIELD_UINT32, 8, "Subvendor ID", 0},
    {FIELD_UINT16, 12, "Device ID", 0},
    {FIELD_UINT16, 14, "Subdevice ID", 0},
    {FIELD_UINT16, 16, "Revision", 0},
    {FIELD_UINT16, 18, "Reserved", 0},
    {FIELD_UINT32, 20, "Shared Info Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Shared info of a resource group, with offsets from its own start. It comes after the 24 bytes of
// TableInfoCsrt0, so the row at offset 4 here is byte 28 of the group. The base address is kept as
// two 32-bit halves, the low one first.
constexpr DmTableInfo TableInfoCsrt1[] = {
    {FIELD_UINT16, 0, "Major Version", 0},
    {FIELD_UINT16, 2, "Minor Version", 0},
    {FIELD_UINT32, 4, "MMIO Base Address Low", 0},
    {FIELD_UINT32, 8, "MMIO Base Address High", 0},
    {FIELD_UINT32, 12, "GSI Interrupt", 0},
    {FIELD_UINT8, 16, "Interrupt Polarity", 0},
    {FIELD_UINT8, 17, "Interrupt Mode", 0},
    {FIELD_UINT8, 18, "Num Channels", 0},
    {FIELD_UINT8, 19, "DMA Address Width", 0},
    {FIELD_UINT16, 20, "Base Request Line", 0},
    {FIELD_UINT16, 22, "Num Handshake Signals", 0},
    {FIELD_UINT32, 24, "Max Block Size", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Fixed part of a resource descriptor, 12 bytes. What the descriptor holds beyond that goes
// through TableInfoCsrtInfo and TableInfoCsrtInfoMore: a descriptor of 32 bytes leaves 20, shown
// as one row of 16 and one of 4.
constexpr DmTableInfo TableInfoCsrt2[] = {
    {FIELD_UINT32, 0, "Length", 0},
    {FIELD_UINT16, 4, "Type", 0},
    {FIELD_UINT16, 6, "Subtype", 0},
    {FIELD_UINT32, 8, "UID", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The bytes of a resource descriptor past its fixed part, 16 a row: the
// first row carries the name, the rows after it none.
constexpr DmTableInfo TableInfoCsrtInfo[] = {
    {FIELD_BUFFER, 0, "ResourceInfo", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Used from the second row of 16 bytes on. The name pointer must not be null even though the row
// shows no name, because a null name is what marks the end of an array.
constexpr DmTableInfo TableInfoCsrtInfoMore[] = {
    {FIELD_BUFFER, 0, "", 0},
    {FIELD_END, 0, nullptr, 0},
};

// DBG2: body, device information and the pieces a device points at.
constexpr DmTableInfo TableInfoDbg2[] = {
    {FIELD_UINT32, 36, "Info Offset", 0},
    {FIELD_UINT32, 40, "Info Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The fixed 22 bytes of a device. The length is a 16-bit row at the odd offset 1, since the
// revision before it is a single byte. The offset fields locate the name, the OEM data, the
// registers and the sizes, which are described by separate arrays whose offsets start at 0.
constexpr DmTableInfo TableInfoDbg2Device[] = {
    {FIELD_UINT8, 0, "Revision", 0},
    {FIELD_UINT16, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 3, "Register Count", 0},
    {FIELD_UINT16, 4, "Namepath Length", 0},
    {FIELD_UINT16, 6, "Namepath Offset", 0},
    {FIELD_UINT16, 8, "OEM Data Length", 0},
    {FIELD_UINT16, 10, "OEM Data Offset", 0},
    {FIELD_UINT16, 12, "Port Type", 0},
    {FIELD_UINT16, 14, "Port Subtype", 0},
    {FIELD_UINT16, 16, "Reserved", 0},
    {FIELD_UINT16, 18, "Base Address Offset", 0},
    {FIELD_UINT16, 20, "Address Size Offset", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One base address register of 12 bytes. A device has as many as its register count says, so three
// registers take 36 bytes.
constexpr DmTableInfo TableInfoDbg2Addr[] = {
    {FIELD_GAS, 0, "Base Address Register", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One 32-bit size, which goes with the register of the same position in the list that
// TableInfoDbg2Addr describes.
constexpr DmTableInfo TableInfoDbg2Size[] = {
    {FIELD_UINT32, 0, "Address Size", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The string row adds nothing to the fixed length, which is 0 here. The bytes that remain in the
// name field after the zero byte belong to TableInfoNamepathPadding.
constexpr DmTableInfo TableInfoDbg2Name[] = {
    {FIELD_STRING, 0, "Namepath", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The bytes of the namepath field after the string's zero byte, and the
// device's OEM data: both kept as they are.
constexpr DmTableInfo TableInfoNamepathPadding[] = {
    {FIELD_BUFFER, 0, "Namepath Padding", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Raw bytes without a fixed length; how many there are follows from the OEM data length in the
// device's fixed part.
constexpr DmTableInfo TableInfoDbg2OemData[] = {
    {FIELD_BUFFER, 0, "OEM Data", 0},
    {FIELD_END, 0, nullptr, 0},
};

// DBGP: one body array.
constexpr DmTableInfo TableInfoDbgp[] = {
    {FIELD_UINT8, 36, "Interface Type", 0},
    {FIELD_UINT24, 37, "Reserved", 0},
    {FIELD_GAS, 40, "Debug Port Register", 0},
    {FIELD_END, 0, nullptr, 0},
};

// DMAR: body, typed remapping structures, device scopes and PCI paths.
constexpr DmTableInfo TableInfoDmar[] = {
    {FIELD_UINT8, 36, "Host Address Width", 0},
    {FIELD_UINT8, 37, "Flags", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The length row at offset 2 requires FIELD_DMAR_TYPE to be two bytes wide, otherwise the
// contiguity check would fail. The rows of the remapping structures start at 4, after this header.
constexpr DmTableInfo TableInfoDmarHeader[] = {
    {FIELD_DMAR_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_END, 0, nullptr, 0},
};

// The fixed 6 bytes of a device scope, with offsets from the scope start. PCI path entries of two
// bytes fill the rest up to the entry length: a length of 8 leaves room for (8 - 6) / 2 = 1 path
// entry.
constexpr DmTableInfo TableInfoDmarScope[] = {
    {FIELD_UINT8, 0, "Device Scope Entry Type", 0},
    {FIELD_UINT8, 1, "Entry Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 2, "Flags", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_UINT8, 4, "Enumeration ID", 0},
    {FIELD_UINT8, 5, "PCI Bus Number", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A device scope as sources written before its flags byte have it.
constexpr DmTableInfo TableInfoDmarScopeReserved[] = {
    {FIELD_UINT8, 0, "Device Scope Entry Type", 0},
    {FIELD_UINT8, 1, "Entry Length", DT_LENGTH_FIELD},
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT8, 4, "Enumeration ID", 0},
    {FIELD_UINT8, 5, "PCI Bus Number", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The fixed part ends at 16 and device scopes may follow it. A size whose low four bits hold 1
// stands for 2 pages, which is 8 KiB; the row prints the whole byte and does not split off those
// bits.
constexpr DmTableInfo TableInfoDmar0[] = {
    {FIELD_UINT8, 4, "Flags", 0},
    {FIELD_UINT8, 5, "Size", 0},  // bits 0-3: the register set is 2^N pages of 4 KiB
    {FIELD_UINT16, 6, "PCI Segment Number", 0},
    {FIELD_UINT64, 8, "Register Base Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two 64-bit addresses at 8 and 16 bring the fixed part to 24 bytes, after which device scopes may
// follow. The second one is the last address of the region, not its size.
constexpr DmTableInfo TableInfoDmar1[] = {
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT16, 6, "PCI Segment Number", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT64, 16, "End Address (limit)", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The shortest fixed part that still has a segment number at 6, as types 0 and 1 do; it ends at 8.
constexpr DmTableInfo TableInfoDmar2[] = {
    {FIELD_UINT8, 4, "Flags", 0},
    {FIELD_UINT8, 5, "Reserved", 0},
    {FIELD_UINT16, 6, "PCI Segment Number", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The four reserved bytes put the 64-bit address at offset 8. With the 32-bit domain after it the
// structure ends at 20.
constexpr DmTableInfo TableInfoDmar3[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT32, 16, "Proximity Domain", 0},
    {FIELD_END, 0, nullptr, 0},
};

// ACPI namespace device declaration: its namepath fills the rest of the
// subtable, zero-padded.
constexpr DmTableInfo TableInfoDmar4[] = {
    {FIELD_UINT24, 4, "Reserved", 0},
    {FIELD_UINT8, 7, "Device Number", 0},
    {FIELD_STRING, 8, "Namepath", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SoC integrated address translation cache.
constexpr DmTableInfo TableInfoDmar5[] = {
    {FIELD_UINT8, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "ATC Required", 0},
    {FIELD_UINT8, 5, "Reserved", 0},
    {FIELD_UINT16, 6, "PCI Segment Number", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SoC integrated device property.
constexpr DmTableInfo TableInfoDmar6[] = {
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT16, 6, "PCI Segment Number", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One hop of a PCI path. The single row is two bytes wide and is applied again until the length of
// the device scope is used up.
constexpr DmTableInfo TableInfoDmarPciPath[] = {
    {FIELD_PCI_PATH, 0, "PCI Path", 0},
    {FIELD_END, 0, nullptr, 0},
};

// ECDT: one body array.
constexpr DmTableInfo TableInfoEcdt[] = {
    {FIELD_GAS, 36, "Command/Status Register", 0},
    {FIELD_GAS, 48, "Data Register", 0},
    {FIELD_UINT32, 60, "UID", 0},
    {FIELD_UINT8, 64, "GPE Number", 0},
    {FIELD_STRING, 65, "Namepath", 0},
    {FIELD_END, 0, nullptr, 0},
};

// EINJ and ERST: body and 32-byte instruction entries.
constexpr DmTableInfo TableInfoEinj[] = {
    {FIELD_UINT32, 36, "Injection Header Length", 0},
    {FIELD_UINT8, 40, "Flags", 0},
    {FIELD_UINT24, 41, "Reserved", 0},
    {FIELD_UINT32, 44, "Injection Entry Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One instruction entry: four single bytes, a 12-byte register at 4, then two 64-bit values at 16
// and 24, 32 bytes in total. The action and the instruction have their own one-byte field types so
// that their codes can be decoded for this table.
constexpr DmTableInfo TableInfoEinj0[] = {
    {FIELD_EINJ_ACTION, 0, "Action", 0},
    {FIELD_EINJ_INSTRUCTION, 1, "Instruction", 0},
    {FIELD_UINT8, 2, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 2, "Preserve Register Bits", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_GAS, 4, "Register Region", 0},
    {FIELD_UINT64, 16, "Value", 0},
    {FIELD_UINT64, 24, "Mask", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Has the same length and the same place for the entry count, 44, as TableInfoEinj, but the four
// bytes at 40 are one reserved field instead of a flags byte and three reserved bytes.
constexpr DmTableInfo TableInfoErst[] = {
    {FIELD_UINT32, 36, "Serialization Header Length", 0},
    {FIELD_UINT32, 40, "Reserved", 0},
    {FIELD_UINT32, 44, "Instruction Entry Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Laid out byte for byte like TableInfoEinj0. It is an array of its own because the field types of
// the first two rows differ, and those decide how the codes are decoded.
constexpr DmTableInfo TableInfoErst0[] = {
    {FIELD_ERST_ACTION, 0, "Action", 0},
    {FIELD_ERST_INSTRUCTION, 1, "Instruction", 0},
    {FIELD_UINT8, 2, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 2, "Preserve Register Bits", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_GAS, 4, "Register Region", 0},
    {FIELD_UINT64, 16, "Value", 0},
    {FIELD_UINT64, 24, "Mask", 0},
    {FIELD_END, 0, nullptr, 0},
};

// FPDT: typed performance records.
constexpr DmTableInfo TableInfoFpdtHeader[] = {
    {FIELD_UINT16, 0, "Subtable Type", 0},
    {FIELD_UINT8, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 3, "Revision", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The four reserved bytes after the 4-byte header bring the first timestamp to offset 8. Five
// 64-bit values then end at 8 + 5 * 8 = 48.
constexpr DmTableInfo TableInfoFpdt0[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "Reset End", 0},
    {FIELD_UINT64, 16, "Load Image Start", 0},
    {FIELD_UINT64, 24, "Start Image Start", 0},
    {FIELD_UINT64, 32, "Exit Services Entry", 0},
    {FIELD_UINT64, 40, "Exit Services Exit", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A record of 16 bytes that holds the address of another table. That table has its own arrays,
// starting with TableInfoS3pt.
constexpr DmTableInfo TableInfoFpdt1[] = {
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "S3PT Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// GTDT: one body array; the extra-text rows put blank lines between the
// timer groups in the disassembly.
constexpr DmTableInfo TableInfoGtdt[] = {
    {FIELD_UINT64, 36, "Timer Address", 0},
    {FIELD_UINT32, 44, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 44, "Memory Present", 0},
    {FIELD_EXTRA_TEXT, 0, "\n", 0},
    {FIELD_UINT32, 48, "Secure PL1 Interrupt", 0},
    {FIELD_UINT32, 52, "SPL1 Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 52, "Trigger Mode", 0},
    {FIELD_FLAG1, 52, "Polarity", 0},
    {FIELD_EXTRA_TEXT, 0, "\n", 0},
    {FIELD_UINT32, 56, "Non-Secure PL1 Interrupt", 0},
    {FIELD_UINT32, 60, "NSPL1 Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 60, "Trigger Mode", 0},
    {FIELD_FLAG1, 60, "Polarity", 0},
    {FIELD_EXTRA_TEXT, 0, "\n", 0},
    {FIELD_UINT32, 64, "Virtual Timer Interrupt", 0},
    {FIELD_UINT32, 68, "VT Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 68, "Trigger Mode", 0},
    {FIELD_FLAG1, 68, "Polarity", 0},
    {FIELD_EXTRA_TEXT, 0, "\n", 0},
    {FIELD_UINT32, 72, "Non-Secure PL2 Interrupt", 0},
    {FIELD_UINT32, 76, "NSPL2 Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 76, "Trigger Mode", 0},
    {FIELD_FLAG1, 76, "Polarity", 0},
    {FIELD_END, 0, nullptr, 0},
};

// HEST: body, error sources (each begins with its own type row) and
// machine-check banks.
constexpr DmTableInfo TableInfoHest[] = {
    {FIELD_UINT32, 36, "Error Source Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// An error source has no length field, so there is no shared header array and the type row is part
// of the source's own rows. The flag rows name bits 0 and 2; bit 1 has no row here. The seven-byte
// reserved field at 33 fills up to 40, where the machine-check banks begin.
constexpr DmTableInfo TableInfoHest0[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved1", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_FLAG2, 6, "GHES Assist", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT64, 16, "Global Capability Data", 0},
    {FIELD_UINT64, 24, "Global Control Data", 0},
    {FIELD_UINT8, 32, "Num Hardware Banks", 0},
    {FIELD_UINT56, 33, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// As sources written before the GHES Assist flag have it.
constexpr DmTableInfo TableInfoHest0Former[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved1", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT64, 16, "Global Capability Data", 0},
    {FIELD_UINT64, 24, "Global Control Data", 0},
    {FIELD_UINT8, 32, "Num Hardware Banks", 0},
    {FIELD_UINT56, 33, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The notification row stands for the 28 bytes described by TableInfoHestNotify, so the bank count
// is at 16 + 28 = 44 and the fixed part ends at 48. The banks follow from there.
constexpr DmTableInfo TableInfoHest1[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved1", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_FLAG2, 6, "GHES Assist", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_HEST_NOTIFY, 16, "Notify", 0},
    {FIELD_UINT8, 44, "Num Hardware Banks", 0},
    {FIELD_UINT24, 45, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TableInfoHest1 without the row for bit 2 of the flags. Flag rows take up no bytes, so the
// offsets and the end at 48 are the same and the array is just one row shorter. A change to the
// byte rows of one of the two has to be made in the other as well.
constexpr DmTableInfo TableInfoHest1Former[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved1", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_HEST_NOTIFY, 16, "Notify", 0},
    {FIELD_UINT8, 44, "Num Hardware Banks", 0},
    {FIELD_UINT24, 45, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// This source has neither a flags byte nor an enabled byte; one 32-bit reserved field covers
// offsets 4 to 7, where types 0 and 1 keep them.
constexpr DmTableInfo TableInfoHest2[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Max Raw Data Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two rows share the name Reserved, one at 4 and one at 26, so their order is what tells them
// apart. The last row, at 44, is the one that type 7 lacks, which makes this source 48 bytes long
// and that one 44.
constexpr DmTableInfo TableInfoHest6[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_FLAG1, 6, "Global", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Bus", 0},
    {FIELD_UINT16, 20, "Device", 0},
    {FIELD_UINT16, 22, "Function", 0},
    {FIELD_UINT16, 24, "DeviceControl", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Uncorrectable Mask", 0},
    {FIELD_UINT32, 32, "Uncorrectable Severity", 0},
    {FIELD_UINT32, 36, "Correctable Mask", 0},
    {FIELD_UINT32, 40, "Advanced Capabilities", 0},
    {FIELD_UINT32, 44, "Root Error Command", 0},
    {FIELD_END, 0, nullptr, 0},
};

// As sources written before the Global flag have it.
constexpr DmTableInfo TableInfoHest6Former[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Bus", 0},
    {FIELD_UINT16, 20, "Device", 0},
    {FIELD_UINT16, 22, "Function", 0},
    {FIELD_UINT16, 24, "DeviceControl", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Uncorrectable Mask", 0},
    {FIELD_UINT32, 32, "Uncorrectable Severity", 0},
    {FIELD_UINT32, 36, "Correctable Mask", 0},
    {FIELD_UINT32, 40, "Advanced Capabilities", 0},
    {FIELD_UINT32, 44, "Root Error Command", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The same rows as TableInfoHest6 up to offset 44, without the root error command at the end.
constexpr DmTableInfo TableInfoHest7[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_FLAG1, 6, "Global", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Bus", 0},
    {FIELD_UINT16, 20, "Device", 0},
    {FIELD_UINT16, 22, "Function", 0},
    {FIELD_UINT16, 24, "DeviceControl", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Uncorrectable Mask", 0},
    {FIELD_UINT32, 32, "Uncorrectable Severity", 0},
    {FIELD_UINT32, 36, "Correctable Mask", 0},
    {FIELD_UINT32, 40, "Advanced Capabilities", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TableInfoHest7 without the Global flag row: 17 rows instead of 18 over the same 44 bytes. The
// byte rows of both arrays must stay in step.
constexpr DmTableInfo TableInfoHest7Former[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Bus", 0},
    {FIELD_UINT16, 20, "Device", 0},
    {FIELD_UINT16, 22, "Function", 0},
    {FIELD_UINT16, 24, "DeviceControl", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Uncorrectable Mask", 0},
    {FIELD_UINT32, 32, "Uncorrectable Severity", 0},
    {FIELD_UINT32, 36, "Correctable Mask", 0},
    {FIELD_UINT32, 40, "Advanced Capabilities", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The first 44 bytes match type 7. Three more 32-bit registers for the secondary side follow at
// 44, 48 and 52, which makes 56 bytes.
constexpr DmTableInfo TableInfoHest8[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_FLAG1, 6, "Global", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Bus", 0},
    {FIELD_UINT16, 20, "Device", 0},
    {FIELD_UINT16, 22, "Function", 0},
    {FIELD_UINT16, 24, "DeviceControl", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Uncorrectable Mask", 0},
    {FIELD_UINT32, 32, "Uncorrectable Severity", 0},
    {FIELD_UINT32, 36, "Correctable Mask", 0},
    {FIELD_UINT32, 40, "Advanced Capabilities", 0},
    {FIELD_UINT32, 44, "2nd Uncorrectable Mask", 0},
    {FIELD_UINT32, 48, "2nd Uncorrectable Severity", 0},
    {FIELD_UINT32, 52, "2nd Advanced Capabilities", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TableInfoHest8 without the Global flag row. The missing row moves no offset, so this form also
// ends at 56, and a change to a byte row there must be repeated here.
constexpr DmTableInfo TableInfoHest8Former[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Bus", 0},
    {FIELD_UINT16, 20, "Device", 0},
    {FIELD_UINT16, 22, "Function", 0},
    {FIELD_UINT16, 24, "DeviceControl", 0},
    {FIELD_UINT16, 26, "Reserved", 0},
    {FIELD_UINT32, 28, "Uncorrectable Mask", 0},
    {FIELD_UINT32, 32, "Uncorrectable Severity", 0},
    {FIELD_UINT32, 36, "Correctable Mask", 0},
    {FIELD_UINT32, 40, "Advanced Capabilities", 0},
    {FIELD_UINT32, 44, "2nd Uncorrectable Mask", 0},
    {FIELD_UINT32, 48, "2nd Uncorrectable Severity", 0},
    {FIELD_UINT32, 52, "2nd Advanced Capabilities", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The flags are a plain byte, printed as a number without flag rows. The 12-byte register at 20
// leads to the notification at 32, and its 28 bytes lead to the block length at 60. Type 10 starts
// with the same 64 bytes and adds the acknowledgment rows after them.
constexpr DmTableInfo TableInfoHest9[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Related Source Id", 0},
    {FIELD_UINT8, 6, "Flags", 0},  // firmware sets Firmware First and Global here
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Max Raw Data Length", 0},
    {FIELD_GAS, 20, "Error Status Address", 0},
    {FIELD_HEST_NOTIFY, 32, "Notify", 0},
    {FIELD_UINT32, 60, "Error Status Block Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// HEST type 10: a generic hardware error source with a read acknowledgment
// register.
constexpr DmTableInfo TableInfoHest10[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Related Source Id", 0},
    {FIELD_UINT8, 6, "Flags", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_UINT32, 16, "Max Raw Data Length", 0},
    {FIELD_GAS, 20, "Error Status Address", 0},
    {FIELD_HEST_NOTIFY, 32, "Notify", 0},
    {FIELD_UINT32, 60, "Error Status Block Length", 0},
    {FIELD_GAS, 64, "Read Ack Register", 0},
    {FIELD_UINT64, 76, "Read Ack Preserve", 0},
    {FIELD_UINT64, 84, "Read Ack Write", 0},
    {FIELD_END, 0, nullptr, 0},
};

// HEST type 11 (IA-32 deferred machine check): laid out as type 1, banks
// after it. A table of its own all the same: the data-table compiler knows a
// table's older form by its address, and type 1 has one that type 11 never had.
constexpr DmTableInfo TableInfoHest11[] = {
    {FIELD_HEST_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT16, 2, "Source Id", 0},
    {FIELD_UINT16, 4, "Reserved1", 0},
    {FIELD_UINT8, 6, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 6, "Firmware First", 0},
    {FIELD_FLAG2, 6, "GHES Assist", 0},
    {FIELD_UINT8, 7, "Enabled", 0},
    {FIELD_UINT32, 8, "Records To Preallocate", 0},
    {FIELD_UINT32, 12, "Max Sections Per Record", 0},
    {FIELD_HEST_NOTIFY, 16, "Notify", 0},
    {FIELD_UINT8, 44, "Num Hardware Banks", 0},
    {FIELD_UINT24, 45, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One machine-check bank of 28 bytes, with offsets from the bank start. The banks follow the fixed
// part of a source, as many as its bank count says: a type 0 source with two banks takes 40 + 2 *
// 28 = 96 bytes.
constexpr DmTableInfo TableInfoHestBank[] = {
    {FIELD_UINT8, 0, "Bank Number", 0},
    {FIELD_UINT8, 1, "Clear Status On Init", 0},
    {FIELD_UINT8, 2, "Status Format", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_UINT32, 4, "Control Register", 0},
    {FIELD_UINT64, 8, "Control Data", 0},
    {FIELD_UINT32, 16, "Status Register", 0},
    {FIELD_UINT32, 20, "Address Register", 0},
    {FIELD_UINT32, 24, "Misc Register", 0},
    {FIELD_END, 0, nullptr, 0},
};

// HPET: one body array.
constexpr DmTableInfo TableInfoHpet[] = {
    {FIELD_UINT32, 36, "Hardware Block ID", 0},
    {FIELD_GAS, 40, "Timer Block Register", 0},
    {FIELD_UINT8, 52, "Sequence Number", 0},
    {FIELD_UINT16, 53, "Minimum Clock Ticks", 0},
    {FIELD_UINT8, 55, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 55, "4K Page Protect", 0},
    {FIELD_FLAG1, 55, "64K Page Protect", 0},
    {FIELD_END, 0, nullptr, 0},
};

// IVRS: body, definition blocks and device entries.
constexpr DmTableInfo TableInfoIvrs[] = {
    {FIELD_UINT32, 36, "Virtualization Info", 0},
    {FIELD_UINT64, 40, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The flags byte stands between the type and the length, so the 16-bit length is at offset 2. The
// rows of a definition block continue at 6, after the device ID.
constexpr DmTableInfo TableInfoIvrsHeader[] = {
    {FIELD_IVRS_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Flags", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT16, 4, "DeviceId", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Rows of the 24-byte hardware block; device entries come after them. TableInfoIvrs2 has the same
// offsets up to 20, gives the word there another name and continues to 40, so the entries start
// later in those blocks.
constexpr DmTableInfo TableInfoIvrs0[] = {
    {FIELD_UINT16, 6, "Capability Offset", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT16, 16, "PCI Segment Group", 0},
    {FIELD_UINT16, 18, "Virtualization Info", 0},
    {FIELD_UINT32, 20, "Feature Reporting", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Hardware definition blocks of types 0x11 and 0x40: the fixed part grows
// by two copies of the extended feature register.
constexpr DmTableInfo TableInfoIvrs2[] = {
    {FIELD_UINT16, 6, "Capability Offset", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT16, 16, "PCI Segment Group", 0},
    {FIELD_UINT16, 18, "Virtualization Info", 0},
    {FIELD_UINT32, 20, "Attributes", 0},
    {FIELD_UINT64, 24, "EFR Image", 0},
    {FIELD_UINT64, 32, "EFR Image 2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A memory definition block. The 16-bit row at 6 has another meaning than in the hardware blocks,
// and eight reserved bytes bring the two 64-bit values to 16 and 24. The block ends at 32.
constexpr DmTableInfo TableInfoIvrs1[] = {
    {FIELD_UINT16, 6, "Auxiliary Data", 0},
    {FIELD_UINT64, 8, "Reserved", 0},
    {FIELD_UINT64, 16, "Start Address", 0},
    {FIELD_UINT64, 24, "Memory Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The shortest device entry, 4 bytes. An entry has no length field: its type decides which array
// applies, and so how far the next entry is. The 16-bit device ID is at the odd offset 1.
constexpr DmTableInfo TableInfoIvrs4[] = {
    {FIELD_UINT8, 0, "Entry Type", 0},
    {FIELD_UINT16, 1, "Device ID", 0},
    {FIELD_UINT8, 3, "Data Setting", 0},
    {FIELD_END, 0, nullptr, 0},
};

// An 8-byte entry that begins with the four bytes of TableInfoIvrs4. The second device ID is at
// the odd offset 5, between two reserved bytes that carry the same name.
constexpr DmTableInfo TableInfoIvrs8a[] = {
    {FIELD_UINT8, 0, "Entry Type", 0},
    {FIELD_UINT16, 1, "Device ID", 0},
    {FIELD_UINT8, 3, "Data Setting", 0},
    {FIELD_UINT8, 4, "Reserved", 0},
    {FIELD_UINT16, 5, "Source Used Device ID", 0},
    {FIELD_UINT8, 7, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// An 8-byte entry whose second half is one 32-bit value instead of the second device ID of
// TableInfoIvrs8a.
constexpr DmTableInfo TableInfoIvrs8b[] = {
    {FIELD_UINT8, 0, "Entry Type", 0},
    {FIELD_UINT16, 1, "Device ID", 0},
    {FIELD_UINT8, 3, "Data Setting", 0},
    {FIELD_UINT32, 4, "Extended Data", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Device entry 0xF0 (ACPI HID device): 22 bytes, then "UID Length" bytes
// of UID.
constexpr DmTableInfo TableInfoIvrsHid[] = {
    {FIELD_UINT8, 0, "Entry Type", 0},
    {FIELD_UINT16, 1, "Device ID", 0},
    {FIELD_UINT8, 3, "Data Setting", 0},
    {FIELD_NAME8, 4, "ACPI HID", 0},
    {FIELD_NAME8, 12, "ACPI CID", 0},
    {FIELD_UINT8, 20, "UID Format", 0},
    {FIELD_UINT8, 21, "UID Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The UID bytes after the 22 fixed bytes of TableInfoIvrsHid. A UID length of 5 makes the whole
// entry 22 + 5 = 27 bytes, so this entry type has no fixed size.
constexpr DmTableInfo TableInfoIvrsUid[] = {
    {FIELD_BUFFER, 0, "UID", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Has the same offsets as TableInfoIvrs8a, but the bytes at 4 and 7, reserved there, hold a handle
// and a variety here.
constexpr DmTableInfo TableInfoIvrs8c[] = {
    {FIELD_UINT8, 0, "Entry Type", 0},
    {FIELD_UINT16, 1, "Device ID", 0},
    {FIELD_UINT8, 3, "Data Setting", 0},
    {FIELD_UINT8, 4, "Handle", 0},
    {FIELD_UINT16, 5, "Source Used Device ID", 0},
    {FIELD_UINT8, 7, "Variety", 0},
    {FIELD_END, 0, nullptr, 0},
};

// MADT ("APIC"): body, subtable header and the thirteen interrupt
// controller structures.
constexpr DmTableInfo TableInfoMadt[] = {
    {FIELD_UINT32, 36, "Local Apic Address", 0},
    {FIELD_UINT32, 40, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 40, "PC-AT Compatibility", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Type and length take one byte each, so a subtable can be at most 255 bytes long and its own rows
// start at offset 2.
constexpr DmTableInfo TableInfoMadtHeader[] = {
    {FIELD_MADT_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_END, 0, nullptr, 0},
};

// The flags word at 4 is followed by one row per decoded bit, and both rows repeat offset 4. The
// second of them is what the older form below does not have.
constexpr DmTableInfo TableInfoMadt0[] = {
    {FIELD_UINT8, 2, "Processor ID", 0},
    {FIELD_UINT8, 3, "Local Apic ID", 0},
    {FIELD_UINT32, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Processor Enabled", 0},
    {FIELD_FLAG1, 4, "Runtime Online Capable", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Local APIC and x2APIC as sources written before the online-capable flag
// have them.
constexpr DmTableInfo TableInfoMadt0Former[] = {
    {FIELD_UINT8, 2, "Processor ID", 0},
    {FIELD_UINT8, 3, "Local Apic ID", 0},
    {FIELD_UINT32, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Processor Enabled", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two single bytes bring the 32-bit address to offset 4; with the interrupt base after it the
// subtable ends at 12.
constexpr DmTableInfo TableInfoMadt1[] = {
    {FIELD_UINT8, 2, "I/O Apic ID", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_UINT32, 4, "Address", 0},
    {FIELD_UINT32, 8, "Interrupt", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The flags word is 16 bits wide and comes last, at 8, so the subtable ends at 10. Its two rows
// show fields inside the low byte of the word and therefore share offset 8.
constexpr DmTableInfo TableInfoMadt2[] = {
    {FIELD_UINT8, 2, "Bus", 0},
    {FIELD_UINT8, 3, "Source", 0},
    {FIELD_UINT32, 4, "Interrupt", 0},
    {FIELD_UINT16, 8, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAGS0, 8, "Polarity", 0},
    {FIELD_FLAGS2, 8, "Trigger Mode", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The same flags word as in type 2, but it stands first, at 2, with the interrupt number after it.
constexpr DmTableInfo TableInfoMadt3[] = {
    {FIELD_UINT16, 2, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAGS0, 2, "Polarity", 0},
    {FIELD_FLAGS2, 2, "Trigger Mode", 0},
    {FIELD_UINT32, 4, "Interrupt", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The processor ID is a single byte, which puts the 16-bit flags word at the odd offset 3 and the
// interrupt input at 5. The subtable is only 6 bytes long.
constexpr DmTableInfo TableInfoMadt4[] = {
    {FIELD_UINT8, 2, "Processor ID", 0},
    {FIELD_UINT16, 3, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAGS0, 3, "Polarity", 0},
    {FIELD_FLAGS2, 3, "Trigger Mode", 0},
    {FIELD_UINT8, 5, "Interrupt Input LINT", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two reserved bytes lead to the 64-bit address at 4, so the subtable ends at 12.
constexpr DmTableInfo TableInfoMadt5[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT64, 4, "APIC Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Unlike type 1, the 32-bit interrupt base comes before the address, and the address is 64 bits
// wide, which gives 16 bytes.
constexpr DmTableInfo TableInfoMadt6[] = {
    {FIELD_UINT8, 2, "I/O Sapic ID", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_UINT32, 4, "Interrupt Base", 0},
    {FIELD_UINT64, 8, "Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The string row has to be the last one because its width is not known from the rows. The fixed
// part ends at 16, where the string starts, and the subtable length decides how much room it has.
constexpr DmTableInfo TableInfoMadt7[] = {
    {FIELD_UINT8, 2, "Processor ID", 0},
    {FIELD_UINT8, 3, "Local Sapic ID", 0},
    {FIELD_UINT8, 4, "Local Sapic EID", 0},
    {FIELD_UINT24, 5, "Reserved", 0},
    {FIELD_UINT32, 8, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 8, "Processor Enabled", 0},
    {FIELD_UINT32, 12, "Processor UID", 0},
    {FIELD_STRING, 16, "Processor UID String", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two rows have the same name: a 16-bit flags word at 2 and a 32-bit one at 12. A flag row belongs
// to the byte row directly before it, so moving one under the other word would put its offset
// outside that word and fail the layout check.
constexpr DmTableInfo TableInfoMadt8[] = {
    {FIELD_UINT16, 2, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAGS0, 2, "Polarity", 0},
    {FIELD_FLAGS2, 2, "Trigger Mode", 0},
    {FIELD_UINT8, 4, "InterruptType", 0},
    {FIELD_UINT8, 5, "Processor ID", 0},
    {FIELD_UINT8, 6, "Processor EID", 0},
    {FIELD_UINT8, 7, "I/O Sapic Vector", 0},
    {FIELD_UINT32, 8, "Interrupt", 0},
    {FIELD_UINT32, 12, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 12, "CPEI Override", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The ID and the UID are 32 bits wide and stand on either side of the flags word, at 4 and 12. The
// flag rows match those of TableInfoMadt0.
constexpr DmTableInfo TableInfoMadt9[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Processor x2Apic ID", 0},
    {FIELD_UINT32, 8, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 8, "Processor Enabled", 0},
    {FIELD_FLAG1, 8, "Runtime Online Capable", 0},
    {FIELD_UINT32, 12, "Processor UID", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TableInfoMadt9 without the row for bit 1 of the flags, which leaves the 16 bytes and all offsets
// as they are.
constexpr DmTableInfo TableInfoMadt9Former[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Processor x2Apic ID", 0},
    {FIELD_UINT32, 8, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 8, "Processor Enabled", 0},
    {FIELD_UINT32, 12, "Processor UID", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Carries the same information as type 4 with a 32-bit processor UID. The flags word is at 2, the
// input at 8, and three reserved bytes round the subtable up to 12.
constexpr DmTableInfo TableInfoMadt10[] = {
    {FIELD_UINT16, 2, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAGS0, 2, "Polarity", 0},
    {FIELD_FLAGS2, 2, "Trigger Mode", 0},
    {FIELD_UINT32, 4, "Processor UID", 0},
    {FIELD_UINT8, 8, "Interrupt Input LINT", 0},
    {FIELD_UINT24, 9, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The 40 bytes that the forms of this subtable have in common; the longer forms add the three
// arrays below, which start at 40, 76 and 80. Besides the three later flags, the name of the row
// at 4 differs from the older form.
constexpr DmTableInfo TableInfoMadt11[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "CPU Interface Number", 0},
    {FIELD_UINT32, 8, "Processor UID", 0},
    {FIELD_UINT32, 12, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 12, "Processor Enabled", 0},
    {FIELD_FLAG1, 12, "Performance Interrupt Mode", 0},
    {FIELD_FLAG2, 12, "Virtual GIC Interrupt Mode", 0},
    {FIELD_FLAG3, 12, "Online Capable", 0},
    {FIELD_UINT32, 16, "Parking Protocol Version", 0},
    {FIELD_UINT32, 20, "Performance Interrupt", 0},
    {FIELD_UINT64, 24, "Parked Address", 0},
    {FIELD_UINT64, 32, "Base Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The GIC CPU interface as sources written before its later flags have it.
constexpr DmTableInfo TableInfoMadt11Former[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Local GIC Hardware ID", 0},
    {FIELD_UINT32, 8, "Processor UID", 0},
    {FIELD_UINT32, 12, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 12, "Processor Enabled", 0},
    {FIELD_UINT32, 16, "Parking Protocol Version", 0},
    {FIELD_UINT32, 20, "Performance Interrupt", 0},
    {FIELD_UINT64, 24, "Parked Address", 0},
    {FIELD_UINT64, 32, "Base Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The GIC CPU interface grows with the length of the subtable: to 76, 80
// and 82 bytes (offsets from the subtable start).
constexpr DmTableInfo TableInfoMadt11Gicc76[] = {
    {FIELD_UINT64, 40, "Virtual GIC Base Address", 0},
    {FIELD_UINT64, 48, "Hypervisor GIC Base Address", 0},
    {FIELD_UINT32, 56, "Virtual GIC Interrupt", 0},
    {FIELD_UINT64, 60, "Redistributor Base Address", 0},
    {FIELD_UINT64, 68, "ARM MPIDR", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Starts where the 76-byte form ends. Two single bytes and a 16-bit interrupt number make the four
// bytes up to 80.
constexpr DmTableInfo TableInfoMadt11Gicc80[] = {
    {FIELD_UINT8, 76, "Efficiency Class", 0},
    {FIELD_UINT8, 77, "Reserved", 0},
    {FIELD_UINT16, 78, "SPE Overflow Interrupt", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Starts where the 80-byte form ends and adds one 16-bit interrupt number, so it applies when the
// subtable reaches 82 bytes.
constexpr DmTableInfo TableInfoMadt11Gicc82[] = {
    {FIELD_UINT16, 80, "TRBE Interrupt", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The version byte and the three reserved bytes after it take the place of the single 32-bit
// reserved field in the older form, so both forms end at 24.
constexpr DmTableInfo TableInfoMadt12[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Local GIC Hardware ID", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT32, 16, "Interrupt Base", 0},
    {FIELD_UINT8, 20, "Version", 0},
    {FIELD_UINT24, 21, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The GIC distributor as sources written before its version byte have it.
constexpr DmTableInfo TableInfoMadt12Former[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Local GIC Hardware ID", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT32, 16, "Interrupt Base", 0},
    {FIELD_UINT32, 20, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// GIC MSI frame.
constexpr DmTableInfo TableInfoMadt13[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "MSI Frame ID", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT32, 16, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 16, "Select SPI", 0},
    {FIELD_UINT16, 20, "SPI Count", 0},
    {FIELD_UINT16, 22, "SPI Base", 0},
    {FIELD_END, 0, nullptr, 0},
};

// GIC redistributor.
constexpr DmTableInfo TableInfoMadt14[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT64, 4, "Base Address", 0},
    {FIELD_UINT32, 12, "Range Length", 0},
    {FIELD_END, 0, nullptr, 0},
};

// GIC interrupt translation service.
constexpr DmTableInfo TableInfoMadt15[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Translation ID", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT32, 16, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Multiprocessor wakeup; the reset vector follows in 24-byte subtables.
constexpr DmTableInfo TableInfoMadt16[] = {
    {FIELD_UINT16, 2, "Mailbox Version", 0},
    {FIELD_UINT32, 4, "Reserved", 0},
    {FIELD_UINT64, 8, "Mailbox Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Kept apart from TableInfoMadt16 because a 16-byte subtable ends before this row. Its offset
// still counts from the subtable start.
constexpr DmTableInfo TableInfoMadt16Reset[] = {
    {FIELD_UINT64, 16, "Reset Vector", 0},
    {FIELD_END, 0, nullptr, 0},
};

// LoongArch interrupt controllers: a version byte right after the header.
constexpr DmTableInfo TableInfoMadt17[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT32, 3, "Processor ID", 0},
    {FIELD_UINT32, 7, "Core ID", 0},
    {FIELD_UINT32, 11, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 11, "Enabled", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The version byte puts the 64-bit address at the odd offset 3, and the fields after it are
// packed: 11, 13 and 15, with the end at 23.
constexpr DmTableInfo TableInfoMadt18[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT64, 3, "Base Address", 0},
    {FIELD_UINT16, 11, "Size", 0},
    {FIELD_UINT16, 13, "Cascade Vector", 0},
    {FIELD_UINT64, 15, "Cascade Vector Mapping", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The cascade vector is 64 bits wide here, while the rows of the same name in types 18 and 23 have
// 16 bits. The subtable ends at 13 + 8 = 21.
constexpr DmTableInfo TableInfoMadt19[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT64, 3, "Base Address", 0},
    {FIELD_UINT16, 11, "Size", 0},
    {FIELD_UINT64, 13, "Cascade Vector", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Has no address or size: three single bytes after the header and a 64-bit map at 5, ending at 13.
constexpr DmTableInfo TableInfoMadt20[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT8, 3, "Cascade Vector", 0},
    {FIELD_UINT8, 4, "Node", 0},
    {FIELD_UINT64, 5, "Node Map", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A 64-bit message address at 3, then a first number and a count of 32 bits each, which ends at
// 19.
constexpr DmTableInfo TableInfoMadt21[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT64, 3, "Message Address", 0},
    {FIELD_UINT32, 11, "Start", 0},
    {FIELD_UINT32, 15, "Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Address and size are placed as in types 18, 19 and 23; the two 16-bit values after them bring
// the end to 17.
constexpr DmTableInfo TableInfoMadt22[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT64, 3, "Base Address", 0},
    {FIELD_UINT16, 11, "Size", 0},
    {FIELD_UINT16, 13, "Hardware ID", 0},
    {FIELD_UINT16, 15, "GSI Base", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The regular form with a two-byte cascade vector at 13, 15 bytes long. The short form below has
// the same offsets and differs in the width of this last row, so the subtable length tells the two
// apart.
constexpr DmTableInfo TableInfoMadt23[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT64, 3, "Base Address", 0},
    {FIELD_UINT16, 11, "Size", 0},
    {FIELD_UINT16, 13, "Cascade Vector", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The 14-byte LPC controller some firmware builds: a one-byte cascade vector.
constexpr DmTableInfo TableInfoMadt23Short[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT64, 3, "Base Address", 0},
    {FIELD_UINT16, 11, "Size", 0},
    {FIELD_UINT8, 13, "Cascade Vector", 0},
    {FIELD_END, 0, nullptr, 0},
};

// RISC-V interrupt controllers.
constexpr DmTableInfo TableInfoMadt24[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_UINT32, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Enabled", 0},
    {FIELD_FLAG1, 4, "Online Capable", 0},
    {FIELD_UINT64, 8, "Hart ID", 0},
    {FIELD_UINT32, 16, "Processor UID", 0},
    {FIELD_UINT32, 20, "External Interrupt Controller ID", 0},
    {FIELD_UINT64, 24, "IMSIC Base Address", 0},
    {FIELD_UINT32, 32, "IMSIC Size", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The flags are a plain 32-bit number with no flag rows. Two 16-bit counts and four single bytes
// fill the space from 8 to 16.
constexpr DmTableInfo TableInfoMadt25[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT8, 3, "Reserved", 0},
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_UINT16, 8, "Supervisor Interrupt Identities", 0},
    {FIELD_UINT16, 10, "Guest Interrupt Identities", 0},
    {FIELD_UINT8, 12, "Guest Index Bits", 0},
    {FIELD_UINT8, 13, "Hart Index Bits", 0},
    {FIELD_UINT8, 14, "Group Index Bits", 0},
    {FIELD_UINT8, 15, "Group Index Shift", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The hardware ID is text of eight characters at 8. The 64-bit base address at 24 and the 32-bit
// size after it end the subtable at 36.
constexpr DmTableInfo TableInfoMadt26[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT8, 3, "APLIC ID", 0},
    {FIELD_UINT32, 4, "Flags", 0},
    {FIELD_NAME8, 8, "Hardware ID", 0},
    {FIELD_UINT16, 16, "Number of IDCs", 0},
    {FIELD_UINT16, 18, "Number of Sources", 0},
    {FIELD_UINT32, 20, "GSI Base", 0},
    {FIELD_UINT64, 24, "Base Address", 0},
    {FIELD_UINT32, 32, "Size", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Just as long as type 26, 36 bytes, but in another order: the hardware ID is already at 4, the
// flags come after the counts, and the interrupt base is last. The two arrays cannot stand in for
// each other.
constexpr DmTableInfo TableInfoMadt27[] = {
    {FIELD_UINT8, 2, "Version", 0},
    {FIELD_UINT8, 3, "PLIC ID", 0},
    {FIELD_NAME8, 4, "Hardware ID", 0},
    {FIELD_UINT16, 12, "Number of Sources", 0},
    {FIELD_UINT16, 14, "Max Priority", 0},
    {FIELD_UINT32, 16, "Flags", 0},
    {FIELD_UINT32, 20, "Size", 0},
    {FIELD_UINT64, 24, "Base Address", 0},
    {FIELD_UINT32, 32, "GSI Base", 0},
    {FIELD_END, 0, nullptr, 0},
};

// MCFG: body and configuration-space allocations.
constexpr DmTableInfo TableInfoMcfg[] = {
    {FIELD_UINT64, 36, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// An allocation has no type and no length, so the number of entries follows from the table length.
// After the 44 bytes of TableInfoMcfg, a table of 76 bytes holds (76 - 44) / 16 = 2 of them.
constexpr DmTableInfo TableInfoMcfg0[] = {
    {FIELD_UINT64, 0, "Base Address", 0},
    {FIELD_UINT16, 8, "Segment Group Number", 0},
    {FIELD_UINT8, 10, "Start Bus Number", 0},
    {FIELD_UINT8, 11, "End Bus Number", 0},
    {FIELD_UINT32, 12, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// MCHI: one body array.
constexpr DmTableInfo TableInfoMchi[] = {
    {FIELD_UINT8, 36, "Interface Type", 0},
    {FIELD_UINT8, 37, "Protocol", 0},
    {FIELD_UINT64, 38, "Protocol Data", 0},
    {FIELD_UINT8, 46, "Interrupt Type", 0},
    {FIELD_UINT8, 47, "Gpe", 0},
    {FIELD_UINT8, 48, "Pci Device Flag", 0},
    {FIELD_UINT32, 49, "Global Interrupt", 0},
    {FIELD_GAS, 53, "Control Register", 0},
    {FIELD_UINT8, 65, "Pci Segment", 0},
    {FIELD_UINT8, 66, "Pci Bus", 0},
    {FIELD_UINT8, 67, "Pci Device", 0},
    {FIELD_UINT8, 68, "Pci Function", 0},
    {FIELD_END, 0, nullptr, 0},
};

// MPST: body, power nodes with their states and components, and the
// power characteristics.
constexpr DmTableInfo TableInfoMpst[] = {
    {FIELD_UINT8, 36, "Channel ID", 0},
    {FIELD_UINT24, 37, "Reserved", 0},
    {FIELD_UINT16, 40, "Power Node Count", 0},
    {FIELD_UINT16, 42, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The 32 fixed bytes of a power node. Its last two rows count the states and the components that
// follow, both 2 bytes per entry: three states and two components make 32 + 6 + 4 = 42 bytes. The
// length row is not marked DT_LENGTH_FIELD, so its value is treated as ordinary data by that flag.
constexpr DmTableInfo TableInfoMpst0[] = {
    {FIELD_UINT8, 0, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 0, "Node Enabled", 0},
    {FIELD_FLAG1, 0, "Power Managed", 0},
    {FIELD_FLAG2, 0, "Hot Plug Capable", 0},
    {FIELD_UINT8, 1, "Reserved", 0},
    {FIELD_UINT16, 2, "Node ID", 0},
    {FIELD_UINT32, 4, "Length", 0},
    {FIELD_UINT64, 8, "Range Address", 0},
    {FIELD_UINT64, 16, "Range Length", 0},
    {FIELD_UINT32, 24, "Num Power States", 0},
    {FIELD_UINT32, 28, "Num Physical Components", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One power state of a node, 2 bytes, with offsets from the entry start. The states come directly
// after the node's fixed part.
constexpr DmTableInfo TableInfoMpst0A[] = {
    {FIELD_UINT8, 0, "Power State", 0},
    {FIELD_UINT8, 1, "InfoIndex", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One component ID of a node, 2 bytes. These entries come after the node's power states, so where
// they begin depends on the number of states.
constexpr DmTableInfo TableInfoMpst0B[] = {
    {FIELD_UINT16, 0, "Component Id", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Comes once, after the last power node, and counts the entries of TableInfoMpst2. A count of 2
// means 4 + 2 * 28 = 60 more bytes.
constexpr DmTableInfo TableInfoMpst1[] = {
    {FIELD_UINT16, 0, "Characteristics Count", 0},
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One characteristics entry of 28 bytes. The two 64-bit rows are at 12 and 20, so they are not
// aligned to 8 bytes.
constexpr DmTableInfo TableInfoMpst2[] = {
    {FIELD_UINT8, 0, "Structure ID", 0},
    {FIELD_UINT8, 1, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 1, "Memory Preserved", 0},
    {FIELD_FLAG1, 1, "Auto Entry", 0},
    {FIELD_FLAG2, 1, "Auto Exit", 0},
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Average Power", 0},
    {FIELD_UINT32, 8, "Power Saving", 0},
    {FIELD_UINT64, 12, "Exit Latency", 0},
    {FIELD_UINT64, 20, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// MSCT: body and proximity domain entries.
constexpr DmTableInfo TableInfoMsct[] = {
    {FIELD_UINT32, 36, "Proximity Offset", 0},
    {FIELD_UINT32, 40, "Max Proximity Domains", 0},
    {FIELD_UINT32, 44, "Max Clock Domains", 0},
    {FIELD_UINT64, 48, "Max Physical Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// An entry starts with a revision instead of a type, so there is one layout for the entries of
// this table. The 32-bit rows start at 2 and the packed fields end at 22.
constexpr DmTableInfo TableInfoMsct0[] = {
    {FIELD_UINT8, 0, "Revision", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT32, 2, "Domain Range Start", 0},
    {FIELD_UINT32, 6, "Domain Range End", 0},
    {FIELD_UINT32, 10, "Processor Capacity", 0},
    {FIELD_UINT64, 14, "Memory Capacity", 0},
    {FIELD_END, 0, nullptr, 0},
};

// PCCT: body and communication subspaces.
constexpr DmTableInfo TableInfoPcct[] = {
    {FIELD_UINT32, 36, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 36, "Doorbell", 0},
    {FIELD_UINT32, 40, "Command Latency", 0},
    {FIELD_UINT32, 44, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Unlike the subtable arrays that start after a header, this one contains the header in its first
// two rows. PcctSubspaceHeaderRows in the layout header relies on that: the rows from index 2 on
// must not start with a FIELD_GAS row or with the name Subtable Type, which the layout tests
// check.
constexpr DmTableInfo TableInfoPcct0[] = {
    {FIELD_UINT8, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT48, 2, "Reserved", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT64, 16, "Address Length", 0},
    {FIELD_GAS, 24, "Doorbell Register", 0},
    {FIELD_UINT64, 36, "Preserve Mask", 0},
    {FIELD_UINT64, 44, "Write Mask", 0},
    {FIELD_UINT32, 52, "Latency", 0},
    {FIELD_UINT32, 56, "Max Access Rate", 0},
    {FIELD_UINT16, 60, "Min Turnaround Time", 0},
    {FIELD_END, 0, nullptr, 0},
};

// PMTT: body and the nested socket, controller and component structures.
constexpr DmTableInfo TableInfoPmtt[] = {
    {FIELD_UINT32, 36, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A header of 8 bytes shared by the three structure kinds. The flags word is part of it, and the
// memory type in that word takes more than one bit, so it uses a FIELD_FLAGS row instead of a
// FIELD_FLAG row.
constexpr DmTableInfo TableInfoPmttHeader[] = {
    {FIELD_PMTT_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Reserved", 0},
    {FIELD_UINT16, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT16, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Top-level Device", 0},
    {FIELD_FLAG1, 4, "Physical Element", 0},
    {FIELD_FLAGS2, 4, "Memory Type", 0},
    {FIELD_UINT16, 6, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Four bytes after the header, so a socket's nested structures can start at 12.
constexpr DmTableInfo TableInfoPmtt0[] = {
    {FIELD_UINT16, 8, "Socket ID", 0},
    {FIELD_UINT16, 10, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The last row counts the proximity domains that follow the 32 fixed bytes. With a count of 2 the
// entries of TableInfoPmtt1a take 8 bytes and end at 40.
constexpr DmTableInfo TableInfoPmtt1[] = {
    {FIELD_UINT32, 8, "Read Latency", 0},
    {FIELD_UINT32, 12, "Write Latency", 0},
    {FIELD_UINT32, 16, "Read Bandwidth", 0},
    {FIELD_UINT32, 20, "Write Bandwidth", 0},
    {FIELD_UINT16, 24, "Access Width", 0},
    {FIELD_UINT16, 26, "Alignment", 0},
    {FIELD_UINT16, 28, "Reserved", 0},
    {FIELD_UINT16, 30, "Domain Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One 32-bit proximity domain, applied again for as many entries as the controller counts.
constexpr DmTableInfo TableInfoPmtt1a[] = {
    {FIELD_UINT32, 0, "Proximity Domain", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Rows from 8 to 20: a 16-bit ID with its padding, then the size and the handle at 32 bits each.
constexpr DmTableInfo TableInfoPmtt2[] = {
    {FIELD_UINT16, 8, "Component ID", 0},
    {FIELD_UINT16, 10, "Reserved", 0},
    {FIELD_UINT32, 12, "Memory Size", 0},
    {FIELD_UINT32, 16, "Bios Handle", 0},
    {FIELD_END, 0, nullptr, 0},
};

// S3PT: its own 8-byte header (no common header) and typed records.
constexpr DmTableInfo TableInfoS3pt[] = {
    {FIELD_SIGNATURE, 0, "Signature", 0},
    {FIELD_UINT32, 4, "Length", DT_LENGTH_FIELD},
    {FIELD_END, 0, nullptr, 0},
};

// The same offsets as in TableInfoFpdtHeader, but the first row has a shorter name. The two are
// not interchangeable in source text, where a row is known by its name.
constexpr DmTableInfo TableInfoS3ptHeader[] = {
    {FIELD_UINT16, 0, "Type", 0},
    {FIELD_UINT8, 2, "Length", DT_LENGTH_FIELD},
    {FIELD_UINT8, 3, "Revision", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The 32-bit count fills the space before offset 8, so this record needs no reserved field. Two
// 64-bit times then end it at 24.
constexpr DmTableInfo TableInfoS3pt0[] = {
    {FIELD_UINT32, 4, "Resume Count", 0},
    {FIELD_UINT64, 8, "Full Resume", 0},
    {FIELD_UINT64, 16, "Average Resume", 0},
    {FIELD_END, 0, nullptr, 0},
};

// No padding follows the 4-byte header, so the 64-bit values are at 4 and 12 and the record ends
// at 20.
constexpr DmTableInfo TableInfoS3pt1[] = {
    {FIELD_UINT64, 4, "Suspend Start", 0},
    {FIELD_UINT64, 12, "Suspend End", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Bytes no row describes, printed and compiled as one line of hex bytes.
constexpr DmTableInfo TableInfoRawTail[] = {
    {FIELD_BUFFER, 0, DmRawTailName, 0},
    {FIELD_END, 0, nullptr, 0},
};

// The same form as TableInfoRawTail under another name. DmSubtableDataName in the layout header is
// this name too, so raw bytes of a subtable carry one label wherever they are printed.
constexpr DmTableInfo TableInfoRawSubtable[] = {
    {FIELD_BUFFER, 0, DmRawSubtableName, 0},
    {FIELD_END, 0, nullptr, 0},
};

// RSDT and XSDT: no body; every entry is a table address, never zero.
constexpr DmTableInfo TableInfoRsdtEntry[] = {
    {FIELD_UINT32, 0, "ACPI Table Address", DT_NON_ZERO},
    {FIELD_END, 0, nullptr, 0},
};

// Differs from the RSDT entry in its width alone. The table is filled with entries after the
// 36-byte header, so a length of 60 means (60 - 36) / 8 = 3 of them.
constexpr DmTableInfo TableInfoXsdtEntry[] = {
    {FIELD_UINT64, 0, "ACPI Table Address", DT_NON_ZERO},
    {FIELD_END, 0, nullptr, 0},
};

// SBST: one body array.
constexpr DmTableInfo TableInfoSbst[] = {
    {FIELD_UINT32, 36, "Warning Level", 0},
    {FIELD_UINT32, 40, "Low Level", 0},
    {FIELD_UINT32, 44, "Critical Level", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SLIC: typed licensing structures with a 32-bit type and length.
constexpr DmTableInfo TableInfoSlicHeader[] = {
    {FIELD_SLIC_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT32, 4, "Length", DT_LENGTH_FIELD},
    {FIELD_END, 0, nullptr, 0},
};

// The rows start at 8 because this table's header has a 32-bit type and a 32-bit length. The
// 128-byte modulus at 28 ends the structure at 156.
constexpr DmTableInfo TableInfoSlic0[] = {
    {FIELD_UINT8, 8, "Key Type", 0},
    {FIELD_UINT8, 9, "Version", 0},
    {FIELD_UINT16, 10, "Reserved", 0},
    {FIELD_UINT32, 12, "Algorithm", 0},
    {FIELD_NAME4, 16, "Magic", 0},
    {FIELD_UINT32, 20, "BitLength", 0},
    {FIELD_UINT32, 24, "Exponent", 0},
    {FIELD_BUF128, 28, "Modulus", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The six-character ID at 12 shifts the rows after it, so the 32-bit version is at 34, not on a
// multiple of four. The 16 reserved bytes and the 128-byte signature bring the end to 54 + 128 =
// 182.
constexpr DmTableInfo TableInfoSlic1[] = {
    {FIELD_UINT32, 8, "Version", 0},
    {FIELD_NAME6, 12, "Oem ID", 0},
    {FIELD_NAME8, 18, "Oem Table ID", 0},
    {FIELD_NAME8, 26, "Windows Flag", 0},
    {FIELD_UINT32, 34, "SLIC Version", 0},
    {FIELD_BUF16, 38, "Reserved", 0},
    {FIELD_BUF128, 54, "Signature", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SLIT: the locality count; the matrix rows follow.
constexpr DmTableInfo TableInfoSlit[] = {
    {FIELD_UINT64, 36, "Localities", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SPCR: one body array.
constexpr DmTableInfo TableInfoSpcr[] = {
    {FIELD_UINT8, 36, "Interface Type", 0},
    {FIELD_UINT24, 37, "Reserved", 0},
    {FIELD_GAS, 40, "Serial Port Register", 0},
    {FIELD_UINT8, 52, "Interrupt Type", 0},
    {FIELD_UINT8, 53, "PCAT-compatible IRQ", 0},
    {FIELD_UINT32, 54, "Interrupt", 0},
    {FIELD_UINT8, 58, "Baud Rate", 0},
    {FIELD_UINT8, 59, "Parity", 0},
    {FIELD_UINT8, 60, "Stop Bits", 0},
    {FIELD_UINT8, 61, "Flow Control", 0},
    {FIELD_UINT8, 62, "Terminal Type", 0},
    {FIELD_UINT8, 63, "Reserved", 0},
    {FIELD_UINT16, 64, "PCI Device ID", 0},
    {FIELD_UINT16, 66, "PCI Vendor ID", 0},
    {FIELD_UINT8, 68, "PCI Bus", 0},
    {FIELD_UINT8, 69, "PCI Device", 0},
    {FIELD_UINT8, 70, "PCI Function", 0},
    {FIELD_UINT32, 71, "PCI Flags", 0},
    {FIELD_UINT8, 75, "PCI Segment", 0},
    {FIELD_UINT32, 76, "UART Clock Frequency", 0},  // reserved before revision 3
    {FIELD_END, 0, nullptr, 0},
};

// SPCR revision 4: rows after the 80 bytes of the earlier revisions; the
// namespace string they point at follows as the table's trailing bytes.
constexpr DmTableInfo TableInfoSpcr4[] = {
    {FIELD_UINT32, 80, "Precise Baud Rate", 0},
    {FIELD_UINT16, 84, "Namepath Length", 0},
    {FIELD_UINT16, 86, "Namepath Offset", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SPMI: one body array.
constexpr DmTableInfo TableInfoSpmi[] = {
    {FIELD_UINT8, 36, "Interface Type", 0},
    {FIELD_UINT8, 37, "Reserved", 0},
    {FIELD_UINT16, 38, "IPMI Spec Version", 0},
    {FIELD_UINT8, 40, "Interrupt Type", 0},
    {FIELD_UINT8, 41, "GPE Number", 0},
    {FIELD_UINT8, 42, "Reserved", 0},
    {FIELD_UINT8, 43, "PCI Device Flag", 0},
    {FIELD_UINT32, 44, "Interrupt", 0},
    {FIELD_GAS, 48, "IPMI Register", 0},
    {FIELD_UINT8, 60, "PCI Segment", 0},
    {FIELD_UINT8, 61, "PCI Bus", 0},
    {FIELD_UINT8, 62, "PCI Device", 0},
    {FIELD_UINT8, 63, "PCI Function", 0},
    {FIELD_UINT8, 64, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// SRAT: body and the three affinity structures.
constexpr DmTableInfo TableInfoSrat[] = {
    {FIELD_UINT32, 36, "Table Revision", 0},
    {FIELD_UINT64, 40, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One byte each for type and length, as in the MADT, so the rows of the affinity structures start
// at 2.
constexpr DmTableInfo TableInfoSratHeader[] = {
    {FIELD_SRAT_TYPE, 0, "Subtable Type", 0},
    {FIELD_UINT8, 1, "Length", DT_LENGTH_FIELD},
    {FIELD_END, 0, nullptr, 0},
};

// The proximity domain is stored in two pieces, the low 8 bits at 2 and the high 24 bits at 9.
// Domain 0x12345 therefore shows as 0x45 in the first row and 0x000123 in the second; the two are
// not joined.
constexpr DmTableInfo TableInfoSrat0[] = {
    {FIELD_UINT8, 2, "Proximity Domain Low(8)", 0},
    {FIELD_UINT8, 3, "Apic ID", 0},
    {FIELD_UINT32, 4, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 4, "Enabled", 0},
    {FIELD_UINT8, 8, "Local Sapic EID", 0},
    {FIELD_UINT24, 9, "Proximity Domain High(24)", 0},
    {FIELD_UINT32, 12, "Reserved", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The proximity domain is one 32-bit value right after the header, at the unaligned offset 2. Base
// and length are 64-bit rows at 8 and 16, and four flag rows decode the word at 28.
constexpr DmTableInfo TableInfoSrat1[] = {
    {FIELD_UINT32, 2, "Proximity Domain", 0},
    {FIELD_UINT16, 6, "Reserved1", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT64, 16, "Address Length", 0},
    {FIELD_UINT32, 24, "Reserved2", 0},
    {FIELD_UINT32, 28, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 28, "Enabled", 0},
    {FIELD_FLAG1, 28, "Hot Pluggable", 0},
    {FIELD_FLAG2, 28, "Non-Volatile", 0},
    {FIELD_FLAG3, 28, "Specific Purpose", 0},
    {FIELD_UINT64, 32, "Reserved3", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Memory affinity as sources written before the specific-purpose flag have it.
constexpr DmTableInfo TableInfoSrat1Former[] = {
    {FIELD_UINT32, 2, "Proximity Domain", 0},
    {FIELD_UINT16, 6, "Reserved1", 0},
    {FIELD_UINT64, 8, "Base Address", 0},
    {FIELD_UINT64, 16, "Address Length", 0},
    {FIELD_UINT32, 24, "Reserved2", 0},
    {FIELD_UINT32, 28, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 28, "Enabled", 0},
    {FIELD_FLAG1, 28, "Hot Pluggable", 0},
    {FIELD_FLAG2, 28, "Non-Volatile", 0},
    {FIELD_UINT64, 32, "Reserved3", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Two reserved bytes come first, so the domain is at 4 and not at 2 as in types 1, 3 and 4. The
// structure ends at 24.
constexpr DmTableInfo TableInfoSrat2[] = {
    {FIELD_UINT16, 2, "Reserved1", 0},
    {FIELD_UINT32, 4, "Proximity Domain", 0},
    {FIELD_UINT32, 8, "Apic ID", 0},
    {FIELD_UINT32, 12, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 12, "Enabled", 0},
    {FIELD_UINT32, 16, "Clock Domain", 0},
    {FIELD_UINT32, 20, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// GICC affinity: no reserved bytes after the header.
constexpr DmTableInfo TableInfoSrat3[] = {
    {FIELD_UINT32, 2, "Proximity Domain", 0},
    {FIELD_UINT32, 6, "Processor UID", 0},
    {FIELD_UINT32, 10, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 10, "Enabled", 0},
    {FIELD_UINT32, 14, "Clock Domain", 0},
    {FIELD_END, 0, nullptr, 0},
};

// GIC ITS affinity.
constexpr DmTableInfo TableInfoSrat4[] = {
    {FIELD_UINT32, 2, "Proximity Domain", 0},
    {FIELD_UINT16, 6, "Reserved", 0},
    {FIELD_UINT32, 8, "ITS ID", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Generic initiator and generic port affinity: the device handle's layout
// depends on its type, so it is kept as its 16 bytes.
constexpr DmTableInfo TableInfoSrat5[] = {
    {FIELD_UINT8, 2, "Reserved1", 0},
    {FIELD_UINT8, 3, "Device Handle Type", 0},
    {FIELD_UINT32, 4, "Proximity Domain", 0},
    {FIELD_BUF16, 8, "Device Handle", 0},
    {FIELD_UINT32, 24, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 24, "Enabled", 0},
    {FIELD_FLAG1, 24, "Architectural Transactions", 0},
    {FIELD_UINT32, 28, "Reserved2", 0},
    {FIELD_END, 0, nullptr, 0},
};

// RINTC affinity.
constexpr DmTableInfo TableInfoSrat7[] = {
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_UINT32, 4, "Proximity Domain", 0},
    {FIELD_UINT32, 8, "Processor UID", 0},
    {FIELD_UINT32, 12, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 12, "Enabled", 0},
    {FIELD_UINT32, 16, "Clock Domain", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TCPA, TPM2, UEFI, WAET: one body array each.
constexpr DmTableInfo TableInfoTcpa[] = {
    {FIELD_UINT16, 36, "Reserved", 0},
    {FIELD_UINT32, 38, "Max Event Log Length", 0},
    {FIELD_UINT64, 42, "Event Log Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The 32 bits at 36 are split into a 16-bit class and a 16-bit reserved field; the older form
// below reads them as one flags value. In both the control address is at 40 and the end at 52.
constexpr DmTableInfo TableInfoTpm2[] = {
    {FIELD_UINT16, 36, "Platform Class", 0},
    {FIELD_UINT16, 38, "Reserved", 0},
    {FIELD_UINT64, 40, "Control Address", 0},
    {FIELD_UINT32, 48, "Start Method", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TPM2 as sources written before the platform class was split off have it.
constexpr DmTableInfo TableInfoTpm2Former[] = {
    {FIELD_UINT32, 36, "Flags", 0},
    {FIELD_UINT64, 40, "Control Address", 0},
    {FIELD_UINT32, 48, "Start Method", 0},
    {FIELD_END, 0, nullptr, 0},
};

// TPM2 after the start method (later revisions): the start method's
// parameters, as many bytes as the table holds before the log area, then
// the log area when the table is long enough for it.
constexpr DmTableInfo TableInfoTpm2Parameters[] = {
    {FIELD_BUFFER, 0, "Method Parameters", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Offsets count from the start of the log area and not from the table, because the parameter bytes
// before it vary in number. The area is 12 bytes long.
constexpr DmTableInfo TableInfoTpm2Log[] = {
    {FIELD_UINT32, 0, "Minimum Log Length", 0},
    {FIELD_UINT64, 4, "Log Address", 0},
    {FIELD_END, 0, nullptr, 0},
};

// The UUID takes 16 bytes, from 36 to 52, and the 16-bit offset after it ends the described part
// at 54.
constexpr DmTableInfo TableInfoUefi[] = {
    {FIELD_UUID, 36, "UUID Identifier", 0},
    {FIELD_UINT16, 52, "Data Offset", 0},
    {FIELD_END, 0, nullptr, 0},
};

// One 32-bit flags word with two decoded bits, so three rows describe just 4 bytes.
constexpr DmTableInfo TableInfoWaet[] = {
    {FIELD_UINT32, 36, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 36, "RTC needs no INT ack", 0},
    {FIELD_FLAG1, 36, "PM timer, one read only", 0},
    {FIELD_END, 0, nullptr, 0},
};

// WDAT: body and watchdog instruction entries.
constexpr DmTableInfo TableInfoWdat[] = {
    {FIELD_UINT32, 36, "Header Length", DT_LENGTH_FIELD},
    {FIELD_UINT16, 40, "PCI Segment", 0},
    {FIELD_UINT8, 42, "PCI Bus", 0},
    {FIELD_UINT8, 43, "PCI Device", 0},
    {FIELD_UINT8, 44, "PCI Function", 0},
    {FIELD_UINT24, 45, "Reserved", 0},
    {FIELD_UINT32, 48, "Timer Period", 0},
    {FIELD_UINT32, 52, "Max Count", 0},
    {FIELD_UINT32, 56, "Min Count", 0},
    {FIELD_UINT8, 60, "Flags (decoded below)", DT_FLAGS_WORD},
    {FIELD_FLAG0, 60, "Enabled", 0},
    {FIELD_FLAG7, 60, "Stopped When Asleep", 0},
    {FIELD_UINT24, 61, "Reserved", 0},
    {FIELD_UINT32, 64, "Watchdog Entry Count", 0},
    {FIELD_END, 0, nullptr, 0},
};

// A 24-byte entry. Value and mask are 32 bits wide, where the EINJ and ERST entries have 64, and
// the action and instruction are plain numbers without a decoding field type.
constexpr DmTableInfo TableInfoWdat0[] = {
    {FIELD_UINT8, 0, "Watchdog Action", 0},
    {FIELD_UINT8, 1, "Instruction", 0},
    {FIELD_UINT16, 2, "Reserved", 0},
    {FIELD_GAS, 4, "Register Region", 0},
    {FIELD_UINT32, 16, "Value", 0},
    {FIELD_UINT32, 20, "Register Mask", 0},
    {FIELD_END, 0, nullptr, 0},
};

// WDDT: one body array. Its two status words are plain integers whose bits
// are shown by the flag rows after them.
constexpr DmTableInfo TableInfoWddt[] = {
    {FIELD_UINT16, 36, "Specification Version", 0},
    {FIELD_UINT16, 38, "Table Version", 0},
    {FIELD_UINT16, 40, "PCI Vendor ID", 0},
    {FIELD_GAS, 42, "Timer Register", 0},
    {FIELD_UINT16, 54, "Max Count", 0},
    {FIELD_UINT16, 56, "Min Count", 0},
    {FIELD_UINT16, 58, "Period", 0},
    {FIELD_UINT16, 60, "Status (decoded below)", 0},
    {FIELD_FLAG0, 60, "Available", 0},
    {FIELD_FLAG1, 60, "Active", 0},
    {FIELD_FLAG2, 60, "OS Owns", 0},
    {FIELD_FLAG3, 61, "User Reset", 0},
    {FIELD_FLAG4, 61, "Timeout Reset", 0},
    {FIELD_FLAG5, 61, "Power Fail Reset", 0},
    {FIELD_FLAG6, 61, "Unknown Reset", 0},
    {FIELD_UINT16, 62, "Capability (decoded below)", 0},
    {FIELD_FLAG0, 62, "Auto Reset", 0},
    {FIELD_FLAG1, 62, "Timeout Alert", 0},
    {FIELD_END, 0, nullptr, 0},
};

// WDRT: one body array.
constexpr DmTableInfo TableInfoWdrt[] = {
    {FIELD_GAS, 36, "Control Register", 0},
    {FIELD_GAS, 48, "Count Register", 0},
    {FIELD_UINT16, 60, "PCI Device ID", 0},
    {FIELD_UINT16, 62, "PCI Vendor ID", 0},
    {FIELD_UINT8, 64, "PCI Bus", 0},
    {FIELD_UINT8, 65, "PCI Device", 0},
    {FIELD_UINT8, 66, "PCI Function", 0},
    {FIELD_UINT8, 67, "PCI Segment", 0},
    {FIELD_UINT16, 68, "Max Count", 0},
    {FIELD_UINT8, 70, "Counter Units", 0},
    {FIELD_END, 0, nullptr, 0},
};

// Subtable arrays by type value.
constexpr const DmTableInfo* const AsfSubtables[5] = {TableInfoAsf0, TableInfoAsf1, TableInfoAsf2, TableInfoAsf3,
                                                      TableInfoAsf4};
// The index is the type value, so an entry's position must not change. The array checks nothing: a
// type read from a table has to be compared with 7 before it is used here.
constexpr const DmTableInfo* const DmarSubtables[7] = {TableInfoDmar0, TableInfoDmar1, TableInfoDmar2, TableInfoDmar3,
                                                       TableInfoDmar4, TableInfoDmar5, TableInfoDmar6};
// Type 0 and type 1; record types from 2 on have no rows and must be kept out by the caller's
// range check.
constexpr const DmTableInfo* const FpdtSubtables[2] = {TableInfoFpdt0, TableInfoFpdt1};
// Types 3 to 5 have no rows and are null, which keeps type 6 at index 6. A lookup therefore has to
// test for null as well as for the range.
constexpr const DmTableInfo* const HestSubtables[12] = {
    TableInfoHest0, TableInfoHest1, TableInfoHest2, nullptr,        nullptr,         nullptr,
    TableInfoHest6, TableInfoHest7, TableInfoHest8, TableInfoHest9, TableInfoHest10, TableInfoHest11,
};
// Written seven to a line, so the entry for type 16 is the third one on the third line. An entry
// left out in the middle would shift the types after it without a compile error, since the missing
// last element would simply become null.
constexpr const DmTableInfo* const MadtSubtables[28] = {
    TableInfoMadt0,  TableInfoMadt1,  TableInfoMadt2,  TableInfoMadt3,  TableInfoMadt4,  TableInfoMadt5,  TableInfoMadt6,
    TableInfoMadt7,  TableInfoMadt8,  TableInfoMadt9,  TableInfoMadt10, TableInfoMadt11, TableInfoMadt12, TableInfoMadt13,
    TableInfoMadt14, TableInfoMadt15, TableInfoMadt16, TableInfoMadt17, TableInfoMadt18, TableInfoMadt19, TableInfoMadt20,
    TableInfoMadt21, TableInfoMadt22, TableInfoMadt23, TableInfoMadt24, TableInfoMadt25, TableInfoMadt26, TableInfoMadt27,
};
// Indexed by type: socket, controller, component.
constexpr const DmTableInfo* const PmttSubtables[3] = {TableInfoPmtt0, TableInfoPmtt1, TableInfoPmtt2};
// Type 0 is the resume record and type 1 the suspend record.
constexpr const DmTableInfo* const S3ptSubtables[2] = {TableInfoS3pt0, TableInfoS3pt1};
// The two structures end at different offsets, 156 and 182, and are told apart by their 32-bit
// type.
constexpr const DmTableInfo* const SlicSubtables[2] = {TableInfoSlic0, TableInfoSlic1};
// Types 5 and 6 share one array because their layouts are the same. Code that identifies a layout
// by the address of its array cannot tell these two types apart.
constexpr const DmTableInfo* const SratSubtables[8] = {TableInfoSrat0, TableInfoSrat1, TableInfoSrat2, TableInfoSrat3,
                                                       TableInfoSrat4, TableInfoSrat5, TableInfoSrat5, TableInfoSrat7};

namespace {

// Relies on the flag codes being the lowest ones, up to and including FIELD_FLAGS4. A byte-holding
// type given a code in that range would be taken for a flag row and its bytes would not be
// counted.
constexpr bool IsFlagRow(uint8_t Type) { return Type <= FIELD_FLAGS4; }

// These rows add nothing to the fixed length, since how many bytes they take is known only when a
// table or a source is read. That is why such a row must close its array.
constexpr bool IsVariableWidth(uint8_t Type) {
    return Type == FIELD_STRING || Type == FIELD_UNICODE || Type == FIELD_BUFFER;
}

// An array is well formed when every byte row starts where the one before it
// ended (the first at Start), every flag row lies inside the byte row before
// it with non-decreasing offsets, every flags word is followed by a flag row,
// a row of variable width comes last, names are present, codes are valid, and
// only the final row is the end row.
template <size_t N>
constexpr bool IsWellFormed(const DmTableInfo (&Info)[N], uint32_t Start) {
    // The offset at which the next byte row must start. It begins at the caller's start offset, so
    // an array that continues another one is checked without a gap or an overlap at the seam.
    uint32_t Next = Start;
    // Start of the byte row that the flag rows after it refer to.
    uint32_t WordOffset = 0;
    // Zero until the first byte row is seen, so a flag row at the very start of an array is
    // refused.
    uint32_t WordWidth = 0;
    // Offset of the last flag row of the current word, which keeps the rows of a wide word in
    // ascending byte order.
    uint32_t LastFlag = 0;
    // Set by a row of variable width; a byte row or a flag row after it makes the array invalid,
    // since its offset could not be known.
    bool AfterVariable = false;
    // Set while a word marked DT_FLAGS_WORD still waits for its first flag row.
    bool NeedFlag = false;
    // Stops before the last element, which is the end row and is checked after the loop. An array
    // holding nothing but its end row passes.
    for (size_t I = 0; I + 1 < N; ++I) {
        const DmTableInfo& Row = Info[I];
        // An end row in the middle is caught here by its null name or its code, since walks over
        // an array would stop there and miss the rows after it. Code 35 is refused although it
        // lies below FIELD_END.
        if (Row.Name == nullptr || Row.FieldType >= FIELD_END || Row.FieldType == 35) return false;
        // Text rows are skipped with their offset unchecked; the ones in the GTDT have offset 0.
        // They change none of the state, so one may even stand between a flags word and its flag
        // rows.
        if (Row.FieldType == FIELD_EXTRA_TEXT) continue;
        if (AfterVariable) return false;
        if (IsFlagRow(Row.FieldType)) {
            // A flag row must lie inside the current word. In the FADT the word at 112 is 4 bytes
            // wide, so offsets 112 to 115 are accepted and 116 is not. Offsets may repeat or grow
            // but not go back, and a flag row carries no row flags of its own.
            if (WordWidth == 0 || Row.Offset < WordOffset || Row.Offset >= WordOffset + WordWidth ||
                Row.Offset < LastFlag || Row.Flags != 0) {
                return false;
            }
            // The next flag row may stay on this byte or move to a higher one.
            LastFlag = Row.Offset;
            // One flag row is enough to satisfy the flags word; bits without a row are not
            // reported.
            NeedFlag = false;
            // Next stays as it is, because flag rows show bits of bytes that the word has already
            // counted.
            continue;
        }
        // Two errors end here: a flags word directly followed by another byte row, and a row that
        // leaves a gap or overlaps the one before it.
        if (NeedFlag || Row.Offset != Next) return false;
        // A length must be an integer of at most 32 bits. The comparison relies on the order of
        // the integer codes between FIELD_UINT8 and FIELD_UINT32.
        if ((Row.Flags & DT_LENGTH_FIELD) && (Row.FieldType < FIELD_UINT8 || Row.FieldType > FIELD_UINT32)) {
            return false;
        }
        // From here on the row is accepted and becomes the word that later flag rows are measured
        // against, whether or not it is marked as a flags word. That lets the WDDT status words,
        // which have no such mark, have flag rows too.
        WordOffset = Row.Offset;
        // For composite rows this is the size of the whole structure: a FIELD_GAS row counts 12
        // bytes, so a register at 36 is followed by a row at 48, as in the WDRT.
        WordWidth = DmFieldTypeWidth(Row.FieldType);
        // Starts the ascending order anew, so the first flag row may be on the first byte of this
        // word.
        LastFlag = Row.Offset;
        // A marked word must have at least one flag row before the next byte row or the end of the
        // array.
        NeedFlag = (Row.Flags & DT_FLAGS_WORD) != 0;
        // For example, a 16-bit row at 109 makes 111 the next valid offset, as after the FADT boot
        // flags.
        Next = Row.Offset + WordWidth;
        // Remembered for the next pass: a further byte row or flag row will then be refused.
        AfterVariable = IsVariableWidth(Row.FieldType);
    }
    // NeedFlag is tested once more for a flags word that is the last row. The end row needs both
    // its code and a null name, because the walks that get a bare pointer, such as DmLastRow, stop
    // at the null name.
    return !NeedFlag && Info[N - 1].FieldType == FIELD_END && Info[N - 1].Name == nullptr;
}

// Rows before the end row.
template <size_t N>
constexpr size_t Rows(const DmTableInfo (&)[N]) {
    // The array bound is deduced from the argument and includes the end row, hence the
    // subtraction. Flag rows and text rows are counted too.
    return N - 1;
}

// Layout, start offset, row count and fixed length of every array.
template <size_t N>
constexpr bool CheckInfo(const DmTableInfo (&Info)[N], uint32_t Start, size_t RowCount, uint32_t Length) {
    // The layout is tested first, so DmGetInfoLength, which gets no row count, runs on an array
    // that is known to have its end row. Length is the offset at which the rows end and not the
    // number of bytes from Start. The row count catches a lost flag row, which would change
    // neither offsets nor length.
    return IsWellFormed(Info, Start) && Rows(Info) == RowCount && DmGetInfoLength(Info) == Length;
}

}  // namespace

// Read the arguments as start offset, number of rows without the end row, and end offset. When a
// field is added, the last two must be changed by hand along with the array.
static_assert(CheckInfo(TableInfoHeader, 0, 9, 36));
// This length must agree with the width of FIELD_GAS, since the rows stand for the bytes of such a
// field wherever it is used.
static_assert(CheckInfo(TableInfoGas, 0, 5, 12));
// The nine rows end at 28, the width that the HEST sources leave for their notification row, for
// example from 16 to 44.
static_assert(CheckInfo(TableInfoHestNotify, 0, 9, 28));
static_assert(CheckInfo(TableInfoRsdp1, 0, 5, 20));
// The start is the end of the first part, and the result, 36, is the length of both parts together
// rather than the 16 bytes of this one.
static_assert(CheckInfo(TableInfoRsdp2, 20, 4, 36));
// The rows end at 40, so this holds only while FacsReservedLength is 24; the described and the
// reserved bytes together make 64.
static_assert(CheckInfo(TableInfoFacs, 0, 13, 64 - FacsReservedLength));
// The 66 rows are 38 byte rows and 28 flag rows, 6 for the boot flags and 22 for the feature
// flags.
static_assert(CheckInfo(TableInfoFadt1, 36, 66, 116));
static_assert(CheckInfo(TableInfoFadt2, 116, 3, 132));
static_assert(CheckInfo(TableInfoFadt3, 116, 16, 244));
// Three rows fewer than the form above: a word, its two flag rows and a byte became one reserved
// row. The equal end offset shows that no later field moved.
static_assert(CheckInfo(TableInfoFadt3Reserved, 116, 13, 244));
static_assert(CheckInfo(TableInfoFadt5, 244, 2, 268));
// The parts join without gaps: 116, then 244, 268 and 276.
static_assert(CheckInfo(TableInfoFadt6, 268, 1, 276));
static_assert(CheckInfo(TableInfoAsfHeader, 0, 3, 4));
static_assert(CheckInfo(TableInfoAsf0, 4, 6, 16));
static_assert(CheckInfo(TableInfoAsf1, 4, 4, 8));
static_assert(CheckInfo(TableInfoAsf1a, 0, 12, 12));
static_assert(CheckInfo(TableInfoAsf2, 4, 3, 8));
static_assert(CheckInfo(TableInfoAsf2a, 0, 4, 4));
// The end at 23 confirms the packed layout; padding the subtable to an even length would make this
// fail.
static_assert(CheckInfo(TableInfoAsf3, 4, 7, 23));
static_assert(CheckInfo(TableInfoAsf4, 4, 2, 6));
// The length is 0 because a buffer row has no fixed width; the check still confirms the single row
// and its offset.
static_assert(CheckInfo(TableInfoAsfAddress, 0, 1, 0));
static_assert(CheckInfo(TableInfoBert, 36, 2, 48));
static_assert(CheckInfo(TableInfoBgrt, 36, 8, 56));
// Must give the same start and end as the check above it, with two rows fewer for the flag rows it
// lacks.
static_assert(CheckInfo(TableInfoBgrtFormer, 36, 6, 56));
static_assert(CheckInfo(TableInfoBoot, 36, 2, 40));
static_assert(CheckInfo(TableInfoCpep, 36, 1, 44));
static_assert(CheckInfo(TableInfoCpep0, 0, 5, 8));
static_assert(CheckInfo(TableInfoCsrt0, 0, 8, 24));
static_assert(CheckInfo(TableInfoCsrt1, 0, 12, 28));
static_assert(CheckInfo(TableInfoCsrt2, 0, 4, 12));
static_assert(CheckInfo(TableInfoDbg2, 36, 2, 44));
static_assert(CheckInfo(TableInfoDbg2Device, 0, 12, 22));
static_assert(CheckInfo(TableInfoDbg2Addr, 0, 1, 12));
static_assert(CheckInfo(TableInfoDbg2Size, 0, 1, 4));
// A string row counts 0 bytes, as a buffer row does.
static_assert(CheckInfo(TableInfoDbg2Name, 0, 1, 0));
static_assert(CheckInfo(TableInfoDbgp, 36, 3, 52));
// The two rows end at 38, so this holds only while DmarReservedLength is 10. The reserved bytes
// have no row, and the remapping structures start after them, at 48.
static_assert(CheckInfo(TableInfoDmar, 36, 2, 48 - DmarReservedLength));
static_assert(CheckInfo(TableInfoDmarHeader, 0, 2, 4));
static_assert(CheckInfo(TableInfoDmarScope, 0, 6, 6));
// One row fewer than the current form, as a 16-bit reserved field covers both the flags byte and
// the reserved byte.
static_assert(CheckInfo(TableInfoDmarScopeReserved, 0, 5, 6));
static_assert(CheckInfo(TableInfoDmar0, 4, 4, 16));
static_assert(CheckInfo(TableInfoDmar1, 4, 4, 24));
static_assert(CheckInfo(TableInfoDmar2, 4, 3, 8));
static_assert(CheckInfo(TableInfoDmar3, 4, 3, 20));
// The string starts at 8 and is not counted, so 8 is the least length that this structure needs
// before its name.
static_assert(CheckInfo(TableInfoDmar4, 4, 3, 8));
static_assert(CheckInfo(TableInfoDmar5, 4, 4, 8));
static_assert(CheckInfo(TableInfoDmar6, 4, 2, 8));
static_assert(CheckInfo(TableInfoDmarPciPath, 0, 1, 2));
// The name at 65 is not counted. An empty name still has its zero byte, so such a table is 66
// bytes long.
static_assert(CheckInfo(TableInfoEcdt, 36, 5, 65));
static_assert(CheckInfo(TableInfoEinj, 36, 4, 48));
static_assert(CheckInfo(TableInfoEinj0, 0, 8, 32));
static_assert(CheckInfo(TableInfoErst, 36, 3, 48));
static_assert(CheckInfo(TableInfoErst0, 0, 8, 32));
static_assert(CheckInfo(TableInfoFpdtHeader, 0, 3, 4));
static_assert(CheckInfo(TableInfoFpdt0, 4, 6, 48));
static_assert(CheckInfo(TableInfoFpdt1, 4, 2, 16));
// The 23 rows are 10 byte rows, 9 flag rows and 4 text rows. The text rows count as rows but add
// nothing to the end at 80.
static_assert(CheckInfo(TableInfoGtdt, 36, 23, 80));
static_assert(CheckInfo(TableInfoHest, 36, 1, 40));
static_assert(CheckInfo(TableInfoHest0, 0, 13, 40));
// The older HEST forms are checked with the same start and end as the current ones and one row
// fewer; a different end would mean that a byte row was lost.
static_assert(CheckInfo(TableInfoHest0Former, 0, 12, 40));
static_assert(CheckInfo(TableInfoHest1, 0, 12, 48));
static_assert(CheckInfo(TableInfoHest1Former, 0, 11, 48));
static_assert(CheckInfo(TableInfoHest2, 0, 6, 20));
static_assert(CheckInfo(TableInfoHest6, 0, 19, 48));
static_assert(CheckInfo(TableInfoHest6Former, 0, 18, 48));
static_assert(CheckInfo(TableInfoHest7, 0, 18, 44));
static_assert(CheckInfo(TableInfoHest7Former, 0, 17, 44));
static_assert(CheckInfo(TableInfoHest8, 0, 21, 56));
static_assert(CheckInfo(TableInfoHest8Former, 0, 20, 56));
static_assert(CheckInfo(TableInfoHest9, 0, 11, 64));
// Starts with the 64 bytes of type 9; the register and two 64-bit values add 12 + 8 + 8 = 28.
static_assert(CheckInfo(TableInfoHest10, 0, 14, 92));
// Must match the check of TableInfoHest1, 12 rows and 48 bytes, for as long as the two types share
// one layout.
static_assert(CheckInfo(TableInfoHest11, 0, 12, 48));
static_assert(CheckInfo(TableInfoHestBank, 0, 9, 28));
static_assert(CheckInfo(TableInfoHpet, 36, 7, 56));
static_assert(CheckInfo(TableInfoIvrs, 36, 2, 48));
// The end of this header, 6, is the start offset in the checks of the three definition block
// arrays.
static_assert(CheckInfo(TableInfoIvrsHeader, 0, 4, 6));
static_assert(CheckInfo(TableInfoIvrs0, 6, 5, 24));
static_assert(CheckInfo(TableInfoIvrs1, 6, 4, 32));
static_assert(CheckInfo(TableInfoIvrs4, 0, 3, 4));
static_assert(CheckInfo(TableInfoIvrs8a, 0, 6, 8));
static_assert(CheckInfo(TableInfoIvrs8b, 0, 4, 8));
static_assert(CheckInfo(TableInfoIvrs8c, 0, 6, 8));
static_assert(CheckInfo(TableInfoIvrs2, 6, 7, 40));
// Covers the fixed part alone; the UID bytes are outside it, so the entry as a whole is longer
// whenever its UID length is not zero.
static_assert(CheckInfo(TableInfoIvrsHid, 0, 7, 22));
static_assert(CheckInfo(TableInfoMadt, 36, 3, 44));
static_assert(CheckInfo(TableInfoMadtHeader, 0, 2, 2));
// The start of 2 is the end of TableInfoMadtHeader and is the same for the MADT types, except for
// the arrays that continue a longer form.
static_assert(CheckInfo(TableInfoMadt0, 2, 5, 8));
static_assert(CheckInfo(TableInfoMadt0Former, 2, 4, 8));
static_assert(CheckInfo(TableInfoMadt1, 2, 4, 12));
static_assert(CheckInfo(TableInfoMadt2, 2, 6, 10));
static_assert(CheckInfo(TableInfoMadt3, 2, 4, 8));
static_assert(CheckInfo(TableInfoMadt4, 2, 5, 6));
static_assert(CheckInfo(TableInfoMadt5, 2, 2, 12));
static_assert(CheckInfo(TableInfoMadt6, 2, 4, 16));
// The string at 16 counts as a row but not as length: eight rows, ending at 16.
static_assert(CheckInfo(TableInfoMadt7, 2, 8, 16));
static_assert(CheckInfo(TableInfoMadt8, 2, 10, 16));
static_assert(CheckInfo(TableInfoMadt9, 2, 6, 16));
static_assert(CheckInfo(TableInfoMadt9Former, 2, 5, 16));
static_assert(CheckInfo(TableInfoMadt10, 2, 6, 12));
static_assert(CheckInfo(TableInfoMadt11, 2, 12, 40));
static_assert(CheckInfo(TableInfoMadt11Former, 2, 9, 40));
// The start must be the end of TableInfoMadt11. The next two checks continue the chain from 76 to
// 80 and from 80 to 82.
static_assert(CheckInfo(TableInfoMadt11Gicc76, 40, 5, 76));
static_assert(CheckInfo(TableInfoMadt11Gicc80, 76, 3, 80));
static_assert(CheckInfo(TableInfoMadt11Gicc82, 80, 1, 82));
static_assert(CheckInfo(TableInfoMadt12, 2, 6, 24));
static_assert(CheckInfo(TableInfoMadt12Former, 2, 5, 24));
static_assert(CheckInfo(TableInfoMadt13, 2, 7, 24));
static_assert(CheckInfo(TableInfoMadt14, 2, 3, 16));
static_assert(CheckInfo(TableInfoMadt15, 2, 4, 20));
static_assert(CheckInfo(TableInfoMadt16, 2, 3, 16));
static_assert(CheckInfo(TableInfoMadt16Reset, 16, 1, 24));
static_assert(CheckInfo(TableInfoMadt17, 2, 5, 15));
static_assert(CheckInfo(TableInfoMadt18, 2, 5, 23));
static_assert(CheckInfo(TableInfoMadt19, 2, 4, 21));
static_assert(CheckInfo(TableInfoMadt20, 2, 4, 13));
static_assert(CheckInfo(TableInfoMadt21, 2, 4, 19));
static_assert(CheckInfo(TableInfoMadt22, 2, 5, 17));
static_assert(CheckInfo(TableInfoMadt23, 2, 4, 15));
// One byte less than the regular form over the same four rows, which is the difference that tells
// the two apart.
static_assert(CheckInfo(TableInfoMadt23Short, 2, 4, 14));
static_assert(CheckInfo(TableInfoMadt24, 2, 10, 36));
static_assert(CheckInfo(TableInfoMadt25, 2, 9, 16));
static_assert(CheckInfo(TableInfoMadt26, 2, 9, 36));
static_assert(CheckInfo(TableInfoMadt27, 2, 9, 36));
static_assert(CheckInfo(TableInfoMcfg, 36, 1, 44));
static_assert(CheckInfo(TableInfoMcfg0, 0, 5, 16));
static_assert(CheckInfo(TableInfoMchi, 36, 12, 69));
static_assert(CheckInfo(TableInfoMpst, 36, 4, 44));
static_assert(CheckInfo(TableInfoMpst0, 0, 11, 32));
// Entries that repeat are checked from 0, because their offsets count from the entry; the end is
// then also the distance to the next entry.
static_assert(CheckInfo(TableInfoMpst0A, 0, 2, 2));
static_assert(CheckInfo(TableInfoMpst0B, 0, 1, 2));
static_assert(CheckInfo(TableInfoMpst1, 0, 2, 4));
static_assert(CheckInfo(TableInfoMpst2, 0, 10, 28));
static_assert(CheckInfo(TableInfoMsct, 36, 4, 56));
static_assert(CheckInfo(TableInfoMsct0, 0, 6, 22));
static_assert(CheckInfo(TableInfoPcct, 36, 4, 48));
// Starts at 0 and not at 2, since this array includes the type and length rows. The layout test
// takes its expected size from the same array.
static_assert(CheckInfo(TableInfoPcct0, 0, 11, 62));
static_assert(CheckInfo(TableInfoPmtt, 36, 1, 40));
static_assert(CheckInfo(TableInfoPmttHeader, 0, 8, 8));
static_assert(CheckInfo(TableInfoPmtt0, 8, 2, 12));
static_assert(CheckInfo(TableInfoPmtt1, 8, 8, 32));
static_assert(CheckInfo(TableInfoPmtt1a, 0, 1, 4));
static_assert(CheckInfo(TableInfoPmtt2, 8, 4, 20));
static_assert(CheckInfo(TableInfoS3pt, 0, 2, 8));
static_assert(CheckInfo(TableInfoS3ptHeader, 0, 3, 4));
static_assert(CheckInfo(TableInfoS3pt0, 4, 3, 24));
// Four bytes shorter than the resume record, because there is no count before its two 64-bit
// values.
static_assert(CheckInfo(TableInfoS3pt1, 4, 2, 20));
static_assert(CheckInfo(TableInfoRsdtEntry, 0, 1, 4));
static_assert(CheckInfo(TableInfoXsdtEntry, 0, 1, 8));
static_assert(CheckInfo(TableInfoSbst, 36, 3, 48));
static_assert(CheckInfo(TableInfoSlicHeader, 0, 2, 8));
static_assert(CheckInfo(TableInfoSlic0, 8, 8, 156));
static_assert(CheckInfo(TableInfoSlic1, 8, 7, 182));
static_assert(CheckInfo(TableInfoSlit, 36, 1, 44));
static_assert(CheckInfo(TableInfoSpcr, 36, 20, 80));
// Starts at the 80 bytes of the earlier form, so the two arrays can be walked one after the other
// on a longer table.
static_assert(CheckInfo(TableInfoSpcr4, 80, 3, 88));
static_assert(CheckInfo(TableInfoSpmi, 36, 14, 65));
static_assert(CheckInfo(TableInfoSrat, 36, 2, 48));
static_assert(CheckInfo(TableInfoSratHeader, 0, 2, 2));
static_assert(CheckInfo(TableInfoSrat0, 2, 7, 16));
static_assert(CheckInfo(TableInfoSrat1, 2, 11, 40));
// The older memory affinity has one flag row less and must still end at 40.
static_assert(CheckInfo(TableInfoSrat1Former, 2, 10, 40));
static_assert(CheckInfo(TableInfoSrat3, 2, 5, 18));
static_assert(CheckInfo(TableInfoSrat4, 2, 3, 12));
// The 16-byte handle from 8 to 24 and the two words after it end at 32. This one check covers
// types 5 and 6.
static_assert(CheckInfo(TableInfoSrat5, 2, 8, 32));
static_assert(CheckInfo(TableInfoSrat7, 2, 6, 20));
static_assert(CheckInfo(TableInfoSrat2, 2, 7, 24));
static_assert(CheckInfo(TableInfoTcpa, 36, 3, 50));
static_assert(CheckInfo(TableInfoTpm2, 36, 4, 52));
// Three rows against four: the 32-bit flags cover the bytes that the current form splits in two,
// so the end stays at 52.
static_assert(CheckInfo(TableInfoTpm2Former, 36, 3, 52));
// Starts at 0 because the place of the log area in the table depends on the parameter bytes before
// it.
static_assert(CheckInfo(TableInfoTpm2Log, 0, 2, 12));
static_assert(CheckInfo(TableInfoUefi, 36, 2, 54));
static_assert(CheckInfo(TableInfoWaet, 36, 3, 40));
// The 14 rows are 12 byte rows and 2 flag rows, and the instruction entries start at the end
// offset, 68.
static_assert(CheckInfo(TableInfoWdat, 36, 14, 68));
static_assert(CheckInfo(TableInfoWdat0, 0, 6, 24));
// Nine byte rows and nine flag rows. Without the DT_FLAGS_WORD mark the layout check would not
// notice if the flag rows were lost; this row count would.
static_assert(CheckInfo(TableInfoWddt, 36, 18, 64));
// The last row is a single byte at 70, so the table ends at the odd offset 71.
static_assert(CheckInfo(TableInfoWdrt, 36, 10, 71));

}  // namespace velt
