// driver/runstate.cpp: the resets of an input and of a run, one call into
// each folder that owns a part of them.
#include "driver/runstate.h"

#include "backend/operands.h"
#include "datatables/compiler.h"
#include "disassembler/disasm.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/pipeline.h"
#include "frontend/preprocessor.h"

namespace velt {

void ResetInputState() {
    ResetCompilerGlobals();
    CloseLeftoverFiles();
    ResetInputFileEntries();
    ResetPreprocessorState();
    BackendResetState();
    DtResetState();
}

void ResetRunState() {
    ResetOptionState();
    ClearIncludeDirectories();
    ReleaseAllDefinitions();
    ClearExternalFileList();
    InitializeFileTable();
    ResetInputState();
    AdResetRun();
    // Last: the namespace and the trees that point into this memory are gone.
    ReleaseCompilerMemory();
}

}  // namespace velt
