// backend/resource_large.cpp: builders of the large descriptors whose size
// depends on their arguments: Word, DWord, QWord and Extended address spaces,
// the extended interrupt, GPIO connections and serial-bus connections.
#include <cstring>
#include <iterator>

#include "backend/codegen.h"
#include "backend/resource.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "engine/parseop.h"
#include "engine/tables.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

// ---- Address-space descriptors ----

struct AddressLayout {
    uint8_t Tag;
    uint8_t LengthField;  // value of the length field without optional parts
    uint8_t FieldSize;    // bytes of Granularity, Min, Max, Translation, Length
    uint8_t Granularity, Minimum, Maximum, Translation, Length;
    bool Extended;
};
constexpr AddressLayout WordLayout{0x88, 13, 2, 6, 8, 10, 12, 14, false};
constexpr AddressLayout DWordLayout{0x87, 23, 4, 6, 10, 14, 18, 22, false};
constexpr AddressLayout QWordLayout{0x8A, 43, 8, 6, 14, 22, 30, 38, false};
constexpr AddressLayout ExtendedLayout{0x8B, 53, 8, 8, 16, 24, 32, 40, true};
static_assert(WordLayout.Length + WordLayout.FieldSize == 3 + WordLayout.LengthField);
static_assert(DWordLayout.Length + DWordLayout.FieldSize == 3 + DWordLayout.LengthField);
static_assert(QWordLayout.Length + QWordLayout.FieldSize == 3 + QWordLayout.LengthField);
static_assert(ExtendedLayout.Length + ExtendedLayout.FieldSize + 8 == 3 + ExtendedLayout.LengthField);

// What each argument of an address macro is.
enum class Role : uint8_t {
    Usage, Decode, MinType, MaxType, RangeType, IoTranslation, IoDensity,
    MemType, ReadWrite, MemRangeType, MemTranslation, ResourceType, TypeFlags,
    Granularity, Minimum, Maximum, Translation, Length, SourceIndex, Source, Name, Attributes,
};

constexpr Role IoRoles[] = {Role::Usage,       Role::MinType,       Role::MaxType,     Role::Decode,
                            Role::RangeType,   Role::Granularity,   Role::Minimum,     Role::Maximum,
                            Role::Translation, Role::Length,        Role::SourceIndex, Role::Source,
                            Role::Name,        Role::IoTranslation, Role::IoDensity};
constexpr Role ExtendedIoRoles[] = {Role::Usage,   Role::MinType,     Role::MaxType,     Role::Decode,
                                    Role::RangeType, Role::Granularity, Role::Minimum,     Role::Maximum,
                                    Role::Translation, Role::Length,    Role::Attributes,  Role::Name,
                                    Role::IoTranslation, Role::IoDensity};
constexpr Role MemoryRoles[] = {Role::Usage,        Role::Decode,        Role::MinType,     Role::MaxType,
                                Role::MemType,      Role::ReadWrite,     Role::Granularity, Role::Minimum,
                                Role::Maximum,      Role::Translation,   Role::Length,      Role::SourceIndex,
                                Role::Source,       Role::Name,          Role::MemRangeType, Role::MemTranslation};
constexpr Role ExtendedMemoryRoles[] = {Role::Usage,       Role::Decode,       Role::MinType,    Role::MaxType,
                                        Role::MemType,     Role::ReadWrite,    Role::Granularity, Role::Minimum,
                                        Role::Maximum,     Role::Translation,  Role::Length,     Role::Attributes,
                                        Role::Name,        Role::MemRangeType, Role::MemTranslation};
constexpr Role SpaceRoles[] = {Role::ResourceType, Role::Usage,   Role::Decode,      Role::MinType,
                               Role::MaxType,      Role::TypeFlags, Role::Granularity, Role::Minimum,
                               Role::Maximum,      Role::Translation, Role::Length,    Role::SourceIndex,
                               Role::Source,       Role::Name};
constexpr Role ExtendedSpaceRoles[] = {Role::ResourceType, Role::Usage,     Role::Decode,      Role::MinType,
                                       Role::MaxType,      Role::TypeFlags, Role::Granularity, Role::Minimum,
                                       Role::Maximum,      Role::Translation, Role::Length,    Role::Attributes,
                                       Role::Name};
constexpr Role BusNumberRoles[] = {Role::Usage,   Role::MinType,     Role::MaxType, Role::Decode,
                                   Role::Granularity, Role::Minimum, Role::Maximum, Role::Translation,
                                   Role::Length,  Role::SourceIndex, Role::Source,  Role::Name};

constexpr RsArgSpec SpecOf(Role R, const AddressLayout& L) {
    switch (R) {
        case Role::Usage:
            return RsBits(4, 0, nullptr, 0, true, 1);
        case Role::Decode:
            return RsBits(4, 1, "_DEC", 1);
        case Role::MinType:
            return RsBits(4, 2, "_MIF", 1);
        case Role::MaxType:
            return RsBits(4, 3, "_MAF", 1);
        case Role::RangeType:
            return RsBits(5, 0, "_RNG", 2, true, 3);
        case Role::IoTranslation:
            return RsBits(5, 4, "_TTP", 1);
        case Role::IoDensity:
            return RsBits(5, 5, "_TRS", 1);
        case Role::ReadWrite:
            return RsBits(5, 0, "_RW_", 1, true, 1);
        case Role::MemType:
            return RsBits(5, 1, "_MEM", 2);
        case Role::MemRangeType:
            return RsBits(5, 3, "_MTP", 2);
        case Role::MemTranslation:
            return RsBits(5, 5, "_TTP", 1);
        case Role::ResourceType:
            return RsInt(3, 1);
        case Role::TypeFlags:
            return RsInt(5, 1);
        case Role::Granularity:
            return RsInt(L.Granularity, L.FieldSize, "_GRA");
        case Role::Minimum:
            return RsInt(L.Minimum, L.FieldSize, "_MIN");
        case Role::Maximum:
            return RsInt(L.Maximum, L.FieldSize, "_MAX");
        case Role::Translation:
            return RsInt(L.Translation, L.FieldSize, "_TRA");
        case Role::Length:
            return RsInt(L.Length, L.FieldSize, "_LEN");
        case Role::Attributes:
            return RsInt(48, 8, "_ATT");
        case Role::Name:
            return RsName();
        case Role::SourceIndex:
        case Role::Source:
            return RsSkip();
    }
    return RsSkip();
}

struct AddressMacro {
    uint16_t Keyword;
    const AddressLayout* Layout;
    const Role* Roles;
    uint32_t RoleCount;
    int ResourceType;  // written at byte 3; -1 when an argument gives it
};

template <size_t N>
constexpr AddressMacro Macro(uint16_t Keyword, const AddressLayout& Layout, const Role (&Roles)[N], int Type) {
    static_assert(N <= RsMaxArgs);
    return {Keyword, &Layout, Roles, N, Type};
}

constexpr AddressMacro AddressMacros[] = {
    Macro(PARSEOP_WORDIO, WordLayout, IoRoles, 1),
    Macro(PARSEOP_WORDBUSNUMBER, WordLayout, BusNumberRoles, 2),
    Macro(PARSEOP_WORDSPACE, WordLayout, SpaceRoles, -1),
    Macro(PARSEOP_DWORDIO, DWordLayout, IoRoles, 1),
    Macro(PARSEOP_DWORDMEMORY, DWordLayout, MemoryRoles, 0),
    Macro(PARSEOP_DWORDSPACE, DWordLayout, SpaceRoles, -1),
    Macro(PARSEOP_QWORDIO, QWordLayout, IoRoles, 1),
    Macro(PARSEOP_QWORDMEMORY, QWordLayout, MemoryRoles, 0),
    Macro(PARSEOP_QWORDSPACE, QWordLayout, SpaceRoles, -1),
    Macro(PARSEOP_EXTENDEDIO, ExtendedLayout, ExtendedIoRoles, 1),
    Macro(PARSEOP_EXTENDEDMEMORY, ExtendedLayout, ExtendedMemoryRoles, 0),
    Macro(PARSEOP_EXTENDEDSPACE, ExtendedLayout, ExtendedSpaceRoles, -1),
};

uint64_t ReadField(const uint8_t* Bytes, uint8_t Size) {
    uint64_t Value = 0;
    for (uint8_t I = 0; I < Size; I++) Value |= uint64_t{Bytes[I]} << (8 * I);
    return Value;
}

int RoleIndex(const AddressMacro& M, Role R) {
    for (uint32_t I = 0; I < M.RoleCount; I++) {
        if (M.Roles[I] == R) return static_cast<int>(I);
    }
    return -1;
}

// The ResourceSourceIndex byte and ResourceSource string after the fixed part
// of a descriptor: sizes first, then the bytes.
struct SourceTail {
    ParseOp* IndexOp = nullptr;
    ParseOp* StringOp = nullptr;
    bool HasIndex = false;
    uint32_t StringLength = 0;
    uint32_t Size() const { return (HasIndex ? 1 : 0) + StringLength; }
};

SourceTail ReadSourceTail(ParseOp* IndexOp, ParseOp* StringOp) {
    SourceTail Tail;
    Tail.IndexOp = IndexOp;
    Tail.StringOp = StringOp;
    Tail.HasIndex = !RsIsDefault(IndexOp);
    if (!RsIsDefault(StringOp)) Tail.StringLength = RsStringLength(StringOp);
    return Tail;
}

void WriteSourceTail(const SourceTail& Tail, uint8_t* Out, ParseOp* Macro) {
    if (Tail.HasIndex) *Out++ = static_cast<uint8_t>(RsValue(Tail.IndexOp));
    if (Tail.StringLength) {
        RsCopySource(Tail.StringOp, Out);
        if (!Tail.HasIndex) {
            ReportAtNode(LevelError, Msg::MissingSourceIndex, Tail.StringOp ? Tail.StringOp : Macro, nullptr);
        }
    }
}

// ---- Vendor data of GPIO and serial-bus descriptors ----

struct VendorData {
    ParseOp* Op = nullptr;     // the RawDataBuffer argument
    ParseOp* First = nullptr;  // its first data byte
    uint32_t Count = 0;
};

VendorData ReadVendor(ParseOp* Arg) {
    VendorData Vendor;
    if (RsIsDefault(Arg) || Arg->Keyword != PARSEOP_DATABUFFER) return Vendor;
    Vendor.Op = Arg;
    ParseOp* LengthOp = Arg->Child;
    Vendor.First = LengthOp ? LengthOp->Next : nullptr;
    Vendor.Count = RsCountEntries(Vendor.First);
    return Vendor;
}

void WriteVendor(const VendorData& Vendor, uint8_t* Out, uint32_t BitOffset) {
    if (!Vendor.Op) return;
    if (Vendor.Count == 0) {
        // A RawDataBuffer needs its byte list here.
        ReportAtNode(LevelError, Msg::Syntax, Vendor.Op, "");
        return;
    }
    uint32_t Written = 0;
    for (ParseOp* Entry = Vendor.First; Entry && Written < Vendor.Count; Entry = Entry->Next) {
        if (!RsIsDefault(Entry)) Out[Written++] = static_cast<uint8_t>(RsValue(Entry));
    }
    ParseOp* LengthOp = Vendor.Op->Child;
    if (!RsIsDefault(LengthOp)) {
        uint64_t Declared = RsValue(LengthOp);
        if (Vendor.Count > Declared) {
            ReportAtNode(LevelError, Msg::ListLongerThanLength, Vendor.Op, nullptr);
        } else if (Vendor.Count < Declared) {
            ReportAtNode(LevelRemark, Msg::ListShorterThanLength, Vendor.Op, nullptr);
        }
    }
    RsSetTag(Vendor.Op, "_VEN", BitOffset, 8);
}

// ---- GPIO connections ----

constexpr RsArgSpec GpioIntArgs[] = {
    RsBits(7, 0, "_MOD", 1, false, 0, 2),
    RsBits(7, 1, "_POL", 2, false, 0, 2),
    RsBits(7, 3, "_SHR", 2, false, 0, 2),
    RsInt(9, 1, "_PPI"),
    RsInt(12, 2, "_DBT"),
    RsSkip(),  // ResourceSource
    RsInt(16, 1),
    RsBits(5, 0, nullptr, 0, true, 1, 2),
    RsName(),
    RsSkip(),  // VendorData
};
constexpr RsArgSpec GpioIoArgs[] = {
    RsBits(7, 3, "_SHR", 2, false, 0, 2),
    RsInt(9, 1, "_PPI"),
    RsInt(12, 2, "_DBT"),
    RsInt(10, 2, "_DRS"),
    RsBits(7, 0, "_IOR", 2, false, 0, 2),
    RsSkip(),  // ResourceSource
    RsInt(16, 1),
    RsBits(5, 0, nullptr, 0, true, 1, 2),
    RsName(),
    RsSkip(),  // VendorData
};
constexpr uint32_t GpioSourceArg = 5;
constexpr uint32_t GpioVendorArg = 9;
constexpr uint32_t GpioPinTable = 23;
static_assert(std::size(GpioIntArgs) == 10 && std::size(GpioIoArgs) == 10);

// ---- Serial-bus connections ----

constexpr RsArgSpec I2cArgs[] = {
    RsInt(16, 2, "_ADR"),
    RsBits(6, 0, "_SLV", 1),
    RsInt(12, 4, "_SPE"),
    RsBits(7, 0, "_MOD", 1, false, 0, 2),
    RsSkip(),  // ResourceSource
    RsInt(4, 1),
    RsBits(6, 1, nullptr, 0, true, 2),
    RsName(),
    RsSkip(),  // VendorData
};
constexpr RsArgSpec SpiArgs[] = {
    RsInt(19, 2, "_ADR"),
    RsBits(7, 1, "_DPL", 1, false, 0, 2),
    RsBits(7, 0, "_MOD", 1, false, 0, 2),
    RsInt(16, 1, "_LEN"),
    RsBits(6, 0, "_SLV", 1),
    RsInt(12, 4, "_SPE"),
    RsInt(18, 1, "_POL"),
    RsInt(17, 1, "_PHA"),
    RsSkip(),  // ResourceSource
    RsInt(4, 1),
    RsBits(6, 1, nullptr, 0, true, 2),
    RsName(),
    RsSkip(),  // VendorData
};
constexpr RsArgSpec UartArgs[] = {
    RsInt(12, 4, "_SPE"),
    RsBits(7, 4, "_LEN", 3, true, 0x30, 2),
    RsBits(7, 2, "_STB", 2, true, 4, 2),
    RsInt(21, 1, "_LIN"),
    RsBits(7, 7, "_END", 1, false, 0, 2),
    RsInt(20, 1, "_PAR"),
    RsBits(7, 0, "_FLC", 2, false, 0, 2),
    RsInt(16, 2, "_RXL"),
    RsInt(18, 2, "_TXL"),
    RsSkip(),  // ResourceSource
    RsInt(4, 1),
    // Resource usage, which carries the slave-mode tag of this bus.
    RsArgSpec{RsKind::Bits, 6, 1, 1, "_SLV", 48, 1, true, 2},
    RsName(),
    RsSkip(),  // VendorData
};

struct SerialBus {
    uint16_t Keyword;
    const char* Name;
    uint8_t BusType;
    uint8_t Base;  // offset of the vendor data: end of the type data
    const RsArgSpec* Specs;
    uint32_t Count;
};

template <size_t N>
constexpr SerialBus Bus(uint16_t Keyword, const char* Name, uint8_t Type, uint8_t Base, const RsArgSpec (&Specs)[N]) {
    static_assert(N <= RsMaxArgs);
    return {Keyword, Name, Type, Base, Specs, N};
}

constexpr SerialBus SerialBuses[] = {
    Bus(PARSEOP_I2C_SERIALBUS, "I2cSerialBus", 1, 18, I2cArgs),
    Bus(PARSEOP_SPI_SERIALBUS, "SpiSerialBus", 2, 21, SpiArgs),
    Bus(PARSEOP_UART_SERIALBUS, "UartSerialBus", 3, 22, UartArgs),
};

}  // namespace

RsChain RsDoAddress(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    const AddressMacro* M = nullptr;
    for (const AddressMacro& Candidate : AddressMacros) {
        if (Candidate.Keyword == Op->Keyword) M = &Candidate;
    }
    if (!M) return {};
    const AddressLayout& L = *M->Layout;
    RsArgSpec Specs[RsMaxArgs];
    for (uint32_t I = 0; I < M->RoleCount; I++) Specs[I] = SpecOf(M->Roles[I], L);
    RsCollect(D, Op, Offset, Specs, M->RoleCount);

    int IndexArg = RoleIndex(*M, Role::SourceIndex);
    int StringArg = RoleIndex(*M, Role::Source);
    SourceTail Tail;
    if (IndexArg >= 0 && StringArg >= 0) Tail = ReadSourceTail(D->Args[IndexArg], D->Args[StringArg]);

    uint32_t Fixed = 3u + L.LengthField;
    RsAllocate(D, Fixed + Tail.Size());
    D->Bytes[0] = L.Tag;
    PutU16Le(D->Bytes + 1, static_cast<uint16_t>(L.LengthField + Tail.Size()));
    if (M->ResourceType >= 0) D->Bytes[3] = static_cast<uint8_t>(M->ResourceType);
    if (L.Extended) D->Bytes[6] = 1;  // revision of the extended descriptor
    RsApply(D, Specs, M->RoleCount);
    RsCheckExtraArgs(D);
    WriteSourceTail(Tail, D->Bytes + Fixed, Op);

    auto ArgOf = [&](Role R) {
        int I = RoleIndex(*M, R);
        return I >= 0 ? D->Args[I] : nullptr;
    };
    RsAddressRangeCheck(ReadField(D->Bytes + L.Minimum, L.FieldSize), ReadField(D->Bytes + L.Maximum, L.FieldSize),
                        ReadField(D->Bytes + L.Length, L.FieldSize), ReadField(D->Bytes + L.Granularity, L.FieldSize),
                        D->Bytes[4], ArgOf(Role::Minimum), ArgOf(Role::Maximum), ArgOf(Role::Length),
                        ArgOf(Role::Granularity), Op, D->NameOp != nullptr);
    return RsSingle(D);
}

RsChain RsDoInterrupt(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    static constexpr RsArgSpec Specs[] = {
        RsBits(3, 0, nullptr, 0, true, 1),
        RsBits(3, 1, "_HE_", 1),
        RsBits(3, 2, "_LL_", 1),
        RsBits(3, 3, "_SHR", 1),
        RsSkip(),  // ResourceSourceIndex
        RsSkip(),  // ResourceSource
        RsName(),
    };
    constexpr uint32_t MaxInterrupts = 255;
    RsCollect(D, Op, Offset, Specs, std::size(Specs));
    ParseOp* First = D->Rest;
    uint32_t Count = RsCountEntries(First);
    uint32_t Written = Count < MaxInterrupts ? Count : MaxInterrupts;
    SourceTail Tail = ReadSourceTail(D->Args[4], D->Args[5]);
    uint32_t Size = 5 + 4 * Written + Tail.Size();
    RsAllocate(D, Size);
    D->Bytes[0] = 0x89;
    PutU16Le(D->Bytes + 1, static_cast<uint16_t>(Size - 3));
    D->Bytes[4] = static_cast<uint8_t>(Written);
    RsApply(D, Specs, std::size(Specs));

    if (Count == 0) ReportAtNode(LevelError, Msg::TooFewInterrupts, Op, nullptr);
    if (First) {
        uint64_t FirstValue = RsValue(First);
        RsDuplicateCheck(First);
        RsSetTag(First, "_INT", Offset * 8 + 5 * 8, 32);
        uint32_t Index = 0;
        for (ParseOp* Entry = First; Entry; Entry = Entry->Next) {
            if (RsIsDefault(Entry)) continue;
            if (Index == MaxInterrupts) {
                ReportAtNode(LevelError, Msg::TooManyExtInterrupts, Entry, nullptr);
                break;
            }
            uint64_t Value = Entry == First ? FirstValue : RsValue(Entry);
            if (Value > 0xFFFFFFFFull) ReportAtNode(LevelError, Msg::InvalidExtInterrupt, Entry, nullptr);
            PutU32Le(D->Bytes + 5 + 4 * Index, static_cast<uint32_t>(Value));
            Index++;
        }
    }
    WriteSourceTail(Tail, D->Bytes + 5 + 4 * Written, Op);
    return RsSingle(D);
}

RsChain RsDoGpio(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    bool IsInterrupt = Op->Keyword == PARSEOP_GPIO_INT;
    const RsArgSpec* Specs = IsInterrupt ? GpioIntArgs : GpioIoArgs;
    constexpr uint32_t Count = std::size(GpioIntArgs);
    RsCollect(D, Op, Offset, Specs, Count);

    ParseOp* First = D->Rest;
    uint32_t Pins = RsCountEntries(First);
    uint32_t PinBytes = 2 * Pins;
    ParseOp* SourceOp = D->Args[GpioSourceArg];
    uint32_t SourceLength = RsIsDefault(SourceOp) ? 0 : RsStringLength(SourceOp);
    VendorData Vendor = ReadVendor(D->Args[GpioVendorArg]);
    uint32_t SourceOffset = GpioPinTable + PinBytes;
    uint32_t VendorOffset = SourceOffset + SourceLength;
    uint32_t LengthField = 20 + SourceLength + Vendor.Count + PinBytes;

    RsAllocate(D, LengthField + 3);
    uint8_t* B = D->Bytes;
    B[0] = 0x8C;
    PutU16Le(B + 1, static_cast<uint16_t>(LengthField));
    B[3] = 1;  // revision
    B[4] = IsInterrupt ? 0 : 1;
    PutU16Le(B + 14, GpioPinTable);
    PutU16Le(B + 17, static_cast<uint16_t>(SourceOffset));
    PutU16Le(B + 19, static_cast<uint16_t>(VendorOffset));
    PutU16Le(B + 21, static_cast<uint16_t>(Vendor.Count));
    RsApply(D, Specs, Count);
    if (SourceLength) RsCopySource(SourceOp, B + SourceOffset);
    WriteVendor(Vendor, B + VendorOffset, (Offset + VendorOffset) * 8);

    if (Pins == 0) ReportAtNode(LevelError, Msg::TooFewInterrupts, Op, nullptr);
    if (First) {
        uint64_t FirstValue = RsValue(First);
        RsDuplicateCheck(First);
        RsSetTag(First, "_PIN", (Offset + GpioPinTable) * 8, 32);
        uint32_t Index = 0;
        for (ParseOp* Entry = First; Entry && Index < Pins; Entry = Entry->Next) {
            if (RsIsDefault(Entry)) continue;
            uint64_t Value = Entry == First ? FirstValue : RsValue(Entry);
            PutU16Le(B + GpioPinTable + 2 * Index, static_cast<uint16_t>(Value));
            Index++;
        }
    }
    DebugPrint(0, "%16s - Actual: %.2X, Base: %.2X, ResLen: %.2X, VendLen: %.2X, IntLen: %.2X\n",
               IsInterrupt ? "GpioInt" : "GpioIo", LengthField, GpioPinTable, SourceLength, Vendor.Count, PinBytes);
    return RsSingle(D);
}

RsChain RsDoSerialBus(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    const SerialBus* S = nullptr;
    for (const SerialBus& Candidate : SerialBuses) {
        if (Candidate.Keyword == Op->Keyword) S = &Candidate;
    }
    if (!S) return {};
    RsCollect(D, Op, Offset, S->Specs, S->Count);
    // ResourceSource and VendorData are the arguments after the type data.
    uint32_t SourceArg = S->Count - 5;
    uint32_t VendorArg = S->Count - 1;
    ParseOp* SourceOp = D->Args[SourceArg];
    uint32_t SourceLength = RsIsDefault(SourceOp) ? 0 : RsStringLength(SourceOp);
    VendorData Vendor = ReadVendor(D->Args[VendorArg]);
    uint32_t TypeLength = (S->Base - 12u) + Vendor.Count;
    uint32_t Size = S->Base + Vendor.Count + SourceLength;
    uint32_t LengthField = Size - 3;

    RsAllocate(D, Size);
    uint8_t* B = D->Bytes;
    B[0] = 0x8E;
    PutU16Le(B + 1, static_cast<uint16_t>(LengthField));
    B[3] = 1;  // revision
    B[5] = S->BusType;
    B[9] = 1;  // type-specific revision
    PutU16Le(B + 10, static_cast<uint16_t>(TypeLength));
    RsApply(D, S->Specs, S->Count);
    RsCheckExtraArgs(D);
    WriteVendor(Vendor, B + S->Base, (Offset + S->Base) * 8);
    if (SourceLength) RsCopySource(SourceOp, B + S->Base + Vendor.Count);
    DebugPrint(0, "%16s - Actual: %.2X, Base: %.2X, ResLen: %.2X, VendLen: %.2X, TypLen: %.2X\n", S->Name,
               LengthField, static_cast<uint32_t>(S->Base), SourceLength, Vendor.Count, TypeLength);
    return RsSingle(D);
}

}  // namespace velt
