// datatables/catalog.h: the field layout of every supported ACPI data table,
// shared by the data-table compiler, the data-table disassembler and the
// template generator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace velt {

// Field type codes stored in every row. The numbers are part of the catalog:
// code 35 is unassigned and rejected as an invalid table opcode.
enum DmFieldType : uint8_t {
    FIELD_FLAG0 = 0,
    FIELD_FLAG1 = 1,
    FIELD_FLAG2 = 2,
    FIELD_FLAG3 = 3,
    FIELD_FLAG4 = 4,
    FIELD_FLAG5 = 5,
    FIELD_FLAG6 = 6,
    FIELD_FLAG7 = 7,
    FIELD_FLAGS0 = 8,  // two bits, bits 0-1
    FIELD_FLAGS1 = 9,  // two bits, bits 1-2
    FIELD_FLAGS2 = 10,  // two bits, bits 2-3
    FIELD_FLAGS4 = 11,  // two bits, bits 4-5
    FIELD_UINT8 = 12,
    FIELD_UINT16 = 13,
    FIELD_UINT24 = 14,
    FIELD_UINT32 = 15,
    FIELD_UINT40 = 16,
    FIELD_UINT48 = 17,
    FIELD_UINT56 = 18,
    FIELD_UINT64 = 19,
    FIELD_BUF7 = 20,
    FIELD_BUF16 = 21,
    FIELD_BUF128 = 22,
    FIELD_SIGNATURE = 23,
    FIELD_STRING = 24,
    FIELD_NAME4 = 25,
    FIELD_NAME6 = 26,
    FIELD_NAME8 = 27,
    FIELD_ACCESS_WIDTH = 28,
    FIELD_CHECKSUM = 29,
    FIELD_GAS = 30,
    FIELD_SPACE_ID = 31,
    FIELD_UNICODE = 32,
    FIELD_UUID = 33,
    FIELD_BUFFER = 34,
    FIELD_LABEL = 36,
    FIELD_PCI_PATH = 37,
    FIELD_ASF_TYPE = 38,
    FIELD_DMAR_TYPE = 39,
    FIELD_EINJ_ACTION = 40,
    FIELD_EINJ_INSTRUCTION = 41,
    FIELD_ERST_ACTION = 42,
    FIELD_ERST_INSTRUCTION = 43,
    FIELD_PM_PROFILE = 44,
    FIELD_HEST_TYPE = 45,
    FIELD_HEST_NOTIFY = 46,
    FIELD_HEST_NOTIFY_TYPE = 47,
    FIELD_IVRS_TYPE = 48,
    FIELD_MADT_TYPE = 49,
    FIELD_PMTT_TYPE = 50,
    FIELD_SLIC_TYPE = 51,
    FIELD_SRAT_TYPE = 52,
    FIELD_EXTRA_TEXT = 53,
    FIELD_END = 54,
};

// DmTableInfo::Flags bits.
inline constexpr uint8_t DT_LENGTH_FIELD = 0x01;  // holds the length of its table or subtable
inline constexpr uint8_t DT_FLAGS_WORD = 0x02;    // value built from the flag rows that follow
inline constexpr uint8_t DT_NON_ZERO = 0x04;      // zero is rejected by the compiler

// One row of a field array. Offset is relative to the structure the array
// describes; a flag row carries the offset of the byte that holds its bit.
// An array ends with a FIELD_END row whose Name is null.
struct DmTableInfo {
    uint8_t FieldType;
    uint16_t Offset;
    const char* Name;
    uint8_t Flags;
};

// Tables with an operation of their own. The compiler, the disassembler and
// the template generator each keep their operations in arrays indexed by this
// id; a descriptor member holding TableNone means "no such operation".
enum DmTableId : uint8_t {
    TableNone = 0,
    TableAsf, TableBert, TableBgrt, TableBoot, TableCpep, TableCsrt, TableDbg2, TableDbgp,
    TableDmar, TableEcdt, TableEinj, TableErst, TableFadt, TableFpdt, TableGtdt, TableHest,
    TableHpet, TableIvrs, TableMadt, TableMcfg, TableMchi, TableMpst, TableMsct, TablePcct,
    TablePmtt, TableRsdt, TableS3pt, TableSbst, TableSlic, TableSlit, TableSpcr, TableSpmi,
    TableSrat, TableTcpa, TableTpm2, TableUefi, TableWaet, TableWdat, TableWddt, TableWdrt,
    TableXsdt,
    // Tables described by a layout (catalog_acpi6.h).
    TableBdat, TableCcel, TableCdit, TableCedt, TableCrat, TableHmat, TableIort, TableLpit, TableMsdm, TableNfit,
    TableNhlt, TablePhat, TablePptt, TablePrmt, TableRas2, TableRasf, TableSdev, TableViot, TableWpbt,
    TableWsmt,
    TableIdCount,
};

// One entry of the supported-table list.
struct DmTableDescriptor {
    const char* Signature;    // 4 characters; null ends the list
    const DmTableInfo* Info;  // body after the common header, or null
    DmTableId Dump;           // own disassembly operation, or TableNone
    DmTableId Compile;        // own compile operation, or TableNone
    DmTableId Template;       // built-in template image, or TableNone
    const char* Description;
};

// The supported-table list, ended by a row with a null Signature.
extern const DmTableDescriptor SupportedTables[];
inline constexpr size_t SupportedTableCount = 61;

// Exact 4-byte comparison against each entry, first match wins. Signature
// must point at 4 readable bytes (or be null). Returns null when not found.
const DmTableDescriptor* DmGetTableDescriptor(const char* Signature);

// Generic data types of custom tables: "UINT8" .. "Label", matched without
// regard to case. Returns the one-row array of the type, or null.
const DmTableInfo* DtGetGenericTableInfo(std::string_view Name);

// Fixed width in bytes of a field type; 0 for flags, labels, extra text, end,
// variable-width types (string, Unicode, buffer) and invalid codes.
constexpr uint32_t DmFieldTypeWidth(uint8_t FieldType) {
    switch (FieldType) {
        case FIELD_UINT8: case FIELD_ACCESS_WIDTH: case FIELD_CHECKSUM: case FIELD_SPACE_ID:
        case FIELD_ASF_TYPE: case FIELD_EINJ_ACTION: case FIELD_EINJ_INSTRUCTION: case FIELD_ERST_ACTION:
        case FIELD_ERST_INSTRUCTION: case FIELD_PM_PROFILE: case FIELD_HEST_NOTIFY_TYPE: case FIELD_IVRS_TYPE:
        case FIELD_MADT_TYPE: case FIELD_PMTT_TYPE: case FIELD_SRAT_TYPE:
            return 1;
        case FIELD_UINT16: case FIELD_PCI_PATH: case FIELD_DMAR_TYPE: case FIELD_HEST_TYPE:
            return 2;
        case FIELD_UINT24: return 3;
        case FIELD_UINT32: case FIELD_SIGNATURE: case FIELD_NAME4: case FIELD_SLIC_TYPE:
            return 4;
        case FIELD_UINT40: return 5;
        case FIELD_UINT48: case FIELD_NAME6: return 6;
        case FIELD_UINT56: case FIELD_BUF7: return 7;
        case FIELD_UINT64: case FIELD_NAME8: return 8;
        case FIELD_GAS: return 12;
        case FIELD_BUF16: case FIELD_UUID: return 16;
        case FIELD_HEST_NOTIFY: return 28;
        case FIELD_BUF128: return 128;
        default: return 0;
    }
}

// Width of a row as the compiler lays it out, given the value text of the
// row's source line (null when the line has no value).
enum class DtWidthProblem : uint8_t {
    None,
    MissingValue,   // FIELD_STRING without a value: internal error Expected "<Name>"
    InvalidOpcode,  // code 35 or above 54: internal error "Invalid table opcode"
};
uint32_t DtGetFieldWidth(const DmTableInfo& Row, const char* Value, DtWidthProblem* Problem);

// How the compiler treats a row.
enum class DtFieldKind : uint8_t {
    Integer,
    FlagsWord,
    Flag,
    Buffer,
    String,
    InlineStructure,  // FIELD_GAS, FIELD_HEST_NOTIFY
    Unicode,
    Uuid,
    Label,
};
DtFieldKind DtGetFieldKind(const DmTableInfo& Row);

// Name of a value of a typed integer field (FIELD_ACCESS_WIDTH,
// FIELD_SPACE_ID, FIELD_MADT_TYPE, ...); a value past the end of a list gets
// the list's last name. Null for field types without a name list.
const char* DmGetFieldValueName(uint8_t FieldType, uint32_t Value);

// UUID text: byte i of the 16-byte field is written as two upper-case hex
// digits at text position UuidBytePositions[i]; dashes at 8, 13, 18, 23.
inline constexpr uint8_t UuidBytePositions[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
inline constexpr size_t UuidTextLength = 36;
// Writes the 36-character text and a NUL into Text (37 bytes).
void DmFormatUuid(const uint8_t* Bytes, char* Text);

// Names of the hex lines that carry bytes no row describes, so that they
// compile back: bytes after the last structure the catalog knows for a
// table, and the rest of a subtable of a type without rows.
inline constexpr const char* DmRawTailName = "Trailing Data";
inline constexpr const char* DmRawSubtableName = "Subtable Data";

// Prints the list of supported tables shown by the -ht option.
void DmDisplaySupportedTables(std::FILE* Out);

// Field arrays. Body arrays start at offset 36 (after the common header),
// except the RSDP, FACS and S3PT, which have no common header; subtable
// arrays count from the start of their subtable.
extern const DmTableInfo TableInfoHeader[];
extern const DmTableInfo TableInfoGas[];
extern const DmTableInfo TableInfoHestNotify[];

extern const DmTableInfo TableInfoRsdp1[];
extern const DmTableInfo TableInfoRsdp2[];
extern const DmTableInfo TableInfoFacs[];
inline constexpr uint32_t FacsReservedLength = 24;  // trailing bytes no row describes

extern const DmTableInfo TableInfoFadt1[];
extern const DmTableInfo TableInfoFadt2[];
extern const DmTableInfo TableInfoFadt3[];
extern const DmTableInfo TableInfoFadt3Reserved[];  // the form with "Reserved" for the ARM flags and minor version
extern const DmTableInfo TableInfoFadt5[];
extern const DmTableInfo TableInfoFadt6[];

extern const DmTableInfo TableInfoAsfHeader[];
extern const DmTableInfo TableInfoAsf0[];
extern const DmTableInfo TableInfoAsf1[];
extern const DmTableInfo TableInfoAsf1a[];
extern const DmTableInfo TableInfoAsf2[];
extern const DmTableInfo TableInfoAsf2a[];
extern const DmTableInfo TableInfoAsf3[];
extern const DmTableInfo TableInfoAsf4[];
extern const DmTableInfo TableInfoAsfAddress[];

extern const DmTableInfo TableInfoBert[];
extern const DmTableInfo TableInfoBgrt[];
extern const DmTableInfo TableInfoBgrtFormer[];  // "Status" as one plain byte
extern const DmTableInfo TableInfoBoot[];

extern const DmTableInfo TableInfoCpep[];
extern const DmTableInfo TableInfoCpep0[];

extern const DmTableInfo TableInfoCsrt0[];
extern const DmTableInfo TableInfoCsrt1[];
extern const DmTableInfo TableInfoCsrt2[];
extern const DmTableInfo TableInfoCsrtInfo[];
extern const DmTableInfo TableInfoCsrtInfoMore[];

extern const DmTableInfo TableInfoDbg2[];
extern const DmTableInfo TableInfoDbg2Device[];
extern const DmTableInfo TableInfoDbg2Addr[];
extern const DmTableInfo TableInfoDbg2Size[];
extern const DmTableInfo TableInfoDbg2Name[];
extern const DmTableInfo TableInfoNamepathPadding[];
extern const DmTableInfo TableInfoDbg2OemData[];

extern const DmTableInfo TableInfoDbgp[];

extern const DmTableInfo TableInfoDmar[];
extern const DmTableInfo TableInfoDmarHeader[];
extern const DmTableInfo TableInfoDmarScope[];
extern const DmTableInfo TableInfoDmarScopeReserved[];  // the form with "Reserved" for the flags byte
extern const DmTableInfo TableInfoDmar0[];
extern const DmTableInfo TableInfoDmar1[];
extern const DmTableInfo TableInfoDmar2[];
extern const DmTableInfo TableInfoDmar3[];
extern const DmTableInfo TableInfoDmar4[];
extern const DmTableInfo TableInfoDmar5[];
extern const DmTableInfo TableInfoDmar6[];
extern const DmTableInfo TableInfoDmarPciPath[];
inline constexpr uint32_t DmarReservedLength = 10;  // body bytes after "Flags" no row describes

extern const DmTableInfo TableInfoEcdt[];
extern const DmTableInfo TableInfoEinj[];
extern const DmTableInfo TableInfoEinj0[];
extern const DmTableInfo TableInfoErst[];
extern const DmTableInfo TableInfoErst0[];

extern const DmTableInfo TableInfoFpdtHeader[];
extern const DmTableInfo TableInfoFpdt0[];
extern const DmTableInfo TableInfoFpdt1[];

extern const DmTableInfo TableInfoGtdt[];

extern const DmTableInfo TableInfoHest[];
extern const DmTableInfo TableInfoHest0[];
extern const DmTableInfo TableInfoHest1[];
extern const DmTableInfo TableInfoHest2[];
extern const DmTableInfo TableInfoHest6[];
extern const DmTableInfo TableInfoHest7[];
extern const DmTableInfo TableInfoHest8[];
// Types 6-8 without the Global flag row, as sources written before it have them.
extern const DmTableInfo TableInfoHest6Former[];
extern const DmTableInfo TableInfoHest7Former[];
extern const DmTableInfo TableInfoHest8Former[];
extern const DmTableInfo TableInfoHest9[];
extern const DmTableInfo TableInfoHest10[];
extern const DmTableInfo TableInfoHest11[];
extern const DmTableInfo TableInfoHestBank[];

extern const DmTableInfo TableInfoHpet[];

extern const DmTableInfo TableInfoIvrs[];
extern const DmTableInfo TableInfoIvrsHeader[];
extern const DmTableInfo TableInfoIvrs0[];   // hardware definition block (0x10)
extern const DmTableInfo TableInfoIvrs1[];   // memory definition block (0x20-0x22)
extern const DmTableInfo TableInfoIvrs4[];   // device entry, 4 bytes (types 0-4)
extern const DmTableInfo TableInfoIvrs8a[];  // device entry, 8 bytes (types 66, 67)
extern const DmTableInfo TableInfoIvrs8b[];  // device entry, 8 bytes (types 64, 70, 71)
extern const DmTableInfo TableInfoIvrs8c[];  // device entry, 8 bytes (type 72)
extern const DmTableInfo TableInfoIvrs2[];   // hardware definition block (0x11, 0x40)
extern const DmTableInfo TableInfoIvrsHid[]; // device entry 0xF0, then its UID
extern const DmTableInfo TableInfoIvrsUid[];
// The array of an IVRS block type, or null.
const DmTableInfo* DmGetIvrsBlockInfo(uint32_t Type);
// The array of an IVRS device entry type, or null; an entry's length is 4
// bytes for types below 0x40, 8 below 0x80, and for 0xF0 22 plus its UID.
const DmTableInfo* DmGetIvrsEntryInfo(uint32_t Type);

extern const DmTableInfo TableInfoMadt[];
extern const DmTableInfo TableInfoMadtHeader[];
extern const DmTableInfo TableInfoMadt0[];
extern const DmTableInfo TableInfoMadt1[];
extern const DmTableInfo TableInfoMadt2[];
extern const DmTableInfo TableInfoMadt3[];
extern const DmTableInfo TableInfoMadt4[];
extern const DmTableInfo TableInfoMadt5[];
extern const DmTableInfo TableInfoMadt6[];
extern const DmTableInfo TableInfoMadt7[];
extern const DmTableInfo TableInfoMadt8[];
extern const DmTableInfo TableInfoMadt9[];
extern const DmTableInfo TableInfoMadt10[];
extern const DmTableInfo TableInfoMadt11[];
extern const DmTableInfo TableInfoMadt12[];
extern const DmTableInfo TableInfoMadt13[];
extern const DmTableInfo TableInfoMadt14[];
extern const DmTableInfo TableInfoMadt15[];
extern const DmTableInfo TableInfoMadt16[];
extern const DmTableInfo TableInfoMadt17[];
extern const DmTableInfo TableInfoMadt18[];
extern const DmTableInfo TableInfoMadt19[];
extern const DmTableInfo TableInfoMadt20[];
extern const DmTableInfo TableInfoMadt21[];
extern const DmTableInfo TableInfoMadt22[];
extern const DmTableInfo TableInfoMadt23[];
extern const DmTableInfo TableInfoMadt24[];
extern const DmTableInfo TableInfoMadt25[];
extern const DmTableInfo TableInfoMadt26[];
extern const DmTableInfo TableInfoMadt27[];
// Rows that follow a subtable's array when the subtable is long enough.
extern const DmTableInfo TableInfoMadt11Gicc76[];
extern const DmTableInfo TableInfoMadt11Gicc80[];
extern const DmTableInfo TableInfoMadt11Gicc82[];
extern const DmTableInfo TableInfoMadt16Reset[];
// Forms of subtables as sources written before a later flag or field have them.
extern const DmTableInfo TableInfoMadt0Former[];
extern const DmTableInfo TableInfoMadt9Former[];
extern const DmTableInfo TableInfoMadt11Former[];
extern const DmTableInfo TableInfoMadt12Former[];

extern const DmTableInfo TableInfoMcfg[];
extern const DmTableInfo TableInfoMcfg0[];
extern const DmTableInfo TableInfoMchi[];

extern const DmTableInfo TableInfoMpst[];
extern const DmTableInfo TableInfoMpst0[];   // power node
extern const DmTableInfo TableInfoMpst0A[];  // power state
extern const DmTableInfo TableInfoMpst0B[];  // component
extern const DmTableInfo TableInfoMpst1[];   // characteristics header
extern const DmTableInfo TableInfoMpst2[];   // characteristics

extern const DmTableInfo TableInfoMsct[];
extern const DmTableInfo TableInfoMsct0[];

extern const DmTableInfo TableInfoPcct[];
extern const DmTableInfo TableInfoPcct0[];

extern const DmTableInfo TableInfoPmtt[];
extern const DmTableInfo TableInfoPmttHeader[];
extern const DmTableInfo TableInfoPmtt0[];      // socket
extern const DmTableInfo TableInfoPmtt1[];      // memory controller
extern const DmTableInfo TableInfoPmtt1a[];     // proximity domain
extern const DmTableInfo TableInfoPmtt2[];      // physical component

extern const DmTableInfo TableInfoS3pt[];
extern const DmTableInfo TableInfoS3ptHeader[];
extern const DmTableInfo TableInfoS3pt0[];
extern const DmTableInfo TableInfoS3pt1[];

extern const DmTableInfo TableInfoRawTail[];       // one DmRawTailName buffer line
extern const DmTableInfo TableInfoRawSubtable[];   // one DmRawSubtableName buffer line

extern const DmTableInfo TableInfoRsdtEntry[];  // one entry of the RSDT list
extern const DmTableInfo TableInfoXsdtEntry[];  // one entry of the XSDT list

extern const DmTableInfo TableInfoSbst[];

extern const DmTableInfo TableInfoSlicHeader[];
extern const DmTableInfo TableInfoSlic0[];
extern const DmTableInfo TableInfoSlic1[];

extern const DmTableInfo TableInfoSlit[];
extern const DmTableInfo TableInfoSpcr[];
extern const DmTableInfo TableInfoSpcr4[];  // revision 4: after the first 80 bytes
extern const DmTableInfo TableInfoSpmi[];

extern const DmTableInfo TableInfoSrat[];
extern const DmTableInfo TableInfoSratHeader[];
extern const DmTableInfo TableInfoSrat0[];
extern const DmTableInfo TableInfoSrat1[];
extern const DmTableInfo TableInfoSrat2[];
extern const DmTableInfo TableInfoSrat3[];
extern const DmTableInfo TableInfoSrat4[];
extern const DmTableInfo TableInfoSrat5[];  // types 5 and 6
extern const DmTableInfo TableInfoSrat7[];
extern const DmTableInfo TableInfoSrat1Former[];  // without the specific-purpose flag

extern const DmTableInfo TableInfoTcpa[];
extern const DmTableInfo TableInfoTpm2[];
extern const DmTableInfo TableInfoTpm2Former[];  // "Flags" as one 32-bit word
extern const DmTableInfo TableInfoTpm2Parameters[];
extern const DmTableInfo TableInfoTpm2Log[];
// Tables of at least this length end in the log area.
inline constexpr uint32_t Tpm2LogTableLength = 76;
extern const DmTableInfo TableInfoUefi[];
extern const DmTableInfo TableInfoWaet[];

extern const DmTableInfo TableInfoWdat[];
extern const DmTableInfo TableInfoWdat0[];
extern const DmTableInfo TableInfoWddt[];
extern const DmTableInfo TableInfoWdrt[];

// Subtable arrays selected by type, indexed by the type value; null where a
// type has no array. The header arrays above give where the type is read.
extern const DmTableInfo* const AsfSubtables[5];
extern const DmTableInfo* const DmarSubtables[7];
extern const DmTableInfo* const FpdtSubtables[2];
extern const DmTableInfo* const HestSubtables[12];
// Offset of the machine-check bank count in a HEST subtable of the type; 0
// for types without banks.
uint32_t DmHestBankCountOffset(uint32_t Type);
extern const DmTableInfo* const MadtSubtables[28];
// The rows that continue the structure Info describes when it is long
// enough (offsets from the structure's start), or null.
const DmTableInfo* DmGetInfoExtension(const DmTableInfo* Info);
extern const DmTableInfo* const PmttSubtables[3];
extern const DmTableInfo* const S3ptSubtables[2];
extern const DmTableInfo* const SlicSubtables[2];
extern const DmTableInfo* const SratSubtables[8];

// Fixed byte length of the structure an array describes: the end of its
// furthest row (a row of variable width ends at its Offset). Used for the
// fixed parts of subtables and in checks of the catalog.
constexpr uint32_t DmGetInfoLength(const DmTableInfo* Info) {
    uint32_t Length = 0;
    for (; Info->Name != nullptr; ++Info) {
        if (Info->FieldType <= FIELD_FLAGS4 || Info->FieldType == FIELD_EXTRA_TEXT) continue;
        uint32_t End = Info->Offset + DmFieldTypeWidth(Info->FieldType);
        if (End > Length) Length = End;
    }
    return Length;
}

// Number of rows before the end row.
constexpr uint32_t DmGetInfoRowCount(const DmTableInfo* Info) {
    uint32_t Count = 0;
    while (Info[Count].Name != nullptr) ++Count;
    return Count;
}

}  // namespace velt
