// disassembler/resource.cpp: resource descriptor printing. Buffers are not
// decoded as resource templates yet: every buffer prints as a byte list.
#include "disassembler/resource.h"

namespace velt {

AslStatus DmIsResourceTemplate(ParseOp*) { return AE_TYPE; }

void DmResourceTemplate(const uint8_t*, uint32_t, uint32_t) {}

}  // namespace velt
