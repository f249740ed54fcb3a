// driver/runstate.cpp: the resets of an input and of a run, one call into
// each folder that owns a part of them.
#include "driver/runstate.h"

#include "backend/operands.h"
#include "datatables/state.h"
#include "disassembler/disasm.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/pipeline.h"
#include "engine/state.h"
#include "frontend/state.h"

namespace velt {

void ResetInputState() {
    // The driver's: its record, and the files an earlier input left open.
    ResetCompilerGlobals();
    CloseLeftoverFiles();
    ResetInputFileEntries();
    FrontendResetInput();
    BackendResetState();
    DtResetInput();
    EngineResetInput();
}

void ResetRunState() {
    ResetInputState();
    // The driver's: the settings with the option scan, its run record and
    // the file table's standard entries.
    ResetOptionState();
    ResetDriverRun();
    InitializeFileTable();
    AdResetRun();
    EngineResetRun();
    // Last: the namespace and the trees that point into this memory are
    // gone, and then nothing is carved from it any more.
    ReleaseCompilerMemory();
    FrontendResetRun();
}

}  // namespace velt
