// backend/xref.cpp: the cross reference of the parse tree and the namespace,
// and the report of unreferenced objects.
#include "backend/xref.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/messages.h"
#include "backend/load.h"
#include "backend/opcodes.h"
#include "backend/operands.h"
#include "backend/optimize.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"
#include "frontend/tree.h"

namespace velt {

namespace {


// Binds the names in the parse tree to namespace nodes in one walk, then reports objects that no
// reference reached. On the way down, references, named declarations and create-field ops are
// looked up from the scope on top of a stack; the node found is stored in the op, and a reference
// may be rewritten as an integer or a method call. A declaration that opens a scope pushes it and
// the way up pops it, so names inside resolve relative to it. References mark their nodes as they
// resolve, so the unused report must come after the walk.
bool IsReference(const ParseOp* Op) {
    return Op->Keyword == PARSEOP_METHODCALL || Op->Keyword == PARSEOP_NAMESEG || Op->Keyword == PARSEOP_NAMESTRING;
}

// The name operand of a declaration or create-field op.
ParseOp* NameOperandOf(ParseOp* Op) {
    // An Alias names its source first and the new name second.
    if (Op->Keyword == PARSEOP_ALIAS) return Op->Child ? Op->Child->Next : nullptr;
    const OpcodeInfo* Info = PsGetOpcodeInfo(Op->AmlCode);
    if (Info->Flags & OpFlagCreate) {
        // The name's position varies, as CreateField has a bit count before it, so it is found by
        // its flag.
        for (ParseOp* Child = Op->Child; Child; Child = Child->Next) {
            if (Child->NodeFlags & NODE_IS_NAME_DECLARATION) return Child;
        }
        return nullptr;
    }
    return Op->Child;
}

// False for the ops the cross reference leaves alone: name declarations
// (entered by the load) and ops that neither reference nor declare a name.
// Most ops of a tree are such, and this test reads only their first fields.
bool LocateActsOn(const ParseOp* Op) {
    if (Op->NodeFlags & NODE_IS_NAME_DECLARATION) return false;
    return IsReference(Op) || (PsGetOpcodeInfo(Op->AmlCode)->Flags & (OpFlagNamed | OpFlagCreate)) != 0;
}

// The AML form of a name written as one segment without prefixes, the common
// reference, built in place: upper-cased and padded with '_' to four
// characters, as the general conversion does. False for any other text,
// which takes the general conversion.
bool InternalizeOneSegment(const char* Text, char (&Segment)[5]) {
    size_t Length = 0;
    for (; Length < 4 && Text[Length]; ++Length) {
        char C = Text[Length];
        if (C == '\\' || C == '^' || C == '.') return false;
        Segment[Length] = (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
    }
    // Rejects an empty name and any text longer than four characters, such as "ABCD.EFGH", whose
    // dot the loop never reaches. "abc" passes and is padded to "ABC_".
    if (Length == 0 || Text[Length]) return false;
    for (; Length < 4; ++Length) Segment[Length] = '_';
    Segment[4] = 0;
    return true;
}

// Whether any scope of the namespace holds the name (a failed lookup then
// reports it as not accessible rather than missing).
bool ExistsAnywhere(uint32_t Name) {
    // The set of names is gathered on the first failed lookup and kept while KnownNamesValid
    // holds, so a name added to the namespace after that is not in it.
    if (!BackendState.KnownNamesValid) {
        BackendState.KnownNamesValid = true;
        (void)NsWalkNamespace(
            NsRootMarker, 0,
            [](NamespaceNode* Node, uint32_t, void*, void**) -> AslStatus {
                BackendState.KnownNames.insert(Node->Name);
                return AE_OK;
            },
            nullptr);
    }
    return BackendState.KnownNames.count(Name) != 0;
}

// Expected size in bits of a resource tag used by Op's parent, or 0.
uint32_t ExpectedTagSize(const ParseOp* Op) {
    const ParseOp* User = Op->Parent;
    if (!User) return 0;
    switch (User->AmlCode) {
        case AML_INDEX_OP:
        case AML_CREATEBYTEFIELD_OP:
            return 8;
        case AML_CREATEWORDFIELD_OP:
            return 16;
        case AML_CREATEDWORDFIELD_OP:
            return 32;
        case AML_CREATEQWORDFIELD_OP:
            return 64;
        case AML_CREATEBITFIELD_OP:
            return 1;
        // The operands are source, index, bit count and name, so the count is the third. Only a
        // literal count can be compared: 12 gives an expected size of 12, while zero, an
        // expression or a value above 32 bits gives 0, which turns the size check off.
        case AML_CREATEFIELD_OP: {
            const ParseOp* Count = User->Child ? User->Child->Next : nullptr;
            Count = Count ? Count->Next : nullptr;
            if (Count && (Count->Keyword == PARSEOP_INTEGER || Count->Keyword == PARSEOP_BYTECONST ||
                          Count->Keyword == PARSEOP_WORDCONST || Count->Keyword == PARSEOP_DWORDCONST ||
                          Count->Keyword == PARSEOP_QWORDCONST || Count->Keyword == PARSEOP_ONE) &&
                Count->Value.Integer != 0 && Count->Value.Integer <= 0xFFFFFFFF) {
                return static_cast<uint32_t>(Count->Value.Integer);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Tag offsets are kept in bits, but these operators index by byte. CreateBitField, CreateField and
// other users keep the bit offset.
bool UsesByteOffset(const ParseOp* User) {
    if (!User) return false;
    switch (User->AmlCode) {
        case AML_INDEX_OP:
        case AML_CREATEBYTEFIELD_OP:
        case AML_CREATEWORDFIELD_OP:
        case AML_CREATEDWORDFIELD_OP:
        case AML_CREATEQWORDFIELD_OP:
            return true;
        default:
            return false;
    }
}

// Replaces a reference to a resource tag with the integer offset of that tag. A size mismatch only
// warns and the replacement goes ahead: an 8-bit tag used by CreateWordField reports TagSmaller, a
// 32-bit one TagLarger.
void ResolveResourceTag(ParseOp* Op, NamespaceNode* Node) {
    uint32_t Offset = Node->Value;
    uint32_t TagSize = Node->Length;
    uint32_t Expected = ExpectedTagSize(Op);
    if (Expected != 0 && TagSize != Expected) {
        char Text[96];
        std::snprintf(Text, sizeof(Text), "Size mismatch, Tag: %u bit%s, Field: %u bit%s", TagSize,
                      TagSize > 1 ? "s" : "", Expected, Expected > 1 ? "s" : "");
        ReportAtNode(LevelWarning, TagSize < Expected ? Msg::TagSmaller : Msg::TagLarger, Op, Text);
    }
    // A tag at bit 40 becomes index 5 for a byte-based operator.
    if (UsesByteOffset(Op->Parent)) Offset /= 8;
    Op->NodeFlags |= NODE_IS_RESOURCE_FIELD;
    Op->DataLength = 0;
    CodeSetKeyword(Op, PARSEOP_INTEGER);
    Op->Value.Integer = Offset;
    CodeAssignOpcode(Op);
}

bool UnderOperator(const ParseOp* Op, uint16_t Keyword) { return Op->Parent && Op->Parent->Keyword == Keyword; }

// Checks that a called name is a method and that the argument count fits, and turns a bare method
// name into a call. An op parsed as a call gets here whatever its node's type is, hence the type
// test.
void CheckMethodCall(ParseOp* Op, NamespaceNode* Node) {
    // A reference to the method, not a call; an Alias's source names the
    // method it stands for.
    if (UnderOperator(Op, PARSEOP_DEREFOF) || UnderOperator(Op, PARSEOP_OBJECTTYPE) ||
        UnderOperator(Op, PARSEOP_REFOF) || UnderOperator(Op, PARSEOP_ALIAS)) {
        return;
    }
    const char* Name = ExternalPathOr(Op, Op->Value.String ? Op->Value.String : "");
    if (Node->Type != TypeMethod) {
        char Text[160];
        std::snprintf(Text, sizeof(Text), "%s is a %s", Name, UtGetTypeName(Node->Type));
        ReportAtNode(LevelError, Msg::NotMethod, Op, Text);
        return;
    }
    Op->NsNode = Node;
    if (UnderOperator(Op, PARSEOP_CONDREFOF)) return;
    if (Op->Keyword != PARSEOP_METHODCALL) {
        // A method named without an argument list becomes a call, so the count below also catches
        // one that needs arguments.
        CodeSetKeyword(Op, PARSEOP_METHODCALL);
        Op->AmlCode = AML_METHODCALL_OP;
    }
    // An empty argument position writes nothing, so it is not an argument of the call.
    uint32_t Count = 0;
    for (const ParseOp* Arg = Op->Child; Arg; Arg = Arg->Next) {
        if (Arg->Keyword != PARSEOP_DEFAULT_ARG) ++Count;
    }
    // A Value of 255 turns the count check off. With a Value of 2, three arguments report
    // TooManyArguments and one reports TooFewArguments.
    if (Node->Value != 255 && Node->Value != Count) {
        char Text[160];
        std::snprintf(Text, sizeof(Text), "%s requires %u", Name, Node->Value);
        ReportAtNode(LevelError, Count > Node->Value ? Msg::TooManyArguments : Msg::TooFewArguments, Op, Text);
    }
}

uint32_t AccessBytes(uint64_t AccessType) {
    switch (AccessType) {
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 8;
        default:
            return 1;
    }
}

// Relies on the walk's order: the region name is the first child of the field op, so its visit
// leaves the region's bit length in Field->AuxValue before any unit is checked against it.
void CheckFieldUnit(ParseOp* Op, NamespaceNode* Node) {
    ParseOp* Field = Op->Parent;
    if (Op == Field->Child) {
        // Zero means the length is not known, and stays so on the early return, which turns the
        // limit check of the units off.
        Field->AuxValue = 0;
        const ParseOp* Region = Node->Op;
        if (Node->Type != TypeRegion || !Region || Region->Keyword != PARSEOP_OPERATIONREGION) return;
        uint64_t Length = Region->Value.Integer;
        // 0x1FFFFFFF bytes is the largest length whose bit count, 0xFFFFFFF8, fits in 32 bits; one
        // byte more would wrap to 0.
        if (Length != ~0ull && Length <= 0x1FFFFFFF) Field->AuxValue = static_cast<uint32_t>(Length * 8);
        uint64_t AccessType = Field->Value.Integer;
        // Access type 3 takes 4 bytes, so a region of 2 bytes is reported.
        if (Length != ~0ull && Length != 0 && Length < AccessBytes(AccessType)) {
            ReportAtNode(LevelError, Msg::AccessWiderThanRegion, Op, nullptr);
        }
        const ParseOp* Space = Region->Child ? Region->Child->Next : nullptr;
        if (!Space) return;
        switch (Space->Value.Integer) {
            case 3:
            case 5:
            case 8:
                if (AccessType != 1) ReportAtNode(LevelError, Msg::RequiresByteAcc, Op, nullptr);
                break;
            case 4:
            case 7:
            case 9:
                if (AccessType != 5) ReportAtNode(LevelError, Msg::RequiresBufferAcc, Op, nullptr);
                break;
            default:
                break;
        }
        return;
    }
    if (Field->AuxValue != 0 && Op->Child && Field->Keyword != PARSEOP_INDEXFIELD) {
        // The width is clamped, not truncated: 0x100000008 would wrap to 8 and pass, while
        // 0xFFFFFFFF exceeds the longest region length stored above.
        uint64_t Width = Op->Child->Value.Integer;
        XfFieldLimitCheck(Op, Op->AuxValue, Field->AuxValue, Width > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(Width),
                          Op->Child->AuxValue);
    }
}

}  // namespace

// Reports at most one of two errors: the field itself ends past the region, or it fits but the
// last access unit that covers it does not. With a region of 24 bits, a field of 8 bits at offset
// 16 ends at 24 and fits, but 32-bit access rounds the end up to 32 and is reported.
void XfFieldLimitCheck(const ParseOp* Op, uint32_t FieldBitOffset, uint32_t RegionBitLength, uint32_t FieldBitLength,
                       uint32_t AccessBitWidth) {
    // Added in 64 bits, since offset plus length can pass 32 bits and would wrap to a small end.
    uint64_t End = uint64_t{FieldBitOffset} + FieldBitLength;
    if (End > RegionBitLength) {
        ReportAtNode(LevelError, Msg::FieldUnitBeyondRegion, Op, nullptr);
        return;
    }
    // An access width of zero counts as one byte, which also keeps the division below from
    // dividing by zero.
    if (AccessBitWidth == 0) AccessBitWidth = 8;
    uint64_t Rounded = (End + AccessBitWidth - 1) / AccessBitWidth * AccessBitWidth;
    if (Rounded > RegionBitLength) ReportAtNode(LevelError, Msg::FieldAccessBeyondRegion, Op, nullptr);
}

// Resolves one op from the current scope of the stack in Context. A name that is not found is
// reported and the walk goes on; another lookup failure returns its status and so ends the walk.
AslStatus XfNamespaceLocateBegin(ParseOp* Op, uint32_t, void* Context) {
    LdScopeStack& Scopes = *static_cast<LdScopeStack*>(Context);
    if (Op->NodeFlags & NODE_IS_NAME_DECLARATION) return AE_OK;
    const OpcodeInfo* Info = PsGetOpcodeInfo(Op->AmlCode);
    bool Reference = IsReference(Op);
    bool Declaration = !Reference && (Info->Flags & OpFlagNamed) != 0;
    bool CreateField = !Reference && (Info->Flags & OpFlagCreate) != 0;
    if (!Reference && !Declaration && !CreateField) return AE_OK;
    // CondRefOf may name an object that does not exist.
    if (UnderOperator(Op, PARSEOP_CONDREFOF)) return AE_OK;

    // The AML form of the name: the op's own text when it is in that form
    // already (it stays in place for the rest of this call), else a
    // reference's name converted here.
    std::string Converted;
    char Segment[5];
    size_t ConvertedLength = 0;  // 0 when Path is the op's own text
    const char* Path = nullptr;
    if (Reference) {
        if (!Op->Value.String) return AE_OK;
        if (Op->NodeFlags & NODE_NAME_INTERNALIZED) {
            Path = Op->Value.String;
        } else if (InternalizeOneSegment(Op->Value.String, Segment)) {
            Path = Segment;
            ConvertedLength = 4;
        } else {
            // A name that cannot be converted is left unresolved with no report from here.
            if (AslFailure(NsInternalizeName(Op->Value.String, &Converted))) return AE_OK;
            Path = Converted.c_str();
            ConvertedLength = Converted.size();
        }
    } else {
        if (!NamesOf(Op).InternalPath) return AE_OK;
        Path = NamesOf(Op).InternalPath;
    }
    // A reference accepts a node of any type, which is checked further down; a declaration asks
    // for the object type of its opcode.
    uint8_t Type = Reference ? TypeAny : Info->ObjectType;
    ++Globals.NamespaceSearches;
    // The lookup itself pushes no scope, because this pass keeps its own stack and pushes at the
    // end of this method.
    uint32_t Flags = LookupSearchParent | LookupNoScopePush;
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(Scopes.Current(), Path, Type, InterpreterMode::Execute, Flags, nullptr, &Node);
    const char* Written = ExternalPathOr(Op, Reference ? Op->Value.String : Path);
    if (Status == AE_NOT_FOUND) {
        size_t Length = ConvertedLength != 0 ? ConvertedLength : std::strlen(Path);
        // A single segment without a prefix may exist in a scope that the search did not reach, so
        // the two cases get different messages. The prefix tests keep out texts such as "^^^^",
        // which are also four characters long.
        if (Length == 4 && Path[0] != '\\' && Path[0] != '^') {
            ReportAtNode(LevelError, ExistsAnywhere(NsMakeName(Path)) ? Msg::NotAccessible : Msg::ObjectNotExist, Op,
                         Written);
        } else if (Path[0] == '\\') {
            ReportAtNode(LevelError, Msg::ObjectNotExist, Op, Written);
        } else {
            ReportAtNode(LevelError, Msg::ObjectNotFound, Op, Written);
        }
        // Nothing was pushed, so the contents of a Scope whose target is missing are looked up
        // from the enclosing scope.
        return AE_OK;
    }
    if (AslFailure(Status)) {
        ReportEngineError(Op, Status, "Failure from namespace lookup");
        return Status;
    }

    // A declaration also finds its own node here, and that must not count as a use. For an alias
    // the mark goes on the alias node, as its target replaces it only below.
    if (Reference) Node->Flags |= NodeReferenced;
    // Must run before the alias is followed, while Node is still the node that the written path
    // names.
    OptOptimizeNamePath(Op, Info->Flags, Scopes.Current(), Path, Node);
    // Other users of an alias work on its target; the Alias op itself keeps the alias node.
    if (Node->Type == TypeAlias && Op->Keyword != PARSEOP_ALIAS) {
        NamespaceNode* Target = NsGetAliasTarget(Node);
        if (Target && UtGetDescriptorType(Target) == RecordKindNode) Node = Target;
    }

    if (Reference && (Node->Type == TypeResourceDesc || Node->Type == TypeResourceField)) {
        ResolveResourceTag(Op, Node);
        // The op is now an integer, but the node is kept: the operand type check uses it to tell a
        // resource tag in target position from a plain integer.
        Op->NsNode = Node;
        return AE_OK;
    }
    if (Op->Keyword == PARSEOP_METHODCALL ||
        (Reference && Node->Type == TypeMethod && !(Op->Parent && Op->Parent->Keyword == PARSEOP_METHOD))) {
        CheckMethodCall(Op, Node);
    }
    if (Reference && Op->Parent && (Op->Parent->Keyword == PARSEOP_FIELD || Op->Parent->Keyword == PARSEOP_BANKFIELD)) {
        CheckFieldUnit(Op, Node);
    }
    Op->NsNode = Node;
    // A Scope always opens its target, as the namespace load did: the target
    // may be an External declared without a type, whose contents are found
    // only from inside it.
    bool OpensScope = NsOpensScope(Node->Type) || LdIsResourceName(Op) || Op->Keyword == PARSEOP_SCOPE;
    // The op is pushed with its node so that the way up can tell whose scope is on top.
    if (!Reference && !CreateField && OpensScope) Scopes.Push(Node, Op);
    return AE_OK;
}

// Runs for ops whether or not they opened a scope, and pops only when PopFor finds that this op
// did.
AslStatus XfNamespaceLocateEnd(ParseOp* Op, uint32_t, void* Context) {
    LdScopeStack& Scopes = *static_cast<LdScopeStack*>(Context);
    if (Scopes.PopFor(Op)) {
        DebugPrint(0, "%s: Popping scope for Op %p\n", ParseOpShortName(Op->Keyword), static_cast<void*>(Op));
    }
    return AE_OK;
}

// Walks the tree with a scope stack that lives only for this walk. Without a tree it does nothing
// and returns AE_OK; otherwise it returns the status that ended the walk.
AslStatus XfResolveAll(ParseOp* Root) {
    DebugPrint(0, "\nCross referencing namespace\n\n");
    if (!ParseTreeRoot || !Root) return AE_OK;
    LdScopeStack Scopes;
    // Both filters run inline for each op visited, so the full callbacks are called only for ops
    // that have a name to resolve or a scope to pop.
    return BackendWalkBoth(
        Root, [&Scopes](ParseOp* Op) { return LocateActsOn(Op) ? XfNamespaceLocateBegin(Op, 0, &Scopes) : AE_OK; },
        [&Scopes](ParseOp* Op) { return Scopes.TopPushedBy(Op) ? XfNamespaceLocateEnd(Op, 0, &Scopes) : AE_OK; });
}

// Skips nodes that a reference has marked, names that begin with an underscore, which ACPI
// reserves, and the types below, which are commonly declared without being named elsewhere. It
// returns AE_OK in every case, so the walk covers the whole namespace.
AslStatus XfReportUnused(NamespaceNode* Node, uint32_t, void*, void**) {
    if (Node->Flags & NodeReferenced) return AE_OK;
    if (NsNameText(Node->Name)[0] == '_') return AE_OK;
    switch (Node->Type) {
        case TypeDevice:
        case TypePower:
        case TypeProcessor:
        case TypeResourceDesc:
            return AE_OK;
        default:
            break;
    }
    ParseOp* Op = Node->Op;
    // A node without a parse op has no source position to report at.
    if (!Op || Settings.WarningLevel == 0) return AE_OK;
    ParseOp* At = Op;
    // The report points at the name inside the declaration, not at the operator. An op that is
    // itself the name, or a resource field or descriptor, is reported where it stands.
    if (Op->Keyword != PARSEOP_NAMESEG && !(Op->NodeFlags & NODE_IS_RESOURCE_FIELD) && !LdIsNamedDescriptor(Op)) {
        if (ParseOp* Name = NameOperandOf(Op)) At = Name;
    }
    ReportAtNode(LevelWarning2, Msg::NotReferenced, At, nullptr);
    return AE_OK;
}

// Needs the marks that XfResolveAll leaves; run before it, objects that are in use would be
// reported too.
void XfCheckUnreferenced() {
    if (!RootNode) return;
    (void)NsWalkNamespace(NsRootMarker, 0, XfReportUnused, nullptr);
}

}  // namespace velt
