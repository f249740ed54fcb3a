// engine/state.cpp: the engine's resets of an input and of a run.
#include "engine/state.h"

#include "engine/debug.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/tables.h"

namespace velt {

void EngineResetInput() { IntegerByteWidth = 8; }

void EngineResetRun() {
    // First, so that taking the namespace and the tables apart traces nothing.
    UtResetDebugState();
    NsTerminate();
    TbTerminate();
    LocalFadt = LocalFadtState();
    UtResetOwnerIds();
    UtMutexTerminate();
    NsLookupCount = 0;
    DsExternalNameHandler = nullptr;
    PsMethodCallHandler = nullptr;
    EngineResetInput();
}

}  // namespace velt
