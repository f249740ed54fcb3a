// engine/state.h: the engine's resets. The engine's globals are the records
// of the modules that own them; this is where each is classified and where
// the ones a run or an input owns are reset.
//
// An input owns the integer width (IntegerByteWidth): a compilation sets it
// from its DefinitionBlock, and the next input starts from 8 again.
//
// A run owns, and EngineResetRun gives back as a fresh process has them:
// the namespace (RootNode with its storage, the \_GPE scope, the Global Lock
// mutex, the child index, the module-level code list, NsLookupCount); the
// root table list (RootTables) and the local FADT; the owner ids; the eight
// mutexes (UtMutexState); the debug globals (DebugLevel, the nesting and
// thread counters, the console flags, the log file, the current output);
// the hooks a client installs (DsExternalNameHandler, PsMethodCallHandler).
//
// Kept for the process, since nothing of them shows in any output: the
// record caches and pools (Caches, the pools' blocks, the spare parse
// scopes), whose records are set up afresh when taken; the opcode names and
// prototypes built once from the catalog; scratch text (UtGetNodeName's,
// the message and held console text, empty between writes); the count of
// messages begun, of which only differences are read. Scoped state is back
// to its start value outside its scope: the walk list (CurrentWalkList) and
// the namespace services installed while a walk lives (NsWalkServices, with
// the count of live walks), the mute depth while a MessageMute lives.
#pragma once

namespace velt {

// Before every input.
void EngineResetInput();

// When a run starts (after the trees that point into the namespace are
// gone), and between the engine's unit tests.
void EngineResetRun();

}  // namespace velt
