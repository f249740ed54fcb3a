// engine/tables.h: the ACPI table header and checksum, reading tables from
// files or memory, the engine's root table list with owner ids, and the local
// FADT with its register checks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/status.h"

namespace velt {

// ---------------------------------------------------------------------------
// Little-endian access to table bytes. Callers check the bounds.

inline uint16_t ReadU16Le(const uint8_t* Bytes) {
    return static_cast<uint16_t>(Bytes[0] | (Bytes[1] << 8));
}
inline uint32_t ReadU32Le(const uint8_t* Bytes) {
    return static_cast<uint32_t>(Bytes[0]) | (static_cast<uint32_t>(Bytes[1]) << 8) |
           (static_cast<uint32_t>(Bytes[2]) << 16) | (static_cast<uint32_t>(Bytes[3]) << 24);
}
inline uint64_t ReadU64Le(const uint8_t* Bytes) {
    return static_cast<uint64_t>(ReadU32Le(Bytes)) | (static_cast<uint64_t>(ReadU32Le(Bytes + 4)) << 32);
}
inline void PutU16Le(uint8_t* Bytes, uint16_t Value) {
    Bytes[0] = static_cast<uint8_t>(Value);
    Bytes[1] = static_cast<uint8_t>(Value >> 8);
}
inline void PutU32Le(uint8_t* Bytes, uint32_t Value) {
    for (int I = 0; I < 4; ++I) Bytes[I] = static_cast<uint8_t>(Value >> (8 * I));
}
inline void PutU64Le(uint8_t* Bytes, uint64_t Value) {
    for (int I = 0; I < 8; ++I) Bytes[I] = static_cast<uint8_t>(Value >> (8 * I));
}

// ---------------------------------------------------------------------------
// The 36-byte header of every table but the RSDP, FACS and S3PT. The struct
// mirrors the byte layout (checked below), but tables are always decoded and
// encoded through TbDecodeHeader / TbEncodeHeader, never copied as a struct.

struct TableHeader {
    char Signature[4];      // four ASCII characters, not terminated
    uint32_t Length;        // whole table, header included
    uint8_t Revision;       // for a DSDT: 1 means 32-bit integers, 2 and above 64-bit
    uint8_t Checksum;       // makes the byte sum of the whole table zero
    char OemId[6];          // not terminated
    char OemTableId[8];     // not terminated
    uint32_t OemRevision;
    char AslCompilerId[4];  // not terminated
    uint32_t AslCompilerRevision;
};

inline constexpr uint32_t TableHeaderSize = 36;
static_assert(sizeof(TableHeader) == TableHeaderSize);
static_assert(offsetof(TableHeader, Signature) == 0);
static_assert(offsetof(TableHeader, Length) == 4);
static_assert(offsetof(TableHeader, Revision) == 8);
static_assert(offsetof(TableHeader, Checksum) == 9);
static_assert(offsetof(TableHeader, OemId) == 10);
static_assert(offsetof(TableHeader, OemTableId) == 16);
static_assert(offsetof(TableHeader, OemRevision) == 24);
static_assert(offsetof(TableHeader, AslCompilerId) == 28);
static_assert(offsetof(TableHeader, AslCompilerRevision) == 32);

// Byte offsets of the header fields inside a table image.
inline constexpr uint32_t TableLengthOffset = 4;
inline constexpr uint32_t TableChecksumOffset = 9;

// Decodes the first 36 bytes of Bytes; AE_BAD_HEADER when there are fewer.
AslStatus TbDecodeHeader(std::span<const uint8_t> Bytes, TableHeader* Header);
// Writes the header as its 36 little-endian bytes.
void TbEncodeHeader(const TableHeader& Header, uint8_t* Out);

// True when the first four bytes equal the 4-character Signature. A shorter
// image never matches.
bool TbCompareSignature(std::span<const uint8_t> Table, const char* Signature);

// True for the tables that have no standard header: "RSD " (the RSDP), "FACS"
// and "S3PT". The image must hold at least 4 bytes.
bool TbHasNoStandardHeader(std::span<const uint8_t> Table);

// Number of bytes of Table that belong to the table: the whole image for the
// tables without a standard header, otherwise the header's Length bounded by
// the image size. Never more than Table.size().
uint32_t TbTableLength(std::span<const uint8_t> Table);

// ---------------------------------------------------------------------------
// Checksums. A table is correct when the 8-bit sum of all its bytes, checksum
// byte included, is zero.

// 8-bit wrap-around sum of the bytes.
uint8_t TbSumBytes(std::span<const uint8_t> Bytes);
// Value the checksum byte must hold for Table to sum to zero: (stored - sum)
// mod 256. Table must include its checksum byte (offset 9).
uint8_t TbComputeChecksum(std::span<const uint8_t> Table);
// Checks the checksum of a table with a standard header. A wrong sum is
// reported as a firmware warning ("Incorrect checksum in table ...") and the
// result is still AE_OK: a wrong checksum never stops a load.
AslStatus TbCheckSum(std::span<const uint8_t> Table);

// ---------------------------------------------------------------------------
// Table files and images.

// Reads a table file whole. The image is the whole file (shorter only when
// the file yields fewer bytes than its size); for tables with a standard
// header the header Length is at most the file size and the checksum has been
// checked. "Loading Acpi table from file" goes to standard error, the
// reader's other messages to the current console output.
AslStatus TbReadTableFile(const std::string& Filename, std::vector<uint8_t>* Table);

// The same checks applied to an image already in memory (for example a table
// taken from the running system). The image is copied into Table.
AslStatus TbReadTableImage(std::span<const uint8_t> Image, std::vector<uint8_t>* Table);

// TbReadTableFile, then, for "DSDT", "SSDT" and "PSDT", the engine's load step
// with its "successfully installed and loaded" line.
AslStatus TbLoadTableFile(const std::string& Filename, std::vector<uint8_t>* Table);

// ---------------------------------------------------------------------------
// The root table list.

// Origin of a table, the low 3 bits of TableDesc::Flags.
inline constexpr uint8_t TableOriginMask = 0x07;
inline constexpr uint8_t TableOriginMapped = 1;     // the Pointer is the Address itself, owned elsewhere
inline constexpr uint8_t TableOriginAllocated = 2;  // memory held and freed by the table manager

// RootTableList::Flags.
inline constexpr uint8_t RootListAllocated = 0x01;  // the array belongs to the manager
inline constexpr uint8_t RootListMayGrow = 0x02;

inline constexpr uint32_t RootListInitialCount = 4;
inline constexpr uint32_t RootListGrowCount = 4;

struct TableDesc {
    const uint8_t* Address = nullptr;  // the table's memory image
    const uint8_t* Pointer = nullptr;  // the table for use; empty until verified
    uint32_t Length = 0;               // bytes of the table, never more than the image holds
    char Signature[4] = {};            // copied when the table is stored
    uint8_t OwnerId = 0;               // 0 until allocated
    uint8_t Flags = 0;                 // origin in the low 3 bits
    std::vector<uint8_t> Storage;      // the image of an allocated-origin table
};

// Tables holds the CurrentTableCount stored descriptors; MaxTableCount is
// the capacity the list reports (it grows in steps of 4). The storage below
// grows geometrically so that storing many tables stays linear.
struct RootTableList {
    std::vector<TableDesc> Tables;
    uint32_t CurrentTableCount = 0;
    uint32_t MaxTableCount = 0;
    uint8_t Flags = 0;
};

extern RootTableList RootTables;

// Sets the list up empty with room for InitialCount tables, allocated by the
// manager, growable when AllowResize.
AslStatus TbInitializeRootTableList(uint32_t InitialCount = RootListInitialCount,
                                    bool AllowResize = true);
// Grows the capacity by 4; AE_SUPPORT when the list may not grow.
AslStatus TbResizeRootTableList();
// Stores a table whose memory belongs to the caller and outlives the list
// (origin 1 normally). Length is the number of bytes at Address that belong
// to the table. Pointer may be null: it is set when the table is verified.
AslStatus TbAppendTable(const uint8_t* Address, const uint8_t* Pointer, uint32_t Length, uint8_t Flags,
                        uint32_t* TableIndex);
// Stores a table image that the manager takes over (origin 2); its length is
// TbTableLength of the image.
AslStatus TbAppendTableImage(std::vector<uint8_t>&& Image, uint32_t* TableIndex);
// Makes the descriptor's Pointer valid and checks the checksum (not for the FACS).
AslStatus TbVerifyTable(TableDesc* Desc);

AslStatus TbAllocateOwnerId(uint32_t TableIndex);
AslStatus TbGetOwnerId(uint32_t TableIndex, uint8_t* OwnerId);

// The table at an index, verified first if needed; the span covers the
// descriptor's Length.
AslStatus AcpiGetTableByIndex(uint32_t TableIndex, std::span<const uint8_t>* Table);
// The first stored DSDT, verified; AE_NOT_FOUND when none is stored.
AslStatus TbFindDsdt(std::span<const uint8_t>* Table);
// Releases every table by origin and the list itself.
void TbTerminate();

// ---------------------------------------------------------------------------
// The local FADT: a copy brought to the ACPI 6.0 size with the 32-bit and
// 64-bit register addresses reconciled.

inline constexpr uint32_t FadtLocalSize = 276;

// A Generic Address Structure as held in a FADT (12 bytes at its offset).
struct GenericAddress {
    uint8_t SpaceId = 0;
    uint8_t BitWidth = 0;
    uint8_t BitOffset = 0;
    uint8_t AccessWidth = 0;
    uint64_t Address = 0;
};
inline constexpr uint32_t GenericAddressSize = 12;

GenericAddress ReadGenericAddress(const uint8_t* Bytes);
void PutGenericAddress(uint8_t* Bytes, const GenericAddress& Gas);

// Byte offsets in the FADT used by the checks.
inline constexpr uint32_t FadtFacsOffset = 36;
inline constexpr uint32_t FadtDsdtOffset = 40;
inline constexpr uint32_t FadtFlagsOffset = 112;
inline constexpr uint32_t FadtXFacsOffset = 132;
inline constexpr uint32_t FadtXDsdtOffset = 140;
inline constexpr uint32_t FadtHardwareReducedFlag = 1u << 20;

// The eight fixed-hardware register blocks of the FADT.
enum FadtRegister : uint8_t {
    FadtPm1aEvent = 0,
    FadtPm1bEvent,
    FadtPm1aControl,
    FadtPm1bControl,
    FadtPm2Control,
    FadtPmTimer,
    FadtGpe0,
    FadtGpe1,
    FadtRegisterCount,
};

enum FadtRegisterCheck : uint8_t { FadtCheckNone, FadtCheckRequired, FadtCheckOptionalPair };

struct FadtRegisterInfo {
    const char* Name;
    uint32_t GasOffset;
    uint32_t Address32Offset;
    uint32_t LengthOffset;
    uint8_t DefaultBitWidth;  // 0 when there is no default
    FadtRegisterCheck Check;
};

inline constexpr FadtRegisterInfo FadtRegisterTable[] = {
    {"Pm1aEventBlock", 148, 56, 88, 32, FadtCheckRequired},
    {"Pm1bEventBlock", 160, 60, 88, 32, FadtCheckNone},
    {"Pm1aControlBlock", 172, 64, 89, 16, FadtCheckRequired},
    {"Pm1bControlBlock", 184, 68, 89, 16, FadtCheckNone},
    {"Pm2ControlBlock", 196, 72, 90, 8, FadtCheckOptionalPair},
    {"PmTimerBlock", 208, 76, 91, 32, FadtCheckRequired},
    {"Gpe0Block", 220, 80, 92, 0, FadtCheckOptionalPair},
    {"Gpe1Block", 232, 84, 93, 0, FadtCheckOptionalPair},
};

// Rows are in FadtRegister order: the GAS blocks follow each other 12 bytes
// apart from 148 and the 32-bit addresses 4 bytes apart from 56, all inside
// the local FADT.
constexpr bool FadtRegisterTableIsOrdered() {
    for (uint32_t I = 0; I < FadtRegisterCount; ++I) {
        const FadtRegisterInfo& Row = FadtRegisterTable[I];
        if (Row.GasOffset != 148 + 12 * I || Row.Address32Offset != 56 + 4 * I) return false;
        if (Row.LengthOffset < 88 || Row.LengthOffset > 93) return false;
        if (Row.GasOffset + GenericAddressSize > FadtLocalSize) return false;
    }
    return true;
}
static_assert(std::size(FadtRegisterTable) == FadtRegisterCount);
static_assert(FadtRegisterTableIsOrdered());

struct LocalFadtState {
    std::array<uint8_t, FadtLocalSize> Bytes = {};
    bool HardwareReduced = false;
    // Derived from the PM1a and PM1b event blocks: the first half of each
    // block is its status register, the second half its enable register.
    GenericAddress Pm1aStatus;
    GenericAddress Pm1aEnable;
    GenericAddress Pm1bStatus;
    GenericAddress Pm1bEnable;

    GenericAddress Register(FadtRegister Id) const;
};

extern LocalFadtState LocalFadt;

// Builds and checks the local FADT from the Length first bytes of Fadt
// (bounded by the span). Firmware defects are reported as ACPI BIOS Bug
// lines; the result is AE_OK.
AslStatus TbPrepareFadt(std::span<const uint8_t> Fadt, uint32_t Length);

}  // namespace velt
