// disassembler/externals.h: names a disassembled table uses but does not
// define, collected during the namespace passes and printed as External
// declarations at the top of the definition block.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// One distinct external name.
struct ExternalEntry {
    std::string Path;          // ASL form, without a leading "\"
    std::string InternalPath;  // AML form, for namespace look-ups
    uint32_t Value = 0;        // argument count of a method
    uint16_t Length = 0;       // length of Path
    uint8_t Type = 0;          // object type, 0 for any
    uint8_t Flags = 0;         // ExternalOwnsInternalPath when the entry built InternalPath
};
inline constexpr uint8_t ExternalOwnsInternalPath = 0x01;
inline constexpr uint8_t ExternalInNamespace = 0x02;  // found in another table's names
inline constexpr uint8_t ExternalPrintedInPlace = 0x04;  // declared by an External opcode printed where it stands

// Records an external name found at Op (used to resolve "^" prefixes).
void DmAddExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value);
// The same for a name that was found in the names of another table.
void DmAddResolvedExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value);
// The same for the name of an External opcode that is printed where it
// stands with this type: the list then leaves the name out, unless other
// uses give it another type.
void DmAddInPlaceExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value);
// Number of recorded methods that the namespace does not know yet (those
// that make a reparse necessary).
uint32_t DmExternalMethodCount();
// Enters every recorded name into the namespace before a reparse.
void DmAddExternalsToNamespace();
// The same, where a guessed method (one the namespace did not know, counted
// by DmExternalMethodCount) is entered as a method only when Keep holds true
// at its position among the guessed methods in declaration order; the others
// are entered as plain names, so their calls parse as in the first pass.
void DmAddExternalsToNamespace(const std::vector<bool>& Keep);
// Declares the guessed methods Keep leaves out with no arguments, as they
// were finally parsed.
void DmDropGuessedArgumentCounts(const std::vector<bool>& Keep);
// True when the list holds an entry of any type under Path (ASL form,
// without a leading "\").
bool DmHasExternalPath(const std::string& Path);
// True when the list, or the declarations printed last, hold a method under
// this name as written (an AML NameString, relative names unresolved).
bool DmIsExternalMethod(const char* InternalName);
// Prints the declarations in order of their paths (ignoring case) and
// empties the list; the printed methods are still known to
// DmIsExternalMethod until the table's state is reset.
void DmEmitExternals();

// The type suffix of a declaration (", MethodObj"), empty for none.
const char* DmExternalTypeSuffix(uint8_t Type);
// The object type keyword that compiles to exactly this type byte
// ("UnknownObj" for 0), nullptr for a type no keyword writes.
const char* DmObjectTypeKeyword(uint8_t Type);

}  // namespace velt
