// engine/cache.cpp: allocation wrappers and the record caches.
#include "engine/cache.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parseop.h"

namespace velt {

MemoryCache* CacheDetail::Caches[CacheCount] = {};

namespace {

using CacheDetail::Caches;

constexpr const char* ModuleName = "utcache";
constexpr uint32_t ModuleComponent = ComponentUtilities;
constexpr const char* AllocModuleName = "utalloc";

constexpr const char* CacheNames[CacheCount] = {"Acpi-Namespace", "Acpi-State", "Acpi-Parse", "Acpi-ParseExt",
                                                "Acpi-Operand"};

// Parse ops of the common part and of the named part come in their own sizes.
constexpr size_t CacheRecordSizes[CacheCount] = {sizeof(NamespaceNode), StateRecordSize, ParseOpCommonSize,
                                                 ParseOpNamedSize, sizeof(OperandObject)};
static_assert(sizeof(NamespaceNode) <= UINT16_MAX && sizeof(ParseOp) <= UINT16_MAX &&
              sizeof(OperandObject) <= UINT16_MAX);
// A record must hold the free-list link and the record-kind byte after it.
static_assert(StateRecordSize > RecordKindOffset);

// The free list links through the first pointer-sized field of a record, so
// the record-kind byte right after it can read "Cached".
constexpr uint16_t FreeLinkOffset = 0;
// The inline acquisition in cache.h reads the link as a record's first word.
static_assert(FreeLinkOffset == 0);

void*& FreeLink(void* Record) { return *reinterpret_cast<void**>(static_cast<uint8_t*>(Record) + FreeLinkOffset); }

// Record memory behind the caches. A cache keeps at most MaxDepth free
// records on its own list; records beyond that, and new ones, come from a pool
// per record size that carves them out of large blocks and takes them back
// for reuse instead of freeing them one by one. The blocks live as long as
// the process, so a record stays valid memory even after its cache is gone.
using CacheDetail::RecordPool;

// Engine records hold pointers and integers only, so a record needs no more
// than a pointer's alignment: a 72-byte parse op takes 72 bytes of a block,
// not 80.
constexpr size_t RecordAlignment = alignof(void*);
static_assert(alignof(NamespaceNode) <= RecordAlignment && alignof(ParseOp) <= RecordAlignment &&
              alignof(OperandObject) <= RecordAlignment);

// The first block of a pool is small, so that a small table costs little;
// each later one is mapped with its pages already in place: one call instead
// of a page fault for every 4 KB as a big parse tree fills them. Later blocks
// stay at 512 KB: every page of a block counts in the process's memory from
// the start, and each of the pools leaves its last block partly unused.
constexpr size_t PoolBlockBytes = 256 * 1024;
constexpr size_t MappedBlockBytes = 512 * 1024;
constexpr size_t MaxPools = 8;
RecordPool Pools[MaxPools];

struct PoolBlock {
    uint8_t* Memory = nullptr;
    size_t MappedSize = 0;  // 0 for a block from the heap
    PoolBlock(uint8_t* Memory, size_t MappedSize) : Memory(Memory), MappedSize(MappedSize) {}
    PoolBlock(PoolBlock&& Other) noexcept : Memory(Other.Memory), MappedSize(Other.MappedSize) { Other.Memory = nullptr; }
    PoolBlock(const PoolBlock&) = delete;
    PoolBlock& operator=(const PoolBlock&) = delete;
    PoolBlock& operator=(PoolBlock&&) = delete;
    ~PoolBlock() {
        if (Memory == nullptr) return;
        if (MappedSize != 0) {
            munmap(Memory, MappedSize);
        } else {
            delete[] Memory;
        }
    }
};
// The blocks stay to the end of the process, which gives them back whole;
// only the checking builds free them one by one at exit (TeardownAtExit).
std::vector<PoolBlock>& PoolBlocks() {
    if constexpr (TeardownAtExit) {
        static std::vector<PoolBlock> Blocks;
        return Blocks;
    } else {
        static auto* Kept = new std::vector<PoolBlock>();
        return *Kept;
    }
}

// A block of Bytes bytes: mapped when it is larger than the first block and
// the system maps it, else from the heap.
uint8_t* AllocateBlock(size_t Bytes) {
#ifdef MAP_POPULATE
    if (Bytes > PoolBlockBytes) {
        void* Memory = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (Memory != MAP_FAILED) {
            PoolBlocks().emplace_back(static_cast<uint8_t*>(Memory), Bytes);
            return static_cast<uint8_t*>(Memory);
        }
    }
#endif
    auto* Block = new (std::nothrow) uint8_t[Bytes];
    if (Block != nullptr) PoolBlocks().emplace_back(Block, 0);
    return Block;
}

// The pool of one record size; nothing when every pool is taken by another size.
// A build with VELT_SINGLE_RECORDS has no pools: every record is an allocation
// of its own, freed when its cache has no room for it, so that a leak check
// at exit sees each record nobody gave back.
RecordPool* PoolFor(size_t Size) {
#ifdef VELT_SINGLE_RECORDS
    (void)Size;
    return nullptr;
#endif
    for (RecordPool& Pool : Pools) {
        if (Pool.Size == Size) return &Pool;
        if (Pool.Size == 0) {
            Pool.Size = Size;
            Pool.Stride = (Size + RecordAlignment - 1) / RecordAlignment * RecordAlignment;
            return &Pool;
        }
    }
    return nullptr;
}

void* PoolAcquire(RecordPool& Pool) {
    if (Pool.Spare == nullptr && Pool.Left == 0) {
        const size_t Stride = Pool.Stride;
        size_t Bytes = Pool.Blocks == 0 ? PoolBlockBytes : MappedBlockBytes;
        size_t Count = Stride >= Bytes ? 1 : Bytes / Stride;
        uint8_t* Block = AllocateBlock(Stride >= Bytes ? Stride : Bytes);
        if (Block == nullptr) return nullptr;
        ++Pool.Blocks;
        Pool.Next = Block;
        Pool.Left = Count;
    }
    return CacheDetail::TakePooledRecord(Pool);
}

// Hands a record back to its pool, or frees it when no pool serves its size.
void PoolRelease(RecordPool* Pool, void* Record) {
    if (Pool == nullptr) {
        UtFree(Record);
        return;
    }
    FreeLink(Record) = Pool->Spare;
    Pool->Spare = Record;
}

}  // namespace

// ---------------------------------------------------------------------------
// Allocation

void* UtAllocate(size_t Size, const char* Module, uint32_t Line) {
    if (Size == 0) {
        ReportWarning(Module, Line, "Attempt to allocate zero bytes, allocating 1 byte");
        Size = 1;
    }
    void* Block = std::malloc(Size);
    if (Block == nullptr) {
        ReportWarning(Module, Line, "Could not allocate size %u", static_cast<uint32_t>(Size));
    }
    return Block;
}

void* UtAllocateZeroed(size_t Size, const char* Module, uint32_t Line) {
    void* Block = UtAllocate(Size, Module, Line);
    if (Block != nullptr) std::memset(Block, 0, Size == 0 ? 1 : Size);
    return Block;
}

void UtFree(void* Block) { std::free(Block); }

// ---------------------------------------------------------------------------
// Caches

AslStatus UtCreateCache(const char* Name, uint16_t ObjectSize, uint16_t MaxDepth, MemoryCache** Result) {
    if (Name == nullptr || Result == nullptr || ObjectSize < RecordKindOffset + 1) return AE_BAD_PARAMETER;
    auto* Cache = static_cast<MemoryCache*>(UtAllocateZeroed(sizeof(MemoryCache), AllocModuleName, __LINE__));
    if (Cache == nullptr) return AE_NO_MEMORY;
    Cache->ListName = Name;
    Cache->ObjectSize = ObjectSize;
    Cache->MaxDepth = MaxDepth;
    Cache->LinkOffset = FreeLinkOffset;
    Cache->ClearOnAcquire = true;
    *Result = Cache;
    return AE_OK;
}

namespace {

// Parse ops get every field of their form its initial value from the
// parser's allocation, so their records are handed out as they are instead
// of being cleared twice for every op parsed.
bool ConstructedByOwner(size_t Index) {
    return Index == static_cast<size_t>(CacheId::Parse) || Index == static_cast<size_t>(CacheId::ParseExt);
}

// The pool behind a cache, looked up once.
RecordPool* CachePool(MemoryCache* Cache) {
    if (Cache->Pool == nullptr) Cache->Pool = PoolFor(Cache->ObjectSize);
    return static_cast<RecordPool*>(Cache->Pool);
}

}  // namespace

void* CacheDetail::AcquireFromCacheSlow(MemoryCache* Cache) {
    if (Cache == nullptr) return nullptr;
    MutexHold Hold(MtxCaches);
    bool Clear = Cache->ClearOnAcquire;
    ++Cache->Requests;
    void* Record = Cache->ListHead;
    if (Record != nullptr) {
        ++Cache->Hits;
        Cache->ListHead = FreeLink(Record);
        --Cache->CurrentDepth;
        VELT_DEBUG_PRINT(DebugLevelExec, "Object %p from %s cache\n", Record, Cache->ListName);
        if (Clear) std::memset(Record, 0, Cache->ObjectSize);
        return Record;
    }
    RecordPool* Pool = CachePool(Cache);
    if (Pool == nullptr) return UtAllocateZeroed(Cache->ObjectSize, AllocModuleName, __LINE__);
    Record = PoolAcquire(*Pool);
    if (Record == nullptr) {
        ReportWarning(AllocModuleName, __LINE__, "Could not allocate size %u", static_cast<uint32_t>(Cache->ObjectSize));
        return nullptr;
    }
    if (Clear) std::memset(Record, 0, Cache->ObjectSize);
    return Record;
}

void UtReleaseToCache(MemoryCache* Cache, void* Record) {
    if (Cache == nullptr || Record == nullptr) return;
    MutexHold Hold(MtxCaches);
    if (Cache->CurrentDepth >= Cache->MaxDepth) {
        PoolRelease(CachePool(Cache), Record);
        return;
    }
    std::memset(Record, CachePoison, Cache->ObjectSize);
    static_cast<uint8_t*>(Record)[RecordKindOffset] = RecordKindCached;
    FreeLink(Record) = Cache->ListHead;
    Cache->ListHead = Record;
    ++Cache->CurrentDepth;
}

void UtReleaseChainToCache(MemoryCache* Cache, void* Head, void* Tail) {
    if (Cache == nullptr || Head == nullptr || Tail == nullptr) return;
    RecordPool* Pool = CachePool(Cache);
    if (Pool == nullptr) {
        for (void* Record = Head; Record != nullptr;) {
            void* Next = Record == Tail ? nullptr : FreeLink(Record);
            UtReleaseToCache(Cache, Record);
            Record = Next;
        }
        return;
    }
    MutexHold Hold(MtxCaches);
    FreeLink(Tail) = Pool->Spare;
    Pool->Spare = Head;
}

AslStatus UtPurgeCache(MemoryCache* Cache) {
    if (Cache == nullptr) return AE_BAD_PARAMETER;
    MutexHold Hold(MtxCaches);
    while (Cache->ListHead != nullptr) {
        void* Next = FreeLink(Cache->ListHead);
        PoolRelease(CachePool(Cache), Cache->ListHead);
        Cache->ListHead = Next;
    }
    Cache->CurrentDepth = 0;
    return AE_OK;
}

AslStatus UtDeleteCache(MemoryCache* Cache) {
    AslStatus Status = UtPurgeCache(Cache);
    if (AslSuccess(Status)) UtFree(Cache);
    return Status;
}

AslStatus UtCreateCaches() {
    for (size_t I = 0; I < CacheCount; ++I) {
        if (Caches[I] != nullptr) continue;
        AslStatus Status =
            UtCreateCache(CacheNames[I], static_cast<uint16_t>(CacheRecordSizes[I]), CacheMaxDepth, &Caches[I]);
        if (AslFailure(Status)) return Status;
        if (ConstructedByOwner(I)) Caches[I]->ClearOnAcquire = false;
    }
    return AE_OK;
}

void UtDeleteCaches() {
    for (MemoryCache*& Cache : Caches) {
        if (Cache != nullptr) (void)UtDeleteCache(Cache);
        Cache = nullptr;
    }
}

// Creates a cache on its first use; kept out of line so that the look-up,
// which runs for every op allocated and freed, stays a few instructions.
MemoryCache* CacheDetail::CreateOnFirstUse(size_t Index) {
    if (AslSuccess(UtCreateCache(CacheNames[Index], static_cast<uint16_t>(CacheRecordSizes[Index]), CacheMaxDepth,
                                 &Caches[Index])) &&
        ConstructedByOwner(Index)) {
        Caches[Index]->ClearOnAcquire = false;
    }
    return Caches[Index];
}

}  // namespace velt
