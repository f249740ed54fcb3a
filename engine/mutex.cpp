// engine/mutex.cpp: the eight engine mutexes. The program has one thread, so
// an acquisition always succeeds at once; the layer only keeps the owner so
// that a release without an acquisition is caught.
#include <iterator>

#include "engine/debug.h"

namespace velt {

namespace {

// Keeps one record per mutex in a fixed table indexed by mutex id, and changes it through create,
// delete, acquire and release calls that reject ids above MtxMax. Initialize and terminate run
// create and delete over the whole table. A release succeeds only while the record names an owner,
// so each one has to follow an acquisition of the same id.
constexpr const char* ModuleName = "utmutex";
constexpr uint32_t ModuleComponent = ComponentUtilities;

constexpr const char* MutexNames[] = {
    "ACPI_MTX_Interpreter", "ACPI_MTX_Namespace", "ACPI_MTX_Tables",          "ACPI_MTX_Events",
    "ACPI_MTX_Caches",      "ACPI_MTX_Memory",    "ACPI_MTX_CommandComplete", "ACPI_MTX_CommandReady",
};
static_assert(std::size(MutexNames) == MtxCount);

constexpr MutexInfo FreshMutex = {false, 0, MutexNotAcquired};

}  // namespace

MutexInfo UtMutexState[MtxCount] = {FreshMutex, FreshMutex, FreshMutex, FreshMutex,
                                    FreshMutex, FreshMutex, FreshMutex, FreshMutex};

const char* UtMutexName(uint32_t Id) { return Id <= MtxMax ? MutexNames[Id] : "Invalid Mutex ID"; }

const MutexInfo* UtGetMutexInfo(uint32_t Id) { return Id <= MtxMax ? &UtMutexState[Id] : nullptr; }

AslStatus UtCreateMutex(uint32_t Id) {
    if (Id > MtxMax) return AE_BAD_PARAMETER;
    // Creating a mutex that already exists changes nothing, so its use count and owner survive a
    // repeated UtMutexInitialize.
    if (!UtMutexState[Id].Created) {
        UtMutexState[Id] = FreshMutex;
        UtMutexState[Id].Created = true;
    }
    return AE_OK;
}

AslStatus UtDeleteMutex(uint32_t Id) {
    if (Id > MtxMax) return AE_BAD_PARAMETER;
    UtMutexState[Id] = FreshMutex;
    return AE_OK;
}

AslStatus UtMutexInitialize() {
    AslStatus First = AE_OK;
    for (uint32_t Id = 0; Id < MtxCount; ++Id) {
        AslStatus Status = UtCreateMutex(Id);
        // A failure does not stop the loop: the remaining mutexes are still created, and the first
        // error is the one returned.
        if (AslFailure(Status) && AslSuccess(First)) First = Status;
    }
    return First;
}

void UtMutexTerminate() {
    for (uint32_t Id = 0; Id < MtxCount; ++Id) (void)UtDeleteMutex(Id);
}

AslStatus UtAcquireMutexChecked(uint32_t Id) {
    if (Id > MtxMax) return AE_BAD_PARAMETER;
    VELT_DEBUG_PRINT(DebugLevelMutexes, "Thread %u attempting to acquire Mutex [%s]\n", DebugThreadId,
                     UtMutexName(Id));
    // UseCount counts acquisitions and is not lowered by a release. Holds do not nest: two
    // acquisitions in a row leave one owner mark, which the first release clears.
    ++UtMutexState[Id].UseCount;
    UtMutexState[Id].OwnerId = DebugThreadId;
    VELT_DEBUG_PRINT(DebugLevelMutexes, "Thread %u acquired Mutex [%s]\n", DebugThreadId, UtMutexName(Id));
    return AE_OK;
}

AslStatus UtReleaseMutexChecked(uint32_t Id) {
    // Printing before the range check works because UtMutexName gives a fixed text for an id out
    // of range.
    VELT_DEBUG_PRINT(DebugLevelMutexes, "Thread %u releasing Mutex [%s]\n", DebugThreadId, UtMutexName(Id));
    if (Id > MtxMax) return AE_BAD_PARAMETER;
    if (UtMutexState[Id].OwnerId == MutexNotAcquired) {
        ReportError(ModuleName, __LINE__, "Mutex [0x%X] is not acquired, cannot release", Id);
        return AE_NOT_ACQUIRED;
    }
    UtMutexState[Id].OwnerId = MutexNotAcquired;
    return AE_OK;
}

}  // namespace velt
