// engine/dsexec.h: the dispatcher's execution pass: the execute callbacks that
// turn ops into operands and results, the control operators (If, Else,
// While, Return, Break, Continue), result-use decisions, and the evaluation
// of deferred operands of buffers, packages, regions and buffer fields.
#pragma once
#include <cstdint>

#include "engine/status.h"

namespace velt {

struct NamespaceNode;
struct OperandObject;
struct ParseOp;
struct WalkState;

// Maximum number of completed runs of one While body.
inline constexpr uint32_t DsMaxLoopIterations = 0xFFFF;

// Set on an op once its value is on the result stack.
inline constexpr uint8_t ParseOpEvaluated = 0x10;

// The execution callbacks themselves, DsExecBeginOp and DsExecEndOp, are
// declared in engine/dispatcher.h beside the load-pass callbacks.

// Control operators.
AslStatus DsExecBeginControlOp(WalkState* Walk, ParseOp* Op);
AslStatus DsExecEndControlOp(WalkState* Walk, ParseOp* Op);
AslStatus DsGetPredicateValue(WalkState* Walk, OperandObject* ResultObject);

// Operand resolution for the current op, and the value of a name path.
AslStatus DsResolveOperands(WalkState* Walk);
AslStatus DsEvaluateNamePath(WalkState* Walk);

// Result use by the parent op.
bool DsIsResultUsed(ParseOp* Op, WalkState* Walk);
void DsDeleteResultIfNotUsed(ParseOp* Op, OperandObject* Result, WalkState* Walk);
bool DsDoImplicitReturn(OperandObject* ReturnObject, WalkState* Walk, bool AddReference);
void DsClearImplicitReturn(WalkState* Walk);

// Deferred arguments of objects created by the load passes.
AslStatus DsExecuteArguments(NamespaceNode* Node, NamespaceNode* ScopeNode, uint32_t AmlLength,
                             const uint8_t* AmlStart);
AslStatus DsGetBufferArguments(OperandObject* Buffer);
AslStatus DsGetPackageArguments(OperandObject* Package);

// Operand evaluation of declarations that take computed operands.
AslStatus DsEvalBufferFieldOperands(WalkState* Walk, ParseOp* Op);
AslStatus DsEvalRegionOperands(WalkState* Walk, ParseOp* Op);
AslStatus DsEvalTableRegionOperands(WalkState* Walk, ParseOp* Op);
AslStatus DsEvalBankFieldOperands(WalkState* Walk, ParseOp* Op);
AslStatus DsEvalDataObjectOperands(WalkState* Walk, ParseOp* Op, OperandObject* Object);
AslStatus DsInitBufferField(uint16_t AmlOpcode, OperandObject* Field, OperandObject* Buffer,
                            OperandObject* Offset, OperandObject* Length, OperandObject* Result);

}  // namespace velt
