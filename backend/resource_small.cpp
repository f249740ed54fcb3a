// backend/resource_small.cpp: builders of the small descriptors and of the
// fixed-size large ones (IO, IRQ, DMA, dependent functions, vendor data,
// 24- and 32-bit memory, generic register, end tag).

#include "backend/codegen.h"
#include "backend/resource.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "engine/parseop.h"
#include "engine/tables.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

using namespace RsIndex;
// Turns the small and fixed-size resource macros into descriptor bytes. A builder collects the
// macro's arguments into the descriptor record, allocates the bytes, then fills in the header and
// fields; range checks that read the bytes back come last. Macros with a table row go through
// BuildRegular, and IRQ and DMA lists add a bit mask made from the operands left in D->Rest. The
// result is a chain, which for dependent functions also holds the nested descriptors.
constexpr uint8_t TagOf(uint8_t Index) { return RsTypes[Index].TagByte; }

// Both priorities are merely collected: they share one byte, which RsDoStartDependent packs itself
// from D->Values.
constexpr RsArgSpec StartDependentArgs[] = {RsSkip(), RsSkip()};
// The name of a vendor descriptor is accepted but not declared.
constexpr RsArgSpec VendorArgs[] = {RsSkip()};

// A regular macro built from its row: the fixed-size descriptor, the header
// of its type, every argument placed, and no argument too many (the list of
// a mask follows the arguments).
void BuildRegular(RsDescriptor* D, ParseOp* Op, uint32_t Offset, const RsRegularMacro& M) {
    RsCollect(D, Op, Offset, M.Args, M.Count);
    RsAllocate(D, M.Size());
    // Small types keep their length in the tag byte and do not count that byte: a 4-byte FixedIO
    // records 3. Large types have a 3-byte header, so a 12-byte Memory32Fixed records 9.
    if (M.Index < 16) {
        D->Bytes[0] = RsSmallTag(M.Index, static_cast<uint8_t>(M.Size() - 1));
    } else {
        RsPutLargeHeader(D->Bytes, RsTypes[M.Index].TagByte, static_cast<uint16_t>(M.Size() - 3));
    }
    RsApply(D, M.Args, M.Count);
    if (!M.MaskBits) RsCheckExtraArgs(D);
}

// N comes from the array itself, and a list longer than RsMaxArgs stops the build. No header or
// field is written here; that is left to the caller.
template <size_t N>
void Start(RsDescriptor* D, ParseOp* Op, uint32_t Offset, const RsArgSpec (&Specs)[N], uint32_t Size) {
    static_assert(N <= RsMaxArgs);
    RsCollect(D, Op, Offset, Specs, N);
    RsAllocate(D, Size);
}

// An IRQ or DMA list: its limits, messages and tag.
struct MaskListKind {
    // Omitted entries do not count toward this limit.
    uint32_t MaxEntries;
    // Highest bit number accepted; at 15 or less the shift in BuildMask stays inside 32 bits.
    uint64_t MaxValue;
    uint8_t TooMany;
    uint8_t Invalid;
    const char* Tag;
    // Relative to the descriptor; BuildMask adds D->Offset * 8 to get the position in the
    // template.
    uint32_t TagBit;
    uint32_t TagWidth;
};
constexpr RsTagField IrqListTag = RsTagOf(Irq, "_INT");
constexpr RsTagField DmaListTag = RsTagOf(Dma, "_DMA");
constexpr MaskListKind IrqList{16, 15, Msg::TooManyIrqs, Msg::InvalidIrq, IrqListTag.Tag, IrqListTag.Bit,
                               IrqListTag.Width};
constexpr MaskListKind DmaList{8, 7, Msg::TooManyDmaChannels, Msg::InvalidDmaChannel, DmaListTag.Tag, DmaListTag.Bit,
                               DmaListTag.Width};

// The bit mask of a list. False when the list has more entries than the
// descriptor can hold; the mask then stays as built so far.
bool BuildMask(const RsDescriptor* D, ParseOp* First, const MaskListKind& Kind, uint32_t* Mask) {
    *Mask = 0;
    if (!First) return true;
    // Read before RsSetTag, which reuses the node's value for the tag's bit offset and width; the
    // loop takes this saved copy. The duplicate check compares values, so it also has to run
    // before the tagging.
    uint64_t FirstValue = RsValue(First);
    RsDuplicateCheck(First);
    RsSetTag(First, Kind.Tag, D->Offset * 8 + Kind.TagBit, Kind.TagWidth);
    uint32_t Count = 0;
    for (ParseOp* Entry = First; Entry; Entry = Entry->Next) {
        if (RsIsDefault(Entry)) continue;
        // A repeated value counts again although it sets the same bit. For IRQ the 17th filled
        // entry is reported and ends the walk, and the bits gathered before it stay.
        if (++Count > Kind.MaxEntries) {
            ReportAtNode(LevelError, Kind.TooMany, Entry, nullptr);
            return false;
        }
        uint64_t Value = Entry == First ? FirstValue : RsValue(Entry);
        // An out-of-range number sets no bit, but the walk goes on so that later entries are still
        // checked. The list {3, 5} gives 0x28.
        if (Value > Kind.MaxValue) {
            ReportAtNode(LevelError, Kind.Invalid, Entry, nullptr);
        } else {
            *Mask |= 1u << Value;
        }
    }
    return true;
}

// Copies up to Limit data bytes of a vendor list; returns how many were written.
uint32_t CopyVendorBytes(ParseOp* First, uint8_t* Out, uint32_t Limit) {
    uint32_t Count = 0;
    // Limit is the room the caller allocated. Omitted entries take no byte, so the values around a
    // gap end up adjacent; a value wider than a byte keeps its low 8 bits.
    for (ParseOp* Entry = First; Entry && Count < Limit; Entry = Entry->Next) {
        if (RsIsDefault(Entry)) continue;
        Out[Count++] = static_cast<uint8_t>(RsValue(Entry));
    }
    return Count;
}

}  // namespace

RsChain RsDoIo(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_IO));
    // Reading the bytes back checks the values as they are encoded. The alignment at byte 6 is
    // stored before the length at byte 7, but the check takes the length first, so bytes and
    // argument nodes are both passed in swapped order.
    RsSmallRangeCheck(PARSEOP_IO, ReadU16Le(D->Bytes + 2), ReadU16Le(D->Bytes + 4), D->Bytes[7], D->Bytes[6], D->Args[1],
                      D->Args[2], D->Args[4], D->Args[3], Op, D->NameOp != nullptr);
    return RsSingle(D);
}

RsChain RsDoFixedIo(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_FIXEDIO));
    // 0x3FF is the top of a 10-bit address. A higher one draws a warning and the descriptor is
    // still returned.
    if (ReadU16Le(D->Bytes + 1) > 0x3FF) {
        ReportAtNode(LevelWarning, Msg::IsaAddress, D->Args[0] ? D->Args[0] : Op, nullptr);
    }
    return RsSingle(D);
}

namespace {

// A macro with a list of bit numbers: the row, then the mask of the list.
RsChain DoMasked(RsDescriptor* D, ParseOp* Op, uint32_t Offset, const MaskListKind& Kind) {
    const RsRegularMacro& M = *RsMacros::RegularOf(Op->Keyword);
    BuildRegular(D, Op, Offset, M);
    uint32_t Mask = 0;
    (void)BuildMask(D, D->Rest, Kind, &Mask);
    // Low byte first, right after the tag: in a 16-bit mask, IRQ 9 gives 0x200 and the bytes 00
    // 02. An overlong list still gets its partial mask written.
    for (uint8_t I = 0; I < M.MaskBits / 8; ++I) D->Bytes[1 + I] = static_cast<uint8_t>(Mask >> (8 * I));
    return RsSingle(D);
}

}  // namespace

RsChain RsDoIrq(RsDescriptor* D, ParseOp* Op, uint32_t Offset) { return DoMasked(D, Op, Offset, IrqList); }

RsChain RsDoDma(RsDescriptor* D, ParseOp* Op, uint32_t Offset) { return DoMasked(D, Op, Offset, DmaList); }

RsChain RsDoFixedDma(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_FIXEDDMA));
    return RsSingle(D);
}

RsChain RsDoStartDependent(RsDescriptor* D, ParseOp* Op, uint32_t Offset, bool Priority) {
    // Without priorities the macro's children are the nested descriptors themselves; otherwise the
    // list is what remains after the two arguments.
    ParseOp* Nested = Op->Child;
    if (Priority) {
        Start(D, Op, Offset, StartDependentArgs, 2);
        D->Bytes[0] = RsSmallTag(StartDependent, 1);
        uint64_t Compatibility = D->Values[0];
        uint64_t Performance = D->Values[1];
        if (Compatibility > 2) ReportAtNode(LevelError, Msg::InvalidPriority, D->Args[0] ? D->Args[0] : Op, nullptr);
        if (Performance > 2) {
            ReportAtNode(LevelError, Msg::InvalidPerformance, D->Args[1] ? D->Args[1] : Op, nullptr);
        }
        // Compatibility takes bits 0-1 and performance bits 2-3, so 1 and 2 give 0x09. The masks
        // keep a rejected value from spilling into other bits: 5 is stored as 1.
        D->Bytes[1] = static_cast<uint8_t>((Compatibility & 3) | ((Performance & 3) << 2));
        Nested = D->Rest;
    } else {
        // RsCollect does not run on this path, so the macro and offset are recorded by hand.
        D->Macro = Op;
        D->Offset = Offset;
        RsAllocate(D, 1);
        D->Bytes[0] = RsSmallTag(StartDependent, 0);
    }
    RsChain Chain = RsSingle(D);
    // The nested descriptors start right behind this one, 2 bytes on with priorities and 1
    // without.
    Chain.Append(RsCompileStartDependentList(Nested, Offset + Chain.Length));
    return Chain;
}

RsChain RsDoEndDependent(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    D->Macro = Op;
    D->Offset = Offset;
    RsAllocate(D, 1);
    D->Bytes[0] = TagOf(EndDependent);
    return RsSingle(D);
}

RsChain RsDoVendorShort(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    RsCollect(D, Op, Offset, VendorArgs, 1);
    uint32_t Count = RsCountEntries(D->Rest);
    // A small tag has three length bits, hence at most 7 bytes. The walk finds the eighth filled
    // entry so that the single error points at the first byte that does not fit; the seven before
    // it are still emitted.
    if (Count > 7) {
        uint32_t Seen = 0;
        for (ParseOp* Entry = D->Rest; Entry; Entry = Entry->Next) {
            if (!RsIsDefault(Entry) && ++Seen == 8) {
                ReportAtNode(LevelError, Msg::TooManyVendorBytes, Entry, nullptr);
                break;
            }
        }
        Count = 7;
    }
    RsAllocate(D, 1 + Count);
    D->Bytes[0] = static_cast<uint8_t>(RsSmallTag(VendorShort, 0) | Count);
    CopyVendorBytes(D->Rest, D->Bytes + 1, Count);
    return RsSingle(D);
}

RsChain RsDoVendorLong(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    RsCollect(D, Op, Offset, VendorArgs, 1);
    uint32_t Count = RsCountEntries(D->Rest);
    RsAllocate(D, 3 + Count);
    // The recorded length leaves out the header: five data bytes allocate 8 and record 5.
    RsPutLargeHeader(D->Bytes, TagOf(VendorLong), static_cast<uint16_t>(Count));
    CopyVendorBytes(D->Rest, D->Bytes + 3, Count);
    return RsSingle(D);
}

RsChain RsDoMemory24(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_MEMORY24));
    // Alignment at byte 8 and length at byte 10 are swapped for the check, as in RsDoIo. The
    // values go in as stored, in 256-byte units, and RsSmallRangeCheck does the scaling.
    RsSmallRangeCheck(PARSEOP_MEMORY24, ReadU16Le(D->Bytes + 4), ReadU16Le(D->Bytes + 6), ReadU16Le(D->Bytes + 10),
                      ReadU16Le(D->Bytes + 8), D->Args[1], D->Args[2], D->Args[4], D->Args[3], Op,
                      D->NameOp != nullptr);
    return RsSingle(D);
}

RsChain RsDoMemory32(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_MEMORY32));
    RsSmallRangeCheck(PARSEOP_MEMORY32, ReadU32Le(D->Bytes + 4), ReadU32Le(D->Bytes + 8), ReadU32Le(D->Bytes + 16),
                      ReadU32Le(D->Bytes + 12), D->Args[1], D->Args[2], D->Args[4], D->Args[3], Op,
                      D->NameOp != nullptr);
    return RsSingle(D);
}

RsChain RsDoMemory32Fixed(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    // A base and a length alone give no minimum and maximum to compare.
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_MEMORY32FIXED));
    return RsSingle(D);
}

RsChain RsDoRegister(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    BuildRegular(D, Op, Offset, *RsMacros::RegularOf(PARSEOP_REGISTER));
    // The collected value is tested as well because a byte cannot show a wide one: 0x100 has a low
    // byte of 0, which would pass.
    if (D->Bytes[6] > 4 || D->Values[4] > 4) {
        ReportAtNode(LevelError, Msg::InvalidAccessSize, D->Args[4] ? D->Args[4] : Op, nullptr);
    }
    return RsSingle(D);
}

RsChain RsDoEndTag(RsDescriptor* D, ParseOp* Op, uint32_t Offset) {
    D->Macro = Op;
    D->Offset = Offset;
    RsAllocate(D, 2);
    // A zero checksum byte means the template is not checksummed.
    D->Bytes[0] = TagOf(EndTag);
    D->Bytes[1] = 0;
    return RsSingle(D);
}

}  // namespace velt
