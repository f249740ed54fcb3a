// backend/test_tree.h: building small parse trees by hand and compiling them
// into table bytes, for the back end's unit tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "backend/codegen.h"
#include "backend/opcodes.h"
#include "backend/operands.h"
#include "backend/transform.h"
#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/runstate.h"
#include "driver/settings.h"
#include "engine/objects.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"

namespace velt::test {

// The children must be non-null and not yet linked elsewhere: their Parent and Next are
// overwritten, but the last child's Next is left as it is.
inline ParseOp* Node(uint16_t Keyword, std::initializer_list<ParseOp*> Children = {}) {
    ParseOp* Op = OperandNewNode(Keyword, nullptr);
    ParseOp* Previous = nullptr;
    for (ParseOp* Child : Children) {
        Child->Parent = Op;
        if (Previous) {
            Previous->Next = Child;
        } else {
            Op->Child = Child;
        }
        Previous = Child;
    }
    return Op;
}

// Sets the value after creation and does not check that it fits the keyword, so a test can build a
// constant wider than its type.
inline ParseOp* Leaf(uint16_t Keyword, uint64_t Value) {
    ParseOp* Op = Node(Keyword);
    Op->Value.Integer = Value;
    return Op;
}

inline ParseOp* Int(uint64_t Value) { return Leaf(PARSEOP_INTEGER, Value); }
inline ParseOp* Byte(uint64_t Value) { return Leaf(PARSEOP_BYTECONST, Value); }
inline ParseOp* Default() { return Node(PARSEOP_DEFAULT_ARG); }

inline ParseOp* Text(uint16_t Keyword, const char* String) {
    ParseOp* Op = Node(Keyword);
    // The string goes into the node as a copy, so the caller's buffer need not outlive the tree.
    Op->Value.String = OperandCopyString(String);
    return Op;
}
inline ParseOp* Str(const char* String) { return Text(PARSEOP_STRING_LITERAL, String); }
inline ParseOp* Seg(const char* Name) { return Text(PARSEOP_NAMESEG, Name); }
inline ParseOp* Path(const char* Name) { return Text(PARSEOP_NAMESTRING, Name); }

// Appends Children after the existing children of Op.
inline ParseOp* Append(ParseOp* Op, std::initializer_list<ParseOp*> Children) {
    // Link points at the pointer to be filled next, so an Op without children needs no special
    // case.
    ParseOp** Link = &Op->Child;
    while (*Link) Link = &(*Link)->Next;
    for (ParseOp* Child : Children) {
        Child->Parent = Op;
        *Link = Child;
        Link = &Child->Next;
    }
    return Op;
}

// DefinitionBlock ("", Signature, Revision, OemId, TableId, OemRevision) { Terms }
inline ParseOp* Block(std::initializer_list<ParseOp*> Terms, uint8_t Revision = 2, const char* Signature = "DSDT",
                      const char* OemId = "OEMID", const char* TableId = "TABLEID", uint32_t OemRevision = 1) {
    // The six operands must come first and in this order: the transform reads the signature as
    // child 1 and inserts Switch temporaries after child 5.
    ParseOp* Root = Node(PARSEOP_DEFINITIONBLOCK, {Str(""), Str(Signature), Byte(Revision), Str(OemId), Str(TableId),
                                                   Leaf(PARSEOP_DWORDCONST, OemRevision)});
    return Append(Root, Terms);
}

// Method (Name, Args, Serialize, Sync) { Terms } with the grammar's seven children.
inline ParseOp* Method(const char* Name, std::initializer_list<ParseOp*> Terms, ParseOp* Args = nullptr,
                       ParseOp* Serialize = nullptr, ParseOp* Sync = nullptr) {
    // The serialize rule has to be child 2, where XformSwitch looks for it, and six children must
    // precede the body.
    ParseOp* Op = Node(PARSEOP_METHOD, {Seg(Name), Args ? Args : Default(), Serialize ? Serialize : Default(),
                                        Sync ? Sync : Default(), Default(), Default()});
    // An empty body still gets a placeholder, so the method has its seventh child.
    if (Terms.size() == 0) return Append(Op, {Default()});
    return Append(Op, Terms);
}

// One diagnostic as "level:id".
struct Diagnostic {
    uint8_t Level;
    uint8_t Id;
    // Lets the tests compare whole vectors of diagnostics with EXPECT_EQ.
    bool operator==(const Diagnostic&) const = default;
};

// Copies the log in its own order, so comparisons with the result also check the order of the
// messages.
inline std::vector<Diagnostic> Diagnostics() {
    std::vector<Diagnostic> Result;
    for (ErrorRecord* Record = DiagnosticLogHead(); Record; Record = Record->Next) {
        Result.push_back({Record->Level, Record->MessageId});
    }
    return Result;
}

inline std::string Hex(const std::vector<uint8_t>& Bytes, size_t From = 0) {
    std::string Out;
    // Two digits, a space and the terminating zero.
    char Two[4];
    for (size_t I = From; I < Bytes.size(); I++) {
        // The last byte gets no trailing space, so {0x08, 0x52} gives "08 52" and can be compared
        // with a literal directly. If From is at or past the end, the result is empty.
        std::snprintf(Two, sizeof(Two), I + 1 < Bytes.size() ? "%02X " : "%02X", Bytes[I]);
        Out += Two;
    }
    return Out;
}

// Every test starts as a run of the program does, with the remarks and
// optimization notes shown.
class BackendTest : public ::testing::Test {
public:
    void SetUp() override {
        ResetRunState();
        Settings.DisplayRemarks = true;
        Settings.DisplayOptimizations = true;
    }
    void TearDown() override { ResetRunState(); }

    // Runs every back-end phase over Root, the back end's state reset as for
    // a new input (the tree is built already), and returns the table bytes.
    std::vector<uint8_t> Compile(ParseOp* Root) {
        BackendResetState();
        XformParseTree(Root);
        CodeSetIntegerWidth(Root);
        CodeGenerateOpcodes(Root);
        CodeUpdateOpcodes(Root);
        LenGeneratePackageLengths(Root);
        LenFinishPackageLengths(Root);
        std::FILE* File = std::tmpfile();
        EXPECT_NE(File, nullptr);
        FileTable[FileAml].Handle = File;
        GenEmitAml(Root);
        std::vector<uint8_t> Bytes;
        std::fflush(File);
        std::fseek(File, 0, SEEK_SET);
        int C;
        while ((C = std::fgetc(File)) != EOF) Bytes.push_back(static_cast<uint8_t>(C));
        FileTable[FileAml].Handle = nullptr;
        std::fclose(File);
        return Bytes;
    }

    // The AML after the table header, as hex text.
    std::string CompileBody(std::initializer_list<ParseOp*> Terms, uint8_t Revision = 2) {
        // Block supplies its default DSDT signature here; use Compile directly for another table
        // type.
        std::vector<uint8_t> Bytes = Compile(Block(Terms, Revision));
        return Bytes.size() >= 36 ? Hex(Bytes, 36) : std::string("short table");
    }
};

}  // namespace velt::test
