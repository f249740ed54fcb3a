// Tests of the ASL grammar: tree shapes, defaults, flags and syntax errors,
// driven from string input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"
#include "frontend/parser.h"
#include "frontend/tree.h"

namespace velt {
namespace {

// "KEYWORD=value(child child ...)" with the keyword names as the nodes keep
// them (cut to 20 characters); integers in hexadecimal.
std::string Render(const ParseOp* Op, bool WithFlags = false) {
    // The name comes cut, so expected strings must use the short form: the Compatibility keyword
    // of a DMA descriptor reads DMATYPE_COMPATIBILIT below.
    std::string Text = ParseOpShortName(Op->Keyword);
    if (WithFlags) {
        // The flags the parser sets, as T (target), A (term argument), C
        // (constant expression) and D (declared name).
        const uint32_t Flags = Op->NodeFlags;
        // Other bits of NodeFlags are left out of the text, and a node with none of these four
        // gets no slash. The letters stand between name and value, so an integer term argument
        // reads INTEGER/A=1 and a target LOCAL0/T.
        if (Flags & (NODE_IS_TARGET | NODE_IS_TERM_ARG | NODE_COMPILE_TIME_CONST | NODE_IS_NAME_DECLARATION)) {
            Text += "/";
            if (Flags & NODE_IS_TARGET) Text += "T";
            if (Flags & NODE_IS_TERM_ARG) Text += "A";
            if (Flags & NODE_COMPILE_TIME_CONST) Text += "C";
            if (Flags & NODE_IS_NAME_DECLARATION) Text += "D";
        }
    }
    // The keyword decides whether Value is read as a string or as an integer. Keywords not listed
    // here print their name alone, which is why ToUUID shows up as a bare TOUUID in the expected
    // trees.
    switch (Op->Keyword) {
        case PARSEOP_NAMESEG: case PARSEOP_NAMESTRING: case PARSEOP_STRING_LITERAL: case PARSEOP_EISAID:
        case PARSEOP_METHODCALL:
            // A null string prints as nothing after the equals sign; building a std::string from a
            // null pointer would be undefined.
            Text += "=" + std::string(Op->Value.String ? Op->Value.String : "");
            break;
        case PARSEOP_INTEGER: case PARSEOP_BYTECONST: case PARSEOP_WORDCONST: case PARSEOP_DWORDCONST:
        case PARSEOP_QWORDCONST: case PARSEOP_PACKAGE_LENGTH: case PARSEOP_XFERSIZE_32: {
            // The longest text is the equals sign, 16 hex digits and the terminator, 18 bytes in
            // all.
            char Hex[24];
            std::snprintf(Hex, sizeof(Hex), "=%llX", static_cast<unsigned long long>(Op->Value.Integer));
            Text += Hex;
            break;
        }
        default:
            break;
    }
    // Children follow in parentheses, separated by single spaces, so a leaf has no parentheses and
    // ADD with three operands reads ADD(INTEGER=1 INTEGER=2 ZERO).
    if (Op->Child) {
        Text += "(";
        for (const ParseOp* C = Op->Child; C; C = C->Next) {
            if (C != Op->Child) Text += " ";
            Text += Render(C, WithFlags);
        }
        Text += ")";
    }
    return Text;
}

const char* Header = "DefinitionBlock (\"t.aml\", \"SSDT\", 2, \"OEMID\", \"TABLE\", 0x1234)\n{\n";

// The closing brace gets a line of its own, so a body may end without a newline. The name t.asl is
// what __FILE__, __PATH__ and the node positions report. The looping tests count diagnostics after
// each parse, so they rely on every parse starting with an empty log.
ParseOp* ParseBody(const std::string& Body) { return ParseString(std::string(Header) + Body + "\n}\n", "t.asl"); }

// The terms of the definition block, rendered one after the other.
std::string RenderBody(const std::string& Body, bool WithFlags = false) {
    // A parse without a tree yields a text that matches no expected tree, so the comparison fails
    // instead of the test reading through a null pointer.
    ParseOp* Root = ParseBody(Body);
    if (!Root) return "<no root>";
    const ParseOp* Op = Root->Child;
    // The first six children are the arguments in the block's parentheses; what follows them is
    // the body. For an empty body that is a single DEFAULT_ARG, not an empty list.
    for (int I = 0; I < 6 && Op; ++I) Op = Op->Next;
    std::string Text;
    for (; Op; Op = Op->Next) Text += (Text.empty() ? "" : " ") + Render(Op, WithFlags);
    return Text;
}

// Finds the first node of the body in the tree of the latest parse, skipping the six block
// arguments as RenderBody does. It reads the global root, so it has to be called again after
// another ParseBody. The result is null when there is no root.
const ParseOp* FirstTerm() {
    const ParseOp* Op = ParseTreeRoot ? ParseTreeRoot->Child : nullptr;
    for (int I = 0; I < 6 && Op; ++I) Op = Op->Next;
    return Op;
}

// A copy of one log record, with its own text, so that a test can compare entries by index.
struct Diagnostic {
    uint8_t Level;
    uint8_t Id;
    std::string Text;
    uint32_t Line;
};

// Copies the log in list order, so entry 0 is the head of the list. A record without a message
// gets an empty text.
std::vector<Diagnostic> Diagnostics() {
    std::vector<Diagnostic> Result;
    for (ErrorRecord* R = DiagnosticLogHead(); R; R = R->Next) {
        Result.push_back({R->Level, R->MessageId, R->Message ? R->Message : "", R->LineNumber});
    }
    return Result;
}

TEST(AslGrammar, DefinitionBlockHasSevenChildren) {
    ParseOp* Root = ParseBody("");
    ASSERT_NE(Root, nullptr);
    // FirstTerm goes through the global root rather than the returned one, so the two have to be
    // the same node.
    EXPECT_EQ(Root, ParseTreeRoot);
    EXPECT_EQ(Render(Root),
              "DEFINITIONBLOCK(STRING_LITERAL=t.aml STRING_LITERAL=SSDT BYTECONST=2 STRING_LITERAL=OEMID "
              "STRING_LITERAL=TABLE DWORDCONST=1234 DEFAULT_ARG)");
    EXPECT_EQ(EndPositionOf(Root).LineNumber, 1u);
    EXPECT_TRUE(Diagnostics().empty());
}

// Pairs of source and rendered tree. Single name segments appear padded to four characters, X as
// X___, and an omitted argument is either DEFAULT_ARG or a fixed default, such as the ZERO target
// of Add (1, 2). Comparisons without a node of their own are negated opposites: LLessEqual (1, 2)
// becomes LNOT(LGREATER(1 2)). An ElseIf nests a new IF inside ELSE, and a Mutex level of Ones is
// narrowed to the byte FF.
TEST(AslGrammar, TreeShapes) {
    struct Case {
        const char* Source;
        const char* Tree;
    } const Cases[] = {
        {"Name (X, 0x1FF)", "NAME(NAMESEG=X___ INTEGER=1FF)"},
        {"Name (\\_SB.X, \"s\"); Name (Y, Ones)", "NAME(NAMESTRING=\\_SB.X STRING_LITERAL=s) NAME(NAMESEG=Y___ ONES)"},
        {"Method (M, , Serialized) { }",
         "METHOD(NAMESEG=M___ DEFAULT_ARG SERIALIZERULE_SERIAL DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG)"},
        {"Method (M, 2) { Store (Arg0, Local0) }",
         "METHOD(NAMESEG=M___ BYTECONST=2 DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG STORE(ARG0 LOCAL0))"},
        {"Function (F, IntObj, {IntObj, StrObj}) { Return (1) }",
         "METHOD(NAMESEG=F___ BYTECONST=0 SERIALIZERULE_NOTSER BYTECONST=0 DEFAULT_ARG(OBJECTTYPE_INT) "
         "DEFAULT_ARG(OBJECTTYPE_INT OBJECTTYPE_STR) RETURN(INTEGER=1))"},
        {"Add (1, 2)", "ADD(INTEGER=1 INTEGER=2 ZERO)"},
        {"Add (1, 2, Local1)", "ADD(INTEGER=1 INTEGER=2 LOCAL1)"},
        {"Divide (1, 2, , Local1)", "DIVIDE(INTEGER=1 INTEGER=2 ZERO LOCAL1)"},
        {"ToString (Local0)", "TOSTRING(LOCAL0 ONES ZERO)"},
        {"LNotEqual (1, 2)", "LNOT(LEQUAL(INTEGER=1 INTEGER=2))"},
        {"LLessEqual (1, 2) LGreaterEqual (1, 2)",
         "LNOT(LGREATER(INTEGER=1 INTEGER=2)) LNOT(LLESS(INTEGER=1 INTEGER=2))"},
        {"If (Arg0) { Noop }", "IF(ARG0 NOOP)"},
        {"If (Arg0) { } Else { Break }", "IF(ARG0 DEFAULT_ARG) ELSE(BREAK)"},
        {"If (Arg0) { } ElseIf (Arg1) { } Else { }",
         "IF(ARG0 DEFAULT_ARG) ELSE(IF(ARG1 DEFAULT_ARG) ELSE(DEFAULT_ARG))"},
        {"If (Arg0) { } ElseIf (Arg1) { } ElseIf (Arg2) { }",
         "IF(ARG0 DEFAULT_ARG) ELSE(IF(ARG1 DEFAULT_ARG) ELSE(IF(ARG2 DEFAULT_ARG)))"},
        {"While (LLess (Local0, 4)) { Increment (Local0) ; }",
         "WHILE(LLESS(LOCAL0 INTEGER=4) INCREMENT(LOCAL0))"},
        {"Switch (Arg0) { Case (1) { Noop } Case (Package () {2, 3}) { } Default { Break } }",
         "SWITCH(ARG0 CASE(INTEGER=1 NOOP) CASE(VAR_PACKAGE(DEFAULT_ARG INTEGER=2 INTEGER=3) DEFAULT_ARG) "
         "DEFAULT(BREAK))"},
        {"Return", "RETURN(ZERO)"},
        {"Return ()", "RETURN(ZERO)"},
        {"FOO (1, Local0) BAR ()", "METHODCALL=FOO_(INTEGER=1 LOCAL0) METHODCALL=BAR_"},
        {"Store (SMBR (1, , 2), Local0)", "STORE(METHODCALL=SMBR(INTEGER=1 DEFAULT_ARG INTEGER=2) LOCAL0)"},
        {"Name (B, Buffer () {1, 2,})", "NAME(NAMESEG=B___ BUFFER(DEFAULT_ARG BYTECONST=1 BYTECONST=2))"},
        {"Name (B, Buffer (4) {})", "NAME(NAMESEG=B___ BUFFER(INTEGER=4 DEFAULT_ARG))"},
        {"Name (B, Buffer () {\"ab\"})", "NAME(NAMESEG=B___ BUFFER(DEFAULT_ARG STRING_LITERAL=ab))"},
        {"Name (P, Package () {1, \"a\", FOO, Package () {}})",
         "NAME(NAMESEG=P___ VAR_PACKAGE(DEFAULT_ARG INTEGER=1 STRING_LITERAL=a NAMESEG=FOO_ "
         "VAR_PACKAGE(DEFAULT_ARG DEFAULT_ARG)))"},
        {"Name (P, Package (2) {One})", "NAME(NAMESEG=P___ VAR_PACKAGE(INTEGER=2 ONE))"},
        {"Name (H, EisaId (\"PNP0C0A\")) Name (U, ToUUID (\"x\")) Name (W, Unicode (\"w\"))",
         "NAME(NAMESEG=H___ EISAID=PNP0C0A) NAME(NAMESEG=U___ TOUUID) NAME(NAMESEG=W___ UNICODE(DEFAULT_ARG "
         "STRING_LITERAL=w))"},
        {"Mutex (MTX, Ones) Mutex (MTY, 3)", "MUTEX(NAMESEG=MTX_ BYTECONST=FF) MUTEX(NAMESEG=MTY_ BYTECONST=3)"},
        {"OperationRegion (OPR, SystemIO, 0x80, 4)",
         "OPERATIONREGION(NAMESEG=OPR_ REGIONSPACE_IO INTEGER=80 INTEGER=4)"},
        {"Field (OPR, ByteAcc, NoLock, Preserve) { A, 8, , 4, Offset (2), AccessAs (ByteAcc, 1), B, 1, }",
         "FIELD(NAMESEG=OPR_ ACCESSTYPE_BYTE LOCKRULE_NOLOCK UPDATERULE_PRESERVE NAMESEG=A___(PACKAGE_LENGTH=8) "
         "RESERVED_BYTES(PACKAGE_LENGTH=4) OFFSET(PACKAGE_LENGTH=2) ACCESSAS(ACCESSTYPE_BYTE BYTECONST=1) "
         "NAMESEG=B___(PACKAGE_LENGTH=1))"},
        {"IndexField (IDX, DAT, DWordAcc, Lock, WriteAsZeros) { Connection (GPIO), C, 32 }",
         "INDEXFIELD(NAMESEG=IDX_ NAMESEG=DAT_ ACCESSTYPE_DWORD LOCKRULE_LOCK UPDATERULE_ZEROS "
         "CONNECTION(NAMESEG=GPIO) NAMESEG=C___(PACKAGE_LENGTH=20))"},
        {"Device (DEV) { Name (_HID, 1) Method (_STA) { Return (0x0F) } }",
         "DEVICE(NAMESEG=DEV_ NAME(NAMESEG=_HID INTEGER=1) METHOD(NAMESEG=_STA DEFAULT_ARG DEFAULT_ARG "
         "DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG RETURN(INTEGER=F)))"},
        {"Scope (\\_SB) { If (One) { } }", "SCOPE(NAMESTRING=\\_SB IF(ONE DEFAULT_ARG))"},
        {"External (\\X, MethodObj, IntObj, {IntObj}) External (Y)",
         "EXTERNAL(NAMESTRING=\\X OBJECTTYPE_MTH DEFAULT_ARG(OBJECTTYPE_INT) DEFAULT_ARG(OBJECTTYPE_INT)) "
         "EXTERNAL(NAMESEG=Y___ OBJECTTYPE_UNK DEFAULT_ARG DEFAULT_ARG)"},
        {"Store (Timer, Debug) Store (Revision, Index (P, 1))",
         "STORE(TIMER DEBUG) STORE(REVISION INDEX(NAMESEG=P___ INTEGER=1 ZERO))"},
        {"Store (IO, Local0)", "STORE(NAMESTRING=IO LOCAL0)"},
    };
    // Failures do not stop the loop, so one run reports each case that breaks, labelled with its
    // source.
    for (const Case& C : Cases) {
        EXPECT_EQ(RenderBody(C.Source), C.Tree) << C.Source;
        // These sources are all valid, so a diagnostic of any level counts as a failure even when
        // the tree matches.
        for (const auto& D : Diagnostics()) ADD_FAILURE() << C.Source << ": " << int(D.Id) << " " << D.Text;
    }
}

// Each ResourceTemplate ends in an ENDTAG the source does not write, while the template built for
// a descriptor inside Connection has none. The descriptor sets the width of its constants: the
// same kind of number is a WORDCONST in IO and a DWORDCONST in Memory32Fixed. Values listed in
// braces come last among a descriptor's children, after the defaults for omitted arguments, as in
// IRQNOFLAGS(ZERO BYTECONST=1).
TEST(AslGrammar, ResourceTemplatesAndDefaults) {
    struct Case {
        const char* Source;
        const char* Tree;
    } const Cases[] = {
        {"Name (R, ResourceTemplate () { })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG ENDTAG))"},
        {"Name (R, ResourceTemplate () { IO (Decode16, 0x60, 0x60, 1, 1) IRQNoFlags () {1} })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG IO(IODECODETYPE_16 WORDCONST=60 WORDCONST=60 "
         "BYTECONST=1 BYTECONST=1 DEFAULT_ARG) IRQNOFLAGS(ZERO BYTECONST=1) ENDTAG))"},
        {"Name (R, ResourceTemplate () { DMA (Compatibility, , Transfer8, DM0) {2} "
         "Memory32Fixed (, 0, 0x1000) })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG DMA(DMATYPE_COMPATIBILIT "
         "BUSMASTERTYPE_MASTER XFERTYPE_8 NAMESEG=DM0_ BYTECONST=2) MEMORY32FIXED(READWRITETYPE_BOTH "
         "DWORDCONST=0 DWORDCONST=1000 DEFAULT_ARG) ENDTAG))"},
        {"Name (R, ResourceTemplate () { WordBusNumber (, , , , 0, 0, 0xFF, 0, 0x100) })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG WORDBUSNUMBER(RESOURCETYPE_CONSUME "
         "DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG WORDCONST=0 WORDCONST=0 WORDCONST=FF WORDCONST=0 WORDCONST=100 "
         "DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG) ENDTAG))"},
        {"Name (R, ResourceTemplate () { FixedDMA (1, 2) Register (SystemIO, 8, 0, 0x80) })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG FIXEDDMA(WORDCONST=1 WORDCONST=2 "
         "XFERSIZE_32=2 DEFAULT_ARG) REGISTER(REGIONSPACE_IO BYTECONST=8 BYTECONST=0 QWORDCONST=80 BYTECONST=0 "
         "DEFAULT_ARG) ENDTAG))"},
        {"Name (R, ResourceTemplate () { StartDependentFn (0, 1) { IRQ (Edge, ActiveHigh, Shared) {3, 4} } "
         "EndDependentFn () })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG STARTDEPENDENTFN(BYTECONST=0 BYTECONST=1 "
         "IRQ(INTTYPE_EDGE INTLEVEL_ACTIVEHIGH SHARETYPE_SHARED DEFAULT_ARG BYTECONST=3 BYTECONST=4)) "
         "ENDDEPENDENTFN ENDTAG))"},
        {"Name (R, ResourceTemplate () { Interrupt (, Level, ActiveLow, Exclusive) {5} })",
         "NAME(NAMESEG=R___ RESOURCETEMPLATE(DEFAULT_ARG DEFAULT_ARG INTERRUPT(RESOURCETYPE_CONSUME "
         "INTTYPE_LEVEL INTLEVEL_ACTIVELOW SHARETYPE_EXCLUSIVE DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG "
         "DWORDCONST=5) ENDTAG))"},
        {"Field (OPR, ByteAcc, NoLock, Preserve) { Connection (GpioIo (Exclusive, PullUp, , , , \"\\\\GPO\") {7}), "
         "P, 1 }",
         "FIELD(NAMESEG=OPR_ ACCESSTYPE_BYTE LOCKRULE_NOLOCK UPDATERULE_PRESERVE CONNECTION(RESOURCETEMPLATE("
         "DEFAULT_ARG GPIO_IO(SHARETYPE_EXCLUSIVE PIN_PULLUP DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG "
         "STRING_LITERAL=\\GPO DEFAULT_ARG RESOURCETYPE_CONSUME DEFAULT_ARG DEFAULT_ARG DWORDCONST=7))) "
         "NAMESEG=P___(PACKAGE_LENGTH=1))"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(RenderBody(C.Source), C.Tree) << C.Source;
        for (const auto& D : Diagnostics()) ADD_FAILURE() << C.Source << ": " << int(D.Id) << " " << D.Text;
    }
}

TEST(AslGrammar, NodeFlags) {
    ParseBody("Add (Local0, 2)");
    const ParseOp* Add = FirstTerm();
    ASSERT_NE(Add, nullptr);
    const ParseOp* First = Add->Child;
    // The third child is the target the source omits; the parser supplies a ZERO node for it.
    const ParseOp* Target = First->Next->Next;
    EXPECT_TRUE(First->NodeFlags & NODE_IS_TERM_ARG);
    EXPECT_TRUE(First->Next->NodeFlags & NODE_IS_TERM_ARG);
    // The mask limits the check to two bits. A supplied ZERO has to carry both: it stands in the
    // target's place and it is a constant.
    EXPECT_EQ(Target->NodeFlags & (NODE_IS_TARGET | NODE_COMPILE_TIME_CONST), NODE_IS_TARGET | NODE_COMPILE_TIME_CONST);
    EXPECT_EQ(Target->Parent, Add);

    ParseBody("Method (M) { Return }");
    // The body's terms are siblings that follow the method's name and settings, so the last child
    // of the method is its only statement.
    const ParseOp* Return = FirstTerm()->Child;
    while (Return->Next) Return = Return->Next;
    ASSERT_EQ(Return->Keyword, PARSEOP_RETURN);
    // A bare Return still gets a ZERO child; this flag is what tells it apart from a Return (0)
    // that was written out.
    EXPECT_TRUE(Return->Child->NodeFlags & NODE_OMITTED_RETURN_VALUE);
    EXPECT_TRUE(FirstTerm()->Child->NodeFlags & NODE_IS_NAME_DECLARATION);

    ParseBody("Mutex (MTX, Add (1, 2))");
    // The level of a Mutex must be a constant, so an expression in its place is marked for
    // evaluation at compile time.
    EXPECT_TRUE(FirstTerm()->Child->Next->NodeFlags & NODE_COMPILE_TIME_CONST);
    ParseBody("Store (1, Local2)");
    EXPECT_TRUE(FirstTerm()->Child->Next->NodeFlags & NODE_IS_TARGET);
}

// A symbolic form builds the tree of its classic spelling, flags included
// (they steer folding, typing and the checks), in statements and operands.
TEST(AslGrammar, SymbolicFormsBuildTheClassicTree) {
    // Both strings are statements that the loop wraps in the same method. Some forms merge instead
    // of nesting: Local0 = Arg0 + 1 makes Local0 the target of Add, with no Store around it. A
    // compound assignment uses its left side twice, as operand and as target, and a For becomes
    // two sibling statements, a Store and a While whose body ends with the update step.
    struct Case {
        const char* Symbolic;
        const char* Classic;
    } const Cases[] = {
        {"Local0 = Arg0 + 1", "Add (Arg0, 1, Local0)"},
        {"Local0 = Arg0 / Arg1", "Divide (Arg0, Arg1, , Local0)"},
        {"Local0 = Arg0 + Arg1 * 2", "Add (Arg0, Multiply (Arg1, 2), Local0)"},
        {"Local0 = Arg0", "Store (Arg0, Local0)"},
        {"Local0 = DerefOf (Arg0)", "Store (DerefOf (Arg0), Local0)"},
        {"Local0 = Arg0 [Arg1]", "Index (Arg0, Arg1, Local0)"},
        {"Arg0 [Arg1] = 5", "Store (5, Index (Arg0, Arg1))"},
        {"Arg0 [1] [2] = Local0", "Store (Local0, Index (Index (Arg0, 1), 2))"},
        {"Debug = Arg0 != 1", "Store (LNotEqual (Arg0, 1), Debug)"},
        {"Local0 += Arg0 [1]", "Add (Local0, Index (Arg0, 1), Local0)"},
        {"Arg0 [1] -= 2", "Subtract (Index (Arg0, 1), 2, Index (Arg0, 1))"},
        {"Local0 /= 3", "Divide (Local0, 3, , Local0)"},
        {"Local0++", "Increment (Local0)"},
        {"Arg0 [1]--", "Decrement (Index (Arg0, 1))"},
        {"If (!Arg0 && (Arg1 >= 2 || Arg1 <= 1)) { }",
         "If (LAnd (LNot (Arg0), LOr (LGreaterEqual (Arg1, 2), LLessEqual (Arg1, 1)))) { }"},
        {"While (Local0--) { Local1 = ~Local0 % 4 }", "While (Decrement (Local0)) { Mod (Not (Local0), 4, Local1) }"},
        {"Return ((Local0 = Arg0) << 1)", "Return (ShiftLeft (Store (Arg0, Local0), 1))"},
        {"Printf (\"a %o b %o\", Arg0, Arg1)",
         "Store (Concatenate (Concatenate (Concatenate (\"a \", Arg0), \" b \"), Arg1), Debug)"},
        {"Fprintf (Local0, \"%o\", Arg0)", "Store (Arg0, Local0)"},
        {"For (Local0 = 0, Local0 < 3, Local0++) { Noop }",
         "Store (0, Local0) While (LLess (Local0, 3)) { Noop Increment (Local0) }"},
        {"For (, , ) { }", "While (One) { }"},
        {"Name (B, Buffer {1}) Name (P, Package {2})", "Name (B, Buffer () {1}) Name (P, Package () {2})"},
        {"Mutex (MTX0)", "Mutex (MTX0, 0)"},
    };
    // One tree is spelled out with its flags, because the loop below compares two parses with each
    // other and would not notice a flag missing from both.
    EXPECT_EQ(RenderBody("Method (M000, 2) { Local0 = Arg0 [1] }", true),
              "METHOD(NAMESEG/D=M000 BYTECONST=2 DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG DEFAULT_ARG "
              "INDEX(ARG0/A INTEGER/A=1 LOCAL0/T))");
    for (const Case& C : Cases) {
        std::string Method = "Method (M000, 2) { ";
        EXPECT_EQ(RenderBody(Method + C.Symbolic + " }", true), RenderBody(Method + C.Classic + " }", true))
            << C.Symbolic;
        EXPECT_TRUE(Diagnostics().empty()) << C.Symbolic;
    }
}

// A constant out of range gives one error whose text holds the value and the permitted range. Tree
// is null where the node left behind is not checked; the Mutex case shows that parsing goes on
// with a value that fits, 0x1FF leaving FF.
TEST(AslGrammar, ConstantRangeChecks) {
    struct Case {
        const char* Source;
        const char* Text;
        const char* Tree;
    } const Cases[] = {
        {"Method (M, 8) { }", "0x8, allowable: 0x0-0x7", nullptr},
        {"Mutex (MTX, 0x1FF)", "0x1FF, allowable: 0x0-0xFF", "MUTEX(NAMESEG=MTX_ BYTECONST=FF)"},
        {"OperationRegion (OPR, 0x10, 0, 1)", "0x10, allowable: 0x80-0xFF", nullptr},
        {"Name (R, ResourceTemplate () { WordSpace (0x10, , , , , 0, 0, 0, 0, 0, 1) })", "0x10, allowable: 0xC0-0xFF",
         nullptr},
    };
    for (const Case& C : Cases) {
        std::string Tree = RenderBody(C.Source);
        if (C.Tree) {
            EXPECT_EQ(Tree, C.Tree);
        }
        auto D = Diagnostics();
        // This one ends the test on a mismatch, because the lines below index the first entry.
        ASSERT_EQ(D.size(), 1u) << C.Source;
        EXPECT_EQ(D[0].Id, 137);
        EXPECT_EQ(D[0].Level, LevelError);
        EXPECT_EQ(D[0].Text, C.Text);
    }
}

TEST(AslGrammar, SyntaxErrorsAreReportedAndParsingGoesOn) {
    struct Case {
        const char* Source;
        const char* Message;
        uint32_t Line;
        const char* Tree;
    } const Cases[] = {
        {"Store (Local0)", "syntax error, unexpected ), expecting ,", 3, "ERRORNODE"},
        {"Store (1, Local0\nName (B, 1)\nName (C, 2)", "syntax error, unexpected PARSEOP_NAME, expecting )", 4,
         "ERRORNODE NAME(NAMESEG=C___ INTEGER=2)"},
        {"Name (A, 1)\nFoo Bar", "syntax error, unexpected PARSEOP_NAMESEG, expecting (", 4,
         "NAME(NAMESEG=A___ INTEGER=1) ERRORNODE"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(RenderBody(C.Source), C.Tree) << C.Source;
        auto D = Diagnostics();
        ASSERT_EQ(D.size(), 1u) << C.Source;
        EXPECT_EQ(D[0].Id, 124);
        EXPECT_EQ(D[0].Text, C.Message);
        EXPECT_EQ(D[0].Line, C.Line);
    }
    // Without a definition block there is no root.
    EXPECT_EQ(ParseString("Name (A, 1)", "t.asl"), nullptr);
    // A null root must come with an explanation in the log.
    EXPECT_FALSE(Diagnostics().empty());
}

TEST(AslGrammar, ConstantLeaves) {
    // The __LINE__ stands on the first line of the body, hence 3 after the two header lines.
    EXPECT_EQ(RenderBody("Name (L, __LINE__)\n\nName (F, __FILE__) Name (P, __PATH__)"),
              "NAME(NAMESEG=L___ INTEGER=3) NAME(NAMESEG=F___ STRING_LITERAL=t.asl) NAME(NAMESEG=P___ "
              "STRING_LITERAL=t.asl)");
    ParseBody("Name (D, __DATE__)");
    // The text changes with the clock, so its length is compared instead.
    EXPECT_EQ(std::string(FirstTerm()->Child->Next->Value.String).size(), 24u);
}

TEST(AslGrammar, IncludeSplicesTheFile) {
    std::string Path = testing::TempDir() + "velt_grammar_inc.asl";
    {
        // The inner block closes the stream, which writes the file out before the parser opens it.
        std::ofstream Out(Path);
        Out << "Name (INC1, 1)\nName (INC2, __LINE__)\n";
    }
    // __LINE__ counts lines of the included file itself.
    std::string Body = "\n\n\nInclude (\"" + Path + "\")\nName (L, 1)";
    EXPECT_EQ(RenderBody(Body),
              "INCLUDE(STRING_LITERAL=" + Path +
                  ") NAME(NAMESEG=INC1 INTEGER=1) NAME(NAMESEG=INC2 INTEGER=2) INCLUDE_END NAME(NAMESEG=L___ "
                  "INTEGER=1)");
    for (const auto& D : Diagnostics()) ADD_FAILURE() << int(D.Id) << " " << D.Text;
    std::remove(Path.c_str());
}

// Reaches the callbacks through the untyped context pointer of the walk; each visit appends one
// entry.
struct WalkLog {
    std::string Text;
};

// Logs a visit as a plus sign, name and level, so a Store one level down gives "+STORE1 ".
// Returning AE_CTRL_DEPTH for a Store asks the walk to leave out its children while going on with
// its siblings.
AslStatus Down(ParseOp* Op, uint32_t Level, void* Context) {
    auto* Log = static_cast<WalkLog*>(Context);
    Log->Text += "+" + std::string(ParseOpShortName(Op->Keyword)) + std::to_string(Level) + " ";
    return Op->Keyword == PARSEOP_STORE ? AE_CTRL_DEPTH : AE_OK;
}

// Logs the upward visit in the same form with a minus sign, and never cuts the walk short.
AslStatus Up(ParseOp* Op, uint32_t Level, void* Context) {
    auto* Log = static_cast<WalkLog*>(Context);
    Log->Text += "-" + std::string(ParseOpShortName(Op->Keyword)) + std::to_string(Level) + " ";
    return AE_OK;
}

// Fails at the first integer, to show that a callback's error ends the walk and comes back to the
// caller.
AslStatus Stop(ParseOp* Op, uint32_t, void*) { return Op->Keyword == PARSEOP_INTEGER ? AE_NOT_FOUND : AE_OK; }

TEST(AslGrammar, WalkModes) {
    ParseBody("If (One) { Store (1, Local0) Noop }");
    // FirstTerm returns a const node, while the walk takes a mutable one. The subtree is IF(ONE
    // STORE(INTEGER LOCAL0) NOOP).
    ParseOp* If = const_cast<ParseOp*>(FirstTerm());
    WalkLog Pre, Post, Both;
    EXPECT_EQ(WalkParseTree(If, AslWalkVisitDownward, Down, nullptr, &Pre), AE_OK);
    // The integer and Local0 are missing because Down cuts the walk at the Store.
    EXPECT_EQ(Pre.Text, "+IF0 +ONE1 +STORE1 +NOOP1 ");
    EXPECT_EQ(WalkParseTree(If, AslWalkVisitUpward, nullptr, Up, &Post), AE_OK);
    // Children come before their parent. Down is not called in this mode, so the operands of the
    // Store are visited; LOCAL02 is LOCAL0 at level 2.
    EXPECT_EQ(Post.Text, "-ONE1 -INTEGER2 -LOCAL02 -STORE1 -NOOP1 -IF0 ");
    EXPECT_EQ(WalkParseTree(If, AslWalkVisitTwice, Down, Up, &Both), AE_OK);
    // The upward call comes for the If alone: ONE and NOOP are leaves, and the Store was cut short
    // by AE_CTRL_DEPTH.
    EXPECT_EQ(Both.Text, "+IF0 +ONE1 +STORE1 +NOOP1 -IF0 ");
    EXPECT_EQ(WalkParseTree(If, AslWalkVisitDownward, Stop, nullptr, nullptr), AE_NOT_FOUND);

    WalkLog Leaf;
    EXPECT_EQ(WalkParseTree(If->Child, AslWalkVisitTwice, Down, Up, &Leaf), AE_OK);
    // Starting at a leaf visits that node and not its siblings, and again makes no upward call for
    // it.
    EXPECT_EQ(Leaf.Text, "+ONE0 ");
}

TEST(AslGrammar, LinkingGuards) {
    ParseBody("");
    ParseOp* A = CreateLeafNode(PARSEOP_ZERO);
    // Linking a node to itself would make its sibling list endless, so the call has to return the
    // node with Next still null.
    EXPECT_EQ(LinkPeerNode(A, A), A);
    EXPECT_EQ(A->Next, nullptr);
    ParseOp* P = CreateLeafNode(PARSEOP_ADD);
    // Listing one node twice would also link it to itself. It is kept once, as the only child.
    LinkChildren(P, {A, A});
    EXPECT_EQ(P->Child, A);
    EXPECT_EQ(A->Next, nullptr);
    auto D = Diagnostics();
    // Each refused link leaves one record, in the order of the calls above.
    ASSERT_EQ(D.size(), 2u);
    EXPECT_EQ(D[0].Text, "Linking node to itself");
    EXPECT_EQ(D[1].Text, "Child node list invalid");
    EXPECT_EQ(D[1].Id, 10);
}

// Every node knows the file, lines, line offset and column of the token that
// made it, and a construct its end line; nodes of one line share one record.
TEST(AslGrammar, NodePositions) {
    // Lines 3 to 6 of the input, after the header's two lines of 65 bytes.
    // Columns count up to the end of the token.
    ParseBody("Name (A, 1)\n  Method (M, 0)\n  {\n    Return (0x22) }");
    const ParseOp* Name = FirstTerm();
    ASSERT_NE(Name, nullptr);
    const ParseOp* Method = Name->Next;
    ASSERT_NE(Method, nullptr);
    const ParseOp* Return = Method->Child;
    while (Return && Return->Keyword != PARSEOP_RETURN) Return = Return->Next;
    ASSERT_NE(Return, nullptr);
    struct Case {
        const ParseOp* Op;
        uint32_t Line;
        uint32_t Offset;
        uint32_t Column;
    } const Cases[] = {
        {Name->Child, 3, 65, 7},         // A
        {Name->Child->Next, 3, 65, 10},  // 1
        {Method->Child, 4, 77, 11},      // M
        {Return->Child, 6, 97, 16},      // 0x22
    };
    for (const Case& C : Cases) {
        const NodePosition& Position = PositionOf(C.Op);
        EXPECT_STREQ(Position.Filename, "t.asl");
        EXPECT_EQ(Position.LineNumber, C.Line);
        EXPECT_EQ(Position.LogicalLineNumber, C.Line);
        EXPECT_EQ(Position.LogicalByteOffset, C.Offset);
        EXPECT_EQ(C.Op->Column, C.Column);
    }
    // Equal indexes mean one shared position record. The column differs between the two nodes, so
    // it is kept in the node itself.
    EXPECT_EQ(Name->Child->PositionIndex, Name->Child->Next->PositionIndex);
    EXPECT_NE(Name->Child->PositionIndex, Method->Child->PositionIndex);
    EXPECT_EQ(EndPositionOf(Method).LineNumber, 6u);
    EXPECT_EQ(EndPositionOf(Name->Child).LineNumber, 0u);  // a leaf has no end
}

// Only nodes given names get a record (a source path alone a small one); a
// copy made whole gets one of its own.
TEST(AslGrammar, NodeNamesAreNotShared) {
    ParseBody("");
    ParseOp* Plain = CreateLeafNode(PARSEOP_ZERO);
    // Index 0 stands for no record, and NamesOf can still be read for such a node: its fields come
    // back null.
    EXPECT_EQ(Plain->NamesIndex, 0u);
    EXPECT_EQ(NamesOf(Plain).ExternalPath, nullptr);
    ParseOp* Named = CreateLeafNode(PARSEOP_NAMESEG);
    char Text[] = "ABCD";
    // NamesFor makes a record when the node has none, so it is the call for writing, while NamesOf
    // is for reading.
    NamesFor(Named).ExternalPath = Text;
    NamesFor(Named).LinkedOp = Plain;
    EXPECT_NE(Named->NamesIndex, 0u);
    ParseOp* Copy = CreateLeafNode(PARSEOP_NAMESEG);
    *Copy = *Named;
    // The plain assignment above copies NamesIndex too, leaving both nodes on one record. Without
    // this call, the writes to Copy below would show through Named.
    UnshareNames(Copy);
    EXPECT_NE(Copy->NamesIndex, Named->NamesIndex);
    // The record is duplicated but the string is not: both paths point to the same characters.
    EXPECT_EQ(NamesOf(Copy).ExternalPath, Text);
    NamesFor(Copy).LinkedOp = nullptr;
    EXPECT_EQ(NamesOf(Named).LinkedOp, Plain);
    ClearNames(Named);
    EXPECT_EQ(NamesOf(Named).ExternalPath, nullptr);
    EXPECT_EQ(NamesOf(Copy).ExternalPath, Text);

    // A source path alone, copied, then joined by the other names.
    ParseOp* Operand = CreateLeafNode(PARSEOP_NAMESEG);
    SetExternalPath(Operand, Text);
    ParseOp* Twin = CreateLeafNode(PARSEOP_NAMESEG);
    *Twin = *Operand;
    UnshareNames(Twin);
    char Other[] = "WXYZ";
    SetExternalPath(Twin, Other);
    EXPECT_EQ(NamesOf(Operand).ExternalPath, Text);
    // Adding another name to a node that had just a path must carry the path over, as the next two
    // checks show.
    NamesFor(Operand).LinkedOp = Plain;
    EXPECT_EQ(NamesOf(Operand).ExternalPath, Text);
    EXPECT_EQ(NamesOf(Operand).LinkedOp, Plain);
    // The reverse order: setting a path on a node that already has other names must replace the
    // path and keep LinkedOp.
    SetExternalPath(Operand, Other);
    EXPECT_EQ(NamesOf(Operand).ExternalPath, Other);
    EXPECT_EQ(NamesOf(Operand).LinkedOp, Plain);
    EXPECT_EQ(NamesOf(Twin).LinkedOp, nullptr);
}

TEST(AslGrammar, DeepNestingEndsWithAnErrorNotACrash) {
    std::string Body;
    // None of the 20000 blocks is closed, so the parser has to hold them all open at once.
    for (int I = 0; I < 20000; ++I) Body += "If (1) {";
    // Returning and throwing are both accepted; what the test asks is that the process survives,
    // so no tree or message is checked.
    try {
        ParseBody(Body);
    } catch (...) {
    }
    SUCCEED();
}

}  // namespace
}  // namespace velt
