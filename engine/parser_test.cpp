// Tests for the AML parser: encodings, tree shape, recovery and bad lengths.
#include "engine/parser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/state.h"

namespace velt {
namespace {

// The state borrows the bytes, so the vector must outlive it. Range end and package end are both
// the end of the vector, which makes the whole vector the enclosing package for the limit checks.
ParserState StateOver(const std::vector<uint8_t>& Bytes) {
    ParserState State{};
    State.RangeStart = State.Cursor = Bytes.data();
    State.RangeEnd = State.PackageEnd = Bytes.data() + Bytes.size();
    return State;
}

struct PkgLenCase {
    std::vector<uint8_t> Bytes;
    uint32_t Length;
};

// The low four bits of a multi-byte lead come first, then each following byte adds eight higher
// bits. {0x41, 0x04} gives 1 + (0x04 << 4) = 0x41, and {0x80, 0x00, 0x01} gives 1 << 12 = 0x1000.
// A single byte holds the length in its low six bits, hence at most 63.
TEST(PsPackageLength, DecodesEveryEncodingSize) {
    const PkgLenCase Cases[] = {
        {{0x00}, 0},          {{0x3F}, 63},
        {{0x41, 0x04}, 0x41}, {{0x4F, 0xFF}, 0xFFF},
        {{0x7F, 0xFF}, 0xFFF},  // bits 5-4 of a multi-byte lead are ignored
        {{0x80, 0x00, 0x01}, 0x1000},
        {{0xC0, 0x00, 0x00, 0x01}, 0x100000},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0x0FFFFFFF},
    };
    for (const auto& C : Cases) {
        ParserState State = StateOver(C.Bytes);
        uint32_t Length = 0;
        ASSERT_EQ(PsGetNextPackageLength(&State, &Length), AE_OK) << testing::PrintToString(C.Bytes);
        EXPECT_EQ(Length, C.Length) << testing::PrintToString(C.Bytes);
        // Each case holds nothing but its length bytes, so a cursor short of the end would mean
        // that the lead's byte count was misread.
        EXPECT_EQ(State.Cursor, State.RangeEnd) << "all length bytes consumed";
    }
}

TEST(PsPackageLength, RejectsTruncatedAndOverlongPackages) {
    // Lead byte announces more bytes than remain.
    std::vector<uint8_t> Short = {0xC0, 0x01};
    // A lead of 0xC0 calls for three more bytes and only one is there.
    ParserState State = StateOver(Short);
    uint32_t Length = 0;
    EXPECT_EQ(PsGetNextPackageLength(&State, &Length), AE_AML_PACKAGE_LIMIT);
    // A failed read leaves the cursor on the lead byte, not somewhere inside the encoding.
    EXPECT_EQ(State.Cursor, Short.data());

    // A package end beyond the enclosing package, and one before its own length bytes.
    for (std::vector<uint8_t> Bytes : {std::vector<uint8_t>{0x05, 0, 0}, std::vector<uint8_t>{0x40, 0x00, 0}}) {
        // A package length counts from its own lead byte. 0x05 would end two bytes past this
        // three-byte vector, while {0x40, 0x00} decodes to 0, less than the two bytes that encode
        // it.
        ParserState Outer = StateOver(Bytes);
        const uint8_t* End = nullptr;
        EXPECT_EQ(PsGetNextPackageEnd(&Outer, &End), AE_AML_PACKAGE_LIMIT) << testing::PrintToString(Bytes);
    }
    // The boundary case: length 3 from offset 0 ends exactly where the enclosing package ends,
    // which is still allowed.
    std::vector<uint8_t> Exact = {0x03, 0, 0};
    ParserState Fits = StateOver(Exact);
    const uint8_t* End = nullptr;
    ASSERT_EQ(PsGetNextPackageEnd(&Fits, &End), AE_OK);
    EXPECT_EQ(End, Exact.data() + 3);
}

// Length is the count of bytes the scan consumes, prefixes and counts included, and matters only
// when Status is AE_OK. NullName tells whether the scan hands back a null start pointer.
struct NameCase {
    std::vector<uint8_t> Bytes;
    AslStatus Status;
    uint32_t Length;
    bool NullName;
};

// Lengths cover the whole encoded form: the 0x2F case takes 2 + 3 * 4 = 14 bytes. The trailing 'X'
// after ABCD shows that a plain name stops after four characters. A root prefix followed by a null
// name is a real name, unlike a bare 0x00, so its start pointer is not null.
TEST(PsNameString, ScansEveryForm) {
    const NameCase Cases[] = {
        {{0x5C, 0x00}, AE_OK, 2, false},  // root, null name
        {{0x00}, AE_OK, 1, true},         // bare null name
        {{'A', 'B', 'C', 'D', 'X'}, AE_OK, 4, false},
        {{'^', '^', 'A', 'B', 'C', 'D'}, AE_OK, 6, false},
        {{0x2E, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, AE_OK, 9, false},
        {{0x2F, 0x03, 'A', 'A', 'A', 'A', 'B', 'B', 'B', 'B', 'C', 'C', 'C', 'C'}, AE_OK, 14, false},
        {{0x5C, 0x2F, 0x00}, AE_OK, 3, false},
        {{'A', 'B'}, AE_AML_BAD_NAME, 0, false},
        {{0x2F, 0x03, 'A', 'B', 'C', 'D'}, AE_AML_BAD_NAME, 0, false},
        {{0x2E, 'A', 'B', 'C', 'D'}, AE_AML_BAD_NAME, 0, false},
        {{0x5C}, AE_AML_BAD_NAME, 0, false},
        {{'^', '^', '^'}, AE_AML_BAD_NAME, 0, false},
    };
    for (const auto& C : Cases) {
        ParserState State = StateOver(C.Bytes);
        const uint8_t* Start = nullptr;
        ASSERT_EQ(PsGetNextNamestring(&State, &Start), C.Status) << testing::PrintToString(C.Bytes);
        // After a failure neither the cursor nor Start is checked, and the zero Length in those
        // rows stands for nothing.
        if (C.Status != AE_OK) continue;
        EXPECT_EQ(static_cast<uint32_t>(State.Cursor - C.Bytes.data()), C.Length) << testing::PrintToString(C.Bytes);
        EXPECT_EQ(Start == nullptr, C.NullName) << testing::PrintToString(C.Bytes);
    }
}

// ---------------------------------------------------------------------------
// Whole parses over hand-written AML, keeping the tree.

class ParseTree : public testing::Test {
protected:
    // Pass 1 enters names below the namespace root, so the root has to exist before the first
    // parse.
    void SetUp() override { ASSERT_EQ(NsRootInitialize(), AE_OK); }
    void TearDown() override {
        // Root may still be null when a test never got as far as parsing; PsDeleteParseTree
        // returns at once for null.
        PsDeleteParseTree(Root);
        EngineResetRun();
    }

    // Parses Aml in the given pass; the tree stays under Root.
    AslStatus Parse(const std::vector<uint8_t>& Aml, uint8_t Pass, uint32_t ExtraFlags = WalkDisassemble) {
        // Deleting the previous tree lets a test parse more than once, but op pointers taken from
        // the earlier tree are dead afterwards. The namespace is left alone, so names entered by
        // one call are there for the next. Ops keep pointers into Aml, so the vector must live as
        // long as those are read.
        PsDeleteParseTree(Root);
        Root = PsCreateScopeOp(Aml.data());
        WalkState* Walk = DsCreateWalkState(1, nullptr, nullptr, nullptr);
        EXPECT_NE(Walk, nullptr);
        EXPECT_EQ(DsInitAmlWalk(Walk, Root, nullptr, Aml.data(), static_cast<uint32_t>(Aml.size()), nullptr, Pass),
                  AE_OK);
        // Without clearing WalkDeleteTree the parse would be free to delete the ops it finishes,
        // and the tests would have no tree to look at. Passing 0 for ExtraFlags runs a pass
        // without the disassembler flag.
        Walk->WalkFlags = (Walk->WalkFlags & ~WalkDeleteTree) | ExtraFlags;
        return PsParseAml(Walk);
    }

    // "Opcode(child, child...)" for a subtree, with values of literals and
    // names of declarations, so a whole tree compares as one string.
    static std::string Shape(const ParseOp* Op) {
        // The name is copied into a string before any recursion because PsGetOpName can return a
        // shared buffer that a later call overwrites. It also cuts names to 15 characters, which
        // "OperationRegion" just fits.
        std::string Text = PsGetOpName(Op);
        char Buffer[32];
        switch (Op->AmlCode) {
            case AML_BYTECONST_OP: case AML_WORDCONST_OP: case AML_DWORDCONST_OP: case AML_NAMEDFIELD_OP:
            case AML_RESERVEDFIELD_OP: case AML_ACCESSFIELD_OP:
                // Values print as bare upper-case hex, so 0x80 appears as "=80" in the expected
                // strings.
                std::snprintf(Buffer, sizeof(Buffer), "=%llX", static_cast<unsigned long long>(Op->Value.Integer));
                Text += Buffer;
                break;
            default: break;
        }
        // The flags are tested before Name is read because a generic op's record has only the
        // common part. A deferred op without a name, such as the Package under PKG0, has 0 here
        // and gets no suffix.
        if ((Op->OpFlags & (ParseOpNamed | ParseOpDeferred)) != 0 && Op->Name != 0) {
            Text += ":" + std::string(NsNameText(Op->Name), 4);
        }
        // Exactly four bytes are taken, which suits the single-segment paths used in these tests.
        // A null name has no string and prints as a bare "-NamePath-".
        if (Op->AmlCode == AML_NAMEPATH_OP && Op->Value.String != nullptr) {
            Text += ":" + std::string(Op->Value.String, 4);
        }
        if ((Op->OpFlags & ParseOpTarget) != 0) Text += "!";
        // PsGetChild gives null for opcodes that take no arguments, so the value of a literal is
        // not followed as if it were an argument list.
        const ParseOp* Child = PsGetChild(Op);
        if (Child != nullptr) {
            Text += "(";
            for (; Child != nullptr; Child = Child->Next) {
                Text += Shape(Child);
                if (Child->Next != nullptr) Text += ",";
            }
            Text += ")";
        }
        return Text;
    }

    // Expected strings begin with "Scope:\___" because PsCreateScopeOp gives the root op that
    // name.
    std::string RootShape() const { return Shape(Root); }

    ParseOp* Root = nullptr;
};

// A deleted tree gives back every op of both forms, each once: the next
// tree is made of exactly those records (a reparse then needs no more memory
// than the first parse), none lost and none handed out twice.
TEST(ParseTreeDeletion, GivesEveryOpBackOnceForTheNextTree) {
    // Both op caches are emptied first so that no spare record from an earlier test can be handed
    // out in place of one from this tree.
    constexpr uint32_t Names = 300;
    (void)UtPurgeCache(UtGetCache(CacheId::Parse));
    (void)UtPurgeCache(UtGetCache(CacheId::ParseExt));
    ParseOp* Root = PsAllocOp(AML_SCOPE_OP, 0);
    ASSERT_NE(Root, nullptr);
    // Addresses are kept as plain pointers because they are compared after the ops are gone and
    // must not be read through.
    std::set<const void*> Freed = {Root};
    for (uint32_t I = 0; I < Names; ++I) {
        ParseOp* Name = PsAllocOp(AML_NAME_OP, I);
        ParseOp* Value = PsAllocOp(AML_BYTECONST_OP, I);
        ASSERT_TRUE(Name != nullptr && Value != nullptr);
        PsAppendArg(Name, Value);
        PsAppendArg(Root, Name);
        Freed.insert({Name, Value});
    }
    // 300 names, 300 values and the root make 601 different addresses; a smaller set would mean
    // that allocation itself had repeated a record.
    ASSERT_EQ(Freed.size(), 2 * Names + 1);
    PsDeleteParseTree(Root);
#ifndef VELT_SINGLE_RECORDS  // records of their own are given back to the heap
    std::vector<ParseOp*> Again;
    std::set<const void*> Taken;
    // One more than Names, since the root scope op came from the same cache as the Name ops: 301
    // records of the named form, then 300 of the common form.
    for (uint32_t I = 0; I <= Names; ++I) Again.push_back(PsAllocOp(AML_NAME_OP, I));
    for (uint32_t I = 0; I < Names; ++I) Again.push_back(PsAllocOp(AML_BYTECONST_OP, I));
    for (ParseOp* Op : Again) {
        // 601 records that all belong to the freed set, with no repeats, must be exactly that set.
        EXPECT_TRUE(Freed.count(Op) == 1) << "a record the tree did not hold: " << Op;
        EXPECT_TRUE(Taken.insert(Op).second) << "a record handed out twice: " << Op;
        // Freeing is fine inside this loop because every allocation was made before it began;
        // freeing between allocations would let a record come back twice.
        PsFreeOp(Op);
    }
#endif
}

// The tail a caller keeps for an argument list is trusted only while it is
// still the list's last op under that parent: a tail left behind by a list
// that grew without it, or one of another parent, must not cut the list.
TEST(ArgumentTail, AppendsAtTheTrueEndWhateverTheTailSays) {
    // Each case spoils the tail in a way that a different test in PsAppendArg has to catch: a null
    // tail, a tail whose Next is set, and a tail whose Parent is another op.
    enum class Stale { None, Middle, OtherParent };
    for (Stale Kind : {Stale::None, Stale::Middle, Stale::OtherParent}) {
        ParseOp* Root = PsAllocOp(AML_SCOPE_OP, 0);
        ParseOp* Other = PsAllocOp(AML_SCOPE_OP, 0);
        ASSERT_TRUE(Root != nullptr && Other != nullptr);
        ParseOp* Tail = nullptr;
        std::vector<ParseOp*> Expected;
        for (uint32_t I = 0; I < 3; ++I) {
            Expected.push_back(PsAllocOp(AML_BYTECONST_OP, I));
            PsAppendArg(Root, Expected.back(), &Tail);
            ASSERT_EQ(Tail, Expected.back());
        }
        ParseOp* Foreign = PsAllocOp(AML_BYTECONST_OP, 9);
        PsAppendArg(Other, Foreign, nullptr);
        // Two more ops reach the list without the tail.
        Expected.push_back(PsAllocOp(AML_BYTECONST_OP, 3));
        // This append passes no tail, so Tail still points at op 2 while op 3 now follows it. For
        // Middle, linking op 4 straight after op 2 would drop op 3 from the list.
        PsAppendArg(Root, Expected.back());
        if (Kind == Stale::None) Tail = nullptr;
        // Foreign is the last op of its own list, so its null Next looks right and only its Parent
        // shows that it does not belong to Root.
        if (Kind == Stale::OtherParent) Tail = Foreign;
        Expected.push_back(PsAllocOp(AML_BYTECONST_OP, 4));
        PsAppendArg(Root, Expected.back(), &Tail);
        // A stale tail is repaired by the append, so the next append can use it without walking
        // the list.
        EXPECT_EQ(Tail, Expected.back());
        std::vector<ParseOp*> Seen;
        for (ParseOp* Arg = PsGetChild(Root); Arg != nullptr; Arg = Arg->Next) {
            Seen.push_back(Arg);
            EXPECT_EQ(Arg->Parent, Root);
        }
        EXPECT_EQ(Seen, Expected) << "case " << static_cast<int>(Kind);
        EXPECT_EQ(Root->ArgCount, Expected.size());
        // Had the foreign tail been trusted, op 4 would hang behind Foreign in the list of Other.
        EXPECT_EQ(PsGetChild(Other), Foreign);
        EXPECT_EQ(Foreign->Next, nullptr);
        PsDeleteParseTree(Root);
        PsDeleteParseTree(Other);
    }
}

// The records of a deleted tree come back in the order the tree was freed
// (its ops after their arguments, in the order of the arguments), so that
// the next tree lies in memory in the order its walks visit it.
TEST(ParseTreeDeletion, GivesOpsBackInTheOrderTheyWereFreed) {
    constexpr uint32_t Names = 100;
    (void)UtPurgeCache(UtGetCache(CacheId::Parse));
    (void)UtPurgeCache(UtGetCache(CacheId::ParseExt));
    ParseOp* Root = PsAllocOp(AML_SCOPE_OP, 0);
    ASSERT_NE(Root, nullptr);
    std::vector<ParseOp*> NamedOrder;  // named part: each Name, then the root
    std::vector<ParseOp*> CommonOrder;  // common part: each value
    for (uint32_t I = 0; I < Names; ++I) {
        ParseOp* Name = PsAllocOp(AML_NAME_OP, I);
        ParseOp* Value = PsAllocOp(AML_BYTECONST_OP, I);
        ASSERT_TRUE(Name != nullptr && Value != nullptr);
        PsAppendArg(Name, Value);
        PsAppendArg(Root, Name);
        NamedOrder.push_back(Name);
        CommonOrder.push_back(Value);
    }
    // The root was allocated first but is freed last, after all its arguments, so its record comes
    // at the end of the named chain.
    NamedOrder.push_back(Root);
    PsDeleteParseTree(Root);
#ifndef VELT_SINGLE_RECORDS  // records of their own are given back to the heap
    // Nothing is freed until both loops are done, since a record given back early could be handed
    // out again and upset the order. AML_NAME_OP also serves for the root's record because only
    // the address is compared and both opcodes draw on the same cache.
    for (size_t I = 0; I < NamedOrder.size(); ++I) {
        ParseOp* Op = PsAllocOp(AML_NAME_OP, 0);
        EXPECT_EQ(Op, NamedOrder[I]) << "named op " << I;
    }
    for (size_t I = 0; I < CommonOrder.size(); ++I) {
        ParseOp* Op = PsAllocOp(AML_BYTECONST_OP, 0);
        EXPECT_EQ(Op, CommonOrder[I]) << "common op " << I;
    }
    // The loops above took these same records out again, so the old pointers name live ops once
    // more.
    for (ParseOp* Op : NamedOrder) PsFreeOp(Op);
    for (ParseOp* Op : CommonOrder) PsFreeOp(Op);
#endif
}

TEST_F(ParseTree, BuildsNamesArgumentsFieldListsAndDeferredMethodBody) {
    const std::vector<uint8_t> Aml = {
        0x08, 'A', 'B', 'C', 'D', 0x0A, 0x12,                    // Name (ABCD, 0x12)
        0x14, 0x08, 'M', 'T', 'H', '0', 0x02, 0xA4, 0x68,        // Method (MTH0, 2) { Return (Arg0) }
        0x5B, 0x80, 'R', 'E', 'G', '0', 0x01, 0x0A, 0x80, 0x0A, 0x04,  // OperationRegion (REG0, SystemIO, 0x80, 4)
        0x5B, 0x81, 0x10, 'R', 'E', 'G', '0', 0x01,              // Field (REG0, ByteAcc, NoLock, Preserve)
        'F', 'L', 'D', '0', 0x08,                                //   FLD0, 8
        0x00, 0x04,                                              //   , 4
        0x01, 0x00, 0x00,                                        //   AccessAs (AnyAcc)
        0x08, 'P', 'K', 'G', '0', 0x12, 0x04, 0x02, 0x01, 0x00,  // Name (PKG0, Package () {One, Zero})
    };
    // Pass 1 leaves deferred parts unparsed: the Method holds only its flags byte and the Package
    // only its element count, while One and Zero do not appear.
    ASSERT_EQ(Parse(Aml, 1, 0), AE_OK);
    EXPECT_EQ(RootShape(),
              "Scope:\\___(Name:ABCD(ByteConst=12),Method:MTH0(ByteConst=2),"
              "OperationRegion:REG0(ByteConst=1,ByteConst=80,ByteConst=4),"
              "Field(-NamePath-:REG0,ByteConst=1,-NamedField-=8:FLD0,-ReservedField-=4,-AccessField-=0),"
              "Name:PKG0(Package(ByteConst=2)))");

    const ParseOp* Method = PsGetArg(Root, 1);
    // The method starts at offset 7 and its length 8 counts from offset 8, so it ends at 16. The
    // body begins at 14, after opcode, length, name and flags, which leaves two bytes.
    ASSERT_EQ(Method->Length, 2u);
    EXPECT_EQ(Method->Data, Aml.data() + 14) << "body starts after the flags byte";
    const ParseOp* Package = PsGetArg(PsGetArg(Root, 4), 0);
    // Name (PKG0) starts at offset 45, and its opcode and four name characters put the package
    // opcode at 50. The length of 5 is that opcode plus the 4 bytes its package length counts.
    EXPECT_EQ(Package->Data, Aml.data() + 50) << "deferred package starts at its opcode";
    EXPECT_EQ(Package->Length, 5u);
    const ParseOp* Region = PsGetArg(Root, 2);
    EXPECT_EQ(Region->Data, Aml.data() + 16);
    // A region's data spans the whole declaration, from the 0x5B prefix at offset 16 to the last
    // operand byte at 26.
    EXPECT_EQ(Region->Length, 11u);

    // Pass 1 entered the names; the method got its argument count.
    NamespaceNode* Node = nullptr;
    ASSERT_EQ(NsGetNode("\\MTH0", nullptr, 0, &Node), AE_OK);
    EXPECT_EQ(Node->Type, TypeMethod);
    ASSERT_NE(NsGetAttachedObject(Node), nullptr);
    EXPECT_EQ(NsGetAttachedObject(Node)->Method.ArgumentCount, 2);
    ASSERT_EQ(NsGetNode("\\FLD0", nullptr, 0, &Node), AE_OK);
    EXPECT_EQ(Node->Type, TypeRegionField);
    ASSERT_EQ(NsGetNode("\\PKG0", nullptr, 0, &Node), AE_OK);
    EXPECT_EQ(Node->Type, TypePackage);
}

TEST_F(ParseTree, MarksTargetsAndReadsTwoByteCompareOpsAsTwoOps) {
    const std::vector<uint8_t> Aml = {
        0x72, 0x60, 0x01, 'A', 'B', 'C', 'D',  // Add (Local0, One, ABCD)
        0x76, 0x60,                            // Decrement (Local0)
        0x75, 0x61,                            // Increment (Local1)
        0xA6, 0x01, 0x00,                      // LNotEqual (One, Zero)
        0x92, 0x93, 0x01, 0x00,                // LNot (LEqual (One, Zero))
    };
    // The bytes 0x92 0x93 must stay an LNot holding an LEqual and not fold into one LNotEqual,
    // which has the separate opcode 0xA6 here. Add marks its third operand as the target;
    // Increment marks its operand while Decrement does not.
    ASSERT_EQ(Parse(Aml, 1), AE_OK);
    EXPECT_EQ(RootShape(),
              "Scope:\\___(Add(Local0,One,-NamePath-:ABCD!),Decrement(Local0),Increment(Local1!),"
              "LNotEqual(One,Zero),LNot(LEqual(One,Zero)))");
}

TEST_F(ParseTree, UnresolvedNamesAndNullNamesParseInLoadPasses) {
    const std::vector<uint8_t> Aml = {
        0x70, 'F', 'W', 'D', '0', 0x00,  // Store (FWD0, Zero-length null target)
        0x08, 'F', 'W', 'D', '0', 0x01,  // Name (FWD0, One)
    };
    // FWD0 is used before its declaration, and a load pass has to accept that, as the name may be
    // entered further on in the table.
    ASSERT_EQ(Parse(Aml, 1), AE_OK);
    EXPECT_EQ(RootShape(), "Scope:\\___(Store(-NamePath-:FWD0,-NamePath-!),Name:FWD0(One))");
    const ParseOp* NullTarget = PsGetArg(PsGetArg(Root, 0), 1);
    EXPECT_EQ(NullTarget->Value.String, nullptr);
}

TEST_F(ParseTree, MethodCallsTakeTheirArgumentsInPass2) {
    const std::vector<uint8_t> Aml = {
        0x14, 0x07, 'M', 'T', 'H', '0', 0x02, 0xA3,  // Method (MTH0, 2) { Noop }
        'M', 'T', 'H', '0', 0x01, 0x0A, 0x02,        // MTH0 (One, 2)
        0x01,                                        // One
    };
    ASSERT_EQ(Parse(Aml, 1), AE_OK);
    // The order matters: pass 1 enters MTH0 with two arguments, and pass 2 needs that count to
    // know where the call ends. It takes One and 2, and the last One stays a sibling of the call.
    ASSERT_EQ(Parse(Aml, 2), AE_OK);
    EXPECT_EQ(RootShape(),
              "Scope:\\___(Method:MTH0(ByteConst=2),-MethodCall-(-NamePath-:MTH0,One,ByteConst=2),One)");
}

// Reported offsets include the 36-byte ACPI table header, so the first byte of Aml is at 0x0024.
// The byte 0x5B at 0x0025 joins with 0xFF into one unknown opcode; both bytes are skipped together
// and parsing resumes at the Name.
TEST_F(ParseTree, UnknownOpcodesAreSkippedWithContext) {
    const std::vector<uint8_t> Aml = {0x02, 0x5B, 0xFF, 0x08, 'A', 'B', 'C', 'D', 0x00};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    AslStatus Status = Parse(Aml, 2);
    std::string Out = testing::internal::GetCapturedStdout();
    std::string Err = testing::internal::GetCapturedStderr();
    // Both captures are collected before this assertion, so a failing parse cannot leave the
    // output streams redirected.
    ASSERT_EQ(Status, AE_OK);
    EXPECT_EQ(RootShape(), "Scope:\\___(Name:ABCD(Zero))");
    EXPECT_NE(Err.find("ACPI Error: Unknown opcode 0x02 at table offset 0x0024, ignoring"), std::string::npos) << Err;
    EXPECT_NE(Err.find("Unknown opcode 0x5BFF at table offset 0x0025, ignoring"), std::string::npos) << Err;
    EXPECT_NE(Out.find("/*\nError: Unknown opcode 0x02 at table offset 0x0024, context:\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("  0024: 02 5B FF 08"), std::string::npos) << Out;
    EXPECT_NE(Out.find(" */\n"), std::string::npos);

    // Pass 1 skips them silently.
    NsTerminate();
    // The namespace is rebuilt so that the ABCD declared by the first parse is not already present
    // in the second.
    ASSERT_EQ(NsRootInitialize(), AE_OK);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parse(Aml, 1), AE_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct BadAmlCase {
    const char* What;
    std::vector<uint8_t> Aml;
    AslStatus Status;
};

TEST_F(ParseTree, TruncatedAndLyingLengthsEndTheParseWithAStatus) {
    // Lengths count from their own first byte. In the missing operand case the scope ends at 1 + 5
    // = 6, so Add has only Local0 and the Name behind it lies outside. The inner Device claims to
    // end at 6 + 0x10 = 22 while its parent ends at 1 + 6 = 7. The connection buffer claims 0x3F
    // bytes from offset 10 in a field that ends at 11.
    const BadAmlCase Cases[] = {
        {"method length past the range", {0x14, 0x20, 'M', 'T', 'H', '0', 0x00}, AE_AML_PACKAGE_LIMIT},
        {"truncated declared name", {0x08, 'A', 'B'}, AE_AML_BAD_NAME},
        {"multi-name count larger than the bytes", {0x08, 0x2F, 0x05, 'A', 'B', 'C', 'D'}, AE_AML_BAD_NAME},
        {"string without terminator", {0x08, 'A', 'B', 'C', 'D', 0x0D, 'x', 'y'}, AE_AML_PACKAGE_LIMIT},
        {"truncated DWordConst", {0x08, 'A', 'B', 'C', 'D', 0x0C, 0x01, 0x02}, AE_AML_PACKAGE_LIMIT},
        {"truncated PkgLength", {0x10, 0xC0}, AE_AML_PACKAGE_LIMIT},
        {"inner package past its parent",
         {0x10, 0x06, 0x5C, 0x00, 0x5B, 0x82, 0x10, 'D', 'E', 'V', '0', 0, 0, 0, 0, 0, 0, 0, 0},
         AE_AML_PACKAGE_LIMIT},
        {"operands missing at the package end", {0x10, 0x05, 0x5C, 0x00, 0x72, 0x60, 0x08, 'A', 'B', 'C', 'D', 0x00},
         AE_AML_NO_OPERAND},
        {"field element length past the field", {0x5B, 0x81, 0x0A, 'R', 'E', 'G', '0', 0x01, 'F', 'L', 'D', '0', 0xC0},
         AE_AML_PACKAGE_LIMIT},
        {"connection buffer past the field",
         {0x5B, 0x81, 0x09, 'R', 'E', 'G', '0', 0x01, 0x02, 0x11, 0x3F},
         AE_AML_PACKAGE_LIMIT},
    };
    for (const auto& C : Cases) {
        // Error text is captured only to keep it out of the test log; the status is what counts
        // here.
        testing::internal::CaptureStderr();
        AslStatus Pass1 = Parse(C.Aml, 1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Pass1, C.Status) << C.What << ": " << FormatStatus(Pass1);
        // A parse may enter names before it fails, and several cases declare the same ones, so
        // each case starts from a fresh namespace.
        NsTerminate();
        ASSERT_EQ(NsRootInitialize(), AE_OK);
    }
}

}  // namespace
}  // namespace velt
