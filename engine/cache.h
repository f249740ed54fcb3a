// engine/cache.h: allocation wrappers and the caches that recycle engine
// records (nodes, states, parse ops, operand objects).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/debug.h"
#include "engine/status.h"

namespace velt {

// Allocation with a warning for zero sizes and failures; the caller's module
// and line appear in the messages. Blocks are released with UtFree.
void* UtAllocate(size_t Size, const char* ModuleName, uint32_t Line);
void* UtAllocateZeroed(size_t Size, const char* ModuleName, uint32_t Line);
void UtFree(void* Block);

// Whether what the process still holds when it ends is taken apart first.
// Only the checking builds do it: their leak check at exit must see every
// allocation given back. Elsewhere the end of the process gives all of its
// memory back at once, and taking the records apart would be wasted work.
#if defined(VELT_SANITIZE) || defined(VELT_SINGLE_RECORDS)
inline constexpr bool TeardownAtExit = true;
#else
inline constexpr bool TeardownAtExit = false;
#endif

// Free records kept per cache, at most.
inline constexpr uint16_t CacheMaxDepth = 96;
// Byte written over a record when it goes back to a cache.
inline constexpr uint8_t CachePoison = 0xCA;

struct MemoryCache {
    const char* ListName;
    void* ListHead;       // free records, linked through the word at LinkOffset
    uint16_t ObjectSize;
    uint16_t MaxDepth;
    uint16_t CurrentDepth;
    uint16_t LinkOffset;
    uint32_t Requests;    // acquisitions
    uint32_t Hits;        // acquisitions served from the free list
    bool ClearOnAcquire;  // records are zeroed when handed out
    void* Pool;           // the record memory behind the cache, once known
};

// Record memory behind the caches: a pool per record size carves records out
// of large blocks and takes back the ones a full cache gives up.
namespace CacheDetail {
struct RecordPool {
    size_t Size = 0;
    size_t Stride = 0;      // bytes between two records of a block
    void* Spare = nullptr;  // records given back, linked through their first word
    uint8_t* Next = nullptr;
    size_t Left = 0;        // records still to carve from the current block
    size_t Blocks = 0;      // blocks carved so far
};
// A record of a pool that has one at hand (one given back, or one left in
// its current block): a given-back one first, else the next of the block.
inline void* TakePooledRecord(RecordPool& Pool) {
    if (Pool.Spare != nullptr) {
        void* Record = Pool.Spare;
        Pool.Spare = *static_cast<void**>(Record);
        return Record;
    }
    void* Record = Pool.Next;
    Pool.Next += Pool.Stride;
    --Pool.Left;
    return Record;
}
void* AcquireFromCacheSlow(MemoryCache* Cache);
}  // namespace CacheDetail

// Cache operations; each runs under the caches mutex.
AslStatus UtCreateCache(const char* Name, uint16_t ObjectSize, uint16_t MaxDepth, MemoryCache** Result);
// A cleared record: popped from the free list or newly allocated; nothing on failure.
// The parser takes a record for every op it reads, so the two common cases
// of a cache whose records are not cleared (one from its free list, one its
// pool was given back, the next one of the pool's current block) run inline;
// the others are a call.
inline void* UtAcquireFromCache(MemoryCache* Cache) {
    if (Cache == nullptr || Cache->ClearOnAcquire || (DebugLevel & DebugLevelExec) != 0) {
        return CacheDetail::AcquireFromCacheSlow(Cache);
    }
    void* Record = Cache->ListHead;
    auto* Pool = static_cast<CacheDetail::RecordPool*>(Cache->Pool);
    if (Record == nullptr && (Pool == nullptr || (Pool->Spare == nullptr && Pool->Left == 0))) {
        return CacheDetail::AcquireFromCacheSlow(Cache);
    }
    MutexHold Hold(MtxCaches);
    ++Cache->Requests;
    if (Record != nullptr) {
        ++Cache->Hits;
        Cache->ListHead = *static_cast<void**>(Record);
        --Cache->CurrentDepth;
        return Record;
    }
    return CacheDetail::TakePooledRecord(*Pool);
}
// Keeps the record when fewer than MaxDepth are free (poisoned, kind "Cached"),
// frees it otherwise. A missing cache or record does nothing.
void UtReleaseToCache(MemoryCache* Cache, void* Record);
// Gives back a chain of records, each linked to the next through its first
// word and ending at Tail, as UtReleaseToCache gives back a record that a
// full cache has no room for: to the pool behind the cache, in one step for
// the whole chain. Without a pool each record goes back on its own.
void UtReleaseChainToCache(MemoryCache* Cache, void* Head, void* Tail);
// Frees every free record; the cache stays usable.
AslStatus UtPurgeCache(MemoryCache* Cache);
// Frees every free record and the cache itself.
AslStatus UtDeleteCache(MemoryCache* Cache);

// The engine's five caches, created by UtCreateCaches (or on first use of
// UtGetCache) and freed by UtDeleteCaches.
enum class CacheId : uint8_t { Namespace, State, Parse, ParseExt, Operand };
inline constexpr size_t CacheCount = 5;

// Record sizes of the State cache (the dispatcher's state records must fit).
inline constexpr uint16_t StateRecordSize = 128;

AslStatus UtCreateCaches();
void UtDeleteCaches();

// The look-up runs for every op allocated and freed, so it stays inline;
// only a cache's creation on first use is a call.
namespace CacheDetail {
extern MemoryCache* Caches[CacheCount];
MemoryCache* CreateOnFirstUse(size_t Index);
}  // namespace CacheDetail

inline MemoryCache* UtGetCache(CacheId Id) {
    size_t Index = static_cast<size_t>(Id);
    if (Index >= CacheCount) return nullptr;
    MemoryCache* Cache = CacheDetail::Caches[Index];
    return Cache != nullptr ? Cache : CacheDetail::CreateOnFirstUse(Index);
}

}  // namespace velt
