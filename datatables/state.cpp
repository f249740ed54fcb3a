// datatables/state.cpp: the data-table folder's input record and its reset.
#include "datatables/state.h"

#include "datatables/compiler.h"

namespace velt {

DtInputState DtInput;

void DtResetInput() { DtInput = {}; }

}  // namespace velt
