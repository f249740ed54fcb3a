// backend/fold.cpp: constant folding. Every subtree the grammar marked as a
// (possibly) constant expression is checked for operators that can be
// evaluated at compile time, run through the engine's execution pass below a
// temporary "[EvalSubTree]" op, and replaced by an integer, string or buffer.
#include "backend/fold.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "backend/codegen.h"
#include "backend/opcodes.h"
#include "backend/operands.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/dispatcher.h"
#include "engine/dsexec.h"
#include "engine/objects.h"
#include "engine/parseop.h"
#include "engine/walkstate.h"
#include "frontend/keywords.h"
#include "frontend/tree.h"

namespace velt {

namespace {

const char* KeywordName(const ParseOp* Op) { return CodeKeywordName(Op->Keyword); }

AslStatus FoldCheckNode(ParseOp* Op, uint32_t, void* Context) {
    auto* Walk = static_cast<WalkState*>(Context);
    DebugPrint(0, "[%.4d] Opcode: %12.12s ", static_cast<int>(PositionOf(Op).LogicalLineNumber), KeywordName(Op));

    // Raw data, including a buffer's string initializer, is constant.
    if (Op->AmlCode == RawByte || Op->AmlCode == RawWord || Op->AmlCode == RawDword || Op->AmlCode == RawQword ||
        Op->AmlCode == RawBuffer) {
        DebugPrint(0, "\n");
        return AE_OK;
    }
    // An empty initializer list of a buffer.
    if (Op->AmlCode == DefaultArg && Op->Parent != nullptr && Op->Parent->AmlCode == AML_BUFFER_OP &&
        Op->Parent->Child != Op) {
        DebugPrint(0, "\n");
        return AE_OK;
    }
    // A compiled resource template is a buffer of constant bytes; the
    // descriptor macros below it are not looked at.
    if (Op->AmlCode == AML_BUFFER_OP && (Op->NodeFlags & NODE_IS_RESOURCE_DESC) != 0) {
        DebugPrint(0, "TYPE_345\n");
        return AE_CTRL_DEPTH;
    }
    const bool IsTarget = (Op->NodeFlags & NODE_IS_TARGET) != 0;
    const bool Evaluable = Op->AmlCode != DefaultArg && Op->AmlCode != Unassigned &&
                           (PsGetOpcodeInfo(Op->AmlCode)->Flags & OpFlagConstant) != 0;
    if (Evaluable) {
        DebugPrint(0, "TYPE_345");
        if (IsTarget) DebugPrint(0, " TARGET");
        if ((Op->NodeFlags & NODE_IS_TERM_ARG) != 0) DebugPrint(0, " TERMARG");
        DebugPrint(0, "\n");
        return AE_OK;
    }
    Walk->Op = Op;  // the first node that cannot be evaluated, for the caller
    if (IsTarget) {
        DebugPrint(0, "**** Valid Target, cannot reduce ****\n");
    } else {
        DebugPrint(0, "**** Not a Type 3/4/5 opcode ****\n");
    }
    if (Walk->WalkKind == WalkKindConstRequired) {
        ReportAtNode(LevelError, IsTarget ? Msg::TargetNotAllowed : Msg::InvalidConstantOperator, Op, KeywordName(Op));
    }
    return AE_TYPE;
}

// Hands one node to the engine's execute-begin or execute-end operation.
AslStatus FoldEval(ParseOp* Op, WalkState* Walk, bool Begin) {
    Walk->Op = Op;
    Walk->Opcode = Op->AmlCode;
    Walk->OpRow = PsGetOpcodeInfo(Op->AmlCode);
    // The engine finds an op's arguments through its value.
    if (Op->Child != nullptr) Op->Value.Arg = Op->Child;
    AslStatus Status;
    if (Begin) {
        ParseOp* OutOp = Op;
        Status = DsExecBeginOp(Walk, &OutOp);
    } else {
        Status = DsExecEndOp(Walk);
    }
    if (AslFailure(Status)) DebugPrint(0, "Constant interpretation failed - %s\n", FormatStatus(Status));
    return Status;
}

AslStatus FoldEvalBegin(ParseOp* Op, uint32_t, void* Context) {
    return FoldEval(Op, static_cast<WalkState*>(Context), true);
}
AslStatus FoldEvalEnd(ParseOp* Op, uint32_t, void* Context) {
    return FoldEval(Op, static_cast<WalkState*>(Context), false);
}

// A buffer's initializer as the compiler holds it (a chain of raw bytes, or
// one raw-data node for a string) is not what the engine reads: it expects a
// single byte-list op after the length. For the time of one evaluation each
// buffer of the subtree gets such an op in place of its initializer; the
// original chains are put back afterwards.
struct ByteListSwap {
    ParseOp* LengthOp;
    ParseOp* Initializer;
};

struct ByteListSwaps {
    std::vector<ByteListSwap> Swaps;
    void Restore() {
        for (const ByteListSwap& Swap : Swaps) Swap.LengthOp->Next = Swap.Initializer;
        Swaps.clear();
    }
};

AslStatus AttachByteList(ParseOp* Op, uint32_t, void* Context) {
    if (Op->AmlCode != AML_BUFFER_OP || Op->Child == nullptr) return AE_OK;
    ParseOp* LengthOp = Op->Child;
    ParseOp* Initializer = LengthOp->Next;
    if (Initializer == nullptr) return AE_OK;
    if (Initializer->AmlCode == DefaultArg) {
        // No initializer: the engine sees none.
        static_cast<ByteListSwaps*>(Context)->Swaps.push_back({LengthOp, Initializer});
        LengthOp->Next = nullptr;
        return AE_OK;
    }

    ParseOp* List = OperandNewNode(PARSEOP_RAW_DATA, Initializer);
    List->AmlCode = AML_BYTELIST_OP;
    List->Parent = Op;
    if (Initializer->AmlCode == RawBuffer) {
        List->Data = Initializer->Value.Buffer;
        List->Length = Initializer->DataLength;
    } else if (Initializer->AmlCode == RawChain) {
        // A resource template: its descriptors, one after the other.
        auto* Bytes = static_cast<uint8_t*>(CompilerAlloc(Initializer->DataLength != 0 ? Initializer->DataLength : 1));
        uint32_t Filled = 0;
        for (const ResourceNode* Node = static_cast<const ResourceNode*>(static_cast<const void*>(Initializer->Value.Buffer));
             Node != nullptr && Filled < Initializer->DataLength; Node = Node->Next) {
            const uint32_t Part = std::min(Node->BufferLength, Initializer->DataLength - Filled);
            if (Part != 0) std::memcpy(Bytes + Filled, Node->Buffer, Part);
            Filled += Part;
        }
        List->Data = Bytes;
        List->Length = Filled;
    } else {
        uint32_t Count = 0;
        for (const ParseOp* Byte = Initializer; Byte != nullptr; Byte = Byte->Next) ++Count;
        auto* Bytes = static_cast<uint8_t*>(CompilerAlloc(Count != 0 ? Count : 1));
        uint32_t Index = 0;
        for (const ParseOp* Byte = Initializer; Byte != nullptr; Byte = Byte->Next) {
            Bytes[Index++] = static_cast<uint8_t>(Byte->Value.Integer);
        }
        List->Data = Bytes;
        List->Length = Count;
    }
    static_cast<ByteListSwaps*>(Context)->Swaps.push_back({LengthOp, Initializer});
    LengthOp->Next = List;
    return AE_OK;  // the length may itself hold a buffer
}

// The engine reads an op's named part (its path, deferred data and name),
// where a compiler node keeps its own lengths and position. For the time of
// one evaluation the nodes of the subtree show the engine an empty named
// part; their own bytes are put back afterwards. The byte-list ops made for
// the evaluation keep theirs: it is what the engine reads of them.
struct NamedPartSave {
    std::vector<std::array<uint8_t, sizeof(ParseOp::NamedBytes)>> Saved;
    void Clear(ParseOp* Root) {
        Saved.clear();
        (void)BackendWalk(Root, WalkOrder::Pre, ClearOne, nullptr, this);
    }
    void Restore(ParseOp* Root) {
        Next = 0;
        (void)BackendWalk(Root, WalkOrder::Pre, RestoreOne, nullptr, this);
    }

private:
    size_t Next = 0;
    static AslStatus ClearOne(ParseOp* Op, uint32_t, void* Context) {
        if (Op->AmlCode == AML_BYTELIST_OP) return AE_OK;
        auto& Save = *static_cast<NamedPartSave*>(Context);
        Save.Saved.emplace_back();
        std::memcpy(Save.Saved.back().data(), Op->NamedBytes, sizeof(Op->NamedBytes));
        std::memset(Op->NamedBytes, 0, sizeof(Op->NamedBytes));
        return AE_OK;
    }
    static AslStatus RestoreOne(ParseOp* Op, uint32_t, void* Context) {
        if (Op->AmlCode == AML_BYTELIST_OP) return AE_OK;
        auto& Save = *static_cast<NamedPartSave*>(Context);
        if (Save.Next == Save.Saved.size()) return AE_CTRL_TERMINATE;  // the subtree was changed meanwhile
        std::memcpy(Op->NamedBytes, Save.Saved[Save.Next++].data(), sizeof(Op->NamedBytes));
        return AE_OK;
    }
};

// Evaluates the subtree at Op; Result gets the value on success.
AslStatus EvaluateSubtree(ParseOp* Op, WalkState* Walk, OperandObject** Result) {
    ParseOp* Temporary = OperandNewNode(PARSEOP_INTEGER, Op);
    Temporary->AmlCode = AML_EVALSUBTREE_OP;
    ByteListSwaps Swaps;
    (void)BackendWalk(Op, WalkOrder::Pre, AttachByteList, nullptr, &Swaps);
    static NamedPartSave Named;  // kept, so that its room is reused
    Named.Clear(Op);
    ParseOp* SavedParent = Op->Parent;
    Op->Parent = Temporary;
    AslStatus Status = BackendWalk(Op, WalkOrder::Both, FoldEvalBegin, FoldEvalEnd, Walk);
    Op->Parent = SavedParent;
    Named.Restore(Op);
    Swaps.Restore();
    if (AslFailure(Status)) return Status;
    Globals.TotalFolds++;
    return DsResultPop(Result, Walk);
}

// The folded subtree is replaced by a string literal.
void ReplaceWithString(ParseOp* Op, const OperandObject* Value) {
    const uint32_t Length = Value->String.Length;
    char* Text = static_cast<char*>(CompilerAlloc(static_cast<size_t>(Length) + 1));
    if (Length != 0) std::memcpy(Text, Value->String.Text, Length);
    CodeSetKeyword(Op, PARSEOP_STRING_LITERAL);
    Op->AmlCode = AML_STRING_OP;
    Op->Value.String = Text;
    Op->DataLength = Length + 1;
    DebugPrint(0, "Constant expression reduced to (STRING) %s\n", Text);
}

// The folded subtree is replaced by a buffer: a length and the raw bytes.
void ReplaceWithBuffer(ParseOp* Op, const OperandObject* Value) {
    const uint32_t Length = Value->Buffer.Length;
    CodeSetKeyword(Op, PARSEOP_BUFFER);
    Op->AmlCode = AML_BUFFER_OP;
    Op->NodeFlags = NODE_AML_PACKAGE;

    ParseOp* LengthOp = OperandNewNode(PARSEOP_INTEGER, Op);
    LengthOp->Value.Integer = Length;
    LengthOp->TypeMask = TypeMaskInteger;
    CodeChooseIntegerSize(LengthOp);

    ParseOp* Data = OperandNewNode(PARSEOP_RAW_DATA, Op);
    uint8_t* Bytes = static_cast<uint8_t*>(CompilerAlloc(Length != 0 ? Length : 1));
    if (Length != 0) std::memcpy(Bytes, Value->Buffer.Bytes, Length);
    Data->AmlCode = RawBuffer;
    Data->DataLength = Length;
    Data->Value.Buffer = Bytes;

    LengthOp->Parent = Op;
    Data->Parent = Op;
    LengthOp->Next = Data;
    Op->Child = LengthOp;
    DebugPrint(0, "Constant expression reduced to (BUFFER) length %X\n", Length);
}

}  // namespace

void FoldSetInteger(ParseOp* Op, uint64_t Value) {
    Op->Value.Integer = Value;
    auto Sized = [Op](const char* Name, uint16_t Keyword, uint64_t Max, uint16_t RawCode) {
        DebugPrint(0, "\nUpdateNode: Old - %s, New - %s\n\n", KeywordName(Op), Name);
        if (Op->Keyword == PARSEOP_ONES) Op->Value.Integer = Max;
        CodeSetKeyword(Op, Keyword);
        if (Op->Value.Integer > Max) {
            char Text[64];
            std::snprintf(Text, sizeof(Text), "0x%X, allowable: 0x%X-0x%X", static_cast<uint32_t>(Op->Value.Integer),
                          0u, static_cast<uint32_t>(Max));
            ReportAtNode(LevelError, Msg::Range, Op, Text);
        }
        Op->Value.Integer &= Max;
        Op->AmlCode = RawCode;
    };
    switch (Op->DataLength) {
        case 1:
            UpdateNode(Op, PARSEOP_BYTECONST);
            Op->AmlCode = RawByte;
            break;
        case 2:
            Sized("WORDCONST", PARSEOP_WORDCONST, 0xFFFF, RawWord);
            break;
        case 4:
            Sized("DWORDCONST", PARSEOP_DWORDCONST, 0xFFFFFFFF, RawDword);
            break;
        case 8:
            DebugPrint(0, "\nUpdateNode: Old - %s, New - %s\n\n", KeywordName(Op), "QWORDCONST");
            CodeSetKeyword(Op, PARSEOP_QWORDCONST);
            Op->AmlCode = RawQword;
            break;
        default:
            DebugPrint(0, "\nUpdateNode: Old - %s, New - %s\n\n", KeywordName(Op), "INTEGER");
            CodeSetKeyword(Op, PARSEOP_INTEGER);
            CodeChooseIntegerSize(Op);
            break;
    }
    Op->DataLength = 0;
}

AslStatus FoldConstantWalk(ParseOp* Op, uint32_t, void*) {
    if ((Op->NodeFlags & NODE_COMPILE_TIME_CONST) == 0 || (Op->NodeFlags & NODE_IS_TARGET) != 0) return AE_OK;
    if (Op->AmlCode == RawByte || Op->AmlCode == RawWord || Op->AmlCode == RawDword || Op->AmlCode == RawQword) {
        // Already made a constant by an operand rule: nothing to evaluate.
        Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
        return AE_CTRL_DEPTH;
    }
    uint8_t Kind = WalkKindConstRequired;
    if ((Op->NodeFlags & NODE_IS_TERM_ARG) != 0) {
        if (!Settings.FoldConstants) return AE_CTRL_DEPTH;
        Kind = WalkKindConstOptional;
    }
    WalkState* Walk = DsCreateWalkState(0, nullptr, nullptr, nullptr);
    if (Walk == nullptr) return AE_NO_MEMORY;
    Walk->WalkKind = Kind;
    Walk->WalkFlags = WalkModeExecute;
    Walk->Mode = InterpreterMode::Execute;

    OperandObject* Value = nullptr;
    bool Failed = false;
    AslStatus Status = BackendWalk(Op, WalkOrder::Pre, FoldCheckNode, nullptr, Walk);
    if (Status == AE_TYPE) {
        if (Kind == WalkKindConstOptional) {
            // Every operand between this node and the first node that cannot
            // be evaluated fails its own check the same way (the nodes before
            // that one in a walk of its subtree are the ones checked here), so
            // the walk need not check them again: a long chain of operators
            // (A + B + C ...) is checked once, not once per operator.
            for (ParseOp* Between = Walk->Op; Between != nullptr && Between != Op; Between = Between->Parent) {
                if ((Between->NodeFlags & NODE_IS_TERM_ARG) != 0) Between->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
            }
            DsDeleteWalkState(Walk);
            return AE_OK;  // its children may still hold constant subexpressions
        }
        Failed = true;
    } else {
        Status = EvaluateSubtree(Op, Walk, &Value);
        if (AslFailure(Status)) {
            ReportEngineError(Op, Status, "Failure during constant evaluation");
            Failed = true;
        }
    }
    // Whatever the evaluation left behind goes with the walk state.
    while (Walk->ResultFill != 0) {
        OperandObject* Stale = nullptr;
        if (AslFailure(DsResultPop(&Stale, Walk))) break;
        UtRemoveReference(Stale);
    }
    DsDeleteWalkState(Walk);

    bool KeepChildren = false;
    if (Failed) {
        UtRemoveReference(Value);
        ReportAtNode(LevelError, Msg::CouldNotEvaluate, Op, KeywordName(Op));
        FoldSetInteger(Op, 0);
    } else {
        ReportAtNode(LevelOptimization, Msg::ConstantReduced, Op, KeywordName(Op));
        switch (Value != nullptr ? Value->Type : TypeAny) {
            case TypeInteger:
                FoldSetInteger(Op, Value->Integer.Value);
                DebugPrint(0, "Constant expression reduced to (%s) %8.8X%8.8X\n", KeywordName(Op),
                           static_cast<uint32_t>(Value->Integer.Value >> 32),
                           static_cast<uint32_t>(Value->Integer.Value));
                break;
            case TypeString:
                ReplaceWithString(Op, Value);
                break;
            case TypeBuffer:
                ReplaceWithBuffer(Op, Value);
                KeepChildren = true;
                break;
            default:
                std::printf("Unsupported return type: %s\n", UtGetObjectTypeName(Value));
                break;
        }
        UtRemoveReference(Value);
    }
    CodeSetKeyword(Op, Op->Keyword);  // refreshes the debug name
    if (!KeepChildren) Op->Child = nullptr;
    // The node is a constant now; a later walk (the pipeline's after the
    // Method rule's) must not evaluate it again.
    Op->NodeFlags &= ~NODE_COMPILE_TIME_CONST;
    return AE_CTRL_DEPTH;
}

namespace {

// Folding with the package revisit and the first package-length sizing
// carried along. Folding works on the way down and changes only the subtree
// it is at; every node is sized on the way up, after the folding of
// everything below it, in the order of a post-order walk of the folded tree.
// A VarPackage gets its package rule just before its length operand (its
// first child) is sized: the length is folded by then, and the rule changes
// nothing but the package and that operand. The rule's reports are held per
// package and handed on when the package is sized, so they come out after
// the walk in the order of the revisit walk, as its own phase would log them;
// the sizing's reports follow them.
struct FoldAndSize {
    bool FoldingEnded = false;  // the folding walk alone would have stopped here
    std::unordered_map<const ParseOp*, DeferredReports> PackageReports;
    DeferredReports RuleReports;
    DeferredReports SizeReports;
};

// Revisit and sizing of one node, where a post-order walk of it would be.
AslStatus RuleThenSize(ParseOp* Op, uint32_t Level, void* Context) {
    auto* State = static_cast<FoldAndSize*>(Context);
    ParseOp* Package = Op->Parent;
    if (Package && Package->Child == Op && Package->Keyword == PARSEOP_VAR_PACKAGE) {
        DeferredReports Held;
        Held.Collect(true);
        OperandPackageRule(Package);
        Held.Collect(false);
        if (!Held.Empty()) State->PackageReports[Package].Append(Held);
    }
    State->SizeReports.Collect(true);
    AslStatus Status = LenSizeWalk(Op, Level, nullptr);
    State->SizeReports.Collect(false);
    // The rule leaves a package a Package or a VarPackage.
    if (!State->PackageReports.empty() && (Op->Keyword == PARSEOP_PACKAGE || Op->Keyword == PARSEOP_VAR_PACKAGE)) {
        if (auto Found = State->PackageReports.find(Op); Found != State->PackageReports.end()) {
            State->RuleReports.Append(Found->second);
            State->PackageReports.erase(Found);
        }
    }
    return Status;
}

AslStatus FoldThenSizeDescending(ParseOp* Op, uint32_t Level, void* Context) {
    auto* State = static_cast<FoldAndSize*>(Context);
    AslStatus Status = AE_OK;
    if (!State->FoldingEnded) {
        Status = FoldConstantWalk(Op, Level, nullptr);
        if (Status != AE_OK && Status != AE_CTRL_DEPTH) {
            // From here on the tree is only revisited and sized, as after a folding walk that ended.
            State->FoldingEnded = true;
            Status = AE_OK;
        }
    }
    if (!Op->Child) return RuleThenSize(Op, Level, Context);  // a leaf gets no ascending call
    if (Status == AE_CTRL_DEPTH) {
        // The walk goes no deeper here: the subtree left in place is done now.
        (void)BackendWalk(Op, WalkOrder::Post, nullptr, RuleThenSize, Context);
    }
    return Status;
}

}  // namespace

void FoldConstantSubtrees(ParseOp* Root, bool SizeNodes) {
    if (Root == nullptr) return;
    if (SizeNodes) {
        FoldAndSize State;
        (void)BackendWalkInline<WalkOrder::Both>(
            Root, [&State](ParseOp* Op, uint32_t Level) { return FoldThenSizeDescending(Op, Level, &State); },
            [&State](ParseOp* Op, uint32_t Level) { return RuleThenSize(Op, Level, &State); });
        State.RuleReports.Log();
        State.SizeReports.Log();
        return;
    }
    (void)BackendWalk(Root, WalkOrder::Pre, FoldConstantWalk, nullptr, nullptr);
}

}  // namespace velt
