// engine/parser_loop.cpp: opcode decoding, op creation, argument fetching,
// the main parse loop, op completion and the whole parse of a walk.
#include <cstring>

#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/declarations.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/tables.h"

namespace velt {

// Filled during load pass 1 by RecordModuleLevelCode, in table order. Each entry owns the
// reference from creating its method object, so entries must go through PsReleaseModuleCode rather
// than a bare clear.
std::vector<ModuleLevelCode> ModuleCodeList;
// While this is null, a method call met in PsParseAml ends that walk with AE_NOT_IMPLEMENTED.
AslStatus (*PsMethodCallHandler)(ThreadState* Thread, WalkState* Caller) = nullptr;

namespace {

constexpr const char* ModuleName = "psloop";
constexpr uint32_t ModuleComponent = ComponentParser;
constexpr const char* ObjectModuleName = "psobject";
constexpr const char* ParseModuleName = "psparse";
constexpr uint32_t DebugLevelParse = 0x40;

// Opcodes whose single argument is read into the op itself.
bool IsLiteralOpcode(uint16_t Opcode) { return Opcode >= AML_BYTECONST_OP && Opcode <= AML_QWORDCONST_OP; }

// Under a Name op in a load pass, these are the ops whose bodies are left for later.
// PsCompleteThisOp then swaps them for a copy that keeps their byte range.
bool IsPackageOpcode(uint16_t Opcode) {
    return Opcode == AML_BUFFER_OP || Opcode == AML_PACKAGE_OP || Opcode == AML_PACKAGE_VAR_OP;
}

// Marks an argument as a target operand of its parent when the parent has
// already received all of its value operands. ParentRow is the parent's
// catalog row.
void MarkTarget(ParseOp* Parent, const OpcodeInfo* ParentRow, ParseOp* Arg) {
    // Top-level ops have no parent, so there is no operand list to be a target of.
    if (Parent == nullptr || Arg == nullptr) return;
    // Increment has a single operand that is both read and written, so it is marked at once
    // without counting.
    if (Parent->AmlCode == AML_INCREMENT_OP) {
        Arg->OpFlags |= ParseOpTarget;
        return;
    }
    if ((ParentRow->Flags & OpFlagHasTarget) == 0) return;
    // The caller has already appended Arg, so ArgCount includes it. With two value operands, the
    // second gives 2 > 2 and stays unmarked, while the third gives 3 > 2 and becomes the target.
    if (Parent->ArgCount > PsExecuteOperandCount(static_cast<uint8_t>(ParentRow->Type))) Arg->OpFlags |= ParseOpTarget;
}

// The unknown-opcode report: a message, and the bytes around the opcode in
// the current output, clipped to the parsed range.
void ReportUnknownOpcode(WalkState* Walk, uint16_t Opcode) {
    ParserState* State = &Walk->Parser;
    // Cursor offsets count from the start of the parsed range, so the header size is added to make
    // the number match a position in the whole table.
    uint32_t TableOffset = Walk->AmlOffset + TableHeaderSize;
    ReportError(ModuleName, __LINE__, "Unknown opcode 0x%.2X at table offset 0x%.4X, ignoring", Opcode, TableOffset);
    // Steps back at most 16 bytes, and never before the range. A cursor at offset 5 starts the
    // dump at 0, one at offset 40 starts it at 24.
    const uint8_t* Start = State->Cursor - (State->Cursor - State->RangeStart < 16 ? State->Cursor - State->RangeStart : 16);
    size_t Room = static_cast<size_t>(State->RangeEnd - Start);
    // At most 48 bytes, so with a full 16 bytes of lead-in the dump shows 32 bytes from the opcode
    // onward, fewer near the end of the range.
    uint32_t Length = static_cast<uint32_t>(Room < 48 ? Room : 48);
    uint32_t StartOffset = static_cast<uint32_t>(Start - State->RangeStart);
    if ((DebugLevel & DebugLevelParseDump) != 0) DumpBuffer(Start, Length, 0);
    ConsolePrint("/*\nError: Unknown opcode 0x%.2X at table offset 0x%.4X, context:\n", Opcode, TableOffset);
    // This dump is labelled with table offsets, unlike the debug dump above, which counts from 0.
    // The surrounding comment marks keep the output valid inside a disassembled listing.
    DumpBuffer(Start, Length, StartOffset + TableHeaderSize);
    ConsolePrint(" */\n");
}

// Records a skipped If/Else/While at module level as a module-level method,
// extending the last record when the new range follows it directly.
void RecordModuleLevelCode(WalkState* Walk, ParseOp* Op, const uint8_t* Start, const uint8_t* End) {
    uint32_t Length = static_cast<uint32_t>(End - Start);
    if (!ModuleCodeList.empty()) {
        OperandObject* Last = ModuleCodeList.back().Method;
        // Adjacent ranges grow into one body. A record at 0x100 of length 0x20 ends at 0x120, so a
        // range starting there with length 0x10 makes its length 0x30.
        if (Last->Method.Body + Last->Method.BodyLength == Start) {
            Last->Method.BodyLength += Length;
            return;
        }
    }
    OperandObject* Method = UtCreateInternalObject(TypeMethod);
    if (Method == nullptr) return;
    Method->Method.MethodFlags = MethodModuleLevel;
    // Body points into the table's own bytes and is not copied, so the AML must stay in memory as
    // long as the record is used.
    Method->Method.Body = Start;
    Method->Method.BodyLength = Length;
    Method->Method.OwnerId = Walk->OwnerId;
    // The code is tied to the node of the op that encloses it. Without such a node the namespace
    // root is used.
    NamespaceNode* Scope = Op->Parent != nullptr && Op->Parent->NsNode != nullptr ? Op->Parent->NsNode : RootNode;
    ModuleCodeList.push_back({Method, Scope});
}

// Closes every open scope (after a failure or a terminate).
void CloseAllScopes(WalkState* Walk, ParseOp** Op) {
    uint32_t Count = 0;
    do {
        // Completion results are dropped because the callers already hold the status they will
        // return. The pop then yields the next enclosing op, and the loop ends when no scope gives
        // one back.
        if (*Op != nullptr) (void)PsCompleteThisOp(Walk, *Op);
        PsPopScope(&Walk->Parser, Op, &Walk->PendingArgTypes, &Count);
    } while (*Op != nullptr);
}

// Opens the scope of an op whose arguments follow. The scope stack grows one
// entry for every level of nesting in the AML (packages, operators inside
// operators, blocks, scopes); a table nested deeper than any real firmware
// ends its parse here instead of growing the tree without bound.
AslStatus PushNestedScope(WalkState* Walk, ParseOp* Op) {
    ParserState* State = &Walk->Parser;
    // Each scope stores its own depth, so popping needs no counter to be lowered. With three
    // scopes open the new one gets 4, and the first one gets 1.
    uint32_t Depth = State->ParseScope != nullptr ? State->ParseScope->Depth + 1 : 1;
    // Checked before the push, so a refused op leaves the scope stack as it was and the caller can
    // unwind it normally.
    if (Depth > PsMaxNestingDepth) {
        ReportError(ModuleName, __LINE__, "AML nested more than %u levels deep", PsMaxNestingDepth);
        return AE_STACK_OVERFLOW;
    }
    // The scope saves the argument types still to be read, which PsPopScope hands back when the op
    // is resumed.
    AslStatus Status = PsPushScope(State, Op, Walk->PendingArgTypes, Walk->ComplexArgCount);
    if (AslSuccess(Status)) State->ParseScope->Depth = Depth;
    return Status;
}

// Runs the end callback for an op and turns its answer into a parser action through
// PsNextParseState. Callers that already looked up the catalog row pass it to save a second
// lookup.
AslStatus CallEnd(WalkState* Walk, ParseOp* Op, const OpcodeInfo* Row = nullptr) {
    if (Walk->EndCallback == nullptr) return AE_OK;
    // Ops nested inside this one have overwritten these fields since it was created, so they are
    // set again before the callback reads them.
    Walk->Op = Op;
    Walk->Opcode = Op->AmlCode;
    Walk->OpRow = Row != nullptr ? Row : PsGetOpcodeInfo(Op->AmlCode);
    // An op the walk does not want reported counts as AE_OK and leaves the cursor alone.
    AslStatus Status = PsWantsEndCallback(Walk, Op) ? Walk->EndCallback(Walk) : AE_OK;
    return Status == AE_OK ? AE_OK : PsNextParseState(Walk, Op, Status);
}

}  // namespace

void PsReleaseModuleCode() {
    // The references are dropped before the list is cleared, since the entries hold plain
    // pointers.
    for (ModuleLevelCode& Entry : ModuleCodeList) UtRemoveReference(Entry.Method);
    ModuleCodeList.clear();
}

// ---------------------------------------------------------------------------
// Opcodes and ops

AslStatus PsGetAmlOpcode(WalkState* Walk) {
    ParserState* State = &Walk->Parser;
    // Taken before the cursor moves, so it marks the opcode byte itself. PsCreateOp and
    // PsParseLoop copy it into the op.
    Walk->AmlOffset = static_cast<uint32_t>(State->Cursor - State->RangeStart);
    if (State->Cursor >= State->PackageEnd) return AE_AML_NO_OPERAND;
    uint16_t Opcode = *State->Cursor;
    // The second byte is read only if it lies inside the package. The bytes 5B 82 give 0x5B82,
    // while a 5B at the very end stays a single-byte code.
    if (Opcode == AML_EXTENDED_OP_PREFIX && State->Cursor + 1 < State->PackageEnd) {
        Opcode = static_cast<uint16_t>(0x5B00 | State->Cursor[1]);
    }
    const OpcodeInfo* Row = PsGetOpcodeInfo(Opcode);
    Walk->Opcode = Opcode;
    Walk->OpRow = Row;
    // A byte that only names one of the parser's own ops is invalid AML.
    OpcodeClass Class = AmlIsPseudoOpcode(Opcode) ? OpcodeClass::Unknown : Row->Class;
    switch (Class) {
        case OpcodeClass::Ascii:
        case OpcodeClass::Prefix:
            // A byte that begins a name is not an opcode of its own. The cursor stays on it,
            // because it is the first byte of the name that PsGetArguments reads next.
            Walk->Opcode = AML_NAMEPATH_OP;
            Walk->OpRow = PsGetOpcodeInfo(AML_NAMEPATH_OP);
            Walk->PendingArgTypes = PackParseArgs({ParseArgType::NameString});
            return AE_OK;
        case OpcodeClass::Unknown:
            // Reported in one load pass only, so the same byte is not reported again when the
            // table is walked in another mode.
            if (Walk->Mode == InterpreterMode::LoadPass2) ReportUnknownOpcode(Walk, Opcode);
            // Stepping over the code is what lets the main loop go on. Left in place, the cursor
            // would meet the same byte forever.
            State->Cursor += PsGetOpcodeSize(Opcode);
            return AE_CTRL_PARSE_CONTINUE;
        default:
            State->Cursor += PsGetOpcodeSize(Opcode);
            Walk->PendingArgTypes = Row->ParseArgTypes;
            return AE_OK;
    }
}

AslStatus PsBuildNamedOp(WalkState* Walk, const uint8_t* OpStart, ParseOp* UnnamedOp, ParseOp** Result) {
    *Result = nullptr;
    ParserState* State = &Walk->Parser;
    UnnamedOp->AmlCode = Walk->Opcode;
    UnnamedOp->Value.Arg = nullptr;
    // The holder takes few arguments: they are appended without a tail.
    UnnamedOp->ArgCount = 0;

    // Arguments before the declared name (the source of an Alias).
    AslStatus Status = AE_OK;
    // Reads up to the declared name and no further. For a type list of name string then declared
    // name, one argument is fetched and the loop stops at the second entry.
    while (GetArgType(Walk->PendingArgTypes) != 0 &&
           GetArgType(Walk->PendingArgTypes) != static_cast<uint8_t>(ParseArgType::DeclName)) {
        ParseOp* Arg = nullptr;
        Status = PsGetNextArg(Walk, State, GetArgType(Walk->PendingArgTypes), &Arg);
        if (AslFailure(Status)) break;
        PsAppendArg(UnnamedOp, Arg);
        Walk->PendingArgTypes = NextArgType(Walk->PendingArgTypes);
    }
    ParseOp* Collected = PsGetChild(UnnamedOp);
    auto DropCollected = [&] {
        while (Collected != nullptr) {
            // Next is saved and cleared first, so each delete covers one argument with its subtree
            // and the walk does not read a freed op.
            ParseOp* Next = Collected->Next;
            Collected->Next = nullptr;
            PsDeleteParseTree(Collected);
            Collected = Next;
        }
        // The holder must not keep a pointer to the arguments just freed.
        UnnamedOp->Value.Arg = nullptr;
    };
    if (AslFailure(Status)) {
        DropCollected();
        return Status;
    }
    // The list ran out without a declared name, so there is nothing for the begin callback to
    // declare.
    if (GetArgType(Walk->PendingArgTypes) == 0) {
        DropCollected();
        return AE_AML_NO_OPERAND;
    }
    // The name's entry is skipped, not fetched here. What remains in the list is read by
    // PsGetArguments once the op exists.
    Walk->PendingArgTypes = NextArgType(Walk->PendingArgTypes);

    ParseOp* Op = nullptr;
    Status = Walk->BeginCallback(Walk, &Op);
    if (AslFailure(Status)) {
        ReportException(ObjectModuleName, __LINE__, Status, "During name lookup/catalog");
        DropCollected();
        return Status;
    }
    // The callback succeeded but made no op. The collected arguments have no owner then, and the
    // main loop moves on to the next opcode.
    if (Op == nullptr) {
        DropCollected();
        return AE_CTRL_PARSE_CONTINUE;
    }
    // Ownership of the collected arguments passes from the holder to the new op.
    UnnamedOp->Value.Arg = nullptr;
    PsAppendArg(Op, Collected);
    if (Op->AmlCode == AML_OPERATIONREGION_OP || Op->AmlCode == AML_DATATABLEREGION_OP) {
        // The region's operands are evaluated from its raw bytes later. Length stays 0 until
        // PsParseLoop knows where the op ends.
        Op->Data = OpStart;
        Op->Length = 0;
    }
    *Result = Op;
    if (Status != AE_OK) Status = PsNextParseState(Walk, Op, Status);
    // The main loop treats this code as success and keeps the op, with any cursor move already
    // made.
    if (Status == AE_CTRL_PENDING) return AE_CTRL_PARSE_PENDING;
    return Status;
}

AslStatus PsCreateOp(WalkState* Walk, const uint8_t* OpStart, ParseOp** Result) {
    *Result = nullptr;
    AslStatus Status = PsGetAmlOpcode(Walk);
    // This also passes on AE_CTRL_PARSE_CONTINUE for a skipped unknown opcode, with no op created.
    if (Status != AE_OK) return Status;

    const OpcodeInfo* Row = Walk->OpRow;
    if ((Row->Flags & OpFlagNamed) != 0) {
        // The begin callback makes the named op itself; the arguments
        // before the name are only collected here until then, under a
        // holder that never enters the tree.
        ParseOp Holder{};
        return PsBuildNamedOp(Walk, OpStart, &Holder, Result);
    }
    // Uses the opcode from the walk, not the raw byte, so a name start becomes a name path op
    // here.
    ParseOp* Op = PsAllocOp(Walk->Opcode, Walk->AmlOffset);
    if (Op == nullptr) return AE_NO_MEMORY;
    // These ops remember where their bytes begin, and PsParseLoop fills in the length on
    // completion.
    if ((Row->Flags & OpFlagCreate) != 0 || Walk->Opcode == AML_BANKFIELD_OP) {
        Op->Data = OpStart;
        Op->Length = 0;
    }
    ParseOp* Parent = Walk->Parser.ParseScope != nullptr ? Walk->Parser.ParseScope->Op : nullptr;
    // Linking comes before MarkTarget, which relies on the parent's count including this op, and
    // before the begin callback, which may look at the parent.
    PsAppendArg(Parent, Op, PsScopeTail(&Walk->Parser, Parent));
    if (Parent != nullptr) MarkTarget(Parent, PsGetOpcodeInfo(Parent->AmlCode), Op);
    *Result = Op;
    if (Walk->BeginCallback != nullptr) {
        Walk->Op = Op;
        ParseOp* Returned = Op;
        // A walk with this flag gets begin callbacks only for named ops, which took the
        // PsBuildNamedOp path above.
        if ((Walk->WalkFlags & WalkBeginNamedOnly) == 0) Status = Walk->BeginCallback(Walk, &Returned);
        if (Status != AE_OK) Status = PsNextParseState(Walk, Op, Status);
        if (Status == AE_CTRL_PENDING) Status = AE_CTRL_PARSE_PENDING;
    }
    return Status;
}

AslStatus PsGetArguments(WalkState* Walk, const uint8_t* OpStart, ParseOp* Op) {
    ParserState* State = &Walk->Parser;
    if (IsLiteralOpcode(Op->AmlCode)) {
        AslStatus Status = PsGetNextSimpleArg(State, GetArgType(Walk->PendingArgTypes), Op);
        // With no types left the main loop sees the literal as complete and opens no scope for it.
        Walk->PendingArgTypes = 0;
        return Status;
    }
    if (Op->AmlCode == AML_NAMEPATH_OP) {
        // A name path also keeps its result in the op itself, so no argument op is appended.
        AslStatus Status = PsGetNextNamepath(Walk, State, Op, true);
        if (AslFailure(Status)) return Status;
        Walk->PendingArgTypes = 0;
        return AE_OK;
    }
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    bool ProducedArg = false;
    // An op comes back here after a nested operand is complete. By then it usually holds
    // arguments, which tells a first visit from a resumed one.
    bool FirstFetch = Op->ArgCount == 0;
    // Stops as soon as an argument turns out to be ops of its own. The main loop then opens a
    // scope, and the rest of the list waits there.
    while (Walk->PendingArgTypes != 0 && Walk->ComplexArgCount == 0) {
        // Recorded before the fetch moves the cursor, so the argument is marked with its own
        // start.
        uint32_t Offset = static_cast<uint32_t>(State->Cursor - State->RangeStart);
        Walk->AmlOffset = Offset;
        ParseOp* Arg = nullptr;
        AslStatus Status = PsGetNextArg(Walk, State, GetArgType(Walk->PendingArgTypes), &Arg);
        if (AslFailure(Status)) return Status;
        if (Arg != nullptr) {
            Arg->AmlOffset = Offset;
            PsAppendArg(Op, Arg, PsScopeTail(State, Op));
            MarkTarget(Op, Row, Arg);
            ProducedArg = true;
        }
        // Advances even when no argument op came back, so the saved list begins after the nested
        // operand and it is not read twice.
        Walk->PendingArgTypes = NextArgType(Walk->PendingArgTypes);
    }

    bool Pass1 = Walk->Mode == InterpreterMode::LoadPass1;
    if (PsIsLoadPass(Walk) && (Walk->WalkFlags & WalkDisassemble) == 0) {
        if (Op->AmlCode == AML_IF_OP || Op->AmlCode == AML_ELSE_OP || Op->AmlCode == AML_WHILE_OP) {
            // The range runs from the opcode to the package end, so it can be executed whole.
            // Recording in pass 1 alone keeps the second load pass from adding it again.
            if (Pass1) RecordModuleLevelCode(Walk, Op, OpStart, State->PackageEnd);
            VELT_DEBUG_PRINT(DebugLevelParse, "Pass1: Skipping an If/Else/While body\n");
            State->Cursor = State->PackageEnd;
            // Clearing the count stops the main loop from opening a scope, so the op completes at
            // once with its body unread.
            Walk->ComplexArgCount = 0;
        } else if (Pass1 && FirstFetch && !ProducedArg && Op->Parent != nullptr &&
                   Op->Parent->AmlCode == AML_SCOPE_OP &&
                   Row->Class == OpcodeClass::Execute) {
            // Only a warning: the op is still parsed. It fires when the first operand of an
            // executable op directly inside a Scope is itself a nested op.
            ReportWarning(ModuleName, __LINE__, "Unsupported module-level executable opcode 0x%.2X at table offset 0x%.4X",
                          Op->AmlCode, static_cast<uint32_t>(OpStart - State->RangeStart) + TableHeaderSize);
        }
    }
    auto DeferBody = [&](const uint8_t* Start) {  // the body from Start on is parsed later
        // The op keeps a pointer and length for its unread bytes. With Start at 0x40 and the
        // package end at 0x90, Length is 0x50.
        Op->Data = Start;
        Op->Length = static_cast<uint32_t>(State->PackageEnd - Start);
        State->Cursor = State->PackageEnd;
        Walk->ComplexArgCount = 0;
        if (Walk->DeferredOps != nullptr) Walk->DeferredOps->push_back(Op);
    };
    switch (Op->AmlCode) {
        case AML_METHOD_OP:
            // The fixed arguments have been read by now, so the range covers just the method's
            // statements.
            DeferBody(State->Cursor);
            break;
        case AML_BUFFER_OP:
        case AML_PACKAGE_OP:
        case AML_PACKAGE_VAR_OP:
            if (Op->Parent != nullptr && Op->Parent->AmlCode == AML_NAME_OP && PsIsLoadPass(Walk) && FirstFetch) {
                // The range starts at the opcode, not after the arguments, so the later parse sees
                // the complete Buffer or Package op, length and size included.
                DeferBody(OpStart);
            }
            break;
        case AML_WHILE_OP:
            // The end of the loop's package is known only after its length has been read, so the
            // control record gets it here.
            if (Walk->ControlStack != nullptr) Walk->ControlStack->PackageEnd = State->PackageEnd;
            break;
        default:
            break;
    }
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Completion

AslStatus PsNextParseState(WalkState* Walk, ParseOp* Op, AslStatus CallbackStatus) {
    // The control codes are requests from the callbacks to move the cursor. The code returned
    // tells PsCompleteOp how many scopes to close.
    ParserState* State = &Walk->Parser;
    switch (CallbackStatus) {
        case AE_CTRL_PENDING:
            if (Walk->LastWhileStart != nullptr) State->Cursor = Walk->LastWhileStart;
            return AE_CTRL_PENDING;
        case AE_CTRL_TERMINATE:
            // With the cursor at the range end the main loop has nothing more to read.
            State->Cursor = State->RangeEnd;
            return AE_CTRL_TERMINATE;
        case AE_CTRL_TRUE: {
            const uint8_t* End = nullptr;
            // The cursor stands at a package length. The whole package it measures is stepped over
            // without parsing its contents.
            AslStatus Status = PsGetNextPackageEnd(State, &End);
            if (AslFailure(Status)) return Status;
            State->Cursor = End;
            return AE_CTRL_PENDING;
        }
        case AE_CTRL_FALSE:
            // Skips the rest of the enclosing package. AE_CTRL_END then makes PsCompleteOp close
            // the op that owns it.
            if (State->ParseScope != nullptr) State->Cursor = State->ParseScope->PackageEnd;
            if (Walk->ControlStack != nullptr) Walk->ControlStack->Value = 0;
            return AE_CTRL_END;
        case AE_CTRL_BREAK:
            if (Walk->LastWhileStart != nullptr) State->Cursor = Walk->LastWhileStart;
            if (Walk->ControlStack != nullptr) Walk->ControlStack->Value = 0;
            return AE_CTRL_BREAK;
        case AE_CTRL_CONTINUE:
            if (Walk->LastWhileStart != nullptr) State->Cursor = Walk->LastWhileStart;
            return AE_CTRL_CONTINUE;
        case AE_CTRL_TRANSFER: {
            Walk->MethodCallOp = Op;
            // The called method is found through the node of the call's first child, the name op.
            ParseOp* NameOp = PsGetChild(Op);
            Walk->MethodCallNode = NameOp != nullptr ? NameOp->NsNode : nullptr;
            const OpcodeInfo* ParentRow = Op != nullptr && Op->Parent != nullptr ? PsGetOpcodeInfo(Op->Parent->AmlCode) : nullptr;
            // The result counts as used only when a parent op exists and is neither a control op
            // nor a named object.
            Walk->ReturnUsed = ParentRow != nullptr && ParentRow->Class != OpcodeClass::Control &&
                               ParentRow->Class != OpcodeClass::NamedObject;
            return AE_CTRL_TRANSFER;
        }
        default:
            // Control codes with no case of their own need no cursor change and count as success.
            // Real failures pass through unchanged.
            if (AslIsControl(CallbackStatus)) return AE_OK;
            return CallbackStatus;
    }
}

AslStatus PsCompleteThisOp(WalkState* Walk, ParseOp* Op) {
    // Without the delete flag the walk keeps its whole tree, and completing an op changes nothing
    // in it.
    if (Op == nullptr || (Walk->WalkFlags & WalkDeleteTree) == 0) return AE_OK;
    const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
    if (Row->Class == OpcodeClass::Argument) return AE_OK;

    AslStatus Status = AE_OK;
    ParseOp* Parent = Op->Parent;
    if (Parent != nullptr) {
        const OpcodeInfo* ParentRow = PsGetOpcodeInfo(Parent->AmlCode);
        bool Placeholder = false;
        ParseOp* Replacement = nullptr;
        switch (ParentRow->Class) {
            case OpcodeClass::Control:
                break;
            case OpcodeClass::NamedObject:
                if (Parent->AmlCode == AML_OPERATIONREGION_OP || Parent->AmlCode == AML_DATATABLEREGION_OP ||
                    IsPackageOpcode(Parent->AmlCode) || Parent->AmlCode == AML_BANKFIELD_OP) {
                    // These parents read their operands after they are parsed, so a small op must
                    // hold the position of each one.
                    Placeholder = true;
                } else if (Parent->AmlCode == AML_NAME_OP && PsIsLoadPass(Walk) && IsPackageOpcode(Op->AmlCode)) {
                    Replacement = PsAllocOp(Op->AmlCode, Op->AmlOffset);
                    if (Replacement == nullptr) {
                        Status = AE_NO_MEMORY;
                    } else {
                        // The byte range moves to the copy, so a deferred Buffer or Package can
                        // still be parsed after the original is deleted.
                        Replacement->Data = Op->Data;
                        Replacement->Length = Op->Length;
                    }
                }
                break;
            default:
                Placeholder = true;
                break;
        }
        if (Placeholder) {
            // The placeholder keeps the operand count and order of the parent right while the
            // operand's subtree is freed.
            Replacement = PsAllocOp(AML_RETURN_VALUE_OP, Op->AmlOffset);
            if (Replacement == nullptr) Status = AE_NO_MEMORY;
        }

        // Unlink the op; the replacement, if any, takes its place.
        ParseOp* Prev = nullptr;
        // The list is singly linked, so the op before this one has to be searched for from the
        // first child.
        for (ParseOp* Each = PsGetChild(Parent); Each != nullptr && Each != Op; Each = Each->Next) Prev = Each;
        ParseOp* After = Op->Next;
        if (Replacement != nullptr) {
            Replacement->Parent = Parent;
            Replacement->NsNode = Op->NsNode;
            Replacement->Next = After;
            After = Replacement;
        }
        // Relinks only if the op really was found in the parent's list, either behind another op
        // or as the first child.
        if ((ParentRow->Flags & OpFlagHasArgs) != 0 && (Prev != nullptr || Parent->Value.Arg == Op)) {
            if (Prev != nullptr) {
                Prev->Next = After;
            } else {
                Parent->Value.Arg = After;
            }
            // The open scope remembers the last child for quick appends. It must not go on
            // pointing at an op about to be deleted.
            PsReplaceTail(&Walk->Parser, Parent, Op, Replacement != nullptr ? Replacement : Prev);
            // A replacement leaves the count as it was. A plain removal lowers it, from 3 to 2 for
            // example.
            if (Replacement == nullptr && Parent->ArgCount > 0) --Parent->ArgCount;
        }
        // Cut off from its siblings, so deleting the op leaves them in the tree.
        Op->Next = nullptr;
    }
    PsDeleteParseTree(Op);
    return Status;
}

AslStatus PsCompleteOp(WalkState* Walk, ParseOp** Op, AslStatus Status) {
    ParserState* State = &Walk->Parser;
    // Scopes with a fixed number of operands count down as each one finishes. A scope opened with
    // 1 reaches 0 here and is popped at the end of this function. Variable scopes are not counted.
    if (State->ParseScope != nullptr && State->ParseScope->ArgCount != ParseVariableArgs &&
        State->ParseScope->ArgCount > 0) {
        --State->ParseScope->ArgCount;
    }
    // From here the op may have been freed, so the caller's pointer is cleared before anything
    // else is done.
    AslStatus Closed = PsCompleteThisOp(Walk, *Op);
    *Op = nullptr;
    if (AslFailure(Closed)) return Closed;

    uint32_t Count = 0;
    switch (Status) {
        case AE_OK:
            break;
        case AE_CTRL_TRANSFER:
            return Status;
        case AE_CTRL_END: {
            // The condition was false or the block is over, so the enclosing op is closed too,
            // although its package was not read to the end.
            PsPopScope(State, Op, &Walk->PendingArgTypes, &Count);
            if (*Op != nullptr) {
                Status = CallEnd(Walk, *Op);
                Closed = PsCompleteThisOp(Walk, *Op);
                *Op = nullptr;
                if (AslFailure(Closed)) return Closed;
            }
            Status = AE_OK;
            break;
        }
        case AE_CTRL_BREAK:
        case AE_CTRL_CONTINUE: {
            while (true) {
                PsPopScope(State, Op, &Walk->PendingArgTypes, &Count);
                // Every block between the Break or Continue and its loop is completed on the way
                // out, such as an If around it. The While itself is left for the step below, which
                // also runs its end callback.
                if (*Op == nullptr || (*Op)->AmlCode == AML_WHILE_OP) break;
                Closed = PsCompleteThisOp(Walk, *Op);
                if (AslFailure(Closed)) return Closed;
            }
            if (*Op != nullptr) {
                Status = CallEnd(Walk, *Op);
                Closed = PsCompleteThisOp(Walk, *Op);
                *Op = nullptr;
                if (AslFailure(Closed)) return Closed;
            }
            Status = AE_OK;
            break;
        }
        // An early end of the method, not an error. All scopes and control records are dropped,
        // and AE_OK is returned.
        case AE_CTRL_TERMINATE:
            CloseAllScopes(Walk, Op);
            while (Walk->ControlStack != nullptr) UtDeleteStateRecord(DsControlStackPop(Walk));
            return AE_OK;
        default:
            // The tree is unwound, but the caller still gets the failure that started it.
            CloseAllScopes(Walk, Op);
            return Status;
    }

    if (PsHasCompletedScope(State)) {
        // Hands the parent back as the current op with its remaining argument types, and the main
        // loop carries on with it.
        PsPopScope(State, Op, &Walk->PendingArgTypes, &Count);
        VELT_DEBUG_PRINT(DebugLevelParse, "Popped scope, Op=%p\n", static_cast<void*>(*Op));
    } else {
        *Op = nullptr;
        // Siblings that follow are read within the enclosing package.
        if (State->ParseScope != nullptr) State->PackageEnd = State->ParseScope->PackageEnd;
    }
    return AE_OK;
}

AslStatus PsCompleteFinalOp(WalkState* Walk, ParseOp* Op, AslStatus Status) {
    VELT_DEBUG_PRINT(DebugLevelParse, "AML package complete at Op %p\n", static_cast<void*>(Op));
    uint32_t Count = 0;
    // The bytes have run out, so ops still open are closed from the innermost outward, each with
    // its end callback.
    do {
        if (Op != nullptr) {
            if (Walk->EndCallback != nullptr) {
                Status = CallEnd(Walk, Op);
                if (Status == AE_CTRL_PENDING) {
                    Status = PsCompleteOp(Walk, &Op, AE_OK);
                    if (AslFailure(Status)) return Status;
                } else if (Status == AE_CTRL_TERMINATE) {
                    // A terminate here still has to close the outer scopes, but counts as a normal
                    // end.
                    CloseAllScopes(Walk, &Op);
                    return AE_OK;
                } else if (AslFailure(Status)) {
                    (void)PsCompleteThisOp(Walk, Op);
                    return Status;
                }
            }
            AslStatus Closed = PsCompleteThisOp(Walk, Op);
            if (AslFailure(Closed)) return Closed;
        }
        PsPopScope(&Walk->Parser, &Op, &Walk->PendingArgTypes, &Count);
    } while (Op != nullptr);
    return Status;
}

// ---------------------------------------------------------------------------
// Main loop: the steps above, which every op passes through, are inlined in it

[[gnu::flatten]] AslStatus PsParseLoop(WalkState* Walk) {
    if (Walk->BeginCallback == nullptr) return AE_BAD_PARAMETER;
    ParserState* State = &Walk->Parser;
    ParseOp* Op = nullptr;
    AslStatus Status = AE_OK;

    // The second condition lets an op whose last operand ended exactly at the range end still be
    // completed.
    while (State->Cursor < State->RangeEnd || Op != nullptr) {
        const uint8_t* OpStart = State->Cursor;
        if (Op == nullptr) {
            // Types left from an op whose body was skipped or deferred must not be applied to the
            // next one.
            Walk->PendingArgTypes = 0;
            Status = PsCreateOp(Walk, OpStart, &Op);
            if (Status == AE_CTRL_PARSE_CONTINUE) {
                Op = nullptr;
                continue;
            }
            if (Status == AE_CTRL_PARSE_PENDING) Status = AE_OK;
            if (AslFailure(Status) || Op == nullptr) {
                if (Op == nullptr && AslSuccess(Status)) continue;
                Status = PsCompleteOp(Walk, &Op, Status);
                return Status;
            }
            Op->AmlOffset = Walk->AmlOffset;
            VELT_DEBUG_PRINT(DebugLevelParse, "Opcode %4.4X [%s] Op %p Aml %p AmlOffset %5.5X\n", Op->AmlCode,
                             PsGetOpName(Op), static_cast<void*>(Op), static_cast<const void*>(OpStart), Op->AmlOffset);
        } else {
            // A resumed op's operands have moved the cursor on, so its start is worked out again
            // from the stored offset.
            OpStart = State->RangeStart + Op->AmlOffset;
        }

        // Cleared each round. A count left from an earlier op would stop PsGetArguments before its
        // first fetch and open a false scope.
        Walk->ComplexArgCount = 0;
        if (Walk->PendingArgTypes != 0) {
            Status = PsGetArguments(Walk, OpStart, Op);
            if (AslFailure(Status)) {
                Status = PsCompleteOp(Walk, &Op, Status);
                return Status;
            }
        }

        if (Walk->ComplexArgCount != 0) {
            Status = PushNestedScope(Walk, Op);
            if (AslFailure(Status)) {
                Status = PsCompleteOp(Walk, &Op, Status);
                return Status;
            }
            // With no current op, the next round creates the operand as a child of the scope just
            // pushed. This op returns when PsCompleteOp pops that scope.
            Op = nullptr;
            continue;
        }

        // The op is complete.
        const OpcodeInfo* Row = PsGetOpcodeInfo(Op->AmlCode);
        bool Region = Op->AmlCode == AML_OPERATIONREGION_OP || Op->AmlCode == AML_DATATABLEREGION_OP;
        if ((Region || (Row->Flags & OpFlagCreate) != 0 || Op->AmlCode == AML_BANKFIELD_OP) && Op->Data != nullptr) {
            // Covers everything from the opcode through the last argument. Data at offset 0x40
            // with the cursor at 0x52 gives 0x12.
            Op->Length = static_cast<uint32_t>(State->Cursor - Op->Data);
        }
        if (Walk->EndCallback != nullptr) {
            Status = CallEnd(Walk, Op, Row);
            // PsNextParseState has already moved the cursor for this code, so the op is closed
            // like any other.
            if (Status == AE_CTRL_PENDING) Status = AE_OK;
        }
        Status = PsCompleteOp(Walk, &Op, Status);
        if (AslFailure(Status)) return Status;
    }
    return PsCompleteFinalOp(Walk, Op, Status);
}

// ---------------------------------------------------------------------------
// Whole parse

AslStatus PsParseAml(WalkState* Walk) {
    constexpr const char* ModuleName = ParseModuleName;
    VELT_DEBUG_PRINT(DebugLevelParse, "Entered with WalkState=%p Aml=%p size=%X\n", static_cast<void*>(Walk),
                     Walk != nullptr ? static_cast<const void*>(Walk->Parser.RangeStart) : nullptr,
                     Walk != nullptr ? static_cast<uint32_t>(Walk->Parser.RangeEnd - Walk->Parser.RangeStart) : 0);
    // Here the walk is left with the caller. Past this point it is consumed on every path, even
    // when the thread record cannot be created.
    if (Walk == nullptr || Walk->Parser.RangeStart == nullptr) return AE_NULL_OBJECT;

    auto* Thread = static_cast<ThreadState*>(UtCreateStateRecord(RecordKindStateThread));
    if (Thread == nullptr) {
        DsDeleteWalkState(Walk);
        return AE_NO_MEMORY;
    }
    Thread->ThreadId = DebugThreadId;
    DsPushWalkState(Walk, Thread);
    // Saved and put back at the end, so a parse started while another is running leaves the outer
    // one's list in place.
    ThreadState* PreviousWalkList = CurrentWalkList;
    CurrentWalkList = Thread;

    AslStatus Status = AE_OK;
    while (Walk != nullptr) {
        // After a called method fails, its caller arrives here with that status. It is then
        // unwound without parsing any further, and so is each caller above it.
        if (Status == AE_OK) Status = PsParseLoop(Walk);
        if (Status == AE_CTRL_TRANSFER) {
            Status = PsMethodCallHandler != nullptr ? PsMethodCallHandler(Thread, Walk) : AE_NOT_IMPLEMENTED;
            if (AslSuccess(Status)) {
                // The handler may have put the called method's walk on top. The caller stays below
                // it and resumes from its own parser state when the callee is done.
                Walk = DsGetCurrentWalkState(Thread);
                continue;
            }
        } else if (Status == AE_CTRL_TERMINATE) {
            Status = AE_OK;
        } else if (AslFailure(Status) && Walk->MethodNode != nullptr) {
            ReportMethodError(Walk->MethodNode, Status);
            // A method that creates names can find them present when it is entered again before it
            // has finished. One not yet serialized is marked here.
            if (Status == AE_ALREADY_EXISTS && Walk->MethodObject != nullptr &&
                (Walk->MethodObject->Method.MethodFlags & MethodSerialized) == 0) {
                Walk->MethodObject->Method.MethodFlags |= MethodSerializationPending;
            }
        }

        // The walk is popped before its scopes are cleared, so the current walk of the thread is
        // then its caller, or null for the outermost one.
        Walk = DsPopWalkState(Thread);
        DsScopeStackClear(Walk);
        PsCleanupScope(&Walk->Parser);
        WalkState* Caller = DsGetCurrentWalkState(Thread);
        // An explicit return value wins over the implicit one.
        OperandObject* Value = Walk->ReturnValue != nullptr ? Walk->ReturnValue : Walk->ImplicitReturn;
        if (Caller != nullptr && Value != nullptr) {
            // The reference moves to the caller without a new count. For the outermost walk it
            // goes to CallerResult if set, and is otherwise released.
            Caller->ReturnValue = Value;
        } else if (Walk->CallerResult != nullptr) {
            *Walk->CallerResult = Value;
        } else if (Value != nullptr) {
            UtRemoveReference(Value);
        }
        VELT_DEBUG_PRINT(DebugLevelParse, "ReturnValue=%p, ImplicitValue=%p State=%p\n",
                         static_cast<void*>(Walk->ReturnValue), static_cast<void*>(Walk->ImplicitReturn),
                         static_cast<void*>(Walk));
        // When both values exist, the implicit one was not passed on and is released here. If both
        // point to one object, its single reference has already been dealt with above.
        if (Walk->ReturnValue != nullptr && Walk->ImplicitReturn != nullptr && Walk->ReturnValue != Walk->ImplicitReturn) {
            UtRemoveReference(Walk->ImplicitReturn);
        }
        // Both are cleared before the delete, so the walk no longer refers to values it has given
        // away or released.
        Walk->ReturnValue = nullptr;
        Walk->ImplicitReturn = nullptr;
        DsDeleteWalkState(Walk);
        Walk = Caller;
    }

    // Mutexes the methods still hold are let go while the thread record that owns them exists.
    ExReleaseAllMutexes(Thread);
    UtDeleteStateRecord(Thread);
    CurrentWalkList = PreviousWalkList;
    return Status;
}

}  // namespace velt
