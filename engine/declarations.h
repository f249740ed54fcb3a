// engine/declarations.h: AML name strings to internal names, the objects of
// named declarations (Alias, Event, Mutex, OperationRegion, Processor,
// PowerResource, Method), field-unit preparation, AML mutexes with their
// sync levels, the interpreter lock and the immediate system waits.
#pragma once
#include <cstdint>
#include <string>

#include "engine/status.h"

namespace velt {

struct NamespaceNode;
struct OperandObject;
struct ThreadState;
struct WalkState;

// ---------------------------------------------------------------------------
// Names in operands. Reads the name string at Aml (never at or past AmlEnd)
// into its internal form; Length gets the bytes consumed. Field types take a
// single NameSeg.
AslStatus ExGetNameString(uint8_t DataType, const uint8_t* Aml, const uint8_t* AmlEnd, std::string* InternalName,
                          uint32_t* Length);
// One NameSeg at *Aml appended to Name; *Aml moves past it. AE_CTRL_PENDING
// when the bytes do not start a name.
AslStatus ExNameSegment(const uint8_t** Aml, const uint8_t* AmlEnd, std::string* Name);

// ---------------------------------------------------------------------------
// Declarations. Operand 0 of the walk is the declared node; the others are
// the declaration's values in AML order.
AslStatus ExCreateAlias(WalkState* Walk);
AslStatus ExCreateEvent(WalkState* Walk);
AslStatus ExCreateMutex(WalkState* Walk);
AslStatus ExCreateRegion(const uint8_t* AmlStart, uint32_t AmlLength, uint8_t SpaceId, WalkState* Walk);
AslStatus ExCreateProcessor(WalkState* Walk);
AslStatus ExCreatePowerResource(WalkState* Walk);
AslStatus ExCreateMethod(const uint8_t* AmlStart, uint32_t AmlLength, WalkState* Walk);

// Address spaces above the predefined ones that are not reported as unknown.
inline constexpr uint8_t SpaceDataTable = 0x7E;
inline constexpr uint8_t SpaceFixedHardware = 0x7F;

// ---------------------------------------------------------------------------
// Fields.
struct FieldCreateInfo {
    NamespaceNode* RegionNode;
    NamespaceNode* FieldNode;
    NamespaceNode* RegisterNode;      // bank register or index register
    NamespaceNode* DataRegisterNode;  // data register of an IndexField
    NamespaceNode* ConnectionNode;
    const uint8_t* ResourceBuffer;
    uint32_t ResourceLength;
    uint32_t BankValue;
    uint32_t FieldBitPosition;
    uint32_t FieldBitLength;
    uint8_t FieldFlags;
    uint8_t Attribute;
    uint8_t FieldType;  // TypeRegionField, TypeBankField or TypeIndexField
    uint8_t AccessLength;
};

// Access width in bits for the access type in FieldFlags (bits 0-3), with
// the byte alignment of the object's type; AE_AML_OPERAND_VALUE when unknown.
AslStatus ExDecodeFieldAccess(const OperandObject* Object, uint8_t FieldFlags, uint32_t* ByteAlignment,
                              uint32_t* BitWidth);
AslStatus ExPrepCommonFieldObject(OperandObject* Object, uint8_t FieldFlags, uint8_t FieldAttribute,
                                  uint32_t FieldBitPosition, uint32_t FieldBitLength);
AslStatus ExPrepFieldValue(const FieldCreateInfo* Info);

// ---------------------------------------------------------------------------
// AML mutexes (never blocking).
AslStatus ExAcquireMutexObject(uint16_t Timeout, OperandObject* Mutex, ThreadState* Thread);
AslStatus ExAcquireMutex(OperandObject* Timeout, OperandObject* Mutex, WalkState* Walk);
AslStatus ExReleaseMutexObject(OperandObject* Mutex);
AslStatus ExReleaseMutex(OperandObject* Mutex, WalkState* Walk);
void ExReleaseAllMutexes(ThreadState* Thread);

// Waits, signals, stalls and sleeps return at once.
AslStatus ExSystemWaitSemaphore(uintptr_t Semaphore, uint16_t Timeout);
AslStatus ExSystemWaitMutex(uintptr_t Mutex, uint16_t Timeout);
AslStatus ExSystemSignalEvent(OperandObject* Event);
AslStatus ExSystemWaitEvent(OperandObject* Timeout, OperandObject* Event);
AslStatus ExSystemResetEvent(OperandObject* Event);
AslStatus ExSystemDoStall(uint32_t Microseconds);
AslStatus ExSystemDoSleep(uint64_t Milliseconds);

// Interpreter lock.
void ExEnterInterpreter();
void ExExitInterpreter();
void ExRelinquishInterpreter();
void ExReacquireInterpreter();

}  // namespace velt
