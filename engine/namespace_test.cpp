// Tests of the namespace: name conversion, search rules, predefined names,
// the walk, deletion and owner ids.
#include "engine/namespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/debug.h"
#include "engine/objects.h"
#include "engine/state.h"

namespace velt {
namespace {

// Takes the length from the caller instead of measuring the text, so the expected byte count of an
// internal name is written out beside it: "\\\x2F\x03_SB_PCI0LPC_" is one root byte, two prefix
// bytes and three segments of four, 15 in total. Length must not exceed the literal. Where a
// letter from A to F follows a hex escape, the literals below are split in two, since the escape
// would otherwise swallow that letter as a further digit.
std::string Bytes(const char* Text, size_t Length) { return std::string(Text, Length); }

// ---------------------------------------------------------------------------
// Name conversion

struct InternalizeCase {
    const char* External;
    std::string Internal;
};

// In the expected results segments are upper-cased and padded with '_' to four characters, and the
// root and parent prefixes stay in front. One segment stands alone, two follow the byte 0x2E, and
// three follow 0x2F and a count byte. "^A.B" thus becomes '^', 0x2E, "A___" and "B___", which is 1
// + 1 + 8 = 10 bytes.
TEST(NsInternalizeName, ConvertsExternalNames) {
    const InternalizeCase Cases[] = {
        {"\\_SB.PCI0.LPC", Bytes("\\\x2F\x03_SB_PCI0LPC_", 15)},
        {"ABC.DEF", Bytes("\x2E" "ABC_DEF_", 9)},
        {"^^FOO", "^^FOO_"},
        {"\\", "\\"},
        {"\\\\ABCD", "\\ABCD"},  // further root prefixes are dropped
        {"abcd", "ABCD"},
        {"A", "A___"},
        {"^A.B", Bytes("^\x2E" "A___B___", 10)},
        {"^", "^"},
    };
    for (const InternalizeCase& Case : Cases) {
        std::string Internal;
        ASSERT_EQ(NsInternalizeName(Case.External, &Internal), AE_OK) << Case.External;
        EXPECT_EQ(Internal, Case.Internal) << Case.External;
    }
}

// The calls share one output string that starts as "unchanged", so the last check shows that a
// refused name leaves the caller's string as it was. A segment of five characters is a bad path
// name, while a missing name or a null output is a bad parameter.
TEST(NsInternalizeName, RejectsBadNames) {
    std::string Internal = "unchanged";
    EXPECT_EQ(NsInternalizeName("ABCDE", &Internal), AE_BAD_PATHNAME);
    EXPECT_EQ(NsInternalizeName("\\_SB.PCI00", &Internal), AE_BAD_PATHNAME);
    EXPECT_EQ(NsInternalizeName("", &Internal), AE_BAD_PARAMETER);
    EXPECT_EQ(NsInternalizeName(std::string_view(), &Internal), AE_BAD_PARAMETER);
    EXPECT_EQ(NsInternalizeName("ABCD", nullptr), AE_BAD_PARAMETER);
    EXPECT_EQ(Internal, "unchanged");
}

struct ExternalizeCase {
    std::string Internal;
    const char* External;
};

// Converting back puts the dots in but keeps the '_' padding, so "ABC_" does not become "ABC"
// again. The 0x2E and 0x2F prefixes and the count byte have no counterpart in the external text.
TEST(NsExternalizeName, ConvertsInternalNames) {
    const ExternalizeCase Cases[] = {
        {Bytes("\\\x2E" "ABC_DEF_", 10), "\\ABC_.DEF_"},
        {"\\", "\\"},
        {"^XYZ_", "^XYZ_"},
        {"^^ABCD", "^^ABCD"},
        {Bytes("\\\x2F\x03_SB_PCI0LPC_", 15), "\\_SB_.PCI0.LPC_"},
        {"ABCD", "ABCD"},
        {"", ""},
    };
    for (const ExternalizeCase& Case : Cases) {
        std::string External;
        uint32_t Length = 0;
        ASSERT_EQ(NsExternalizeName(Case.Internal, &Length, &External), AE_OK) << Case.External;
        EXPECT_EQ(External, Case.External);
        // The reported length counts the terminating zero: "\\_SB_.PCI0.LPC_" has 15 characters
        // and must report 16. A caller can therefore use it directly as a buffer size.
        EXPECT_EQ(Length, External.size() + 1) << Case.External;
    }
}

// The length of the view, not the content, must bound the read. The first name announces three
// segments (12 characters) but carries 8, the second needs 8 after 0x2E and has 3, and the third
// is a lone segment with 2 of its 4 characters.
TEST(NsExternalizeName, RejectsTruncatedNames) {
    std::string External;
    EXPECT_EQ(NsExternalizeName(Bytes("\x2F\x03" "ABCDEFGH", 10), nullptr, &External), AE_BAD_PATHNAME);
    EXPECT_EQ(NsExternalizeName(Bytes("\x2E" "ABC", 4), nullptr, &External), AE_BAD_PATHNAME);
    EXPECT_EQ(NsExternalizeName("AB", nullptr, &External), AE_BAD_PATHNAME);
    EXPECT_EQ(NsExternalizeName(std::string_view(), nullptr, &External), AE_BAD_PARAMETER);
    EXPECT_EQ(NsExternalizeName("ABCD", nullptr, nullptr), AE_BAD_PARAMETER);
}

// The names are already upper case and padded to four characters per segment, because the trip
// does not restore anything else: "\\_SB" would come back as "\\_SB_". A null length pointer is
// accepted, so callers that need just the text can leave it out.
TEST(NsExternalizeName, RoundTripsInternalizedNames) {
    for (const char* Name : {"\\_SB_.PCI0.LPC_.EC__", "^^_SB_", "ABCD.EFGH", "\\_GPE"}) {
        std::string Internal;
        std::string External;
        ASSERT_EQ(NsInternalizeName(Name, &Internal), AE_OK);
        ASSERT_EQ(NsExternalizeName(Internal, nullptr, &External), AE_OK);
        EXPECT_EQ(External, Name);
    }
}

// A '!' is accepted in the last place ("ABC!") but not in the second ("A!CD" becomes "A*CD"), so
// validity depends on the position as well as on the character. Lower-case letters are replaced,
// not raised to upper case.
TEST(UtRepairName, ReplacesInvalidCharactersWithWarning) {
    struct Case {
        const char* Name;
        const char* Repaired;
        bool Warns;
    };
    const Case Cases[] = {
        {"AB_9", "AB_9", false}, {"ABC!", "ABC!", false}, {"A!CD", "A*CD", true},
        {"abcd", "****", true},  {"A.B-", "A*B*", true},
    };
    for (const Case& C : Cases) {
        // The repair works in place on four characters. The fifth byte stays zero after the
        // memcpy, which gives the string comparison below its terminator.
        char Name[5] = {};
        std::memcpy(Name, C.Name, 4);
        testing::internal::CaptureStderr();
        UtRepairName(Name);
        std::string Errors = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(Name, C.Repaired);
        EXPECT_EQ(!Errors.empty(), C.Warns) << C.Name;
    }
    // The warning must show the name as it was before the repair. "abcd" reads as 0x64636261
    // because the first character, 'a' (0x61), sits in the lowest byte of the packed name. The
    // text searched for stops before the source line number, so moving the warning within its file
    // does not break the test.
    char Name[5] = "abcd";
    testing::internal::CaptureStderr();
    UtRepairName(Name);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ACPI Warning: Invalid character(s) in name (0x64636261), repaired: [****] (20121220/utstring-"),
              std::string::npos);
}

// The quick check that lets a look-up skip the repair must agree with the
// repair (which warns, even for a '*' it leaves as it is) for every
// character in every place.
TEST(NsNameSegIsValid, AgreesWithTheRepair) {
    for (int Place = 0; Place < 4; ++Place) {
        for (int Character = 0; Character < 256; ++Character) {
            // The three characters not under test stay valid, so a warning can come from the one
            // that was changed. Over both loops this makes 4 * 256 = 1024 names.
            char Name[5] = "AB_9";
            Name[Place] = static_cast<char>(Character);
            // The name must be packed before the repair, which overwrites the buffer. Packed
            // afterwards, the quick check would see the repaired text and the two would seem to
            // disagree.
            uint32_t Seg = NsMakeName(Name);
            testing::internal::CaptureStderr();
            UtRepairName(Name);
            bool Warned = !testing::internal::GetCapturedStderr().empty();
            EXPECT_EQ(NsNameSegIsValid(Seg), !Warned) << "place " << Place << " char " << Character;
        }
    }
}

// ---------------------------------------------------------------------------
// Type properties and names

TEST(NsTypes, NamesAndScopeProperties) {
    EXPECT_STREQ(UtGetTypeName(TypeAny), "Untyped");
    EXPECT_STREQ(UtGetTypeName(TypeResourceField), "ResourceFld");
    EXPECT_STREQ(UtGetTypeName(TypeInvalid), "Invalid");
    // The value after TypeInvalid lies outside the known types and gets a fixed text, so a caller
    // may print an unchecked type number.
    EXPECT_STREQ(UtGetTypeName(31), "UNDEFINED");

    const uint8_t Scopes[] = {TypeDevice, TypeMethod, TypePower, TypeProcessor, TypeThermal,
                              TypeResourceDesc, TypeResourceField, TypeScope};
    // The loop stops short of TypeInvalid because asking NsOpensScope about that value prints an
    // error, which is tested on its own below.
    for (uint8_t Type = 0; Type < TypeInvalid; ++Type) {
        bool Expected = std::find(std::begin(Scopes), std::end(Scopes), Type) != std::end(Scopes);
        EXPECT_EQ(NsOpensScope(Type), Expected) << UtGetTypeName(Type);
        // The two types that count as local are the same two for which
        // UpwardSearchDependsOnModeFlagsAndType expects no search in the parent scopes, even when
        // the caller asks for one.
        EXPECT_EQ(NsLocal(Type), Type == TypeResourceDesc || Type == TypeResourceField) << UtGetTypeName(Type);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(NsOpensScope(TypeInvalid));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Invalid Object Type 0x1E"), std::string::npos);
}

TEST(NsTypes, DescriptorNames) {
    EXPECT_STREQ(UtGetDescriptorName(nullptr), "NULL OBJECT");
    NamespaceNode Node = {};
    Node.RecordKind = RecordKindNode;
    EXPECT_STREQ(UtGetDescriptorName(&Node), "Node");
    Node.RecordKind = RecordKindStateRootParseScope;
    EXPECT_STREQ(UtGetDescriptorName(&Node), "State-RootParseScope");
    // This kind belongs to no known record. It stays set for the UtGetNodeName call that follows,
    // which is why that call yields "####" and not the name of the node.
    Node.RecordKind = 16;
    EXPECT_STREQ(UtGetDescriptorName(&Node), "Not a Descriptor");
    EXPECT_STREQ(UtGetNodeName(&Node), "####");
    EXPECT_STREQ(UtGetNodeName(nullptr), "NULL");
}

// ---------------------------------------------------------------------------
// A namespace with the predefined names

class NamespaceTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the body of the test, so the tests can rely on
    // RootNode and the predefined names being there.
    void SetUp() override { ASSERT_EQ(NsRootInitialize(), AE_OK); }
    // Initialization leaves an existing namespace alone, so whatever a test created has to be
    // removed here. Otherwise the next test would find those nodes, and the checks for exactly
    // nine root names would fail.
    void TearDown() override { EngineResetRun(); }

    // Looks up an external path; Result is the node or nullptr.
    static AslStatus Lookup(const char* Path, uint8_t Type, InterpreterMode Mode, uint32_t Flags,
                            NamespaceNode* Prefix, NamespaceNode** Result) {
        std::string Internal;
        AslStatus Status = NsInternalizeName(Path, &Internal);
        // On a failed conversion Result is left untouched, because it is cleared after this point.
        // Once the conversion succeeds, a null Result means that the look-up itself delivered no
        // node.
        if (AslFailure(Status)) return Status;
        *Result = nullptr;
        // The walk state is null, so nodes created through this helper get no owner id and no
        // scope is pushed. Tests of the walk state hooks, and those that need a raw internal name,
        // call NsLookup directly.
        return NsLookup(Prefix, Internal.c_str(), Type, Mode, Flags, nullptr, Result);
    }

    // Load pass 1 creates missing segments on the way too, so "\\_SB.DEV0.SUB0.LEAF" also makes
    // SUB0, untyped. With LookupNone a name that exists is returned and not reported as an error.
    // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value; on failure the result may be null.
    static NamespaceNode* Create(const char* Path, uint8_t Type, NamespaceNode* Prefix = nullptr) {
        NamespaceNode* Node = nullptr;
        EXPECT_EQ(Lookup(Path, Type, InterpreterMode::LoadPass1, LookupNone, Prefix, &Node), AE_OK) << Path;
        return Node;
    }

    // Follows the Child and Peer links directly, so the result shows the real order of the list
    // and does not depend on the name index. A segment is four characters, hence the explicit
    // length.
    static std::vector<std::string> ChildNames(const NamespaceNode* Parent) {
        std::vector<std::string> Names;
        for (const NamespaceNode* Child = Parent->Child; Child != nullptr; Child = Child->Peer) {
            Names.emplace_back(NsNameText(Child->Name), 4);
        }
        return Names;
    }
};

TEST_F(NamespaceTest, PredefinedNamesInOrderWithObjects) {
    // The order is part of the check: children are appended to the list, so it shows the order in
    // which the predefined names were created.
    EXPECT_EQ(ChildNames(RootNode),
              (std::vector<std::string>{"_GPE", "_PR_", "_SB_", "_SI_", "_TZ_", "_REV", "_OS_", "_GL_", "_OSI"}));
    EXPECT_EQ(RootNode->Type, TypeDevice);
    EXPECT_EQ(RootNode->Name, NsMakeName("\\___"));
    EXPECT_STREQ(UtGetNodeName(RootNode), "\"\\\" ");

    struct Expect {
        const char* Path;
        uint8_t Type;
    };
    const Expect Types[] = {{"\\_GPE", TypeScope}, {"\\_PR_", TypeScope}, {"\\_SB_", TypeDevice},
                            {"\\_SI_", TypeScope}, {"\\_TZ_", TypeDevice}, {"\\_REV", TypeInteger},
                            {"\\_OS_", TypeString}, {"\\_GL_", TypeMutex}, {"\\_OSI", TypeMethod}};
    for (const Expect& E : Types) {
        NamespaceNode* Node = nullptr;
        ASSERT_EQ(NsGetNode(E.Path, nullptr, LookupNone, &Node), AE_OK) << E.Path;
        EXPECT_EQ(Node->Type, E.Type) << E.Path;
    }
    NamespaceNode* Node = nullptr;
    ASSERT_EQ(NsGetNode("\\_REV", nullptr, LookupNone, &Node), AE_OK);
    EXPECT_EQ(NsGetAttachedObject(Node)->Integer.Value, 5u);
    ASSERT_EQ(NsGetNode("\\_OS_", nullptr, LookupNone, &Node), AE_OK);
    EXPECT_STREQ(NsGetAttachedObject(Node)->String.Text, "Microsoft Windows NT");
    EXPECT_EQ(NsGetAttachedObject(Node)->RefCount, 1u);  // the creator's reference was released
    ASSERT_EQ(NsGetNode("\\_GL_", nullptr, LookupNone, &Node), AE_OK);
    // The node must hold the very object that the global points to. A separate mutex object of
    // equal content would leave the name and the engine locking different things.
    EXPECT_EQ(NsGetAttachedObject(Node), GlobalLockMutex);
    EXPECT_EQ(GlobalLockMutex->Mutex.SyncLevel, 0u);
    ASSERT_EQ(NsGetNode("\\_OSI", nullptr, LookupNone, &Node), AE_OK);
    EXPECT_EQ(Node->Value, 1u);
    EXPECT_EQ(NsGetAttachedObject(Node)->Method.ArgumentCount, 1u);
    ASSERT_EQ(NsGetNode("\\_GPE", nullptr, LookupNone, &Node), AE_OK);
    EXPECT_EQ(GpeScopeNode, Node);

    // A second initialization changes nothing.
    EXPECT_EQ(NsRootInitialize(), AE_OK);
    EXPECT_EQ(ChildNames(RootNode).size(), 9u);
}

// After termination a look-up must fail with its own status instead of following the null root,
// even for a name that was predefined. The second initialization shows that the globals were reset
// well enough to build the nine names again, and the fixture then deletes that new namespace.
TEST_F(NamespaceTest, TerminateReleasesPredefinedObjects) {
    NsTerminate();
    EXPECT_EQ(RootNode, nullptr);
    EXPECT_EQ(GlobalLockMutex, nullptr);  // deleting the global lock mutex clears it
    NamespaceNode* Node = nullptr;
    EXPECT_EQ(NsLookup(nullptr, "_SB_", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node),
              AE_NO_NAMESPACE);
    ASSERT_EQ(NsRootInitialize(), AE_OK);
    EXPECT_EQ(ChildNames(RootNode).size(), 9u);
}

// With a null path the prefix node itself is the answer, or the root if there is no prefix either.
// A lone "\\" leads to the root whatever the prefix is. A malformed path and a missing name give
// different statuses, so callers can tell them apart.
TEST_F(NamespaceTest, GetNodeSpecialPaths) {
    NamespaceNode* Sb = Create("\\_SB.PCI0", TypeDevice);
    NamespaceNode* Node = nullptr;
    EXPECT_EQ(NsGetNode(nullptr, Sb, LookupNone, &Node), AE_OK);
    EXPECT_EQ(Node, Sb);
    EXPECT_EQ(NsGetNode(nullptr, nullptr, LookupNone, &Node), AE_OK);
    EXPECT_EQ(Node, RootNode);
    EXPECT_EQ(NsGetNode("\\", Sb, LookupNone, &Node), AE_OK);
    EXPECT_EQ(Node, RootNode);
    EXPECT_EQ(NsGetNode("ABCDE", nullptr, LookupNone, &Node), AE_BAD_PATHNAME);
    EXPECT_EQ(NsGetNode("\\NONE", nullptr, LookupNone, &Node), AE_NOT_FOUND);
}

// XYZW exists in _SB_ but not in its child DEV0, so a look-up that starts in DEV0 can succeed only
// by climbing to the parent. The table varies the mode, the flag and the type one after the other
// to show that each can decide the outcome.
TEST_F(NamespaceTest, UpwardSearchDependsOnModeFlagsAndType) {
    NamespaceNode* Sb = nullptr;
    ASSERT_EQ(NsGetNode("\\_SB_", nullptr, LookupNone, &Sb), AE_OK);
    NamespaceNode* Target = Create("\\_SB.XYZW", TypeInteger);
    NamespaceNode* Dev = Create("\\_SB.DEV0", TypeDevice);

    struct Case {
        InterpreterMode Mode;
        uint8_t Type;
        uint32_t Flags;
        AslStatus Status;
        bool FindsParentName;
    };
    const Case Cases[] = {
        {InterpreterMode::LoadPass2, TypeAny, LookupSearchParent, AE_OK, true},
        {InterpreterMode::Execute, TypeAny, LookupSearchParent, AE_OK, true},
        {InterpreterMode::Execute, TypeAny, LookupNone, AE_NOT_FOUND, false},
        {InterpreterMode::Execute, TypeResourceDesc, LookupSearchParent, AE_NOT_FOUND, false},
        {InterpreterMode::Execute, TypeResourceField, LookupSearchParent, AE_NOT_FOUND, false},
    };
    for (const Case& C : Cases) {
        NamespaceNode* Node = nullptr;
        EXPECT_EQ(Lookup("XYZW", C.Type, C.Mode, C.Flags, Dev, &Node), C.Status);
        if (C.FindsParentName) {
            EXPECT_EQ(Node, Target);
        }
    }
    // The pass 2 case could have created XYZW in DEV0 had the upward search missed it, so the
    // empty child list confirms that the search comes before the creation.
    EXPECT_EQ(Dev->Child, nullptr);  // nothing was created so far

    // Load pass 1 never searches upward: the name is created in the scope.
    NamespaceNode* Node = nullptr;
    ASSERT_EQ(Lookup("XYZW", TypeInteger, InterpreterMode::LoadPass1, LookupSearchParent, Dev, &Node), AE_OK);
    EXPECT_NE(Node, Target);
    EXPECT_EQ(Node->Parent, Dev);
    EXPECT_EQ(Node->Type, TypeInteger);
    (void)Sb;
}

// SUB0 lies in DEV0, which lies in _SB_, where XYZW is. The look-ups start from SUB0 and show that
// a prefix or a second segment switches the upward search off, even with LookupSearchParent set.
TEST_F(NamespaceTest, PrefixedAndMultiSegmentNamesFollowTheExactPath) {
    NamespaceNode* Target = Create("\\_SB.XYZW", TypeInteger);
    NamespaceNode* Dev = Create("\\_SB.DEV0", TypeDevice);
    NamespaceNode* Sub = Create("\\_SB.DEV0.SUB0", TypeDevice);
    NamespaceNode* Node = nullptr;
    // "\XYZW" is only looked for in the root, "^XYZW" only in DEV0.
    EXPECT_EQ(Lookup("^XYZW", TypeAny, InterpreterMode::Execute, LookupSearchParent, Sub, &Node), AE_NOT_FOUND);
    EXPECT_EQ(Lookup("\\XYZW", TypeAny, InterpreterMode::Execute, LookupSearchParent, Sub, &Node), AE_NOT_FOUND);
    // Two carets climb from SUB0 to DEV0 and then to _SB_, so the name is found there without an
    // upward search.
    EXPECT_EQ(Lookup("^^XYZW", TypeAny, InterpreterMode::Execute, LookupNone, Sub, &Node), AE_OK);
    EXPECT_EQ(Node, Target);
    // _SB_ is a child of the root and not of SUB0. A path of several segments must start in the
    // given scope, so its first segment is not looked for further up.
    EXPECT_EQ(Lookup("_SB.XYZW", TypeAny, InterpreterMode::Execute, LookupSearchParent, Sub, &Node), AE_NOT_FOUND);
    EXPECT_EQ(Lookup("\\_SB.DEV0.SUB0", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_OK);
    EXPECT_EQ(Node, Sub);
    // A prefix node that opens no scope is replaced by its enclosing scope.
    NamespaceNode* Int = Create("\\_SB.DEV0.INT0", TypeInteger);
    // INT0 is an integer and opens no scope, so the search moves to its parent DEV0 and finds SUB0
    // there.
    EXPECT_EQ(Lookup("SUB0", TypeAny, InterpreterMode::Execute, LookupNone, Int, &Node), AE_OK);
    EXPECT_EQ(Node, Sub);
    // With this flag INT0 itself is taken as the scope. It has no children, so the same name is
    // not found.
    EXPECT_EQ(Lookup("SUB0", TypeAny, InterpreterMode::Execute, LookupPrefixIsScope, Int, &Node), AE_NOT_FOUND);
    (void)Dev;
}

TEST_F(NamespaceTest, ExecuteNeverCreatesLoadCreatesMissingSegments) {
    NamespaceNode* Node = nullptr;
    EXPECT_EQ(Lookup("\\AAAA.BBBB.CCCC", TypeMutex, InterpreterMode::Execute, LookupNone, nullptr, &Node),
              AE_NOT_FOUND);
    EXPECT_EQ(ChildNames(RootNode).size(), 9u);

    // The same path that Execute refused is now built in full. The requested type goes to the last
    // segment alone; the two above it stay untyped until something declares them.
    ASSERT_EQ(Lookup("\\AAAA.BBBB.CCCC", TypeMutex, InterpreterMode::LoadPass2, LookupNone, nullptr, &Node),
              AE_OK);
    EXPECT_EQ(Node->Type, TypeMutex);
    EXPECT_EQ(NsGetExternalPathname(Node), "\\AAAA.BBBB.CCCC");
    EXPECT_EQ(Node->Parent->Type, TypeAny);
    EXPECT_EQ(Node->Parent->Parent->Type, TypeAny);

    // Finding an untyped node marks it external.
    NamespaceNode* Found = nullptr;
    ASSERT_EQ(Lookup("\\AAAA", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Found), AE_OK);
    EXPECT_NE(Found->Flags & NodeExternal, 0);

    // Flags of created nodes.
    ASSERT_EQ(Lookup("\\EXT0", TypeDevice, InterpreterMode::LoadPass1, LookupExternal | LookupTemporary, nullptr,
                     &Node),
              AE_OK);
    // Equality, unlike the bit test above, also shows that no further flag is set on a new node.
    EXPECT_EQ(Node->Flags, NodeExternal | NodeTemporary);
}

// The caller gets the existing node together with the error status, so it can still look at the
// earlier declaration or go on with it.
TEST_F(NamespaceTest, ErrorIfFoundReturnsTheExistingNode) {
    NamespaceNode* Existing = Create("\\_SB.DEV0", TypeDevice);
    NamespaceNode* Node = nullptr;
    EXPECT_EQ(Lookup("\\_SB.DEV0", TypeDevice, InterpreterMode::LoadPass1, LookupErrorIfFound, nullptr, &Node),
              AE_ALREADY_EXISTS);
    EXPECT_EQ(Node, Existing);
    // Only the last segment is checked.
    EXPECT_EQ(Lookup("\\_SB.DEV1", TypeDevice, InterpreterMode::LoadPass1, LookupErrorIfFound, nullptr, &Node),
              AE_OK);
}

// A null prefix starts at the root, which has no parent, so one caret is already too many.
TEST_F(NamespaceTest, TooManyParentPrefixes) {
    NamespaceNode* Node = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(NsLookup(nullptr, "^", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_NOT_FOUND);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ACPI Error: ACPI path has too many parent prefixes (^) - reached beyond root node"),
              std::string::npos);
    EXPECT_EQ(NsLookup(nullptr, "ABCD", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, nullptr),
              AE_BAD_PARAMETER);
    // Segments missing before the terminator.
    EXPECT_EQ(NsLookup(nullptr, "\x2F\x03" "ABCD", TypeAny, InterpreterMode::LoadPass1, LookupNone, nullptr, &Node),
              AE_BAD_PATHNAME);
    EXPECT_EQ(ChildNames(RootNode).size(), 9u);
}

// A different type does not make a look-up fail: the node is returned and a warning names both
// types. Asking for TypeScope on the same integer is accepted in silence, so the second half
// expects no output.
TEST_F(NamespaceTest, TypeMismatchWarnsAndContinues) {
    Create("\\_SB.INT0", TypeInteger);
    NamespaceNode* Node = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Lookup("\\_SB.INT0", TypeString, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_OK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ACPI Warning: NsLookup: Type mismatch on INT0 (Integer), searching for (String)"),
              std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Lookup("\\_SB.INT0", TypeScope, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(NamespaceTest, AliasesInPaths) {
    NamespaceNode* Dev = Create("\\_SB.DEV0", TypeDevice);
    NamespaceNode* Child = Create("\\_SB.DEV0.CHLD", TypeInteger);
    NamespaceNode* Alias = Create("\\_SB.ALI0", TypeAlias);
    // An alias keeps the target node in its Object field, hence the cast. A path that passes
    // through the alias goes on in the target, so CHLD is found under DEV0 although ALI0 has no
    // children of its own.
    Alias->Object = reinterpret_cast<OperandObject*>(Dev);
    NamespaceNode* Node = nullptr;
    EXPECT_EQ(Lookup("\\_SB.ALI0.CHLD", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_OK);
    EXPECT_EQ(Node, Child);

    NamespaceNode* Empty = Create("\\_SB.ALI1", TypeAlias);
    // An alias without a target cannot be followed. The status differs from that of a missing
    // name, and the alias node is handed back so that the caller can name it.
    EXPECT_EQ(Lookup("\\_SB.ALI1.CHLD", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node),
              AE_NOT_EXIST);
    EXPECT_EQ(Node, Empty);

    // A MethodAlias found in a scope stands for its target.
    NamespaceNode* Method = Create("\\_SB.MTH0", TypeMethod);
    NamespaceNode* MethodAlias = Create("\\_SB.MAL0", TypeMethodAlias);
    MethodAlias->Object = reinterpret_cast<OperandObject*>(Method);
    EXPECT_EQ(Lookup("\\_SB.MAL0", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_OK);
    EXPECT_EQ(Node, Method);
    // These pointers were stored without taking a reference. Deleting a node releases what is
    // attached to it, so both fields are cleared before the fixture takes the namespace down.
    Alias->Object = nullptr;
    MethodAlias->Object = nullptr;
}

// The '-' in the second place is replaced and the '!' in the last place is kept. The node carries
// the repaired name, so path names built from it later show "\\A*B!" and not the text that was
// looked up.
TEST_F(NamespaceTest, RepairedNamesAreStoredRepaired) {
    NamespaceNode* Node = nullptr;
    testing::internal::CaptureStderr();
    ASSERT_EQ(NsLookup(nullptr, "\\A-B!", TypeInteger, InterpreterMode::LoadPass1, LookupNone, nullptr, &Node),
              AE_OK);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(NsGetExternalPathname(Node), "\\A*B!");
}

TEST_F(NamespaceTest, ManyChildrenKeepOrderAndAreFound) {
    NamespaceNode* Scope = Create("\\BIG_", TypeDevice);
    constexpr uint32_t Count = 20000;
    std::vector<NamespaceNode*> Nodes;
    for (uint32_t I = 0; I < Count; ++I) {
        char Name[5];
        std::snprintf(Name, sizeof(Name), "N%03X", I & 0xFFF);
        // Three hex digits give 4096 names per letter, so the first character, a placeholder until
        // here, changes with each block. I = 5000 is 0x1388 and becomes "B388"; 20000 names reach
        // the letter E.
        Name[0] = static_cast<char>('A' + I / 0x1000);
        NamespaceNode* Node = nullptr;
        // With LookupErrorIfFound a repeated name would fail, so each success proves that a new
        // node was made and that the index did not report a wrong match.
        ASSERT_EQ(NsSearchAndEnter(NsMakeName(Name), nullptr, Scope, InterpreterMode::LoadPass1, TypeInteger,
                                   LookupErrorIfFound, &Node),
                  AE_OK);
        Nodes.push_back(Node);
    }
    uint32_t Index = 0;
    for (NamespaceNode* Child = Scope->Child; Child != nullptr; Child = Child->Peer) {
        // Checked before Nodes is read, so a list that is too long or runs in a circle ends the
        // test instead of reading past the vector. A list that is too short is caught by the count
        // after the loop.
        ASSERT_LT(Index, Count);
        EXPECT_EQ(Child, Nodes[Index++]);
    }
    EXPECT_EQ(Index, Count);
    // A step of 997 samples 21 children spread from the first to number 19940, enough to reach the
    // beginning, middle and end of the list.
    for (uint32_t I = 0; I < Count; I += 997) {
        NamespaceNode* Node = nullptr;
        ASSERT_EQ(NsSearchOneScope(Nodes[I]->Name, Scope, TypeAny, &Node), AE_OK);
        EXPECT_EQ(Node, Nodes[I]);
    }
}

// The same names under many scopes share the child index; deleting every
// other scope's children moves the entries that follow them in the index,
// and every name left must still be found under its own scope only.
TEST_F(NamespaceTest, SameNamesUnderManyScopesSurviveDeletions) {
    // 600 scopes with the same 40 names make 24000 entries that differ in their parent alone, so a
    // look-up that compared just the name would return a child of the wrong scope.
    constexpr uint32_t Scopes = 600;
    constexpr uint32_t Names = 40;
    NamespaceNode* Parent = Create("\\PAR_", TypeDevice);
    std::vector<NamespaceNode*> ScopeNodes;
    for (uint32_t S = 0; S < Scopes; ++S) {
        char Name[5];
        std::snprintf(Name, sizeof(Name), "S%03X", S);
        NamespaceNode* Scope = nullptr;
        ASSERT_EQ(NsSearchAndEnter(NsMakeName(Name), nullptr, Parent, InterpreterMode::LoadPass1, TypeDevice,
                                   LookupNone, &Scope),
                  AE_OK);
        ScopeNodes.push_back(Scope);
        for (uint32_t N = 0; N < Names; ++N) {
            std::snprintf(Name, sizeof(Name), "C%03X", N);
            NamespaceNode* Child = nullptr;
            ASSERT_EQ(NsSearchAndEnter(NsMakeName(Name), nullptr, Scope, InterpreterMode::LoadPass1, TypeInteger,
                                       LookupErrorIfFound, &Child),
                      AE_OK);
        }
    }
    // Removes the children of 300 scopes, 12000 entries. The scope nodes themselves stay, so
    // ScopeNodes remains usable for the look-ups below.
    for (uint32_t S = 0; S < Scopes; S += 2) NsDeleteChildren(ScopeNodes[S]);
    for (uint32_t S = 0; S < Scopes; ++S) {
        for (uint32_t N = 0; N < Names; ++N) {
            char Name[5];
            std::snprintf(Name, sizeof(Name), "C%03X", N);
            NamespaceNode* Node = nullptr;
            AslStatus Status = NsSearchOneScope(NsMakeName(Name), ScopeNodes[S], TypeAny, &Node);
            if (S % 2 == 0) {
                ASSERT_EQ(Status, AE_NOT_FOUND) << S << " " << N;
            } else {
                ASSERT_EQ(Status, AE_OK) << S << " " << N;
                // Finding a node is not enough here, as the name exists in many scopes; the parent
                // shows that it is the right one.
                EXPECT_EQ(Node->Parent, ScopeNodes[S]);
                EXPECT_EQ(Node->Name, NsMakeName(Name));
            }
        }
    }
}

// A namespace taken apart and built again (as the disassembler's second parse
// does) reuses the records, so a scope of the new namespace may sit where one
// of the old one was: it must find only the names it was given since.
TEST_F(NamespaceTest, ANamespaceBuiltAgainFindsOnlyItsOwnNames) {
    constexpr uint32_t Count = 3000;  // enough for the index to grow several times
    auto NameOf = [](uint32_t I) {
        char Name[5];
        std::snprintf(Name, sizeof(Name), "N%03X", I);
        return NsMakeName(Name);
    };
    // The assertion inside leaves just this lambda when it fails, not the test that calls it. The
    // return type must stay void for the same macro to compile.
    auto Fill = [&](NamespaceNode* Scope, uint32_t Step) {
        for (uint32_t I = 0; I < Count; I += Step) {
            NamespaceNode* Node = nullptr;
            ASSERT_EQ(NsSearchAndEnter(NameOf(I), nullptr, Scope, InterpreterMode::LoadPass1, TypeInteger,
                                       LookupErrorIfFound, &Node),
                      AE_OK);
        }
    };
    for (uint32_t Round = 0; Round < 3; ++Round) {
        NamespaceNode* Scope = Create("\\BIG_", TypeDevice);
        NamespaceNode* Other = Create("\\OTHR", TypeDevice);
        // The steps 1, 2 and 3 declare 3000, 1500 and 1000 names. N001 exists in the first round
        // alone, so an entry left over from it would show up as a false match in the second.
        const uint32_t Step = Round + 1;  // each round declares fewer names than the one before
        Fill(Scope, Step);
        for (uint32_t I = 0; I < Count; ++I) {
            NamespaceNode* Node = nullptr;
            AslStatus Status = NsSearchOneScope(NameOf(I), Scope, TypeAny, &Node);
            ASSERT_EQ(Status, I % Step == 0 ? AE_OK : AE_NOT_FOUND) << Round << " " << I;
            if (Status == AE_OK) {
                EXPECT_EQ(Node->Parent, Scope);
                EXPECT_EQ(Node->Name, NameOf(I));
            }
            // OTHR has no children in any round, so a hit here would mean that the index matched a
            // name without regard to its parent.
            ASSERT_EQ(NsSearchOneScope(NameOf(I), Other, TypeAny, &Node), AE_NOT_FOUND);
        }
        // Frees the records of this round so that the next one can reuse them, and the root is
        // then built again so that Create has a place to start. After the last round this leaves a
        // valid namespace for TearDown.
        NsTerminate();
        ASSERT_EQ(NsRootInitialize(), AE_OK);
        EXPECT_EQ(ChildNames(RootNode).size(), 9u);
    }
}

TEST_F(NamespaceTest, ExternalPathnames) {
    NamespaceNode* Lpc = Create("\\_SB.PCI0.LPC", TypeDevice);
    EXPECT_EQ(NsGetExternalPathname(Lpc), "\\_SB_.PCI0.LPC_");
    EXPECT_EQ(NsGetExternalPathname(RootNode), "\\");
    EXPECT_EQ(NsGetExternalPathname(nullptr), "");

    char Buffer[16];
    ASSERT_EQ(NsHandleToPathname(Lpc, Buffer, sizeof(Buffer)), AE_OK);
    EXPECT_STREQ(Buffer, "\\_SB_.PCI0.LPC_");
    ASSERT_EQ(NsHandleToPathname(RootNode, Buffer, sizeof(Buffer)), AE_OK);
    EXPECT_STREQ(Buffer, "\\");
    testing::internal::CaptureStderr();
    // The path has 15 characters and needs 16 bytes with its terminator, so the full buffer fits
    // exactly and a size of 15 is one byte short. The call must fail instead of cutting the path.
    EXPECT_EQ(NsHandleToPathname(Lpc, Buffer, 15), AE_BUFFER_OVERFLOW);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not construct external pathname"),
              std::string::npos);
}

// ---------------------------------------------------------------------------
// Walk

struct WalkRecord {
    std::vector<std::string> Visited;
    // Compared with the full four-character segment, so a node written as "A" in a path must be
    // given here as "A___". A null pointer switches the comparison off; the same holds for StopAt.
    const char* DepthAt = nullptr;
    const char* StopAt = nullptr;
    AslStatus StopStatus = AE_OK;
};

// The visit is recorded before a steering status is returned, so the node at which a walk is cut
// or stopped is still the last one it added. Context must point to a WalkRecord.
AslStatus RecordVisit(NamespaceNode* Node, uint32_t Level, void* Context, void** ReturnValue) {
    (void)ReturnValue;
    auto* Record = static_cast<WalkRecord*>(Context);
    std::string Name(NsNameText(Node->Name), 4);
    Record->Visited.push_back(Name + ":" + std::to_string(Level));
    if (Record->DepthAt != nullptr && Name == Record->DepthAt) return AE_CTRL_DEPTH;
    if (Record->StopAt != nullptr && Name == Record->StopAt) return Record->StopStatus;
    return AE_OK;
}

class NamespaceWalkTest : public NamespaceTest {
protected:
    void SetUp() override {
        NamespaceTest::SetUp();
        // The walks below start here. Below TOP_ there are eight nodes: A with A1, A2 and A2's
        // child A21, then B with B1, and C with C1.
        Start = Create("\\TOP_", TypeDevice);
        Create("\\TOP.A___", TypeDevice);
        Create("\\TOP.A.A1__", TypeInteger);
        Create("\\TOP.A.A2__", TypeDevice);
        Create("\\TOP.A.A2.A21_", TypeInteger);
        Create("\\TOP.B___", TypeDevice);
        Create("\\TOP.B.B1__", TypeInteger);
        NamespaceNode* Temp = Create("\\TOP.C___", TypeDevice);
        Create("\\TOP.C.C1__", TypeInteger);
        // Set after C1 was created, so C alone carries the flag. A walk that passes over temporary
        // nodes must then also leave out C1, which is not marked itself.
        Temp->Flags |= NodeTemporary;
    }
    NamespaceNode* Start = nullptr;
};

// The start node is not visited and its children have level 1. A node comes before its children,
// and these come before its next sibling. The plain walk sees six nodes; asking for temporary ones
// adds C and C1.
TEST_F(NamespaceWalkTest, PreOrderWithLevels) {
    WalkRecord Record;
    ASSERT_EQ(NsWalkNamespace(Start, 0, RecordVisit, &Record), AE_OK);
    EXPECT_EQ(Record.Visited, (std::vector<std::string>{"A___:1", "A1__:2", "A2__:2", "A21_:3", "B___:1",
                                                        "B1__:2"}));
    WalkRecord WithTemporary;
    ASSERT_EQ(NsWalkNamespace(Start, NsWalkTemporary, RecordVisit, &WithTemporary), AE_OK);
    EXPECT_EQ(WithTemporary.Visited.size(), 8u);
    EXPECT_EQ(WithTemporary.Visited.back(), "C1__:2");
}

// AE_CTRL_DEPTH skips the children of the node and goes on with its sibling, so B follows A
// directly. AE_CTRL_TERMINATE ends the walk early but counts as success, after A, A1 and A2.
// Another failure status ends the walk and is passed on to the caller unchanged.
TEST_F(NamespaceWalkTest, CallbackStatusesSteerTheWalk) {
    WalkRecord Depth;
    Depth.DepthAt = "A___";
    ASSERT_EQ(NsWalkNamespace(Start, 0, RecordVisit, &Depth), AE_OK);
    EXPECT_EQ(Depth.Visited, (std::vector<std::string>{"A___:1", "B___:1", "B1__:2"}));

    WalkRecord Terminate;
    Terminate.StopAt = "A2__";
    Terminate.StopStatus = AE_CTRL_TERMINATE;
    EXPECT_EQ(NsWalkNamespace(Start, 0, RecordVisit, &Terminate), AE_OK);
    EXPECT_EQ(Terminate.Visited.size(), 3u);

    WalkRecord Failure;
    Failure.StopAt = "A1__";
    Failure.StopStatus = AE_NO_MEMORY;
    EXPECT_EQ(NsWalkNamespace(Start, 0, RecordVisit, &Failure), AE_NO_MEMORY);
    EXPECT_EQ(Failure.Visited.size(), 2u);

    // The root marker walks the whole namespace.
    WalkRecord All;
    ASSERT_EQ(NsWalkNamespace(NsRootMarker, 0, RecordVisit, &All), AE_OK);
    EXPECT_EQ(All.Visited.front(), "_GPE:1");
    // Nine predefined names, then TOP_ and its six descendants that are not hidden by the
    // temporary C.
    EXPECT_EQ(All.Visited.size(), 9u + 7u);
}

TEST_F(NamespaceWalkTest, UnlockFlagReleasesTheMutexAroundCallbacks) {
    // NsWalkUnlock expects the caller to hold the namespace mutex: it is given up while the
    // callback runs and held again when the walk returns, which the checks below confirm. The
    // callback reports AE_ERROR if it finds the mutex taken, and that would end the walk with this
    // status.
    ASSERT_EQ(UtAcquireMutex(MtxNamespace), AE_OK);
    auto Check = [](NamespaceNode*, uint32_t, void*, void**) -> AslStatus {
        return UtGetMutexInfo(MtxNamespace)->OwnerId == MutexNotAcquired ? AE_OK : AE_ERROR;
    };
    EXPECT_EQ(NsWalkNamespace(Start, NsWalkUnlock, Check, nullptr), AE_OK);
    EXPECT_NE(UtGetMutexInfo(MtxNamespace)->OwnerId, MutexNotAcquired);
    EXPECT_EQ(UtReleaseMutex(MtxNamespace), AE_OK);
}

// ---------------------------------------------------------------------------
// Objects on nodes and deletion

TEST_F(NamespaceTest, AttachAndDetachCountReferences) {
    NamespaceNode* Node = Create("\\_SB.INT0", TypeInteger);
    OperandObject* Object = UtCreateIntegerObject(7);
    ASSERT_EQ(NsAttachObject(Node, Object, TypeInteger), AE_OK);
    EXPECT_EQ(Object->RefCount, 2u);
    EXPECT_EQ(NsAttachObject(Node, Object, TypeInteger), AE_OK);  // already attached: no change
    EXPECT_EQ(Object->RefCount, 2u);
    EXPECT_EQ(NsGetAttachedObject(Node), Object);

    // A node given as the object stands for its attached object and type.
    NamespaceNode* Other = Create("\\_SB.INT1", TypeAny);
    ASSERT_EQ(NsAttachObject(Other, reinterpret_cast<OperandObject*>(Node), TypeAny), AE_OK);
    EXPECT_EQ(Other->Object, Object);
    EXPECT_EQ(Other->Type, TypeInteger);
    EXPECT_EQ(Object->RefCount, 3u);

    NsDetachObject(Other);
    EXPECT_EQ(Other->Object, nullptr);
    // Detaching also takes back the type that the node had received from the object, so it is
    // untyped again.
    EXPECT_EQ(Other->Type, TypeAny);
    EXPECT_EQ(Object->RefCount, 2u);
    UtRemoveReference(Object);
    EXPECT_EQ(Object->RefCount, 1u);  // still held by the node

    testing::internal::CaptureStderr();
    EXPECT_EQ(NsAttachObject(nullptr, Object, TypeInteger), AE_BAD_PARAMETER);
    EXPECT_EQ(NsAttachObject(Node, nullptr, TypeInteger), AE_BAD_PARAMETER);
    // An operand object passed off as a node is recognized by its record kind and refused, and the
    // error names the kind that was found.
    EXPECT_EQ(NsAttachObject(reinterpret_cast<NamespaceNode*>(Object), Object, TypeInteger), AE_BAD_PARAMETER);
    EXPECT_EQ(NsGetAttachedObject(nullptr), nullptr);
    EXPECT_EQ(NsGetType(nullptr), TypeAny);
    std::string Errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(Errors.find("ACPI Error: Null NamedObj handle"), std::string::npos);
    EXPECT_NE(Errors.find("ACPI Error: Null object, but type not ACPI_TYPE_ANY"), std::string::npos);
    EXPECT_NE(Errors.find("[Operand]"), std::string::npos);
    EXPECT_NE(Errors.find("ACPI Warning: Null Node ptr"), std::string::npos);
    EXPECT_NE(Errors.find("ACPI Warning: Null Node parameter"), std::string::npos);
}

// The creator's reference is kept during the deletion so that the count can still be read
// afterwards. It must fall from 2 to 1, which shows that the leaf released its object exactly
// once.
TEST_F(NamespaceTest, DeletingASubtreeReleasesObjectsAndForgetsNames) {
    NamespaceNode* Dev = Create("\\_SB.DEV0", TypeDevice);
    NamespaceNode* Leaf = Create("\\_SB.DEV0.SUB0.LEAF", TypeInteger);
    OperandObject* Object = UtCreateIntegerObject(1);
    ASSERT_EQ(NsAttachObject(Leaf, Object, TypeInteger), AE_OK);
    ASSERT_EQ(Object->RefCount, 2u);

    // Removes what lies below DEV0 but not DEV0 itself, so Dev can still be used to check the
    // links.
    NsDeleteNamespaceSubtree(Dev);
    EXPECT_EQ(Dev->Child, nullptr);
    EXPECT_EQ(Object->RefCount, 1u);
    UtRemoveReference(Object);

    NamespaceNode* Node = nullptr;
    EXPECT_EQ(Lookup("\\_SB.DEV0.SUB0", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node),
              AE_NOT_FOUND);
    // A new child of the same name is found, not the deleted one.
    NamespaceNode* Again = Create("\\_SB.DEV0.SUB0", TypeDevice);
    EXPECT_EQ(Lookup("\\_SB.DEV0.SUB0", TypeAny, InterpreterMode::Execute, LookupNone, nullptr, &Node), AE_OK);
    EXPECT_EQ(Node, Again);
    EXPECT_EQ(Dev->Child, Again);
    EXPECT_EQ(Again->Peer, nullptr);
}

// NsDeleteChildren works on one level and expects children that have none of their own. LEAF sits
// below SUB0, so an error is printed, yet the child list of DEV0 is emptied all the same. To
// remove a deeper tree, use NsDeleteNamespaceSubtree as in the test above.
TEST_F(NamespaceTest, DeleteChildrenReportsGrandchildren) {
    NamespaceNode* Dev = Create("\\_SB.DEV0", TypeDevice);
    Create("\\_SB.DEV0.SUB0.LEAF", TypeInteger);
    testing::internal::CaptureStderr();
    NsDeleteChildren(Dev);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ACPI Error: Found a grandchild! P="), std::string::npos);
    EXPECT_EQ(Dev->Child, nullptr);
}

TEST_F(NamespaceTest, InstallTakesOwnerIdFromTheWalkState) {
    NsWalkStateServices Saved = NsWalkServices;
    // Static because the hooks are lambdas without captures, as plain function pointers require,
    // and such a lambda cannot reach an ordinary local variable.
    static NamespaceNode* InstalledUnder = nullptr;
    NsWalkServices.OwnerId = [](const WalkState*) -> uint8_t { return 0x42; };
    // The opcode reported here is what makes the new node count as external further down.
    NsWalkServices.CurrentOpcode = [](const WalkState*) -> uint16_t { return 0x10; };
    NsWalkServices.NodeInstalled = [](WalkState*, NamespaceNode* Parent) { InstalledUnder = Parent; };
    auto* Walk = reinterpret_cast<WalkState*>(&InstalledUnder);  // any non-null walk state
    NamespaceNode* Node = nullptr;
    ASSERT_EQ(NsLookup(nullptr, "\\NEW_", TypeDevice, InterpreterMode::LoadPass1, LookupNoScopePush, Walk, &Node),
              AE_OK);
    // The hooks are global to the process, so they are put back before the checks and before the
    // look-up without a walk state.
    NsWalkServices = Saved;
    EXPECT_EQ(Node->OwnerId, 0x42);
    EXPECT_EQ(InstalledUnder, RootNode);
    EXPECT_NE(Node->Flags & NodeExternal, 0);  // created under a Scope operator
    ASSERT_EQ(NsLookup(nullptr, "\\NEW2", TypeDevice, InterpreterMode::LoadPass1, LookupNone, nullptr, &Node),
              AE_OK);
    EXPECT_EQ(Node->OwnerId, 0);
}

// Five look-ups must lead to three pushes: the first DEV0, the second DEV0 through the type of the
// node it finds, and TZ00. INT0 opens no scope, and DEV1 is looked up with LookupNoScopePush.
TEST_F(NamespaceTest, ScopePushOnlyForScopeTypesWithoutNoScopePush) {
    NsWalkStateServices Saved = NsWalkServices;
    static std::vector<uint8_t> Pushed;
    // The vector is static and keeps its content when the test is repeated in one process, so it
    // has to be emptied first.
    Pushed.clear();
    NsWalkServices.PushScope = [](WalkState*, NamespaceNode*, uint8_t Type) -> AslStatus {
        Pushed.push_back(Type);
        // A failing push must become the result of NsLookup. The type is recorded before the
        // failure, so TypeThermal still appears in the expected list.
        return Type == TypeThermal ? AE_NO_MEMORY : AE_OK;
    };
    auto* Walk = reinterpret_cast<WalkState*>(&Pushed);
    NamespaceNode* Node = nullptr;
    EXPECT_EQ(NsLookup(nullptr, "\\DEV0", TypeDevice, InterpreterMode::LoadPass1, LookupNone, Walk, &Node), AE_OK);
    EXPECT_EQ(NsLookup(nullptr, "\\INT0", TypeInteger, InterpreterMode::LoadPass1, LookupNone, Walk, &Node), AE_OK);
    EXPECT_EQ(NsLookup(nullptr, "\\DEV1", TypeDevice, InterpreterMode::LoadPass1, LookupNoScopePush, Walk, &Node),
              AE_OK);
    // Type 0 takes the found node's type.
    EXPECT_EQ(NsLookup(nullptr, "\\DEV0", TypeAny, InterpreterMode::Execute, LookupNone, Walk, &Node), AE_OK);
    EXPECT_EQ(NsLookup(nullptr, "\\TZ00", TypeThermal, InterpreterMode::LoadPass1, LookupNone, Walk, &Node),
              AE_NO_MEMORY);
    NsWalkServices = Saved;
    EXPECT_EQ(Pushed, (std::vector<uint8_t>{TypeDevice, TypeDevice, TypeThermal}));
}

// ---------------------------------------------------------------------------
// Owner ids

TEST(UtAllocateOwnerId, HandsOutIdsUntilExhausted) {
    // Owner ids are global and this test runs without the fixture, so it resets them itself at the
    // start and again at the end. The numbers checked below depend on beginning with none handed
    // out.
    UtResetOwnerIds();
    uint8_t First = 0;
    uint8_t Second = 0;
    ASSERT_EQ(UtAllocateOwnerId(&First), AE_OK);
    ASSERT_EQ(UtAllocateOwnerId(&Second), AE_OK);
    EXPECT_EQ(First, 1);
    EXPECT_EQ(Second, 2);

    testing::internal::CaptureStderr();
    // First still holds 1. An id is not handed out into a variable that already has one, because
    // the old id would be lost without being released, so callers must start from zero.
    EXPECT_EQ(UtAllocateOwnerId(&First), AE_ALREADY_EXISTS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Owner ID [0x01] already exists"), std::string::npos);

    std::vector<uint8_t> Ids;
    // Two ids are taken, and 253 more (3 to 255) use up the range. Zero is not handed out, as it
    // stands for no owner.
    for (uint32_t I = 2; I < 255; ++I) {
        uint8_t Id = 0;
        ASSERT_EQ(UtAllocateOwnerId(&Id), AE_OK);
        Ids.push_back(Id);
    }
    EXPECT_EQ(Ids.back(), 255);
    uint8_t Extra = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(UtAllocateOwnerId(&Extra), AE_OWNER_ID_LIMIT);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Could not allocate new OwnerId (255 max), AE_OWNER_ID_LIMIT"),
              std::string::npos);
    EXPECT_EQ(Extra, 0);

    // A released id is found again after wrapping around.
    uint8_t Released = 100;
    // Releasing also sets the caller's variable to zero, so it can be passed to an allocation
    // again. Extra may be used for the next one because the failed call left it at zero.
    UtReleaseOwnerId(&Released);
    EXPECT_EQ(Released, 0);
    ASSERT_EQ(UtAllocateOwnerId(&Extra), AE_OK);
    EXPECT_EQ(Extra, 100);
    UtResetOwnerIds();
}

// A namespace still in place when the process ends is deleted then: the
// child's exit runs the leak check of a sanitized build, which fails the exit
// status when the predefined _OS_ string (or anything else) is left behind.
TEST(NsRootInitializeDeathTest, NamespaceLeftAtExitIsDeleted) {
    // In this style the child runs the test program afresh instead of continuing from a fork, so
    // it starts without a namespace left by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through std::exit, which runs the clean-up registered for process exit;
    // there is no fixture to delete the namespace first. Codes 2 and 3 tell a failed
    // initialization from a missing _OS_ node, and both differ from the expected 0.
    EXPECT_EXIT(
        {
            if (AslFailure(NsRootInitialize())) std::exit(2);
            NamespaceNode* Os = nullptr;
            if (AslFailure(NsGetNode("\\_OS_", nullptr, LookupNone, &Os)) || Os == nullptr) std::exit(3);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velt
