// engine/namespace_names.cpp: type and record names, per-type properties,
// name repair, and conversion between internal and external names.
#include <array>
#include <cstring>
#include <iterator>

#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/objects.h"

namespace velt {

namespace {

// These tags tell the reporting functions which module a message belongs to: type warnings use the
// first, path errors the second and name repair the third.
constexpr const char* ModuleName = "nsutils";
constexpr const char* NamesModuleName = "nsnames";
constexpr const char* StringModuleName = "utstring";

// Indexed directly by type number, so the order must follow the Type constants in
// engine/namespace.h. Entry 30 is printable here although it has no entry in TypeProperties.
constexpr const char* TypeNames[] = {
    "Untyped",     "Integer",     "String",      "Buffer",    "Package",     "FieldUnit",    "Device",
    "Event",       "Method",      "Mutex",       "Region",    "Power",       "Processor",    "Thermal",
    "BufferField", "DdbHandle",   "DebugObject", "RegionField", "BankField", "IndexField",   "Reference",
    "Alias",       "MethodAlias", "Notify",      "AddrHandler", "ResourceDesc", "ResourceFld", "Scope",
    "Extra",       "Data",        "Invalid",
};
// Checks only the number of entries; two swapped names would still compile.
static_assert(std::size(TypeNames) == TypeMax + 1);

// Indexed by record kind. "Parser" fills position 13, whose constant lives in engine/parseop.h;
// dropping it would shift "Operand" and "Node".
constexpr const char* DescriptorNames[] = {
    "Not a Descriptor", "Cached",       "State-Generic", "State-Update",          "State-Package",
    "State-Control",    "State-RootParseScope", "State-ParseScope", "State-WalkScope", "State-Result",
    "State-Notify",     "State-Thread", "Walk",          "Parser",                "Operand",
    "Node",
};
static_assert(std::size(DescriptorNames) == RecordKindMax + 1);

// Per-type properties for types 0-29.
inline constexpr uint8_t PropNone = 0x00;
inline constexpr uint8_t PropNewScope = 0x01;
inline constexpr uint8_t PropLocal = 0x02;

constexpr uint8_t TypeProperties[] = {
    PropNone,                    // Untyped
    PropNone,                    // Integer
    PropNone,                    // String
    PropNone,                    // Buffer
    PropNone,                    // Package
    PropNone,                    // FieldUnit
    PropNewScope,                // Device
    PropNone,                    // Event
    PropNewScope,                // Method
    PropNone,                    // Mutex
    PropNone,                    // Region
    PropNewScope,                // Power
    PropNewScope,                // Processor
    PropNewScope,                // Thermal
    PropNone,                    // BufferField
    PropNone,                    // DdbHandle
    PropNone,                    // DebugObject
    PropNone,                    // RegionField
    PropNone,                    // BankField
    PropNone,                    // IndexField
    PropNone,                    // Reference
    PropNone,                    // Alias
    PropNone,                    // MethodAlias
    PropNone,                    // Notify
    PropNone,                    // AddrHandler
    PropNewScope | PropLocal,    // ResourceDesc
    PropNewScope | PropLocal,    // ResourceFld
    PropNewScope,                // Scope
    PropNone,                    // Extra
    PropNone,                    // Data
};
static_assert(std::size(TypeProperties) == 30);

// Types from 30 up, TypeInvalid included, are reported and treated as having no property, so a bad
// type never indexes past the table.
uint8_t TypeProperty(uint32_t Type) {
    if (Type >= std::size(TypeProperties)) {
        ReportWarning(ModuleName, __LINE__, "Invalid Object Type 0x%X", Type);
        return PropNone;
    }
    return TypeProperties[Type];
}

// Position counts from 0, so '!' passes only as the fourth character. The rule must stay equal to
// NsNameDetail::ValidChars, or NsNameSegIsValid would disagree with what UtRepairName changes.
bool ValidNameChar(char Character, uint32_t Position) {
    return (Character >= 'A' && Character <= 'Z') || (Character >= '0' && Character <= '9') || Character == '_' ||
           (Character == '!' && Position == 3);
}

inline constexpr char RootPrefix = '\\';
inline constexpr char ParentPrefix = '^';
// The same byte as PathSeparator ('.'). Only its place tells them apart: here it stands after the
// prefixes of an internal name and announces two segments, while the separator occurs in external
// names.
inline constexpr char DualNamePrefix = 0x2E;
inline constexpr char MultiNamePrefix = 0x2F;
inline constexpr char PathSeparator = '.';
inline constexpr size_t NameSegSize = 4;

// Converts ASCII letters only and does not depend on the locale; other characters pass through
// unchanged.
char UpperCase(char Character) {
    return (Character >= 'a' && Character <= 'z') ? static_cast<char>(Character - 'a' + 'A') : Character;
}

// Counts the path levels from Node up to (not including) the root; false when
// the parent chain is broken.
bool CountLevels(const NamespaceNode* Node, size_t* Levels) {
    size_t Count = 0;
    // The node without a parent ends the walk and is not counted, so the root itself has zero
    // levels.
    for (const NamespaceNode* Walk = Node; Walk != nullptr && Walk->Parent != nullptr; Walk = Walk->Parent) {
        // The path builders walk the same chain again without this check and rely on it having
        // passed here.
        if (Walk->RecordKind != RecordKindNode) {
            ReportError(NamesModuleName, __LINE__, "Invalid Namespace Node (%p) while traversing namespace",
                        static_cast<const void*>(Walk));
            return false;
        }
        ++Count;
    }
    *Levels = Count;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names of types, records and nodes

const char* UtGetTypeName(uint32_t Type) { return Type > TypeMax ? "UNDEFINED" : TypeNames[Type]; }

const char* UtGetDescriptorName(const void* Record) {
    if (Record == nullptr) return "NULL OBJECT";
    // A kind above the known range shares the text of kind 0, so a stray pointer still yields a
    // printable name.
    uint8_t Kind = UtGetDescriptorType(Record);
    return Kind > RecordKindMax ? DescriptorNames[0] : DescriptorNames[Kind];
}

const char* UtGetNodeName(const NamespaceNode* Node) {
    // One buffer shared by all calls: two results used in the same message would both show the
    // later name.
    static char Text[NameSegSize + 1];
    if (Node == nullptr) return "NULL";
    // Must come before the record kind test: NsRootMarker is an all-ones address, not a real node,
    // and must not be read.
    if (Node == RootNode || Node == NsRootMarker) return "\"\\\" ";
    if (UtGetDescriptorType(Node) != RecordKindNode) return "####";
    std::memcpy(Text, &Node->Name, NameSegSize);
    Text[NameSegSize] = '\0';
    // Repairs the copy only; the name stored in the node stays as it is.
    UtRepairName(Text);
    return Text;
}

// NsOpensScope and NsLocal are inline in engine/namespace.h, their bit masks
// checked against the table and the warning for other types at the end.

// ---------------------------------------------------------------------------
// Name repair

void UtRepairName(char* Name) {
    if (Name == nullptr) return;
    // Taken before the loop overwrites anything, so the warning can show the old value. For "aB_0"
    // it reports 0x305F4261 and the repaired text "*B_0".
    uint32_t Original = NsMakeName(Name);
    bool Repaired = false;
    for (uint32_t I = 0; I < NameSegSize; ++I) {
        if (!ValidNameChar(Name[I], I)) {
            Name[I] = '*';
            Repaired = true;
        }
    }
    if (Repaired) {
        // The precision in %4.4s is required, since Name may be four bare characters with no
        // terminator.
        ReportWarning(StringModuleName, __LINE__, "Invalid character(s) in name (0x%.8X), repaired: [%4.4s]",
                      Original, Name);
    }
}

void UtRepairName(uint32_t* Name) {
    if (Name == nullptr) return;
    char Text[NameSegSize];
    std::memcpy(Text, Name, NameSegSize);
    UtRepairName(Text);
    std::memcpy(Name, Text, NameSegSize);
}

// ---------------------------------------------------------------------------
// Internal and external names

AslStatus NsInternalizeName(std::string_view External, std::string* Internal) {
    // Internal is assigned only at the very end, so a failed conversion leaves the caller's string
    // untouched.
    if (External.data() == nullptr || External.empty() || Internal == nullptr) return AE_BAD_PARAMETER;

    // Measure: prefixes, then the segments separated by '.'.
    size_t Position = 0;
    bool Rooted = false;
    size_t Carats = 0;
    if (External[0] == RootPrefix) {
        // A run of leading backslashes counts as a single root prefix, and carets are counted only
        // when there is none.
        Rooted = true;
        while (Position < External.size() && External[Position] == RootPrefix) ++Position;
    } else {
        while (Position < External.size() && External[Position] == ParentPrefix) {
            ++Position;
            ++Carats;
        }
    }
    std::string_view Rest = External.substr(Position);
    // Stays 0 for a name made of prefixes alone, such as "\" or "^^"; the result is then just
    // those prefixes.
    size_t Segments = 0;
    if (!Rest.empty()) {
        // One more than the number of separators, so an empty piece counts too: "A..B" has three
        // segments, the middle one becoming "____".
        Segments = 1;
        for (char Character : Rest) {
            if (Character == PathSeparator) ++Segments;
        }
    }
    if (Segments > 255) return AE_BAD_PATHNAME;  // the multi-name count is one byte

    std::string Result;
    // The extra 4 leaves room for the root prefix and for the one or two bytes that announce
    // several segments.
    Result.reserve(NameSegSize * Segments + Carats + 4);
    if (Rooted) {
        Result.push_back(RootPrefix);
    } else {
        Result.append(Carats, ParentPrefix);
    }
    // A single segment gets no prefix byte. "\_SB.PCI0" has two and becomes a backslash, 0x2E,
    // then "_SB_PCI0": ten bytes.
    if (Segments == 2) {
        Result.push_back(DualNamePrefix);
    } else if (Segments > 2) {
        Result.push_back(MultiNamePrefix);
        Result.push_back(static_cast<char>(Segments));
    }
    size_t Cursor = 0;
    for (size_t Seg = 0; Seg < Segments; ++Seg) {
        size_t Copied = 0;
        while (Cursor < Rest.size() && Rest[Cursor] != PathSeparator) {
            // A fifth character in a segment is refused rather than cut off, so "PCI00" fails
            // instead of turning into "PCI0".
            if (Copied == NameSegSize) return AE_BAD_PATHNAME;
            Result.push_back(UpperCase(Rest[Cursor]));
            ++Copied;
            ++Cursor;
        }
        // Pads short segments to four characters, "SB" becoming "SB__". The reader relies on this
        // fixed width, as internal segments have no separators.
        Result.append(NameSegSize - Copied, '_');
        if (Cursor < Rest.size()) ++Cursor;  // the separator
    }
    *Internal = std::move(Result);
    return AE_OK;
}

AslStatus NsExternalizeName(std::string_view Internal, uint32_t* Length, std::string* External) {
    // An empty view with a valid pointer is accepted and gives an empty text with a Length of 1.
    if (Internal.data() == nullptr || External == nullptr) return AE_BAD_PARAMETER;
    // The internal form ends at its terminator.
    size_t End = Internal.find('\0');
    if (End != std::string_view::npos) Internal = Internal.substr(0, End);

    size_t PrefixLength = 0;
    if (!Internal.empty() && Internal[0] == RootPrefix) {
        PrefixLength = 1;
    } else {
        while (PrefixLength < Internal.size() && Internal[PrefixLength] == ParentPrefix) ++PrefixLength;
    }

    size_t Start = PrefixLength;
    size_t Segments = 0;
    // Tested first because the branches below read the byte at Start.
    if (Start >= Internal.size()) {
        Segments = 0;
    } else if (Internal[Start] == DualNamePrefix) {
        Segments = 2;
        Start += 1;
    } else if (Internal[Start] == MultiNamePrefix) {
        // Also catches a count of zero: that byte was taken as the terminator above, which leaves
        // the prefix without its count.
        if (Start + 1 >= Internal.size()) return AE_BAD_PATHNAME;
        // The cast keeps counts above 127 positive where char is signed.
        Segments = static_cast<uint8_t>(Internal[Start + 1]);
        Start += 2;
    } else {
        Segments = 1;
    }
    // Every segment must be present; a short name would read past its end.
    if (Internal.size() - Start < NameSegSize * Segments) return AE_BAD_PATHNAME;

    // Prefix, segments, separators between them and the terminator. For a backslash, 0x2E and
    // "_SB_PCI0" that is 1 + 8 + 1 + 1 = 11, one more than the length of the text.
    size_t Size = PrefixLength + NameSegSize * Segments + (Segments > 0 ? Segments - 1 : 0) + 1;
    std::string Result;
    Result.reserve(Size);
    Result.append(Internal.substr(0, PrefixLength));
    for (size_t Seg = 0; Seg < Segments; ++Seg) {
        if (Seg > 0) Result.push_back(PathSeparator);
        char Name[NameSegSize];
        // Copied out so that the repair cannot touch the caller's AML bytes.
        std::memcpy(Name, Internal.data() + Start + NameSegSize * Seg, NameSegSize);
        UtRepairName(Name);
        Result.append(Name, NameSegSize);
    }
    if (Length != nullptr) *Length = static_cast<uint32_t>(Size);
    *External = std::move(Result);
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Full paths of nodes

AslStatus NsHandleToPathname(const NamespaceNode* Node, char* Buffer, size_t BufferSize) {
    if (Node == nullptr || Buffer == nullptr) return AE_BAD_PARAMETER;
    if (Node == NsRootMarker) Node = RootNode;
    size_t Levels = 0;
    // Before the root exists the marker resolves to null; Levels then stays 0 and the result is
    // "\".
    if (Node != nullptr && !CountLevels(Node, &Levels)) return AE_BAD_PARAMETER;
    // Each level is a separator and four characters; the root alone is "\".
    size_t Size = Levels == 0 ? 2 : Levels * (NameSegSize + 1) + 1;
    // Checked before the first write, so a buffer that is too small is left unchanged.
    if (Size > BufferSize) {
        ReportError(NamesModuleName, __LINE__, "Could not construct external pathname; index=%u, size=%u, Path=%s",
                    static_cast<uint32_t>(Size), static_cast<uint32_t>(BufferSize), "");
        return AE_BUFFER_OVERFLOW;
    }
    // Filled from the end backwards, one level at a time.
    size_t Index = Size - 1;
    Buffer[Index] = '\0';
    for (const NamespaceNode* Walk = Node; Walk != nullptr && Walk->Parent != nullptr; Walk = Walk->Parent) {
        // For "\_SB_.PCI0" Size is 11 and Index starts at 10: "PCI0" goes to 6-9 with its
        // separator at 5, then "_SB_" to 1-4 with its separator at 0. Names are copied without
        // repair.
        Index -= NameSegSize;
        std::memcpy(Buffer + Index, &Walk->Name, NameSegSize);
        Buffer[--Index] = PathSeparator;
    }
    // Replaces the separator of the topmost level, or writes the only character when the node is
    // the root.
    Buffer[0] = RootPrefix;
    return AE_OK;
}

std::string NsGetExternalPathname(const NamespaceNode* Node) {
    if (Node == nullptr) return std::string();
    if (Node == NsRootMarker) Node = RootNode;
    size_t Levels = 0;
    // Unlike NsHandleToPathname, a marker given before the root exists yields an empty string, not
    // "\".
    if (Node == nullptr || !CountLevels(Node, &Levels)) return std::string();
    // Sized without a terminator, which std::string keeps itself: two levels give 10 characters.
    // The size must match the loop below exactly, since it fills backwards down to index 0.
    std::string Path(Levels == 0 ? 1 : Levels * (NameSegSize + 1), '\\');
    size_t Index = Path.size();
    for (const NamespaceNode* Walk = Node; Walk->Parent != nullptr; Walk = Walk->Parent) {
        Index -= NameSegSize;
        std::memcpy(Path.data() + Index, &Walk->Name, NameSegSize);
        Path[--Index] = PathSeparator;
    }
    Path[0] = RootPrefix;
    return Path;
}

void NsPrintPathname(const NamespaceNode* Node) {
    std::string Path = NsGetExternalPathname(Node);
    // The path goes through "%s" because names are not repaired here and could contain a '%'.
    ConsolePrint("%s", Path.c_str());
}

// ---------------------------------------------------------------------------
// Type properties: the inline tests in engine/namespace.h use bit masks that
// must agree with the table; a type outside it gets the table's warning.

constexpr bool TypeMasksMatchTable() {
    // Runs at compile time and compares both ways, so a bit missing from a mask and a bit too many
    // both fail.
    for (uint32_t Type = 0; Type < std::size(TypeProperties); ++Type) {
        bool Scope = (NsTypeDetail::ScopeTypes >> Type) & 1;
        bool Local = (NsTypeDetail::LocalTypes >> Type) & 1;
        if (Scope != ((TypeProperties[Type] & PropNewScope) != 0)) return false;
        if (Local != ((TypeProperties[Type] & PropLocal) != 0)) return false;
    }
    // Ties the limit used by the inline tests to the table length; otherwise a type added to only
    // one of them would go unnoticed.
    return std::size(TypeProperties) == NsTypeDetail::ValidTypeCount;
}
static_assert(TypeMasksMatchTable());

// The inline tests call this only for types of 30 and above, where TypeProperty warns and returns
// PropNone, so the result is false.
bool NsTypeDetail::ReportInvalidType(uint32_t Type) { return (TypeProperty(Type) & (PropNewScope | PropLocal)) != 0; }

}  // namespace velt
