// engine/dispatcher.h: the dispatcher's load passes (pass 1 enters names,
// pass 2 creates objects), walk initialisation, operands and objects built
// from parse ops, field declarations and the complete parse of a table.
#pragma once
#include <cstdint>

#include "engine/status.h"
#include "engine/walkstate.h"

namespace velt {

struct NamespaceNode;
struct OperandObject;
struct ParseOp;

// Caller's parameters and result slot of an evaluation.
struct EvaluateInfo {
    OperandObject** Parameters;
    OperandObject* ReturnObject;
};

AslStatus DsInitAmlWalk(WalkState* Walk, ParseOp* Op, NamespaceNode* MethodNode, const uint8_t* AmlStart,
                        uint32_t AmlLength, EvaluateInfo* Info, uint8_t PassNumber);

// Load pass callbacks.
AslStatus DsLoad1BeginOp(WalkState* Walk, ParseOp** OutOp);
AslStatus DsLoad1EndOp(WalkState* Walk);
AslStatus DsLoad2BeginOp(WalkState* Walk, ParseOp** OutOp);
AslStatus DsLoad2EndOp(WalkState* Walk);

// The execution pair (engine/dswexec.cpp).
AslStatus DsExecBeginOp(WalkState* Walk, ParseOp** OutOp);
AslStatus DsExecEndOp(WalkState* Walk);

// Names met by Scope() that do not exist yet are reported here (the
// disassembler keeps them as External declarations); may be left empty.
extern void (*DsExternalNameHandler)(const char* InternalPath, uint8_t Type);

// Operands.
AslStatus DsCreateOperand(WalkState* Walk, ParseOp* Arg, uint32_t ArgIndex);
AslStatus DsCreateOperands(WalkState* Walk, ParseOp* FirstArg);

// Objects from ops.
AslStatus DsBuildInternalObject(WalkState* Walk, ParseOp* Op, OperandObject** Object);
AslStatus DsBuildInternalBufferObj(WalkState* Walk, ParseOp* Op, uint32_t BufferLength, OperandObject** Object);
AslStatus DsBuildInternalPackageObj(WalkState* Walk, ParseOp* Op, uint32_t ElementCount, OperandObject** Object);
AslStatus DsCreateNode(WalkState* Walk, NamespaceNode* Node, ParseOp* Op);
AslStatus DsInitObjectFromOp(WalkState* Walk, ParseOp* Op, uint16_t Opcode, OperandObject** Object);

// Fields.
AslStatus DsInitFieldObjects(ParseOp* Op, WalkState* Walk);
AslStatus DsCreateField(ParseOp* Op, NamespaceNode* RegionNode, WalkState* Walk);
AslStatus DsCreateIndexField(ParseOp* Op, NamespaceNode* RegionNode, WalkState* Walk);
AslStatus DsCreateBankField(ParseOp* Op, NamespaceNode* RegionNode, WalkState* Walk);
AslStatus DsCreateBufferField(ParseOp* Op, WalkState* Walk);

// Load pass 1 or 2 over the AML of a table in the root table list.
AslStatus NsOneCompleteParse(uint32_t PassNumber, uint32_t TableIndex);
// Both load passes over a table image held by the caller (which must
// outlive the namespace built from it).
AslStatus NsParseTableImage(const uint8_t* Table, uint32_t Length, uint8_t OwnerId, uint32_t PassNumber);

}  // namespace velt
