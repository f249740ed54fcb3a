// engine/cache.h: allocation wrappers and the caches that recycle engine
// records (nodes, states, parse ops, operand objects).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/status.h"

namespace velt {

// Allocation with a warning for zero sizes and failures; the caller's module
// and line appear in the messages. Blocks are released with UtFree.
void* UtAllocate(size_t Size, const char* ModuleName, uint32_t Line);
void* UtAllocateZeroed(size_t Size, const char* ModuleName, uint32_t Line);
void UtFree(void* Block);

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

// Cache operations; each runs under the caches mutex.
AslStatus UtCreateCache(const char* Name, uint16_t ObjectSize, uint16_t MaxDepth, MemoryCache** Result);
// A cleared record: popped from the free list or newly allocated; nothing on failure.
void* UtAcquireFromCache(MemoryCache* Cache);
// Keeps the record when fewer than MaxDepth are free (poisoned, kind "Cached"),
// frees it otherwise. A missing cache or record does nothing.
void UtReleaseToCache(MemoryCache* Cache, void* Record);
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
