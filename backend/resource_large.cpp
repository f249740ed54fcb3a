// backend/resource_large.cpp: builders of the large descriptors whose size
// depends on their arguments: Word, DWord, QWord and Extended address spaces,
// the extended interrupt, GPIO connections and serial-bus connections.
#include <cstring>
#include <iterator>
#include <string_view>

#include "backend/codegen.h"
#include "backend/resource.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "engine/parseop.h"
#include "engine/tables.h"
#include "frontend/keywords.h"
#include "frontend/resource_keywords.h"
#include "frontend/resource_macros.h"

namespace velt {

namespace {

// ---- Address-space descriptors ----

using namespace RsIndex;
using AddressLayout = RsAddressLayout;
using RsMacros::RsAddressMacro;

// Assembles a little-endian field of Size bytes, at most 8, from the lowest byte up: {0x34, 0x12}
// with Size 2 gives 0x1234. Each byte is widened to 64 bits before the shift, since a shift of up
// to 56 would overflow an int.
uint64_t ReadField(const uint8_t* Bytes, uint8_t Size) {
    uint64_t Value = 0;
    for (uint8_t I = 0; I < Size; I++) Value |= uint64_t{Bytes[I]} << (8 * I);
    return Value;
}

// The ResourceSourceIndex byte and ResourceSource string after the fixed part
// of a descriptor: sizes first, then the bytes.
struct SourceTail {
    ParseOp* IndexOp = nullptr;
    ParseOp* StringOp = nullptr;
    bool HasIndex = false;
    // Counts the NUL, so it is 1 for an empty literal; 0 means that no string bytes are written.
    uint32_t StringLength = 0;
    // Must equal what WriteSourceTail writes, because callers allocate from it. An index with the
    // string "ABC" takes 1 + 4 = 5 bytes.
    uint32_t Size() const { return (HasIndex ? 1 : 0) + StringLength; }
};

// Only measures, so that a builder can size its descriptor before any bytes exist. The operands
// are kept for WriteSourceTail to read later.
SourceTail ReadSourceTail(ParseOp* IndexOp, ParseOp* StringOp) {
    SourceTail Tail;
    Tail.IndexOp = IndexOp;
    Tail.StringOp = StringOp;
    // Presence counts, not value: an index written as 0 still takes its byte.
    Tail.HasIndex = !RsIsDefault(IndexOp);
    if (!RsIsDefault(StringOp)) Tail.StringLength = RsStringLength(StringOp);
    return Tail;
}

// Out needs room for Tail.Size() bytes. The string goes right after the index byte, or at Out
// itself when there is no index; that second case is reported as an error, but the string is still
// written so the bytes match the allocated size.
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

// Op stays null when the argument is absent or is not a data buffer. A buffer with an empty byte
// list instead returns Op set and Count 0, and WriteVendor relies on that difference to report it.
// The buffer's first child is its declared length, so the data starts at the next sibling.
VendorData ReadVendor(ParseOp* Arg) {
    VendorData Vendor;
    if (RsIsDefault(Arg) || Arg->Keyword != PARSEOP_DATABUFFER) return Vendor;
    Vendor.Op = Arg;
    ParseOp* LengthOp = Arg->Child;
    Vendor.First = LengthOp ? LengthOp->Next : nullptr;
    Vendor.Count = RsCountEntries(Vendor.First);
    return Vendor;
}

// Out points into the descriptor, while BitOffset is counted from the start of the whole template,
// as RsSetTag expects. Out must have room for Vendor.Count bytes.
void WriteVendor(const VendorData& Vendor, uint8_t* Out, uint32_t BitOffset) {
    if (!Vendor.Op) return;
    if (Vendor.Count == 0) {
        // A RawDataBuffer needs its byte list here.
        ReportAtNode(LevelError, Msg::Syntax, Vendor.Op, "");
        return;
    }
    uint32_t Written = 0;
    // Default entries are skipped without leaving a gap, in step with RsCountEntries: the list 1,
    // default, 3 has Count 2 and yields 01 03.
    for (ParseOp* Entry = Vendor.First; Entry && Written < Vendor.Count; Entry = Entry->Next) {
        if (!RsIsDefault(Entry)) Out[Written++] = static_cast<uint8_t>(RsValue(Entry));
    }
    ParseOp* LengthOp = Vendor.Op->Child;
    // The declared length is only compared and never changes the bytes. Two bytes declared as 4
    // give a remark and two bytes of output; declared as 1 they give an error.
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

using RsMacros::GpioIntArgs;
using RsMacros::GpioIoArgs;
// Both positions come from the GpioInt table, and the assertion below proves they hold for GpioIo
// too. RsDoGpio depends on this when it indexes Args the same way for either macro.
constexpr uint32_t GpioSourceArg = RsMacros::RsPieceArg(GpioIntArgs, std::size(GpioIntArgs), RsPiece::Source);
constexpr uint32_t GpioVendorArg = RsMacros::RsPieceArg(GpioIntArgs, std::size(GpioIntArgs), RsPiece::Vendor);
static_assert(GpioSourceArg == RsMacros::RsPieceArg(GpioIoArgs, std::size(GpioIoArgs), RsPiece::Source) &&
              GpioVendorArg == RsMacros::RsPieceArg(GpioIoArgs, std::size(GpioIoArgs), RsPiece::Vendor));
// Byte offset of the pin list, which is also the size of the fixed part: the 3 header bytes plus
// the 20 that start the length field in RsDoGpio.
constexpr uint32_t GpioPinTable = 23;

// ---- Serial-bus connections ----

using RsMacros::BusMacro;
// Positions in the Csi2Args table, used by RsDoSerialBus to index Values and Args. Reordering the
// table breaks the assertion below instead of silently checking the wrong argument.
constexpr uint32_t Csi2PhyArg = 1;
constexpr uint32_t Csi2PortArg = 2;
static_assert(std::string_view(RsMacros::Csi2Args[Csi2PhyArg].Tag) == "_PHY" &&
              std::string_view(RsMacros::Csi2Args[Csi2PortArg].Tag) == "_PRT");
// RsCollect fills fixed arrays of RsMaxArgs entries, so a longer bus table has to fail at compile
// time.
constexpr bool BusListsFit() {
    for (const BusMacro& M : RsMacros::BusMacros) {
        if (M.Count > RsMaxArgs) return false;
    }
    return true;
}
static_assert(BusListsFit());

// ---- Pin descriptors ----

using RsMacros::PinMacro;

// Pin configuration types 0x0E-0x7F are reserved; 0x80 on are vendor types.
constexpr bool ReservedPinConfigType(uint64_t Type) { return Type >= 0x0E && Type <= 0x7F; }

}  // namespace

// Builds any of the pin macros from a table entry and its layout. The variable parts follow the
// fixed part in the order pins, source, label, vendor data, and the fixed part stores their
// offsets. With a Fixed of 20, two pins and a 5-byte source, the source starts at 24 and the label
// at 29.
RsChain RsDoPin(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    const PinMacro* M = nullptr;
    for (const PinMacro& Candidate : RsMacros::PinMacros) {
        if (Candidate.Keyword == Op->Keyword) M = &Candidate;
    }
    if (!M) return {};
    const RsPinLayout& L = *M->Layout;
    RsCollect(D, Op, Offset, M->Specs, M->Count);

    // Children after the arguments are pins only if the layout has a pin table. Otherwise they are
    // surplus arguments, which RsCheckExtraArgs reports further down.
    ParseOp* First = L.PinTableAt ? D->Rest : nullptr;
    uint32_t Pins = RsCountEntries(First);
    // A negative position means the macro has no such argument; it maps to a null operand.
    auto StringArg = [&](int Arg) { return Arg >= 0 ? D->Args[Arg] : nullptr; };
    ParseOp* SourceOp = StringArg(M->SourceArg);
    ParseOp* LabelOp = StringArg(M->LabelArg);
    uint32_t SourceLength = RsIsDefault(SourceOp) ? 0 : RsStringLength(SourceOp);
    uint32_t LabelLength = RsIsDefault(LabelOp) ? 0 : RsStringLength(LabelOp);
    VendorData Vendor = ReadVendor(D->Args[M->VendorArg]);
    uint32_t SourceOffset = L.Fixed + 2 * Pins;
    uint32_t LabelOffset = SourceOffset + SourceLength;
    uint32_t VendorOffset = LabelOffset + LabelLength;
    uint32_t Size = VendorOffset + Vendor.Count;

    RsAllocate(D, Size);
    uint8_t* B = D->Bytes;
    // The length field leaves out the three header bytes, hence Size - 3.
    RsPutLargeHeader(B, RsTypes[L.Index].TagByte, static_cast<uint16_t>(Size - 3));
    B[3] = 1;  // revision
    // A zero position marks a field the layout lacks. It cannot be a real position, because byte 0
    // holds the tag.
    if (L.PinTableAt) PutU16Le(B + L.PinTableAt, L.Fixed);
    if (L.SourceAt) PutU16Le(B + L.SourceAt, static_cast<uint16_t>(SourceOffset));
    if (L.LabelAt) PutU16Le(B + L.LabelAt, static_cast<uint16_t>(LabelOffset));
    PutU16Le(B + L.VendorAt, static_cast<uint16_t>(VendorOffset));
    PutU16Le(B + L.VendorAt + 2, static_cast<uint16_t>(Vendor.Count));

    if (M->SharedArg >= 0 && D->Values[M->SharedArg] >= RsKeywords::ShareNoWake.Count) {
        ReportAtNode(LevelError, Msg::ShareNoWake, D->Args[M->SharedArg], nullptr);
    }
    if (L.Index == PinConfig || L.Index == PinGroupConfig) {
        if (ReservedPinConfigType(D->Values[1])) {
            ReportAtNode(LevelWarning, Msg::ReservedPinConfigType, D->Args[1], nullptr);
        }
    }
    // The length includes the NUL, so "" measures 1, and an operand that is no string literal
    // measures 0; both are reported. Macros without a label argument have a null LabelOp and are
    // skipped.
    if (LabelOp && LabelLength <= 1) ReportAtNode(LevelError, Msg::EmptyLabel, LabelOp, nullptr);
    RsApply(D, M->Specs, M->Count);
    if (!L.PinTableAt) RsCheckExtraArgs(D);  // the pin list follows the arguments
    if (SourceLength) RsCopySource(SourceOp, B + SourceOffset);
    if (LabelLength) RsCopySource(LabelOp, B + LabelOffset);
    WriteVendor(Vendor, B + VendorOffset, (Offset + VendorOffset) * 8);

    if (L.PinTableAt) {
        if (Pins == 0 && M->PinsRequired) ReportAtNode(LevelError, Msg::PinListEmpty, Op, nullptr);
        if (First) {
            // The first pin's value is read, and the duplicates are compared, before RsSetTag
            // records a tag on that same node. The loop then uses the saved value rather than
            // reading the tagged node again.
            uint64_t FirstValue = RsValue(First);
            RsDuplicateCheck(First);
            const RsTagField PinTag = RsTagOf(L.Index, "_PIN");
            // PinTag.Bit is relative to the descriptor, so the descriptor's own offset is added in
            // bits: at Offset 4 the tag moves by 32.
            RsSetTag(First, PinTag.Tag, Offset * 8 + PinTag.Bit, PinTag.Width);
            uint32_t Index = 0;
            for (ParseOp* Entry = First; Entry && Index < Pins; Entry = Entry->Next) {
                // Index does not advance for a default entry, which keeps the table dense and
                // within the Pins slots allocated.
                if (RsIsDefault(Entry)) continue;
                uint64_t Value = Entry == First ? FirstValue : RsValue(Entry);
                // The error does not stop the write; the low 16 bits are stored, so 0x10005 leaves
                // 0x0005.
                if (Value > 0xFFFF) ReportAtNode(LevelError, Msg::InvalidPin, Entry, nullptr);
                PutU16Le(B + L.Fixed + 2 * Index, static_cast<uint16_t>(Value));
                Index++;
            }
        }
    }
    return RsSingle(D);
}

// The fixed part is 13 bytes and includes the index byte at 12 whether or not an index is given,
// unlike a SourceTail. The string follows at 13. For the source "AB", SourceLength is 3, the
// descriptor takes 16 bytes and its length field holds 13.
RsChain RsDoClockInput(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    constexpr const auto& Specs = RsMacros::ClockInputArgs;
    constexpr uint32_t DivisorArg = 1, ModeArg = 3, SourceArg = 4, IndexArg = 5;
    RsCollect(D, Op, Offset, Specs, std::size(Specs));
    ParseOp* SourceOp = D->Args[SourceArg];
    ParseOp* IndexOp = D->Args[IndexArg];
    uint32_t SourceLength = RsIsDefault(SourceOp) ? 0 : RsStringLength(SourceOp);
    bool HasIndex = !RsIsDefault(IndexOp);
    RsAllocate(D, 13 + SourceLength);
    uint8_t* B = D->Bytes;
    RsPutLargeHeader(B, RsTypes[ClockInput].TagByte, static_cast<uint16_t>(10 + SourceLength));
    B[3] = 1;  // revision

    // Values also holds 0 for an expression, so a divisor node with children is not reported,
    // while a literal 0 is.
    if (D->Args[DivisorArg] && D->Values[DivisorArg] == 0 && !D->Args[DivisorArg]->Child) {
        ReportAtNode(LevelError, Msg::ZeroValue, D->Args[DivisorArg], nullptr);
    }
    if (D->Values[ModeArg] == 1) {  // Variable: the clock comes from a source
        if (!SourceLength) ReportAtNode(LevelError, Msg::MissingSourceString, Op, nullptr);
        if (!HasIndex) ReportAtNode(LevelError, Msg::MissingSourceIndex, Op, nullptr);
    }
    RsApply(D, Specs, std::size(Specs));
    RsCheckExtraArgs(D);
    // Has to follow RsApply, which writes the argument fields: an index without a string is warned
    // about and its byte cleared again.
    if (SourceLength) {
        RsCopySource(SourceOp, B + 13);
    } else if (HasIndex) {
        ReportAtNode(LevelWarning, Msg::SourceIndexWithoutSource, IndexOp, nullptr);
        B[12] = 0;
    }
    return RsSingle(D);
}

// Handles the address-space macros through their table entry. The source tail is measured first,
// since it sets both the allocation and the length field, and is written after the fixed fields.
RsChain RsDoAddress(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    const RsAddressMacro* M = RsMacros::AddressOf(Op->Keyword);
    if (!M) return {};
    const AddressLayout& L = *M->Layout;
    RsCollect(D, Op, Offset, M->Args, M->Count);

    // ResourceSourceIndex, then ResourceSource.
    int IndexArg = M->SourceIndexArg();
    SourceTail Tail;
    // The string is the argument directly after the index. A macro without these arguments keeps
    // an empty Tail of size 0.
    if (IndexArg >= 0) Tail = ReadSourceTail(D->Args[IndexArg], D->Args[IndexArg + 1]);

    uint32_t Fixed = L.FixedSize();
    RsAllocate(D, Fixed + Tail.Size());
    RsPutLargeHeader(D->Bytes, L.TagByte(), static_cast<uint16_t>(L.LengthField + Tail.Size()));
    if (M->ResourceType >= 0) D->Bytes[3] = static_cast<uint8_t>(M->ResourceType);
    if (L.Extended) D->Bytes[6] = 1;  // revision of the extended descriptor
    RsApply(D, M->Args, M->Count);
    RsCheckExtraArgs(D);
    WriteSourceTail(Tail, D->Bytes + Fixed, Op);

    auto ArgOf = [&](const char* Tag) {
        int I = M->ArgOf(Tag);
        return I >= 0 ? D->Args[I] : nullptr;
    };
    auto Range = [&](uint32_t Field) { return ReadField(D->Bytes + L.First + Field * L.FieldSize, L.FieldSize); };
    // Range reads the finished bytes back, so this must come after RsApply. Fields are numbered
    // from granularity: 0 granularity, 1 minimum, 2 maximum, 4 length. Field 3, the translation
    // offset, is not checked. With 2-byte fields, Range(1) reads the two bytes at L.First + 2.
    RsAddressRangeCheck(Range(1), Range(2), Range(4), Range(0), D->Bytes[4], ArgOf("_MIN"), ArgOf("_MAX"),
                        ArgOf("_LEN"), ArgOf("_GRA"), Op, D->NameOp != nullptr);
    return RsSingle(D);
}

RsChain RsDoInterrupt(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    constexpr const auto& Specs = RsMacros::InterruptArgs;
    constexpr uint32_t MaxInterrupts = 255;
    RsCollect(D, Op, Offset, Specs, std::size(Specs));
    ParseOp* First = D->Rest;
    uint32_t Count = RsCountEntries(First);
    // The count is stored in the single byte 4, so at most 255 interrupts are written. A list of
    // 300 gives Written 255 and, without a source, a Size of 5 + 1020 = 1025.
    uint32_t Written = Count < MaxInterrupts ? Count : MaxInterrupts;
    SourceTail Tail = ReadSourceTail(D->Args[4], D->Args[5]);
    uint32_t Size = 5 + 4 * Written + Tail.Size();
    RsAllocate(D, Size);
    RsPutLargeHeader(D->Bytes, RsTypes[Interrupt].TagByte, static_cast<uint16_t>(Size - 3));
    D->Bytes[4] = static_cast<uint8_t>(Written);
    RsApply(D, Specs, std::size(Specs));

    if (Count == 0) ReportAtNode(LevelError, Msg::TooFewInterrupts, Op, nullptr);
    if (First) {
        // Taken before the _INT tag is recorded on this node, as for the pin lists.
        uint64_t FirstValue = RsValue(First);
        RsDuplicateCheck(First);
        constexpr RsTagField ListTag = RsTagOf(Interrupt, "_INT");
        RsSetTag(First, ListTag.Tag, Offset * 8 + ListTag.Bit, ListTag.Width);
        uint32_t Index = 0;
        for (ParseOp* Entry = First; Entry; Entry = Entry->Next) {
            if (RsIsDefault(Entry)) continue;
            // Reached at the 256th non-default entry. Stopping here keeps the writes inside the
            // space sized from Written, and reports the excess once.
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
    // Placed from Written, not Count, so that the tail follows the last stored interrupt even when
    // the list was cut off.
    WriteSourceTail(Tail, D->Bytes + 5 + 4 * Written, Op);
    return RsSingle(D);
}

// Lays out the pin list, source string and vendor bytes after the fixed part. Two pins, a 5-byte
// source and three vendor bytes put the source at 27 and the vendor data at 32, with a length
// field of 32 and 35 bytes in all.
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
    RsPutLargeHeader(B, RsTypes[Gpio].TagByte, static_cast<uint16_t>(LengthField));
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
    if (IsInterrupt && Pins > 1) {
        // An interrupt connection names one pin; report the first one past it.
        ParseOp* Second = First->Next;
        while (Second && RsIsDefault(Second)) Second = Second->Next;
        ReportAtNode(LevelError, Msg::GpioIntPins, Second ? Second : Op, nullptr);
    }
    if (First) {
        uint64_t FirstValue = RsValue(First);
        RsDuplicateCheck(First);
        // The table has two _PIN entries for this descriptor. The assertion proves that they start
        // at the same bit, so entry 0 serves both GpioInt and GpioIo.
        constexpr RsTagField PinTag = RsTagOf(Gpio, "_PIN", 0);
        static_assert(PinTag.Bit == GpioPinTable * 8 && RsTagOf(Gpio, "_PIN", 1).Bit == PinTag.Bit);
        RsSetTag(First, PinTag.Tag, Offset * 8 + PinTag.Bit, PinTag.Width);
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

// Builds the serial-bus connections from a table entry. Here vendor data comes before the source
// string, the reverse of the GPIO order, because it belongs to the type-specific data.
RsChain RsDoSerialBus(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    const BusMacro* S = nullptr;
    for (const BusMacro& Candidate : RsMacros::BusMacros) {
        if (Candidate.Keyword == Op->Keyword) S = &Candidate;
    }
    if (!S) return {};
    const uint32_t Base = S->Bus->Base;
    RsCollect(D, Op, Offset, S->Specs, S->Count);
    uint32_t SourceArg = S->SourceArg();
    uint32_t VendorArg = S->VendorArg();
    ParseOp* SourceOp = D->Args[SourceArg];
    uint32_t SourceLength = RsIsDefault(SourceOp) ? 0 : RsStringLength(SourceOp);
    VendorData Vendor = ReadVendor(D->Args[VendorArg]);
    // Type-specific data starts at byte 12, just after this length field, and covers the vendor
    // bytes but not the source. With Base 18, four vendor bytes and a 6-byte source, TypeLength is
    // 10, Size 28 and LengthField 25.
    uint32_t TypeLength = (Base - 12u) + Vendor.Count;
    uint32_t Size = Base + Vendor.Count + SourceLength;
    uint32_t LengthField = Size - 3;

    RsAllocate(D, Size);
    uint8_t* B = D->Bytes;
    RsPutLargeHeader(B, RsTypes[SerialBus].TagByte, static_cast<uint16_t>(LengthField));
    B[3] = S->Revision;
    B[5] = S->Bus->Type;
    B[9] = 1;  // type-specific revision
    PutU16Le(B + 10, static_cast<uint16_t>(TypeLength));
    // The share argument is looked up only for revision 2 and later. A value outside the keyword
    // list is an error; a value of 1 on a bus other than type 1 is only a warning.
    if (S->Revision >= 2) {
        ParseOp* SharedOp = D->Args[S->SharedArg()];
        uint64_t Share = D->Values[S->SharedArg()];
        if (Share >= RsKeywords::ShareNoWake.Count) {
            ReportAtNode(LevelError, Msg::ShareNoWake, SharedOp, nullptr);
        } else if (Share == 1 && S->Bus->Type != 1) {
            ReportAtNode(LevelWarning, Msg::SharedBusType, SharedOp, nullptr);
        }
    }
    // PHY values 0 and 1 pass, 2 and 3 give a warning, and 4 or more an error. The port limit of
    // 63 is the largest value six bits can hold.
    if (S->Bus->Type == 4) {
        uint64_t Phy = D->Values[Csi2PhyArg];
        if (Phy > 3) {
            ReportAtNode(LevelError, Msg::InvalidPhyType, D->Args[Csi2PhyArg], nullptr);
        } else if (Phy > 1) {
            ReportAtNode(LevelWarning, Msg::ReservedPhyType, D->Args[Csi2PhyArg], nullptr);
        }
        if (D->Values[Csi2PortArg] > 63) ReportAtNode(LevelError, Msg::InvalidLocalPort, D->Args[Csi2PortArg], nullptr);
    }
    RsApply(D, S->Specs, S->Count);
    RsCheckExtraArgs(D);
    // The tag position is absolute in the template: at Offset 16 with Base 18 it is (16 + 18) * 8
    // = 272 bits.
    WriteVendor(Vendor, B + Base, (Offset + Base) * 8);
    if (SourceLength) RsCopySource(SourceOp, B + Base + Vendor.Count);
    DebugPrint(0, "%16s - Actual: %.2X, Base: %.2X, ResLen: %.2X, VendLen: %.2X, TypLen: %.2X\n", S->Bus->Name,
               LengthField, Base, SourceLength, Vendor.Count, TypeLength);
    return RsSingle(D);
}

}  // namespace velt
