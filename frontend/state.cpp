// frontend/state.cpp: the front end's records and their resets.
#include "frontend/state.h"

#include "frontend/lexer.h"

namespace velt {

FrontendInputState FrontendInput;
FrontendRunState FrontendRun;

void FrontendResetInput() {
    ReleaseDefinitions();
    PrCloseIncludeFiles();
    LexerCloseIncludeFiles();
    FrontendInput = {};
}

void FrontendResetRun() {
    ReleaseAllDefinitions();
    FrontendRun = {};
}

}  // namespace velt
