// backend/opcodes.h: the keyword-to-AML map, opcode selection for every parse
// node, the shortest integer encodings and the integer width of the table.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/status.h"

namespace velt {

struct ParseOp;

// Internal AML codes: node shapes the code generator knows how to write.
inline constexpr uint16_t RawByte = 0xAA01;
inline constexpr uint16_t RawWord = 0xAA02;
inline constexpr uint16_t RawDword = 0xAA04;
inline constexpr uint16_t RawQword = 0xAA08;
inline constexpr uint16_t RawBuffer = 0xAA0B;
inline constexpr uint16_t RawChain = 0xAA0C;
inline constexpr uint16_t PackageLengthOnly = 0xAA10;
inline constexpr uint16_t DefaultArg = 0xDDDD;
inline constexpr uint16_t Unassigned = 0xEEEE;

// The AML ExtendedAccessField byte that replaces an AccessAs opcode.
inline constexpr uint16_t AmlExtendedAccessField = 0x03;

// Type bits of TypeMask: the ACPI object types an operator yields.
inline constexpr uint32_t TypeMaskInteger = 0x1;
inline constexpr uint32_t TypeMaskString = 0x2;
inline constexpr uint32_t TypeMaskBuffer = 0x4;
inline constexpr uint32_t TypeMaskPackage = 0x8;
inline constexpr uint32_t TypeMaskFieldUnit = 0x10;
inline constexpr uint32_t TypeMaskDevice = 0x20;
inline constexpr uint32_t TypeMaskEvent = 0x40;
inline constexpr uint32_t TypeMaskMethod = 0x80;
inline constexpr uint32_t TypeMaskMutex = 0x100;
inline constexpr uint32_t TypeMaskRegion = 0x200;
inline constexpr uint32_t TypeMaskPower = 0x400;
inline constexpr uint32_t TypeMaskProcessor = 0x800;
inline constexpr uint32_t TypeMaskThermal = 0x1000;
inline constexpr uint32_t TypeMaskBufferField = 0x2000;
inline constexpr uint32_t TypeMaskDdbHandle = 0x4000;
inline constexpr uint32_t TypeMaskDebugObject = 0x8000;
inline constexpr uint32_t TypeMaskReference = 0x10000;
inline constexpr uint32_t TypeMaskResource = 0x20000;
inline constexpr uint32_t TypeMaskAnyObject = 0x1FFFF;
// Integer, String, Buffer, Package, DdbHandle, Reference: what Store and friends yield.
inline constexpr uint32_t TypeMaskData = 0x1400F;

// One row of the keyword map.
struct KeywordMapEntry {
    uint32_t DefaultValue;
    uint32_t TypeMask;
    uint16_t AmlCode;
    uint8_t MapFlags;
};

// The map row of a keyword, or none for codes without a row.
const KeywordMapEntry* CodeMapEntry(uint16_t Keyword);
// The keyword's name without its "PARSEOP_" prefix ("" for unknown codes).
const char* CodeKeywordName(uint16_t Keyword);
// Changes a node's keyword and refreshes its debug name.
void CodeSetKeyword(ParseOp* Op, uint16_t Keyword);

// Sets the engine's integer width (IntegerByteWidth, 4 or 8) from -r or the
// DefinitionBlock revision of Root (nothing happens without a tree).
void CodeSetIntegerWidth(ParseOp* Root);

// Post-order callback for "Generate AML opcodes": opcode, then operands.
AslStatus CodeAssignWalk(ParseOp* Op, uint32_t Level, void* Context);
// Opcode and type of one node, with the keyword rewrites.
void CodeAssignOpcode(ParseOp* Op);
// Chooses the encoding of an integer node; returns its data size 1, 2, 4 or 8.
uint32_t CodeChooseIntegerSize(ParseOp* Op);
// Post-order callback for the opcode update after constant folding.
AslStatus CodeRevisitPackagesWalk(ParseOp* Op, uint32_t Level, void* Context);

// Whole-tree phases.
void CodeGenerateOpcodes(ParseOp* Root);
void CodeUpdateOpcodes(ParseOp* Root);

// Conversions, also usable on their own.
// Packs a "UUUXXXX" EISA ID into the value whose little-endian bytes are the
// AML bytes; false when the string has the wrong form.
bool CodeEisaIdToValue(std::string_view Id, uint32_t* Value);
// Converts "aabbccdd-eeff-gghh-iijj-kkllmmnnoopp" into the 16 bytes of the
// ACPI UUID layout; false (bytes untouched) when the string has the wrong form.
bool CodeUuidToBytes(std::string_view Uuid, uint8_t Bytes[16]);

}  // namespace velt
