// Tests for the load passes: objects they create, and both passes over the
// DSDT and SSDTs of the real-table corpus.
#include "engine/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/tables.h"
#include "engine/state.h"

namespace velt {
namespace {

// A definition block around Body (the header is not checked by the parser).
std::vector<uint8_t> Table(const std::vector<uint8_t>& Body) {
    // The header starts as zeros and gets just three fields: the signature without its terminator,
    // the revision in byte 8, and the total length at offset 4. The length is written last because
    // it covers header and body together.
    std::vector<uint8_t> Image(TableHeaderSize, 0);
    std::copy(std::begin("SSDT"), std::begin("SSDT") + 4, Image.begin());
    Image[8] = 2;
    for (uint8_t Byte : Body) Image.push_back(Byte);
    PutU32Le(Image.data() + 4, static_cast<uint32_t>(Image.size()));
    return Image;
}

// Each test starts from a newly initialized root namespace and resets the engine afterwards, so
// names from one test do not reach the next.
class LoadPasses : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(NsRootInitialize(), AE_OK); }
    void TearDown() override { EngineResetRun(); }
    // Runs pass 1 and then pass 2 over the same image. A failure in pass 1 is returned at once and
    // pass 2 does not run. The image must stay alive as long as the test looks at objects, since
    // strings point into it.
    AslStatus Load(const std::vector<uint8_t>& Image) {
        AslStatus Status = NsParseTableImage(Image.data(), static_cast<uint32_t>(Image.size()), 1, 1);
        if (Status != AE_OK) return Status;
        return NsParseTableImage(Image.data(), static_cast<uint32_t>(Image.size()), 1, 2);
    }
    // Turns any lookup failure into null, so a test can assert that a name is absent as easily as
    // that it is there.
    static NamespaceNode* Find(const char* Path) {
        NamespaceNode* Node = nullptr;
        return NsGetNode(Path, nullptr, 0, &Node) == AE_OK ? Node : nullptr;
    }
};

TEST_F(LoadPasses, CreateObjectsForDeclarations) {
    const std::vector<uint8_t> Image = Table({
        0x08, 'I', 'N', 'T', '0', 0x0B, 0x34, 0x12,             // Name (INT0, 0x1234)
        0x08, 'S', 'T', 'R', '0', 0x0D, 'h', 'i', 0x00,         // Name (STR0, "hi")
        0x5B, 0x01, 'M', 'T', 'X', '0', 0x03,                   // Mutex (MTX0, 3)
        0x14, 0x06, 'S', 'E', 'R', '0', 0x0B,                   // Method (SER0, 3, Serialized)
        0x5B, 0x82, 0x0F, 'D', 'E', 'V', '0',                   // Device (DEV0) {
        0x5B, 0x80, 'R', 'E', 'G', '0', 0x20, 0x00, 0x0A, 0x10, //   OperationRegion (REG0, 0x20, 0, 16) }
        0x10, 0x14, 'D', 'E', 'V', '0',                         // Scope (DEV0) {
        0x5B, 0x81, 0x0D, 'R', 'E', 'G', '0', 0x03,             //   Field (REG0, DWordAcc) {
        0x00, 0x25,                                             //     , 37
        'F', 'L', 'D', '1', 0x08,                               //     FLD1, 8 } }
        0x06, 'M', 'T', 'X', '0', 'A', 'L', 'S', '0',           // Alias (MTX0, ALS0)
    });
    // The region uses an address space that the engine warns about, so stderr is captured both to
    // keep the output quiet and to check the text. The load must succeed despite the warning.
    testing::internal::CaptureStderr();
    AslStatus Status = Load(Image);
    std::string Err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Status, AE_OK) << FormatStatus(Status) << Err;
    EXPECT_NE(Err.find("Invalid/unknown Address Space ID: 0x20"), std::string::npos) << Err;

    NamespaceNode* Node = Find("\\INT0");
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(Node->Type, TypeInteger);
    EXPECT_EQ(NsGetAttachedObject(Node)->Integer.Value, 0x1234u);
    Node = Find("\\STR0");
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(Node->Type, TypeString);
    EXPECT_STREQ(NsGetAttachedObject(Node)->String.Text, "hi");
    Node = Find("\\MTX0");
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(NsGetAttachedObject(Node)->Mutex.SyncLevel, 3);
    Node = Find("\\SER0");
    ASSERT_NE(Node, nullptr);
    OperandObject* Method = NsGetAttachedObject(Node);
    EXPECT_EQ(Method->Method.ArgumentCount, 3);
    // The flags byte 0x0B splits into 3 arguments in the low bits, the serialized bit 0x08, and a
    // sync level of 0 in the high half.
    EXPECT_NE(Method->Method.MethodFlags & MethodSerialized, 0);
    EXPECT_EQ(Method->Method.SyncLevel, 0);
    Node = Find("\\DEV0.REG0");
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(Node->Type, TypeRegion);
    EXPECT_EQ(NsGetAttachedObject(Node)->Region.AddressSpace, 0x20);
    Node = Find("\\DEV0.FLD1");
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(Node->Type, TypeRegionField);
    OperandObject* Field = NsGetAttachedObject(Node);
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(Field->Field.BitLength, 8u);
    // The unit starts at bit 37. With 4-byte access that is the second 32-bit word, which begins
    // at byte 4, and 37 - 32 leaves bit 5 within it.
    EXPECT_EQ(Field->Field.FirstByte, 4u);
    EXPECT_EQ(Field->Field.FirstBitInByte, 5);
    EXPECT_EQ(Field->Field.AccessWidth, 4);
    Node = Find("\\ALS0");
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->Type, TypeMutex) << "an alias of a mutex shares its object";
}

// A Name whose value is a name path holds a reference to that name's object;
// the reference counts as a holder, so the object outlives the reference
// whichever of the two names goes first.
TEST_F(LoadPasses, NamedReferenceHoldsItsTarget) {
    const std::vector<uint8_t> Image = Table({
        0x08, 'I', 'N', 'T', '0', 0x0B, 0x34, 0x12,  // Name (INT0, 0x1234)
        0x08, 'R', 'E', 'F', '0', 'I', 'N', 'T', '0',  // Name (REF0, INT0)
    });
    ASSERT_EQ(Load(Image), AE_OK);
    NamespaceNode* Target = Find("\\INT0");
    NamespaceNode* Reference = Find("\\REF0");
    ASSERT_NE(Target, nullptr);
    ASSERT_NE(Reference, nullptr);
    ASSERT_EQ(Reference->Type, TypeReference);
    OperandObject* Object = NsGetAttachedObject(Target);
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(NsGetAttachedObject(Reference)->Reference.Target, Object);
    // One count belongs to the node INT0 and one to the reference held by REF0.
    EXPECT_EQ(Object->RefCount, 2);
    // Detaching deletes the reference object, which gives back its count on the target. The
    // integer must survive with the node's own count and its value unchanged.
    NsDetachObject(Reference);
    ASSERT_EQ(NsGetAttachedObject(Target), Object);
    EXPECT_EQ(Object->RefCount, 1);
    EXPECT_EQ(Object->Integer.Value, 0x1234u);
}

// The first half opens a scope on an integer, which draws a warning but still accepts names inside
// it. The second half declares one name twice in a table.
TEST_F(LoadPasses, ScopeOverDataObjectAndExistingNames) {
    // Name (ABCD, 1) Scope (ABCD) { Name (INNR, 2) }
    const std::vector<uint8_t> Image = Table({0x08, 'A', 'B', 'C', 'D', 0x01, 0x10, 0x0C, 'A', 'B', 'C', 'D', 0x08,
                                              'I', 'N', 'N', 'R', 0x0A, 0x02});
    testing::internal::CaptureStderr();
    AslStatus Status = Load(Image);
    std::string Err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Status, AE_OK) << Err;
    EXPECT_NE(Err.find("ACPI Warning: Type override - [ABCD] had invalid type (Integer) for Scope operator"),
              std::string::npos)
        << Err;
    EXPECT_NE(Find("\\ABCD.INNR"), nullptr);

    // Declaring an existing name again fails in pass 1.
    NsTerminate();
    ASSERT_EQ(NsRootInitialize(), AE_OK);
    const std::vector<uint8_t> Twice = Table({0x08, 'A', 'B', 'C', 'D', 0x01, 0x08, 'A', 'B', 'C', 'D', 0x00});
    testing::internal::CaptureStderr();
    // Load gives back the status of the first pass that fails, so this shows the clash ending the
    // load.
    EXPECT_EQ(Load(Twice), AE_ALREADY_EXISTS);
    Err = testing::internal::GetCapturedStderr();
    EXPECT_NE(Err.find("[ABCD] Namespace lookup failure, AE_ALREADY_EXISTS"), std::string::npos) << Err;
}

TEST_F(LoadPasses, ExternalOpsDeclareNamesThatDeclarationsReplace) {
    const std::vector<uint8_t> Image = Table({
        0x15, 'M', 'T', 'H', '2', 0x08, 0x02,           // External (MTH2, MethodObj) with 2 arguments
        0x15, 'P', 'S', 'M', 'I', 0x0A, 0x00,           // External (PSMI, OpRegionObj)
        0x15, 'L', 'A', 'T', 'E', 0x01, 0x00,           // External (LATE, IntObj)
        0x15, 'O', 'D', 'D', '_', 0xFF, 0x00,           // an object type beyond the defined ones
        0x15, 'F', 'L', 'D', '1', 0x01, 0x00,           // External (FLD1, IntObj), a field unit below
        0x5B, 0x81, 0x0B, 'P', 'S', 'M', 'I', 0x01,     // Field (PSMI, ByteAcc) {
        'F', 'L', 'D', '1', 0x08,                       //   FLD1, 8 }
        0x08, 'L', 'A', 'T', 'E', 0x01,                 // Name (LATE, One)
        0x15, 'L', 'A', 'T', 'E', 0x01, 0x00,           // External (LATE, IntObj) after the declaration
    });
    testing::internal::CaptureStderr();
    AslStatus Status = Load(Image);
    std::string Err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Status, AE_OK) << FormatStatus(Status) << Err;
    // Replacing an External by a real declaration, and repeating an External after one, must both
    // happen without a message.
    EXPECT_EQ(Err, "");

    NamespaceNode* Node = Find("\\MTH2");
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->Type, TypeMethod);
    EXPECT_NE(Node->Flags & NodeExternal, 0);
    ASSERT_NE(NsGetAttachedObject(Node), nullptr);
    EXPECT_EQ(NsGetAttachedObject(Node)->Method.ArgumentCount, 2);
    Node = Find("\\PSMI.FLD1");
    EXPECT_EQ(Node, nullptr) << "field units are siblings of their region";
    Node = Find("\\FLD1");
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->Type, TypeRegionField);
    EXPECT_NE(NsGetAttachedObject(Node), nullptr);
    Node = Find("\\LATE");
    ASSERT_NE(Node, nullptr);
    // The External that follows the declaration of LATE must not turn the node back into an
    // external one.
    EXPECT_EQ(Node->Flags & NodeExternal, 0);
    EXPECT_EQ(Node->Type, TypeInteger);
    Node = Find("\\ODD_");
    ASSERT_NE(Node, nullptr);
    // An object type the engine does not define leaves the name declared, but without a particular
    // type.
    EXPECT_EQ(Node->Type, TypeAny);

    // Another table's declaration replaces the external method and its object.
    const std::vector<uint8_t> Second = Table({0x14, 0x06, 'M', 'T', 'H', '2', 0x01});  // Method (MTH2, 1)
    testing::internal::CaptureStderr();
    Status = Load(Second);
    Err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Status, AE_OK) << FormatStatus(Status) << Err;
    Node = Find("\\MTH2");
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->Flags & NodeExternal, 0);
    ASSERT_NE(NsGetAttachedObject(Node), nullptr);
    // The External promised 2 arguments and the real method has 1, so a 1 here shows that the
    // object itself was replaced and not just the flag cleared.
    EXPECT_EQ(NsGetAttachedObject(Node)->Method.ArgumentCount, 1);
}

// RecordScope has no context parameter to carry a result, so it collects into this vector. A test
// has to clear it before installing the handler.
std::vector<std::string> ReportedScopes;
void RecordScope(const char* InternalPath, uint8_t Type) {
    ReportedScopes.push_back(std::string(InternalPath) + "/" + std::to_string(Type));
}

TEST_F(LoadPasses, ScopeOverAMissingNameReportsItsFullPath) {
    // Device (DEV0) { Scope (INNR) { Name (XXXX, One) } }
    const std::vector<uint8_t> Image = Table({0x5B, 0x82, 0x11, 'D', 'E', 'V', '0', 0x10, 0x0B, 'I', 'N', 'N', 'R',
                                              0x08, 'X', 'X', 'X', 'X', 0x01});
    ReportedScopes.clear();
    DsExternalNameHandler = RecordScope;
    AslStatus Status = Load(Image);
    // The handler is removed before the first assertion, because a failing ASSERT leaves the test
    // and would keep it installed for later ones.
    DsExternalNameHandler = nullptr;
    ASSERT_EQ(Status, AE_OK);
    std::string Expected;
    // The handler receives paths in internal form, so the expected text is converted the same way
    // before it is compared.
    ASSERT_EQ(NsInternalizeName("\\DEV0.INNR", &Expected), AE_OK);
    // Both passes meet the missing scope, yet it must be reported once.
    ASSERT_EQ(ReportedScopes.size(), 1u);
    EXPECT_EQ(ReportedScopes[0], Expected + "/" + std::to_string(TypeDevice));
    EXPECT_NE(Find("\\DEV0.INNR.XXXX"), nullptr);
}

// Sets up a walk for each pass number and checks the mode bits, the interpreter mode and the flag
// for deleting the tree. Pass 3 stands for execution.
TEST_F(LoadPasses, WalkModeFollowsThePassNumber) {
    struct Case {
        uint8_t Pass;
        uint32_t Mode;
        InterpreterMode Interpreter;
    };
    const Case Cases[] = {
        {1, WalkModeLoadPass1, InterpreterMode::LoadPass1},
        {2, WalkModeLoadPass2, InterpreterMode::LoadPass2},
        {3, WalkModeExecute, InterpreterMode::Execute},
    };
    const uint8_t Aml[] = {0x01};
    for (const Case& C : Cases) {
        ParseOp* Root = PsCreateScopeOp(Aml);
        ASSERT_NE(Root, nullptr);
        WalkState* Walk = DsCreateWalkState(1, nullptr, nullptr, nullptr);
        ASSERT_NE(Walk, nullptr);
        ASSERT_EQ(DsInitAmlWalk(Walk, Root, nullptr, Aml, sizeof(Aml), nullptr, C.Pass), AE_OK);
        // The pass is cast to int in the messages because a uint8_t would be printed as a
        // character.
        EXPECT_EQ(Walk->WalkFlags & WalkModeMask, C.Mode) << int(C.Pass);
        EXPECT_NE(Walk->WalkFlags & WalkDeleteTree, 0u) << int(C.Pass);
        EXPECT_EQ(Walk->Mode, C.Interpreter) << int(C.Pass);
        // The walk's parser and scope stack are emptied before the walk itself is deleted. The
        // root op was made outside the walk and goes last, when nothing uses it any longer.
        PsCleanupScope(&Walk->Parser);
        DsScopeStackClear(Walk);
        DsDeleteWalkState(Walk);
        PsDeleteParseTree(Root);
    }
}

TEST_F(LoadPasses, ShortTablesAreBadHeaders) {
    std::vector<uint8_t> Image(10, 0);
    EXPECT_EQ(NsParseTableImage(Image.data(), 10, 1, 1), AE_BAD_HEADER);
    // A pass number of 7 gives the same answer as 1 for a short image, so the length is judged
    // before the pass number.
    EXPECT_EQ(NsParseTableImage(Image.data(), 10, 1, 7), AE_BAD_HEADER);
    const std::vector<uint8_t> Empty = Table({});
    EXPECT_EQ(NsParseTableImage(Empty.data(), static_cast<uint32_t>(Empty.size()), 1, 7), AE_BAD_PARAMETER);
}

// ---------------------------------------------------------------------------
// The corpus: every DSDT and SSDT through both passes, each machine in its
// own namespace (its SSDTs refer to the DSDT's names).

std::vector<uint8_t> ReadFile(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Context must point to a uint32_t counter. Returning AE_OK lets the walk go on to the next node.
AslStatus CountNode(NamespaceNode*, uint32_t, void* Context, void**) {
    ++*static_cast<uint32_t*>(Context);
    return AE_OK;
}

// Names declared directly in the table's outermost scope by Device, Name,
// Method, Scope-free declarations: collected by a small scan of top-level ops.
std::vector<std::string> TopLevelDeviceNames(const std::vector<uint8_t>& Image) {
    std::vector<std::string> Names;
    // Only "Scope (\_SB) { Device (XXXX) ..." forms, a Device first in a
    // non-empty Scope, are taken, which is enough to prove nesting.
    for (size_t I = TableHeaderSize; I + 16 < Image.size(); ++I) {
        if (Image[I] != 0x10) continue;
        // The top two bits of the first length byte tell how many bytes follow. With none, the low
        // six bits are the length; otherwise the low four bits are its lowest part and each
        // further byte adds eight bits above. 0x4A 0x10 gives 0xA + 0x100 = 266.
        uint32_t Follow = Image[I + 1] >> 6;
        uint32_t Length = Follow == 0 ? (Image[I + 1] & 0x3Fu) : (Image[I + 1] & 0x0Fu);
        for (uint32_t K = 1; K <= Follow; ++K) Length |= static_cast<uint32_t>(Image[I + 1 + K]) << (4 + 8 * (K - 1));
        size_t P = I + 2 + Follow;
        // The length counts its own bytes, then five for the scope name and two for the Device
        // opcode. A scope no longer than that has no room for a device.
        if (P + 9 >= Image.size() || Length <= 1 + Follow + 5 + 2) continue;
        if (Image[P] != 0x5C || Image[P + 1] != '_' || Image[P + 2] != 'S' || Image[P + 3] != 'B' ||
            Image[P + 4] != '_' || Image[P + 5] != 0x5B || Image[P + 6] != 0x82) {
            continue;
        }
        // The device has a length field of its own between opcode and name; its lead byte and the
        // following bytes are stepped over.
        size_t NameAt = P + 7 + ((Image[P + 7] >> 6) + 1);
        if (NameAt + 4 > Image.size()) continue;
        std::string Name(reinterpret_cast<const char*>(&Image[NameAt]), 4);
        // A name with a prefix or several segments does not begin with four plain name characters
        // and is dropped here, along with most chance matches.
        if (std::all_of(Name.begin(), Name.end(),
                        [](char C) { return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_'; })) {
            Names.push_back("\\_SB_." + Name);
        }
    }
    return Names;
}

TEST(LoadPassesCorpus, EveryDefinitionBlockLoads) {
    std::filesystem::path Root = std::filesystem::path(VELT_CORPUS_DIR) / "tables";
    if (!std::filesystem::exists(Root)) GTEST_SKIP() << "no corpus at " << Root;
    std::vector<std::filesystem::path> Machines;
    for (const auto& Entry : std::filesystem::directory_iterator(Root)) {
        if (Entry.is_directory()) Machines.push_back(Entry.path());
    }
    // Directory order is unspecified, so sorting makes runs and their failure messages repeatable.
    std::sort(Machines.begin(), Machines.end());
    uint32_t Tables = 0;
    uint32_t Checked = 0;
    for (const auto& Machine : Machines) {
        std::vector<std::filesystem::path> Files;
        for (const auto& Entry : std::filesystem::directory_iterator(Machine)) {
            std::string Name = Entry.path().filename().string();
            if (Name.rfind("DSDT", 0) == 0 || Name.rfind("SSDT", 0) == 0) Files.push_back(Entry.path());
        }
        std::sort(Files.begin(), Files.end());  // DSDT first
        ASSERT_EQ(NsRootInitialize(), AE_OK);
        std::vector<std::vector<uint8_t>> Images;  // the namespace points into them
        // Counts the names that exist before any table is loaded, so that the growth measured
        // later comes from the tables.
        uint32_t Before = 0;
        (void)NsWalkNamespace(RootNode, NsWalkTemporary, CountNode, &Before);
        for (const auto& File : Files) {
            // Growing the outer vector moves the inner ones, which keep their heap storage, so
            // pointers into earlier images stay valid.
            Images.push_back(ReadFile(File));
            const std::vector<uint8_t>& Image = Images.back();
            // The smaller of the file size and the length in the header is used, so a cut file is
            // not read past its end and trailing bytes are ignored. A file too small to hold the
            // length field counts as 0.
            uint32_t Length = static_cast<uint32_t>(std::min<size_t>(Image.size(), Image.size() >= 8 ? ReadU32Le(&Image[4]) : 0));
            // Tables of a revision below 2 use 32-bit integers, so the global width is set anew
            // for each file before parsing.
            IntegerByteWidth = Image.size() > 8 && Image[8] < 2 ? 4 : 8;
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            AslStatus Pass1 = NsParseTableImage(Image.data(), Length, 1, 1);
            // When pass 1 fails, pass 2 is not run and takes over its status, so one bad table
            // fails both expectations.
            AslStatus Pass2 = Pass1 == AE_OK ? NsParseTableImage(Image.data(), Length, 1, 2) : Pass1;
            std::string Out = testing::internal::GetCapturedStdout();
            std::string Err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(Pass1, AE_OK) << File << ": " << FormatStatus(Pass1) << "\n" << Err.substr(0, 2000);
            EXPECT_EQ(Pass2, AE_OK) << File << ": " << FormatStatus(Pass2) << "\n" << Err.substr(0, 2000);
            ++Tables;
            for (const std::string& Path : TopLevelDeviceNames(Image)) {
                NamespaceNode* Node = nullptr;
                EXPECT_EQ(NsGetNode(Path.c_str(), nullptr, 0, &Node), AE_OK) << File << ": " << Path;
                ++Checked;
            }
        }
        uint32_t After = 0;
        (void)NsWalkNamespace(RootNode, NsWalkTemporary, CountNode, &After);
        if (!Files.empty()) {
            EXPECT_GT(After, Before + 10) << Machine;
        }
        PsReleaseModuleCode();
        // The namespace ends before the images go out of scope, and the next machine starts with
        // an empty one in which these names cannot be found.
        NsTerminate();
    }
    // The width is a global and the last table may have set it to 4, so it is put back for the
    // tests that follow.
    IntegerByteWidth = 8;
    // Without these two checks an almost empty corpus, or a scan that finds no device, would pass
    // without proving anything.
    EXPECT_GT(Tables, 40u);
    EXPECT_GT(Checked, 0u);
}

}  // namespace
}  // namespace velt
