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

static_assert(RsKeywords::DmaWidth.Count == 6);


// "{3,4,5}": the numbers of the bits set in Mask.
void PrintMaskList(uint32_t Mask, uint32_t Bits, uint32_t Level) {
    DmIndent(Level);
    // "{", at most 32 numbers of two digits with their commas, "}\n".
    char Text[1 + 32 * 3 + 2];
    size_t At = 0;
    Text[At++] = '{';
    bool First = true;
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

void PrintVendor(const DmDescriptor& D, bool Small) {
    uint32_t Header = Small ? 1 : 3;
    uint32_t Count = D.Length - Header;
    DmIndent(D.Level);
    ConsolePrint("Vendor%s (", Small ? "Short" : "Long ");
    DmDescriptorName(D);
    ConsolePrint(")      // Length = 0x%.2X\n", Count);
    DmDataBytes(D.Bytes + Header, Count, D.Level);
}

}  // namespace

void DmIrqDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    if (D.Length < 4) {
        DmWrite("IRQNoFlags (");
    } else {
        DmWriteAll("IRQ (", RsKeywords::Edge.Text(B[3] & 1), ", ", RsKeywords::Active.Text((B[3] >> 3) & 1),
                   ", ", RsKeywords::Share.Text((B[3] >> 4) & 3), ", ");
    }
    DmDescriptorName(D);
    DmWrite(")\n");
    PrintMaskList(ReadU16Le(B + 1), 16, D.Level + 1);
}

void DmDmaDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    DmWriteAll("DMA (", RsKeywords::DmaType.Text((B[2] >> 5) & 3), ", ", RsKeywords::BusMaster.Text((B[2] >> 2) & 1),
               ", ", RsKeywords::Transfer.Text(B[2] & 3, "InvalidTransferSize"), ", ");
    DmDescriptorName(D);
    DmWrite(")\n");
    PrintMaskList(B[1], 8, D.Level + 1);
}

void DmFixedDmaDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    ConsolePrint("FixedDMA (0x%4.4X, 0x%4.4X, ", ReadU16Le(B + 1), ReadU16Le(B + 3));
    if (B[5] < RsKeywords::DmaWidth.Count) {
        ConsolePrint("%s, ", RsKeywords::DmaWidth.Text(B[5]));
    } else {
        ConsolePrint("%X /* INVALID DMA WIDTH */, ", B[5]);
    }
    DmDescriptorName(D);
    ConsolePrint(")\n");
}

void DmStartDependentDescriptor(const DmDescriptor& D) {
    DmIndent(D.Level);
    if (D.Length >= 2) {
        DmWrite("StartDependentFn (");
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
    const RsRegularMacro& M = *RsMacros::RegularOfType(RsIndexOf(D.Bytes[0]));
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    DmWriteAll(M.Name, " (");
    // A flag comes first, on the macro's own line; one value a line follows.
    for (uint8_t I = 0; I < M.Count; ++I) {
        const RsArgSpec& A = M.Args[I];
        if (A.Group != nullptr) {
            DmWriteAll(A.Group->Text((B[A.Byte] >> A.Shift) & ((1u << A.TagWidth) - 1)), ",");
        } else if (A.Role != nullptr) {
            if (I == 0) DmWrite("\n");
            switch (A.Size) {
                case 1: DmValue8(D.Level + 1, B[A.Byte], A.Role); break;
                case 2: DmValue16(D.Level + 1, ReadU16Le(B + A.Byte), A.Role); break;
                default: DmValue32(D.Level + 1, ReadU32Le(B + A.Byte), A.Role); break;
            }
            continue;
        }
        if (I == 0) DmWrite("\n");
    }
    PrintNameLine(D);
}

void DmVendorSmallDescriptor(const DmDescriptor& D) { PrintVendor(D, true); }

void DmVendorLargeDescriptor(const DmDescriptor& D) { PrintVendor(D, false); }

void DmGenericRegisterDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    DmWrite("Register (");
    if (B[3] < RegionSpaceCountBasic) {
        DmWriteAll(RegionSpaceNames[B[3]], ",\n");
    } else if (B[3] == RegionSpaceFixedHardware) {
        DmWriteAll(RegionSpaceFixedHardwareName, ",\n");
    } else {
        DmWriteHex(B[3], 2);
        DmWrite(",\n");
    }
    DmValue8(D.Level + 1, B[4], "Bit Width");
    DmValue8(D.Level + 1, B[5], "Bit Offset");
    DmValue64(D.Level + 1, ReadU64Le(B + 7), "Address");
    if (B[6] != 0) DmValue8(D.Level + 1, B[6], "Access Size");
    PrintNameLine(D);
}

}  // namespace velt
