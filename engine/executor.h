// engine/executor.h: carries out AML operators on operand objects: operand
// checking and implicit conversion, the operator handlers by execution type,
// conversions between Integer, String and Buffer, stores into targets and
// the resolution of names and references to values.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct NamespaceNode;
struct OperandObject;
struct WalkState;

// Conversion kinds of ExConvertToString.
inline constexpr uint32_t ExConvertByteCopy = 0;
inline constexpr uint32_t ExExplicitHexString = 1;
inline constexpr uint32_t ExImplicitHexString = 2;
inline constexpr uint32_t ExExplicitDecimalString = 3;

// Base flags of ExConvertToInteger: 16 for implicit conversion, 0 for the
// ToInteger rules (decimal, or hexadecimal with a 0x prefix).
inline constexpr uint32_t ExImplicitIntegerBase = 16;
inline constexpr uint32_t ExToIntegerBase = 0;

// Integer truncation for tables with 32-bit integers: clears the high half of
// an Integer when IntegerByteWidth is 4; true when it did.
bool ExTruncateFor32bitTable(OperandObject* Object);

// ---------------------------------------------------------------------------
// Conversions. The result is the object itself when no conversion is needed,
// otherwise a new object with one reference that the caller owns.
AslStatus ExConvertToInteger(OperandObject* Object, OperandObject** Result, uint32_t BaseFlag);
AslStatus ExConvertToBuffer(OperandObject* Object, OperandObject** Result);
AslStatus ExConvertToString(OperandObject* Object, OperandObject** Result, uint32_t Kind);
// Implicit conversion of a source before it is stored over an object of
// DestinationType, by the target requirement of the walk's current opcode.
AslStatus ExConvertToTargetType(uint8_t DestinationType, OperandObject* Source, OperandObject** Result,
                                WalkState* Walk);

// ---------------------------------------------------------------------------
// Operand resolution. StackTop points at the last operand of the opcode;
// the operands below it are checked and converted in place.
AslStatus ExResolveOperands(uint16_t Opcode, OperandObject** StackTop, WalkState* Walk);
// Replaces a stack entry (operand object or namespace node) by its value.
AslStatus ExResolveToValue(OperandObject** StackEntry, WalkState* Walk);
// Replaces a node by its value (the entry may hold the node or the value).
AslStatus ExResolveNodeToValue(NamespaceNode** NodeEntry, WalkState* Walk);
// Follows references to the final object: its type and the object itself
// (nothing for an empty slot). Used by ObjectType and SizeOf.
AslStatus AcpiExResolveMultiple(WalkState* Walk, OperandObject* Operand, uint8_t* Type, OperandObject** Object);
// Debug dump of operands (printed only with the exec debug level).
void ExDumpOperand(const OperandObject* Object, uint32_t Depth);
void ExDumpOperands(OperandObject** Operands, const char* OpcodeName, uint32_t Count);

// ---------------------------------------------------------------------------
// Operator handlers, one per execution type; operands are in Walk->Operands.
AslStatus ExOpcode_0A_0T_1R(WalkState* Walk);
AslStatus ExOpcode_1A_0T_0R(WalkState* Walk);
AslStatus ExOpcode_1A_1T_0R(WalkState* Walk);
AslStatus ExOpcode_1A_1T_1R(WalkState* Walk);
AslStatus ExOpcode_1A_0T_1R(WalkState* Walk);
AslStatus ExOpcode_2A_0T_0R(WalkState* Walk);
AslStatus ExOpcode_2A_0T_1R(WalkState* Walk);
AslStatus ExOpcode_2A_1T_1R(WalkState* Walk);
AslStatus ExOpcode_2A_2T_1R(WalkState* Walk);
AslStatus ExOpcode_3A_0T_0R(WalkState* Walk);
AslStatus ExOpcode_3A_1T_1R(WalkState* Walk);
AslStatus ExOpcode_6A_0T_1R(WalkState* Walk);

using ExOpcodeHandler = AslStatus (*)(WalkState* Walk);
// Handlers indexed by execution types 0 to 11.
extern const ExOpcodeHandler ExOpcodeHandlers[12];

// Pieces of the handlers.
uint64_t ExDoMathOp(uint16_t Opcode, uint64_t Integer0, uint64_t Integer1);
AslStatus ExDoLogicalNumericOp(uint16_t Opcode, uint64_t Integer0, uint64_t Integer1, bool* Result);
AslStatus ExDoLogicalOp(uint16_t Opcode, OperandObject* Operand0, OperandObject* Operand1, bool* Result);
AslStatus ExDoConcatenate(OperandObject* Operand0, OperandObject* Operand1, OperandObject** Result, WalkState* Walk);
AslStatus ExConcatTemplate(OperandObject* Operand0, OperandObject* Operand1, OperandObject** Result,
                           WalkState* Walk);
// A new reference of class RefOf or Named Object to an operand.
AslStatus ExGetObjectReference(OperandObject* Object, OperandObject** Result, WalkState* Walk);

// ---------------------------------------------------------------------------
// Stores.
AslStatus ExStore(OperandObject* Source, OperandObject* Destination, WalkState* Walk);
AslStatus ExStoreObjectToNode(OperandObject* Source, NamespaceNode* Node, WalkState* Walk);
AslStatus ExStoreObjectToIndex(OperandObject* Source, OperandObject* IndexReference, WalkState* Walk);
// NewObject receives the object the destination should now hold: the
// destination itself when it was updated in place, else a new object with
// one reference, or the source (no reference added) when it is used as is.
AslStatus ExStoreObjectToObject(OperandObject* Source, OperandObject* Destination, OperandObject** NewObject,
                                WalkState* Walk);
AslStatus ExResolveObject(OperandObject** Source, uint8_t TargetType, WalkState* Walk);
AslStatus ExStoreBufferToBuffer(const OperandObject* Source, OperandObject* Target);
AslStatus ExStoreStringToString(const OperandObject* Source, OperandObject* Target);

}  // namespace velt
