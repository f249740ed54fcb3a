// engine/parser_tree.cpp: parse op allocation and initialisation, argument
// lists, depth-first traversal, tree deletion and the parse scope stack.
#include <cstdint>
#include <cstring>

#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/parser.h"

#include <new>

namespace velt {

namespace {

constexpr const char* ModuleName = "pstree";
constexpr uint32_t ModuleComponent = ComponentParser;
constexpr const char* ScopeModuleName = "psscope";

uintptr_t Address(const uint8_t* P) { return reinterpret_cast<uintptr_t>(P); }

}  // namespace

// ---------------------------------------------------------------------------
// Ops

namespace {

// An op's name for messages: its catalog name cut to 15 characters.
constexpr size_t OpNameSize = 16;

// Op names cut to size, by opcode (one-byte opcodes, then those after the
// extended prefix), made on first use.
struct PaddedName {
    bool Made = false;
    char Text[OpNameSize] = {};
};
PaddedName PaddedNames[256 + LongOpcodeCount];
// The name of an opcode outside those tables, made on each use.
char OtherName[OpNameSize];

// The slot of an opcode in the tables by opcode: one-byte opcodes, then
// those after the extended prefix; SIZE_MAX for any other.
size_t OpcodeIndex(uint16_t Opcode) {
    if ((Opcode >> 8) == 0) return Opcode;
    if ((Opcode >> 8) == AML_EXTENDED_OP_PREFIX && (Opcode & 0xFF) < LongOpcodeCount) return 256 + (Opcode & 0xFF);
    return SIZE_MAX;
}

void PadName(const char* Name, char* Text) {
    std::memset(Text, 0, OpNameSize);
    std::memcpy(Text, Name, strnlen(Name, OpNameSize - 1));
}

void InitOp(ParseOp* Op, uint16_t Opcode) {
    Op->RecordKind = RecordKindParser;
    Op->AmlCode = Opcode;
}

}  // namespace

const char* PsGetOpName(const ParseOp* Op) {
    const size_t Index = OpcodeIndex(Op->AmlCode);
    if (Index == SIZE_MAX) {
        PadName(PsGetOpcodeName(Op->AmlCode), OtherName);
        return OtherName;
    }
    PaddedName& Padded = PaddedNames[Index];
    if (!Padded.Made) {
        PadName(PsGetOpcodeName(Op->AmlCode), Padded.Text);
        Padded.Made = true;
    }
    return Padded.Text;
}

void PsInitOp(ParseOp* Op, uint16_t Opcode) { InitOp(Op, Opcode); }

namespace {

// The form of an op by its catalog row: OpFlagDefer gives a named-part op
// marked deferred, OpFlagNamed one marked named, the byte list one of its
// own, and every other opcode an op of the common part only.
uint8_t FormFlags(uint16_t Opcode, const OpcodeInfo* Row) {
    if ((Row->Flags & OpFlagDefer) != 0) return ParseOpDeferred;
    if ((Row->Flags & OpFlagNamed) != 0) return ParseOpNamed;
    if (Opcode == AML_BYTELIST_OP) return ParseOpByteList;
    return ParseOpGeneric;
}

// A new op as PsAllocOp hands it out, but for its offset: the fields of its
// form with their initial values, its code, form and name.
void BlankOp(ParseOp* Op, uint16_t Opcode, const OpcodeInfo* Row) {
    *Op = ParseOp{};
    InitOp(Op, Opcode);
    Op->OpFlags = FormFlags(Opcode, Row);
}

// The blank op of every known opcode (one-byte opcodes, then those after the
// extended prefix), made on first use: an op is then one copy of its form's
// bytes and its offset. Unknown opcodes take the long way, which looks their
// row up each time as before.
struct OpPrototype {
    bool Made = false;
    bool Known = false;
    bool Generic = false;
    alignas(ParseOp) unsigned char Image[ParseOpNamedSize] = {};
};
OpPrototype Prototypes[256 + LongOpcodeCount];

// A record of the op's form from its cache, with the blank op's bytes up to
// the form's end (two copies of fixed size, which compile to a few moves
// each) and the op's offset.
inline ParseOp* PlaceOp(const void* Blank, bool Generic, uint32_t AmlOffset) {
    void* Memory = UtAcquireFromCache(UtGetCache(Generic ? CacheId::Parse : CacheId::ParseExt));
    if (Memory == nullptr) return nullptr;
    if (Generic) {
        std::memcpy(Memory, Blank, ParseOpCommonSize);
    } else {
        std::memcpy(Memory, Blank, ParseOpNamedSize);
    }
    ParseOp* Op = static_cast<ParseOp*>(Memory);
    Op->AmlOffset = AmlOffset;
    return Op;
}

ParseOp* AllocateSlowly(uint16_t Opcode, uint32_t AmlOffset) {
    ParseOp Blank;
    BlankOp(&Blank, Opcode, PsGetOpcodeInfo(Opcode));
    return PlaceOp(&Blank, Blank.OpFlags == ParseOpGeneric, AmlOffset);
}

}  // namespace

ParseOp* PsAllocOp(uint16_t Opcode, uint32_t AmlOffset) {
    const size_t Index = OpcodeIndex(Opcode);
    if (Index == SIZE_MAX) return AllocateSlowly(Opcode, AmlOffset);
    OpPrototype& Prototype = Prototypes[Index];
    if (!Prototype.Made) {
        const OpcodeInfo* Row = PsGetOpcodeInfo(Opcode);
        ParseOp Blank;
        BlankOp(&Blank, Opcode, Row);
        std::memcpy(Prototype.Image, &Blank, ParseOpNamedSize);
        Prototype.Known = Row->Class != OpcodeClass::Unknown;
        Prototype.Generic = Blank.OpFlags == ParseOpGeneric;
        Prototype.Made = true;
    }
    if (!Prototype.Known) return AllocateSlowly(Opcode, AmlOffset);
    return PlaceOp(Prototype.Image, Prototype.Generic, AmlOffset);
}

void PsFreeOp(ParseOp* Op) {
    if (Op == nullptr) return;
    if (Op->AmlCode == AML_RETURN_VALUE_OP) {
        VELT_DEBUG_PRINT(DebugLevelAllocations, "Free retval op: %p\n", static_cast<void*>(Op));
    }
    bool Generic = (Op->OpFlags & ParseOpGeneric) != 0;
    Op->~ParseOp();
    UtReleaseToCache(UtGetCache(Generic ? CacheId::Parse : CacheId::ParseExt), Op);
}

namespace {

// The first argument of an op that takes arguments; inline for the walks
// and the tree deletion, which run it for every op.
inline ParseOp* ChildOf(const ParseOp* Op) {
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    if (Row->Class == OpcodeClass::Unknown || (Row->Flags & OpFlagHasArgs) == 0) return nullptr;
    return Op->Value.Arg;
}

}  // namespace

ParseOp* PsGetChild(const ParseOp* Op) { return Op != nullptr ? ChildOf(Op) : nullptr; }

void PsAppendArg(ParseOp* Parent, ParseOp* Arg, ParseOp** Tail) {
    if (Parent == nullptr) return;
    const OpcodeInfo* Row = PsGetOpcodeInfo(Parent->AmlCode);
    if (Row->Class == OpcodeClass::Unknown) {
        ReportError(ModuleName, __LINE__, "Invalid AML Opcode: 0x%2.2X", Parent->AmlCode);
        return;
    }
    if ((Row->Flags & OpFlagHasArgs) == 0 || Arg == nullptr) return;
    if (Parent->Value.Arg == nullptr) {
        Parent->Value.Arg = Arg;
    } else {
        ParseOp* Last = Tail != nullptr ? *Tail : nullptr;
        if (Last == nullptr || Last->Parent != Parent || Last->Next != nullptr) {
            Last = Parent->Value.Arg;
            while (Last->Next != nullptr) Last = Last->Next;
        }
        Last->Next = Arg;
    }
    for (ParseOp* Each = Arg; Each != nullptr; Each = Each->Next) {
        Each->Parent = Parent;
        ++Parent->ArgCount;
        if (Tail != nullptr && Each->Next == nullptr) *Tail = Each;
    }
}

ParseOp* PsGetArg(const ParseOp* Op, uint32_t Index) {
    ParseOp* Arg = PsGetChild(Op);
    while (Arg != nullptr && Index > 0) {
        Arg = Arg->Next;
        --Index;
    }
    return Arg;
}

ParseOp* PsGetDepthNext(ParseOp* Origin, ParseOp* Op) {
    if (Op == nullptr) return nullptr;
    PsPrefetchAhead(Op);
    if (ParseOp* Child = ChildOf(Op)) return Child;
    if (Op == Origin) return nullptr;
    while (Op != nullptr && Op != Origin) {
        if (Op->Next != nullptr) return Op->Next;
        Op = Op->Parent;
    }
    return nullptr;
}

ParseOp* PsCreateScopeOp(const uint8_t* Aml) {
    (void)Aml;
    ParseOp* Op = PsAllocOp(AML_SCOPE_OP, 0);
    if (Op == nullptr) return nullptr;
    Op->Name = NsMakeName("\\___");
    return Op;
}

namespace {

// The ops of a tree being deleted, gathered by form (common part, named
// part) into chains through their first word and given back a chain at a
// time: the records of a large tree go back in two steps instead of one
// cache call each. Each chain keeps the order the ops were freed in, which
// is close to the order they were carved in: the next tree parsed from these
// records (the disassembler's second round) then lies in memory in the order
// its walks visit it, as its prefetching expects, instead of backwards.
struct FreedOps {
    ParseOp* Head[2] = {};
    ParseOp* Tail[2] = {};
    void Add(ParseOp* Op) {
        if (Op->AmlCode == AML_RETURN_VALUE_OP) {
            VELT_DEBUG_PRINT(DebugLevelAllocations, "Free retval op: %p\n", static_cast<void*>(Op));
        }
        const size_t Form = (Op->OpFlags & ParseOpGeneric) != 0 ? 0 : 1;
        Op->~ParseOp();
        *reinterpret_cast<ParseOp**>(Op) = nullptr;
        if (Head[Form] == nullptr) {
            Head[Form] = Op;
        } else {
            *reinterpret_cast<ParseOp**>(Tail[Form]) = Op;
        }
        Tail[Form] = Op;
    }
    void Release() {
        UtReleaseChainToCache(UtGetCache(CacheId::Parse), Head[0], Tail[0]);
        UtReleaseChainToCache(UtGetCache(CacheId::ParseExt), Head[1], Tail[1]);
    }
};

}  // namespace

void PsDeleteParseTree(ParseOp* Root) {
    if (Root == nullptr) return;
    // Post-order without recursion: always free the first child of the
    // current op, so the parent's list stays valid until it is empty.
    FreedOps Freed;
    ParseOp* Op = Root;
    while (true) {
        PsPrefetchAhead(Op);
        ParseOp* Child = ChildOf(Op);
        if (Child != nullptr) {
            Child->Parent = Op;
            Op = Child;
            continue;
        }
        if (Op == Root) {
            Freed.Add(Op);
            Freed.Release();
            return;
        }
        ParseOp* Parent = Op->Parent;
        Parent->Value.Arg = Op->Next;
        Freed.Add(Op);
        Op = Parent;
    }
}

uint32_t PsExecuteOperandCount(uint8_t Type) {
    if (Type == 0) return 0;
    if (Type <= 4) return 1;
    if (Type <= 8) return 2;
    if (Type <= 10) return 3;
    if (Type == 11) return 6;
    return 0;
}

// ---------------------------------------------------------------------------
// Parse scopes

namespace {

// Scope records the parser is done with, kept for the next push: a scope is
// pushed and popped for nearly every op with arguments, and a trip through
// the state cache (the record cleared on the way out, poisoned on the way
// back) cost more than the rest of the push. The records come from the state
// cache once and stay valid memory for the process.
ParseScopeState* SpareScopes = nullptr;

ParseScopeState* NewScope(uint8_t Kind) {
    ParseScopeState* Scope = SpareScopes;
    if (Scope == nullptr) return static_cast<ParseScopeState*>(UtCreateStateRecord(Kind));
    SpareScopes = Scope->Next;
    *Scope = ParseScopeState{};
    Scope->RecordKind = Kind;
    return Scope;
}

void FreeScope(ParseScopeState* Scope) {
    Scope->Next = SpareScopes;
    SpareScopes = Scope;
}

}  // namespace

AslStatus PsInitScope(ParserState* State, ParseOp* Root) {
    auto* Scope = NewScope(RecordKindStateRootParseScope);
    if (Scope == nullptr) return AE_NO_MEMORY;
    Scope->Op = Root;
    Scope->ArgCount = ParseVariableArgs;
    Scope->ArgumentsEnd = State->RangeEnd;
    Scope->PackageEnd = State->RangeEnd;
    State->ParseScope = Scope;
    State->RootOp = Root;
    return AE_OK;
}

AslStatus PsPushScope(ParserState* State, ParseOp* Op, uint32_t RemainingTypes, uint32_t ArgCount) {
    auto* Scope = NewScope(RecordKindStateParseScope);
    if (Scope == nullptr) return AE_NO_MEMORY;
    Scope->Op = Op;
    Scope->RemainingTypes = RemainingTypes;
    Scope->ArgCount = ArgCount;
    Scope->PackageEnd = State->PackageEnd;
    Scope->ArgumentsEnd = ArgCount == ParseVariableArgs ? State->PackageEnd : ParseNoArgumentsEnd;
    Scope->Next = State->ParseScope;
    State->ParseScope = Scope;
    return AE_OK;
}

void PsPopScope(ParserState* State, ParseOp** Op, uint32_t* ArgTypes, uint32_t* ArgCount) {
    ParseScopeState* Scope = State->ParseScope;
    if (Scope != nullptr && Scope->Next != nullptr) {
        *Op = Scope->Op;
        *ArgTypes = Scope->RemainingTypes;
        *ArgCount = Scope->ArgCount;
        State->PackageEnd = Scope->PackageEnd;
        State->ParseScope = Scope->Next;
        FreeScope(Scope);
    } else {
        *Op = nullptr;
        *ArgTypes = 0;
        *ArgCount = 0;
    }
    constexpr const char* ModuleName = ScopeModuleName;
    VELT_DEBUG_PRINT(DebugLevelInfo, "Popped Op %p Args %X\n", static_cast<void*>(*Op), *ArgCount);
}

void PsCleanupScope(ParserState* State) {
    while (State->ParseScope != nullptr) {
        ParseScopeState* Next = State->ParseScope->Next;
        FreeScope(State->ParseScope);
        State->ParseScope = Next;
    }
}

bool PsHasCompletedScope(const ParserState* State) {
    const ParseScopeState* Scope = State->ParseScope;
    if (Scope == nullptr) return true;
    return Address(State->Cursor) >= Address(Scope->ArgumentsEnd) || Scope->ArgCount == 0;
}

}  // namespace velt
