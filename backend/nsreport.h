// backend/nsreport.h: the namespace report (-ln): every namespace node with
// its depth, type and initial value or size, then every full path.
#pragma once

namespace velt {

// Writes the report into the namespace file; nothing unless -ln asked for it.
void NsWriteNamespaceFile();

}  // namespace velt
