// frontend/resource_macros.h: how the arguments of the resource macros land
// in their descriptors (field, default, tag), and for the regular macros -
// a fixed layout, one keyword flag and plain values - the whole macro as one
// row: the compiler builds the descriptor from the row, and the disassembler
// prints it from the same row (the keyword group of the flag and the role
// comment of each value). The connection macros (GPIO, serial buses, pins)
// are argument rows too, with the variable parts they stand for and where the
// printed macro breaks its lines.
#pragma once
#include <cstdint>
#include <iterator>
#include <string_view>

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

// A variable part after the fixed layout that a skipped argument stands for
// in the printed macro.
enum class RsPiece : uint8_t {
    None,
    Source,  // the resource source string, always printed (quoted, maybe empty)
    Vendor,  // the vendor data, a RawDataBuffer when there is any
    Label,   // the resource label string, always printed
    Absent,  // an argument the descriptor keeps no bit of: its default's keyword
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
    // Omitted from the printed macro when zero (a trailing flag: when the
    // flag before it is zero too).
    bool Elidable = false;
    bool SpaceName = false;         // printed as the name of its address space
    // A flag value without a keyword: for a bit field the text printed in
    // its place, for a whole byte the comment printed after its number.
    const char* Invalid = nullptr;
    RsPiece Piece = RsPiece::None;
    bool LineBreak = false;  // the printed macro breaks its line after this one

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
    constexpr RsArgSpec Printed(const RsKeywordGroup& Keywords, const char* InvalidComment) const {
        RsArgSpec A = Printed(Keywords);
        A.Invalid = InvalidComment;
        return A;
    }
    constexpr RsArgSpec PrintedAsSpace() const {
        RsArgSpec A = *this;
        A.SpaceName = true;
        return A;
    }
    constexpr RsArgSpec ThenBreak() const {
        RsArgSpec A = *this;
        A.LineBreak = true;
        return A;
    }
    constexpr RsArgSpec Elided() const {
        RsArgSpec A = *this;
        A.Elidable = true;
        return A;
    }
    // The bits of a printed flag: as many as its keyword group needs.
    constexpr uint8_t FlagBits() const {
        uint8_t Bits = 1;
        while (Group && (1u << Bits) < Group->Count) Bits++;
        return Bits;
    }
};

constexpr RsArgSpec RsSkip() { return {}; }
constexpr RsArgSpec RsName() { return {RsKind::Name}; }
constexpr RsArgSpec RsPart(RsPiece Piece) {
    RsArgSpec A;
    A.Piece = Piece;
    return A;
}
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
// descriptor's size is the type's, or one less where the type allows it
// (Short). It prints with its leading flag on the macro's line and one value
// a line, or (OneLine) with every argument on the macro's line. A macro with
// MaskBits takes a list of bit numbers after its arguments, a bit mask of that
// many bits from byte 1, printed as a list below the macro.
struct RsRegularMacro {
    uint16_t Keyword;
    uint8_t Index;
    const char* Name;
    const RsArgSpec* Args;
    uint8_t Count;
    bool OneLine = false;
    bool Short = false;
    uint8_t MaskBits = 0;
    constexpr uint8_t Size() const {
        return static_cast<uint8_t>(RsTypes[Index].Length - (Short ? 1 : 0) + (Index < 16 ? 1 : 3));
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

inline constexpr RsArgSpec IrqArgs[] = {
    RsBits(RsTagOf(Irq, "_HE_", 0x23), true, 1).Printed(RsKeywords::Edge),
    RsBits(RsTagOf(Irq, "_LL_", 0x23)).Printed(RsKeywords::Active),
    RsBits(RsTagOf(Irq, "_SHR", 0x23)).Printed(RsKeywords::Share),
    RsName(),
};
inline constexpr RsArgSpec IrqNoFlagsArgs[] = {RsName()};
inline constexpr RsArgSpec DmaArgs[] = {
    RsBits(RsTagOf(Dma, "_TYP")).Printed(RsKeywords::DmaType),
    RsBits(RsTagOf(Dma, "_BM_")).Printed(RsKeywords::BusMaster),
    RsBits(RsTagOf(Dma, "_SIZ")).Printed(RsKeywords::Transfer, "InvalidTransferSize"),
    RsName(),
};
inline constexpr RsArgSpec FixedDmaArgs[] = {
    RsInt(RsTagOf(FixedDma, "_DMA")),
    RsInt(RsTagOf(FixedDma, "_TYP")),
    RsInt(RsTagOf(FixedDma, "_SIZ")).Printed(RsKeywords::DmaWidth, " /* INVALID DMA WIDTH */"),
    RsName(),
};
inline constexpr RsArgSpec RegisterArgs[] = {
    RsInt(RsTagOf(Register, "_ASI")).PrintedAsSpace(),
    RsInt(RsTagOf(Register, "_RBW")).Printed("Bit Width"),
    RsInt(RsTagOf(Register, "_RBO")).Printed("Bit Offset"),
    RsInt(RsTagOf(Register, "_ADR")).Printed("Address"),
    RsInt(RsTagOf(Register, "_ASZ")).Printed("Access Size").Elided(),
    RsName(),
};

// Interrupt: the flags, ResourceSourceIndex and ResourceSource, and the name.
// The interrupt list (its count at byte 4, 32-bit entries from byte 5), which
// places the resource source after it, is the builder's and the printer's own.
inline constexpr RsArgSpec InterruptArgs[] = {
    RsBits(3, 0, nullptr, 0, true, 1).Printed(RsKeywords::Consumer),
    RsBits(RsTagOf(Interrupt, "_HE_")).Printed(RsKeywords::Edge),
    RsBits(RsTagOf(Interrupt, "_LL_")).Printed(RsKeywords::Active),
    RsBits(RsTagOf(Interrupt, "_SHR")).Printed(RsKeywords::Share),
    RsSkip(),  // ResourceSourceIndex
    RsSkip(),  // ResourceSource
    RsName(),
};

// ClockInput: the frequency and its flags, then ResourceSource and
// ResourceSourceIndex (no DescriptorName: the descriptor declares no tags).
// The source string after the fixed part is the builder's and printer's own.
inline constexpr RsArgSpec ClockInputArgs[] = {
    RsInt(8, 4),                                          // FrequencyNumerator
    RsInt(6, 2),                                          // FrequencyDivisor
    RsBits(4, 1, nullptr, 0).Printed(RsKeywords::ClockScale),
    RsBits(4, 0, nullptr, 0).Printed(RsKeywords::ClockMode),
    RsSkip(),                                             // ResourceSource
    RsInt(12, 1),                                         // ResourceSourceIndex
};

// GpioInt and GpioIo: the flags and values of the fixed part, then
// ResourceSource, ResourceSourceIndex, ResourceUsage, the name and the vendor
// data. The pin list after the arguments is the builder's and printer's own.
inline constexpr RsArgSpec GpioIntArgs[] = {
    RsBits(RsTagOf(Gpio, "_MOD", 0), false, 0, 2).Printed(RsKeywords::Edge),
    RsBits(RsTagOf(Gpio, "_POL", 0), false, 0, 2).Printed(RsKeywords::Polarity, "InvalidPolarity"),
    RsBits(RsTagOf(Gpio, "_SHR", 0), false, 0, 2).Printed(RsKeywords::Share),
    RsInt(RsTagOf(Gpio, "_PPI", 0)).Printed(RsKeywords::Pull),  // a number past the keywords
    RsInt(RsTagOf(Gpio, "_DBT", 0)).ThenBreak(),
    RsPart(RsPiece::Source),
    RsInt(16, 1),
    RsBits(5, 0, nullptr, 0, true, 1, 2).Printed(RsKeywords::Consumer),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec GpioIoArgs[] = {
    RsBits(RsTagOf(Gpio, "_SHR", 1), false, 0, 2).Printed(RsKeywords::Share),
    RsInt(RsTagOf(Gpio, "_PPI", 1)).Printed(RsKeywords::Pull),
    RsInt(RsTagOf(Gpio, "_DBT", 1)),
    RsInt(RsTagOf(Gpio, "_DRS", 1)),
    RsBits(RsTagOf(Gpio, "_IOR", 1), false, 0, 2).Printed(RsKeywords::IoRestriction).ThenBreak(),
    RsPart(RsPiece::Source),
    RsInt(16, 1),
    RsBits(5, 0, nullptr, 0, true, 1, 2).Printed(RsKeywords::Consumer),
    RsName(),
    RsPart(RsPiece::Vendor),
};
static_assert(std::size(GpioIntArgs) == std::size(GpioIoArgs));

// The argument of a list that stands for Piece, or -1.
constexpr int RsPieceArg(const RsArgSpec* Args, uint32_t Count, RsPiece Piece) {
    for (uint32_t I = 0; I < Count; ++I) {
        if (Args[I].Piece == Piece) return static_cast<int>(I);
    }
    return -1;
}

// The serial buses: the type data, then ResourceSource, ResourceSourceIndex,
// ResourceUsage, the name and the vendor data.
inline constexpr RsArgSpec I2cArgs[] = {
    RsInt(RsTagOf(SerialBus, "_ADR", 1)),
    RsBits(RsTagOf(SerialBus, "_SLV")).Printed(RsKeywords::SlaveMode),
    RsInt(RsTagOf(SerialBus, "_SPE", 1)).ThenBreak(),
    RsBits(RsTagOf(SerialBus, "_MOD", 1), false, 0, 2).Printed(RsKeywords::Addressing),
    RsPart(RsPiece::Source).ThenBreak(),
    RsInt(4, 1),
    RsBits(6, 1, nullptr, 0, true, 2).Printed(RsKeywords::Consumer),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec SpiArgs[] = {
    RsInt(RsTagOf(SerialBus, "_ADR", 2)),
    RsBits(RsTagOf(SerialBus, "_DPL", 2), false, 0, 2).Printed(RsKeywords::DevicePolarity),
    RsBits(RsTagOf(SerialBus, "_MOD", 2), false, 0, 2).Printed(RsKeywords::WireMode),
    RsInt(RsTagOf(SerialBus, "_LEN", 2)).ThenBreak(),
    RsBits(RsTagOf(SerialBus, "_SLV")).Printed(RsKeywords::SlaveMode),
    RsInt(RsTagOf(SerialBus, "_SPE", 2)),
    RsInt(RsTagOf(SerialBus, "_POL", 2)).Printed(RsKeywords::ClockPolarity, "InvalidClockPolarity").ThenBreak(),
    RsInt(RsTagOf(SerialBus, "_PHA", 2)).Printed(RsKeywords::ClockPhase, "InvalidClockPhase"),
    RsPart(RsPiece::Source).ThenBreak(),
    RsInt(4, 1),
    RsBits(6, 1, nullptr, 0, true, 2).Printed(RsKeywords::Consumer),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec UartArgs[] = {
    RsInt(RsTagOf(SerialBus, "_SPE", 3)),
    RsBits(RsTagOf(SerialBus, "_LEN", 3), true, 0x30, 2).Printed(RsKeywords::DataBits, "InvalidDataBits"),
    RsBits(RsTagOf(SerialBus, "_STB", 3), true, 4, 2).Printed(RsKeywords::StopBits).ThenBreak(),
    RsInt(RsTagOf(SerialBus, "_LIN", 3)),
    RsBits(RsTagOf(SerialBus, "_END", 3), false, 0, 2).Printed(RsKeywords::Endian),
    RsInt(RsTagOf(SerialBus, "_PAR", 3)).Printed(RsKeywords::Parity, "InvalidParityType"),
    RsBits(RsTagOf(SerialBus, "_FLC", 3), false, 0, 2)
        .Printed(RsKeywords::FlowControl, "InvalidFlowControl")
        .ThenBreak(),
    RsInt(RsTagOf(SerialBus, "_RXL", 3)),
    RsInt(RsTagOf(SerialBus, "_TXL", 3)),
    RsPart(RsPiece::Source).ThenBreak(),
    RsInt(4, 1),
    // Resource usage, which carries the slave-mode tag of this bus.
    RsArgSpec{RsKind::Bits, 6, 1, 1, "_SLV", RsTagOf(SerialBus, "_SLV").Bit, 1, true, 2}.Printed(RsKeywords::Consumer),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec Csi2Args[] = {
    RsBits(RsTagOf(SerialBus, "_SLV")).Printed(RsKeywords::SlaveMode),
    RsBits(RsTagOf(SerialBus, "_PHY", 4)),
    RsBits(RsTagOf(SerialBus, "_PRT", 4)).ThenBreak(),
    RsPart(RsPiece::Source).ThenBreak(),
    RsInt(4, 1),
    RsBits(6, 1, nullptr, 0, true, 2).Printed(RsKeywords::Consumer),
    RsName(),
    RsPart(RsPiece::Vendor),
};

// Argument lists of the revision-2 macros: the revision-1 list with Shared
// between DescriptorName and VendorData.
template <size_t N>
struct RsSharedList {
    RsArgSpec Rows[N + 1];
};
template <size_t N>
constexpr RsSharedList<N> WithShared(const RsArgSpec (&Specs)[N]) {
    RsSharedList<N> Result{};
    for (size_t I = 0; I + 1 < N; ++I) Result.Rows[I] = Specs[I];
    Result.Rows[N - 1] = RsBits(RsTagOf(SerialBus, "_SHR", 2)).Printed(RsKeywords::Share);
    Result.Rows[N] = Specs[N - 1];
    return Result;
}
inline constexpr auto I2cV2Args = WithShared(I2cArgs);
inline constexpr auto SpiV2Args = WithShared(SpiArgs);
inline constexpr auto UartV2Args = WithShared(UartArgs);

// A serial-bus macro: its keyword, its member of the family, the revision
// it writes and its arguments.
struct BusMacro {
    uint16_t Keyword;
    const RsSerialBus* Bus;
    uint8_t Revision;
    const RsArgSpec* Specs;
    uint32_t Count;
    constexpr uint32_t SourceArg() const { return static_cast<uint32_t>(RsPieceArg(Specs, Count, RsPiece::Source)); }
    constexpr uint32_t VendorArg() const { return static_cast<uint32_t>(RsPieceArg(Specs, Count, RsPiece::Vendor)); }
    // Shared, right before the vendor data (revision 2 on).
    constexpr uint32_t SharedArg() const { return VendorArg() - 1; }
};
template <size_t N>
constexpr BusMacro Bus(uint16_t Keyword, uint8_t Type, uint8_t Revision, const RsArgSpec (&Specs)[N]) {
    return {Keyword, RsSerialBusOf(Type), Revision, Specs, N};
}
inline constexpr BusMacro BusMacros[] = {
    Bus(PARSEOP_I2C_SERIALBUS, 1, 1, I2cArgs),
    Bus(PARSEOP_SPI_SERIALBUS, 2, 1, SpiArgs),
    Bus(PARSEOP_UART_SERIALBUS, 3, 1, UartArgs),
    Bus(PARSEOP_I2C_SERIALBUS_V2, 1, 2, I2cV2Args.Rows),
    Bus(PARSEOP_SPI_SERIALBUS_V2, 2, 2, SpiV2Args.Rows),
    Bus(PARSEOP_UART_SERIALBUS_V2, 3, 2, UartV2Args.Rows),
    Bus(PARSEOP_CSI2_BUS, 4, 1, Csi2Args),
};
// Every bus macro has its source and vendor data, the vendor data last, and
// from revision 2 on Shared right before it.
constexpr bool BusMacrosComplete() {
    for (const BusMacro& M : BusMacros) {
        if (RsPieceArg(M.Specs, M.Count, RsPiece::Source) < 0 || M.VendorArg() + 1 != M.Count) return false;
        const char* Shared = M.Specs[M.SharedArg()].Tag;
        if ((M.Revision >= 2) != (Shared && std::string_view(Shared) == "_SHR")) return false;
    }
    return true;
}
static_assert(BusMacrosComplete());

// The macro of a serial bus of type Type and revision Revision, or none.
constexpr const BusMacro* BusOfType(uint8_t Type, uint8_t Revision) {
    for (const BusMacro& M : BusMacros) {
        if (M.Bus->Type == Type && M.Revision == Revision) return &M;
    }
    return nullptr;
}

// The pin descriptors: the flags and values of the fixed part, then the
// resource source and label, ResourceUsage, the name and the vendor data.
// The pin list after the arguments is the builder's and printer's own.
constexpr RsArgSpec RsPinUsage(uint8_t Bit) {
    return RsBits(4, Bit, nullptr, 0, true, 1).Printed(RsKeywords::Consumer);
}
inline constexpr RsArgSpec PinFunctionArgs[] = {
    RsBits(RsTagOf(PinFunction, "_SHR")).Printed(RsKeywords::Share),
    RsInt(RsTagOf(PinFunction, "_PPI")).Printed(RsKeywords::Pull),
    RsInt(7, 2).ThenBreak(),
    RsPart(RsPiece::Source),
    RsInt(11, 1),
    // ResourceUsage: the descriptor has no consumer bit; the default stands.
    RsArgSpec{RsKind::Skip, 0, 0, 1, nullptr, 0, 0, true, 1, &RsKeywords::Consumer, nullptr, false, false, nullptr,
              RsPiece::Absent},
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec PinConfigArgs[] = {
    RsBits(RsTagOf(PinConfig, "_SHR")).Printed(RsKeywords::Share),
    RsInt(RsTagOf(PinConfig, "_TYP")),
    RsInt(RsTagOf(PinConfig, "_VAL")).ThenBreak(),
    RsPart(RsPiece::Source),
    RsInt(13, 1),
    RsPinUsage(1),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec PinGroupArgs[] = {
    RsPart(RsPiece::Label),
    RsPinUsage(0),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec PinGroupFunctionArgs[] = {
    RsBits(RsTagOf(PinGroupFunction, "_SHR")).Printed(RsKeywords::Share),
    RsInt(RsTagOf(PinGroupFunction, "_FUN")).ThenBreak(),
    RsPart(RsPiece::Source),
    RsInt(8, 1),
    RsPart(RsPiece::Label),
    RsPinUsage(1),
    RsName(),
    RsPart(RsPiece::Vendor),
};
inline constexpr RsArgSpec PinGroupConfigArgs[] = {
    RsBits(RsTagOf(PinGroupConfig, "_SHR")).Printed(RsKeywords::Share),
    RsInt(RsTagOf(PinGroupConfig, "_TYP")),
    RsInt(RsTagOf(PinGroupConfig, "_VAL")).ThenBreak(),
    RsPart(RsPiece::Source),
    RsInt(11, 1),
    RsPart(RsPiece::Label),
    RsPinUsage(1),
    RsName(),
    RsPart(RsPiece::Vendor),
};

// A pin macro: its keyword, layout and arguments, where its parts are among
// them (-1: the macro lacks it), and whether its pin list may be empty.
struct PinMacro {
    uint16_t Keyword;
    const RsPinLayout* Layout;
    const RsArgSpec* Specs;
    uint32_t Count;
    int SharedArg, SourceArg, LabelArg, VendorArg;
    bool PinsRequired;
};
template <size_t N>
constexpr PinMacro Pins(uint16_t Keyword, uint8_t Index, const RsArgSpec (&Specs)[N], bool PinsRequired) {
    int Shared = -1;
    for (size_t I = 0; I < N; ++I) {
        if (Specs[I].Tag && std::string_view(Specs[I].Tag) == "_SHR") Shared = static_cast<int>(I);
    }
    return {Keyword,
            RsPinLayoutOf(Index),
            Specs,
            N,
            Shared,
            RsPieceArg(Specs, N, RsPiece::Source),
            RsPieceArg(Specs, N, RsPiece::Label),
            RsPieceArg(Specs, N, RsPiece::Vendor),
            PinsRequired};
}
inline constexpr PinMacro PinMacros[] = {
    Pins(PARSEOP_PINFUNCTION, PinFunction, PinFunctionArgs, true),
    Pins(PARSEOP_PINCONFIG, PinConfig, PinConfigArgs, true),
    Pins(PARSEOP_PINGROUP, PinGroup, PinGroupArgs, true),
    Pins(PARSEOP_PINGROUPFUNCTION, PinGroupFunction, PinGroupFunctionArgs, false),
    Pins(PARSEOP_PINGROUPCONFIG, PinGroupConfig, PinGroupConfigArgs, false),
};
// The pin macro of descriptor type Index, or none.
constexpr const PinMacro* PinOfType(uint8_t Index) {
    for (const PinMacro& M : PinMacros) {
        if (M.Layout->Index == Index) return &M;
    }
    return nullptr;
}

template <size_t N>
constexpr RsRegularMacro Regular(uint16_t Keyword, uint8_t Index, const char* Name, const RsArgSpec (&Args)[N],
                                 bool OneLine = false, bool Short = false, uint8_t MaskBits = 0) {
    return {Keyword, Index, Name, Args, static_cast<uint8_t>(N), OneLine, Short, MaskBits};
}
// Keyword, type, name, arguments; then OneLine, Short and MaskBits.
inline constexpr RsRegularMacro Regulars[] = {
    Regular(PARSEOP_IO, Io, "IO", IoArgs),
    Regular(PARSEOP_FIXEDIO, FixedIo, "FixedIO", FixedIoArgs),
    Regular(PARSEOP_MEMORY24, Memory24, "Memory24", Memory24Args),
    Regular(PARSEOP_MEMORY32, Memory32, "Memory32", Memory32Args),
    Regular(PARSEOP_MEMORY32FIXED, Memory32Fixed, "Memory32Fixed", Memory32FixedArgs),
    Regular(PARSEOP_IRQ, Irq, "IRQ", IrqArgs, true, false, 16),
    Regular(PARSEOP_IRQNOFLAGS, Irq, "IRQNoFlags", IrqNoFlagsArgs, true, true, 16),
    Regular(PARSEOP_DMA, Dma, "DMA", DmaArgs, true, false, 8),
    Regular(PARSEOP_FIXEDDMA, FixedDma, "FixedDMA", FixedDmaArgs, true),
    Regular(PARSEOP_REGISTER, Register, "Register", RegisterArgs),
};

// The regular macro of a keyword, or of a descriptor of type Index and Size
// bytes; or none.
constexpr const RsRegularMacro* RegularOf(uint16_t Keyword) {
    for (const RsRegularMacro& M : Regulars) {
        if (M.Keyword == Keyword) return &M;
    }
    return nullptr;
}
constexpr const RsRegularMacro* RegularOfType(uint8_t Index, uint32_t Size) {
    for (const RsRegularMacro& M : Regulars) {
        if (M.Index == Index && M.Size() == Size) return &M;
    }
    return nullptr;
}

// Each keyword has one row, and the printer finds each descriptor's row by
// its type and size alone.
constexpr bool RegularsDistinct() {
    for (const RsRegularMacro& A : Regulars) {
        for (const RsRegularMacro& B : Regulars) {
            if (&A == &B) continue;
            if (A.Keyword == B.Keyword || (A.Index == B.Index && A.Size() == B.Size())) return false;
        }
    }
    return true;
}
static_assert(RegularsDistinct());

// ---- Address-space macros ----

// The arguments every address macro shares, placed by the layout of its
// family (Word, DWord, QWord, Extended). The range values follow each other
// from the layout's first range field.
constexpr RsArgSpec AddressRange(const RsAddressLayout& L, uint32_t Field, const char* Tag, const char* Role) {
    return RsInt(RsTagField{Tag, static_cast<uint16_t>((L.First + Field * L.FieldSize) * 8),
                            static_cast<uint8_t>(L.FieldSize * 8)})
        .Printed(Role);
}
constexpr RsArgSpec AddressUsage() { return RsBits(4, 0, nullptr, 0, true, 1).Printed(RsKeywords::Consumer); }
constexpr RsArgSpec AddressDecode(const RsAddressLayout& L) {
    return RsBits(RsTagOf(L.Index, "_DEC")).Printed(RsKeywords::Decode);
}
constexpr RsArgSpec AddressMinType(const RsAddressLayout& L) {
    return RsBits(RsTagOf(L.Index, "_MIF")).Printed(RsKeywords::MinFixed);
}
constexpr RsArgSpec AddressMaxType(const RsAddressLayout& L) {
    return RsBits(RsTagOf(L.Index, "_MAF")).Printed(RsKeywords::MaxFixed);
}

// The five range values, then (Extended) the type-specific attributes or
// (the others) ResourceSourceIndex and ResourceSource; then the name.
template <const RsAddressLayout& L>
struct AddressTail {
    // Bound given: clang reads no element of a template's array member of
    // deduced bound in a constant expression.
    static constexpr RsArgSpec Rows[8] = {
        AddressRange(L, 0, "_GRA", "Granularity"),
        AddressRange(L, 1, "_MIN", "Range Minimum"),
        AddressRange(L, 2, "_MAX", "Range Maximum"),
        AddressRange(L, 3, "_TRA", "Translation Offset"),
        AddressRange(L, 4, "_LEN", "Length"),
        L.Extended ? RsInt(RsTagOf(L.Index, "_ATT")).Printed("Type-Specific Attributes") : RsSkip(),
        L.Extended ? RsName() : RsSkip(),  // ResourceSource
        RsName(),
    };
    static constexpr uint8_t Count = L.Extended ? 7 : 8;
};

// An argument list: the head flags, the shared tail, the trailing flags.
template <size_t N>
struct RsArgList {
    RsArgSpec Rows[N];
    static constexpr uint8_t Count = N;
};
template <const RsAddressLayout& L, size_t H, size_t T = 0>
constexpr auto AddressArgs(const RsArgSpec (&Head)[H], const RsArgSpec* Trailing = nullptr) {
    constexpr uint8_t Middle = AddressTail<L>::Count;
    RsArgList<H + Middle + T> List{};
    size_t At = 0;
    for (const RsArgSpec& A : Head) List.Rows[At++] = A;
    for (uint8_t I = 0; I < Middle; ++I) List.Rows[At++] = AddressTail<L>::Rows[I];
    for (size_t I = 0; I < T; ++I) List.Rows[At++] = Trailing[I];
    return List;
}

template <const RsAddressLayout& L>
struct AddressFamily {
    static constexpr RsArgSpec IoHead[] = {
        AddressUsage(),     AddressMinType(L), AddressMaxType(L), AddressDecode(L),
        RsBits(RsTagOf(L.Index, "_RNG", 1), true, 3).Printed(RsKeywords::Range),
    };
    static constexpr RsArgSpec IoTrailing[] = {
        RsBits(RsTagOf(L.Index, "_TTP", 1)).Printed(RsKeywords::Translation),
        // Kept whenever its bit is set, so that the bits survive a
        // recompilation even on a static range.
        RsBits(RsTagOf(L.Index, "_TRS", 1)).Printed(RsKeywords::Density).Elided(),
    };
    static constexpr RsArgSpec MemoryHead[] = {
        AddressUsage(),
        AddressDecode(L),
        AddressMinType(L),
        AddressMaxType(L),
        RsBits(RsTagOf(L.Index, "_MEM", 0)).Printed(RsKeywords::Cache),
        RsBits(RsTagOf(L.Index, "_RW_", 0), true, 1).Printed(RsKeywords::ReadWrite),
    };
    static constexpr RsArgSpec MemoryTrailing[] = {
        RsBits(RsTagOf(L.Index, "_MTP", 0)).Printed(RsKeywords::MemoryType),
        RsBits(RsTagOf(L.Index, "_TTP", 0)).Printed(RsKeywords::Translation),
    };
    static constexpr RsArgSpec SpaceHead[] = {
        RsInt(3, 1), AddressUsage(), AddressDecode(L), AddressMinType(L), AddressMaxType(L), RsInt(5, 1),
    };
    static constexpr RsArgSpec BusHead[] = {AddressUsage(), AddressMinType(L), AddressMaxType(L), AddressDecode(L)};
    static constexpr auto Io = AddressArgs<L, std::size(IoHead), std::size(IoTrailing)>(IoHead, IoTrailing);
    static constexpr auto Memory =
        AddressArgs<L, std::size(MemoryHead), std::size(MemoryTrailing)>(MemoryHead, MemoryTrailing);
    static constexpr auto Space = AddressArgs<L>(SpaceHead);
    static constexpr auto Bus = AddressArgs<L>(BusHead);
};

// An address macro: its keyword, name, family, the resource type it writes
// (-1: the first argument gives it) and its arguments.
struct RsAddressMacro {
    uint16_t Keyword;
    const char* Name;
    const RsAddressLayout* Layout;
    int16_t ResourceType;
    const RsArgSpec* Args;
    uint8_t Count;
    // The argument carrying Tag, or -1.
    constexpr int ArgOf(const char* Tag) const {
        for (uint8_t I = 0; I < Count; ++I) {
            if (Args[I].Tag && std::string_view(Args[I].Tag) == Tag) return I;
        }
        return -1;
    }
    // The ResourceSourceIndex argument (the first skipped one), or -1.
    constexpr int SourceIndexArg() const {
        for (uint8_t I = 0; I < Count; ++I) {
            if (Args[I].Kind == RsKind::Skip) return I;
        }
        return -1;
    }
};

template <const RsAddressLayout& L, class List>
constexpr RsAddressMacro Address(uint16_t Keyword, const char* Name, int16_t Type, const List& Args) {
    static_assert(List::Count <= 16);
    return {Keyword, Name, &L, Type, Args.Rows, List::Count};
}
using Word = AddressFamily<RsWordLayout>;
using DWord = AddressFamily<RsDWordLayout>;
using QWord = AddressFamily<RsQWordLayout>;
using Extended = AddressFamily<RsExtendedLayout>;
inline constexpr RsAddressMacro Addresses[] = {
    Address<RsWordLayout>(PARSEOP_WORDIO, "WordIO", 1, Word::Io),
    Address<RsWordLayout>(PARSEOP_WORDBUSNUMBER, "WordBusNumber", 2, Word::Bus),
    Address<RsWordLayout>(PARSEOP_WORDSPACE, "WordSpace", -1, Word::Space),
    Address<RsDWordLayout>(PARSEOP_DWORDIO, "DWordIO", 1, DWord::Io),
    Address<RsDWordLayout>(PARSEOP_DWORDMEMORY, "DWordMemory", 0, DWord::Memory),
    Address<RsDWordLayout>(PARSEOP_DWORDSPACE, "DWordSpace", -1, DWord::Space),
    Address<RsQWordLayout>(PARSEOP_QWORDIO, "QWordIO", 1, QWord::Io),
    Address<RsQWordLayout>(PARSEOP_QWORDMEMORY, "QWordMemory", 0, QWord::Memory),
    Address<RsQWordLayout>(PARSEOP_QWORDSPACE, "QWordSpace", -1, QWord::Space),
    Address<RsExtendedLayout>(PARSEOP_EXTENDEDIO, "ExtendedIO", 1, Extended::Io),
    Address<RsExtendedLayout>(PARSEOP_EXTENDEDMEMORY, "ExtendedMemory", 0, Extended::Memory),
    Address<RsExtendedLayout>(PARSEOP_EXTENDEDSPACE, "ExtendedSpace", -1, Extended::Space),
};

// One macro a keyword, and at most one a family and resource type. Families
// are told apart by their descriptor index: comparing the addresses of two
// different layouts is not a constant expression under the sanitizer build.
constexpr bool AddressesDistinct() {
    for (const RsAddressMacro& A : Addresses) {
        for (const RsAddressMacro& B : Addresses) {
            if (&A == &B) continue;
            if (A.Keyword == B.Keyword || (A.Layout->Index == B.Layout->Index && A.ResourceType == B.ResourceType)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(AddressesDistinct());

constexpr const RsAddressMacro* AddressOf(uint16_t Keyword) {
    for (const RsAddressMacro& M : Addresses) {
        if (M.Keyword == Keyword) return &M;
    }
    return nullptr;
}
// The macro of an address descriptor of family Index and resource type Type:
// the one of that type, or for any other type the family's Space macro.
// Exact: only a macro of that very type (none when the family lacks it).
constexpr const RsAddressMacro* AddressOfType(uint8_t Index, uint8_t Type, bool Exact = false) {
    const RsAddressMacro* Space = nullptr;
    for (const RsAddressMacro& M : Addresses) {
        if (M.Layout->Index != Index) continue;
        if (M.ResourceType == Type) return &M;
        if (M.ResourceType < 0) Space = &M;
    }
    return Exact ? nullptr : Space;
}

}  // namespace RsMacros
}  // namespace velt
