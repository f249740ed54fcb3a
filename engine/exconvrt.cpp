// engine/exconvrt.cpp: conversions between Integer, String and Buffer objects,
// the implicit conversion before a store, and the 32-bit truncation.
#include <cstdio>
#include <cstring>

#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/executor.h"
#include "engine/objects.h"
#include "engine/walkstate.h"

namespace velt {

namespace {

constexpr const char* ModuleName = "exconvrt";
constexpr uint32_t ModuleComponent = ComponentExecutor;

// Indexed by a 4-bit value, so callers shift or mask down to 0..15 first; converted text uses
// upper-case A to F.
constexpr char HexDigits[] = "0123456789ABCDEF";

// Decimal digits of a value into Text (at most 20 characters); returns the count.
uint32_t DecimalDigits(uint64_t Value, char* Text) {
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits.
    char Reverse[20];
    uint32_t Count = 0;
    // Testing after the first pass makes zero yield one digit, "0", rather than an empty text.
    do {
        Reverse[Count++] = static_cast<char>('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    for (uint32_t I = 0; I < Count; ++I) Text[I] = Reverse[Count - 1 - I];
    return Count;
}

}  // namespace

// Changes the object in place and returns true only if the value really changed. With a 4-byte
// integer width 0x100000005 becomes 5 and gives true, while 0xFFFFFFFF stays as it is and gives
// false. Null, a record that is not an operand and a non-integer all give false, so callers need
// not check first.
bool ExTruncateFor32bitTable(OperandObject* Object) {
    if (Object == nullptr || UtGetDescriptorType(Object) != RecordKindOperand || Object->Type != TypeInteger) {
        return false;
    }
    if (IntegerByteWidth == 4 && Object->Integer.Value > UINT32_MAX) {
        Object->Integer.Value &= UINT32_MAX;
        return true;
    }
    return false;
}

// An object that is already an integer comes back as the same pointer with no reference added
// here, while strings and buffers produce a new object. Callers must compare *Result with Object
// before releasing either one. On failure *Result is left untouched. BaseFlag matters for strings
// only.
AslStatus ExConvertToInteger(OperandObject* Object, OperandObject** Result, uint32_t BaseFlag) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Object));
    if (Object == nullptr || Result == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    uint64_t Value = 0;
    switch (Object->Type) {
        case TypeInteger:
            *Result = Object;
            return Trace.Exit(AE_OK);
        case TypeString: {
            AslStatus Status = UtStroul64(Object->String.Text, BaseFlag, &Value);
            if (AslFailure(Status)) return Trace.Exit(Status);
            break;
        }
        case TypeBuffer: {
            // An empty buffer has no bytes to form a number from, so it is an error and not zero.
            if (Object->Buffer.Length == 0) return Trace.Exit(AE_AML_BUFFER_LIMIT);
            uint32_t Count = Object->Buffer.Length < IntegerByteWidth ? Object->Buffer.Length : IntegerByteWidth;
            // The first byte is the least significant: bytes 34 12 give 0x1234. Bytes past the
            // integer width are ignored. The cast has to come before the shift, because shifting a
            // promoted int by 32 or more is undefined.
            for (uint32_t I = 0; I < Count; ++I) Value |= static_cast<uint64_t>(Object->Buffer.Bytes[I]) << (I * 8);
            break;
        }
        default:
            return Trace.Exit(AE_TYPE);
    }
    OperandObject* Integer = UtCreateIntegerObject(Value);
    if (Integer == nullptr) return Trace.Exit(AE_NO_MEMORY);
    VELT_DEBUG_PRINT(DebugLevelExec, "Converted value: %8.8X%8.8X\n", static_cast<uint32_t>(Value >> 32),
                     static_cast<uint32_t>(Value));
    // A parsed string can exceed 32 bits even when the integer width is 4; the buffer path is
    // already limited by Count. The debug line above shows the value before this cut.
    ExTruncateFor32bitTable(Integer);
    *Result = Integer;
    return Trace.Exit(AE_OK);
}

// As with the integer conversion, a buffer is returned as the same object and the other types as a
// new one, with *Result written only on success.
AslStatus ExConvertToBuffer(OperandObject* Object, OperandObject** Result) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Object));
    if (Object == nullptr || Result == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    OperandObject* Buffer = nullptr;
    switch (Object->Type) {
        case TypeBuffer:
            *Result = Object;
            return Trace.Exit(AE_OK);
        case TypeInteger: {
            Buffer = UtCreateBufferObject(IntegerByteWidth);
            if (Buffer == nullptr) return Trace.Exit(AE_NO_MEMORY);
            // Lowest byte first, the reverse of the buffer-to-integer loop: 0x1234 at width 4
            // becomes 34 12 00 00.
            for (uint32_t I = 0; I < IntegerByteWidth; ++I) {
                Buffer->Buffer.Bytes[I] = static_cast<uint8_t>(Object->Integer.Value >> (I * 8));
            }
            break;
        }
        case TypeString: {
            // Length + 1 would wrap to zero here and allocate a buffer too small for the copy.
            if (Object->String.Length == UINT32_MAX) return Trace.Exit(AE_AML_BUFFER_LIMIT);
            // The buffer is one byte longer than the text, so "AB" gives three bytes. The copy
            // below fills only the characters and leaves the last byte as the creation call set
            // it.
            Buffer = UtCreateBufferObject(Object->String.Length + 1);
            if (Buffer == nullptr) return Trace.Exit(AE_NO_MEMORY);
            // An empty string may have no text pointer, and memcpy must not be given null even for
            // zero bytes.
            if (Object->String.Length != 0) {
                std::memcpy(Buffer->Buffer.Bytes, Object->String.Text, Object->String.Length);
            }
            break;
        }
        default:
            return Trace.Exit(AE_TYPE);
    }
    // Only newly built buffers reach this line; a source returned unchanged keeps its flags.
    Buffer->Flags |= ObjEvaluated;
    *Result = Buffer;
    return Trace.Exit(AE_OK);
}

// Kind selects the format. For an integer, any Kind other than ExExplicitDecimalString means hex,
// but a buffer accepts just the three kinds listed and fails with AE_BAD_PARAMETER otherwise. A
// string ignores Kind and is returned as the same object.
AslStatus ExConvertToString(OperandObject* Object, OperandObject** Result, uint32_t Kind) {
    VELT_TRACE_ENTRY_ARG(static_cast<const void*>(Object));
    if (Object == nullptr || Result == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    OperandObject* String = nullptr;
    switch (Object->Type) {
        case TypeString:
            *Result = Object;
            return Trace.Exit(AE_OK);
        case TypeInteger: {
            // Room for 20 decimal digits, or for the 16 hex digits of an 8-byte integer.
            char Text[24];
            uint32_t Length;
            if (Kind == ExExplicitDecimalString) {
                Length = DecimalDigits(Object->Integer.Value, Text);
            } else {
                // Hex text has a fixed width with leading zeros kept: 0x1A at width 4 becomes
                // "0000001A".
                Length = 2 * IntegerByteWidth;
                for (uint32_t I = 0; I < Length; ++I) {
                    // The highest nibble goes first: with Length 8 the shift runs 28, 24, down to
                    // 0.
                    Text[I] = HexDigits[(Object->Integer.Value >> ((Length - 1 - I) * 4)) & 0xF];
                }
            }
            String = UtCreateStringObject(Length);
            if (String == nullptr) return Trace.Exit(AE_NO_MEMORY);
            std::memcpy(String->String.Text, Text, Length);
            break;
        }
        case TypeBuffer: {
            const uint32_t Count = Object->Buffer.Length;
            const uint8_t* Bytes = Object->Buffer.Bytes;
            char Separator;
            // Kept in 64 bits so that three times a large Count cannot wrap before the limit
            // check.
            uint64_t Length = 0;
            switch (Kind) {
                case ExExplicitHexString:
                    Separator = ',';
                    Length = static_cast<uint64_t>(Count) * 3;
                    break;
                case ExImplicitHexString:
                    Separator = ' ';
                    Length = static_cast<uint64_t>(Count) * 3;
                    break;
                case ExExplicitDecimalString:
                    Separator = ',';
                    for (uint32_t I = 0; I < Count; ++I) {
                        // Each byte counts its digits plus one separator. Bytes 5, 10 and 200 add
                        // 2 + 3 + 4 = 9, and dropping the last separator leaves 8, the length of
                        // "5,10,200".
                        Length += Bytes[I] >= 100 ? 4 : Bytes[I] >= 10 ? 3 : 2;
                    }
                    break;
                default:
                    return Trace.Exit(AE_BAD_PARAMETER);
            }
            // The test keeps an empty buffer at length zero instead of wrapping; it becomes an
            // empty string.
            if (Length != 0) --Length;  // no separator after the last byte
            if (Length >= UINT32_MAX) return Trace.Exit(AE_AML_STRING_LIMIT);
            String = UtCreateStringObject(static_cast<uint32_t>(Length));
            if (String == nullptr) return Trace.Exit(AE_NO_MEMORY);
            char* Out = String->String.Text;
            // This loop must write exactly the number of characters counted above, since Out is
            // not checked against the allocation. A change to the format has to be made in both
            // places.
            for (uint32_t I = 0; I < Count; ++I) {
                if (I != 0) *Out++ = Separator;
                if (Kind == ExExplicitDecimalString) {
                    Out += DecimalDigits(Bytes[I], Out);
                } else {
                    *Out++ = HexDigits[Bytes[I] >> 4];
                    *Out++ = HexDigits[Bytes[I] & 0xF];
                }
            }
            break;
        }
        default:
            return Trace.Exit(AE_TYPE);
    }
    *Result = String;
    return Trace.Exit(AE_OK);
}

// Decides from the operator's operand requirement whether a store converts at all; only
// NeedTargetRef does. *Result starts as Source, so every path without a conversion hands the
// source back. A caller that gets a different pointer has received a new object.
AslStatus ExConvertToTargetType(uint8_t DestinationType, OperandObject* Source, OperandObject** Result,
                                WalkState* Walk) {
    VELT_TRACE_ENTRY();
    if (Source == nullptr || Result == nullptr) return Trace.Exit(AE_BAD_PARAMETER);
    *Result = Source;
    const uint16_t Opcode = Walk != nullptr ? Walk->Opcode : 0;
    // The row already held by the walk is preferred; otherwise it is looked up by opcode, with 0
    // standing in when there is no walk.
    const OpcodeInfo* Row = Walk != nullptr && Walk->OpRow != nullptr ? Walk->OpRow : PsGetOpcodeInfo(Opcode);
    const uint8_t Requirement = GetArgType(Row->RequiredOperandTypes);
    AslStatus Status = AE_OK;
    switch (Requirement) {
        case NeedIntegerRef:
        case NeedFixedTarget:
        case NeedSimpleTarget:
            // This only traces a type mismatch. The source is still stored unconverted and the
            // status stays AE_OK.
            if (DestinationType != Source->Type && DestinationType != TypeRegionField) {
                VELT_DEBUG_PRINT(DebugLevelInfo, "Explicit operator, will store (%s) over existing type (%s)\n",
                                 UtGetObjectTypeName(Source), UtGetTypeName(DestinationType));
            }
            break;
        case NeedReference:
            break;
        case NeedTargetRef:
            switch (DestinationType) {
                case TypeInteger:
                case TypeBufferField:
                case TypeBankField:
                case TypeIndexField:
                    // The field types share the integer case, so a string or buffer source is
                    // turned into a number before it is written to a field.
                    Status = ExConvertToInteger(Source, Result, ExImplicitIntegerBase);
                    break;
                case TypeString:
                    Status = ExConvertToString(Source, Result, ExImplicitHexString);
                    break;
                case TypeBuffer:
                    Status = ExConvertToBuffer(Source, Result);
                    break;
                default:
                    ReportError(ModuleName, __LINE__, "Bad destination type during conversion: 0x%X",
                                static_cast<uint32_t>(DestinationType));
                    Status = AE_AML_INTERNAL;
                    break;
            }
            break;
        default:
            ReportError(ModuleName, __LINE__, "Unknown Target type ID 0x%X AmlOpcode 0x%X DestType %s",
                        static_cast<uint32_t>(Requirement), static_cast<uint32_t>(Opcode),
                        UtGetTypeName(DestinationType));
            Status = AE_AML_INTERNAL;
            break;
    }
    // A source that cannot take the destination's type is stored as it is.
    if (Status == AE_TYPE) {
        *Result = Source;
        // Only AE_TYPE is absorbed. Other failures, such as AE_NO_MEMORY or an empty buffer bound
        // for an integer, still reach the caller.
        Status = AE_OK;
    }
    return Trace.Exit(Status);
}

}  // namespace velt
