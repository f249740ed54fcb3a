// driver/runstate.h: the two resets of a run, one for what an input owns and
// one for what the run keeps across its inputs.
//
// Kept across the inputs of one run, by design: the option settings (with
// the -I folders and the -D definitions); the -e file list; the
// disassembler's run record (the -e tables and the tables earlier inputs
// loaded, the last tree, the names given to dump tables); the generated
// descriptor-name counter; the engine's namespace, table list and owner ids;
// the compiler's memory blocks. Everything else belongs to one input; what
// one table's disassembly owns (its External list, the lists of the
// orphan-method search, its resource-template marks and tag paths) is one
// record of its own, disassembler/tablestate.h, emptied after each table.
#pragma once

namespace velt {

// Before every input: the per-input globals, the diagnostic log, the phase
// timers, the file entries of the input and its outputs (closing what an
// earlier input left open), the preprocessor's state (with the #define
// names of the input before), the back end's and the data-table compiler's
// state.
void ResetInputState();

// When a run starts: everything a run keeps across its inputs, as a fresh
// process has it. Hosts that run the whole program many times in one
// process (the fuzz harness, the tests) call it between runs too.
void ResetRunState();

}  // namespace velt
