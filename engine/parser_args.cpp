// engine/parser_args.cpp: reading the AML encodings of op arguments: package
// lengths, name strings, integers, strings, byte lists and field lists.
#include <cstring>

#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/parser.h"
#include "engine/tables.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "psargs";
constexpr uint32_t ModuleComponent = ComponentParser;

// Bytes left before the parser's current package end.
inline size_t BytesLeft(const ParserState* State) {
    // A cursor at or past the package end yields 0. Without the comparison, the negative
    // difference would turn into a huge size_t and the length checks built on this would pass.
    return State->Cursor < State->PackageEnd ? static_cast<size_t>(State->PackageEnd - State->Cursor) : 0;
}

// The text is not copied: the op ends up pointing into the AML bytes, so they must outlive the
// tree. The cast drops const only because ParseValue::String is a plain char pointer, and a null
// pointer stays null.
inline char* AmlText(const uint8_t* Aml) { return const_cast<char*>(reinterpret_cast<const char*>(Aml)); }

// Length value of a connection's buffer: a ByteConst, WordConst or DwordConst
// term; any other byte means 0 and is not consumed.
AslStatus GetConnectionLength(ParserState* State, const uint8_t* End, uint32_t* Length) {
    *Length = 0;
    // A buffer that ends right after its package length is accepted with a length of 0, so the
    // caller attaches no byte list.
    if (State->Cursor >= End) return AE_OK;
    uint32_t Size = 0;
    switch (*State->Cursor) {
        case AML_BYTECONST_OP: Size = 1; break;
        case AML_WORDCONST_OP: Size = 2; break;
        case AML_DWORDCONST_OP: Size = 4; break;
        default: return AE_OK;
    }
    // The opcode byte and its operand must both fit before End, which is the buffer's own end and
    // not the parser's current package end. A WordConst, for example, needs 3 bytes here; with
    // only 2 left the read fails and the cursor stays on the opcode.
    if (static_cast<size_t>(End - State->Cursor) < 1 + Size) return AE_AML_PACKAGE_LIMIT;
    const uint8_t* P = State->Cursor + 1;
    *Length = Size == 1 ? P[0] : Size == 2 ? ReadU16Le(P) : ReadU32Le(P);
    State->Cursor += 1 + Size;
    return AE_OK;
}

}  // namespace

// This covers the first character of a plain name segment. Digits are excluded because they may
// only follow, and the prefix bytes for two-segment and multi-segment names are not matched
// either.
bool PsIsLeadingChar(uint8_t Byte) { return (Byte >= 'A' && Byte <= 'Z') || Byte == '_'; }
bool PsIsPrefixChar(uint8_t Byte) { return Byte == AML_ROOT_PREFIX || Byte == AML_PARENT_PREFIX; }

// ---------------------------------------------------------------------------
// Package lengths

AslStatus PsGetNextPackageLength(ParserState* State, uint32_t* Length) {
    *Length = 0;
    size_t Left = BytesLeft(State);
    if (Left == 0) return AE_AML_PACKAGE_LIMIT;
    const uint8_t* P = State->Cursor;
    // The top two bits of the lead byte give the number of further length bytes, 0 to 3. All of
    // them must lie inside the package before any is read.
    uint32_t Follow = P[0] >> 6;
    if (Left < 1 + Follow) return AE_AML_PACKAGE_LIMIT;
    uint32_t Value;
    if (Follow == 0) {
        // A single-byte length has six bits for its value, so it reaches 63 at most.
        Value = P[0] & 0x3F;
    } else {
        Value = P[0] & 0x0F;
        // With further bytes, the lead byte supplies only the low four bits and each later byte
        // goes in above them, at shifts 4, 12 and 20. The bytes 0x41 0x02 give Follow = 1 and 0x1
        // | (0x02 << 4) = 0x21, or 33. The largest result has 28 bits, so the shifts cannot
        // overflow the 32-bit value.
        for (uint32_t I = 1; I <= Follow; ++I) Value |= static_cast<uint32_t>(P[I]) << (4 + 8 * (I - 1));
    }
    State->Cursor += 1 + Follow;
    *Length = Value;
    return AE_OK;
}

// The length counts from its own first byte, so the start is remembered before the cursor moves
// and both the room and the end are measured from there. State->PackageEnd is left alone; making
// the new end current is up to the caller.
AslStatus PsGetNextPackageEnd(ParserState* State, const uint8_t** PackageEnd) {
    const uint8_t* Start = State->Cursor;
    uint32_t Length = 0;
    AslStatus Status = PsGetNextPackageLength(State, &Length);
    if (AslFailure(Status)) return Status;
    // The package may neither end before its own length bytes nor reach past
    // the package that contains it.
    size_t Room = Start < State->PackageEnd ? static_cast<size_t>(State->PackageEnd - Start) : 0;
    // The test against Room comes first, so the pointer sum in the second test stays within the
    // holder. A lead byte of 0x00 gives length 0 while the cursor has already moved by one, so it
    // is refused; 0x01 is the smallest valid package and is empty.
    if (Length > Room || Start + Length < State->Cursor) {
        // The cursor goes back to the length bytes so that the same length can be read again under
        // another limit, as PsGetNextArg does for a disassembly.
        State->Cursor = Start;
        return AE_AML_PACKAGE_LIMIT;
    }
    *PackageEnd = Start + Length;
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Name strings

AslStatus PsNameStringLength(const uint8_t* Name, const uint8_t* Limit, uint32_t* Length) {
    *Length = 0;
    const uint8_t* P = Name;
    while (P < Limit && PsIsPrefixChar(*P)) ++P;
    // Prefixes alone do not make a name: at least one byte must follow them, if only the zero of a
    // null name.
    if (P >= Limit) return AE_AML_BAD_NAME;
    size_t Left = static_cast<size_t>(Limit - P);
    size_t Size;
    switch (*P) {
        case AML_DUAL_NAME_PREFIX: Size = 1 + 8; break;
        case AML_MULTI_NAME_PREFIX:
            if (Left < 2) return AE_AML_BAD_NAME;
            // The byte after the multi-name prefix counts the segments, each four characters long.
            // A count of 3 gives 2 + 12 = 14 bytes, and one root prefix in front makes the
            // reported length 15.
            Size = 2 + 4 * static_cast<size_t>(P[1]);
            break;
        case 0: Size = 1; break;
        // Any other lead byte is taken as the start of a single four-character segment.
        default: Size = 4; break;
    }
    if (Left < Size) return AE_AML_BAD_NAME;
    *Length = static_cast<uint32_t>((P - Name) + Size);
    return AE_OK;
}

AslStatus PsGetNextNamestring(ParserState* State, const uint8_t** Start) {
    *Start = nullptr;
    uint32_t Length = 0;
    AslStatus Status = PsNameStringLength(State->Cursor, State->PackageEnd, &Length);
    // On failure the cursor has not moved, because the name is measured completely before any of
    // it is skipped.
    if (AslFailure(Status)) return Status;
    const uint8_t* Name = State->Cursor;
    State->Cursor += Length;
    // Success with a null Start is how callers recognize the null name. A prefix followed by the
    // zero byte has length 2, so it does not match here and Start points at its prefix.
    if (Length == 1 && Name[0] == 0) return AE_OK;  // null name without prefix
    *Start = Name;
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Simple arguments

AslStatus PsGetNextSimpleArg(ParserState* State, uint32_t ArgType, ParseOp* Op) {
    // The room is taken once, and each fixed-size case compares it with its own width before
    // reading. A truncated constant therefore leaves both the op and the cursor unchanged.
    size_t Left = BytesLeft(State);
    const uint8_t* P = State->Cursor;
    switch (static_cast<ParseArgType>(ArgType)) {
        case ParseArgType::ByteData:
            if (Left < 1) return AE_AML_PACKAGE_LIMIT;
            if (Op->AmlCode != AML_BYTECONST_OP) PsInitOp(Op, AML_BYTECONST_OP);
            Op->Value.Integer = P[0];
            State->Cursor += 1;
            return AE_OK;
        case ParseArgType::WordData:
            if (Left < 2) return AE_AML_PACKAGE_LIMIT;
            if (Op->AmlCode != AML_WORDCONST_OP) PsInitOp(Op, AML_WORDCONST_OP);
            Op->Value.Integer = ReadU16Le(P);
            State->Cursor += 2;
            return AE_OK;
        case ParseArgType::DWordData:
            if (Left < 4) return AE_AML_PACKAGE_LIMIT;
            if (Op->AmlCode != AML_DWORDCONST_OP) PsInitOp(Op, AML_DWORDCONST_OP);
            Op->Value.Integer = ReadU32Le(P);
            State->Cursor += 4;
            return AE_OK;
        case ParseArgType::QWordData:
            if (Left < 8) return AE_AML_PACKAGE_LIMIT;
            if (Op->AmlCode != AML_QWORDCONST_OP) PsInitOp(Op, AML_QWORDCONST_OP);
            Op->Value.Integer = ReadU64Le(P);
            State->Cursor += 8;
            return AE_OK;
        case ParseArgType::AsciiCharList: {
            // The string must end inside the package, so that it can be read
            // as a terminated string wherever the tree goes.
            const void* Zero = Left != 0 ? std::memchr(P, 0, Left) : nullptr;
            // Without a terminator inside the package the string is rejected, even if a zero byte
            // follows in the next package.
            if (Zero == nullptr) return AE_AML_PACKAGE_LIMIT;
            if (Op->AmlCode != AML_STRING_OP) PsInitOp(Op, AML_STRING_OP);
            Op->Value.String = AmlText(P);
            // The cursor also passes the terminator, so an empty string consumes one byte.
            State->Cursor = static_cast<const uint8_t*>(Zero) + 1;
            return AE_OK;
        }
        case ParseArgType::DeclName:
        case ParseArgType::NameString: {
            // The op gets its code before the name is read, so a bad name leaves the op renamed
            // while the cursor stays in place. PsGetNextArg and PsGetNextField both free the op in
            // that case.
            if (Op->AmlCode != AML_NAMEPATH_OP) PsInitOp(Op, AML_NAMEPATH_OP);
            const uint8_t* Name = nullptr;
            AslStatus Status = PsGetNextNamestring(State, &Name);
            if (AslFailure(Status)) return Status;
            // A null name is stored as a null String, so readers of a name path op must allow for
            // that.
            Op->Value.String = AmlText(Name);
            return AE_OK;
        }
        default:
            ReportError(ModuleName, __LINE__, "Invalid ArgType 0x%X", ArgType);
            return AE_AML_OPERAND_TYPE;
    }
}

// ---------------------------------------------------------------------------
// Name arguments

PsNameLookup PsLookUpName(WalkState* Walk, const uint8_t* Path, bool MethodCallPossible) {
    PsNameLookup Found;
    Found.Path = Path;
    Found.MethodCallPossible = MethodCallPossible;
    NamespaceNode* Node = nullptr;
    // The look-up runs in Execute mode whatever the mode of the walk. Its status goes into the
    // result unjudged; PsGetNextNamepath decides which failures matter.
    Found.Status = NsLookup(DsCurrentScope(Walk), reinterpret_cast<const char*>(Path), TypeAny,
                            InterpreterMode::Execute, LookupSearchParent | LookupNoScopePush, Walk, &Node);
    Found.Node = Node;
    // A method counts as a call only when the caller allows calls. Otherwise Call stays unset and
    // its name is handled like that of any other object.
    if (AslSuccess(Found.Status) && MethodCallPossible && Node != nullptr && Node->Type == TypeMethod) {
        Found.Call = true;
        const OperandObject* Method = NsGetAttachedObject(Node);
        // A method node without an attached object is still reported as a call, but its argument
        // count is unknown. PsGetNextNamepath turns this into an error unless the op being parsed
        // is Unload.
        Found.NoObject = Method == nullptr;
        if (Method != nullptr) Found.ArgumentCount = Method->Method.ArgumentCount;
    }
    return Found;
}

AslStatus PsGetNextNamepath(WalkState* Walk, ParserState* State, ParseOp* Op, bool MethodCallPossible) {
    // This is kept for the Unload case below, which has to give the name bytes back after they
    // were consumed.
    const uint8_t* NameStart = State->Cursor;
    const uint8_t* Path = nullptr;
    AslStatus Status = PsGetNextNamestring(State, &Path);
    if (AslFailure(Status)) return Status;
    PsInitOp(Op, AML_NAMEPATH_OP);
    // A null name has nothing to look up, so it succeeds here without reaching the name log.
    if (Path == nullptr) {
        Op->Value.String = nullptr;
        return AE_OK;
    }

    const PsNameLookup Found = PsLookUpName(Walk, Path, MethodCallPossible);
    // The result is logged before its status is judged, so names that were not found are recorded
    // too.
    if (Walk->NameLog != nullptr) Walk->NameLog->Add(Walk->NameLog, Found);
    Status = Found.Status;
    NamespaceNode* Node = const_cast<NamespaceNode*>(Found.Node);
    if (Found.Call) {
        if (Walk->Opcode == AML_UNLOAD_OP) {
            // Unload takes the object itself, so the name is parsed again as a
            // nested term.
            State->Cursor = NameStart;
            Walk->ComplexArgCount = 1;
            // The call code serves here as a signal: PsGetNextArg sees it, deletes the op and
            // returns success without a result, leaving ComplexArgCount at 1.
            PsInitOp(Op, AML_METHODCALL_OP);
            return AE_OK;
        }
        if (Found.NoObject) {
            ReportError(ModuleName, __LINE__, "Control Method %p has no attached object", static_cast<void*>(Node));
            return AE_AML_INTERNAL;
        }
        // The call and its name begin at the same AML byte, so the name op takes over the offset
        // of Op. The name becomes the first argument of the call, ahead of the operands parsed
        // later.
        ParseOp* NameOp = PsAllocOp(AML_NAMEPATH_OP, Op->AmlOffset);
        if (NameOp == nullptr) return AE_NO_MEMORY;
        NameOp->Value.String = AmlText(Path);
        NameOp->NsNode = Node;
        PsInitOp(Op, AML_METHODCALL_OP);
        Op->NsNode = Node;
        PsAppendArg(Op, NameOp);
        // A call in AML does not say how many operands follow it, so the count has to come from
        // the method found. A wrong count would make the parser take the following terms for
        // operands, or operands for separate terms.
        Walk->ComplexArgCount = Found.ArgumentCount;
        return AE_OK;
    }
    if (Status == AE_NOT_FOUND) {
        bool InPackage = Op->Parent != nullptr &&
                         (Op->Parent->AmlCode == AML_PACKAGE_OP || Op->Parent->AmlCode == AML_PACKAGE_VAR_OP);
        // A missing name is an error only in an execution walk, and even there CondRefOf may name
        // an absent object and a package element may stay unresolved. In the forgiven cases the op
        // keeps just the path, with no node set by this function.
        if ((Walk->WalkFlags & WalkModeMask) != WalkModeExecute || Walk->Opcode == AML_CONDREFOF_OP || InPackage) {
            Status = AE_OK;
        }
    }
    if (AslFailure(Status)) {
        ReportNamespaceError(ModuleName, __LINE__, reinterpret_cast<const char*>(Path), Status);
        return Status;
    }
    Op->Value.String = AmlText(Path);
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Field list elements

AslStatus PsGetNextField(ParserState* State, ParseOp** Result) {
    *Result = nullptr;
    size_t Left = BytesLeft(State);
    // This test has to precede the read of the lead byte below, which would otherwise be taken
    // from beyond the package.
    if (Left == 0) return AE_AML_PACKAGE_LIMIT;
    uint32_t Offset = static_cast<uint32_t>(State->Cursor - State->RangeStart);
    uint8_t Lead = *State->Cursor;
    uint16_t Opcode;
    // The values 0 to 3 are element codes. Any other byte is already the first character of a
    // field name, so it belongs to the element's data and is not skipped as a code.
    switch (Lead) {
        case 0x00: Opcode = AML_RESERVEDFIELD_OP; break;
        case 0x01: Opcode = AML_ACCESSFIELD_OP; break;
        case 0x02: Opcode = AML_CONNECTFIELD_OP; break;
        case 0x03: Opcode = AML_EXTACCESSFIELD_OP; break;
        default: Opcode = AML_NAMEDFIELD_OP; break;
    }
    // Check the fixed-size part before allocating anything.
    size_t Fixed = Opcode == AML_ACCESSFIELD_OP ? 3 : Opcode == AML_EXTACCESSFIELD_OP ? 4 : Opcode == AML_NAMEDFIELD_OP ? 4 : 1;
    // For a named field the 4 bytes cover only the name; PsGetNextPackageLength checks the length
    // after it. A connection needs just its code here, since its two forms are checked further
    // down.
    if (Left < Fixed) return AE_AML_PACKAGE_LIMIT;

    ParseOp* Field = PsAllocOp(Opcode, Offset);
    if (Field == nullptr) return AE_NO_MEMORY;
    const uint8_t* P = State->Cursor;
    AslStatus Status = AE_OK;
    uint32_t Length = 0;
    switch (Opcode) {
        case AML_NAMEDFIELD_OP:
            Field->Name = NsMakeName(reinterpret_cast<const char*>(P));
            State->Cursor += 4;
            // The size of a field uses the package length encoding but is a count of bits. It is
            // therefore read as a plain number and never turned into a package end. The same holds
            // for reserved fields.
            Status = PsGetNextPackageLength(State, &Length);
            Field->Value.Integer = Length;
            break;
        case AML_RESERVEDFIELD_OP:
            State->Cursor += 1;
            Status = PsGetNextPackageLength(State, &Length);
            Field->Value.Integer = Length;
            break;
        case AML_ACCESSFIELD_OP:
            // The access type lands in the low byte and the attribute above it: the bytes 01 05 02
            // give 2 * 256 + 5 = 517, or 0x205.
            Field->Value.Integer = static_cast<uint64_t>(P[2]) * 256 + P[1];
            State->Cursor += 3;
            break;
        case AML_EXTACCESSFIELD_OP:
            // The extended form adds a third byte on top: 03 01 0B 04 gives 0x040B01.
            Field->Value.Integer = P[1] + static_cast<uint64_t>(P[2]) * 256 + static_cast<uint64_t>(P[3]) * 65536;
            State->Cursor += 4;
            break;
        case AML_CONNECTFIELD_OP: {
            State->Cursor += 1;
            // A connection is either an inline buffer or the name of a resource. If the package
            // ends right after the code, the name branch is taken and fails with AE_AML_BAD_NAME.
            if (State->Cursor < State->PackageEnd && *State->Cursor == AML_BUFFER_OP) {
                State->Cursor += 1;
                const uint8_t* End = nullptr;
                // The buffer's end stays in a local variable, so State->PackageEnd still bounds
                // the field list and the elements after the connection can be read.
                Status = PsGetNextPackageEnd(State, &End);
                if (AslFailure(Status)) break;
                uint32_t Declared = 0;
                Status = GetConnectionLength(State, End, &Declared);
                if (AslFailure(Status)) break;
                // The byte list never claims more bytes than the package holds.
                uint32_t Available = static_cast<uint32_t>(End - State->Cursor);
                // A declared length of 16 with 10 bytes left gives a list of 10. A declared length
                // of 4 with 10 bytes left gives 4, and the remaining 6 are skipped below.
                uint32_t Size = Declared < Available ? Declared : Available;
                if (Size != 0) {
                    ParseOp* Bytes = PsAllocOp(AML_BYTELIST_OP, static_cast<uint32_t>(State->Cursor - State->RangeStart));
                    if (Bytes == nullptr) {
                        Status = AE_NO_MEMORY;
                        break;
                    }
                    Bytes->Value.Integer = Size;
                    Bytes->Data = State->Cursor;
                    Bytes->Length = Size;
                    PsAppendArg(Field, Bytes);
                }
                // Parsing resumes at the buffer's end however many bytes the list took, which also
                // passes over a buffer whose length term was not a constant.
                State->Cursor = End;
            } else {
                ParseOp* Name = PsAllocOp(AML_NAMEPATH_OP, static_cast<uint32_t>(State->Cursor - State->RangeStart));
                if (Name == nullptr) {
                    Status = AE_NO_MEMORY;
                    break;
                }
                Status = PsGetNextSimpleArg(State, static_cast<uint32_t>(ParseArgType::NameString), Name);
                if (AslFailure(Status)) {
                    // The name is not yet linked to Field, so deleting Field below would not
                    // release it.
                    PsFreeOp(Name);
                    break;
                }
                PsAppendArg(Field, Name);
            }
            break;
        }
        default:
            break;
    }
    // Failures inside the switch only set Status and break, so that this one place releases the
    // element together with any argument already attached.
    if (AslFailure(Status)) {
        PsDeleteParseTree(Field);
        return Status;
    }
    *Result = Field;
    return AE_OK;
}

// ---------------------------------------------------------------------------
// One argument by its parse type

AslStatus PsGetNextArg(WalkState* Walk, ParserState* State, uint32_t ArgType, ParseOp** Result) {
    *Result = nullptr;
    // Op offsets count from the start of the parsed range, and this is taken before any byte of
    // the argument is consumed.
    uint32_t Offset = static_cast<uint32_t>(State->Cursor - State->RangeStart);
    AslStatus Status = AE_OK;
    switch (ArgType) {
        case static_cast<uint32_t>(ParseArgType::ByteData):
        case static_cast<uint32_t>(ParseArgType::WordData):
        case static_cast<uint32_t>(ParseArgType::DWordData):
        case static_cast<uint32_t>(ParseArgType::AsciiCharList):
        case static_cast<uint32_t>(ParseArgType::DeclName):
        case static_cast<uint32_t>(ParseArgType::NameString): {
            // The op is allocated with its final opcode, so PsGetNextSimpleArg finds the code in
            // place and skips its PsInitOp.
            ParseOp* Arg = PsAllocOp(PsSimpleArgOpcode(ArgType), Offset);
            if (Arg == nullptr) return AE_NO_MEMORY;
            Status = PsGetNextSimpleArg(State, ArgType, Arg);
            if (AslFailure(Status)) {
                PsFreeOp(Arg);
                return Status;
            }
            *Result = Arg;
            return AE_OK;
        }
        case static_cast<uint32_t>(ParseArgType::PkgLength): {
            const uint8_t* End = nullptr;
            Status = PsGetNextPackageEnd(State, &End);
            // The retry needs a current op to carry the flag. It also relies on
            // PsGetNextPackageEnd having put the cursor back on the length bytes.
            if (Status == AE_AML_PACKAGE_LIMIT && (Walk->WalkFlags & WalkDisassemble) != 0 && Walk->Op != nullptr) {
                // A disassembly keeps the bytes of a package whose length
                // reaches past its holder's end (firmware has such If
                // blocks): the package is read whole, within the range
                // parsed, and the holder ends after it.
                const uint8_t* HolderEnd = State->PackageEnd;
                State->PackageEnd = State->RangeEnd;
                Status = PsGetNextPackageEnd(State, &End);
                // The holder's end is restored before the status is looked at, so a failed retry
                // leaves the state as it was.
                State->PackageEnd = HolderEnd;
                if (AslSuccess(Status)) {
                    Walk->Op->OpFlags |= ParseOpPastParentEnd;
                    ReportWarning(ModuleName, __LINE__,
                                  "The package length of %s reaches %u byte(s) past the end of its enclosing package; "
                                  "the bytes are kept whole",
                                  PsGetOpName(Walk->Op), static_cast<uint32_t>(End - HolderEnd));
                }
            }
            if (AslFailure(Status)) return Status;
            // From here on the op's own package bounds its remaining arguments. No op is produced,
            // so Result stays null although the call succeeds.
            State->PackageEnd = End;
            return AE_OK;
        }
        case static_cast<uint32_t>(ParseArgType::FieldList): {
            ParseOp* First = nullptr;
            ParseOp* Last = nullptr;
            // Each element is read up to the current package end, so the PkgLength argument must
            // have been handled first. An empty list succeeds with a null result; otherwise the
            // result is the first op of a chain linked through Next.
            while (State->Cursor < State->PackageEnd) {
                ParseOp* Field = nullptr;
                Status = PsGetNextField(State, &Field);
                if (AslFailure(Status)) {
                    // Unchained elements are deleted one by one.
                    while (First != nullptr) {
                        ParseOp* Next = First->Next;
                        First->Next = nullptr;
                        PsDeleteParseTree(First);
                        First = Next;
                    }
                    return Status;
                }
                if (Last != nullptr) {
                    Last->Next = Field;
                } else {
                    First = Field;
                }
                Last = Field;
            }
            *Result = First;
            return AE_OK;
        }
        case static_cast<uint32_t>(ParseArgType::ByteList):
            if (State->Cursor < State->PackageEnd) {
                ParseOp* Arg = PsAllocOp(AML_BYTELIST_OP, Offset);
                if (Arg == nullptr) return AE_NO_MEMORY;
                // The list claims everything up to the package end. With no bytes left no op is
                // made, and the null result still means success.
                uint32_t Size = static_cast<uint32_t>(State->PackageEnd - State->Cursor);
                Arg->Value.Integer = Size;
                Arg->Data = State->Cursor;
                Arg->Length = Size;
                State->Cursor = State->PackageEnd;
                *Result = Arg;
            }
            return AE_OK;
        case static_cast<uint32_t>(ParseArgType::SuperName):
        case static_cast<uint32_t>(ParseArgType::Target):
        case static_cast<uint32_t>(ParseArgType::SimpleName): {
            if (State->Cursor >= State->PackageEnd) return AE_AML_NO_OPERAND;
            uint8_t First = *State->Cursor;
            // Only a null name, a plain segment or a root or parent prefix is read as a name on
            // the spot. Any other byte, including an opcode such as that of a local variable,
            // leaves the cursor in place and asks for a nested term.
            if (First == 0 || PsIsLeadingChar(First) || PsIsPrefixChar(First)) {
                ParseOp* Arg = PsAllocOp(AML_NAMEPATH_OP, Offset);
                if (Arg == nullptr) return AE_NO_MEMORY;
                // Calls are considered only for Unload. For any other op a method name in this
                // position stays a plain name path.
                Status = PsGetNextNamepath(Walk, State, Arg, Walk->Opcode == AML_UNLOAD_OP);
                if (AslFailure(Status)) {
                    PsDeleteParseTree(Arg);
                    return Status;
                }
                if (Arg->AmlCode == AML_METHODCALL_OP) {
                    // The cursor is already back at the name and ComplexArgCount is set, so the
                    // temporary op has done its work and must not be returned as an argument.
                    PsDeleteParseTree(Arg);
                    return AE_OK;
                }
                *Result = Arg;
                return AE_OK;
            }
            Walk->ComplexArgCount = 1;
            return AE_OK;
        }
        case static_cast<uint32_t>(ParseArgType::DataObject):
        case static_cast<uint32_t>(ParseArgType::TermArg):
            // Nothing is consumed: the null result together with ComplexArgCount = 1 tells the
            // caller that one term has yet to be parsed as an op of its own.
            Walk->ComplexArgCount = 1;
            return AE_OK;
        case static_cast<uint32_t>(ParseArgType::DataObjectList):
        case static_cast<uint32_t>(ParseArgType::TermList):
        case static_cast<uint32_t>(ParseArgType::ObjectList):
            // The number of terms in a list is not known in advance, so a marker value is stored
            // instead of a count. For an empty list ComplexArgCount is left untouched.
            if (State->Cursor < State->PackageEnd) Walk->ComplexArgCount = ParseVariableArgs;
            return AE_OK;
        default:
            ReportError(ModuleName, __LINE__, "Invalid ArgType: 0x%X", ArgType);
            return AE_AML_OPERAND_TYPE;
    }
}

}  // namespace velt
