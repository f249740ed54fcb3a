// frontend/resource_macros.h: how the arguments of the resource macros land
// in their descriptors (field, default, tag), and for the regular macros -
// a fixed layout, one keyword flag and plain values - the whole macro as one
// row: the compiler builds the descriptor from the row, and the disassembler
// prints it from the same row (the keyword group of the flag and the role
// comment of each value).
#pragma once
#include <cstdint>

#include "engine/resource_catalog.h"
#include "frontend/keywords.h"
#include "frontend/resource_keywords.h"

namespace velt {

// How one macro argument lands in the descriptor.
enum class RsKind : uint8_t {
    Skip,  // consumed by the builder itself; nothing written here
    Int,   // the value, Size bytes little-endian at Byte
    Bits,  // value << Shift ORed into the Size bytes at Byte
    Name,  // the DescriptorName
};

struct RsArgSpec {
    RsKind Kind = RsKind::Skip;
    uint8_t Byte = 0;
    uint8_t Shift = 0;
    uint8_t Size = 1;
    const char* Tag = nullptr;  // resource tag name, or none
    uint16_t TagBit = 0;        // tag position in bits within the descriptor
    uint8_t TagWidth = 0;
    bool HasDefault = false;
    uint32_t Default = 0;  // bits written for an omitted argument
    const RsKeywordGroup* Group = nullptr;  // keywords of a flag, for printing
    const char* Role = nullptr;             // comment of a printed value

    // The same argument with its printing.
    constexpr RsArgSpec Printed(const RsKeywordGroup& Keywords) const {
        RsArgSpec A = *this;
        A.Group = &Keywords;
        return A;
    }
    constexpr RsArgSpec Printed(const char* ValueRole) const {
        RsArgSpec A = *this;
        A.Role = ValueRole;
        return A;
    }
};

constexpr RsArgSpec RsSkip() { return {}; }
constexpr RsArgSpec RsName() { return {RsKind::Name}; }
constexpr RsArgSpec RsInt(uint8_t Byte, uint8_t Size, const char* Tag = nullptr) {
    return {RsKind::Int, Byte, 0, Size, Tag, static_cast<uint16_t>(Byte * 8), static_cast<uint8_t>(Tag ? Size * 8 : 0)};
}
constexpr RsArgSpec RsBits(uint8_t Byte, uint8_t Shift, const char* Tag, uint8_t TagWidth, bool HasDefault = false,
                           uint32_t Default = 0, uint8_t Size = 1) {
    return {RsKind::Bits, Byte, Shift, Size, Tag, static_cast<uint16_t>(Byte * 8 + Shift), TagWidth, HasDefault,
            Default};
}

// The same, placed by the catalog row of a tagged field: an integer the width
// of the field, or bits ORed into Size bytes.
constexpr RsArgSpec RsInt(const RsTagField& F) {
    return {RsKind::Int, static_cast<uint8_t>(F.Bit / 8), 0, static_cast<uint8_t>(F.Width / 8), F.Tag, F.Bit, F.Width};
}
constexpr RsArgSpec RsBits(const RsTagField& F, bool HasDefault = false, uint32_t Default = 0, uint8_t Size = 1) {
    return {RsKind::Bits, static_cast<uint8_t>(F.Bit / 8), static_cast<uint8_t>(F.Bit % 8), Size, F.Tag, F.Bit,
            F.Width,      HasDefault,                     Default};
}

// A regular macro: its keyword, descriptor type and arguments; the
// descriptor's size and first byte are the type's (fixed length).
struct RsRegularMacro {
    uint16_t Keyword;
    uint8_t Index;
    const char* Name;
    const RsArgSpec* Args;
    uint8_t Count;
    constexpr uint8_t Size() const {
        return static_cast<uint8_t>(RsTypes[Index].Length + (Index < 16 ? 1 : 3));
    }
};

namespace RsMacros {
using namespace RsIndex;

inline constexpr RsArgSpec IoArgs[] = {
    RsBits(RsTagOf(Io, "_DEC"), true, 1).Printed(RsKeywords::IoDecode),
    RsInt(RsTagOf(Io, "_MIN")).Printed("Range Minimum"),
    RsInt(RsTagOf(Io, "_MAX")).Printed("Range Maximum"),
    RsInt(RsTagOf(Io, "_ALN")).Printed("Alignment"),
    RsInt(RsTagOf(Io, "_LEN")).Printed("Length"),
    RsName(),
};
inline constexpr RsArgSpec FixedIoArgs[] = {
    RsInt(RsTagOf(FixedIo, "_BAS")).Printed("Address"),
    RsInt(RsTagOf(FixedIo, "_LEN")).Printed("Length"),
    RsName(),
};
inline constexpr RsArgSpec Memory24Args[] = {
    RsBits(RsTagOf(Memory24, "_RW_"), true, 1).Printed(RsKeywords::ReadWrite),
    RsInt(RsTagOf(Memory24, "_MIN")).Printed("Range Minimum"),
    RsInt(RsTagOf(Memory24, "_MAX")).Printed("Range Maximum"),
    RsInt(RsTagOf(Memory24, "_ALN")).Printed("Alignment"),
    RsInt(RsTagOf(Memory24, "_LEN")).Printed("Length"),
    RsName(),
};
inline constexpr RsArgSpec Memory32Args[] = {
    RsBits(RsTagOf(Memory32, "_RW_"), true, 1).Printed(RsKeywords::ReadWrite),
    RsInt(RsTagOf(Memory32, "_MIN")).Printed("Range Minimum"),
    RsInt(RsTagOf(Memory32, "_MAX")).Printed("Range Maximum"),
    RsInt(RsTagOf(Memory32, "_ALN")).Printed("Alignment"),
    RsInt(RsTagOf(Memory32, "_LEN")).Printed("Length"),
    RsName(),
};
inline constexpr RsArgSpec Memory32FixedArgs[] = {
    RsBits(RsTagOf(Memory32Fixed, "_RW_"), true, 1).Printed(RsKeywords::ReadWrite),
    RsInt(RsTagOf(Memory32Fixed, "_BAS")).Printed("Address Base"),
    RsInt(RsTagOf(Memory32Fixed, "_LEN")).Printed("Address Length"),
    RsName(),
};

template <size_t N>
constexpr RsRegularMacro Regular(uint16_t Keyword, uint8_t Index, const char* Name, const RsArgSpec (&Args)[N]) {
    return {Keyword, Index, Name, Args, static_cast<uint8_t>(N)};
}
inline constexpr RsRegularMacro Regulars[] = {
    Regular(PARSEOP_IO, Io, "IO", IoArgs),
    Regular(PARSEOP_FIXEDIO, FixedIo, "FixedIO", FixedIoArgs),
    Regular(PARSEOP_MEMORY24, Memory24, "Memory24", Memory24Args),
    Regular(PARSEOP_MEMORY32, Memory32, "Memory32", Memory32Args),
    Regular(PARSEOP_MEMORY32FIXED, Memory32Fixed, "Memory32Fixed", Memory32FixedArgs),
};

// The regular macro of a keyword, or of a descriptor type; or none.
constexpr const RsRegularMacro* RegularOf(uint16_t Keyword) {
    for (const RsRegularMacro& M : Regulars) {
        if (M.Keyword == Keyword) return &M;
    }
    return nullptr;
}
constexpr const RsRegularMacro* RegularOfType(uint8_t Index) {
    for (const RsRegularMacro& M : Regulars) {
        if (M.Index == Index) return &M;
    }
    return nullptr;
}

}  // namespace RsMacros
}  // namespace velt
