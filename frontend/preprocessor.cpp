// frontend/preprocessor.cpp: placeholder until the preprocessor lands.
#include "frontend/preprocessor.h"

namespace velt {

bool PreprocessFile() { return false; }
void AddDefinition(const std::string&, const std::string&, bool) {}
void ReleaseDefinitions() {}
void ResetPreprocessorState() {}

}  // namespace velt
