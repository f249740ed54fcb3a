// engine/exoparg.cpp: the operator handlers by execution type (operand and
// target counts), integer math, logical comparison, concatenation, Index,
// Mid, Match, BCD conversion and the references RefOf, CondRefOf, DerefOf.
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/amlcodes.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/declarations.h"
#include "engine/dsexec.h"
#include "engine/executor.h"
#include "engine/namespace.h"
#include "engine/objects.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "exoparg";
constexpr uint32_t ModuleComponent = ComponentExecutor;
// Names passed to the error reports, so that a message tells which group of handlers it came from
// although they share one source file.
constexpr const char* Arg1Module = "exoparg1";
constexpr const char* Arg2Module = "exoparg2";
constexpr const char* Arg3Module = "exoparg3";
constexpr const char* Arg6Module = "exoparg6";
constexpr const char* MiscModule = "exmisc";

// Operand slots can hold a NamespaceNode cast to OperandObject*. The descriptor type has to be
// checked before a field such as Type is read, because the two records are laid out differently.
bool IsNode(const void* Entry) { return UtGetDescriptorType(Entry) == RecordKindNode; }
bool IsOperand(const void* Entry) { return UtGetDescriptorType(Entry) == RecordKindOperand; }

// The value for true, and for "not found" in Match: all bits of the current integer width set, so
// 0xFFFFFFFF in tables with 4-byte integers.
uint64_t Ones() { return IntegerByteWidth == 4 ? UINT32_MAX : UINT64_MAX; }

// Returns the status so that a handler can report and leave in one statement.
AslStatus BadOpcode(const char* Module, uint16_t Opcode) {
    ReportError(Module, __LINE__, "Unknown AML opcode 0x%X", static_cast<uint32_t>(Opcode));
    return AE_AML_BAD_OPCODE;
}

// Makes Result the operator's result unless one exists; otherwise releases it.
void SetResult(WalkState* Walk, OperandObject* Result) {
    // Either way the caller's reference is used up, so after this call a handler must not release
    // or use Result again.
    if (Walk->OperatorResult == nullptr) {
        Walk->OperatorResult = Result;
    } else {
        UtRemoveReference(Result);
    }
}

// Stores a computed result into the target and makes it the result; on
// failure the result is released.
AslStatus StoreAndSetResult(WalkState* Walk, OperandObject* Result, OperandObject* Target) {
    // The store has to come before SetResult, which may release Result when the walk already has a
    // result. Result itself is passed on, not what the target holds afterwards, so the operator's
    // value stays unconverted even if the target changes its type.
    AslStatus Status = ExStore(Result, Target, Walk);
    if (AslFailure(Status)) {
        UtRemoveReference(Result);
        return Status;
    }
    SetResult(Walk, Result);
    return AE_OK;
}

AslStatus NewInteger(uint64_t Value, OperandObject** Result) {
    *Result = UtCreateIntegerObject(Value);
    return *Result != nullptr ? AE_OK : AE_NO_MEMORY;
}

// Converts Operand1 to the type of Operand0 for a comparison or concatenation.
AslStatus ConvertToTypeOf(const OperandObject* Operand0, OperandObject* Operand1, OperandObject** Result,
                          const char* Module, bool ReportType) {
    // As with the conversions it calls, the result can be Operand1 itself with no reference added.
    // Callers compare the two pointers and release the result only when they differ. An implicit
    // conversion reads strings as hexadecimal, so "10" becomes 16.
    switch (Operand0->Type) {
        case TypeInteger:
            return ExConvertToInteger(Operand1, Result, ExImplicitIntegerBase);
        case TypeString:
            return ExConvertToString(Operand1, Result, ExImplicitHexString);
        case TypeBuffer:
            return ExConvertToBuffer(Operand1, Result);
        default:
            // ReportType is off for comparisons, so an unsuitable first operand there yields just
            // the status, without a message.
            if (ReportType) {
                ReportError(Module, __LINE__, "Invalid object type: 0x%X", static_cast<uint32_t>(Operand0->Type));
            }
            return AE_AML_INTERNAL;
    }
}

// Position and length of a String or Buffer's bytes.
const uint8_t* DataBytes(const OperandObject* Object) {
    // Anything that is not a String is read as a Buffer, so callers must have ruled out other
    // types first.
    return Object->Type == TypeString ? reinterpret_cast<const uint8_t*>(Object->String.Text) : Object->Buffer.Bytes;
}
uint32_t DataLength(const OperandObject* Object) {
    return Object->Type == TypeString ? Object->String.Length : Object->Buffer.Length;
}

// Offset of the end tag of a resource template held in Bytes.
AslStatus FindEndTag(const uint8_t* Bytes, uint32_t Length, uint32_t* EndTag) {
    // An empty buffer counts as a template without descriptors, so that it can be joined with
    // another one. A single byte cannot hold an end tag, which takes two.
    if (Length == 0) {
        *EndTag = 0;
        return AE_OK;
    }
    if (Length < 2) return AE_AML_NO_RESOURCE_END_TAG;
    uint32_t Offset = 0;
    // Walks from descriptor to descriptor by their lengths. With 22 01 00 79 00 the first byte
    // gives a length of 1 + 2, so the walk moves to offset 3, finds the end tag 79 and returns 3.
    while (Offset < Length) {
        uint8_t Type = Bytes[Offset];
        uint64_t DescriptorLength;
        // The top bit marks a large descriptor: one type byte, a 16-bit little-endian length and
        // the data, so three header bytes must be present before the length is read. Otherwise the
        // length of the data is in the low three bits of the first byte.
        if ((Type & 0x80) != 0) {
            if (Type > 0x8E) return AE_AML_INVALID_RESOURCE_TYPE;
            if (Length - Offset < 3) return AE_AML_NO_RESOURCE_END_TAG;
            DescriptorLength = 3 + (static_cast<uint32_t>(Bytes[Offset + 1]) |
                                    (static_cast<uint32_t>(Bytes[Offset + 2]) << 8));
        } else {
            DescriptorLength = 1 + (Type & 0x07);
            // Bits 3 to 6 all set mark the end tag. It must have exactly one data byte, so 0x79 is
            // the one value accepted here, and that byte must still lie inside the buffer.
            if ((Type & 0x78) == 0x78) {
                if ((Type & 0x07) != 1) return AE_AML_BAD_RESOURCE_LENGTH;
                if (Length - Offset < 2) return AE_AML_NO_RESOURCE_END_TAG;
                *EndTag = Offset;
                return AE_OK;
            }
        }
        // A descriptor that claims more bytes than remain moves the offset to the end, which stops
        // the loop with the missing end tag status. Comparing with the remaining length also keeps
        // the 32-bit offset from wrapping.
        Offset = DescriptorLength > Length - Offset ? Length : Offset + static_cast<uint32_t>(DescriptorLength);
    }
    return AE_AML_NO_RESOURCE_END_TAG;
}

// The object behind a reference-like operand, for DerefOf and SizeOf.
AslStatus GetReferenceTarget(OperandObject* Reference, OperandObject** Result, WalkState* Walk) {
    *Result = nullptr;
    // On success a non-null Result carries a reference for the caller. What is read depends on the
    // class: RefOf and named object references point at a node or an object, Index references at a
    // place inside a container.
    switch (Reference->Reference.RefClass) {
        case RefClassRefOf:
        case RefClassNamedObject: {
            void* Target = Reference->Reference.TargetNode != nullptr
                               ? static_cast<void*>(Reference->Reference.TargetNode)
                               : static_cast<void*>(Reference->Reference.Target);
            if (IsNode(Target)) {
                auto* Node = static_cast<NamespaceNode*>(Target);
                OperandObject* Value = reinterpret_cast<OperandObject*>(Node);
                // The entry starts as the node and is overwritten with its value, which is why the
                // same variable is viewed as both pointer types.
                AslStatus Status = ExResolveNodeToValue(reinterpret_cast<NamespaceNode**>(&Value), Walk);
                if (AslFailure(Status)) return Status;
                *Result = Value;
                if (IsNode(Value)) *Result = Value;  // a device stands for itself
                return AE_OK;
            }
            // The object is shared rather than copied, so a reference is added for the caller to
            // release.
            if (IsOperand(Target)) {
                *Result = static_cast<OperandObject*>(Target);
                UtAddReference(*Result);
                return AE_OK;
            }
            return AE_AML_OPERAND_TYPE;
        }
        case RefClassIndex:
            switch (Reference->Reference.TargetKind) {
                case TypePackage: {
                    // The slot address leads into the package's element array, so this reads the
                    // element as it is now, not as it was when the reference was made.
                    OperandObject* Element =
                        Reference->Reference.Slot != nullptr ? *Reference->Reference.Slot : nullptr;
                    if (Element == nullptr) return AE_OK;  // an empty element gives nothing
                    UtAddReference(Element);
                    *Result = Element;
                    return AE_OK;
                }
                case TypeBufferField: {
                    OperandObject* Container = Reference->Reference.Target;
                    // The index was checked when the reference was made, but it is checked again
                    // against the current length because a store may have shortened the container
                    // since then, as when "ab" replaces "wxyz".
                    const uint32_t Index = Reference->Reference.Number;
                    if (!IsOperand(Container) ||
                        (Container->Type != TypeBuffer && Container->Type != TypeString) ||
                        Index >= DataLength(Container)) {
                        return AE_AML_BUFFER_LIMIT;
                    }
                    // A byte is returned as a new Integer, since it is no object of its own:
                    // reading 5A gives the Integer 0x5A.
                    return NewInteger(DataBytes(Container)[Index], Result);
                }
                default:
                    ReportError(Arg1Module, __LINE__, "Unknown Index TargetType 0x%X in reference object %p",
                                static_cast<uint32_t>(Reference->Reference.TargetKind),
                                static_cast<void*>(Reference));
                    return AE_AML_OPERAND_TYPE;
            }
        default:
            ReportError(Arg1Module, __LINE__, "Unknown class in reference(%p) - 0x%2.2X",
                        static_cast<void*>(Reference), static_cast<uint32_t>(Reference->Reference.RefClass));
            return AE_TYPE;
    }
}

// Accepts a node, a name as a String, or a reference. Success with a null Result means that the
// reference leads to an empty package element, which the caller has to handle.
AslStatus DerefOf(WalkState* Walk, OperandObject* Operand, OperandObject** Result) {
    *Result = nullptr;
    if (IsNode(Operand)) {
        // The attached object is returned as it stands, with a reference added. A node without a
        // value is an error here, unlike an empty package element.
        OperandObject* Attached = NsGetAttachedObject(reinterpret_cast<NamespaceNode*>(Operand));
        if (Attached == nullptr) return AE_AML_UNINITIALIZED_ELEMENT;
        UtAddReference(Attached);
        *Result = Attached;
        return AE_OK;
    }
    if (Operand->Type == TypeString) {
        // A name given as text: look it up from the current scope upward.
        std::string Internal;
        // The text is first turned into the internal name form that NsLookup takes; a String that
        // is no valid name fails here.
        AslStatus Status = NsInternalizeName(std::string_view(Operand->String.Text, Operand->String.Length), &Internal);
        if (AslFailure(Status)) return Status;
        NamespaceNode* Node = nullptr;
        // A walk without a current scope searches from the root. The flags let the search go on in
        // the parent scopes and keep it from pushing a new scope, so the walk's scope stack is
        // unchanged afterwards.
        NamespaceNode* Scope = DsCurrentScope(Walk) != nullptr ? DsCurrentScope(Walk) : RootNode;
        Status = NsLookup(Scope, Internal.c_str(), TypeAny, InterpreterMode::Execute,
                          LookupSearchParent | LookupNoScopePush, Walk, &Node);
        if (AslFailure(Status)) return Status;
        OperandObject* Value = reinterpret_cast<OperandObject*>(Node);
        Status = ExResolveNodeToValue(reinterpret_cast<NamespaceNode**>(&Value), Walk);
        if (AslFailure(Status)) return Status;
        *Result = Value;
        return AE_OK;
    }
    if (Operand->Type != TypeReference) return AE_AML_OPERAND_TYPE;
    return GetReferenceTarget(Operand, Result, Walk);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pieces

uint64_t ExDoMathOp(uint16_t Opcode, uint64_t Integer0, uint64_t Integer1) {
    // Shift counts are compared with the table's width, not with 64. A count of 32 in a 32-bit
    // table therefore gives 0, and counts of 64 or more, which C++ leaves undefined for this type,
    // never reach the shift operators.
    const uint64_t WidthBits = static_cast<uint64_t>(IntegerByteWidth) * 8;
    switch (Opcode) {
        case AML_ADD_OP:
            return Integer0 + Integer1;
        // Unsigned arithmetic wraps, so 1 - 2 gives 64 one bits. Results are not narrowed here; in
        // 32-bit tables the high half is cleared later, which leaves 0xFFFFFFFF.
        case AML_SUBTRACT_OP:
            return Integer0 - Integer1;
        case AML_MULTIPLY_OP:
            return Integer0 * Integer1;
        case AML_AND_OP:
            return Integer0 & Integer1;
        case AML_OR_OP:
            return Integer0 | Integer1;
        case AML_XOR_OP:
            return Integer0 ^ Integer1;
        case AML_NAND_OP:
            return ~(Integer0 & Integer1);
        case AML_NOR_OP:
            return ~(Integer0 | Integer1);
        case AML_SHIFTLEFT_OP:
            return Integer1 >= WidthBits ? 0 : Integer0 << Integer1;
        case AML_SHIFTRIGHT_OP:
            return Integer1 >= WidthBits ? 0 : Integer0 >> Integer1;
        default:
            // The handler gets here only for opcodes with the math flag, so a new opcode with that
            // flag needs a case above or it silently yields 0.
            return 0;
    }
}

// Any non-zero value counts as true, so 1 and 2 are both true, where a bitwise And of them would
// give 0.
AslStatus ExDoLogicalNumericOp(uint16_t Opcode, uint64_t Integer0, uint64_t Integer1, bool* Result) {
    switch (Opcode) {
        case AML_LAND_OP:
            *Result = Integer0 != 0 && Integer1 != 0;
            return AE_OK;
        case AML_LOR_OP:
            *Result = Integer0 != 0 || Integer1 != 0;
            return AE_OK;
        default:
            *Result = false;
            return AE_AML_INTERNAL;
    }
}

// Compares after converting Operand1 to the type of Operand0, so the order of the operands matters
// for mixed types. It serves the comparison opcodes and, with the match object first, Match.
AslStatus ExDoLogicalOp(uint16_t Opcode, OperandObject* Operand0, OperandObject* Operand1, bool* Result) {
    VELT_TRACE_ENTRY();
    *Result = false;
    OperandObject* Local1 = nullptr;
    AslStatus Status = ConvertToTypeOf(Operand0, Operand1, &Local1, MiscModule, false);
    if (AslFailure(Status)) return Trace.Exit(Status);

    if (Operand0->Type == TypeInteger) {
        // The values are unsigned: all ones is the greatest Integer, not -1.
        const uint64_t A = Operand0->Integer.Value;
        const uint64_t B = Local1->Integer.Value;
        switch (Opcode) {
            case AML_LEQUAL_OP:
                *Result = A == B;
                break;
            case AML_LGREATER_OP:
                *Result = A > B;
                break;
            case AML_LLESS_OP:
                *Result = A < B;
                break;
            default:
                Status = AE_AML_INTERNAL;
                break;
        }
    } else {
        const uint32_t Length0 = DataLength(Operand0);
        const uint32_t Length1 = DataLength(Local1);
        const uint32_t Shorter = Length0 < Length1 ? Length0 : Length1;
        // memcmp compares bytes as unsigned values, so 80 is greater than 7F. It is skipped when
        // one side is empty, as the data pointer may then be null.
        const int Compare = Shorter != 0 ? std::memcmp(DataBytes(Operand0), DataBytes(Local1), Shorter) : 0;
        switch (Opcode) {
            // The common part decides first and the length only breaks a tie: "AB" is less than
            // "ABC", but the bytes 02 are greater than 01 FF.
            case AML_LEQUAL_OP:
                *Result = Length0 == Length1 && Compare == 0;
                break;
            case AML_LGREATER_OP:
                *Result = Compare > 0 || (Compare == 0 && Length0 > Length1);
                break;
            case AML_LLESS_OP:
                *Result = Compare < 0 || (Compare == 0 && Length0 < Length1);
                break;
            default:
                Status = AE_AML_INTERNAL;
                break;
        }
    }
    // The conversion result is freed only if it is a new object; Operand1 still belongs to its
    // slot.
    if (Local1 != Operand1) UtRemoveReference(Local1);
    return Trace.Exit(Status);
}

// Joins two values after converting the second to the type of the first. On success Result is a
// new object owned by the caller, never one of the operands; on failure it is null.
AslStatus ExDoConcatenate(OperandObject* Operand0, OperandObject* Operand1, OperandObject** Result,
                          WalkState* Walk) {
    (void)Walk;
    VELT_TRACE_ENTRY();
    *Result = nullptr;
    OperandObject* Local1 = nullptr;
    AslStatus Status = ConvertToTypeOf(Operand0, Operand1, &Local1, MiscModule, true);
    if (AslFailure(Status)) return Trace.Exit(Status);

    OperandObject* New = nullptr;
    switch (Operand0->Type) {
        case TypeInteger:
            // Two Integers become a Buffer that holds both in little-endian order. With 4-byte
            // integers 1 and 2 give 01 00 00 00 02 00 00 00.
            New = UtCreateBufferObject(2 * IntegerByteWidth);
            if (New == nullptr) break;
            for (uint32_t I = 0; I < IntegerByteWidth; ++I) {
                New->Buffer.Bytes[I] = static_cast<uint8_t>(Operand0->Integer.Value >> (I * 8));
                New->Buffer.Bytes[IntegerByteWidth + I] = static_cast<uint8_t>(Local1->Integer.Value >> (I * 8));
            }
            break;
        case TypeString: {
            // The lengths are added in 64 bits, because the sum of two 32-bit lengths could wrap
            // and lead to an object too small for the copies below.
            const uint64_t Length = static_cast<uint64_t>(Operand0->String.Length) + Local1->String.Length;
            if (Length >= UINT32_MAX) {
                Status = AE_AML_STRING_LIMIT;
                break;
            }
            New = UtCreateStringObject(static_cast<uint32_t>(Length));
            if (New == nullptr) break;
            if (Operand0->String.Length != 0) {
                std::memcpy(New->String.Text, Operand0->String.Text, Operand0->String.Length);
            }
            if (Local1->String.Length != 0) {
                std::memcpy(New->String.Text + Operand0->String.Length, Local1->String.Text, Local1->String.Length);
            }
            break;
        }
        // This can only be a Buffer, as ConvertToTypeOf has already refused the other types.
        default: {
            const uint64_t Length = static_cast<uint64_t>(Operand0->Buffer.Length) + Local1->Buffer.Length;
            if (Length > UINT32_MAX) {
                Status = AE_AML_BUFFER_LIMIT;
                break;
            }
            New = UtCreateBufferObject(static_cast<uint32_t>(Length));
            if (New == nullptr) break;
            if (Operand0->Buffer.Length != 0) {
                std::memcpy(New->Buffer.Bytes, Operand0->Buffer.Bytes, Operand0->Buffer.Length);
            }
            if (Local1->Buffer.Length != 0) {
                std::memcpy(New->Buffer.Bytes + Operand0->Buffer.Length, Local1->Buffer.Bytes, Local1->Buffer.Length);
            }
            break;
        }
    }
    if (Local1 != Operand1) UtRemoveReference(Local1);
    // The cases leave New null both for a length beyond the limit and for a failed allocation. A
    // status that is still good means it was the allocation.
    if (AslSuccess(Status) && New == nullptr) Status = AE_NO_MEMORY;
    *Result = New;
    return Trace.Exit(Status);
}

// Joins two resource templates: the descriptors in front of each end tag are copied one after the
// other and a single new end tag closes them. Both operands must already be Buffers.
AslStatus ExConcatTemplate(OperandObject* Operand0, OperandObject* Operand1, OperandObject** Result,
                           WalkState* Walk) {
    (void)Walk;
    VELT_TRACE_ENTRY();
    *Result = nullptr;
    uint32_t End0 = 0;
    uint32_t End1 = 0;
    AslStatus Status = FindEndTag(Operand0->Buffer.Bytes, Operand0->Buffer.Length, &End0);
    if (AslFailure(Status)) return Trace.Exit(Status);
    Status = FindEndTag(Operand1->Buffer.Bytes, Operand1->Buffer.Length, &End1);
    if (AslFailure(Status)) return Trace.Exit(Status);
    // With 22 01 00 79 00 and 2A 02 00 79 00 both end tags are at offset 3, so the result has 3 +
    // 3 + 2 = 8 bytes. Anything behind an end tag is dropped.
    const uint32_t Length = End0 + End1 + 2;
    OperandObject* New = UtCreateBufferObject(Length);
    if (New == nullptr) return Trace.Exit(AE_NO_MEMORY);
    if (End0 != 0) std::memcpy(New->Buffer.Bytes, Operand0->Buffer.Bytes, End0);
    if (End1 != 0) std::memcpy(New->Buffer.Bytes + End0, Operand1->Buffer.Bytes, End1);
    // The old end tags are not copied, since the checksum byte in them covered other data. A
    // checksum of zero is the form that resource templates use for "not computed".
    New->Buffer.Bytes[Length - 2] = 0x79;
    New->Buffer.Bytes[Length - 1] = 0x00;
    *Result = New;
    return Trace.Exit(AE_OK);
}

// In each successful case the caller gets one reference to release, whether Result is a new object
// or Object itself.
AslStatus ExGetObjectReference(OperandObject* Object, OperandObject** Result, WalkState* Walk) {
    (void)Walk;
    *Result = nullptr;
    OperandObject* Reference = UtCreateInternalObject(TypeReference);
    if (Reference == nullptr) return AE_NO_MEMORY;
    if (IsNode(Object)) {
        Reference->Reference.RefClass = RefClassRefOf;
        // A node is recorded in both fields. GetReferenceTarget looks at TargetNode first and
        // recognises the node by its descriptor type.
        Reference->Reference.TargetNode = reinterpret_cast<NamespaceNode*>(Object);
        Reference->Reference.Target = Object;
    } else if (IsOperand(Object) && Object->Type == TypeReference &&
               (Object->Reference.RefClass == RefClassLocal || Object->Reference.RefClass == RefClassArg ||
                Object->Reference.RefClass == RefClassDebug)) {
        // A reference to a local or argument slot (which holds nothing here).
        Reference->Reference.RefClass = RefClassRefOf;
        Reference->Reference.Target = Object;
        Reference->Reference.Number = Object->Reference.Number;
    } else if (IsOperand(Object) && Object->Type == TypeReference && Object->Reference.RefClass == RefClassIndex) {
        // RefOf of an element reference is the element reference itself.
        UtRemoveReference(Reference);
        UtAddReference(Object);
        *Result = Object;
        return AE_OK;
    } else {
        // Operands that are neither a node nor a reference have no class to show, so the message
        // prints 0xFF for them.
        ReportError(MiscModule, __LINE__, "Unknown Reference Class 0x%2.2X",
                    IsOperand(Object) && Object->Type == TypeReference
                        ? static_cast<uint32_t>(Object->Reference.RefClass)
                        : 0xFFu);
        UtRemoveReference(Reference);
        return AE_AML_INTERNAL;
    }
    *Result = Reference;
    return AE_OK;
}

// ---------------------------------------------------------------------------
// Handlers

AslStatus ExOpcode_0A_0T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode != AML_TIMER_OP) return Trace.Exit(BadOpcode(ModuleName, Walk->Opcode));
    // The timer counts in units of 100 nanoseconds. The steady clock is used because it never runs
    // backwards, so the difference of two readings is meaningful even when the system time is
    // changed.
    const auto Ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count() /
                       100;
    OperandObject* Result = nullptr;
    AslStatus Status = NewInteger(static_cast<uint64_t>(Ticks), &Result);
    if (AslFailure(Status)) return Trace.Exit(Status);
    // In 32-bit tables the counter keeps its low 32 bits and so wraps after about 429 seconds.
    ExTruncateFor32bitTable(Result);
    SetResult(Walk, Result);
    return Trace.Exit(AE_OK);
}

// These operators have neither a target nor a result, so a case delivers its status and nothing
// else.
AslStatus ExOpcode_1A_0T_0R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    OperandObject* Operand0 = Walk->Operands[0];
    switch (Walk->Opcode) {
        case AML_STALL_OP: {
            const uint64_t Microseconds = Operand0->Integer.Value;
            // A stall of more than 255 microseconds is refused, while a long sleep is shortened
            // below; 255 itself is accepted.
            if (Microseconds > 255) {
                ReportError(MiscModule, __LINE__, "Time parameter is too large (%u)",
                            static_cast<uint32_t>(Microseconds));
                return Trace.Exit(AE_AML_OPERAND_VALUE);
            }
            return Trace.Exit(ExSystemDoStall(static_cast<uint32_t>(Microseconds)));
        }
        case AML_SLEEP_OP: {
            uint64_t Milliseconds = Operand0->Integer.Value;
            // A longer sleep is cut to two seconds without an error, so AML code cannot hold up
            // its caller for longer with one Sleep.
            if (Milliseconds > 2000) Milliseconds = 2000;
            // The interpreter is given up while the thread sleeps and taken back whatever the
            // sleep returned. The status is kept in between so that no path returns without the
            // interpreter.
            ExRelinquishInterpreter();
            AslStatus Status = ExSystemDoSleep(Milliseconds);
            ExReacquireInterpreter();
            return Trace.Exit(Status);
        }
        case AML_SIGNAL_OP:
            return Trace.Exit(ExSystemSignalEvent(Operand0));
        case AML_RESET_OP:
            return Trace.Exit(ExSystemResetEvent(Operand0));
        case AML_RELEASE_OP:
            return Trace.Exit(ExReleaseMutex(Operand0, Walk));
        case AML_UNLOAD_OP:
            return Trace.Exit(AE_SUPPORT);
        default:
            return Trace.Exit(BadOpcode(Arg1Module, Walk->Opcode));
    }
}

AslStatus ExOpcode_1A_1T_0R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode == AML_LOAD_OP) return Trace.Exit(AE_SUPPORT);  // tables are never loaded here
    return Trace.Exit(BadOpcode(Arg1Module, Walk->Opcode));
}

// Handles operators with one operand and a target. Store and CondRefOf finish inside their cases;
// the others leave an owned Result to the common end, which narrows it, stores it and makes it the
// operator's result.
AslStatus ExOpcode_1A_1T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    OperandObject* Operand0 = Walk->Operands[0];
    OperandObject* Target = Walk->Operands[1];
    OperandObject* Result = nullptr;
    AslStatus Status = AE_OK;
    const uint16_t Opcode = Walk->Opcode;

    switch (Opcode) {
        case AML_STORE_OP:
            Status = ExStore(Operand0, Target, Walk);
            if (AslFailure(Status)) return Trace.Exit(Status);
            if (Walk->OperatorResult == nullptr) {
                // The source becomes the result; the operand slot gives it up.
                Walk->OperatorResult = Operand0;
                // The reference moves from the slot to the result without a change of the count.
                // The slot must be cleared, or releasing the operands afterwards would drop the
                // same reference a second time.
                Walk->Operands[0] = nullptr;
            }
            return Trace.Exit(AE_OK);
        case AML_NOT_OP:
            // The complement is taken over 64 bits. The truncation at the end makes ~0 into
            // 0xFFFFFFFF for 32-bit tables.
            Status = NewInteger(~Operand0->Integer.Value, &Result);
            break;
        case AML_FINDSETLEFTBIT_OP: {
            uint64_t Value = Operand0->Integer.Value;
            uint64_t Position = 0;
            // Positions count from 1 so that 0 can mean that no bit is set. For 0x80 the value
            // takes eight shifts to reach zero, which gives 8.
            while (Value != 0) {
                ++Position;
                Value >>= 1;
            }
            Status = NewInteger(Position, &Result);
            break;
        }
        case AML_FINDSETRIGHTBIT_OP: {
            uint64_t Value = Operand0->Integer.Value;
            uint64_t Position = 0;
            // Zero has to be kept out, because the inner loop runs until it meets a set bit and
            // would never end. For 0x80 it starts at 1 and shifts seven times, which gives 8.
            if (Value != 0) {
                Position = 1;
                while ((Value & 1) == 0) {
                    ++Position;
                    Value >>= 1;
                }
            }
            Status = NewInteger(Position, &Result);
            break;
        }
        case AML_FROMBCD_OP: {
            uint64_t Rest = Operand0->Integer.Value;
            uint64_t Value = 0;
            uint64_t Power = 1;
            // Reads one decimal digit from each group of four bits, lowest first: 0x1234 gives 4 +
            // 30 + 200 + 1000 = 1234. The digit limit is 8 for 4-byte and 16 for 8-byte integers.
            for (uint32_t I = 0; I < 2 * IntegerByteWidth && Rest != 0; ++I) {
                const uint32_t Digit = static_cast<uint32_t>(Rest & 0xF);
                if (Digit > 9) {
                    ReportError(Arg1Module, __LINE__, "BCD digit too large (not decimal): 0x%X", Digit);
                    return Trace.Exit(AE_AML_NUMERIC_OVERFLOW);
                }
                Value += Digit * Power;
                Power *= 10;
                Rest >>= 4;
            }
            Status = NewInteger(Value, &Result);
            break;
        }
        case AML_TOBCD_OP: {
            const uint64_t Original = Operand0->Integer.Value;
            uint64_t Value = Original;
            uint64_t Bcd = 0;
            // The reverse: each decimal digit goes into four bits, so 1234 becomes 0x1234. The
            // loop stops after as many digits as the width can hold.
            for (uint32_t I = 0; I < 2 * IntegerByteWidth && Value != 0; ++I) {
                Bcd |= (Value % 10) << (I * 4);
                Value /= 10;
            }
            // Digits left over mean the number does not fit. In a 32-bit table 99999999 uses up
            // its eight digits exactly, while 100000000 leaves a 1 here.
            if (Value != 0) {
                ReportError(Arg1Module, __LINE__, "Integer too large to convert to BCD: 0x%8.8X%8.8X",
                            static_cast<uint32_t>(Original >> 32), static_cast<uint32_t>(Original));
                return Trace.Exit(AE_AML_NUMERIC_OVERFLOW);
            }
            Status = NewInteger(Bcd, &Result);
            break;
        }
        case AML_CONDREFOF_OP: {
            if (Operand0 == reinterpret_cast<OperandObject*>(RootNode) || Operand0 == nullptr) {
                // The object does not exist: nothing is stored.
                Status = NewInteger(0, &Result);
                if (AslFailure(Status)) return Trace.Exit(Status);
                SetResult(Walk, Result);
                return Trace.Exit(AE_OK);
            }
            OperandObject* Reference = nullptr;
            Status = ExGetObjectReference(Operand0, &Reference, Walk);
            if (AslFailure(Status)) return Trace.Exit(Status);
            // The reference goes to the target only; the operator's own result is the truth value
            // created below. That is why the reference is released after the store, whether or not
            // the store worked.
            Status = ExStore(Reference, Target, Walk);
            UtRemoveReference(Reference);
            if (AslFailure(Status)) return Trace.Exit(Status);
            Status = NewInteger(Ones(), &Result);
            if (AslFailure(Status)) return Trace.Exit(Status);
            SetResult(Walk, Result);
            return Trace.Exit(AE_OK);
        }
        case AML_TOBUFFER_OP:
            Status = ExConvertToBuffer(Operand0, &Result);
            // When no conversion is needed the result is the operand itself, without a new
            // reference. One is added because the operand slot and the operator's result are
            // released independently. The three conversions below need the same step.
            if (AslSuccess(Status) && Result == Operand0) UtAddReference(Result);
            break;
        case AML_TODECIMALSTRING_OP:
            Status = ExConvertToString(Operand0, &Result, ExExplicitDecimalString);
            if (AslSuccess(Status) && Result == Operand0) UtAddReference(Result);
            break;
        case AML_TOHEXSTRING_OP:
            Status = ExConvertToString(Operand0, &Result, ExExplicitHexString);
            if (AslSuccess(Status) && Result == Operand0) UtAddReference(Result);
            break;
        case AML_TOINTEGER_OP:
            Status = ExConvertToInteger(Operand0, &Result, ExToIntegerBase);
            if (AslSuccess(Status) && Result == Operand0) UtAddReference(Result);
            break;
        case AML_COPYOBJECT_OP:
            // A copy is always made, so the stored value and the operand can change independently
            // and no reference has to be added.
            Status = UtCopyIobjectToIobject(Operand0, &Result, Walk);
            break;
        default:
            return Trace.Exit(BadOpcode(Arg1Module, Opcode));
    }
    if (AslFailure(Status)) return Trace.Exit(Status);
    // Narrowing comes before the store, so the target and the operator's result see the same
    // value.
    ExTruncateFor32bitTable(Result);
    return Trace.Exit(StoreAndSetResult(Walk, Result, Target));
}

// Handles operators with one operand and no separate target. Increment and Decrement write back to
// their own operand and return early; the rest share the end of the method, where a failed case
// releases whatever Result it made.
AslStatus ExOpcode_1A_0T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    OperandObject* Operand0 = Walk->Operands[0];
    OperandObject* Result = nullptr;
    AslStatus Status = AE_OK;
    switch (Walk->Opcode) {
        case AML_LNOT_OP:
            Status = NewInteger(Operand0->Integer.Value == 0 ? Ones() : 0, &Result);
            break;
        case AML_INCREMENT_OP:
        case AML_DECREMENT_OP: {
            // Resolve a private copy of the operand, which stays the target.
            OperandObject* Value = Operand0;
            // Resolution replaces the entry it is given. It works on the local variable, so the
            // slot still names the place to store to, and the extra reference covers the one that
            // is released together with Value. A node is not reference counted here.
            if (IsOperand(Value)) UtAddReference(Value);
            // The operand rule of LNot is borrowed because it yields a single Integer; the rules
            // of Increment itself describe a place to write to.
            Status = ExResolveOperands(AML_LNOT_OP, &Value, Walk);
            if (AslFailure(Status)) {
                ReportException(Arg1Module, __LINE__, Status, "While resolving operands for [%s]",
                                PsGetOpcodeName(Walk->Opcode));
                if (IsOperand(Value)) UtRemoveReference(Value);
                return Trace.Exit(Status);
            }
            // The number is read before the release, which may free the object.
            const uint64_t Current = Value->Integer.Value;
            UtRemoveReference(Value);
            // The new value is built as a fresh Integer instead of changing the old one, which
            // other references may share. Decrementing 0 wraps to all ones, which the truncation
            // then fits to the width.
            Status = NewInteger(Walk->Opcode == AML_INCREMENT_OP ? Current + 1 : Current - 1, &Result);
            if (AslFailure(Status)) return Trace.Exit(Status);
            ExTruncateFor32bitTable(Result);
            Status = ExStore(Result, Operand0, Walk);
            if (AslFailure(Status)) {
                UtRemoveReference(Result);
                return Trace.Exit(Status);
            }
            SetResult(Walk, Result);
            return Trace.Exit(AE_OK);
        }
        case AML_SIZEOF_OP:
        case AML_OBJECTTYPE_OP: {
            uint8_t Type = TypeAny;
            OperandObject* Object = nullptr;
            Status = AcpiExResolveMultiple(Walk, Operand0, &Type, &Object);
            if (AslFailure(Status)) return Trace.Exit(Status);
            if (Walk->Opcode == AML_OBJECTTYPE_OP) {
                // ObjectType needs the type alone and leaves before Object is used, which can be
                // null for an empty slot.
                Status = NewInteger(Type, &Result);
                break;
            }
            uint64_t Size = 0;
            switch (Type) {
                case TypeInteger:
                    // An Integer has no stored length, so its size is the width of integers in the
                    // current table.
                    Size = IntegerByteWidth;
                    break;
                case TypeString:
                    Size = Object->String.Length;
                    break;
                case TypeBuffer:
                    // This has to succeed before Length is read; a failure ends the operator
                    // without a result.
                    Status = DsGetBufferArguments(Object);
                    if (AslFailure(Status)) return Trace.Exit(Status);
                    Size = Object->Buffer.Length;
                    break;
                case TypePackage:
                    // Counts all slots of the package, empty ones included: a package of 1, 2 and
                    // an empty element has size 3.
                    Size = Object->Package.Count;
                    break;
                default:
                    ReportError(Arg1Module, __LINE__,
                                "Operand must be Buffer/Integer/String/Package - found type %s",
                                UtGetTypeName(Type));
                    return Trace.Exit(AE_AML_OPERAND_TYPE);
            }
            Status = NewInteger(Size, &Result);
            break;
        }
        case AML_REFOF_OP:
            Status = ExGetObjectReference(Operand0, &Result, Walk);
            break;
        case AML_DEREFOF_OP:
            Status = DerefOf(Walk, Operand0, &Result);
            // An empty package element is no error: the operator ends with success but sets no
            // result. Leaving here keeps the null pointer away from the common end.
            if (AslSuccess(Status) && Result == nullptr) return Trace.Exit(AE_OK);
            break;
        default:
            return Trace.Exit(BadOpcode(Arg1Module, Walk->Opcode));
    }
    if (AslFailure(Status)) {
        UtRemoveReference(Result);
        return Trace.Exit(Status);
    }
    ExTruncateFor32bitTable(Result);
    SetResult(Walk, Result);
    return Trace.Exit(AE_OK);
}

AslStatus ExOpcode_2A_0T_0R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode != AML_NOTIFY_OP) return Trace.Exit(BadOpcode(Arg2Module, Walk->Opcode));
    // Notifications are not delivered by this engine.
    OperandObject* Operand0 = Walk->Operands[0];
    // The operand may be a node, whose type is stored in the node record, or an operand object, so
    // the name for the message is looked up in two ways.
    const char* TypeName = IsNode(Operand0) ? UtGetTypeName(reinterpret_cast<NamespaceNode*>(Operand0)->Type)
                                            : UtGetObjectTypeName(Operand0);
    ReportError(Arg2Module, __LINE__, "Unexpected notify object type [%s]", TypeName);
    return Trace.Exit(AE_AML_OPERAND_TYPE);
}

// Handles operators with two operands and a truth value as result. The opcode table's flags choose
// between the numeric and the comparing kind; Acquire and Wait are told apart by opcode.
AslStatus ExOpcode_2A_0T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    OperandObject* Operand0 = Walk->Operands[0];
    OperandObject* Operand1 = Walk->Operands[1];
    const OpcodeInfo* Row = PsGetOpcodeInfo(Walk->Opcode);
    OperandObject* Result = nullptr;
    // The result object is created before the operation. If memory runs out the operator fails
    // before it has acquired a mutex or consumed an event, and nothing has to be undone.
    AslStatus Status = NewInteger(0, &Result);
    if (AslFailure(Status)) return Trace.Exit(Status);

    bool Outcome = false;
    if ((Row->Flags & OpFlagLogicalNumeric) != 0) {
        Status = ExDoLogicalNumericOp(Walk->Opcode, Operand0->Integer.Value, Operand1->Integer.Value, &Outcome);
    } else if ((Row->Flags & OpFlagLogical) != 0) {
        Status = ExDoLogicalOp(Walk->Opcode, Operand0, Operand1, &Outcome);
    } else if (Walk->Opcode == AML_ACQUIRE_OP) {
        Status = ExAcquireMutex(Operand1, Operand0, Walk);
        // Running out of time is an outcome, not a failure: the operator succeeds and returns all
        // ones, while a mutex that was acquired gives 0. Wait below follows the same rule.
        if (Status == AE_TIME) {
            Outcome = true;
            Status = AE_OK;
        }
    } else if (Walk->Opcode == AML_WAIT_OP) {
        Status = ExSystemWaitEvent(Operand1, Operand0);
        if (Status == AE_TIME) {
            Outcome = true;
            Status = AE_OK;
        }
    } else {
        Status = BadOpcode(Arg2Module, Walk->Opcode);
    }
    if (AslFailure(Status)) {
        UtRemoveReference(Result);
        return Trace.Exit(Status);
    }
    if (Outcome) Result->Integer.Value = Ones();
    SetResult(Walk, Result);
    return Trace.Exit(AE_OK);
}

// Handles operators with two operands and one target. Each case leaves a Result with one reference
// or a failure status, and the common end releases or stores it.
AslStatus ExOpcode_2A_1T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    OperandObject* Operand0 = Walk->Operands[0];
    OperandObject* Operand1 = Walk->Operands[1];
    OperandObject* Target = Walk->Operands[2];
    const uint16_t Opcode = Walk->Opcode;
    OperandObject* Result = nullptr;
    AslStatus Status = AE_OK;

    if ((PsGetOpcodeInfo(Opcode)->Flags & OpFlagMath) != 0) {
        Status = NewInteger(ExDoMathOp(Opcode, Operand0->Integer.Value, Operand1->Integer.Value), &Result);
    } else {
        switch (Opcode) {
            case AML_MOD_OP: {
                uint64_t Remainder = 0;
                // Mod stays apart from the math opcodes because it can fail: UtDivide refuses a
                // zero divisor, and then no result is created. No quotient is wanted, hence the
                // null pointer.
                Status = UtDivide(Operand0->Integer.Value, Operand1->Integer.Value, nullptr, &Remainder);
                if (AslSuccess(Status)) Status = NewInteger(Remainder, &Result);
                break;
            }
            case AML_CONCATENATE_OP:
                Status = ExDoConcatenate(Operand0, Operand1, &Result, Walk);
                break;
            case AML_CONCATENATERESTEMPLATE_OP:
                Status = ExConcatTemplate(Operand0, Operand1, &Result, Walk);
                break;
            case AML_TOSTRING_OP: {
                uint32_t Length = Operand0->Buffer.Length;
                // The comparison is made in 64 bits before the value is narrowed, so a count of
                // all ones means "up to the end" instead of being cut to some other number.
                if (Operand1->Integer.Value < Length) Length = static_cast<uint32_t>(Operand1->Integer.Value);
                const uint8_t* Bytes = Operand0->Buffer.Bytes;
                // The string ends at the first zero byte within the length. With 41 42 00 43 and
                // an unlimited count the length starts as 4, the zero is found at 2 and the result
                // is "AB".
                const void* Zero = Length != 0 ? std::memchr(Bytes, 0, Length) : nullptr;
                if (Zero != nullptr) Length = static_cast<uint32_t>(static_cast<const uint8_t*>(Zero) - Bytes);
                Result = UtCreateStringObject(Length);
                if (Result == nullptr) {
                    Status = AE_NO_MEMORY;
                } else if (Length != 0) {
                    std::memcpy(Result->String.Text, Bytes, Length);
                }
                break;
            }
            case AML_INDEX_OP: {
                const uint64_t Index = Operand1->Integer.Value;
                Result = UtCreateInternalObject(TypeReference);
                if (Result == nullptr) {
                    Status = AE_NO_MEMORY;
                    break;
                }
                Result->Reference.RefClass = RefClassIndex;
                uint64_t Limit = 0;
                // Strings and Buffers are both addressed by byte and share one target kind; a
                // Package is addressed by element. An index equal to the length is already
                // outside, so index 4 in a four-byte buffer fails.
                switch (Operand0->Type) {
                    case TypeString:
                        Limit = Operand0->String.Length;
                        if (Index >= Limit || (Index >> 32) != 0) Status = AE_AML_STRING_LIMIT;
                        Result->Reference.TargetKind = TypeBufferField;
                        break;
                    case TypeBuffer:
                        Limit = Operand0->Buffer.Length;
                        if (Index >= Limit || (Index >> 32) != 0) Status = AE_AML_BUFFER_LIMIT;
                        Result->Reference.TargetKind = TypeBufferField;
                        break;
                    case TypePackage:
                        Limit = Operand0->Package.Count;
                        if (Index >= Limit || (Index >> 32) != 0) {
                            Status = AE_AML_PACKAGE_LIMIT;
                        } else {
                            // Set only after the range check, because the address points into the
                            // element array. It lets a later DerefOf or store reach the element
                            // without searching again.
                            Result->Reference.Slot = &Operand0->Package.Elements[Index];
                        }
                        Result->Reference.TargetKind = TypePackage;
                        break;
                    default:
                        Status = AE_AML_INTERNAL;
                        break;
                }
                // At this point Target is still unset, so releasing the unfinished reference does
                // not touch the container's count.
                if (AslFailure(Status)) {
                    if (Status != AE_AML_INTERNAL) {
                        ReportException(Arg2Module, __LINE__, Status,
                                        "Index (0x%8.8X%8.8X) is beyond end of object",
                                        static_cast<uint32_t>(Index >> 32), static_cast<uint32_t>(Index));
                    }
                    break;
                }
                Result->Reference.Number = static_cast<uint32_t>(Index);
                Result->Reference.Target = Operand0;
                // The reference keeps its container alive, since Slot and Target point into or at
                // it and may be used long after the operand slot is released.
                UtAddReference(Operand0);
                break;
            }
            default:
                return Trace.Exit(BadOpcode(Arg2Module, Opcode));
        }
    }
    if (AslFailure(Status)) {
        UtRemoveReference(Result);
        return Trace.Exit(Status);
    }
    return Trace.Exit(StoreAndSetResult(Walk, Result, Target));
}

// Divide has two targets, for the remainder and the quotient, and returns the quotient: 17 by 5
// stores 2 in the first target and 3 in the second.
AslStatus ExOpcode_2A_2T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode != AML_DIVIDE_OP) return Trace.Exit(BadOpcode(Arg2Module, Walk->Opcode));
    uint64_t Quotient = 0;
    uint64_t Remainder = 0;
    AslStatus Status = UtDivide(Walk->Operands[0]->Integer.Value, Walk->Operands[1]->Integer.Value, &Quotient,
                                &Remainder);
    if (AslFailure(Status)) return Trace.Exit(Status);
    OperandObject* QuotientObject = nullptr;
    OperandObject* RemainderObject = nullptr;
    Status = NewInteger(Quotient, &QuotientObject);
    if (AslSuccess(Status)) Status = NewInteger(Remainder, &RemainderObject);
    // The remainder is stored first, so if both targets name the same place it ends up with the
    // quotient. When the second store fails, the first one has already taken effect.
    if (AslSuccess(Status)) Status = ExStore(RemainderObject, Walk->Operands[2], Walk);
    if (AslSuccess(Status)) Status = ExStore(QuotientObject, Walk->Operands[3], Walk);
    // The remainder is never the operator's result, so its object is released on each path from
    // here, while the quotient is released only on failure.
    UtRemoveReference(RemainderObject);
    if (AslFailure(Status)) {
        UtRemoveReference(QuotientObject);
        return Trace.Exit(Status);
    }
    SetResult(Walk, QuotientObject);
    return Trace.Exit(AE_OK);
}

AslStatus ExOpcode_3A_0T_0R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode != AML_FATAL_OP) return Trace.Exit(BadOpcode(Arg3Module, Walk->Opcode));
    // The three values are printed for debugging and the operator reports success, so execution
    // goes on after a Fatal.
    VELT_DEBUG_PRINT(DebugLevelInfo, "FatalOp: Type %X Code %X Arg %X <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<\n",
                     static_cast<uint32_t>(Walk->Operands[0]->Integer.Value),
                     static_cast<uint32_t>(Walk->Operands[1]->Integer.Value),
                     static_cast<uint32_t>(Walk->Operands[2]->Integer.Value));
    return Trace.Exit(AE_OK);
}

// Cuts a range out of a String or Buffer into a new object of the same type. An Integer source has
// become a Buffer during operand resolution, so 0x0201 from 0 with length 2 gives 01 02.
AslStatus ExOpcode_3A_1T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode != AML_MID_OP) return Trace.Exit(BadOpcode(Arg3Module, Walk->Opcode));
    OperandObject* Source = Walk->Operands[0];
    const uint64_t Index = Walk->Operands[1]->Integer.Value;
    uint32_t Length = static_cast<uint32_t>(Walk->Operands[2]->Integer.Value);
    if (Source->Type != TypeString && Source->Type != TypeBuffer) return Trace.Exit(AE_AML_OPERAND_TYPE);

    const uint32_t SourceLength = DataLength(Source);
    // A start at or behind the end gives an empty object, not an error. Index is 64 bits wide, so
    // the sum in the next test cannot wrap: for "abcde" from 1 with length 0xFFFFFFFF it is
    // 0x100000000, and the length becomes 5 - 1 = 4.
    if (Index >= SourceLength) {
        Length = 0;
    } else if (Index + Length > SourceLength || Index + Length > UINT32_MAX) {
        Length = SourceLength - static_cast<uint32_t>(Index);
    }
    OperandObject* Result =
        Source->Type == TypeString ? UtCreateStringObject(Length) : UtCreateBufferObject(Length);
    if (Result == nullptr) return Trace.Exit(AE_NO_MEMORY);
    if (Length != 0) {
        std::memcpy(Source->Type == TypeString ? static_cast<void*>(Result->String.Text)
                                               : static_cast<void*>(Result->Buffer.Bytes),
                    DataBytes(Source) + Index, Length);
    }
    Result->Flags |= ObjEvaluated;
    return Trace.Exit(StoreAndSetResult(Walk, Result, Walk->Operands[3]));
}

// Match returns the index of the first element, counted from the beginning of the package, that
// passes both tests. LoadTable is answered with AE_SUPPORT before any operand is read.
AslStatus ExOpcode_6A_0T_1R(WalkState* Walk) {
    VELT_TRACE_ENTRY_ARG(PsGetOpcodeName(Walk->Opcode));
    if (Walk->Opcode == AML_LOADTABLE_OP) return Trace.Exit(AE_SUPPORT);
    if (Walk->Opcode != AML_MATCH_OP) return Trace.Exit(BadOpcode(Arg6Module, Walk->Opcode));

    OperandObject* Package = Walk->Operands[0];
    const uint64_t Op1 = Walk->Operands[1]->Integer.Value;
    OperandObject* Object1 = Walk->Operands[2];
    const uint64_t Op2 = Walk->Operands[3]->Integer.Value;
    OperandObject* Object2 = Walk->Operands[4];
    const uint64_t Start = Walk->Operands[5]->Integer.Value;
    if (Op1 > 5 || Op2 > 5) {
        ReportError(Arg6Module, __LINE__, "Match operator out of range");
        return Trace.Exit(AE_AML_OPERAND_VALUE);
    }
    // The last valid start is Count - 1, so an empty package fails here for each start value.
    if (Start >= Package->Package.Count) {
        ReportError(Arg6Module, __LINE__, "Index (0x%8.8X%8.8X) beyond package end (0x%X)",
                    static_cast<uint32_t>(Start >> 32), static_cast<uint32_t>(Start), Package->Package.Count);
        return Trace.Exit(AE_AML_PACKAGE_LIMIT);
    }
    // One match test: the match object compared with the element.
    auto Test = [](uint64_t MatchOp, OperandObject* Element, OperandObject* MatchObject) {
        // Operator 0 accepts each element, so a search with one condition sets the other operator
        // to 0.
        if (MatchOp == 0) return true;
        bool Outcome = false;
        uint16_t Opcode = AML_LEQUAL_OP;
        bool Negate = false;
        // The match object is the left operand, so the element is converted to its type and the
        // relations appear mirrored: "element less than object" is tested as "object greater than
        // element". The "or equal" forms negate the opposite relation: operator 4 with object 2
        // rejects element 1, as 2 > 1 holds, and accepts element 2.
        switch (MatchOp) {
            case 1: Opcode = AML_LEQUAL_OP; break;
            case 2: Opcode = AML_LLESS_OP; Negate = true; break;
            case 3: Opcode = AML_LGREATER_OP; break;
            case 4: Opcode = AML_LGREATER_OP; Negate = true; break;
            default: Opcode = AML_LLESS_OP; break;
        }
        // An element that cannot be converted does not match. This returns before the negation,
        // which would otherwise turn the failure into a hit for operators 2 and 4.
        if (AslFailure(ExDoLogicalOp(Opcode, MatchObject, Element, &Outcome))) return false;
        return Negate ? !Outcome : Outcome;
    };
    // All ones stands for "no match", which differs from index 0, a valid hit.
    uint64_t Found = Ones();
    for (uint64_t I = Start; I < Package->Package.Count; ++I) {
        OperandObject* Element = Package->Package.Elements[I];
        // Empty elements and unresolved nodes are passed over, even when both operators are 0, but
        // they still count in the index that is returned.
        if (Element == nullptr || !IsOperand(Element)) continue;
        if (Test(Op1, Element, Object1) && Test(Op2, Element, Object2)) {
            Found = I;
            break;
        }
    }
    OperandObject* Result = nullptr;
    AslStatus Status = NewInteger(Found, &Result);
    if (AslFailure(Status)) return Trace.Exit(Status);
    SetResult(Walk, Result);
    return Trace.Exit(AE_OK);
}

// The order must follow the numbers of OpcodeType, because callers index the table with the type
// from the opcode row. It differs from the order in which the header declares the handlers.
const ExOpcodeHandler ExOpcodeHandlers[12] = {
    ExOpcode_0A_0T_1R, ExOpcode_1A_0T_0R, ExOpcode_1A_0T_1R, ExOpcode_1A_1T_0R,
    ExOpcode_1A_1T_1R, ExOpcode_2A_0T_0R, ExOpcode_2A_0T_1R, ExOpcode_2A_1T_1R,
    ExOpcode_2A_2T_1R, ExOpcode_3A_0T_0R, ExOpcode_3A_1T_1R, ExOpcode_6A_0T_1R,
};
// The handlers share one signature, so a swapped pair would compile and run the wrong operator.
// These checks pin positions where that is easy to get wrong, and the last one the number of
// entries.
static_assert(static_cast<uint32_t>(OpcodeType::Execute_1A_0T_1R) == 2);
static_assert(static_cast<uint32_t>(OpcodeType::Execute_1A_1T_0R) == 3);
static_assert(static_cast<uint32_t>(OpcodeType::Execute_6A_0T_1R) == 11);
static_assert(std::size(ExOpcodeHandlers) == OpcodeExecuteHandlerCount);

}  // namespace velt
