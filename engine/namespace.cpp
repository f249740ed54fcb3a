// engine/namespace.cpp: the root and its predefined names, name lookup along
// a path, and the search of one scope and of the enclosing scopes.
#include "engine/namespace.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/debug.h"
#include "engine/namespace_index.h"
#include "engine/objects.h"

namespace velt {

// Builds the root with its predefined names and resolves internal-form name paths to nodes.
// NsLookup chooses a starting node, consumes the path's prefixes and passes each four-character
// segment to NsSearchAndEnter, which tries one scope, then the ancestors if allowed, and outside
// Execute mode creates what is missing. NsGetNode serves textual paths: it converts them, takes
// the namespace mutex and looks them up in Execute mode, so it adds no nodes. NsRootInitialize has
// to come first, because NsLookup returns AE_NO_NAMESPACE while RootNode is null.
NamespaceNode* RootNode = nullptr;
NamespaceNode* GpeScopeNode = nullptr;
uint32_t NsLookupCount = 0;

namespace {

constexpr const char* ModuleName = "nsaccess";
constexpr uint32_t ModuleComponent = ComponentNamespace;
constexpr const char* SearchModuleName = "nssearch";

// The root lives in static storage, so building a namespace reuses this node instead of allocating
// one.
NamespaceNode RootNodeStorage = {};

struct PredefinedName {
    const char* Name;
    uint8_t Type;
    const char* Value;  // initial value as text, or none
};

// An entry without a value gets only a node. For the others, Type decides how the text is read: an
// Integer's value, a String's characters, a Method's argument count or a Mutex's sync level.
constexpr PredefinedName PredefinedNames[] = {
    {"_GPE", TypeScope, nullptr},
    {"_PR_", TypeScope, nullptr},
    {"_SB_", TypeDevice, nullptr},
    {"_SI_", TypeScope, nullptr},
    {"_TZ_", TypeDevice, nullptr},
    {"_REV", TypeInteger, "5"},
    {"_OS_", TypeString, "Microsoft Windows NT"},
    {"_GL_", TypeMutex, "0"},
    {"_OSI", TypeMethod, "1"},
};

// Checked at compile time because NsLookup consumes exactly four characters for a segment: a
// shorter name would fail with AE_BAD_PATHNAME, and a longer one would be entered under its first
// four characters.
constexpr bool PredefinedNamesAreNameSegs() {
    for (const PredefinedName& Entry : PredefinedNames) {
        if (std::char_traits<char>::length(Entry.Name) != 4) return false;
    }
    return true;
}
static_assert(PredefinedNamesAreNameSegs());

inline constexpr char RootPrefix = '\\';
inline constexpr char ParentPrefix = '^';
// In an internal path this byte is followed by two segments, while MultiNamePrefix is followed by
// a count byte and then that many segments.
inline constexpr char DualNamePrefix = 0x2E;
inline constexpr char MultiNamePrefix = 0x2F;

// Stops at the first character that is not a digit, so text without leading digits gives 0. Text
// must not be null; NsRootInitialize skips entries without a value before it gets here.
uint32_t DecimalValue(const char* Text) {
    uint32_t Value = 0;
    for (; *Text >= '0' && *Text <= '9'; ++Text) Value = Value * 10 + static_cast<uint32_t>(*Text - '0');
    return Value;
}

// Builds the initial object of a predefined name; nothing for an unsupported type.
OperandObject* CreateInitialObject(const PredefinedName& Entry, NamespaceNode* Node) {
    OperandObject* Object = nullptr;
    switch (Entry.Type) {
        case TypeInteger:
            Object = UtCreateIntegerObject(DecimalValue(Entry.Value));
            break;
        case TypeString: {
            uint32_t Length = static_cast<uint32_t>(std::strlen(Entry.Value));
            Object = UtCreateStringObject(Length);
            if (Object != nullptr) std::memcpy(Object->String.Text, Entry.Value, Length);
            break;
        }
        case TypeMethod:
            Object = UtCreateInternalObject(TypeMethod);
            if (Object != nullptr) {
                Object->Method.ArgumentCount = static_cast<uint8_t>(DecimalValue(Entry.Value));
                // The node carries the argument count as well as the object, so the two must be
                // kept equal.
                Node->Value = Object->Method.ArgumentCount;
            }
            break;
        case TypeMutex:
            Object = UtCreateInternalObject(TypeMutex);
            if (Object != nullptr) {
                Object->Mutex.SyncLevel = static_cast<uint8_t>(DecimalValue(Entry.Value));
                Object->Mutex.OsMutex = 1;
                Object->Mutex.Node = Node;
                // Whichever TypeMutex entry is built last becomes the global lock, so a second one
                // in the table would replace it.
                GlobalLockMutex = Object;
            }
            break;
        default:
            ReportError(ModuleName, __LINE__, "Unsupported initial type value 0x%X", Entry.Type);
            break;
    }
    return Object;
}

// A path that starts with either prefix names its scope explicitly, so its last segment must not
// be looked for in enclosing scopes.
bool SearchParentForbiddenByPrefix(const char* Path) { return *Path == RootPrefix || *Path == ParentPrefix; }

// A namespace left when the process ends is deleted then where all is taken
// apart at exit (TeardownAtExit): the data its objects own goes with it. Set
// up once the first root is built, when the child index and record pools
// exist, so they are destroyed only after this has run.
void TerminateAtExit() { NsTerminate(); }
// Set only when registration succeeds, so a failed attempt is repeated by the next
// NsRootInitialize that builds a root, and the handler is not registered twice.
bool TerminateAtExitRegistered = false;

}  // namespace

// ---------------------------------------------------------------------------
// Root and predefined names

AslStatus NsRootInitialize() {
    VELT_TRACE_ENTRY();
    {
        MutexHold Hold(MtxNamespace);
        if (RootNode != nullptr) return Trace.Exit(AE_OK);

        // Static storage may still hold the links and flags of an earlier namespace, so the whole
        // node is cleared before it is filled in.
        RootNodeStorage = NamespaceNode{};
        RootNodeStorage.RecordKind = RecordKindNode;
        RootNodeStorage.Type = TypeDevice;
        RootNodeStorage.Name = NsMakeName("\\___");
        // Must be set before the loop below, since NsLookup refuses to work without a root.
        RootNode = &RootNodeStorage;

        VELT_DEBUG_PRINT(DebugLevelInfo, "Entering predefined entries into namespace\n");
        for (const PredefinedName& Entry : PredefinedNames) {
            NamespaceNode* Node = nullptr;
            // LoadPass2 makes the lookup create the missing name; Execute would return
            // AE_NOT_FOUND. The null prefix places the name directly below the root.
            AslStatus Status = NsLookup(nullptr, Entry.Name, Entry.Type, InterpreterMode::LoadPass2, LookupNone,
                                        nullptr, &Node);
            // A name that cannot be entered is reported and skipped, and the remaining names are
            // still created.
            if (AslFailure(Status) || Node == nullptr) {
                ReportException(ModuleName, __LINE__, Status, "Could not create predefined name %s", Entry.Name);
                continue;
            }
            if (Entry.Value == nullptr) continue;
            OperandObject* Object = CreateInitialObject(Entry, Node);
            if (Object == nullptr) continue;
            Status = NsAttachObject(Node, Object, Object->Type);
            // Gives up the creator's reference whether or not attaching worked, which is why the
            // status is tested only afterwards.
            UtRemoveReference(Object);
            if (AslFailure(Status)) return Trace.Exit(Status);
        }
    }
    if (TeardownAtExit && !TerminateAtExitRegistered) TerminateAtExitRegistered = std::atexit(TerminateAtExit) == 0;
    // Outside the namespace mutex: NsGetNode takes it itself.
    AslStatus Status = NsGetNode("\\_GPE", nullptr, LookupNone, &GpeScopeNode);
    // A missing _GPE scope does not fail initialization; users of GpeScopeNode have to allow for
    // null.
    if (AslFailure(Status)) GpeScopeNode = nullptr;
    return Trace.Exit(AE_OK);
}

// ---------------------------------------------------------------------------
// Lookup along a path

AslStatus NsLookup(NamespaceNode* PrefixNode, const char* InternalName, uint8_t Type, InterpreterMode Mode,
                   uint32_t Flags, WalkState* Walk, NamespaceNode** Result) {
    VELT_TRACE_ENTRY();
    if (Result == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    if (RootNode == nullptr) return Trace.Exit(AE_NO_NAMESPACE);
    ++NsLookupCount;
    // These two flags concern the final name only. A middle segment is expected to exist already
    // and must be found exactly where the path says, so both are removed here and put back for the
    // last segment.
    uint32_t LocalFlags = Flags & ~(LookupSearchParent | LookupErrorIfFound);

    NamespaceNode* Prefix = PrefixNode != nullptr && PrefixNode != NsRootMarker ? PrefixNode : RootNode;
    if (UtGetDescriptorType(Prefix) != RecordKindNode) {
        ReportError(ModuleName, __LINE__, "%p is not a namespace node [%s]", static_cast<void*>(Prefix),
                    UtGetDescriptorName(Prefix));
        return Trace.Exit(AE_AML_INTERNAL);
    }
    // Unless the caller vouches for the prefix, climb from a node that cannot contain names to the
    // nearest ancestor that can. The climb also ends at an untyped node and at the root.
    if ((Flags & LookupPrefixIsScope) == 0) {
        while (Prefix->Parent != nullptr && Prefix->Type != TypeAny && !NsOpensScope(Prefix->Type)) {
            Prefix = Prefix->Parent;
        }
    }

    NamespaceNode* Current = Prefix;
    bool SearchParentForbidden = false;
    uint32_t Segments = 0;
    const char* Path = InternalName;
    // A null path means the root itself: Segments stays 0 and the search loop is skipped.
    if (Path == nullptr) {
        Current = RootNode;
    } else {
        SearchParentForbidden = SearchParentForbiddenByPrefix(Path);
        if (*Path == RootPrefix) {
            Current = RootNode;
            ++Path;
        } else {
            // Each ^ climbs one level, so ^^ABCD looks for ABCD in the grandparent of the starting
            // node.
            while (*Path == ParentPrefix) {
                ++Path;
                if (Current->Parent == nullptr) {
                    ReportError(ModuleName, __LINE__,
                                "ACPI path has too many parent prefixes (^) - reached beyond root node");
                    *Result = Current;
                    return Trace.Exit(AE_NOT_FOUND);
                }
                Current = Current->Parent;
            }
        }
        // A path made only of prefixes names the node already reached, so nothing is searched.
        if (*Path == '\0') {
            Segments = 0;
        } else if (*Path == DualNamePrefix) {
            Segments = 2;
            SearchParentForbidden = true;
            ++Path;
        } else if (*Path == MultiNamePrefix) {
            // The cast keeps counts above 127 positive where char is signed. For 0x2F 0x03 the
            // path moves on two bytes and twelve name characters must follow.
            Segments = static_cast<uint8_t>(Path[1]);
            SearchParentForbidden = true;
            Path += Segments != 0 ? 2 : 1;
        } else {
            Segments = 1;
        }
        // Every segment must be present before the terminator.
        for (uint32_t I = 0; I < 4 * Segments; ++I) {
            // Stops at the first terminator, so a truncated path is rejected before anything
            // beyond its end is read. Two segments need eight characters.
            if (Path[I] == '\0') return Trace.Exit(AE_BAD_PATHNAME);
        }
    }

    // With no segments to search, the starting node's own type decides below whether a scope is
    // pushed.
    uint8_t FoundType = Current->Type;
    for (uint32_t Seg = 0; Seg < Segments; ++Seg, Path += 4) {
        bool Last = Seg + 1 == Segments;
        uint8_t SearchType = Last ? Type : TypeAny;
        uint32_t SegmentFlags = LocalFlags;
        if (Last) {
            // Only a single unprefixed segment can be searched for upward, because the dual and
            // multi prefixes also set SearchParentForbidden.
            if ((Flags & LookupSearchParent) != 0 && !SearchParentForbidden) SegmentFlags |= LookupSearchParent;
            if ((Flags & LookupErrorIfFound) != 0) SegmentFlags |= LookupErrorIfFound;
        }
        NamespaceNode* Found = Current;
        AslStatus Status =
            NsSearchAndEnter(NsMakeName(Path), Walk, Current, Mode, SearchType, SegmentFlags, &Found);
        // Found still equals the scope searched when nothing matched, but is the existing node for
        // AE_ALREADY_EXISTS, so the caller can tell where the path stopped.
        if (AslFailure(Status)) {
            *Result = Found;
            return Trace.Exit(Status);
        }
        if (!Last) {
            // The next segment has to be searched among the children of the alias's target. A
            // target that is not a node, or opens no scope, leaves the alias node itself as the
            // scope.
            if (Found->Type == TypeAlias) {
                NamespaceNode* Target = NsGetAliasTarget(Found);
                if (Target == nullptr) {
                    *Result = Found;
                    return Trace.Exit(AE_NOT_EXIST);
                }
                if (UtGetDescriptorType(Target) == RecordKindNode && NsOpensScope(Target->Type)) Found = Target;
            }
            Current = Found;
            continue;
        }
        // A different type only draws a warning; the lookup still succeeds with the node found, so
        // callers that depend on the type must check it.
        if (Type != TypeAny && Type != TypeAlias && Type != TypeMethodAlias && Type != TypeScope &&
            Found->Type != TypeAny && Found->Type != Type) {
            ReportWarning(ModuleName, __LINE__, "NsLookup: Type mismatch on %4.4s (%s), searching for (%s)",
                          NsNameText(Found->Name), UtGetTypeName(Found->Type), UtGetTypeName(Type));
        }
        // A requested type takes precedence over the node's own when deciding on the scope push
        // and when calling PushScope.
        FoundType = Type == TypeAny ? Found->Type : Type;
        Current = Found;
    }

    // The hook is tested for null, so lookups also work when no walk services are installed.
    if ((Flags & LookupNoScopePush) == 0 && Walk != nullptr && NsWalkServices.PushScope != nullptr &&
        NsOpensScope(FoundType)) {
        AslStatus Status = NsWalkServices.PushScope(Walk, Current, FoundType);
        if (AslFailure(Status)) return Trace.Exit(Status);
    }
    *Result = Current;
    return Trace.Exit(AE_OK);
}

AslStatus NsGetNode(const char* Pathname, NamespaceNode* PrefixNode, uint32_t Flags, NamespaceNode** Result) {
    VELT_TRACE_ENTRY();
    if (Result == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    if (Pathname == nullptr) {
        *Result = PrefixNode != nullptr ? PrefixNode : RootNode;
        return Trace.Exit(AE_OK);
    }
    if (Pathname[0] == RootPrefix && Pathname[1] == '\0') {
        *Result = RootNode;
        return Trace.Exit(AE_OK);
    }
    std::string Internal;
    AslStatus Status = NsInternalizeName(Pathname, &Internal);
    if (AslFailure(Status)) return Trace.Exit(Status);
    MutexHold Hold(MtxNamespace);
    // There is no walk here whose scope stack could receive the node, so the push is suppressed
    // whatever flags the caller passes.
    Status = NsLookup(PrefixNode, Internal.c_str(), TypeAny, InterpreterMode::Execute, Flags | LookupNoScopePush,
                      nullptr, Result);
    return Trace.Exit(Status);
}

// ---------------------------------------------------------------------------
// Search

AslStatus NsSearchOneScope(uint32_t Name, NamespaceNode* Scope, uint8_t Type, NamespaceNode** Result) {
    (void)Type;  // every type matches; the caller checks the type it wanted
    if (Scope == nullptr || Result == nullptr) return AE_BAD_PARAMETER;
    NamespaceNode* Node = Scope->Child != nullptr ? NsIndexFind(Scope, Name) : nullptr;  // no probe of a leaf
    if (Node == nullptr) return AE_NOT_FOUND;
    // A method alias is replaced by its target here, so callers see the target; a TypeAlias node
    // is returned as it is, and NsLookup follows it only in the middle of a path.
    if (Node->Type == TypeMethodAlias && Node->Object != nullptr) Node = NsGetAliasTarget(Node);
    *Result = Node;
    return AE_OK;
}

// Starts at the parent because NsSearchAndEnter has already tried Scope itself. The nearest
// ancestor with the name wins and hides the same name higher up.
AslStatus NsSearchParentTree(uint32_t Name, NamespaceNode* Scope, uint8_t Type, NamespaceNode** Result) {
    if (Scope == nullptr || Result == nullptr) return AE_BAD_PARAMETER;
    if (Scope->Parent == nullptr) return AE_NOT_FOUND;
    if (NsLocal(Type)) return AE_NOT_FOUND;
    for (NamespaceNode* Ancestor = Scope->Parent; Ancestor != nullptr; Ancestor = Ancestor->Parent) {
        NamespaceNode* Node = nullptr;
        if (AslSuccess(NsSearchOneScope(Name, Ancestor, TypeAny, &Node))) {
            *Result = Node;
            return AE_OK;
        }
    }
    return AE_NOT_FOUND;
}

AslStatus NsSearchAndEnter(uint32_t Name, WalkState* Walk, NamespaceNode* Scope, InterpreterMode Mode,
                           uint8_t Type, uint32_t Flags, NamespaceNode** Result) {
    if (Scope == nullptr || Name == 0 || Result == nullptr) {
        ReportError(SearchModuleName, __LINE__, "Null parameter: Node %p Name 0x%X ReturnNode %p",
                    static_cast<void*>(Scope), Name, static_cast<void*>(Result));
        return AE_BAD_PARAMETER;
    }
    // Repairs the local copy before the search, so a malformed name is found and created under the
    // same repaired spelling.
    if (!NsNameSegIsValid(Name)) UtRepairName(&Name);

    NamespaceNode* Node = nullptr;
    AslStatus Status = NsSearchOneScope(Name, Scope, Type, &Node);
    if (Status != AE_NOT_FOUND) {
        if (AslSuccess(Status)) {
            // The existing node is still handed back with AE_ALREADY_EXISTS, so the caller can
            // examine what is in the way.
            if ((Flags & LookupErrorIfFound) != 0) Status = AE_ALREADY_EXISTS;
            if (Node->Type == TypeAny) Node->Flags |= NodeExternal;
            *Result = Node;
        }
        return Status;
    }

    // Load pass one does not look upward: a name absent from this scope is created here even if an
    // ancestor has the same one.
    if (Mode != InterpreterMode::LoadPass1 && (Flags & LookupSearchParent) != 0) {
        Status = NsSearchParentTree(Name, Scope, Type, &Node);
        if (AslSuccess(Status)) {
            *Result = Node;
            return Status;
        }
    }

    if (Mode == InterpreterMode::Execute) {
        VELT_DEBUG_PRINT(DebugLevelNames, "%4.4s Not found in %p [Not adding]\n", NsNameText(Name),
                         static_cast<void*>(Scope));
        return AE_NOT_FOUND;
    }

    Node = NsCreateNode(Name);
    if (Node == nullptr) return AE_NO_MEMORY;
    // A node first created by a Scope operator, or at the caller's request, is marked external.
    // Walk is tested first because it may be null, as it is for the predefined names.
    if ((Flags & LookupExternal) != 0 ||
        (Walk != nullptr && NsWalkServices.CurrentOpcode != nullptr && NsWalkServices.CurrentOpcode(Walk) == AML_SCOPE_OP)) {
        Node->Flags |= NodeExternal;
    }
    if ((Flags & LookupTemporary) != 0) Node->Flags |= NodeTemporary;
    NsInstallNode(Walk, Scope, Node, Type);
    *Result = Node;
    return AE_OK;
}

}  // namespace velt
