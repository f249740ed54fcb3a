// disassembler/resource_internal.h: helpers shared by the printers of the
// resource descriptor families.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/resource_catalog.h"
#include "frontend/resource_keywords.h"
#include "frontend/resource_macros.h"
#include "engine/status.h"
#include "engine/tables.h"

namespace velt {

struct ParseOp;

// One descriptor handed to a printer: its bytes (header included), its total
// length as validated by the template walk, the nesting level and its name
// (four characters, or none).
struct DmDescriptor {
    const uint8_t* Bytes = nullptr;
    uint32_t Length = 0;
    uint32_t Level = 0;
    const char* Name = nullptr;
};

// Tagged fields of GPIO descriptors where the catalog puts them (looked up
// while compiling; a missing tag stops the build), and the value of one in a
// descriptor.
consteval RsTagField DmGpioField(const char* Tag, uint8_t Type) { return RsTagOf(RsIndex::Gpio, Tag, Type); }
inline uint32_t DmField(const uint8_t* B, const RsTagField& F) { return static_cast<uint32_t>(RsFieldValue(B, F)); }

// The little-endian field of Size bytes (1, 2, 4 or 8) at Field.
inline uint64_t DmReadValue(const uint8_t* Field, uint32_t Size) {
    switch (Size) {
        case 1: return Field[0];
        case 2: return ReadU16Le(Field);
        case 4: return ReadU32Le(Field);
        default: return ReadU64Le(Field);
    }
}

// One value a line at Level: the value, a comma and a comment with its role.
void DmValue8(uint32_t Level, uint32_t Value, const char* Role);
void DmValue16(uint32_t Level, uint32_t Value, const char* Role);
void DmValue32(uint32_t Level, uint32_t Value, const char* Role);
void DmValue64(uint32_t Level, uint64_t Value, const char* Role);
// The descriptor name as the last macro argument (nothing when it has none).
void DmDescriptorName(const DmDescriptor& D);
// A quoted string of at most Length bytes, up to its NUL.
void DmSourceString(const uint8_t* Text, uint32_t Length);
// The optional resource source of an address or interrupt descriptor, whose
// index byte would be at Offset: "0x%2.2X, \"...\", " or ",, ".
void DmOptionalSource(const DmDescriptor& D, uint32_t Offset);
// The arguments of a macro printed on its line, each with its separator: a
// flag's keyword, a value in hex, the name, and for skipped arguments the
// optional resource source whose index byte would be at SourceAt.
void DmInlineArguments(const DmDescriptor& D, const RsArgSpec* Args, uint8_t Count, uint32_t SourceAt);
// The value of a macro argument in a descriptor: an integer field, or a
// flag (as wide as its tagged field, else as its keyword group needs).
uint64_t DmArgumentValue(const uint8_t* Bytes, const RsArgSpec& Arg);
// True when every argument with a keyword group has a keyword for its value.
bool DmArgumentsHaveKeywords(const uint8_t* Bytes, const RsArgSpec* Args, uint32_t Count);
// A brace-enclosed list of data bytes at Level.
void DmDataBytes(const uint8_t* Bytes, uint32_t Length, uint32_t Level);

// Printers, by family.
void DmStartDependentDescriptor(const DmDescriptor& D);
// A descriptor of a regular macro, printed from the macro's row.
void DmRegularDescriptor(const DmDescriptor& D);
void DmVendorSmallDescriptor(const DmDescriptor& D);
void DmVendorLargeDescriptor(const DmDescriptor& D);
// Word, DWord, QWord and Extended address descriptors, from the macro rows.
void DmAddressDescriptor(const DmDescriptor& D);
void DmInterruptDescriptor(const DmDescriptor& D);
void DmGpioDescriptor(const DmDescriptor& D);
void DmSerialBusDescriptor(const DmDescriptor& D);
void DmPinDescriptor(const DmDescriptor& D);
void DmClockInputDescriptor(const DmDescriptor& D);

// The variable parts of a pin descriptor, found through its offset fields:
// Valid when they lie in order inside the descriptor (pin table right after
// the fixed part, vendor data up to its end).
struct DmPinPartList {
    bool Valid = false;
    uint32_t Pins = 0;  // number of pin entries
    uint32_t Source = 0, SourceLength = 0;
    uint32_t Label = 0, LabelLength = 0;
    uint32_t Vendor = 0, VendorLength = 0;
};
DmPinPartList DmPinParts(const uint8_t* Bytes, uint32_t Length, const RsPinLayout& Layout);

// Layout checks beyond the walk's length rules: false when a descriptor's own
// offsets or counts point outside it, so that its printer could not show it.
bool DmDescriptorFits(const uint8_t* Bytes, uint32_t Length, uint8_t ResourceIndex);
// False when the macro printed for a descriptor that fits would not compile
// back to the same bytes (Named: the descriptor prints with a name).
bool DmDescriptorCompiles(const uint8_t* Bytes, uint32_t Length, uint8_t ResourceIndex, bool Named);

// The template test of a Buffer op. A descriptor prints with a name when
// AllNamed is set, or when Named (called with its offset) says so.
AslStatus DmCheckResourceTemplate(ParseOp* BufferOp, bool AllNamed,
                                  const std::function<bool(uint32_t)>& Named = nullptr);
// Generated name of the descriptor at Offset of the template whose bytes
// start at TemplateBytes, or none.
const char* DmTemplateDescriptorName(const uint8_t* TemplateBytes, uint32_t Offset);
// The next generated descriptor name of the run into Name (five bytes).
void DmNextDescriptorName(char* Name);
// Resource tag at bit Bit of a descriptor, or none.
const char* DmGetResourceTag(const uint8_t* Bytes, uint32_t Length, uint8_t ResourceIndex, uint32_t Bit);

}  // namespace velt
