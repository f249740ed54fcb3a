// backend/load.cpp: the namespace load of the parse tree. The first walk
// enters every declared name (field units, named resource descriptors and
// their tags, Externals, Scopes); the second walk resolves Alias targets.
#include "backend/load.h"

#include <cstdio>
#include <string>

#include "driver/messages.h"
#include "backend/opcodes.h"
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


// A field unit or tag name as one padded 4-character segment.
std::string Segment4(const char* Text) {
    std::string Seg(4, '_');
    if (Text) {
        for (size_t I = 0; I < 4 && Text[I]; ++I) Seg[I] = Text[I];
    }
    return Seg;
}

// The name operand of a declaring op (the node that carries the name).
ParseOp* NameOperand(ParseOp* Op) {
    if (NamesOf(Op).LinkedOp) return NamesOf(Op).LinkedOp;
    return Op->Child;
}

LdScopeStack& Stack(void* Context) { return *static_cast<LdScopeStack*>(Context); }

void ReportName(uint8_t Level, uint8_t Id, const ParseOp* Op, const char* Name) {
    ReportAtNode(Level, Id, Op, Name);
}

const char* ExternalName(const ParseOp* Op) {
    if (NamesOf(Op).ExternalPath) return NamesOf(Op).ExternalPath;
    if (NamesOf(Op).NameSeg) return NamesOf(Op).NameSeg;
    return "";
}

// Whether Node so far stands only for an External written as an opcode.
bool DeclaredByExternalOpcode(const NamespaceNode* Node) {
    return (Node->Flags & NodeExternal) != 0 && Node->Op != nullptr && LdIsExternalOpcode(Node->Op);
}

// Enters the units of a Field, IndexField or BankField.
AslStatus LoadFieldUnits(ParseOp* Op, LdScopeStack& Scopes) {
    uint32_t Skip = Op->Keyword == PARSEOP_FIELD ? 4 : Op->Keyword == PARSEOP_INDEXFIELD ? 5 : 6;
    ParseOp* Element = Op->Child;
    for (uint32_t I = 0; I < Skip && Element; ++I) Element = Element->Next;
    for (; Element; Element = Element->Next) {
        if (Element->Keyword != PARSEOP_NAMESEG) continue;
        if (Element->AmlCode == AML_RESERVEDFIELD_OP || Element->AmlCode == AML_ACCESSFIELD_OP ||
            Element->AmlCode == AML_CONNECTFIELD_OP) {
            continue;
        }
        const char* Text = ExternalPathOr(Element, Element->Value.String);
        std::string Seg = Segment4(Text);
        NamespaceNode* Node = nullptr;
        AslStatus Status = NsLookup(Scopes.Current(), Seg.c_str(), TypeRegionField, InterpreterMode::LoadPass1,
                                    LookupErrorIfFound | LookupNoScopePush, nullptr, &Node);
        if (Status == AE_ALREADY_EXISTS && Node && DeclaredByExternalOpcode(Node)) {
            // Only an External opcode's declaration gives way to a field
            // unit: tables declare their own field units that way.
            Node->Flags &= static_cast<uint8_t>(~NodeExternal);
            Node->Type = TypeRegionField;
            Status = AE_OK;
        }
        if (Status == AE_ALREADY_EXISTS) {
            ReportName(LevelError, Msg::NameExists, Element, Text ? Text : Seg.c_str());
            continue;
        }
        if (AslFailure(Status)) {
            ReportEngineError(Element, Status, Text ? Text : Seg.c_str());
            return Status;
        }
        Element->NsNode = Node;
        Node->Op = Element;
    }
    return AE_OK;
}

// Enters a named resource descriptor and its tags.
AslStatus LoadNamedDescriptor(ParseOp* Op, LdScopeStack& Scopes) {
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(Scopes.Current(), NamesOf(Op).InternalPath, TypeResourceDesc,
                                InterpreterMode::LoadPass1, LookupErrorIfFound, nullptr, &Node);
    if (Status == AE_ALREADY_EXISTS) {
        ReportName(LevelError, Msg::NameExists, NamesOf(Op).LinkedOp ? NamesOf(Op).LinkedOp : Op, ExternalName(Op));
        return AE_OK;
    }
    if (AslFailure(Status)) {
        ReportEngineError(Op, Status, "Failure from namespace lookup");
        return Status;
    }
    Node->Value = static_cast<uint32_t>(Op->Value.Integer);
    Node->Op = Op;
    Op->NsNode = Node;
    for (ParseOp* Arg = Op->Child; Arg; Arg = Arg->Next) {
        if (!(Arg->NodeFlags & NODE_IS_RESOURCE_FIELD) || !NamesOf(Arg).ExternalPath) continue;
        std::string Seg = Segment4(NamesOf(Arg).ExternalPath);
        NamespaceNode* Tag = nullptr;
        Status = NsLookup(Node, Seg.c_str(), TypeResourceField, InterpreterMode::LoadPass1,
                          LookupNoScopePush | LookupPrefixIsScope, nullptr, &Tag);
        if (AslFailure(Status)) continue;
        Tag->Value = static_cast<uint32_t>(Arg->Value.Integer);
        Tag->Length = static_cast<uint32_t>(Arg->Value.Integer >> 32);
        Tag->Op = Arg;
    }
    return AE_OK;
}

AslStatus LoadScope(ParseOp* Op, LdScopeStack& Scopes) {
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(Scopes.Current(), NamesOf(Op).InternalPath, TypeAny, InterpreterMode::Execute,
                                LookupSearchParent | LookupNoScopePush, nullptr, &Node);
    if (Status == AE_NOT_FOUND) {
        Status = NsLookup(Scopes.Current(), NamesOf(Op).InternalPath, TypeScope, InterpreterMode::LoadPass1,
                          LookupNoScopePush, nullptr, &Node);
        if (AslFailure(Status)) {
            ReportEngineError(Op, Status, "Failure from namespace lookup");
            return Status;
        }
        ReportName(LevelError, Msg::ObjectNotFound, Op, ExternalName(Op));
        ReportName(LevelError, Msg::ScopeForwardReference, Op, ExternalName(Op));
    } else if (AslFailure(Status)) {
        ReportEngineError(Op, Status, "Failure from namespace lookup");
        return Status;
    } else {
        switch (Node->Type) {
            case TypeAny:  // declared by an External without a type: it may well be a scope
            case TypeScope:
            case TypeDevice:
            case TypePower:
            case TypeProcessor:
            case TypeThermal:
                break;
            case TypeInteger:
            case TypeString:
            case TypeBuffer: {
                char Text[128];
                std::snprintf(Text, sizeof(Text), "%s [%s], changing type to [Scope]", ExternalName(Op),
                              UtGetTypeName(Node->Type));
                ReportAtNode(LevelRemark, Msg::ScopeType, Op, Text);
                Node->Type = TypeScope;
                break;
            }
            default: {
                char Text[128];
                std::snprintf(Text, sizeof(Text), "%s [%s]", ExternalName(Op), UtGetTypeName(Node->Type));
                ReportAtNode(LevelError, Msg::ScopeType, Op, Text);
                Node->Type = TypeScope;
                break;
            }
        }
    }
    Op->NsNode = Node;
    if (!Node->Op) Node->Op = Op;
    Scopes.Push(Node, Op);
    return AE_OK;
}

// The declared type of an External: the value of its object-type operand.

bool OpensScopeFor(const ParseOp* Op, uint8_t Type) {
    if (LdIsResourceName(Op)) return true;
    return NsOpensScope(Type);
}

// The number of entries of a Method's parameter-type list (its sixth
// operand), at most 7; 0 when there is none.
uint32_t ParameterTypeCount(const ParseOp* Op) {
    const ParseOp* Types = Op->Child;
    for (int I = 0; I < 5 && Types; ++I) Types = Types->Next;
    if (!Types || Types->Keyword != PARSEOP_DEFAULT_ARG) return 0;
    uint32_t Count = 0;
    for (const ParseOp* Type = Types->Child; Type && Count < 7; Type = Type->Next) ++Count;
    return Count;
}

// False for the ops the first walk's begin callback leaves alone: no trace,
// not an Alias, not a field list, and no name to enter (or entered already).
// Most ops of a tree are such, and this test reads only their first fields.
bool LoadActsOn(const ParseOp* Op) {
    if (Settings.DebugFlag || Op->Keyword == PARSEOP_ALIAS || Op->Keyword == PARSEOP_FIELD ||
        Op->Keyword == PARSEOP_INDEXFIELD || Op->Keyword == PARSEOP_BANKFIELD) {
        return true;
    }
    return !Op->NsNode && NamesOf(Op).InternalPath;
}

}  // namespace

namespace {

// Whether the parent prefixes of an internal name climb above the root from Scope.
bool ReachesBeyondRoot(const char* Internal, const NamespaceNode* Scope) {
    for (; Internal != nullptr && *Internal == '^'; ++Internal) {
        if (Scope == nullptr || Scope->Parent == nullptr) return true;
        Scope = Scope->Parent;
    }
    return false;
}

}  // namespace

uint8_t LdExternalType(const ParseOp* Op) {
    const ParseOp* Name = Op->Child;
    const ParseOp* Type = Name ? Name->Next : nullptr;
    if (!Type) return TypeAny;
    uint64_t Value = Type->Value.Integer;
    return Value <= TypeMax ? static_cast<uint8_t>(Value) : TypeAny;
}

NamespaceNode* LdScopeStack::Current() const { return Scopes.empty() ? RootNode : Scopes.back().Node; }

bool LdIsResourceName(const ParseOp* Op) {
    return Op->Keyword == PARSEOP_NAME && (Op->NodeFlags & NODE_IS_RESOURCE_DESC) != 0;
}

bool LdIsNamedDescriptor(const ParseOp* Op) {
    return Op->Keyword == PARSEOP_DEFAULT_ARG && Op->NodeFlags == NODE_IS_RESOURCE_DESC && NamesOf(Op).InternalPath;
}

uint8_t LdDeclaredType(const ParseOp* Op) {
    if (Op->Keyword == PARSEOP_NAME) {
        const ParseOp* Value = Op->Child ? Op->Child->Next : nullptr;
        uint32_t Mask = Value ? Value->TypeMask : 0;
        uint8_t Type = 1;
        while (Type < 30 && (uint64_t{1} << (Type - 1)) < Mask) ++Type;
        return Type;
    }
    if (Op->Keyword == PARSEOP_EXTERNAL) return TypeAny;
    if (LdIsNamedDescriptor(Op)) return TypeResourceDesc;
    return PsGetOpcodeInfo(Op->AmlCode)->ObjectType;
}

AslStatus LdNamespace1Begin(ParseOp* Op, uint32_t, void* Context) {
    LdScopeStack& Scopes = Stack(Context);
    if (Settings.DebugFlag) DebugPrint(0, "Op %p [%s]\n", static_cast<void*>(Op), ParseOpShortName(Op->Keyword));
    if (Op->Keyword == PARSEOP_ALIAS) Scopes.Aliases.push_back(Op);

    if (Op->Keyword == PARSEOP_FIELD || Op->Keyword == PARSEOP_INDEXFIELD || Op->Keyword == PARSEOP_BANKFIELD) {
        return LoadFieldUnits(Op, Scopes);
    }
    if (Op->NsNode || !NamesOf(Op).InternalPath) return AE_OK;
    if (LdIsNamedDescriptor(Op)) return LoadNamedDescriptor(Op, Scopes);
    if (Op->Keyword == PARSEOP_SCOPE) return LoadScope(Op, Scopes);

    bool IsExternal = Op->Keyword == PARSEOP_EXTERNAL;
    if (LdIsExternalOpcode(Op) && ReachesBeyondRoot(NamesOf(Op).InternalPath, Scopes.Current())) {
        // Tables hold External opcodes whose parent prefixes climb past the
        // root; such a name declares nothing, and the opcode is written as it
        // stands.
        return AE_OK;
    }
    uint8_t Type = LdDeclaredType(Op);
    uint32_t Flags = LookupErrorIfFound | LookupNoScopePush;
    if (IsExternal) Flags |= LookupExternal;
    if (Settings.DebugFlag) DebugPrint(0, "Loading name: %s, (%s)\n", ExternalName(Op), UtGetTypeName(Type));

    NamespaceNode* Node = nullptr;
    AslStatus Status =
        NsLookup(Scopes.Current(), NamesOf(Op).InternalPath, Type, InterpreterMode::LoadPass1, Flags, nullptr, &Node);
    // The root always exists: a declaration named "\" declares it again
    // (an Alias to it would otherwise make the root stand for its target).
    if (Status == AE_OK && Node == RootNode && !IsExternal) Status = AE_ALREADY_EXISTS;
    if (Status == AE_ALREADY_EXISTS && Node) {
        if (Node->Type == TypeScope) {
            Node->Type = Type;
        } else if (LdIsExternalOpcode(Op)) {
            // An External opcode repeats a declaration as a table held it:
            // a name declared before, or declared twice, is no error.
            if (OpensScopeFor(Op, Node->Type)) Scopes.Push(Node, Op);
            return AE_OK;
        } else if (!(Node->Flags & NodeExternal) || IsExternal) {
            ReportName(LevelError, Msg::NameExists, NameOperand(Op), ExternalName(Op));
            // The op stays unattached, but its scope is still entered so that
            // the names declared inside it land in the existing object.
            if (OpensScopeFor(Op, Type)) Scopes.Push(Node, Op);
            return AE_OK;
        } else {
            Node->Flags &= static_cast<uint8_t>(~NodeExternal);
            Node->Type = Type;
        }
    } else if (AslFailure(Status)) {
        ReportEngineError(Op, Status, "Failure from namespace lookup");
        return Status;
    }

    Op->NsNode = Node;
    Node->Op = Op;
    if (IsExternal) {
        Node->Type = LdExternalType(Op);
        Node->Value = 255;
        if (!(Node->Flags & NodeExternal) && Node->Op == Op) Node->Flags |= NodeExternal;
    } else if (Op->Keyword == PARSEOP_METHOD) {
        Node->Value = Op->ExtraByte;
        // A method declared without an argument count but with a
        // parameter-type list takes one argument per listed type; calls to
        // it are counted against that before the method analysis writes
        // the count into the method's flags.
        if ((Op->ExtraByte & 7) == 0) {
            uint32_t Listed = ParameterTypeCount(Op);
            if (Listed != 0) Node->Value = Listed;
        }
    }
    if (OpensScopeFor(Op, Node->Type)) Scopes.Push(Node, Op);
    return AE_OK;
}

namespace {

// Binds an Alias to its target, looked up from Scope.
AslStatus BindAlias(ParseOp* Op, NamespaceNode* Scope) {
    NamespaceNode* Node = Op->NsNode;
    ParseOp* Target = Op->Child;
    if (!Target || !Target->Value.String) return AE_OK;
    std::string Internal;
    const char* Path = Target->Value.String;
    if (!(Target->NodeFlags & NODE_NAME_INTERNALIZED)) {
        if (AslSuccess(NsInternalizeName(Target->Value.String, &Internal))) Path = Internal.c_str();
    }
    NamespaceNode* TargetNode = nullptr;
    AslStatus Status =
        NsLookup(Scope, Path, TypeAny, InterpreterMode::Execute, LookupSearchParent | LookupNoScopePush, nullptr, &TargetNode);
    if (Status == AE_NOT_FOUND) {
        // The missing object is the target: the message names it as
        // written, at its place, not the new alias name.
        ReportName(LevelError, Msg::ObjectNotFound, Target,
                   ExternalPathOr(Target, Target->Value.String));
        Status = NsLookup(Scope, Path, TypeAny, InterpreterMode::LoadPass1, LookupNoScopePush, nullptr, &TargetNode);
    }
    if (AslFailure(Status)) {
        ReportEngineError(Op, Status, "Failure from namespace lookup");
        return Status;
    }
    Node->Object = reinterpret_cast<OperandObject*>(TargetNode);
    return AE_OK;
}

// Whether the second walk makes Op's namespace node the scope of its subtree.
bool SecondWalkOpensScope(const ParseOp* Op) {
    NamespaceNode* Node = Op->NsNode;
    if (!Node || !NamesOf(Op).InternalPath || Op->Keyword == PARSEOP_NAMESEG || Op->Keyword == PARSEOP_ALIAS) return false;
    return LdIsNamedDescriptor(Op) || OpensScopeFor(Op, Node->Type);
}

// The scope the second walk stands in at Op: the namespace node of the
// nearest enclosing op that opens one, else the root.
NamespaceNode* SecondWalkScopeAt(const ParseOp* Op) {
    for (const ParseOp* Up = Op->Parent; Up; Up = Up->Parent) {
        if (SecondWalkOpensScope(Up)) return Up->NsNode;
    }
    return RootNode;
}

}  // namespace

AslStatus LdNamespace2Begin(ParseOp* Op, uint32_t, void* Context) {
    LdScopeStack& Scopes = Stack(Context);
    NamespaceNode* Node = Op->NsNode;
    if (!Node || !NamesOf(Op).InternalPath || Op->Keyword == PARSEOP_NAMESEG) return AE_OK;
    if (Op->Keyword == PARSEOP_ALIAS) return BindAlias(Op, Scopes.Current());
    if (SecondWalkOpensScope(Op)) Scopes.Push(Node, Op);
    return AE_OK;
}

AslStatus LdCommonNamespaceEnd(ParseOp* Op, uint32_t, void* Context) {
    LdScopeStack& Scopes = Stack(Context);
    if (!NamesOf(Op).InternalPath || Op->Keyword == PARSEOP_NAMESEG) return AE_OK;
    NamespaceNode* Top = Scopes.Current();
    if (Scopes.PopFor(Op)) {
        DebugPrint(0, "(%s): Popping scope for Op [%s] %p\n", UtGetTypeName(Top->Type), ParseOpShortName(Op->Keyword),
                   static_cast<void*>(Op));
    }
    return AE_OK;
}

AslStatus LdBuildNamespace(ParseOp* Root) {
    DebugPrint(0, "\nCreating namespace\n\n");
    NsTerminate();
    AslStatus Status = NsRootInitialize();
    if (AslFailure(Status)) return Status;
    // The predefined _OSI method takes one argument.
    NamespaceNode* Osi = nullptr;
    if (AslSuccess(NsGetNode("\\_OSI", nullptr, LookupNone, &Osi)) && Osi) Osi->Value = 1;

    LdScopeStack Scopes;
    auto End = [&Scopes](ParseOp* Op) { return Scopes.TopPushedBy(Op) ? LdCommonNamespaceEnd(Op, 0, &Scopes) : AE_OK; };
    if (ParseTreeRoot && Root) {
        Status = BackendWalkBoth(
            Root, [&Scopes](ParseOp* Op) { return LoadActsOn(Op) ? LdNamespace1Begin(Op, 0, &Scopes) : AE_OK; },
            End);
    }
    // The second walk only binds Alias targets, each looked up from the scope
    // around it: the Aliases the first walk met are bound in its order, each
    // from the scope its enclosing ops open, and the tree is walked again
    // only for the debug trace.
    if (AslSuccess(Status) && Settings.DebugFlag) {
        Scopes.Scopes.clear();
        Status = WalkParseTree(Root, AslWalkVisitTwice, LdNamespace2Begin, LdCommonNamespaceEnd, &Scopes);
    } else if (AslSuccess(Status)) {
        for (ParseOp* Alias : Scopes.Aliases) {
            if (!Alias->NsNode || !NamesOf(Alias).InternalPath) continue;
            Status = BindAlias(Alias, SecondWalkScopeAt(Alias));
            if (AslFailure(Status)) break;
        }
    }
    (void)Status;  // a failing walk was reported where it failed; the namespace is still usable
    NsDumpTables(RootNode);
    return AE_OK;
}

}  // namespace velt
