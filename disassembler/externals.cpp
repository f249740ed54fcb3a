// disassembler/externals.cpp: the list of External declarations. Entries are
// found by exact path through an index and kept in case-insensitive path
// order by an ordered multimap, so each insertion costs a logarithmic step.
#include "disassembler/externals.h"

#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string_view>

#include "disassembler/emit_internal.h"
#include "disassembler/tablestate.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "frontend/lexer.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parseop.h"

namespace velt {

// Turns each recorded AML name into an ASL path, merges repeated sightings into one entry, and
// later enters the entries into the namespace or prints them. The three public Add functions
// differ only in the origin flags they hand to AddExternal, which fills both containers:
// ExternalsByPath owns the entries, ExternalsInOrder points at them. A guessed method is
// identified by its position in ExternalsInOrder, so a Keep vector fits only the list it was built
// for. DmEmitExternals empties the list, so entering names or dropping counts has to come before
// it.
bool DmCaseInsensitiveLess::operator()(const std::string& A, const std::string& B) const {
    size_t Count = A.size() < B.size() ? A.size() : B.size();
    for (size_t I = 0; I < Count; ++I) {
        // Lower case puts "_" (0x5F) before the letters (0x61 to 0x7A); upper case would put it
        // after them. The cast keeps bytes above 0x7F within the range tolower accepts.
        int Left = std::tolower(static_cast<unsigned char>(A[I]));
        int Right = std::tolower(static_cast<unsigned char>(B[I]));
        if (Left != Right) return Left < Right;
    }
    // With an equal prefix the shorter name comes first. Names that differ only in case compare
    // equal, so an ordered container needs duplicate keys to hold both.
    return A.size() < B.size();
}

namespace {

constexpr const char* ModuleName = "dmextern";

// A method whose argument count was inferred from its calls, not read from
// an External opcode or another table's names.
bool IsGuessedMethod(const ExternalEntry& Entry) {
    return Entry.Type == TypeMethod && (Entry.Flags & ExternalInNamespace) == 0;
}

// PrintedMethods is left alone, because DmEmitExternals fills it just before calling this.
void ClearEntries() {
    // The raw pointers go before the entries they point at are destroyed.
    AdTable.ExternalsInOrder.clear();
    AdTable.ExternalsByPath.clear();
    AdTable.GuessedMethodCount = 0;
}

// Full path of a node without the leading "\" (the root itself stays "\").
std::string NodePath(const NamespaceNode* Node) {
    std::string Path = NsGetExternalPathname(Node);
    if (Path.size() > 1 && Path[0] == '\\') Path = Path.substr(1);
    return Path;
}

// Resolves "^" prefixes against the scope of the nearest op that has a node.
bool ResolveParentPrefixes(const ParseOp* Op, const std::string& External, std::string* Resolved) {
    size_t Carets = 0;
    while (Carets < External.size() && External[Carets] == '^') ++Carets;
    // The scope is the nearest enclosing declaration (a call op also holds a
    // node: the called method's).
    const ParseOp* Scope = Op;
    while (Scope != nullptr &&
           (Scope->NsNode == nullptr || (PsGetOpcodeInfo(Scope->AmlCode)->Flags & OpFlagNamed) == 0)) {
        Scope = Scope->Parent;
    }
    if (Scope == nullptr) return false;
    const NamespaceNode* Node = Scope->NsNode;
    // From _SB_.PCI0.DEV1, "^^ABCD" climbs two parents to _SB_ and gives "_SB_.ABCD". More carets
    // than there are ancestors end in nullptr and a false return.
    for (size_t I = 0; I < Carets && Node != nullptr; ++I) Node = Node->Parent;
    if (Node == nullptr) return false;
    std::string Base = NodePath(Node);
    if (Base.empty()) return false;
    std::string_view Rest = std::string_view(External).substr(Carets);
    std::string Result;
    Result.reserve(Base.size() + Rest.size() + 1);
    Result.append(Base);
    // The root already ends in its separator: "\" and "ABCD" make "\ABCD". A name of carets alone
    // is just the base, with no trailing dot.
    if (Base != "\\" && !Rest.empty()) Result.push_back('.');
    Result.append(Rest.data(), Rest.size());
    Resolved->swap(Result);
    return true;
}

// Declared ahead because the public wrappers below call it before its definition.
void AddExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value, uint8_t Origin);

// The object type keywords, indexed by the type byte, each after the ", "
// that joins it to a declaration; the compiler's keywords write exactly
// these values.
constexpr const char* TypeKeywords[] = {
    ", UnknownObj",   ", IntObj",       ", StrObj",       ", BuffObj",     ", PkgObj",      ", FieldUnitObj",
    ", DeviceObj",    ", EventObj",     ", MethodObj",    ", MutexObj",    ", OpRegionObj", ", PowerResObj",
    ", ProcessorObj", ", ThermalZoneObj", ", BuffFieldObj", ", DDBHandleObj"};
// The type byte is the index, so the table has to end exactly at TypeDdbHandle.
static_assert(std::size(TypeKeywords) == TypeDdbHandle + 1);

}  // namespace

// Field kinds share one keyword and a scope is declared as a device. Type 0 and types past the
// table give an empty string, so an untyped name prints as "External (ABCE)".
const char* DmExternalTypeSuffix(uint8_t Type) {
    switch (Type) {
        case TypeRegionField:
        case TypeBankField:
        case TypeIndexField: Type = TypeFieldUnit; break;
        case TypeScope: Type = TypeDevice; break;
        default: break;
    }
    return Type != 0 && Type < std::size(TypeKeywords) ? TypeKeywords[Type] : "";
}

void DmAddExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value) {
    AddExternal(Op, InternalName, Type, Value, 0);
}

void DmAddResolvedExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value) {
    AddExternal(Op, InternalName, Type, Value, ExternalInNamespace);
}

void DmAddInPlaceExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value) {
    AddExternal(Op, InternalName, Type, Value, ExternalInNamespace | ExternalPrintedInPlace);
}

const char* DmObjectTypeKeyword(uint8_t Type) {
    // Skips the ", " so that ", IntObj" yields "IntObj". Unlike the suffix, nothing is folded
    // here, and 0 has a keyword.
    return Type < std::size(TypeKeywords) ? TypeKeywords[Type] + 2 : nullptr;
}

namespace {

void AddExternal(ParseOp* Op, const char* InternalName, uint8_t Type, uint32_t Value, uint8_t Origin) {
    if (InternalName == nullptr) return;
    const char* Name = InternalName;
    // "\ABCD" is handled as "ABCD", while a lone "\" stays as it is.
    if (Name[0] == static_cast<char>(AML_ROOT_PREFIX) && Name[1] != 0) ++Name;
    uint32_t NameLength = DmNameStringLength(Name);
    if (NameLength == 0) return;

    std::string Path;
    if (AslFailure(NsExternalizeName(std::string_view(Name, NameLength), nullptr, &Path))) return;
    std::string Internal(Name, NameLength);
    uint8_t Flags = Origin;
    // If either step fails, the entry is still recorded, under its path with the carets and
    // without ExternalOwnsInternalPath.
    if (!Path.empty() && Path[0] == '^') {
        std::string Resolved;
        std::string NewInternal;
        if (ResolveParentPrefixes(Op, Path, &Resolved) && AslSuccess(NsInternalizeName(Resolved, &NewInternal))) {
            Path = Resolved;
            Internal = NewInternal;
            Flags |= ExternalOwnsInternalPath;
        }
    }
    // A name resolved against the root comes back as "\ABCD"; without this it would get a second
    // entry beside "ABCD".
    if (Path.size() > 1 && Path[0] == '\\') Path = Path.substr(1);

    auto Found = AdTable.ExternalsByPath.find(Path);
    if (Found != AdTable.ExternalsByPath.end()) {
        ExternalEntry* Entry = Found->second.get();
        // A mismatch is only reported. The first count stays: 3 followed by 1 leaves 3.
        if (Entry->Type == TypeMethod && Type == TypeMethod && Entry->Value != Value) {
            ReportError(ModuleName, __LINE__, "Argument count mismatch for method %s %u %u", Entry->Path.c_str(),
                        Entry->Value, Value);
        }
        // Only an untyped entry takes a later type; once a type is known, a different one is
        // ignored.
        if (Entry->Type == TypeAny && Type != TypeAny) {
            // A type the in-place declaration does not give is declared in
            // the list after all.
            if ((Origin & ExternalPrintedInPlace) == 0) Entry->Flags &= static_cast<uint8_t>(~ExternalPrintedInPlace);
            // Has to agree with IsGuessedMethod once the origin is merged below, since the count
            // sizes the default Keep vector. A count too low would enter the last guessed methods
            // as plain names.
            if (Type == TypeMethod && (Entry->Flags & ExternalInNamespace) == 0 &&
                (Origin & ExternalInNamespace) == 0) {
                ++AdTable.GuessedMethodCount;
            }
            Entry->Type = Type;
            Entry->Value = Value;
            Entry->Flags |= Origin;
        } else if ((Origin & ExternalPrintedInPlace) != 0 && Entry->Type == Type) {
            Entry->Flags |= ExternalPrintedInPlace;
        }
        return;
    }

    auto Entry = std::make_unique<ExternalEntry>();
    Entry->Path = Path;
    Entry->InternalPath = std::move(Internal);
    Entry->Value = Value;
    Entry->Length = static_cast<uint16_t>(Path.size());
    Entry->Type = Type;
    Entry->Flags = Flags;
    if (Type == TypeMethod && (Flags & ExternalInNamespace) == 0) ++AdTable.GuessedMethodCount;
    // Taken before the move empties Entry. The object itself stays at this address, so the ordered
    // list can point at it.
    ExternalEntry* Raw = Entry.get();
    AdTable.ExternalsByPath.emplace(Path, std::move(Entry));
    AdTable.ExternalsInOrder.emplace(Path, Raw);
}

}  // namespace

uint32_t DmExternalMethodCount() { return AdTable.GuessedMethodCount; }

bool DmHasExternalPath(const std::string& Path) { return AdTable.ExternalsByPath.count(Path) != 0; }

bool DmIsExternalMethod(const char* InternalName) {
    if (InternalName == nullptr) return false;
    const char* Name = InternalName;
    if (Name[0] == static_cast<char>(AML_ROOT_PREFIX) && Name[1] != 0) ++Name;
    uint32_t NameLength = DmNameStringLength(Name);
    if (NameLength == 0 || (AdTable.ExternalsByPath.empty() && AdTable.PrintedMethods.empty())) return false;
    std::string Path;
    if (AslFailure(NsExternalizeName(std::string_view(Name, NameLength), nullptr, &Path))) return false;
    // Must normalize as AddExternal does, or the look-up misses. Carets are not resolved here.
    if (Path.size() > 1 && Path[0] == '\\') Path = Path.substr(1);
    auto Found = AdTable.ExternalsByPath.find(Path);
    // A list entry decides even when it is not a method; PrintedMethods is asked only about paths
    // the list lacks.
    if (Found != AdTable.ExternalsByPath.end()) return Found->second->Type == TypeMethod;
    return AdTable.PrintedMethods.count(Path) != 0;
}

void DmAddExternalsToNamespace() { DmAddExternalsToNamespace(std::vector<bool>(AdTable.GuessedMethodCount, true)); }

void DmDropGuessedArgumentCounts(const std::vector<bool>& Keep) {
    size_t Guessed = 0;
    for (const auto& [Path, Entry] : AdTable.ExternalsInOrder) {
        if (!IsGuessedMethod(*Entry)) continue;
        // With guessed methods AAAA and CCCC, Keep {true, false} zeroes only CCCC. Positions past
        // the end count as false. The type stays TypeMethod, so later positions do not shift.
        if (Guessed >= Keep.size() || !Keep[Guessed]) Entry->Value = 0;
        ++Guessed;
    }
}

void DmAddExternalsToNamespace(const std::vector<bool>& Keep) {
    size_t Guessed = 0;
    for (const auto& [Path, Entry] : AdTable.ExternalsInOrder) {
        uint8_t Type = Entry->Type;
        if (IsGuessedMethod(*Entry)) {
            // Changes the local copy only; the entry is still declared as a method.
            if (Guessed >= Keep.size() || !Keep[Guessed]) Type = TypeAny;
            // Counted before the look-up, so an entry that fails below does not shift the
            // positions after it.
            ++Guessed;
        }
        NamespaceNode* Node = nullptr;
        std::string Lookup;
        // AddExternal stripped the root prefix, so it is put back to make the path absolute:
        // "ABCD" is looked up as "\ABCD".
        if (Entry->InternalPath.empty() || Entry->InternalPath[0] != static_cast<char>(AML_ROOT_PREFIX)) {
            Lookup.push_back(static_cast<char>(AML_ROOT_PREFIX));
        }
        Lookup.append(Entry->InternalPath);
        AslStatus Status = NsLookup(nullptr, Lookup.c_str(), Type, InterpreterMode::LoadPass1,
                                    LookupNoScopePush | LookupErrorIfFound, nullptr, &Node);
        if (AslFailure(Status) || Node == nullptr) {
            ReportException(ModuleName, __LINE__, Status, "while adding external to namespace [%s]",
                            Entry->Path.c_str());
            // One failed name does not stop the rest from being entered.
            continue;
        }
        if (Type == TypeMethod) {
            OperandObject* Object = UtCreateInternalObject(TypeMethod);
            if (Object != nullptr) {
                // AML methods take at most seven arguments, so three bits hold the count.
                Object->Method.ArgumentCount = static_cast<uint8_t>(Entry->Value & 7);
                (void)NsAttachObject(Node, Object, TypeMethod);
                // Gives up the reference from creation, whether or not the attach succeeded.
                UtRemoveReference(Object);
            }
        } else if (Type == TypeRegion) {
            OperandObject* Object = UtCreateInternalObject(TypeRegion);
            if (Object != nullptr) {
                (void)NsAttachObject(Node, Object, TypeRegion);
                UtRemoveReference(Object);
            }
        }
    }
}

void DmEmitExternals() {
    // Counts printed lines rather than entries, so a list holding only in-place declarations adds
    // no blank line.
    size_t Printed = 0;
    for (const auto& [Path, Entry] : AdTable.ExternalsInOrder) {
        if (Entry->Flags & ExternalPrintedInPlace) continue;
        ++Printed;
        // A segment that is a four-letter keyword ("ZERO") is written with
        // an underscore more, the compiler's form of that name.
        const char* Keyword = Entry->Path.size() == 4 && LookupKeyword(Entry->Path) != 0 ? "_" : "";
        ConsolePrint("    External (%s%s%s", Entry->Path.c_str(), Keyword, DmExternalTypeSuffix(Entry->Type));
        if (Entry->Type == TypeMethod) {
            ConsolePrint(")    // %u Arguments\n", Entry->Value);
        } else {
            ConsolePrint(")\n");
        }
    }
    if (Printed != 0) ConsolePrint("\n");
    // Rebuilt on each call, so emitting an empty list forgets the earlier methods. Methods printed
    // in place are included although the loop above skipped them.
    AdTable.PrintedMethods.clear();
    for (const auto& [Path, Entry] : AdTable.ExternalsByPath) {
        if (Entry->Type == TypeMethod) AdTable.PrintedMethods.insert(Path);
    }
    // Comes last because the loop above still reads the paths from the list.
    ClearEntries();
}


}  // namespace velt
