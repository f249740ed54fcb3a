// disassembler/names.cpp: the namespace passes of the disassembler.
#include "disassembler/names.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "disassembler/emit.h"
#include "disassembler/emit_internal.h"
#include "disassembler/externals.h"
#include "disassembler/resource.h"
#include "disassembler/tablestate.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parseop.h"
#include "engine/parser.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

constexpr uint32_t MaxMethodArguments = 7;

struct PassContext {
    WalkState* Walk = nullptr;
    uint8_t OwnerId = 0;
    std::vector<ParseOp*> Pushed;  // ops whose scope is on the walk's scope stack
    bool SawDeclaration = false;   // a named op came before in the walk
};

// Marks of the search, kept in bits of the ops that the printer never reads.
constexpr uint8_t DISPLAY_UNRESOLVED = 0x80;
constexpr uint8_t ParseOpCheckTargets = 0x80;

// Ops that can stand where a target is expected.
bool IsTargetTerm(const ParseOp* Op) {
    switch (Op->AmlCode) {
        case AML_NAMEPATH_OP:
        case AML_METHODCALL_OP:
        case AML_DEBUG_OP:
        case AML_INDEX_OP:
        case AML_REFOF_OP:
        case AML_DEREFOF_OP:
            return true;
        default:
            return (Op->AmlCode >= AML_LOCAL0 && Op->AmlCode <= AML_ARG6);
    }
}

bool IsRoot(const ParseOp* Op) { return Op->Parent == nullptr && Op->AmlCode == AML_SCOPE_OP; }

// The declared name of a named op in AML form (its NameString, or its
// NameSeg as a one-segment name).
const char* DeclaredName(const ParseOp* Op, char* Seg) {
    if (Op->Path != nullptr) return reinterpret_cast<const char*>(Op->Path);
    std::memcpy(Seg, NsNameText(Op->Name), 4);
    Seg[4] = 0;
    return Seg;
}

NamespaceNode* CurrentScope(PassContext* Context) {
    NamespaceNode* Scope = DsCurrentScope(Context->Walk);
    return Scope != nullptr ? Scope : RootNode;
}

void PushScope(ParseOp* Op, NamespaceNode* Node, PassContext* Context) {
    if (Node == nullptr || !NsOpensScope(Node->Type == TypeAny ? TypeScope : Node->Type)) return;
    if (AslSuccess(DsScopeStackPush(Node, Node->Type, Context->Walk))) Context->Pushed.push_back(Op);
}

void PopScope(ParseOp* Op, PassContext* Context) {
    if (!Context->Pushed.empty() && Context->Pushed.back() == Op) {
        Context->Pushed.pop_back();
        (void)DsScopeStackPop(Context->Walk);
    }
}

// A name this table declares is its own, even where a table given with -e
// declares it too: it gets no External declaration.
void ClaimDeclaredNode(NamespaceNode* Node, PassContext* Context) {
    if (Node != nullptr && Node->OwnerId != 0 && Node->OwnerId != Context->OwnerId) Node->OwnerId = Context->OwnerId;
}

AslStatus EnterOneName(ParseOp* Op, const OpcodeInfo* Row, PassContext* Context) {
    if ((Row->Flags & OpFlagCreate) != 0) {
        // The name a Create...Field declares is its last argument.
        ParseOp* NameOp = Op->Value.Arg;
        while (NameOp != nullptr && NameOp->Next != nullptr) NameOp = NameOp->Next;
        if (NameOp == nullptr || NameOp->AmlCode != AML_NAMEPATH_OP || DmNameStringLength(NameOp->Value.String) == 0) {
            return AE_OK;
        }
        NamespaceNode* Node = nullptr;
        AslStatus Status = NsLookup(CurrentScope(Context), NameOp->Value.String, TypeBufferField,
                                    InterpreterMode::LoadPass1, LookupNoScopePush, Context->Walk, &Node);
        if (AslSuccess(Status) && Node != nullptr && NameOp->NsNode == nullptr) NameOp->NsNode = Node;
        ClaimDeclaredNode(Node, Context);
        return AE_OK;
    }
    if ((Row->Flags & OpFlagNamed) == 0 || IsRoot(Op)) return AE_OK;
    char Seg[5];
    const char* Name = DeclaredName(Op, Seg);
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(CurrentScope(Context), Name, Row->ObjectType, InterpreterMode::LoadPass1,
                                LookupNoScopePush, Context->Walk, &Node);
    if (AslSuccess(Status) && Node != nullptr) {
        if (Op->NsNode == nullptr) Op->NsNode = Node;
        if (Op->AmlCode != AML_SCOPE_OP) ClaimDeclaredNode(Node, Context);
        PushScope(Op, Node, Context);
    }
    return AE_OK;
}

bool IsTermListHolder(const ParseOp* Op) {
    if (Op == nullptr) return false;
    switch (Op->AmlCode) {
        case AML_METHOD_OP:
        case AML_IF_OP:
        case AML_ELSE_OP:
        case AML_WHILE_OP:
            return true;
        default:
            return false;
    }
}

// A term in a statement list rather than an operand (the predicate of If
// and While and the flags of a Method are operands).
bool InTermPosition(const ParseOp* Op) {
    const ParseOp* Parent = Op->Parent;
    if (!IsTermListHolder(Parent)) return false;
    return Parent->AmlCode == AML_ELSE_OP || Parent->Value.Arg != Op;
}

// Whether Op is the target of a Store or CopyObject statement. Only there
// does a target tell that the name is an object: targets of other operators
// are as often the next statement, taken in while a call's arguments were
// still unknown.
bool IsStoreTarget(const ParseOp* Op) {
    const ParseOp* Parent = Op->Parent;
    if (Parent == nullptr || Op->Next != nullptr || Parent->Value.Arg == Op) return false;
    if (Parent->AmlCode != AML_STORE_OP && Parent->AmlCode != AML_COPYOBJECT_OP) return false;
    return InTermPosition(Parent);
}

uint32_t MethodArgumentCount(const NamespaceNode* Node) {
    const OperandObject* Object = NsGetAttachedObject(Node);
    if (Object == nullptr || Object->Type != TypeMethod) return 0;
    return Object->Method.ArgumentCount;
}

// An External op of the AML becomes an External declaration unless the
// table itself defines the name (a declaration replaced the external node)
// or the load pass could not enter it (a "^" prefix above the root). Its
// name is no reference of its own.
void AddDeclaredExternal(ParseOp* Op, PassContext* Context) {
    ParseOp* NameOp = Op->Value.Arg;
    if (NameOp == nullptr || NameOp->AmlCode != AML_NAMEPATH_OP || NameOp->Value.String == nullptr ||
        DmNameStringLength(NameOp->Value.String) == 0 || NameOp->NsNode == nullptr) {
        return;
    }
    ParseOp* TypeOp = NameOp->Next;
    ParseOp* CountOp = TypeOp != nullptr ? TypeOp->Next : nullptr;
    uint64_t Declared = TypeOp != nullptr ? TypeOp->Value.Integer : TypeAny;
    uint8_t Type = Declared <= TypeDdbHandle ? static_cast<uint8_t>(Declared) : TypeAny;
    uint32_t Count = CountOp != nullptr ? static_cast<uint32_t>(CountOp->Value.Integer & 7) : 0;
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(CurrentScope(Context), NameOp->Value.String, TypeAny, InterpreterMode::Execute,
                                LookupNoScopePush, Context->Walk, &Node);
    if (AslSuccess(Status) && Node != nullptr && (Node->Flags & NodeExternal) == 0 &&
        Node->OwnerId == Context->OwnerId) {
        return;
    }
    // The emitter prints an External opcode where it stands when a keyword
    // writes its type byte again; the list then leaves the name out.
    // Once a declaration came before, a Scope may have used the name
    // already: the list, which stands first, then declares it as well.
    if (!Context->SawDeclaration && DmObjectTypeKeyword(static_cast<uint8_t>(Declared)) != nullptr &&
        Declared == Type) {
        DmAddInPlaceExternal(NameOp, NameOp->Value.String, Type, Type == TypeMethod ? Count : 0);
    } else {
        DmAddResolvedExternal(NameOp, NameOp->Value.String, Type, Type == TypeMethod ? Count : 0);
    }
}

// EnterOneName, marking the resource templates and the ops that may reach
// into them on the way, as the cross reference does.
AslStatus EnterAndMarkOneName(ParseOp* Op, const OpcodeInfo* Row, PassContext* Context) {
    if (DmMayMarkResourceOp(Op->AmlCode) && DmMarksResourceOp(Op)) DmMarkResourceOp(Op, CurrentScope(Context));
    return EnterOneName(Op, Row, Context);
}

// The name under which another table's object is declared External: its
// full path. A name found by the search through the enclosing scopes ("SMIW"
// used under \_SB, found as \_SB.SMIW) would declare another object where
// it is written as it stands (\SMIW), one that the table may declare itself.
// Written (a name string in the AML) is kept when it starts at the root;
// the full path is built in Storage otherwise.
const char* ResolvedName(const char* Written, const NamespaceNode* Node, std::string* Storage) {
    if (Written[0] == static_cast<char>(AML_ROOT_PREFIX) ||
        AslFailure(NsInternalizeName(NsGetExternalPathname(Node), Storage))) {
        return Written;
    }
    return Storage->c_str();
}

AslStatus ResolveOneName(ParseOp* Op, const OpcodeInfo* Row, PassContext* Context) {
    // The resource templates and the ops that may reach into them are
    // marked on the way (an External holds neither).
    if (DmMayMarkResourceOp(Op->AmlCode) && DmMarksResourceOp(Op)) DmMarkResourceOp(Op, CurrentScope(Context));
    if (Op->AmlCode == AML_EXTERNAL_OP) {
        AddDeclaredExternal(Op, Context);
        return AE_CTRL_DEPTH;
    }
    if ((Row->Flags & OpFlagNamed) != 0 && !IsRoot(Op)) {
        Context->SawDeclaration = true;
        // A Scope opens an object that another table may define: that
        // object is then an External of this one.
        NamespaceNode* Node = Op->NsNode;
        if (Op->AmlCode == AML_SCOPE_OP && Node != nullptr && Node->OwnerId != 0 &&
            Node->OwnerId != Context->OwnerId) {
            char Seg[5];
            std::string Storage;
            DmAddResolvedExternal(Op->Parent, ResolvedName(DeclaredName(Op, Seg), Node, &Storage), Node->Type, 0);
        }
        PushScope(Op, Node, Context);
        return AE_OK;
    }
    if (Op->AmlCode != AML_NAMEPATH_OP || Op->Value.String == nullptr || DmNameStringLength(Op->Value.String) == 0) {
        return AE_OK;
    }
    NamespaceNode* Node = nullptr;
    AslStatus Status = NsLookup(CurrentScope(Context), Op->Value.String, TypeAny, InterpreterMode::Execute,
                                LookupSearchParent | LookupNoScopePush, Context->Walk, &Node);
    if (AslFailure(Status) || Node == nullptr) {
        // The first operand of a Field or BankField names an operation region.
        bool Region = Op->Parent != nullptr && Op->Parent->Value.Arg == Op &&
                      (Op->Parent->AmlCode == AML_FIELD_OP || Op->Parent->AmlCode == AML_BANKFIELD_OP);
        DmAddExternal(Op, Op->Value.String, Region ? TypeRegion : TypeAny, 0);
        Op->DisplayFlags |= DISPLAY_UNRESOLVED;
        if (InTermPosition(Op)) AdTable.UnresolvedTerms.push_back(Op);
        if ((Op->OpFlags & ParseOpTarget) != 0 && IsStoreTarget(Op)) AdTable.StoredNames.push_back(Op);
        if (Op->Parent != nullptr && (Op->Parent->OpFlags & ParseOpCheckTargets) == 0 &&
            ((PsGetOpcodeInfo(Op->Parent->AmlCode)->Flags & OpFlagHasTarget) != 0 || InTermPosition(Op->Parent))) {
            Op->Parent->OpFlags |= ParseOpCheckTargets;
            AdTable.TargetHolders.push_back(Op->Parent);
        }
        return AE_OK;
    }
    if (Node->OwnerId != 0 && Node->OwnerId != Context->OwnerId) {
        uint8_t Type = Node->Type;
        std::string Storage;
        DmAddResolvedExternal(Op, ResolvedName(Op->Value.String, Node, &Storage), Type,
                              Type == TypeMethod ? MethodArgumentCount(Node) : 0);
    }
    return AE_OK;
}

// Terms that follow a call in a term list and can be its operands rather
// than statements of their own: data, names, locals, arguments, and
// operators whose result would be lost as a statement (no target, or an
// omitted one).
bool IsOperandTerm(const ParseOp* Op) {
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    switch (Row->Class) {
        case OpcodeClass::Argument:
            return Op->AmlCode != AML_DEBUG_OP;
        case OpcodeClass::Create:
            return Op->AmlCode == AML_BUFFER_OP || Op->AmlCode == AML_PACKAGE_OP || Op->AmlCode == AML_PACKAGE_VAR_OP;
        case OpcodeClass::Execute:
            break;
        default:
            return false;
    }
    switch (Op->AmlCode) {
        case AML_STORE_OP:
        case AML_COPYOBJECT_OP:
        case AML_INCREMENT_OP:
        case AML_DECREMENT_OP:
        case AML_NOTIFY_OP:
        // Firmware calls Acquire and Wait as statements and drops their
        // timeout flag far more often than it passes it on: one that
        // follows a call is taken as the next statement.
        case AML_ACQUIRE_OP:
        case AML_WAIT_OP:
            return false;
        default:
            break;
    }
    if ((Row->Flags & OpFlagHasReturnValue) == 0) return false;
    if ((Row->Flags & OpFlagHasTarget) == 0) return true;
    const ParseOp* Last = Op->Value.Arg;
    while (Last != nullptr && Last->Next != nullptr) Last = Last->Next;
    return Last != nullptr && Last->AmlCode == AML_NAMEPATH_OP && DmNameStringLength(Last->Value.String) == 0;
}

// The external a call of a one-segment name binds to: a name the list
// already holds in the scope of the call or in one of its parents, found
// from the innermost outwards as a look-up of the name would. The call then
// makes that entry a method instead of adding one more at the root.
bool EnclosingExternal(const ParseOp* Call, std::string* Internal) {
    const char* Name = Call->Value.String;
    if (DmNameStringLength(Name) != 4) return false;
    const ParseOp* Scope = Call->Parent;
    while (Scope != nullptr &&
           (Scope->NsNode == nullptr || (PsGetOpcodeInfo(Scope->AmlCode)->Flags & OpFlagNamed) == 0)) {
        Scope = Scope->Parent;
    }
    if (Scope == nullptr) return false;
    // A node's path is its parent's and one more ".XXXX": the path of the
    // scope is built once and cut back by a segment for each parent (to the
    // root prefix alone for a top-level one), and built anew where no cut
    // applies.
    std::string Full;
    size_t Length = 0;
    std::string Path;
    for (const NamespaceNode* Node = Scope->NsNode; Node != nullptr && Node != RootNode; Node = Node->Parent) {
        if (Length == 0) {
            Full = NsGetExternalPathname(Node);
            Length = Full.size();
        }
        Path.assign(Full, 0, Length);
        if (Path.size() > 1 && Path[0] == '\\') Path.erase(0, 1);
        Path.push_back('.');
        Path.append(Name, 4);
        if (DmHasExternalPath(Path)) return AslSuccess(NsInternalizeName("\\" + Path, Internal));
        Length = Length > 5 ? Length - 5 : Length == 5 ? 1 : 0;
    }
    return false;
}

// Depth first over the subtree at Start, in the order of DmWalkTree: Down
// (with the op's catalog row) on the way down (AE_CTRL_DEPTH skips the op's
// arguments, another failure ends the walk), the scope pop on the way up. The pass's callback is called
// directly, as both passes visit every op of the table.
template <AslStatus (*Down)(ParseOp*, const OpcodeInfo*, PassContext*)>
AslStatus WalkPass(ParseOp* Start, PassContext* Context) {
    ParseOp* Op = Start;
    bool Visited = false;
    while (Op != nullptr) {
        if (!Visited) {
            PsPrefetchAhead(Op);
            const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
            AslStatus Status = Down(Op, Row, Context);
            if (Status == AE_CTRL_DEPTH) {
                Visited = true;
                continue;
            }
            if (AslFailure(Status)) return Status;
            bool HasArgs = (Row->Flags & OpFlagHasArgs) != 0 && Row->Class != OpcodeClass::Unknown;
            ParseOp* Child = HasArgs ? Op->Value.Arg : nullptr;
            if (Child != nullptr) {
                Op = Child;
            } else {
                Visited = true;
            }
            continue;
        }
        PopScope(Op, Context);
        if (Op == Start) break;
        if (Op->Next != nullptr) {
            Op = Op->Next;
            Visited = false;
        } else {
            Op = Op->Parent;
        }
    }
    return AE_OK;
}

template <AslStatus (*Down)(ParseOp*, const OpcodeInfo*, PassContext*)>
AslStatus RunPass(ParseOp* Root, uint8_t OwnerId) {
    if (Root == nullptr) return AE_OK;
    PassContext Context;
    Context.OwnerId = OwnerId;
    Context.Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Context.Walk == nullptr) return AE_NO_MEMORY;
    AslStatus Status = WalkPass<Down>(Root, &Context);
    DsScopeStackClear(Context.Walk);
    DsDeleteWalkState(Context.Walk);
    return Status;
}

}  // namespace

AslStatus AdEnterNamespace(ParseOp* Root, uint8_t OwnerId) {
    // A tree entered anew may be another than the one marked last.
    DmForgetResourceMarks();
    return RunPass<EnterOneName>(Root, OwnerId);
}

AslStatus AdEnterNamespaceAndMark(ParseOp* Root, uint8_t OwnerId) {
    DmMarkResourceBegin();
    AslStatus Status = RunPass<EnterAndMarkOneName>(Root, OwnerId);
    if (AslSuccess(Status)) DmMarkResourceEnd(Root);
    return Status;
}

AslStatus AdCrossReference(ParseOp* Root, uint8_t OwnerId) {
    AdTable.UnresolvedTerms.clear();
    AdTable.TargetHolders.clear();
    AdTable.StoredNames.clear();
    DmMarkResourceBegin();
    AslStatus Status = RunPass<ResolveOneName>(Root, OwnerId);
    if (AslSuccess(Status)) DmMarkResourceEnd(Root);
    return Status;
}

void AdForgetNameMarks(ParseOp* Op) {
    Op->DisplayFlags = static_cast<uint8_t>(Op->DisplayFlags & ~DISPLAY_UNRESOLVED);
    Op->OpFlags = static_cast<uint8_t>(Op->OpFlags & ~ParseOpCheckTargets);
}

void AdFindOrphanMethods(ParseOp*) {
    // Each finding is a vote for an argument count; a method gets the count
    // most of its calls suggest (the smaller one on a tie), so that one
    // misleading call does not decide for all of them.
    struct Votes {
        ParseOp* First = nullptr;
        std::string Internal;  // the name the declaration gets
        uint32_t Count[MaxMethodArguments + 1] = {};
    };
    std::map<std::string, Votes> Found;
    std::vector<std::string> Order;
    auto KeyOf = [](const ParseOp* Name) {
        std::string Internal;
        if (!EnclosingExternal(Name, &Internal)) {
            Internal.assign(Name->Value.String, DmNameStringLength(Name->Value.String));
        }
        return Internal;
    };
    auto Vote = [&](ParseOp* Call, uint32_t Count) {
        std::string Internal = KeyOf(Call);
        auto [Entry, Added] = Found.try_emplace(Internal);
        if (Added) {
            Entry->second.First = Call;
            Entry->second.Internal = Internal;
            Order.push_back(Internal);
        }
        ++Entry->second.Count[Count > MaxMethodArguments ? MaxMethodArguments : Count];
    };

    // A name standing alone as a term can only be a call; the operand terms
    // that follow it are its arguments.
    for (ParseOp* Op : AdTable.UnresolvedTerms) {
        uint32_t Count = 0;
        uint32_t Length = DmNameStringLength(Op->Value.String);
        for (const ParseOp* Next = Op->Next; Next != nullptr && Count < MaxMethodArguments; Next = Next->Next) {
            if (!IsOperandTerm(Next)) break;
            // The same name again starts the next call.
            if (Next->AmlCode == AML_NAMEPATH_OP && DmNameStringLength(Next->Value.String) == Length &&
                std::memcmp(Next->Value.String, Op->Value.String, Length) == 0) {
                break;
            }
            ++Count;
        }
        Vote(Op, Count);
    }
    AdTable.UnresolvedTerms.clear();

    // An operator that is a term of its own and is followed by operand terms
    // lost operands to an unresolved name among its own: that name was a
    // call. Elsewhere, an operand in a target place means that an unresolved
    // name before it was a call that took the operands after it.
    for (ParseOp* Holder : AdTable.TargetHolders) {
        Holder->OpFlags = static_cast<uint8_t>(Holder->OpFlags & ~ParseOpCheckTargets);
        ParseOp* Call = nullptr;
        uint32_t After = 0;
        bool Misplaced = false;
        for (ParseOp* Arg = Holder->Value.Arg; Arg != nullptr; Arg = Arg->Next) {
            if (Call != nullptr) ++After;
            if ((Arg->OpFlags & ParseOpTarget) != 0 && !IsTargetTerm(Arg)) {
                Misplaced = true;
                break;
            }
            if (Call == nullptr && Arg->AmlCode == AML_NAMEPATH_OP && (Arg->DisplayFlags & DISPLAY_UNRESOLVED)) {
                Call = Arg;
            }
        }
        if (Call == nullptr) continue;
        if (InTermPosition(Holder)) {
            // The operator keeps as many operands after the call as it has
            // now, so the call takes as many as stand after the operator.
            // An unresolved name standing as a term starts a call of its
            // own, which the terms after it belong to.
            uint32_t Following = 0;
            for (const ParseOp* Next = Holder->Next; Next != nullptr && IsOperandTerm(Next); Next = Next->Next) {
                if (Next->AmlCode == AML_NAMEPATH_OP && (Next->DisplayFlags & DISPLAY_UNRESOLVED) != 0) break;
                ++Following;
            }
            if (Following != 0) Vote(Call, Following);
            continue;
        }
        if (Misplaced && After != 0) Vote(Call, After);
    }
    AdTable.TargetHolders.clear();

    // A name that is stored to somewhere is an object: what looked like its
    // arguments are terms of their own.
    std::set<std::string> Stored;
    for (const ParseOp* Name : AdTable.StoredNames) Stored.insert(KeyOf(Name));
    AdTable.StoredNames.clear();

    for (const std::string& Key : Order) {
        if (Stored.count(Key) != 0) continue;
        const Votes& V = Found[Key];
        uint32_t Best = 0;
        for (uint32_t Count = 1; Count <= MaxMethodArguments; ++Count) {
            if (V.Count[Count] > V.Count[Best]) Best = Count;
        }
        DmAddExternal(V.First, V.Internal.c_str(), TypeMethod, Best);
    }
}

}  // namespace velt
