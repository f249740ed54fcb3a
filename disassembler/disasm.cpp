// disassembler/disasm.cpp: reading the table, the parse and reparse of AML
// tables, the deferred parse of method bodies, buffers and packages, the
// header block, and the output file.
#include "disassembler/disasm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "datatables/dump.h"
#include "disassembler/emit.h"
#include "disassembler/externals.h"
#include "disassembler/tablestate.h"
#include "disassembler/names.h"
#include "disassembler/resource.h"
#include "disassembler/tableset.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/parser.h"
#include "engine/tables.h"
#include "engine/walkstate.h"
#include "host/host.h"

namespace velt {

AdTableState AdTable;
AdRunState AdRun;
bool AdReuseBodies = true;

namespace {

constexpr const char* ModuleName = "dmdeferred";

ParseOp*& AdParseRoot = AdTable.ParseRoot;
AdRunState& Run = AdRun;

}  // namespace

void AdResetTableState() { AdTable = AdTableState{}; }

namespace {

struct BodyParses;

AslStatus LoadAndParse(std::span<const uint8_t> Table, uint8_t* OwnerIdOut, bool LoadTable, bool External,
                       const uint32_t* StoredIndex, std::vector<uint8_t>* Spare = nullptr,
                       BodyParses* Record = nullptr, BodyParses* Reuse = nullptr);

std::string LocalDate() {
    std::time_t Now = std::time(nullptr);
    std::tm Local{};
    char Text[64] = "";
    if (localtime_r(&Now, &Local)) std::strftime(Text, sizeof(Text), "%a %b %e %H:%M:%S %Y", &Local);
    return Text;
}

void PrintBannerBlock(const char* InputName) {
    ConsolePrint("/*\n");
    ConsolePrint(" * \n * %s\n * %s version %8.8X%s [%s]\n * %s\n * \n", SuiteName, "AML Disassembler", VeltVersion,
                 WidthSuffix, BuildDate, LegalNotice);
    ConsolePrint(" * Disassembly of %s, %s\n *\n", InputName, LocalDate().c_str());
}

bool IsAmlTable(std::span<const uint8_t> Table) {
    return TbCompareSignature(Table, "DSDT") || TbCompareSignature(Table, "SSDT") ||
           TbCompareSignature(Table, "PSDT");
}

// One line per op, indented by depth: the opcode name and, for constants
// and names, the value.
AslStatus DumpOneOp(ParseOp* Op, uint32_t Level, DmWalkInfo*) {
    ConsolePrint("%*s%s", static_cast<int>(Level * 4), "", PsGetOpcodeName(Op->AmlCode));
    switch (Op->AmlCode) {
        case AML_BYTECONST_OP:
        case AML_WORDCONST_OP:
        case AML_DWORDCONST_OP:
        case AML_QWORDCONST_OP:
        case AML_NAMEDFIELD_OP:
        case AML_RESERVEDFIELD_OP:
        case AML_ACCESSFIELD_OP:
        case AML_EXTACCESSFIELD_OP:
        case AML_BYTELIST_OP:
            ConsolePrint(" 0x%8.8X%8.8X", static_cast<uint32_t>(Op->Value.Integer >> 32),
                         static_cast<uint32_t>(Op->Value.Integer));
            break;
        case AML_NAMEPATH_OP:
            ConsolePrint(" ");
            DmPrintNamePath(Op->Value.String);
            break;
        default:
            if ((PsGetOpcodeInfo(Op->AmlCode)->Flags & OpFlagNamed) != 0 && Op->Name != 0) {
                ConsolePrint(" %4.4s", NsNameText(Op->Name));
            }
            break;
    }
    ConsolePrint("\n");
    return AE_OK;
}

void DumpParseTree(ParseOp* Root) {
    ConsolePrint("/*\nAML Parse Tree\n\n");
    DmWalkInfo Info;
    (void)DmWalkTree(Root, DumpOneOp, nullptr, &Info);
    ConsolePrint("*/\n\n");
}

// Moves the arguments of the one op a sub-walk produced under Op (the op
// re-read from its own first byte) up to Op, and frees the intermediate
// (Op holds no tail of its list: a parse keeps that in its scope entry).
void HoistIntermediate(ParseOp* Op) {
    ParseOp* Inner = Op->Value.Arg;
    if (Inner == nullptr || Inner->AmlCode != Op->AmlCode || Inner->Next != nullptr) return;
    ParseOp* Args = Inner->Value.Arg;
    Inner->Value.Arg = nullptr;
    Op->Value.Arg = nullptr;
    Op->ArgCount = 0;
    PsFreeOp(Inner);
    PsAppendArg(Op, Args);
}

// Deletes a list of sibling ops with everything under them.
void DeleteArgumentList(ParseOp* Arg) {
    while (Arg != nullptr) {
        ParseOp* Next = Arg->Next;
        Arg->Next = nullptr;
        PsDeleteParseTree(Arg);
        Arg = Next;
    }
}

// Deletes Op's arguments and leaves it with none.
void DropArguments(ParseOp* Op) {
    ParseOp* Arg = Op->Value.Arg;
    Op->Value.Arg = nullptr;
    Op->ArgCount = 0;
    DeleteArgumentList(Arg);
}

// What the parse of a table's deferred bodies leaves for a second parse of
// the same table, so that the bodies that would parse the same again are
// taken over as they are. A body is one deferred op of the top level with
// the ops deferred inside it; its ranges are the parses it took (its own
// and those of the buffers and packages inside it), each with the names
// the parser looked up in it. A body whose parse printed nothing and
// entered nothing in the namespace depends on the namespace only through
// those look-ups: where each of them decides as before, the body parses to
// the same ops.
struct ParsedRange {
    ParseOp* Op = nullptr;
    uint32_t FirstName = 0;  // in BodyParses::Names
    uint32_t FirstNode = 0;  // in BodyParses::Nodes
};

// One look-up of a body's parse, as far as the parse depends on it.
struct LoggedName {
    uint32_t PathOffset = 0;  // of the NameString, from the start of the table's AML
    uint8_t Decision = 0;     // DecisionOf
    uint8_t ArgumentCount = 0;
    bool MethodCallPossible = false;
};

constexpr uint8_t DecidedPlain = 1;
constexpr uint8_t DecidedCall = 2;
constexpr uint8_t DecidedNoObject = 4;
// Not look-ups: a Name the body declares (PathOffset: its NameSeg), and the
// type its value then gave the name's node (ArgumentCount: the type).
constexpr uint8_t DeclaredName = 8;
constexpr uint8_t DeclaredType = 16;

// What a look-up made the parse do: take a plain name (a name that is not
// there is one in every disassembly walk), start a call, or fail on a
// method without its object; 0 for a failure, which decides nothing.
uint8_t DecisionOf(const PsNameLookup& Found) {
    if (Found.Status != AE_OK && Found.Status != AE_NOT_FOUND) return 0;
    if (!Found.Call) return DecidedPlain;
    return Found.NoObject ? DecidedCall | DecidedNoObject : DecidedCall;
}

struct ParsedBody {
    // The body's op. Before the second parse its arguments move to Args and
    // the first tree goes: the op is then only the address its arguments
    // still name as their parent.
    const ParseOp* Op = nullptr;
    ParseOp* Args = nullptr;
    uint16_t AmlCode = 0;
    const uint8_t* Data = nullptr;
    uint32_t Length = 0;
    uint32_t FirstRange = 0;
    uint32_t RangeCount = 0;
    bool Reusable = false;
};

void LogName(PsNameLog* Log, const PsNameLookup& Found);

// A Name a body declares, while the body is looked up again.
struct Declaration {
    const uint8_t* Segment = nullptr;       // its NameSeg in the AML
    const NamespaceNode* Before = nullptr;  // its node in the first parse
    NamespaceNode* Scope = nullptr;         // the scope it is declared in now
    uint8_t Type = TypeAny;                 // the type its value gives it
    bool Found = false;                     // looked up before it had that type
};

struct BodyParses : PsNameLog {
    BodyParses() { Add = LogName; }
    ParseOp* Root = nullptr;  // the tree the bodies hang in
    const uint8_t* Aml = nullptr;  // the table's AML, which every NameString is in
    std::vector<LoggedName> Names;
    // The node each logged call found or each declared Name got, in log order.
    std::vector<const NamespaceNode*> Nodes;
    uint32_t Unlogged = 0;  // names outside the table's AML
    std::vector<ParsedRange> Ranges;
    std::vector<ParsedBody> Bodies;  // in tree order, so by their data's address
    size_t Next = 0;                 // the first body the second parse has not passed
    // A called method's or a declared Name's node of the first parse and
    // its node now; the Names of the body being looked up again.
    std::unordered_map<const NamespaceNode*, NamespaceNode*> Calls;
    std::vector<Declaration> Declared;
};

void LogName(PsNameLog* Log, const PsNameLookup& Found) {
    auto* Record = static_cast<BodyParses*>(Log);
    const uint8_t* Path = Found.Path;
    if (Record->Aml == nullptr || Path < Record->Aml || Path - Record->Aml > UINT32_MAX) {
        ++Record->Unlogged;
        return;
    }
    Record->Names.push_back({static_cast<uint32_t>(Path - Record->Aml), DecisionOf(Found), Found.ArgumentCount,
                             Found.MethodCallPossible});
    if (Found.Call) Record->Nodes.push_back(Found.Node);
}

// A NameString of one NameSeg, without prefixes.
bool IsOneSegment(const uint8_t* Path) {
    return Path != nullptr && Path[0] != AML_ROOT_PREFIX && Path[0] != AML_PARENT_PREFIX &&
           Path[0] != AML_DUAL_NAME_PREFIX && Path[0] != AML_MULTI_NAME_PREFIX && Path[0] != 0;
}

// The last NameSeg of a NameString, or nothing for a null name.
const uint8_t* LastSegment(const uint8_t* Path) {
    while (*Path == AML_ROOT_PREFIX || *Path == AML_PARENT_PREFIX) ++Path;
    if (*Path == AML_DUAL_NAME_PREFIX) return Path + 5;
    if (*Path == AML_MULTI_NAME_PREFIX) return Path[1] != 0 ? Path + 2 + 4 * (Path[1] - 1) : nullptr;
    return *Path != 0 ? Path : nullptr;
}

// Logs the Name a body's parse declared, when its declaration did nothing
// but find or make the node of one NameSeg in the body's scope (the node
// opens no scope of its own); false when it did more.
bool LogDeclaredName(BodyParses* Record, const WalkState* Walk, const ParseOp* Op) {
    if (Op == nullptr || Op->NsNode == nullptr || Walk->MethodNode != nullptr || Walk->DeferredArgsNode != nullptr ||
        !IsOneSegment(Op->Path) || NsOpensScope(Op->NsNode->Type) || Record->Aml == nullptr ||
        Op->Path < Record->Aml || Op->Path - Record->Aml > UINT32_MAX) {
        return false;
    }
    Record->Names.push_back({static_cast<uint32_t>(Op->Path - Record->Aml), DeclaredName, 0, false});
    Record->Nodes.push_back(Op->NsNode);
    return true;
}

// Load-pass-1 callbacks of a body's parse that did more than the logged
// declaration of a Name, counted (only the difference around a body's parse
// is read): a body whose parse called none of them entered no other name
// and changed no other node.
uint32_t LoadCallbacks = 0;

AslStatus CountedLoad1Begin(WalkState* Walk, ParseOp** Op) {
    const uint16_t Opcode = *Op != nullptr ? (*Op)->AmlCode : Walk->Opcode;
    AslStatus Status = DsLoad1BeginOp(Walk, Op);
    auto* Record = static_cast<BodyParses*>(Walk->NameLog);
    if (Opcode != AML_NAME_OP || Status != AE_OK || !LogDeclaredName(Record, Walk, *Op)) ++LoadCallbacks;
    return Status;
}

AslStatus CountedLoad1End(WalkState* Walk) {
    const ParseOp* Op = Walk->Op;
    AslStatus Status = DsLoad1EndOp(Walk);
    // The end of a Name gives its node the type of its value; a node left
    // of any type would be marked by the look-ups that find it.
    if (Op->AmlCode == AML_NAME_OP && Status == AE_OK && Op->NsNode != nullptr && Op->NsNode->Type != TypeAny) {
        static_cast<BodyParses*>(Walk->NameLog)->Names.push_back({0, DeclaredType, Op->NsNode->Type, false});
    } else {
        ++LoadCallbacks;
    }
    return Status;
}

// Traced or dumped runs print every look-up, so they parse every body.
bool BodiesMayBeReused() { return AdReuseBodies && DebugLevel == 0 && !Settings.DebugFlag; }

// Parses the stored AML range of one deferred op with the op as the root;
// the deferred ops met inside it are appended to Found. Record: where the
// range and its look-ups are kept.
AslStatus ParseDeferredRange(ParseOp* Op, uint8_t OwnerId, std::vector<ParseOp*>* Found, BodyParses* Record) {
    WalkState* Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Walk == nullptr) return AE_NO_MEMORY;
    AslStatus Status = DsInitAmlWalk(Walk, Op, nullptr, Op->Data, Op->Length, nullptr, 1);
    if (AslFailure(Status)) {
        PsCleanupScope(&Walk->Parser);
        DsScopeStackClear(Walk);
        DsDeleteWalkState(Walk);
        return Status;
    }
    Walk->WalkFlags &= ~WalkDeleteTree;
    Walk->WalkFlags |= WalkDisassemble | WalkDeferredOp;
    Walk->OwnerId = OwnerId;
    Walk->DeferredOps = Found;
    if (Record != nullptr) {
        Record->Ranges.push_back(
            {Op, static_cast<uint32_t>(Record->Names.size()), static_cast<uint32_t>(Record->Nodes.size())});
        Walk->NameLog = Record;
        Walk->BeginCallback = CountedLoad1Begin;
        Walk->EndCallback = CountedLoad1End;
    }
    return PsParseAml(Walk);
}

// The scope node the parse of a range starts in: that of the nearest op
// above it that has one, as the walk's set-up finds it.
NamespaceNode* ScopeOf(const ParseOp* Op) {
    while (Op != nullptr && Op->NsNode == nullptr) Op = Op->Parent;
    return Op != nullptr ? Op->NsNode : nullptr;
}

// Looks the names of Body up again in the namespace as it is now, Top (the
// same op of the new tree) standing for the body's op, and gathers in
// Reuse->Calls the node each call now binds to. True when every look-up
// decides as before and none would print anything; then the Names the body
// declares are entered as its parse enters them, their nodes gathered in
// Reuse->Calls too. The look-ups come first, with none of the body's names
// there yet: a look-up of a name the body declared before it is not taken
// (it might find the new node), so each one decides as it would in the
// parse, and the namespace changes only once the body is taken over.
bool LookUpAgain(ParseOp* Top, const ParsedBody& Body, uint8_t OwnerId, BodyParses* Reuse) {
    Reuse->Calls.clear();
    std::vector<Declaration>& Declared = Reuse->Declared;
    Declared.clear();
    MessageMute Mute;
    const uint32_t Messages = UtMessageCount();
    WalkState* Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Walk == nullptr) return false;
    Walk->Mode = InterpreterMode::LoadPass1;
    Walk->WalkFlags = WalkModeLoadPass1 | WalkDisassemble | WalkDeferredOp;
    auto Enter = [Walk](NamespaceNode* Scope) {
        DsScopeStackClear(Walk);
        return Scope == nullptr || AslSuccess(DsScopeStackPush(Scope, Scope->Type, Walk));
    };
    bool Same = true;
    for (uint32_t Index = Body.FirstRange; Same && Index < Body.FirstRange + Body.RangeCount; ++Index) {
        const ParsedRange& Range = Reuse->Ranges[Index];
        // Inside the body, only the calls the parser made and the Names it
        // declared have nodes. A range in the value of a declared Name
        // starts at the name's node, whose type opens no scope: its
        // look-ups search from where the name is declared.
        NamespaceNode* Scope = nullptr;
        const ParseOp* Op = Range.Op;
        while (Op != Body.Op && Op != nullptr && Op->NsNode == nullptr) Op = Op->Parent;
        if (Op == nullptr) {
            Same = false;
        } else if (Op == Body.Op) {
            Scope = ScopeOf(Top);
        } else if (Op->AmlCode == AML_NAME_OP) {
            auto Name = std::find_if(Declared.begin(), Declared.end(),
                                     [Op](const Declaration& D) { return D.Before == Op->NsNode; });
            Same = Name != Declared.end();
            if (Same) Scope = Name->Scope;
        } else {
            auto Call = Reuse->Calls.find(Op->NsNode);
            Same = Call != Reuse->Calls.end();
            if (Same) Scope = Call->second;
        }
        Same = Same && Enter(Scope);
        const uint32_t End = Index + 1 < Reuse->Ranges.size() ? Reuse->Ranges[Index + 1].FirstName
                                                              : static_cast<uint32_t>(Reuse->Names.size());
        uint32_t NextNode = Range.FirstNode;
        for (uint32_t Next = Range.FirstName; Same && Next < End; ++Next) {
            const LoggedName& Then = Reuse->Names[Next];
            const uint8_t* Path = Reuse->Aml + Then.PathOffset;
            if (Then.Decision == DeclaredName) {
                // Found as the declaration finds it (in its scope alone),
                // without entering it.
                NamespaceNode* Node = nullptr;
                AslStatus Status = NsLookup(DsCurrentScope(Walk), reinterpret_cast<const char*>(Path), TypeAny,
                                            InterpreterMode::Execute, LookupNoScopePush, Walk, &Node);
                Same = Status == AE_OK ? Node != nullptr && !NsOpensScope(Node->Type) : Status == AE_NOT_FOUND;
                Declared.push_back({Path, Reuse->Nodes[NextNode++], DsCurrentScope(Walk), TypeAny});
                continue;
            }
            if (Then.Decision == DeclaredType) {
                Same = !Declared.empty() && Declared.back().Type == TypeAny;
                if (Same) Declared.back().Type = Then.ArgumentCount;
                continue;
            }
            // A name the body declared before: a look-up of its NameSeg
            // alone from the scope it was declared in finds its node first,
            // a plain name (one still of any type, before its value gave it
            // one, is marked by the find); any other look-up that might
            // find it is not taken.
            const uint8_t* Last = LastSegment(Path);
            Declaration* Shadowed = nullptr;
            for (Declaration& Name : Declared) {
                if (Last == nullptr || std::memcmp(Last, Name.Segment, 4) != 0) continue;
                Same = Same && Last == Path && Name.Scope == DsCurrentScope(Walk);
                Shadowed = &Name;
            }
            if (!Same) break;
            if (Shadowed != nullptr) {
                Same = Then.Decision == DecidedPlain;
                if (Shadowed->Type == TypeAny) Shadowed->Found = true;
                continue;
            }
            const PsNameLookup Now = PsLookUpName(Walk, Path, Then.MethodCallPossible);
            Same = Then.Decision != 0 && DecisionOf(Now) == Then.Decision && Then.ArgumentCount == Now.ArgumentCount;
            if (Same && Now.Call) {
                const NamespaceNode* Before = Reuse->Nodes[NextNode++];
                auto [Entry, Added] = Reuse->Calls.try_emplace(Before, const_cast<NamespaceNode*>(Now.Node));
                // One node of before that became two is no renaming.
                Same = Added || Entry->second == Now.Node;
            }
        }
    }
    Same = Same && UtMessageCount() == Messages &&
           std::none_of(Declared.begin(), Declared.end(), [](const Declaration& D) { return D.Type == TypeAny; });
    for (size_t Index = 0; Same && Index < Declared.size(); ++Index) {
        Declaration& Name = Declared[Index];
        NamespaceNode* Node = nullptr;
        Same = Enter(Name.Scope) &&
               AslSuccess(NsLookup(Name.Scope, reinterpret_cast<const char*>(Name.Segment), TypeAny,
                                   InterpreterMode::LoadPass1, LookupNoScopePush, Walk, &Node)) &&
               Node != nullptr;
        if (!Same) break;
        if (Name.Found && Node->Type == TypeAny) Node->Flags |= NodeExternal;
        Node->Type = Name.Type;
        auto [Entry, Added] = Reuse->Calls.try_emplace(Name.Before, Node);
        Same = Added || Entry->second == Node;
    }
    DsScopeStackClear(Walk);
    DsDeleteWalkState(Walk);
    return Same && UtMessageCount() == Messages;
}

// Makes the ops under Body's op what a fresh parse would give now: the
// calls and Names bound to the nodes of Reuse->Calls, no other op linked to a node,
// and none of the marks of the passes that followed the first parse.
bool Rebind(const ParsedBody& Body, const BodyParses& Reuse) {
    ParseOp* const Parent = const_cast<ParseOp*>(Body.Op);
    for (ParseOp* Op = Body.Args; Op != nullptr; Op = PsGetDepthNext(Parent, Op)) {
        AdForgetNameMarks(Op);
        // The body's op is gone: the ops right under it are no call's name.
        const bool CallName = Op->AmlCode == AML_NAMEPATH_OP && Op->Parent != Parent && Op->Parent != nullptr &&
                              Op->Parent->AmlCode == AML_METHODCALL_OP && Op->Parent->Value.Arg == Op;
        if (Op->AmlCode != AML_METHODCALL_OP && Op->AmlCode != AML_NAME_OP && !CallName) {
            Op->NsNode = nullptr;
            continue;
        }
        if (Op->NsNode == nullptr) continue;
        auto Call = Reuse.Calls.find(Op->NsNode);
        if (Call == Reuse.Calls.end()) return false;
        Op->NsNode = Call->second;
    }
    return true;
}

// Takes over the first parse's ops of Top's body when they are what parsing
// it now would give; false leaves Top to be parsed.
bool ReuseBody(ParseOp* Top, uint8_t OwnerId, BodyParses* Reuse) {
    if (Top->Data == nullptr || Top->Length == 0) return false;
    std::vector<ParsedBody>& Bodies = Reuse->Bodies;
    while (Reuse->Next < Bodies.size() && std::less<const uint8_t*>()(Bodies[Reuse->Next].Data, Top->Data)) {
        ++Reuse->Next;
    }
    if (Reuse->Next == Bodies.size()) return false;
    const ParsedBody& Body = Bodies[Reuse->Next];
    if (Body.Data != Top->Data || Body.Length != Top->Length || Body.AmlCode != Top->AmlCode || Body.Args == nullptr) {
        return false;
    }
    ParsedBody& Taken = Bodies[Reuse->Next++];
    if (!LookUpAgain(Top, Taken, OwnerId, Reuse) || !Rebind(Taken, *Reuse)) {
        // Top is parsed anew: the first parse's ops of it go now.
        DeleteArgumentList(Taken.Args);
        Taken.Args = nullptr;
        return false;
    }
    DropArguments(Top);
    PsAppendArg(Top, Taken.Args);
    Taken.Args = nullptr;
    Top->Data = nullptr;
    return true;
}

// Parses the deferred ops of TopLevel in order, each one's own deferred ops
// before the ops after it: a depth-first walk's order, without walking the
// tree. A body that cannot be read keeps the rest of the table printable,
// but one nested past the parser's limit ends the disassembly. Record: where
// the bodies' parses are kept; Reuse: the parses of the same table's bodies
// that may be taken over.
AslStatus ParseDeferredList(const std::vector<ParseOp*>& TopLevel, uint8_t OwnerId, BodyParses* Record,
                            BodyParses* Reuse) {
    std::vector<ParseOp*> Pending;
    std::vector<ParseOp*> Found;
    for (ParseOp* Top : TopLevel) {
        if (Reuse != nullptr && ReuseBody(Top, OwnerId, Reuse)) continue;
        const uint32_t Messages = UtMessageCount();
        const uint32_t Callbacks = LoadCallbacks;
        const uint32_t Unlogged = Record != nullptr ? Record->Unlogged : 0;
        const size_t FirstRange = Record != nullptr ? Record->Ranges.size() : 0;
        const uint8_t* Data = Top->Data;
        const uint32_t Length = Top->Length;
        bool Read = true;
        Pending.assign(1, Top);
        while (!Pending.empty()) {
            ParseOp* Op = Pending.back();
            Pending.pop_back();
            Found.clear();
            AslStatus Status = AE_OK;
            switch (Op->AmlCode) {
                case AML_METHOD_OP:
                    if (Op->Data == nullptr || Op->Length == 0) break;
                    Status = ParseDeferredRange(Op, OwnerId, &Found, Record);
                    if (Status == AE_STACK_OVERFLOW) return AE_STACK_OVERFLOW;
                    Op->Data = nullptr;
                    break;
                case AML_BUFFER_OP:
                case AML_PACKAGE_OP:
                case AML_PACKAGE_VAR_OP:
                    if (Op->Data == nullptr || Op->Length == 0) break;
                    // The arguments read before the body was skipped are read again.
                    DropArguments(Op);
                    Status = ParseDeferredRange(Op, OwnerId, &Found, Record);
                    if (Status == AE_STACK_OVERFLOW) return AE_STACK_OVERFLOW;
                    Op->Data = nullptr;
                    HoistIntermediate(Op);
                    break;
                case AML_CREATEBITFIELD_OP: case AML_CREATEBYTEFIELD_OP:
                case AML_CREATEWORDFIELD_OP: case AML_CREATEDWORDFIELD_OP:
                case AML_CREATEQWORDFIELD_OP: case AML_CREATEFIELD_OP:
                case AML_OPERATIONREGION_OP: case AML_BANKFIELD_OP: case AML_DATATABLEREGION_OP:
                    break;
                default:
                    ReportError(ModuleName, __LINE__, "Unhandled deferred AML opcode [0x%.4X]", Op->AmlCode);
                    break;
            }
            Read = Read && AslSuccess(Status);
            Pending.insert(Pending.end(), Found.rbegin(), Found.rend());
        }
        if (Record != nullptr) {
            ParsedBody Body;
            Body.Op = Top;
            Body.AmlCode = Top->AmlCode;
            Body.Data = Data;
            Body.Length = Length;
            Body.FirstRange = static_cast<uint32_t>(FirstRange);
            Body.RangeCount = static_cast<uint32_t>(Record->Ranges.size() - FirstRange);
            Body.Reusable = Read && Body.RangeCount != 0 && Messages == UtMessageCount() &&
                            Callbacks == LoadCallbacks && Unlogged == Record->Unlogged;
            Record->Bodies.push_back(Body);
        }
    }
    return AE_OK;
}

// The deferred ops of a tree parsed without listing them, found by a walk.
AslStatus ParseDeferredOps(ParseOp* Root, uint8_t OwnerId) {
    std::vector<ParseOp*> Listed;
    for (ParseOp* Op = Root; Op != nullptr; Op = PsGetDepthNext(Root, Op)) {
        if ((PsGetOpcodeInfo(Op->AmlCode)->Flags & OpFlagDefer) != 0) Listed.push_back(Op);
    }
    return ParseDeferredList(Listed, OwnerId, nullptr, nullptr);
}

void DeleteRetiredTree() {
    PsDeleteParseTree(Run.RetiredTree);
    Run.RetiredTree = nullptr;
}

void ReportExternalScope(const char* InternalPath, uint8_t Type) { DmAddExternal(nullptr, InternalPath, Type, 0); }

// The image of the table the disassembly reads: the input file, or the
// running system's DSDT.
struct InputTable {
    std::vector<uint8_t> Image;
    std::string Name;  // input name for the header
    std::string AmlName;
};

// Enters the names of one table that only supplies them; Name (when not
// empty) records its file for a later -da input of the same file.
void LoadExternalImage(std::span<const uint8_t> Image, const std::string& Name) {
    uint8_t OwnerId = 0;
    AslStatus Status = AdLoadAndParse(Image, &OwnerId, true, true);
    if (AslFailure(Status)) {
        std::fprintf(stderr, "Could not parse external ACPI tables, %s\n", FormatStatus(Status));
    } else {
        (void)AdEnterNamespace(AdParseRoot, OwnerId);
        if (!Name.empty()) Run.LoadedFiles[Name] = RootTables.CurrentTableCount - 1;
    }
    PsDeleteParseTree(AdParseRoot);
    AdParseRoot = nullptr;
}

void LoadExternalTable(const std::string& Name) {
    std::vector<uint8_t> Image;
    if (AslFailure(TbReadTableFile(Name, &Image))) return;
    LoadExternalImage(Image, Name);
}

void LoadExternalTables(const char* Filename, std::deque<std::string>* ExternalFiles) {
    if (ExternalFiles == nullptr) return;
    for (const std::string& Name : *ExternalFiles) {
        if (Filename != nullptr && Name == Filename) continue;
        LoadExternalTable(Name);
        if (!Settings.DisassembleAll) Run.ExternalTableNames.push_back(Name);
    }
    ExternalFiles->clear();
}

// Each plain -d input is disassembled on its own: the names and the table
// of the input before it go (two tables that declare the same names, or
// the same file given twice, would otherwise clash, and a long list of
// inputs would run out of owner ids), and the tables of -e are loaded
// again. With -da all inputs share one namespace on purpose.
void ForgetNames() {
    Run.InputNamesLoaded = false;
    NsTerminate();
    (void)NsRootInitialize();
    TbTerminate();
    Run.TableListReady = false;
    (void)AdCreateTableList(Run.TableListInitialCount);
    UtResetOwnerIds();
    Run.LoadedFiles.clear();
    for (const std::string& Name : Run.ExternalTableNames) LoadExternalTable(Name);
}

void ForgetPreviousInput() {
    if (Run.InputNamesLoaded) ForgetNames();
}

}  // namespace

std::string AdMakeFilename(const std::string& Prefix, const char* Extension) {
    size_t Slash = Prefix.find_last_of("/\\");
    size_t Dot = Prefix.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return Prefix + "." + Extension;
    return Prefix.substr(0, Dot + 1) + Extension;
}

AslStatus AdSetupEngine() {
    // A shut-down compilation left no namespace; the next input gets a fresh one.
    if (Run.EngineReady) return NsRootInitialize();
    AslStatus Status = UtCreateCaches();
    if (AslFailure(Status)) return Status;
    Status = UtInitializeDebugGlobals();
    if (AslFailure(Status)) return Status;
    DsRegisterNamespaceServices();
    Status = NsRootInitialize();
    if (AslFailure(Status)) return Status;
    DsExternalNameHandler = ReportExternalScope;
    Run.EngineReady = true;
    return AE_OK;
}

void AdShutdownEngine() {
    // The namespace stays for the run so that later inputs see the names of
    // the external tables (it is deleted when the process ends); after a
    // compilation it is deleted here, and the next set-up builds a fresh one.
    if (!Run.EngineReady) return;
    if (!Settings.DisassembleFlag || Settings.DoCompile) {
        DeleteRetiredTree();
        NsTerminate();
    }
}

AslStatus AdCreateTableList(uint32_t InitialCount) {
    if (Run.TableListReady) return AE_OK;
    Run.TableListInitialCount = InitialCount;
    AslStatus Status = TbInitializeRootTableList(InitialCount, true);
    if (AslSuccess(Status)) Run.TableListReady = true;
    return Status;
}

AslStatus AdParseDeferredOps(ParseOp* Root, uint8_t OwnerId) { return ParseDeferredOps(Root, OwnerId); }

AslStatus AdLoadAndParse(std::span<const uint8_t> Table, uint8_t* OwnerIdOut, bool LoadTable, bool External) {
    return LoadAndParse(Table, OwnerIdOut, LoadTable, External, nullptr);
}

namespace {

// StoredIndex: the table is already stored (and its names entered) under
// that index, as for an input that an earlier -da input loaded. Spare: the
// image Table views, which the caller gives up: it is stored as it is
// instead of as a copy. Record and Reuse: see ParseDeferredList.
AslStatus LoadAndParse(std::span<const uint8_t> Table, uint8_t* OwnerIdOut, bool LoadTable, bool External,
                       const uint32_t* StoredIndex, std::vector<uint8_t>* Spare, BodyParses* Record,
                       BodyParses* Reuse) {
    if (Table.size() < TableHeaderSize) return AE_NOT_EXIST;
    std::fprintf(stderr, "Pass 1 parse of [%4.4s]\n", reinterpret_cast<const char*>(Table.data()));

    // The table is stored first, so that the names of the first pass carry
    // its owner id.
    uint32_t TableIndex = RootTables.CurrentTableCount ? RootTables.CurrentTableCount - 1 : 0;
    if (StoredIndex != nullptr) {
        TableIndex = *StoredIndex;
        LoadTable = false;
    }
    AslStatus Status;
    std::span<const uint8_t> Stored = Table;
    if (LoadTable) {
        std::vector<uint8_t> Image =
            Spare != nullptr ? std::move(*Spare) : std::vector<uint8_t>(Table.begin(), Table.end());
        Status = TbAppendTableImage(std::move(Image), &TableIndex);
        if (AslFailure(Status)) return Status;
        Status = TbAllocateOwnerId(TableIndex);
        if (AslFailure(Status)) return Status;
    }
    if (RootTables.CurrentTableCount == 0) return AE_NOT_EXIST;
    Status = AcpiGetTableByIndex(TableIndex, &Stored);
    if (AslFailure(Status)) return Status;
    uint8_t OwnerId = 0;
    (void)TbGetOwnerId(TableIndex, &OwnerId);
    if (OwnerIdOut) *OwnerIdOut = OwnerId;

    uint32_t Length = TbTableLength(Stored);
    if (Length < TableHeaderSize) return AE_NOT_EXIST;
    const uint8_t* Aml = Stored.data() + TableHeaderSize;

    AdParseRoot = PsCreateScopeOp(Aml);
    if (AdParseRoot == nullptr) return AE_NO_MEMORY;
    WalkState* Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Walk == nullptr) return AE_NO_MEMORY;
    Status = DsInitAmlWalk(Walk, AdParseRoot, nullptr, Aml, Length - TableHeaderSize, nullptr, 1);
    if (AslFailure(Status)) {
        PsCleanupScope(&Walk->Parser);
        DsScopeStackClear(Walk);
        DsDeleteWalkState(Walk);
        return Status;
    }
    Walk->WalkFlags &= ~WalkDeleteTree;
    Walk->WalkFlags |= WalkDisassemble;
    // Names entered by the earlier load are found again instead of clashing.
    if (StoredIndex != nullptr) Walk->WalkFlags |= WalkDeferredOp;
    Walk->OwnerId = OwnerId;
    std::vector<ParseOp*> Deferred;  // in tree order
    Walk->DeferredOps = &Deferred;
    Status = PsParseAml(Walk);
    if (AslFailure(Status)) return Status;

    std::fprintf(stderr, "Pass 2 parse of [%4.4s]\n", reinterpret_cast<const char*>(Stored.data()));
    // Objects the second pass could not create (a field of a region that
    // another table declares) do not keep the table from being printed.
    (void)NsOneCompleteParse(2, TableIndex);

    if (!External) {
        std::fprintf(stderr, "Parsing Deferred Opcodes (Methods/Buffers/Packages/Regions)\n");
        if (Record != nullptr) {
            Record->Aml = Aml;
            // Room for the log up front, so that it never moves while it
            // grows: a name takes some bytes of AML, a quarter of them a
            // generous bound, and room not written is never given pages.
            Record->Names.reserve((Length - TableHeaderSize) / 4);
            Record->Bodies.reserve(Deferred.size());
        }
        Status = ParseDeferredList(Deferred, OwnerId, Record, Reuse);
        if (Record != nullptr) Record->Root = AdParseRoot;
        std::fprintf(stderr, "\n");
        if (AslFailure(Status)) return Status;
        std::fprintf(stderr, "Parsing completed\n");
    }
    return AE_OK;
}

// Parses the table again after a fresh namespace has received the external
// declarations, the guessed methods as Keep says (see
// DmAddExternalsToNamespace). Reuse: the first parse of the table, whose
// tree is still AdParseRoot; the bodies that parse the same again are taken
// over from it, and it is used up.
AslStatus Reparse(std::span<const uint8_t> Table, const std::vector<bool>& Keep, const uint32_t* TableIndex,
                  BodyParses* Reuse = nullptr) {
    if (Reuse != nullptr && Reuse->Root == AdParseRoot) {
        // The bodies that may be taken over leave the first tree, which goes
        // before the second parse allocates its own.
        for (ParsedBody& Body : Reuse->Bodies) {
            if (!Body.Reusable) continue;
            ParseOp* Op = const_cast<ParseOp*>(Body.Op);
            Body.Args = Op->Value.Arg;
            Op->Value.Arg = nullptr;
            Op->ArgCount = 0;
        }
    } else {
        Reuse = nullptr;
    }
    PsDeleteParseTree(AdParseRoot);
    AdParseRoot = nullptr;
    NsTerminate();
    (void)NsRootInitialize();
    DmAddExternalsToNamespace(Keep);
    AslStatus Status = LoadAndParse(Table, nullptr, false, false, TableIndex, nullptr, nullptr, Reuse);
    if (Reuse != nullptr) {
        // The bodies the second parse did not meet go.
        for (ParsedBody& Body : Reuse->Bodies) DeleteArgumentList(Body.Args);
        *Reuse = BodyParses{};
    }
    return Status;
}

// The argument counts of methods of other tables are guessed from their
// calls, and a wrong guess can make an operator take more operands than its
// block holds, so that the whole reparse fails although the table is sound.
// Rather than give up on the table, the guesses are tried in declaration
// order, a run of them at a time: a run with which the table still parses is
// kept and the next run is twice as long; a run that fails is tried again at
// half its length, and a single guess that fails is left out. The methods
// left out are declared without arguments and their calls print as they
// parsed the first time. A few bad guesses among many cost a few parses each;
// so that a table full of them cannot cost one parse per method, the parses
// are bounded and the guesses not reached by then are left out too.
constexpr uint32_t MaxGuessReparses = 32;

AslStatus ReparseWithFewerGuesses(std::span<const uint8_t> Table, uint32_t Count, const uint32_t* TableIndex) {
    std::vector<bool> Keep(Count, false);
    bool LastParsed = false;
    uint32_t Next = 0;
    uint32_t Run = std::max<uint32_t>(1, Count / 2);  // all of them together failed already
    for (uint32_t Parses = 0; Next < Count && Parses < MaxGuessReparses; ++Parses) {
        const uint32_t End = Next + std::min(Run, Count - Next);
        std::fill(Keep.begin() + Next, Keep.begin() + End, true);
        LastParsed = AslSuccess(Reparse(Table, Keep, TableIndex));
        if (LastParsed) {
            Next = End;
            Run = Run <= Count / 2 ? Run * 2 : Count;
            continue;
        }
        std::fill(Keep.begin() + Next, Keep.begin() + End, false);
        if (Run == 1) {
            ++Next;
        } else {
            Run /= 2;
        }
    }
    AslStatus Status = LastParsed ? AE_OK : Reparse(Table, Keep, TableIndex);
    if (AslFailure(Status)) return Status;
    uint32_t Kept = static_cast<uint32_t>(std::count(Keep.begin(), Keep.end(), true));
    std::fprintf(stderr, "Reparsed with the argument counts of %u of the %u external control methods\n", Kept,
                 Count);
    DmDropGuessedArgumentCounts(Keep);
    return AE_OK;
}

}  // namespace

void AdDisassemblerHeader(const char* InputName, std::span<const uint8_t> Table) {
    TableHeader Header{};
    if (AslFailure(TbDecodeHeader(Table, &Header))) return;
    PrintBannerBlock(InputName);
    ConsolePrint(" * Original Table Header:\n");
    ConsolePrint(" *     Signature        \"%4.4s\"\n", Header.Signature);
    ConsolePrint(" *     Length           0x%8.8X (%u)\n", Header.Length, Header.Length);
    ConsolePrint(" *     Revision         0x%2.2X", Header.Revision);
    if (Header.Revision == 0) {
        ConsolePrint(" **** Invalid Revision");
    } else if (Header.Revision == 1 && std::memcmp(Header.Signature, "DSDT", 4) == 0) {
        ConsolePrint(" **** 32-bit table (V1), no 64-bit math support");
    }
    ConsolePrint("\n");
    ConsolePrint(" *     Checksum         0x%2.2X", Header.Checksum);
    uint8_t Sum = TbSumBytes(Table.first(TbTableLength(Table)));
    if (Sum != 0) ConsolePrint(" **** Incorrect checksum, should be 0x%2.2X", static_cast<uint8_t>(Header.Checksum - Sum));
    ConsolePrint("\n");
    ConsolePrint(" *     OEM ID           \"%.6s\"\n", Header.OemId);
    ConsolePrint(" *     OEM Table ID     \"%.8s\"\n", Header.OemTableId);
    ConsolePrint(" *     OEM Revision     0x%8.8X (%u)\n", Header.OemRevision, Header.OemRevision);
    ConsolePrint(" *     Compiler ID      \"%.4s\"\n", Header.AslCompilerId);
    ConsolePrint(" *     Compiler Version 0x%8.8X (%u)\n", Header.AslCompilerRevision, Header.AslCompilerRevision);
    ConsolePrint(" */\n\n");
}

void AdDefinitionBlockLine(const char* AmlName, std::span<const uint8_t> Table) {
    TableHeader Header{};
    if (AslFailure(TbDecodeHeader(Table, &Header))) return;
    ConsolePrint("DefinitionBlock (\"%s\", \"%4.4s\", %hu, \"%.6s\", \"%.8s\", 0x%8.8X)\n", AmlName, Header.Signature,
                 static_cast<unsigned short>(Header.Revision), Header.OemId, Header.OemTableId, Header.OemRevision);
}

namespace {

AslStatus DisassembleImage(std::vector<uint8_t>& Image, const char* Filename, const std::string& InputName,
                           const std::string& AmlName, const std::string& OutputName, std::string* OutFilename,
                           bool SpareImage = false);

// The compiler looks for the AML file name next to the source it compiles,
// so the name carries no folder: "sub/t.dat" gives "t.aml", which -dc then
// writes as sub/t.aml again.
std::string AmlFileName(const std::string& Input) {
    std::string Name = AdMakeFilename(Input, "aml");
    size_t Slash = Name.find_last_of("/\\");
    if (Slash != std::string::npos) Name.erase(0, Slash + 1);
    return Name;
}

// A set is disassembled, never compiled in the same step: there is no one
// file to hand to the compiler.
bool RefuseCompile(const char* What) {
    if (!Settings.DoCompile) return false;
    std::fprintf(stderr,
                 "%s holds several tables: disassemble them with -d, then compile each .dsl file\n", What);
    return true;
}

// -g: every table of the running system as a binary file, and its DSDT
// disassembled with the names of the other AML tables. -d without a file:
// every table disassembled. A table that cannot be read is reported and the
// others still come out.
AslStatus DisassembleHostTables(bool WriteFiles, std::deque<std::string>* ExternalFiles) {
    if (RefuseCompile("The running system")) return AE_BAD_PARAMETER;
    std::vector<SetTable> Tables;
    AslStatus Result = AdReadHostTables(&Tables);
    if (Tables.empty()) {
        std::fprintf(stderr, "Could not get ACPI tables, %s\n", FormatStatus(Result));
        return Result;
    }
    bool HasDsdt = false;
    for (SetTable& Table : Tables) {
        bool IsDsdt = TbCompareSignature(Table.Image, "DSDT");
        HasDsdt = HasDsdt || IsDsdt;
        // -g disassembles the DSDT alone, as it always did; -dx only writes.
        if (WriteFiles) Table.Disassemble = IsDsdt && !Settings.ExtractTables;
    }
    if (WriteFiles && AslFailure(AdWriteBinaryTables(Tables))) Result = AE_ERROR;
    if (!HasDsdt) {
        std::fprintf(stderr, "Could not get DSDT, %s\n", FormatStatus(AE_NOT_FOUND));
        Result = AE_NOT_FOUND;
    }
    if (AslFailure(AdDisassembleTableSet(Tables, ExternalFiles))) Result = AE_ERROR;
    return Result;
}

// Where the files made from a dump's tables go: beside the dump, or under
// the -p prefix (which, shared by several inputs, holds the dump's name).
std::string DumpOutputBase(const std::string& Filename, const std::string& Prefix) {
    if (Settings.OutputPrefixPerInput) {
        std::string Stem = AdMakeFilename(Prefix, "");  // "out/m1." of "out/m1.txt"
        Stem.pop_back();
        return Stem + "_";
    }
    if (!Settings.UseDefaultAmlFilename) return Prefix;
    const std::string& Path = Filename;
    size_t Slash = Path.find_last_of("/\\");
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// Every table of a hex-text dump, disassembled as one set (-d) or written as
// binary files (-dx).
AslStatus DisassembleDumpFile(const char* Filename, const std::string& Prefix, std::deque<std::string>* ExternalFiles) {
    if (RefuseCompile(Filename)) return AE_BAD_PARAMETER;
    std::vector<SetTable> Tables;
    AslStatus Result = AdReadDumpFile(Filename, DumpOutputBase(Filename, Prefix), &Run.DumpOutputNames, &Tables);
    if (Settings.ExtractTables) {
        if (AslFailure(AdWriteBinaryTables(Tables))) Result = AE_ERROR;
    } else if (AslFailure(AdDisassembleTableSet(Tables, ExternalFiles))) {
        Result = AE_ERROR;
    }
    return Result;
}

}  // namespace

AslStatus AdDisassembleFile(bool WriteToFile, const char* Filename, const std::string& Prefix,
                            std::string* OutFilename, bool GetAllTables, std::deque<std::string>* ExternalFiles) {
    (void)WriteToFile;
    OutFilename->clear();
    DeleteRetiredTree();
    std::vector<uint8_t> Image;
    std::string InputName;
    std::string AmlName;
    const std::string& OutputPrefix = Prefix;
    AslStatus Status;

    if (Filename == nullptr || GetAllTables) return DisassembleHostTables(GetAllTables, ExternalFiles);
    if (AdIsDumpFile(Filename)) return DisassembleDumpFile(Filename, Prefix, ExternalFiles);
    if (Settings.ExtractTables) {
        std::fprintf(stderr, "%s is no hex-text dump of tables: -dx writes the tables of a dump\n", Filename);
        return AE_BAD_PARAMETER;
    }

    Status = TbReadTableFile(Filename, &Image);
    if (AslFailure(Status)) return Status;
    InputName = Filename;
    AmlName = AmlFileName(Filename);
    if (!Settings.DisassembleAll) ForgetPreviousInput();
    LoadExternalTables(Filename, ExternalFiles);
    if (Image.size() < 4) return AE_BAD_HEADER;
    std::string OutputName = AdMakeFilename(OutputPrefix.empty() ? InputName : OutputPrefix, "dsl");
    return DisassembleImage(Image, Filename, InputName, AmlName, OutputName, OutFilename, true);
}

namespace {

// Disassembles one table image into OutputName. Filename: the input file,
// whose names an earlier -da input may have loaded (nullptr for a table
// that did not come from a file of its own). SpareImage: the caller needs
// Image no more, so an AML table is stored as it is instead of as a copy.
AslStatus DisassembleImage(std::vector<uint8_t>& Image, const char* Filename, const std::string& InputName,
                           const std::string& AmlName, const std::string& OutputName, std::string* OutFilename,
                           bool SpareImage) {
    AslStatus Status;
    std::FILE* Output = std::fopen(OutputName.c_str(), "w+");
    if (Output == nullptr) {
        std::fprintf(stderr, "Could not open output file %s\n", OutputName.c_str());
        return AE_ERROR;
    }
    std::FILE* Previous = ConsoleRedirect(Output);
    std::span<const uint8_t> Table(Image);
    bool Aml = IsAmlTable(Table);

    if (Aml) {
        if (!Settings.DisassembleAll) Run.InputNamesLoaded = true;
        auto Loaded = Filename != nullptr ? Run.LoadedFiles.find(Filename) : Run.LoadedFiles.end();
        // The bodies' parses are kept in case the table must be parsed again.
        BodyParses FirstParse;
        BodyParses* Record = BodiesMayBeReused() ? &FirstParse : nullptr;
        Status = LoadAndParse(Table, nullptr, true, false, Loaded != Run.LoadedFiles.end() ? &Loaded->second : nullptr,
                              SpareImage ? &Image : nullptr, Record);
        if (AslFailure(Status)) {
            std::fprintf(stderr, "Could not parse ACPI tables, %s\n", FormatStatus(Status));
        } else {
            uint32_t TableIndex =
                Loaded != Run.LoadedFiles.end() ? Loaded->second : RootTables.CurrentTableCount - 1;
            uint8_t OwnerId = 0;
            (void)TbGetOwnerId(TableIndex, &OwnerId);
            (void)AcpiGetTableByIndex(TableIndex, &Table);
            (void)AdEnterNamespace(AdParseRoot, OwnerId);
            (void)AdCrossReference(AdParseRoot, OwnerId);
            if (Settings.DebugFlag) DumpParseTree(AdParseRoot);
            AdFindOrphanMethods(AdParseRoot);
            uint32_t Count = DmExternalMethodCount();
            if (Count == 0) FirstParse = BodyParses{};
            if (Count != 0) {
                std::fprintf(stderr, "\nFound %u external control methods, reparsing with new information\n", Count);
                Status = Reparse(Table, std::vector<bool>(Count, true), &TableIndex, Record);
                if (AslFailure(Status)) {
                    std::fprintf(stderr, "Could not parse ACPI tables, %s\n", FormatStatus(Status));
                    Status = ReparseWithFewerGuesses(Table, Count, &TableIndex);
                }
                if (AslSuccess(Status)) (void)AdEnterNamespaceAndMark(AdParseRoot, OwnerId);
                if (AslSuccess(Status) && Settings.DebugFlag) DumpParseTree(AdParseRoot);
            }
            if (AslSuccess(Status)) {
                // Only the tree that is printed gets its resource templates
                // marked, not one that a reparse replaced.
                DmMarkResourceTemplates(AdParseRoot);
                DmResourceTagReferences(AdParseRoot);
                AdDisassemblerHeader(InputName.c_str(), Table);
                AdDefinitionBlockLine(AmlName.c_str(), Table);
                DmDisassemble(AdParseRoot, Settings.SymbolicDisassembly);
                // The data-table printer shows an AML table's raw bytes in a comment.
                if (Settings.VerboseTemplates) DmDumpDataTable(Table.first(TbTableLength(Table)));
            }
        }
        std::fflush(Output);
        long Size = std::ftell(Output);
        ConsoleRedirect(Previous);
        std::fclose(Output);
        if (AslSuccess(Status)) {
            std::fprintf(stderr, "Disassembly completed\n");
            std::fprintf(stderr, "ASL Output:    %s - %u bytes\n", OutputName.c_str(), static_cast<uint32_t>(Size));
        }
    } else {
        PrintBannerBlock(InputName.c_str());
        ConsolePrint(" * ACPI Data Table [%4.4s]\n *\n", reinterpret_cast<const char*>(Table.data()));
        ConsolePrint(" * Format: [HexOffset DecimalOffset ByteLength]  FieldName : FieldValue\n */\n\n");
        DmDumpDataTable(Table.first(TbTableLength(Table)));
        std::fflush(Output);
        long Size = std::ftell(Output);
        ConsoleRedirect(Previous);
        std::fclose(Output);
        std::fprintf(stderr, "Acpi Data Table [%4.4s] decoded\n", reinterpret_cast<const char*>(Table.data()));
        std::fprintf(stderr, "Formatted output:  %s - %u bytes\n", OutputName.c_str(), static_cast<uint32_t>(Size));
        Status = AE_OK;
    }
    if (Settings.DoCompile) {
        PsDeleteParseTree(AdParseRoot);
    } else {
        Run.RetiredTree = AdParseRoot;
    }
    AdParseRoot = nullptr;
    // The one place where a table's own state goes, once its tree has. A
    // data table leaves it alone: the names the -e tables reported while
    // loading before it still belong to the AML table after it.
    if (Aml) AdResetTableState();
    if (AslSuccess(Status)) *OutFilename = OutputName;
    return Status;
}

}  // namespace

AslStatus AdDisassembleFiles(const std::vector<SetInput>& Inputs, std::deque<std::string>* ExternalFiles) {
    std::vector<SetTable> Tables;
    AslStatus Result = AE_OK;
    for (const SetInput& Input : Inputs) {
        const bool Dump = AdIsDumpFile(Input.Path);
        if (Dump && !Settings.TableSet) {
            // Each dump holds a machine of its own unless -dm says otherwise.
            if (AslFailure(DisassembleDumpFile(Input.Path.c_str(), Input.Prefix, ExternalFiles))) Result = AE_ERROR;
            continue;
        }
        if (Dump) {
            if (AslFailure(AdReadDumpFile(Input.Path, DumpOutputBase(Input.Path, Input.Prefix), &Run.DumpOutputNames,
                                          &Tables))) {
                Result = AE_ERROR;
            }
            continue;
        }
        SetTable Table;
        if (AslFailure(TbReadTableFile(Input.Path, &Table.Image))) {
            std::fprintf(stderr, "Could not read table file %s, it is left out\n", Input.Path.c_str());
            Result = AE_ERROR;
            continue;
        }
        Table.InputName = Input.Path;
        Table.AmlName = AmlFileName(Input.Path);
        Table.OutputName = AdMakeFilename(Input.Prefix, "dsl");
        Tables.push_back(std::move(Table));
    }
    if (AslFailure(AdDisassembleTableSet(Tables, ExternalFiles))) Result = AE_ERROR;
    return Result;
}

AslStatus AdDisassembleTableSet(std::vector<SetTable>& Tables, std::deque<std::string>* ExternalFiles) {
    // The -e tables are loaded for every table of the set, before the set's own.
    if (ExternalFiles != nullptr) {
        for (const std::string& Name : *ExternalFiles) Run.ExternalTableNames.push_back(Name);
        ExternalFiles->clear();
    }
    std::vector<size_t> Aml;
    for (size_t I = 0; I < Tables.size(); ++I) {
        if (IsAmlTable(Tables[I].Image)) Aml.push_back(I);
    }
    bool Resolve = Aml.size() <= AdMaxResolvedTables;
    if (!Resolve) {
        std::fprintf(stderr, "%zu AML tables are more than %zu that can supply each other's names: each is "
                     "disassembled on its own\n", Aml.size(), AdMaxResolvedTables);
    }
    AslStatus Result = AE_OK;
    for (size_t I = 0; I < Tables.size(); ++I) {
        SetTable& Table = Tables[I];
        if (!Table.Disassemble) continue;
        DeleteRetiredTree();
        // Each table's output is the one a run of its own gives, wherever it
        // stands in the set.
        DmResetGeneratedNames();
        if (IsAmlTable(Table.Image)) {
            ForgetNames();
            // In the order -e loads a list that names them in set order.
            for (auto Other = Aml.rbegin(); Resolve && Other != Aml.rend(); ++Other) {
                if (*Other != I) LoadExternalImage(Tables[*Other].Image, std::string());
            }
        }
        std::string Written;
        if (AslFailure(DisassembleImage(Table.Image, nullptr, Table.InputName, Table.AmlName, Table.OutputName,
                                        &Written))) {
            Result = AE_ERROR;
        }
    }
    return Result;
}

void AdResetRun() {
    PsDeleteParseTree(AdParseRoot);
    AdParseRoot = nullptr;
    DeleteRetiredTree();
    // A table whose disassembly ended halfway left its own state.
    AdResetTableState();
    // The engine is set up again by the next input (its namespace, tables
    // and owner ids go with the engine's own reset, after this one).
    Run = AdRunState{};
}

}  // namespace velt
