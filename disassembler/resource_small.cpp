// disassembler/resource_small.cpp: printers of the small descriptors (IRQ,
// DMA, dependent functions, I/O, vendor) and of the fixed-size large ones
// (Memory24, Memory32, Memory32Fixed, generic register, vendor long).
#include <iterator>

#include "disassembler/emit_internal.h"
#include "disassembler/resource_internal.h"
#include "engine/debug.h"
#include "engine/region_spaces.h"
#include "engine/tables.h"
#include "frontend/resource_macros.h"

namespace velt {

namespace {

// Turns one decoded resource descriptor into the text of its macro and writes it to the console.
// DmRegularDescriptor is driven by a table: the tag byte and length pick a macro row, whose
// argument specs say which bytes to read and how to spell them, either inline through
// DmInlineArguments or one value a line. Dependent-function starts and vendor data have their own
// printers. Bytes are read at the offsets given by the table with hardly a length test here, so a
// descriptor has to be validated before it arrives.
static_assert(RsKeywords::DmaWidth.Count == 6);


// "{3,4,5}": the numbers of the bits set in Mask.
void PrintMaskList(uint32_t Mask, uint32_t Bits, uint32_t Level) {
    DmIndent(Level);
    // "{", at most 32 numbers of two digits with their commas, "}\n".
    char Text[1 + 32 * 3 + 2];
    size_t At = 0;
    Text[At++] = '{';
    bool First = true;
    // The bound of 32 keeps the shift defined and the text inside its array. Mask 0x0410 with 16
    // bits prints {4,10}, and an empty mask prints {}.
    for (uint32_t Bit = 0; Bit < Bits && Bit < 32; ++Bit) {
        if ((Mask & (1u << Bit)) == 0) continue;
        if (!First) Text[At++] = ',';
        if (Bit >= 10) Text[At++] = static_cast<char>('0' + Bit / 10);
        Text[At++] = static_cast<char>('0' + Bit % 10);
        First = false;
    }
    Text[At++] = '}';
    Text[At++] = '\n';
    ConsoleWrite(Text, At);
}

// The closing line of a macro that prints one value a line: the name and ")".
void PrintNameLine(const DmDescriptor& D) {
    DmIndent(D.Level + 1);
    DmDescriptorName(D);
    DmWrite(")\n");
}

// An address space by its name, FFixedHW, or its number.
void PrintSpace(uint8_t Space) {
    if (Space < RegionSpaceCountBasic) {
        DmWrite(RegionSpaceNames[Space]);
    } else if (Space == RegionSpaceFixedHardware) {
        DmWrite(RegionSpaceFixedHardwareName);
    } else {
        DmWriteHex(Space, 2);
    }
}

void PrintVendor(const DmDescriptor& D, bool Small) {
    uint32_t Header = Small ? 1 : 3;
    // Length counts the header too, one tag byte for a small descriptor or a tag and a 16-bit
    // length for a large one. A Length below Header would wrap this unsigned difference to a huge
    // count.
    uint32_t Count = D.Length - Header;
    DmIndent(D.Level);
    // The blank after Long pads it to the width of Short, so both forms line up.
    ConsolePrint("Vendor%s (", Small ? "Short" : "Long ");
    DmDescriptorName(D);
    ConsolePrint(")      // Length = 0x%.2X\n", Count);
    DmDataBytes(D.Bytes + Header, Count, D.Level);
}

}  // namespace

void DmInlineArguments(const DmDescriptor& D, const RsArgSpec* Args, uint8_t Count, uint32_t SourceAt) {
    const uint8_t* B = D.Bytes;
    for (uint8_t I = 0; I < Count; ++I) {
        const RsArgSpec& A = Args[I];
        if (A.Kind == RsKind::Name) {
            DmDescriptorName(D);
        } else if (A.Kind == RsKind::Skip) {
            // Adjacent Skip arguments together stand for one optional source, so only the first of
            // a run prints it.
            if (I == 0 || Args[I - 1].Kind != RsKind::Skip) DmOptionalSource(D, SourceAt);
        } else if (A.Kind == RsKind::Bits) {
            uint32_t Value = (B[A.Byte] >> A.Shift) & ((1u << A.FlagBits()) - 1);
            DmWriteAll(A.Group->Text(Value, A.Invalid ? A.Invalid : "Invalid"), ", ");
        } else if (uint64_t Value = DmReadValue(B + A.Byte, A.Size); A.Group && Value < A.Group->Count) {
            DmWriteAll(A.Group->Text(static_cast<uint32_t>(Value)), ", ");
        } else if (A.Group) {
            // A value past the end of the keyword group is printed as a bare hex number followed
            // by the spec's Invalid text.
            ConsolePrint("%X%s, ", static_cast<uint32_t>(Value), A.Invalid);
        } else {
            DmWriteHex(Value, 2 * A.Size);
            DmWrite(", ");
        }
    }
}

void DmStartDependentDescriptor(const DmDescriptor& D) {
    DmIndent(D.Level);
    if (D.Length >= 2) {
        DmWrite("StartDependentFn (");
        // Bits 0-1 are the first priority and bits 2-3 the second, so a byte of 0x04 prints 0x00,
        // 0x01.
        DmWriteHex(D.Bytes[1] & 3u, 2);
        DmWrite(", ");
        DmWriteHex((D.Bytes[1] >> 2) & 3u, 2);
        DmWrite(")\n");
    } else {
        DmWrite("StartDependentFnNoPri ()\n");
    }
    DmIndent(D.Level);
    DmWrite("{\n");
}

void DmRegularDescriptor(const DmDescriptor& D) {
    // The lookup result is dereferenced at once, so type and length together must match a table
    // row.
    const RsRegularMacro& M = *RsMacros::RegularOfType(RsIndexOf(D.Bytes[0]), D.Length);
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    DmWriteAll(M.Name, " (");
    if (M.OneLine) {
        DmInlineArguments(D, M.Args, M.Count, 0);
        DmWrite(")\n");
        if (M.MaskBits) PrintMaskList(static_cast<uint32_t>(DmReadValue(B + 1, M.MaskBits / 8)), M.MaskBits, D.Level + 1);
        return;
    }
    // A flag comes first, on the macro's own line; one value a line follows.
    for (uint8_t I = 0; I < M.Count; ++I) {
        const RsArgSpec& A = M.Args[I];
        if (A.Group != nullptr) {
            DmWriteAll(A.Group->Text((B[A.Byte] >> A.Shift) & ((1u << A.TagWidth) - 1)), ",");
        } else if (A.SpaceName) {
            PrintSpace(B[A.Byte]);
            DmWrite(",");
        } else if (A.Role != nullptr) {
            // With no flag ahead of it, the first value must end the macro's own line itself; the
            // continue below skips the line break at the loop's end.
            if (I == 0) DmWrite("\n");
            uint64_t Value = DmReadValue(B + A.Byte, A.Size);
            if (A.Elidable && Value == 0) continue;
            switch (A.Size) {
                case 1: DmValue8(D.Level + 1, static_cast<uint32_t>(Value), A.Role); break;
                case 2: DmValue16(D.Level + 1, static_cast<uint32_t>(Value), A.Role); break;
                case 4: DmValue32(D.Level + 1, static_cast<uint32_t>(Value), A.Role); break;
                default: DmValue64(D.Level + 1, Value, A.Role); break;
            }
            continue;
        }
        if (I == 0) DmWrite("\n");
    }
    PrintNameLine(D);
}

void DmVendorSmallDescriptor(const DmDescriptor& D) { PrintVendor(D, true); }

void DmVendorLargeDescriptor(const DmDescriptor& D) { PrintVendor(D, false); }

}  // namespace velt
