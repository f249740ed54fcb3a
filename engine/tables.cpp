// engine/tables.cpp: table header coding, checksums and the root table list.
#include "engine/tables.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/debug.h"
#include "engine/namespace.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "tbutils";
constexpr uint32_t ModuleComponent = ComponentTables;

// Module name of the list operations that store and release tables.
constexpr const char* InstallModuleName = "tbinstal";

void CopyChars(char* Out, const uint8_t* Bytes, size_t Count) { std::memcpy(Out, Bytes, Count); }

}  // namespace

// In the code below CurrentTableCount follows the number of stored descriptors, while
// MaxTableCount is the limit that triggers a resize and may be lower than the vector's real
// capacity. Storing, lookup and termination hold MtxTables.
RootTableList RootTables;

// ---------------------------------------------------------------------------
// Header

AslStatus TbDecodeHeader(std::span<const uint8_t> Bytes, TableHeader* Header) {
    if (Header == nullptr) return AE_BAD_PARAMETER;
    // Checked before any field is read, as the last one ends at byte 36. Header stays untouched on
    // failure.
    if (Bytes.size() < TableHeaderSize) return AE_BAD_HEADER;
    const uint8_t* B = Bytes.data();
    // The character fields are copied at their fixed width, with no terminator added, so they must
    // not be used as C strings.
    CopyChars(Header->Signature, B + 0, 4);
    Header->Length = ReadU32Le(B + 4);
    Header->Revision = B[8];
    Header->Checksum = B[9];
    CopyChars(Header->OemId, B + 10, 6);
    CopyChars(Header->OemTableId, B + 16, 8);
    Header->OemRevision = ReadU32Le(B + 24);
    CopyChars(Header->AslCompilerId, B + 28, 4);
    Header->AslCompilerRevision = ReadU32Le(B + 32);
    return AE_OK;
}

// Writes the fields at the same offsets TbDecodeHeader reads. Out must have room for 36 bytes, and
// the checksum is stored as given, not recomputed.
void TbEncodeHeader(const TableHeader& Header, uint8_t* Out) {
    std::memcpy(Out + 0, Header.Signature, 4);
    PutU32Le(Out + 4, Header.Length);
    Out[8] = Header.Revision;
    Out[9] = Header.Checksum;
    std::memcpy(Out + 10, Header.OemId, 6);
    std::memcpy(Out + 16, Header.OemTableId, 8);
    PutU32Le(Out + 24, Header.OemRevision);
    std::memcpy(Out + 28, Header.AslCompilerId, 4);
    PutU32Le(Out + 32, Header.AslCompilerRevision);
}

bool TbCompareSignature(std::span<const uint8_t> Table, const char* Signature) {
    return Table.size() >= 4 && std::memcmp(Table.data(), Signature, 4) == 0;
}

// For these signatures TbTableLength uses the size of the whole image instead of reading a length
// field.
bool TbHasNoStandardHeader(std::span<const uint8_t> Table) {
    return TbCompareSignature(Table, "RSD ") || TbCompareSignature(Table, "FACS") ||
           TbCompareSignature(Table, "S3PT");
}

uint32_t TbTableLength(std::span<const uint8_t> Table) {
    const uint32_t Size = static_cast<uint32_t>(std::min<size_t>(Table.size(), UINT32_MAX));
    if (Table.size() < TableLengthOffset + 4 || TbHasNoStandardHeader(Table)) return Size;
    // The declared length is capped by the bytes present: in a 40-byte image, 36 gives 36 and 100
    // gives 40.
    return std::min(ReadU32Le(Table.data() + TableLengthOffset), Size);
}

// ---------------------------------------------------------------------------
// Checksums

// TbSumBytes, which adds a word at a time, stands after the checks that
// use it, so that their messages keep the line numbers they print: a run
// over the same tables prints the same text as before, the engine's
// suffixes included.


uint8_t TbComputeChecksum(std::span<const uint8_t> Table) {
    if (Table.size() <= TableChecksumOffset) return 0;
    // Takes the current sum out of the stored byte. With 0x10 stored and a sum of 0x05 the result
    // is 0x0B, and putting that in brings the sum to 0.
    return static_cast<uint8_t>(Table[TableChecksumOffset] - TbSumBytes(Table));
}

AslStatus TbCheckSum(std::span<const uint8_t> Table) {
    // A table too short to hold its checksum byte has nothing to check.
    if (Table.size() <= TableChecksumOffset) return AE_OK;
    // A mismatch is only warned about and the function still returns AE_OK, so callers cannot use
    // the status to detect a bad checksum.
    if (TbSumBytes(Table) != 0) {
        ReportBiosWarning(ModuleName, __LINE__, "Incorrect checksum in table [%4.4s] - 0x%2.2X, should be 0x%2.2X",
                          reinterpret_cast<const char*>(Table.data()), Table[TableChecksumOffset],
                          TbComputeChecksum(Table));
    }
    return AE_OK;
}

uint8_t TbSumBytes(std::span<const uint8_t> Bytes) {
    // Eight bytes at a time: the even and the odd bytes of a word are added
    // in 16-bit lanes, which hold the sums of up to 128 words before they are
    // folded into the total. A disassembly sums its table twice, a few
    // megabytes on large tables.
    constexpr uint64_t EvenBytes = 0x00FF00FF00FF00FFull;
    constexpr size_t WordsPerFold = 128;
    const uint8_t* At = Bytes.data();
    size_t Left = Bytes.size();
    uint32_t Sum = 0;
    while (Left >= 8) {
        size_t Words = std::min(Left / 8, WordsPerFold);
        uint64_t Lanes = 0;
        for (size_t I = 0; I < Words; ++I, At += 8) {
            uint64_t Word;
            std::memcpy(&Word, At, 8);
            Lanes += (Word & EvenBytes) + ((Word >> 8) & EvenBytes);
        }
        Left -= Words * 8;
        Sum += static_cast<uint32_t>((Lanes & 0xFFFF) + ((Lanes >> 16) & 0xFFFF) + ((Lanes >> 32) & 0xFFFF) + (Lanes >> 48));
    }
    for (; Left != 0; --Left) Sum += *At++;
    return static_cast<uint8_t>(Sum);
}

// ---------------------------------------------------------------------------
// Root table list

AslStatus TbInitializeRootTableList(uint32_t InitialCount, bool AllowResize) {
    VELT_TRACE_ENTRY();
    RootTables.Tables.clear();
    RootTables.CurrentTableCount = 0;
    try {
        // Reserving adds no entries; the list stays empty and the flags are set only once the
        // memory is there.
        RootTables.Tables.reserve(InitialCount);
    } catch (const std::bad_alloc&) {
        return Trace.Exit(AE_NO_MEMORY);
    }
    RootTables.MaxTableCount = InitialCount;
    RootTables.Flags = static_cast<uint8_t>(RootListAllocated | (AllowResize ? RootListMayGrow : 0));
    return Trace.Exit(AE_OK);
}

// Takes no lock itself; StoreDescriptor calls it with MtxTables held.
AslStatus TbResizeRootTableList() {
    VELT_TRACE_ENTRY();
    if ((RootTables.Flags & RootListMayGrow) == 0) {
        ReportError(ModuleName, __LINE__, "Resize of Root Table Array is not allowed");
        return Trace.Exit(AE_SUPPORT);
    }
    // An array supplied from outside counts only its filled entries.
    const uint32_t Counted =
        (RootTables.Flags & RootListAllocated) != 0 ? RootTables.MaxTableCount : RootTables.CurrentTableCount;
    const uint32_t NewCount = Counted + RootListGrowCount;
    try {
        // The reported capacity grows by 4; the storage doubles so that a
        // long run of stores stays linear.
        if (RootTables.Tables.capacity() < NewCount) {
            // With a capacity of 8 and 12 needed this reserves 16, so the next growth step finds
            // its space already there.
            RootTables.Tables.reserve(std::max<size_t>(NewCount, RootTables.Tables.capacity() * 2));
        }
    } catch (const std::bad_alloc&) {
        ReportError(ModuleName, __LINE__, "Could not allocate new root table array");
        return Trace.Exit(AE_NO_MEMORY);
    }
    RootTables.MaxTableCount = NewCount;
    // From now on the list owns its array, so the next resize counts from MaxTableCount.
    RootTables.Flags |= RootListAllocated;
    return Trace.Exit(AE_OK);
}

namespace {

// Stores a descriptor at the end of the list, growing it first when full.
AslStatus StoreDescriptor(TableDesc&& Desc, uint32_t* TableIndex) {
    // Tested before the lock and before the descriptor is moved, so a bad call leaves the list
    // unchanged.
    if (TableIndex == nullptr) return AE_BAD_PARAMETER;
    MutexHold Lock(MtxTables);
    if (RootTables.CurrentTableCount >= RootTables.MaxTableCount) {
        AslStatus Status = TbResizeRootTableList();
        if (AslFailure(Status)) return Status;
    }
    // The signature is cached because TbVerifyTable and TbFindDsdt compare this copy, not the
    // table bytes. A table shorter than 4 bytes keeps the descriptor's initial value.
    if (Desc.Address != nullptr && Desc.Length >= 4) CopyChars(Desc.Signature, Desc.Address, 4);
    try {
        // The count goes up only after the push succeeds, so the returned index is the old count
        // and a failed allocation leaves no gap.
        RootTables.Tables.push_back(std::move(Desc));
    } catch (const std::bad_alloc&) {
        ReportError(ModuleName, __LINE__, "Could not allocate new root table array");
        return AE_NO_MEMORY;
    }
    *TableIndex = RootTables.CurrentTableCount++;
    return AE_OK;
}

}  // namespace

// Stores only the addresses, so the caller's table bytes must outlive the list entry. A null
// Address forces the length to 0.
AslStatus TbAppendTable(const uint8_t* Address, const uint8_t* Pointer, uint32_t Length, uint8_t Flags,
                        uint32_t* TableIndex) {
    VELT_TRACE_ENTRY();
    TableDesc Desc;
    Desc.Address = Address;
    Desc.Pointer = Pointer;
    Desc.Length = Address != nullptr ? Length : 0;
    Desc.Flags = Flags;
    return Trace.Exit(StoreDescriptor(std::move(Desc), TableIndex));
}

AslStatus TbAppendTableImage(std::vector<uint8_t>&& Image, uint32_t* TableIndex) {
    VELT_TRACE_ENTRY();
    TableDesc Desc;
    // Must be read before the move below takes the bytes out of Image. Storage may be longer than
    // this when bytes follow the declared table length.
    Desc.Length = TbTableLength(Image);
    Desc.Storage = std::move(Image);
    // The vector's buffer does not move with the descriptor, so these stay valid.
    Desc.Address = Desc.Storage.empty() ? nullptr : Desc.Storage.data();
    Desc.Pointer = Desc.Address;
    Desc.Flags = TableOriginAllocated;
    return Trace.Exit(StoreDescriptor(std::move(Desc), TableIndex));
}

AslStatus TbVerifyTable(TableDesc* Desc) {
    VELT_TRACE_ENTRY();
    if (Desc == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    // Only a mapped table can get its Pointer from Address here; with another origin a null
    // Pointer ends in AE_NO_MEMORY.
    if (Desc->Pointer == nullptr && (Desc->Flags & TableOriginMask) == TableOriginMapped) {
        Desc->Pointer = Desc->Address;
    }
    if (Desc->Pointer == nullptr) return Trace.Exit(AE_NO_MEMORY);
    // A FACS has no standard header, so the byte at the checksum offset is not a checksum there.
    if (std::memcmp(Desc->Signature, "FACS", 4) != 0) {
        (void)TbCheckSum(std::span<const uint8_t>(Desc->Pointer, Desc->Length));
    }
    return Trace.Exit(AE_OK);
}

AslStatus TbAllocateOwnerId(uint32_t TableIndex) {
    VELT_TRACE_ENTRY();
    MutexHold Lock(MtxTables);
    // The lock is already held, so the count cannot change between this test and the access below.
    if (TableIndex >= RootTables.CurrentTableCount) return Trace.Exit(AE_BAD_PARAMETER);
    return Trace.Exit(UtAllocateOwnerId(&RootTables.Tables[TableIndex].OwnerId));
}

AslStatus TbGetOwnerId(uint32_t TableIndex, uint8_t* OwnerId) {
    VELT_TRACE_ENTRY();
    if (OwnerId == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    MutexHold Lock(MtxTables);
    if (TableIndex >= RootTables.CurrentTableCount) return Trace.Exit(AE_BAD_PARAMETER);
    *OwnerId = RootTables.Tables[TableIndex].OwnerId;
    return Trace.Exit(AE_OK);
}

AslStatus AcpiGetTableByIndex(uint32_t TableIndex, std::span<const uint8_t>* Table) {
    VELT_TRACE_ENTRY();
    if (Table == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    MutexHold Lock(MtxTables);
    if (TableIndex >= RootTables.CurrentTableCount) return Trace.Exit(AE_BAD_PARAMETER);
    TableDesc& Desc = RootTables.Tables[TableIndex];
    // A table without a Pointer is verified on its first request. Later calls find Pointer set and
    // skip the checksum pass.
    if (Desc.Pointer == nullptr) {
        AslStatus Status = TbVerifyTable(&Desc);
        if (AslFailure(Status)) return Trace.Exit(Status);
    }
    *Table = std::span<const uint8_t>(Desc.Pointer, Desc.Length);
    return Trace.Exit(AE_OK);
}

AslStatus TbFindDsdt(std::span<const uint8_t>* Table) {
    VELT_TRACE_ENTRY();
    if (Table == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    MutexHold Lock(MtxTables);
    // The first match in list order wins, and if it cannot be verified the search ends with that
    // error instead of trying later entries. Table is written only on success.
    for (uint32_t I = 0; I < RootTables.CurrentTableCount; ++I) {
        TableDesc& Desc = RootTables.Tables[I];
        if (std::memcmp(Desc.Signature, "DSDT", 4) != 0) continue;
        // Runs on every search, so a DSDT with a wrong checksum is warned about each time it is
        // looked up.
        AslStatus Status = TbVerifyTable(&Desc);
        if (AslFailure(Status)) return Trace.Exit(Status);
        *Table = std::span<const uint8_t>(Desc.Pointer, Desc.Length);
        return Trace.Exit(AE_OK);
    }
    return Trace.Exit(AE_NOT_FOUND);
}

// Spans handed out earlier for allocated tables dangle after this call, since their bytes go with
// the descriptors.
void TbTerminate() {
    VELT_TRACE_ENTRY();
    {
        MutexHold Lock(MtxTables);
        // Allocated-origin images are freed with their descriptors; mapped
        // ones belong to their owner and are only forgotten.
        RootTables.Tables.clear();
        // Clearing a vector keeps its capacity, so an array owned by the list is asked to give its
        // memory back separately.
        if ((RootTables.Flags & RootListAllocated) != 0) RootTables.Tables.shrink_to_fit();
        RootTables.CurrentTableCount = 0;
        RootTables.MaxTableCount = 0;
        // With the limit at 0 and growth no longer allowed, a later store fails with AE_SUPPORT
        // until TbInitializeRootTableList has run again.
        RootTables.Flags = 0;
    }
    DebugPrint(DebugLevelInfo, __LINE__, __func__, InstallModuleName, ModuleComponent, "ACPI Tables freed\n");
}

}  // namespace velt
