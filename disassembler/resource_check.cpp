// disassembler/resource_check.cpp: tells whether the macro printed for a
// descriptor compiles back to the same bytes. The compiler rejects some values
// that firmware carries (an unnamed all-zero range, a length outside its
// window, an empty interrupt list, ...), and the macros cannot show reserved
// bits or an unusual layout; a template holding such a descriptor is shown as
// plain bytes instead, so that the disassembly still compiles to the same AML.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "disassembler/resource_internal.h"
#include "engine/tables.h"
#include "frontend/resource_macros.h"

namespace velt {

namespace {

// The value checks of IO, Memory24 and Memory32.
bool SmallRangeAccepted(bool Io, bool Memory24, uint64_t Min, uint64_t Max, uint64_t Length, uint64_t Align,
                        bool Named) {
    if (Min == 0 && Max == 0 && Length == 0) return Named;
    if (Memory24) {
        Min <<= 8;
        Max <<= 8;
        Length <<= 8;
        if (Align == 0) Align = 0x10000;
    }
    if (!Io) {
        if (Min > Max) return false;
        if (Length > Max - Min + 1) return false;
    }
    if (Align == 0) Align = 1;
    return Min % Align == 0 && Max % Align == 0;
}

// The value checks of the address-space descriptors.
bool AddressRangeAccepted(uint64_t Min, uint64_t Max, uint64_t Length, uint64_t Gran, uint8_t Flags, bool Named) {
    if (Min == 0 && Max == 0 && Length == 0 && Gran == 0) return Named;
    if (Min > Max) return false;
    uint64_t Span = Max - Min;
    if (Span != ~0ull && Length > Span + 1) return false;
    if (Gran != 0 && (Gran & (Gran + 1)) != 0) return false;
    bool MinFixed = (Flags & 0x04) != 0;
    bool MaxFixed = (Flags & 0x08) != 0;
    if (Length != 0) {
        if (!MinFixed && !MaxFixed) return (Length & Gran) == 0;
        if (MinFixed != MaxFixed) return false;
        return Gran == 0 && Span != ~0ull && Length == Span + 1;
    }
    if (MinFixed && MaxFixed) return false;
    if (MinFixed) return (Min & Gran) == 0;
    if (MaxFixed) return ((Max + 1) & Gran) == 0;
    return true;
}

bool AddressAccepted(const uint8_t* B, const RsAddressLayout& L, bool Named) {
    uint8_t Type = B[3];
    uint32_t Size = L.FieldSize;
    uint32_t First = L.First;
    // The types of the family's Memory, IO and BusNumber macros, and the
    // vendor-defined spaces of its Space macro.
    if (Type < 0xC0 && !RsMacros::AddressOfType(L.Index, Type, true)) return false;
    uint64_t Gran = DmReadValue(B + First, Size);
    uint64_t Min = DmReadValue(B + First + Size, Size);
    uint64_t Max = DmReadValue(B + First + 2 * Size, Size);
    uint64_t Length = DmReadValue(B + First + 4 * Size, Size);
    return AddressRangeAccepted(Min, Max, Length, Gran, B[4], Named);
}

// A resource source of an address or interrupt descriptor from Start to the
// end: none, an index alone, or an index and a string whose NUL ends the
// descriptor.
bool OptionalSourceExact(const uint8_t* B, uint32_t Start, uint32_t End) {
    if (Start + 1 >= End) return true;
    for (uint32_t I = Start + 1; I + 1 < End; ++I) {
        if (B[I] == 0 || B[I] >= 0x80) return false;
    }
    return B[End - 1] == 0;
}

// A required source string filling [Start, End) exactly, NUL included.
bool SourceStringExact(const uint8_t* B, uint32_t Start, uint32_t End) {
    if (Start >= End) return false;
    for (uint32_t I = Start; I + 1 < End; ++I) {
        if (B[I] == 0 || B[I] >= 0x80) return false;
    }
    return B[End - 1] == 0;
}

// The bits of the address descriptors' type-specific flags that their
// macros carry, by resource type.
uint8_t AddressSpecificMask(uint8_t Type) {
    switch (Type) {
        case 0: return 0x3F;  // read/write, cacheability, memory type, translation
        case 1: return 0x33;  // range type, translation type and density
        case 2: return 0x00;
        default: return 0xFF;  // vendor spaces print the whole byte
    }
}

bool AddressBitsKept(const uint8_t* B, uint32_t Length, const RsAddressLayout& L) {
    if ((B[4] & ~0x0Fu) != 0 || (B[5] & ~AddressSpecificMask(B[3])) != 0) return false;
    if (B[3] == 1 && (B[5] & 3) == 0) return false;  // no keyword for range type 0
    if (L.Extended) return B[6] == 1 && B[7] == 0 && Length == L.FixedSize();
    return OptionalSourceExact(B, L.FixedSize(), Length);
}

// The compiler rejects a list that repeats a value: true when the Count
// little-endian entries of Size bytes at Entries are all different.
bool EntriesDistinct(const uint8_t* Entries, uint32_t Count, uint32_t Size) {
    std::vector<uint32_t> Values(Count);
    for (uint32_t I = 0; I < Count; ++I) {
        Values[I] = Size == 2 ? ReadU16Le(Entries + 2 * I) : ReadU32Le(Entries + 4 * I);
    }
    std::sort(Values.begin(), Values.end());
    return std::adjacent_find(Values.begin(), Values.end()) == Values.end();
}

// A pin descriptor as its macro writes it: revision 1, defined flags only,
// a source and a non-empty label that fill their parts exactly, a pull
// configuration with a keyword or in the vendor range, and a pin list that
// is non-empty where the macro requires one and repeats no pin.
bool PinBitsKept(const uint8_t* B, uint32_t Length, const RsPinLayout& L) {
    DmPinPartList Parts = DmPinParts(B, Length, L);
    if (!Parts.Valid || B[3] != 1 || (ReadU16Le(B + 4) & ~uint32_t{L.FlagBits}) != 0) return false;
    if (L.SourceAt && !SourceStringExact(B, Parts.Source, Parts.Source + Parts.SourceLength)) return false;
    if (L.LabelAt && (Parts.LabelLength < 2 || !SourceStringExact(B, Parts.Label, Parts.Label + Parts.LabelLength))) {
        return false;
    }
    if (L.Index == RsIndex::PinFunction && B[6] > 3 && B[6] < 0x80) return false;
    if (!L.PinTableAt) return true;
    return Parts.Pins != 0 && EntriesDistinct(B + L.Fixed, Parts.Pins, 2);
}

// Everything in a descriptor that its macro can show: reserved bits clear,
// values with keywords, and the layout the compiler writes.
bool BitsKept(const uint8_t* B, uint32_t Length, uint8_t ResourceIndex) {
    switch (ResourceIndex) {
        case RsIndex::Irq: return Length < 4 || (B[3] & ~0x39u) == 0;
        case RsIndex::Dma: return (B[2] & ~0x67u) == 0 && (B[2] & 3) != 3;
        case RsIndex::StartDependent: return Length < 2 || (B[1] & ~0x0Fu) == 0;
        case RsIndex::Io: return (B[1] & ~0x01u) == 0;
        case RsIndex::FixedDma: return B[5] <= 5;
        case RsIndex::Memory24:
        case RsIndex::Memory32:
        case RsIndex::Memory32Fixed: return (B[3] & ~0x01u) == 0;
        case RsIndex::DWord: return AddressBitsKept(B, Length, RsDWordLayout);
        case RsIndex::Word: return AddressBitsKept(B, Length, RsWordLayout);
        case RsIndex::QWord: return AddressBitsKept(B, Length, RsQWordLayout);
        case RsIndex::Extended: return AddressBitsKept(B, Length, RsExtendedLayout);
        case RsIndex::Interrupt:
            return (B[3] & ~0x1Fu) == 0 && OptionalSourceExact(B, 5 + 4u * B[4], Length) &&
                   EntriesDistinct(B + 5, B[4], 4);
        case RsIndex::Gpio: {
            bool Interrupt = B[4] == 0;
            if (B[4] > 1 || B[3] != 1 || (ReadU16Le(B + 5) & ~1u) != 0) return false;
            uint32_t Flags = ReadU16Le(B + 7);
            if ((Flags & ~(Interrupt ? 0x1Fu : 0x1Bu)) != 0) return false;
            if (Interrupt && (DmField(B, DmGpioField("_POL", 0)) >= RsKeywords::Polarity.Count ||
                              ReadU16Le(B + 10) != 0)) {
                return false;
            }
            uint32_t Pull = DmField(B, DmGpioField("_PPI", 0));
            if (Pull >= RsKeywords::Pull.Count && Pull < 0x80) return false;  // neither keyword nor vendor value
            uint32_t Pins = ReadU16Le(B + 14);
            uint32_t Source = ReadU16Le(B + 17);
            uint32_t Vendor = ReadU16Le(B + 19);
            uint32_t VendorLength = ReadU16Le(B + 21);
            if (Pins != 23 || (Source - Pins) % 2 != 0 || Vendor + VendorLength != Length) return false;
            // The GpioInt macro takes a single pin.
            if (Interrupt && Source - Pins != 2) return false;
            return SourceStringExact(B, Source, Vendor) && EntriesDistinct(B + Pins, (Source - Pins) / 2, 2);
        }
        case RsIndex::SerialBus: {
            static constexpr uint32_t TypeFlagMasks[] = {0, 0x0001, 0x0003, 0x00FF, 0x00FF};
            uint8_t Bus = B[5];
            // General flags: slave mode (no UART macro argument sets it),
            // consumer, and from revision 2 on the sharing bit.
            uint32_t General = (Bus == 3 ? 0x02u : 0x03u) | (B[3] == 2 ? 0x04u : 0x00u);
            // CSI-2 has one revision.
            if (B[3] < 1 || B[3] > (Bus == 4 ? 1 : 2) || B[9] != 1 || (B[6] & ~General) != 0) return false;
            uint32_t Flags = ReadU16Le(B + 7);
            if ((Flags & ~TypeFlagMasks[Bus]) != 0) return false;
            // Values the macro spells with keywords need one.
            const RsMacros::BusMacro* M = RsMacros::BusOfType(Bus, B[3]);
            if (!M || !DmArgumentsHaveKeywords(B, M->Specs, M->Count)) return false;
            return SourceStringExact(B, 12 + ReadU16Le(B + 10), Length);
        }
        case RsIndex::PinFunction:
        case RsIndex::PinConfig:
        case RsIndex::PinGroup:
        case RsIndex::PinGroupFunction:
        case RsIndex::PinGroupConfig:
            return PinBitsKept(B, Length, *RsPinLayoutOf(ResourceIndex));
        case RsIndex::ClockInput: {
            // Defined flags, a scale with a keyword, a divisor, and a source
            // where Variable needs one; without a source the index is 0.
            uint32_t Flags = ReadU16Le(B + 4);
            if (B[3] != 1 || (Flags & ~7u) != 0 || ((Flags >> 1) & 3) == 3 || ReadU16Le(B + 6) == 0) return false;
            if (Length == 13) return (Flags & 1) == 0 && B[12] == 0;
            return SourceStringExact(B, 13, Length);
        }
        default: return true;
    }
}

}  // namespace

bool DmDescriptorCompiles(const uint8_t* B, uint32_t Length, uint8_t ResourceIndex, bool Named) {
    if (!BitsKept(B, Length, ResourceIndex)) return false;
    switch (ResourceIndex) {
        case RsIndex::StartDependent:  // priorities 0-2
            return Length < 2 || ((B[1] & 3) <= 2 && ((B[1] >> 2) & 3) <= 2);
        case RsIndex::Io:
            return SmallRangeAccepted(true, false, ReadU16Le(B + 2), ReadU16Le(B + 4), B[7], B[6], Named);
        case RsIndex::Memory24:
            return SmallRangeAccepted(false, true, ReadU16Le(B + 4), ReadU16Le(B + 6), ReadU16Le(B + 10),
                                      ReadU16Le(B + 8), Named);
        case RsIndex::Memory32:
            return SmallRangeAccepted(false, false, ReadU32Le(B + 4), ReadU32Le(B + 8), ReadU32Le(B + 16),
                                      ReadU32Le(B + 12), Named);
        case RsIndex::VendorShort:  // at most 7 bytes
            return Length <= 8;
        case RsIndex::Register:  // access sizes up to QWord
            return B[6] <= 4;
        case RsIndex::DWord: return AddressAccepted(B, RsDWordLayout, Named);
        case RsIndex::Word: return AddressAccepted(B, RsWordLayout, Named);
        case RsIndex::QWord: return AddressAccepted(B, RsQWordLayout, Named);
        case RsIndex::Extended: return AddressAccepted(B, RsExtendedLayout, Named);
        case RsIndex::Interrupt:  // at least one entry
            return B[4] != 0;
        case RsIndex::Gpio:  // at least one pin
            return ReadU16Le(B + 17) >= ReadU16Le(B + 14) + 2u;
        default:
            return true;
    }
}

}  // namespace velt
