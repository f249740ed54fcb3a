// driver/runstate.h: the two resets of a run, one for what an input owns and
// one for what the run keeps across its inputs. Each folder keeps both parts
// in records of its own, and these two functions are the one place that
// resets them:
//
//   folder         one input's record                  the run's record
//   driver/        DriverInput (globals.h: Globals,    DriverRun (globals.h),
//                  the log, the phase timers, the      Settings and the option
//                  tree root), the file table's        scan, the file table's
//                  entries from FileInput on           standard entries, the
//                                                      compiler's memory
//   frontend/      FrontendInput (state.h)             FrontendRun (state.h)
//   backend/       BackendState (state.h)              none
//   datatables/    DtInput (state.h)                   none
//   disassembler/  AdTable (tablestate.h), per table   AdRun (tablestate.h)
//   engine/        the integer width (state.h)         the namespace, tables,
//                                                      owner ids, mutexes and
//                                                      debug globals (state.h)
//   host/          none                                none
//
// Kept across the inputs of one run, by design: the option settings (with
// the -I folders and the -D definitions); the -e file list; the
// disassembler's run record (the -e tables and the tables earlier inputs
// loaded, the last tree, the names given to dump tables, the generated
// descriptor-name counter); the engine's namespace, table list and owner
// ids; the compiler's memory blocks. Everything else belongs to one input.
// What stays for the whole process (caches, storage, seams for the tests)
// is said so where it is defined.
#pragma once

namespace velt {

// Before every input: what each folder's input record holds, as a fresh
// process has it (the diagnostic log is freed, the files an earlier input
// left open are closed, the #define names of the input before go).
void ResetInputState();

// When a run starts: everything a run keeps across its inputs, as a fresh
// process has it. Hosts that run the whole program many times in one
// process (the fuzz harness, the tests) call it between runs too.
void ResetRunState();

}  // namespace velt
