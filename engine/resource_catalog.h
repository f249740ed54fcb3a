// engine/resource_catalog.h: one description of each resource descriptor
// type: its resource index and tag byte, the rule its length field follows,
// the fields of its fixed part that carry resource tags (bit position and
// width from the descriptor start) and, for the families that share a tag
// byte, the layout of each member. The template walk checks lengths with it,
// the compiler places tagged macro arguments by it, and the disassembler
// reads the same rows to find the tag at a bit and the fields it prints.
#pragma once
#include <cstdint>
#include <iterator>
#include <string_view>

namespace velt {

// Resource indexes of the descriptor types.
namespace RsIndex {
inline constexpr uint8_t Irq = 4, Dma = 5, StartDependent = 6, EndDependent = 7, Io = 8, FixedIo = 9, FixedDma = 10,
                         VendorShort = 14, EndTag = 15, Memory24 = 17, Register = 18, VendorLong = 20, Memory32 = 21,
                         Memory32Fixed = 22, DWord = 23, Word = 24, Interrupt = 25, QWord = 26, Extended = 27,
                         Gpio = 28, PinFunction = 29, SerialBus = 30, PinConfig = 31, PinGroup = 32,
                         PinGroupFunction = 33, PinGroupConfig = 34, ClockInput = 35;
}  // namespace RsIndex

// Resource index of a descriptor from its first byte (large: 16 on).
constexpr uint8_t RsIndexOf(uint8_t FirstByte) {
    return static_cast<uint8_t>((FirstByte & 0x80) != 0 ? 16 + (FirstByte & 0x7F) : (FirstByte >> 3) & 0x0F);
}

// First byte of a small descriptor of type Index whose length field is Length.
constexpr uint8_t RsSmallTag(uint8_t Index, uint8_t Length) { return static_cast<uint8_t>(Index << 3 | Length); }

// How the length field of a descriptor is checked.
enum class RsLengthRule : uint8_t { Invalid, Exact, AtLeast, ExactOrOneLess };

// Byte test of a tag that exists only in some members of a family.
inline constexpr uint8_t RsAlways = 0xFF;

// One tagged field: Tag at Bit, Width bits wide; present only when the
// descriptor's byte WhenByte holds WhenValue (RsAlways: in every member).
struct RsTagField {
    const char* Tag;
    uint16_t Bit;
    uint8_t Width;
    uint8_t WhenByte = RsAlways;
    uint8_t WhenValue = 0;
};

// One descriptor type, by resource index (small types 0-15, large 16 on).
struct RsTypeInfo {
    uint8_t Index;
    uint8_t TagByte;  // first byte (small: type << 3 | length), 0 for none
    const char* Name;
    RsLengthRule Rule;
    uint8_t Length;  // of the length field, by Rule
    const RsTagField* Tags;
    uint8_t TagCount;
};

namespace rscatalog {

using enum RsLengthRule;

// The list tags (_INT, _DMA, _PIN) sit at the first entry of the list.
inline constexpr RsTagField IrqTags[] = {
    {"_INT", 8, 16}, {"_HE_", 24, 1, 0, 0x23}, {"_LL_", 27, 1, 0, 0x23}, {"_SHR", 28, 1, 0, 0x23}};
inline constexpr RsTagField DmaTags[] = {{"_DMA", 8, 8}, {"_SIZ", 16, 2}, {"_BM_", 18, 1}, {"_TYP", 21, 2}};
inline constexpr RsTagField IoTags[] = {{"_DEC", 8, 1}, {"_MIN", 16, 16}, {"_MAX", 32, 16}, {"_ALN", 48, 8},
                                        {"_LEN", 56, 8}};
inline constexpr RsTagField FixedIoTags[] = {{"_BAS", 8, 16}, {"_LEN", 24, 8}};
inline constexpr RsTagField FixedDmaTags[] = {{"_DMA", 8, 16}, {"_TYP", 24, 16}, {"_SIZ", 40, 8}};
inline constexpr RsTagField Memory24Tags[] = {{"_RW_", 24, 1}, {"_MIN", 32, 16}, {"_MAX", 48, 16}, {"_ALN", 64, 16},
                                              {"_LEN", 80, 16}};
inline constexpr RsTagField Memory32Tags[] = {{"_RW_", 24, 1}, {"_MIN", 32, 32}, {"_MAX", 64, 32}, {"_ALN", 96, 32},
                                              {"_LEN", 128, 32}};
inline constexpr RsTagField FixedMemory32Tags[] = {{"_RW_", 24, 1}, {"_BAS", 32, 32}, {"_LEN", 64, 32}};
inline constexpr RsTagField RegisterTags[] = {{"_ASI", 24, 8}, {"_RBW", 32, 8}, {"_RBO", 40, 8}, {"_ASZ", 48, 8},
                                              {"_ADR", 56, 64}};
inline constexpr RsTagField InterruptTags[] = {{"_HE_", 25, 1}, {"_LL_", 26, 1}, {"_SHR", 27, 1}, {"_INT", 40, 32}};

// Address-space descriptors: general flags, the type-specific flags of
// memory (resource type 0) and I/O (1) ranges, then the five range fields
// from First, Size bytes each (and the attributes of the extended form).
template <uint8_t First, uint8_t Size, bool Extended>
struct AddressTagList {
    RsTagField Rows[15 + (Extended ? 1 : 0)] = {
        {"_DEC", 33, 1},
        {"_MIF", 34, 1},
        {"_MAF", 35, 1},
        {"_RW_", 40, 1, 3, 0},
        {"_MEM", 41, 2, 3, 0},
        {"_MTP", 43, 2, 3, 0},
        {"_TTP", 45, 1, 3, 0},
        {"_RNG", 40, 2, 3, 1},
        {"_TTP", 44, 1, 3, 1},
        {"_TRS", 45, 1, 3, 1},
        {"_GRA", First * 8, Size * 8},
        {"_MIN", (First + Size) * 8, Size * 8},
        {"_MAX", (First + 2 * Size) * 8, Size * 8},
        {"_TRA", (First + 3 * Size) * 8, Size * 8},
        {"_LEN", (First + 4 * Size) * 8, Size * 8},
    };
};
inline constexpr AddressTagList<6, 2, false> WordTags{};
inline constexpr AddressTagList<6, 4, false> DWordTags{};
inline constexpr AddressTagList<6, 8, false> QWordTags{};
inline constexpr AddressTagList<8, 8, true> ExtendedTags = [] {
    AddressTagList<8, 8, true> List{};
    List.Rows[15] = {"_ATT", 48 * 8, 64};
    return List;
}();

// GPIO connections, by connection type (byte 4: 0 interrupt, 1 I/O).
inline constexpr RsTagField GpioTags[] = {
    {"_MOD", 56, 1, 4, 0},  {"_POL", 57, 2, 4, 0},  {"_SHR", 59, 2, 4, 0},  {"_PPI", 72, 8, 4, 0},
    {"_DBT", 96, 16, 4, 0}, {"_PIN", 184, 32, 4, 0}, {"_IOR", 56, 2, 4, 1}, {"_SHR", 59, 2, 4, 1},
    {"_PPI", 72, 8, 4, 1},  {"_DRS", 80, 16, 4, 1}, {"_DBT", 96, 16, 4, 1}, {"_PIN", 184, 32, 4, 1},
};

// Serial-bus connections, by bus type (byte 5); the sharing bit exists from
// revision 2 on (byte 3).
inline constexpr RsTagField SerialBusTags[] = {
    {"_SLV", 48, 1},          {"_SHR", 50, 1, 3, 2},

    {"_MOD", 56, 1, 5, 1},    {"_SPE", 96, 32, 5, 1},  {"_ADR", 128, 16, 5, 1},

    {"_MOD", 56, 1, 5, 2},    {"_DPL", 57, 1, 5, 2},   {"_SPE", 96, 32, 5, 2},  {"_LEN", 128, 8, 5, 2},
    {"_PHA", 136, 8, 5, 2},   {"_POL", 144, 8, 5, 2},  {"_ADR", 152, 16, 5, 2},

    {"_FLC", 56, 2, 5, 3},    {"_STB", 58, 2, 5, 3},   {"_LEN", 60, 3, 5, 3},   {"_END", 63, 1, 5, 3},
    {"_SPE", 96, 32, 5, 3},   {"_RXL", 128, 16, 5, 3}, {"_TXL", 144, 16, 5, 3}, {"_PAR", 160, 8, 5, 3},
    {"_LIN", 168, 8, 5, 3},

    {"_PHY", 56, 2, 5, 4},    {"_PRT", 58, 6, 5, 4},
};

// Pin descriptors: the flags word at byte 4, then fixed fields; the pin
// table (first entry tagged) starts right after the fixed part.
inline constexpr RsTagField PinFunctionTags[] = {{"_SHR", 32, 1}, {"_PPI", 48, 8}, {"_PIN", 144, 16}};
inline constexpr RsTagField PinConfigTags[] = {{"_SHR", 32, 1}, {"_TYP", 48, 8}, {"_VAL", 56, 32}, {"_PIN", 160, 16}};
inline constexpr RsTagField PinGroupTags[] = {{"_PIN", 112, 16}};
inline constexpr RsTagField PinGroupFunctionTags[] = {{"_SHR", 32, 1}, {"_FUN", 48, 16}};
inline constexpr RsTagField PinGroupConfigTags[] = {{"_SHR", 32, 1}, {"_TYP", 48, 8}, {"_VAL", 56, 32}};

template <size_t N>
constexpr RsTypeInfo Type(uint8_t Index, uint8_t TagByte, const char* Name, RsLengthRule Rule, uint8_t Length,
                      const RsTagField (&Tags)[N]) {
    return {Index, TagByte, Name, Rule, Length, Tags, static_cast<uint8_t>(N)};
}
constexpr RsTypeInfo Type(uint8_t Index, uint8_t TagByte, const char* Name, RsLengthRule Rule, uint8_t Length) {
    return {Index, TagByte, Name, Rule, Length, nullptr, 0};
}
constexpr RsTypeInfo None(uint8_t Index) { return {Index, 0, nullptr, Invalid, 0, nullptr, 0}; }

}  // namespace rscatalog

// Every resource index, in order.
inline constexpr RsTypeInfo RsTypes[] = {
    rscatalog::None(0),
    rscatalog::None(1),
    rscatalog::None(2),
    rscatalog::None(3),
    rscatalog::Type(4, 0x23, "IRQ", rscatalog::ExactOrOneLess, 3, rscatalog::IrqTags),
    rscatalog::Type(5, 0x2A, "DMA", rscatalog::Exact, 2, rscatalog::DmaTags),
    rscatalog::Type(6, 0x31, "StartDependentFn", rscatalog::ExactOrOneLess, 1),
    rscatalog::Type(7, 0x38, "EndDependentFn", rscatalog::Exact, 0),
    rscatalog::Type(8, 0x47, "IO", rscatalog::Exact, 7, rscatalog::IoTags),
    rscatalog::Type(9, 0x4B, "FixedIO", rscatalog::Exact, 3, rscatalog::FixedIoTags),
    rscatalog::Type(10, 0x55, "FixedDMA", rscatalog::Exact, 5, rscatalog::FixedDmaTags),
    rscatalog::None(11),
    rscatalog::None(12),
    rscatalog::None(13),
    rscatalog::Type(14, 0x70, "VendorShort", rscatalog::AtLeast, 0),
    rscatalog::Type(15, 0x79, "EndTag", rscatalog::Exact, 1),
    rscatalog::None(16),
    rscatalog::Type(17, 0x81, "Memory24", rscatalog::Exact, 9, rscatalog::Memory24Tags),
    rscatalog::Type(18, 0x82, "Register", rscatalog::Exact, 12, rscatalog::RegisterTags),
    rscatalog::None(19),
    rscatalog::Type(20, 0x84, "VendorLong", rscatalog::AtLeast, 0),
    rscatalog::Type(21, 0x85, "Memory32", rscatalog::Exact, 17, rscatalog::Memory32Tags),
    rscatalog::Type(22, 0x86, "Memory32Fixed", rscatalog::Exact, 9, rscatalog::FixedMemory32Tags),
    rscatalog::Type(23, 0x87, "DWord", rscatalog::AtLeast, 23, rscatalog::DWordTags.Rows),
    rscatalog::Type(24, 0x88, "Word", rscatalog::AtLeast, 13, rscatalog::WordTags.Rows),
    rscatalog::Type(25, 0x89, "Interrupt", rscatalog::AtLeast, 6, rscatalog::InterruptTags),
    rscatalog::Type(26, 0x8A, "QWord", rscatalog::AtLeast, 43, rscatalog::QWordTags.Rows),
    rscatalog::Type(27, 0x8B, "Extended", rscatalog::Exact, 53, rscatalog::ExtendedTags.Rows),
    rscatalog::Type(28, 0x8C, "GpioConnection", rscatalog::AtLeast, 20, rscatalog::GpioTags),
    rscatalog::Type(29, 0x8D, "PinFunction", rscatalog::AtLeast, 15, rscatalog::PinFunctionTags),
    rscatalog::Type(30, 0x8E, "SerialBus", rscatalog::AtLeast, 9, rscatalog::SerialBusTags),
    rscatalog::Type(31, 0x8F, "PinConfig", rscatalog::AtLeast, 17, rscatalog::PinConfigTags),
    rscatalog::Type(32, 0x90, "PinGroup", rscatalog::AtLeast, 11, rscatalog::PinGroupTags),
    rscatalog::Type(33, 0x91, "PinGroupFunction", rscatalog::AtLeast, 14, rscatalog::PinGroupFunctionTags),
    rscatalog::Type(34, 0x92, "PinGroupConfig", rscatalog::AtLeast, 17, rscatalog::PinGroupConfigTags),
    // No DescriptorName argument, so no tags.
    rscatalog::Type(35, 0x93, "ClockInput", rscatalog::AtLeast, 10),
};
inline constexpr uint8_t RsTypeCount = static_cast<uint8_t>(std::size(RsTypes));

consteval bool RsTypesInOrder() {
    for (uint8_t I = 0; I < RsTypeCount; ++I) {
        const RsTypeInfo& K = RsTypes[I];
        if (K.Index != I) return false;
        if (K.TagByte != 0 && (I < 16 ? (K.TagByte >> 3) != I : K.TagByte != 0x80 + (I - 16))) return false;
    }
    return true;
}
static_assert(RsTypesInOrder());

// A member of the serial-bus family: its bus type and where its type data
// ends (the vendor data starts there).
struct RsSerialBus {
    uint8_t Type;
    const char* Name;
    uint8_t Base;
};
inline constexpr RsSerialBus RsSerialBuses[] = {
    {1, "I2cSerialBus", 18},
    {2, "SpiSerialBus", 21},
    {3, "UartSerialBus", 22},
    {4, "CSI2Bus", 12},  // no fixed type data
};
// The family member of bus type Type, or none.
constexpr const RsSerialBus* RsSerialBusOf(uint8_t Type) {
    for (const RsSerialBus& Bus : RsSerialBuses) {
        if (Bus.Type == Type) return &Bus;
    }
    return nullptr;
}

// The layout of a pin descriptor: the size of its fixed part and the byte
// offsets of its 16-bit offset fields (0 for a part it lacks). The variable
// parts follow the fixed part in the order pin table, resource source,
// label, vendor data; the vendor length follows the vendor offset.
struct RsPinLayout {
    uint8_t Index;
    uint8_t Fixed;
    uint8_t PinTableAt;
    uint8_t SourceIndexAt;  // the resource source index byte
    uint8_t SourceAt;
    uint8_t LabelAt;
    uint8_t VendorAt;
    uint8_t FlagBits;  // defined bits of the flags word: bit 0 shared, bit 1 consumer
    const char* Name;
};
inline constexpr RsPinLayout RsPinLayouts[] = {
    {RsIndex::PinFunction, 18, 9, 11, 12, 0, 14, 0x01, "PinFunction"},
    {RsIndex::PinConfig, 20, 11, 13, 14, 0, 16, 0x03, "PinConfig"},
    // PinGroup's only flag is the consumer bit, at bit 0.
    {RsIndex::PinGroup, 14, 6, 0, 0, 8, 10, 0x01, "PinGroup"},
    {RsIndex::PinGroupFunction, 17, 0, 8, 9, 11, 13, 0x03, "PinGroupFunction"},
    {RsIndex::PinGroupConfig, 20, 0, 11, 12, 14, 16, 0x03, "PinGroupConfig"},
};
constexpr const RsPinLayout* RsPinLayoutOf(uint8_t Index) {
    for (const RsPinLayout& L : RsPinLayouts) {
        if (L.Index == Index) return &L;
    }
    return nullptr;
}
// The fixed part ends with the vendor length, and the shortest length field
// of the type is that of the fixed part alone.
consteval bool RsPinLayoutsAgree() {
    for (const RsPinLayout& L : RsPinLayouts) {
        if (RsTypes[L.Index].Length + 3 != L.Fixed || L.VendorAt + 4 != L.Fixed) return false;
    }
    return true;
}
static_assert(RsPinLayoutsAgree());

// A member of the address-space family: where its five range fields start,
// their size, and its length field without the resource source.
struct RsAddressLayout {
    uint8_t Index;
    const char* Prefix;  // of the macro names
    uint8_t First;
    uint8_t FieldSize;
    uint8_t LengthField;
    bool Extended;  // type-specific attributes, no resource source
    constexpr uint8_t TagByte() const { return RsTypes[Index].TagByte; }
    constexpr uint8_t FixedSize() const { return static_cast<uint8_t>(3 + LengthField); }
};
inline constexpr RsAddressLayout RsWordLayout{24, "Word", 6, 2, 13, false};
inline constexpr RsAddressLayout RsDWordLayout{23, "DWord", 6, 4, 23, false};
inline constexpr RsAddressLayout RsQWordLayout{26, "QWord", 6, 8, 43, false};
inline constexpr RsAddressLayout RsExtendedLayout{27, "Extended", 8, 8, 53, true};
static_assert(RsWordLayout.First + 5 * RsWordLayout.FieldSize == RsWordLayout.FixedSize());
static_assert(RsDWordLayout.First + 5 * RsDWordLayout.FieldSize == RsDWordLayout.FixedSize());
static_assert(RsQWordLayout.First + 5 * RsQWordLayout.FieldSize == RsQWordLayout.FixedSize());
static_assert(RsExtendedLayout.First + 5 * RsExtendedLayout.FieldSize + 8 == RsExtendedLayout.FixedSize());
static_assert(RsTypes[24].Length == RsWordLayout.LengthField && RsTypes[23].Length == RsDWordLayout.LengthField &&
              RsTypes[26].Length == RsQWordLayout.LengthField && RsTypes[27].Length == RsExtendedLayout.LengthField);

// The row of Tag in descriptor type Index, in the member whose test byte
// holds When (RsAlways: the unconditional row). The builders' tables use it
// in constant expressions, where a missing row stops the build.
constexpr RsTagField RsTagOf(uint8_t Index, std::string_view Tag, uint8_t When = RsAlways) {
    const RsTypeInfo& K = RsTypes[Index];
    for (uint8_t I = 0; I < K.TagCount; ++I) {
        const RsTagField& F = K.Tags[I];
        if (Tag == F.Tag && (F.WhenByte == RsAlways || F.WhenValue == When)) return F;
    }
    throw "no such resource tag";
}

// The value of a tagged field of the descriptor at Bytes (up to 64 bits).
constexpr uint64_t RsFieldValue(const uint8_t* Bytes, const RsTagField& F) {
    uint32_t First = F.Bit / 8;
    uint32_t Last = (F.Bit + F.Width - 1) / 8;
    uint64_t Value = 0;
    for (uint32_t I = Last + 1; I-- > First;) Value = Value << 8 | Bytes[I];
    Value >>= F.Bit % 8;
    return F.Width >= 64 ? Value : Value & ((uint64_t{1} << F.Width) - 1);
}

// The tag at Bit of a descriptor of type Index whose first Length bytes are
// at Bytes, or none.
constexpr const char* RsTagAt(const uint8_t* Bytes, uint32_t Length, uint8_t Index, uint32_t Bit) {
    if (Index >= RsTypeCount) return nullptr;
    const RsTypeInfo& K = RsTypes[Index];
    for (uint8_t I = 0; I < K.TagCount; ++I) {
        const RsTagField& F = K.Tags[I];
        if (F.Bit != Bit) continue;
        if (F.WhenByte != RsAlways && (F.WhenByte >= Length || Bytes[F.WhenByte] != F.WhenValue)) continue;
        return F.Tag;
    }
    return nullptr;
}

}  // namespace velt
