// frontend/state.cpp: the front end's records and their resets.
#include "frontend/state.h"

namespace velt {

FrontendInputState FrontendInput;
FrontendRunState FrontendRun;

void FrontendResetInput() {
    ReleaseDefinitions();
    PrCloseIncludeFiles();
    FrontendInput = {};
}

void FrontendResetRun() {
    ReleaseAllDefinitions();
    FrontendRun = {};
}

}  // namespace velt
