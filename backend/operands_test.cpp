// Operand construction and the Switch transform, checked on the AML they produce.
#include <gtest/gtest.h>

#include "driver/messages.h"
#include "backend/test_tree.h"
#include "driver/globals.h"
#include "frontend/tree.h"

namespace velt::test {
namespace {

class OperandTest : public BackendTest {
protected:
    // LevelOptimization messages are left out, so tests can compare the whole list exactly even
    // when a compiled name was shortened.
    std::vector<Diagnostic> Errors() {
        std::vector<Diagnostic> Result;
        for (const Diagnostic& D : Diagnostics()) {
            if (D.Level != LevelOptimization) Result.push_back(D);
        }
        return Result;
    }
};

TEST_F(OperandTest, MethodFlags) {
    ParseOp* M = Method("MTH0", {}, Byte(2), Node(PARSEOP_SERIALIZERULE_SERIAL), Byte(3));
    EXPECT_EQ(CompileBody({M}), "14 06 4D 54 48 30 3A");
    EXPECT_EQ(M->ExtraByte, 2);

    ParseOp* Wide = Method("MTH1", {}, Byte(9));
    EXPECT_EQ(CompileBody({Wide}), "14 06 4D 54 48 31 01");
    EXPECT_EQ(Wide->ExtraByte, 9);
    EXPECT_TRUE(Errors().empty());

    CompileBody({Method("MTH2", {}, Byte(0), Default(), Byte(16))});
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::SyncLevelRange}}));
}

TEST_F(OperandTest, MutexSyncLevelRange) {
    CompileBody({Node(PARSEOP_MUTEX, {Seg("MUT0"), Byte(15)})});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(CompileBody({Node(PARSEOP_MUTEX, {Seg("MUT1"), Byte(16)})}), "5B 01 4D 55 54 31 10");
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::SyncLevelRange}}));
}

// The PACKAGE_LENGTH child holds the width in bits here; Offset below uses the same kind of child
// for a count in bytes.
ParseOp* Unit(const char* Name, uint64_t Width) {
    return Append(Seg(Name), {Leaf(PARSEOP_PACKAGE_LENGTH, Width)});
}

ParseOp* Offset(uint64_t Bytes) { return Node(PARSEOP_OFFSET, {Leaf(PARSEOP_PACKAGE_LENGTH, Bytes)}); }

TEST_F(OperandTest, FieldFlagsAndOffsets) {
    ParseOp* Field = Node(PARSEOP_FIELD, {Path("REG0"), Node(PARSEOP_ACCESSTYPE_BYTE), Node(PARSEOP_LOCKRULE_LOCK),
                                          Node(PARSEOP_UPDATERULE_ZEROS), Unit("FLD0", 8)});
    EXPECT_EQ(CompileBody({Field}), "5B 81 0B 52 45 47 30 51 46 4C 44 30 08");
    EXPECT_EQ(Field->Value.Integer, 1u);

    // Offset (2) right after 16 bits writes nothing, Offset (4) a 16-bit
    // reserved field, and Offset (1) afterwards goes backwards.
    ParseOp* Fld1 = Unit("FLD1", 16);
    ParseOp* Fld2 = Unit("FLD2", 8);
    ParseOp* Offsets =
        Node(PARSEOP_FIELD, {Path("REG0"), Node(PARSEOP_ACCESSTYPE_DWORD), Node(PARSEOP_LOCKRULE_NOLOCK),
                             Node(PARSEOP_UPDATERULE_PRESERVE), Fld1, Offset(2), Offset(4), Fld2, Offset(1)});
    EXPECT_EQ(CompileBody({Offsets}), "5B 81 12 52 45 47 30 03 46 4C 44 31 10 00 10 46 4C 44 32 08");
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::InvalidBackwardsOffset}}));
    EXPECT_EQ(Fld1->AuxValue, 0u);
    EXPECT_EQ(Fld2->AuxValue, 32u);
    EXPECT_EQ(Fld2->Child->AuxValue, 32u);  // DWord access width
}

TEST_F(OperandTest, IndexAndBankFieldFlagPositions) {
    // The flags byte comes after two names in IndexField (22 is Word access 2 plus WriteAsOnes
    // 20), but after two names and the bank value 0A 02 in BankField (10 is Lock alone).
    EXPECT_EQ(CompileBody({Node(PARSEOP_INDEXFIELD, {Path("IDX0"), Path("DAT0"), Node(PARSEOP_ACCESSTYPE_WORD),
                                                      Node(PARSEOP_LOCKRULE_NOLOCK), Node(PARSEOP_UPDATERULE_ONES),
                                                      Unit("FLD0", 16)})}),
              "5B 86 0F 49 44 58 30 44 41 54 30 22 46 4C 44 30 10");
    EXPECT_EQ(CompileBody({Node(PARSEOP_BANKFIELD, {Path("REG0"), Path("BNK0"), Int(2), Node(PARSEOP_ACCESSTYPE_ANY),
                                                     Node(PARSEOP_LOCKRULE_LOCK), Node(PARSEOP_UPDATERULE_PRESERVE),
                                                     Unit("FLD0", 4)})}),
              "5B 87 11 52 45 47 30 42 4E 4B 30 0A 02 10 46 4C 44 30 04");
}

struct BufferCase {
    const char* Label;
    ParseOp* Length;
    std::vector<ParseOp*> Initializer;
    const char* Aml;
    std::vector<Diagnostic> Messages;
};

TEST_F(OperandTest, BufferLengthFromInitializer) {
    const Diagnostic Zero{LevelRemark, Msg::BufferLengthZero};
    const BufferCase Cases[] = {
        {"(){1,2,3}", Default(), {Byte(1), Byte(2), Byte(3)}, "11 06 0A 03 01 02 03", {}},
        {"(5){1}", Int(5), {Byte(1)}, "11 04 0A 05 01", {}},
        {"(2){1,2,3}", Int(2), {Byte(1), Byte(2), Byte(3)}, "11 06 0A 03 01 02 03", {}},
        {"(){}", Default(), {Default()}, "11 02 00", {Zero}},
        {"(){\"ab\"}", Default(), {Str("ab")}, "11 06 0A 03 61 62 00", {}},
        {"(0x100){}", Int(0x100), {Default()}, "11 04 0B 00 01", {}},
    };
    for (const BufferCase& C : Cases) {
        ClearDiagnosticLog();
        ParseOp* Buffer = Node(PARSEOP_BUFFER, {C.Length});
        for (ParseOp* Item : C.Initializer) Append(Buffer, {Item});
        EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("BUF0"), Buffer})}), std::string("08 42 55 46 30 ") + C.Aml)
            << C.Label;
        EXPECT_EQ(Errors(), C.Messages) << C.Label;
    }
    // A computed length is left alone.
    EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("BUF0"), Node(PARSEOP_BUFFER, {Node(PARSEOP_LOCAL0), Byte(7)})})}),
              "08 42 55 46 30 11 03 60 07");
}

TEST_F(OperandTest, UnknownBufferInitializerIsReported) {
    testing::internal::CaptureStdout();
    CompileBody({Node(PARSEOP_NAME, {Seg("BUF0"), Node(PARSEOP_BUFFER, {Default(), Node(PARSEOP_LOCAL1)})})});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown buffer initializer opcode [LOCAL1]\n");
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::InvalidOperand}}));
}

struct PackageCase {
    const char* Label;
    ParseOp* Length;
    std::vector<ParseOp*> Elements;
    const char* Aml;
    std::vector<Diagnostic> Messages;
};

TEST_F(OperandTest, PackageOrVarPackage) {
    const Diagnostic Shorter{LevelRemark, Msg::ListShorterThanLength};
    const Diagnostic Longer{LevelError, Msg::ListLongerThanLength};
    const Diagnostic Empty{LevelRemark, Msg::PackageLengthZero};
    const PackageCase Cases[] = {
        {"(){1,2}", Default(), {Int(1), Int(2)}, "12 05 02 01 0A 02", {}},
        {"(3){1}", Int(3), {Int(1)}, "12 03 03 01", {Shorter}},
        {"(1){1,2}", Int(1), {Int(1), Int(2)}, "12 05 02 01 0A 02", {Longer}},
        {"(0x100){}", Int(0x100), {Default()}, "13 04 0B 00 01", {}},
        {"(){}", Default(), {Default()}, "12 02 00", {Empty}},
        {"(Local0){1}", Node(PARSEOP_LOCAL0), {Int(1)}, "13 03 60 01", {}},
        {"(One){1,2}", Leaf(PARSEOP_ONE, 1), {Int(1), Int(2)}, "12 05 02 01 0A 02", {}},
    };
    for (const PackageCase& C : Cases) {
        ClearDiagnosticLog();
        ParseOp* Package = Node(PARSEOP_VAR_PACKAGE, {C.Length});
        for (ParseOp* Item : C.Elements) Append(Package, {Item});
        EXPECT_EQ(CompileBody({Node(PARSEOP_NAME, {Seg("PKG0"), Package})}), std::string("08 50 4B 47 30 ") + C.Aml)
            << C.Label;
        EXPECT_EQ(Errors(), C.Messages) << C.Label;
    }
}

TEST_F(OperandTest, DefinitionBlockOperands) {
    struct {
        const char* Signature;
        size_t Errors;
    } const Cases[] = {{"SSDT", 0}, {"AB", 2}, {"AB!D", 1}, {"ABCDE", 1}, {"", 2}};
    for (const auto& C : Cases) {
        ClearDiagnosticLog();
        CodeGenerateOpcodes(Block({}, 2, C.Signature));
        EXPECT_EQ(Errors(), std::vector<Diagnostic>(C.Errors, {LevelError, Msg::InvalidSignature}))
            << C.Signature;
        EXPECT_EQ(Globals.TableSignature, C.Signature);
    }

    DirectoryPath = "dir/";
    ParseOp* Root = Block({}, 2, "SSDT", "OEM", "TAB ID");
    Root->Child->Value.String = OperandCopyString("table.aml");
    CodeGenerateOpcodes(Root);
    EXPECT_EQ(Settings.OutputFilenamePrefix, "dir/table.aml");
    EXPECT_EQ(BackendState.TableId, "TAB");
    for (ParseOp* Operand = Root->Child; Operand; Operand = Operand->Next) {
        EXPECT_EQ(Operand->Keyword, PARSEOP_DEFAULT_ARG);
    }

    // An absolute AML name is not put under the source's folder.
    for (const char* Absolute : {"/work/table.aml", "\\work\\table.aml", "C:\\table.aml"}) {
        Root = Block({});
        Root->Child->Value.String = OperandCopyString(Absolute);
        CodeGenerateOpcodes(Root);
        EXPECT_EQ(Settings.OutputFilenamePrefix, Absolute);
    }

    // With -p the prefix stays.
    Settings.UseDefaultAmlFilename = false;
    Settings.OutputFilenamePrefix = "given";
    Root = Block({});
    Root->Child->Value.String = OperandCopyString("table.aml");
    CodeGenerateOpcodes(Root);
    EXPECT_EQ(Settings.OutputFilenamePrefix, "given");
    DirectoryPath.clear();
}

TEST_F(OperandTest, NamesOfNamedObjects) {
    struct {
        ParseOp* Op;
        const char* External;
        const char* NameSeg;
        std::string Internal;
    } const Cases[] = {
        {Node(PARSEOP_NAME, {Path("\\_SB.FOO"), Int(1)}), "\\_SB.FOO", "FOO_", "\\\x2E_SB_FOO_"},
        {Node(PARSEOP_SCOPE, {Path("^^ABC")}), "^^ABC", "ABC_", "^^ABC_"},
        {Node(PARSEOP_ALIAS, {Path("SRC0"), Seg("DST0")}), "DST0", "DST0", "DST0"},
        {Node(PARSEOP_CREATEFIELD, {Path("BUF0"), Int(0), Int(8), Seg("FLD0")}), "FLD0", "FLD0", "FLD0"},
        {Node(PARSEOP_CREATEBYTEFIELD, {Path("BUF0"), Int(0), Seg("BYT0")}), "BYT0", "BYT0", "BYT0"},
        {Node(PARSEOP_DEVICE, {Path("\\_SB.PCI0.LPC")}), "\\_SB.PCI0.LPC", "LPC_",
         std::string("\\\x2F\x03_SB_PCI0LPC_")},
    };
    for (const auto& C : Cases) {
        CodeGenerateOpcodes(Block({C.Op}));
        ASSERT_NE(NamesOf(C.Op).ExternalPath, nullptr) << C.External;
        EXPECT_STREQ(NamesOf(C.Op).ExternalPath, C.External);
        EXPECT_STREQ(NamesOf(C.Op).NameSeg, C.NameSeg) << C.External;
        ASSERT_NE(NamesOf(C.Op).InternalPath, nullptr) << C.External;
        EXPECT_EQ(std::string(NamesOf(C.Op).InternalPath), C.Internal) << C.External;
        EXPECT_NE(NamesOf(C.Op).LinkedOp, nullptr);
    }
    ParseOp* Unnamed = Node(PARSEOP_STORE, {Int(1), Node(PARSEOP_LOCAL0)});
    CodeGenerateOpcodes(Block({Unnamed}));
    EXPECT_EQ(NamesOf(Unnamed).ExternalPath, nullptr);
}

TEST_F(OperandTest, RegionLengthAndLoadTableRoot) {
    ParseOp* Fixed = Node(PARSEOP_OPERATIONREGION, {Seg("REG0"), Node(PARSEOP_REGIONSPACE_IO), Int(0x80), Int(0x10)});
    ParseOp* Dynamic =
        Node(PARSEOP_OPERATIONREGION, {Seg("REG1"), Node(PARSEOP_REGIONSPACE_MEM), Int(0), Node(PARSEOP_LOCAL0)});
    EXPECT_EQ(CompileBody({Fixed}), "5B 80 52 45 47 30 01 0A 80 0A 10");
    CompileBody({Dynamic});
    // A constant region length is kept in the node. One taken from Local0 is unknown while
    // compiling, so the node holds all ones instead.
    EXPECT_EQ(Fixed->Value.Integer, 0x10u);
    EXPECT_EQ(Dynamic->Value.Integer, ~0ull);

    ParseOp* Load = Node(PARSEOP_LOADTABLE, {Str("OEM1"), Str(""), Str(""), Leaf(PARSEOP_ZERO, 0), Str(""),
                                             Leaf(PARSEOP_ZERO, 0)});
    EXPECT_EQ(CompileBody({Node(PARSEOP_STORE, {Load, Node(PARSEOP_LOCAL0)})}),
              "70 5B 1F 0D 4F 45 4D 31 00 0D 00 0D 00 0D 5C 00 0D 00 00 60");
}

ParseOp* SwitchOf(ParseOp* Predicate, std::initializer_list<ParseOp*> Items) {
    return Append(Node(PARSEOP_SWITCH, {Predicate}), Items);
}
ParseOp* Case(ParseOp* Value, std::initializer_list<ParseOp*> Body) {
    return Append(Node(PARSEOP_CASE, {Value}), Body);
}
// Gives a Switch predicate a known Integer type, so the temporary can be chosen without a warning.
ParseOp* ToInteger(ParseOp* Value) { return Node(PARSEOP_TOINTEGER, {Value, Leaf(PARSEOP_ZERO, 0)}); }

TEST_F(OperandTest, SwitchBecomesWhileWithIfElse) {
    ParseOp* M = Method("MTH0", {SwitchOf(ToInteger(Node(PARSEOP_ARG0)),
                                          {Case(Int(1), {Node(PARSEOP_NOOP)}),
                                           Node(PARSEOP_DEFAULT, {Node(PARSEOP_BREAKPOINT)})})});
    EXPECT_EQ(CompileBody({M}),
              "14 24 4D 54 48 30 08 "                    // serialized, no arguments
              "08 5F 54 5F 30 00 "                       // Name (_T_0, Zero)
              "A2 17 01 70 99 68 00 5F 54 5F 30 "        // While (One) { Store (ToInteger (Arg0), _T_0)
              "A0 08 93 5F 54 5F 30 01 A3 "              // If (LEqual (_T_0, One)) { Noop }
              "A1 02 CC A5");                            // Else { BreakPoint } Break }
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelRemark, Msg::MethodMarkedSerialized}}));
}

TEST_F(OperandTest, SwitchCasesChainThroughElse) {
    // Each later case is nested in the Else of the one before. A1 0E spans 14 bytes: its length
    // byte, the second If (10 bytes) and the default's Else (3 bytes).
    ParseOp* M = Method("MTH0", {SwitchOf(ToInteger(Node(PARSEOP_ARG0)),
                                          {Case(Int(1), {Node(PARSEOP_NOOP)}), Case(Int(2), {Node(PARSEOP_NOOP)}),
                                           Node(PARSEOP_DEFAULT, {Node(PARSEOP_NOOP)})})},
                        Default(), Node(PARSEOP_SERIALIZERULE_SERIAL));
    EXPECT_EQ(CompileBody({M}),
              "14 30 4D 54 48 30 08 08 5F 54 5F 30 00 A2 23 01 70 99 68 00 5F 54 5F 30 "
              "A0 08 93 5F 54 5F 30 01 A3 "
              "A1 0E A0 09 93 5F 54 5F 30 0A 02 A3 A1 02 A3 "
              "A5");
    EXPECT_TRUE(Errors().empty());  // already serialized: no remark
}

TEST_F(OperandTest, SwitchCaseOfPackageUsesMatch) {
    // A package case asks whether the temporary is in the list: LNotEqual (Match (Package, MEQ,
    // _T_0, MTR, Zero, Zero), Ones). Match returns Ones when nothing is found, so the body runs
    // for 1 or 2. AML writes LNotEqual as LNot over LEqual, 92 93.
    ParseOp* Values = Node(PARSEOP_VAR_PACKAGE, {Default(), Int(1), Int(2)});
    ParseOp* M = Method("MTH0", {SwitchOf(ToInteger(Node(PARSEOP_ARG0)), {Case(Values, {Node(PARSEOP_NOOP)})})},
                        Default(), Node(PARSEOP_SERIALIZERULE_SERIAL));
    std::string Body = CompileBody({M});
    EXPECT_NE(Body.find("A0 14 92 93 89 12 05 02 01 0A 02 01 5F 54 5F 30 00 00 00 FF A3 A5"), std::string::npos)
        << Body;
}

TEST_F(OperandTest, SwitchTemporaryTypes) {
    // Outside a method the temporary goes into the DefinitionBlock.
    EXPECT_EQ(CompileBody({SwitchOf(Str("ab"), {Case(Str("ab"), {})})}),
              "08 5F 54 5F 30 0D 00 A2 17 01 70 0D 61 62 00 5F 54 5F 30 A0 0A 93 5F 54 5F 30 0D 61 62 00 A5");
    EXPECT_TRUE(Errors().empty());

    ParseOp* Bytes = Node(PARSEOP_BUFFER, {Default(), Byte(1)});
    std::string Body = CompileBody({SwitchOf(Node(PARSEOP_BUFFER, {Default(), Byte(1)}), {Case(Bytes, {})})});
    EXPECT_EQ(Body.substr(0, 24), "08 5F 54 5F 30 11 02 00 ");  // Name (_T_0, Buffer (Zero) {})

    ClearDiagnosticLog();
    Body = CompileBody({SwitchOf(Node(PARSEOP_ARG0), {Case(Int(1), {})})});
    EXPECT_EQ(Body.substr(0, 18), "08 5F 54 5F 30 00 ");
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelWarning, Msg::SwitchType}}));
}

TEST_F(OperandTest, SwitchErrors) {
    CompileBody({Method("MTH0", {SwitchOf(Int(3), {Node(PARSEOP_DEFAULT, {Node(PARSEOP_NOOP)})})})});
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::SwitchNoCase},
                                                 {LevelRemark, Msg::MethodMarkedSerialized}}));

    ClearDiagnosticLog();
    CompileBody({Method("MTH0", {SwitchOf(Int(3), {Case(Int(1), {}), Node(PARSEOP_DEFAULT, {}),
                                                   Node(PARSEOP_DEFAULT, {})})},
                        Default(), Node(PARSEOP_SERIALIZERULE_SERIAL))});
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::SwitchMultipleDefaults}}));

    // 36 temporaries per method; the counter starts again in the next method.
    ClearDiagnosticLog();
    ParseOp* Many = Method("MTH0", {}, Default(), Node(PARSEOP_SERIALIZERULE_SERIAL));
    Many->Child->Next->Next->Next->Next->Next->Next = nullptr;  // drop the empty body
    for (int I = 0; I < 37; I++) Append(Many, {SwitchOf(Int(3), {Case(Int(1), {})})});
    ParseOp* Next = Method("MTH1", {SwitchOf(Int(3), {Case(Int(1), {})})}, Default(),
                           Node(PARSEOP_SERIALIZERULE_SERIAL));
    std::vector<uint8_t> Table = Compile(Block({Many, Next}));
    EXPECT_EQ(Errors(), (std::vector<Diagnostic>{{LevelError, Msg::TooManyTemporaries}}));
    std::string Text(Table.begin(), Table.end());
    EXPECT_NE(Text.find("_T_Z"), std::string::npos);
    EXPECT_EQ(Text.find("_T_["), std::string::npos);
}

}  // namespace
}  // namespace velt::test
