// disassembler/resource_large.cpp: printers of the variable-size large
// descriptors: Word, DWord, QWord and Extended address spaces, extended
// interrupts, and the connections (GPIO, serial buses, pins) printed from
// their macros' argument rows.
#include <iterator>

#include "disassembler/emit_internal.h"
#include "disassembler/resource_internal.h"
#include "engine/debug.h"
#include "engine/resource_catalog.h"
#include "engine/tables.h"
#include "frontend/resource_macros.h"

namespace velt {

namespace {

using RsMacros::RsAddressMacro;
// Types from here up print as plain Space macros; 3 to 0xBF print the same way but with a comment
// marking the type invalid.
constexpr uint8_t ResourceTypeVendorFirst = 0xC0;

uint32_t FlagValue(const uint8_t* B, const RsArgSpec& A) {
    return (B[A.Byte] >> A.Shift) & ((1u << A.FlagBits()) - 1);
}

// An address descriptor from its macro's row: the flags (and the type bytes
// of a Space) on the macro's line, one value a line, then the resource
// source, the name and the trailing flags.
void PrintAddress(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    const RsAddressMacro& M = *RsMacros::AddressOfType(RsIndexOf(B[0]), B[3]);
    const RsAddressLayout& L = *M.Layout;
    DmIndent(D.Level);
    if (M.ResourceType < 0 && B[3] < ResourceTypeVendorFirst) {
        ConsolePrint("/**** Invalid Resource Type: 0x%X ****/", B[3]);
    }
    DmWriteAll(M.Name, " (");
    uint8_t I = 0;
    for (; I < M.Count && !M.Args[I].Role; ++I) {
        const RsArgSpec& A = M.Args[I];
        if (I != 0) DmWrite(", ");
        if (A.Group) {
            DmWrite(A.Group->Text(FlagValue(B, A)));
        } else {
            ConsolePrint("0x%2.2X", B[A.Byte]);
        }
    }
    DmWrite(",\n");
    for (; I < M.Count && M.Args[I].Role; ++I) {
        const RsArgSpec& A = M.Args[I];
        uint64_t Value = DmReadValue(B + A.Byte, A.Size);
        switch (A.Size) {
            case 2: DmValue16(D.Level + 1, static_cast<uint32_t>(Value), A.Role); break;
            case 4: DmValue32(D.Level + 1, static_cast<uint32_t>(Value), A.Role); break;
            default: DmValue64(D.Level + 1, Value, A.Role); break;
        }
    }
    DmIndent(D.Level + 1);
    bool PreviousSet = false;
    for (; I < M.Count; ++I) {
        const RsArgSpec& A = M.Args[I];
        if (A.Kind == RsKind::Skip) {
            if (M.Args[I - 1].Kind != RsKind::Skip) DmOptionalSource(D, L.FixedSize());
        } else if (A.Kind == RsKind::Name) {
            DmDescriptorName(D);
        } else {
            uint32_t Value = FlagValue(B, A);
            if (!A.Elidable || Value != 0 || PreviousSet) DmWriteAll(", ", A.Group->Text(Value));
            PreviousSet = Value != 0;
        }
    }
    DmWrite(")\n");
}

// ",\n" and a RawDataBuffer with the vendor bytes, when there are any.
void PrintVendorData(const uint8_t* Bytes, uint32_t Length, uint32_t Level) {
    // Writing nothing at all, not even the comma, lets the caller close its macro directly behind
    // the name.
    if (Length == 0) return;
    ConsolePrint(",\n");
    DmIndent(Level);
    ConsolePrint("RawDataBuffer (0x%.2X)  // Vendor Data\n", Length);
    DmIndent(Level);
    ConsolePrint("{\n");
    for (uint32_t I = 0; I < Length; ++I) {
        // A new row starts at every eighth byte, so ten bytes make a row of eight and a row of
        // two.
        if (I % 8 == 0) {
            if (I != 0) ConsolePrint("\n");
            DmIndent(Level + 1);
        }
        ConsolePrint("0x%2.2X", Bytes[I]);
        // A comma that ends a row gets no trailing space, and the last byte gets no comma.
        if (I + 1 < Length) ConsolePrint((I + 1) % 8 != 0 ? ", " : ",");
    }
    ConsolePrint("\n");
    DmIndent(Level);
    // No newline here, because the caller's closing parenthesis belongs on this line.
    ConsolePrint("}");
}

// CSI-2 has one revision, so no macro; printed unchecked (in a Connection
// field) a revision-2 descriptor shows its sharing bit as the other buses do.
constexpr auto Csi2SharedArgs = RsMacros::WithShared(RsMacros::Csi2Args);

// Where the variable parts of a connection descriptor lie.
struct ConnectionParts {
    const uint8_t* Source;
    uint32_t SourceLength;
    const uint8_t* Vendor;
    uint32_t VendorLength;
    const uint8_t* Label = nullptr;
    uint32_t LabelLength = 0;
};

// One argument of a connection macro: a flag's keyword, a value (its keyword
// where its group has one, else its invalid text, else hex), the name or the
// resource source.
void PrintConnectionArgument(const DmDescriptor& D, const RsArgSpec& A, const ConnectionParts& Parts) {
    const uint8_t* B = D.Bytes;
    if (A.Kind == RsKind::Name) {
        DmDescriptorName(D);
    } else if (A.Piece == RsPiece::Source) {
        DmSourceString(Parts.Source, Parts.SourceLength);
    } else if (A.Piece == RsPiece::Label) {
        DmSourceString(Parts.Label, Parts.LabelLength);
    } else if (A.Piece == RsPiece::Absent) {
        DmWrite(A.Group->Text(A.Default));
    } else if (A.Kind == RsKind::Bits) {
        uint32_t Value = static_cast<uint32_t>(DmArgumentValue(B, A));
        if (A.Group) {
            DmWrite(A.Group->Text(Value, A.Invalid ? A.Invalid : "Invalid"));
        } else {
            DmWriteHex(Value, 2 * A.Size);
        }
    } else if (uint64_t Value = DmArgumentValue(B, A); A.Group && Value < A.Group->Count) {
        DmWrite(A.Group->Text(static_cast<uint32_t>(Value)));
    } else if (A.Group && A.Invalid) {
        DmWrite(A.Invalid);
    } else {
        DmWriteHex(Value, 2 * A.Size);
    }
}

// A connection descriptor from its macro's arguments: ", " between them, a
// line break where an argument asks for one, the vendor data last.
void PrintConnection(const DmDescriptor& D, const char* Name, const RsArgSpec* Args, uint8_t Count,
                     const ConnectionParts& Parts, const char* Suffix = "") {
    DmIndent(D.Level);
    DmWriteAll(Name, Suffix, " (");
    for (uint8_t I = 0; I < Count; ++I) {
        const RsArgSpec& A = Args[I];
        if (A.Piece == RsPiece::Vendor) {
            PrintVendorData(Parts.Vendor, Parts.VendorLength, D.Level + 1);
            continue;
        }
        if (I != 0 && Args[I - 1].LineBreak) {
            DmWrite(",\n");
            DmIndent(D.Level + 1);
        } else if (I != 0) {
            DmWrite(", ");
        }
        PrintConnectionArgument(D, A, Parts);
    }
    DmWrite(")\n");
}

}  // namespace

uint64_t DmArgumentValue(const uint8_t* B, const RsArgSpec& A) {
    if (A.Kind == RsKind::Int) return DmReadValue(B + A.Byte, A.Size);
    // A tagged flag is as wide as its field; the position is the argument's
    // own (a tag may sit elsewhere).
    if (A.Tag) return RsFieldValue(B, RsTagField{A.Tag, static_cast<uint16_t>(A.Byte * 8 + A.Shift), A.TagWidth});
    return FlagValue(B, A);
}

bool DmArgumentsHaveKeywords(const uint8_t* B, const RsArgSpec* Args, uint32_t Count) {
    for (uint32_t I = 0; I < Count; ++I) {
        const RsArgSpec& A = Args[I];
        if (A.Kind != RsKind::Skip && A.Group && DmArgumentValue(B, A) >= A.Group->Count) return false;
    }
    return true;
}

void DmAddressDescriptor(const DmDescriptor& D) { PrintAddress(D); }

void DmInterruptDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    uint32_t Count = B[4];
    DmIndent(D.Level);
    DmWrite("Interrupt (");
    DmInlineArguments(D, RsMacros::InterruptArgs, std::size(RsMacros::InterruptArgs), 5 + 4 * Count);
    DmWrite(")\n");
    DmIndent(D.Level);
    DmWrite("{\n");
    for (uint32_t I = 0; I < Count; ++I) {
        DmIndent(D.Level + 1);
        DmWriteHex(ReadU32Le(B + 5 + 4 * I), 8);
        DmWrite(I + 1 < Count ? ",\n" : "\n");
    }
    DmIndent(D.Level);
    DmWrite("}\n");
}

void DmGpioDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    uint8_t Type = B[4];
    if (Type > 1) {
        DmIndent(D.Level);
        ConsolePrint("Unknown GPIO type\n");
        return;
    }
    uint32_t PinOffset = ReadU16Le(B + 14);
    uint32_t SourceOffset = ReadU16Le(B + 17);
    uint32_t VendorOffset = ReadU16Le(B + 19);
    uint32_t VendorLength = ReadU16Le(B + 21);
    uint32_t SourceEnd = VendorLength != 0 ? VendorOffset : D.Length;
    ConnectionParts Parts{B + SourceOffset, SourceEnd - SourceOffset, B + VendorOffset, VendorLength};
    if (Type == 0) {
        PrintConnection(D, "GpioInt", RsMacros::GpioIntArgs, std::size(RsMacros::GpioIntArgs), Parts);
    } else {
        PrintConnection(D, "GpioIo", RsMacros::GpioIoArgs, std::size(RsMacros::GpioIoArgs), Parts);
    }

    uint32_t PinCount = (SourceOffset - PinOffset) / 2;
    DmIndent(D.Level + 1);
    ConsolePrint("{   // Pin list\n");
    for (uint32_t I = 0; I < PinCount; ++I) {
        DmIndent(D.Level + 2);
        ConsolePrint("0x%4.4X%s\n", ReadU16Le(B + PinOffset + 2 * I), I + 1 < PinCount ? "," : "");
    }
    DmIndent(D.Level + 1);
    ConsolePrint("}\n");
}

void DmSerialBusDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    // A bus type the catalog lacks never gets here (DmDescriptorFits). The
    // macro of revision 2 ends in V2 and takes the sharing bit; any other
    // revision prints as revision 1.
    const RsSerialBus& Bus = *RsSerialBusOf(B[5]);
    bool Revision2 = B[3] == 2;
    const RsMacros::BusMacro* M = RsMacros::BusOfType(B[5], Revision2 ? 2 : 1);
    const RsArgSpec* Args = M ? M->Specs : Csi2SharedArgs.Rows;
    uint8_t Count = static_cast<uint8_t>(M ? M->Count : std::size(Csi2SharedArgs.Rows));
    uint32_t SourceStart = 12 + ReadU16Le(B + 10);
    ConnectionParts Parts{B + SourceStart, D.Length - SourceStart, B + Bus.Base, SourceStart - Bus.Base};
    PrintConnection(D, Bus.Name, Args, Count, Parts, Revision2 ? "V2" : "");
}

}  // namespace velt

namespace velt {

DmPinPartList DmPinParts(const uint8_t* B, uint32_t Length, const RsPinLayout& L) {
    DmPinPartList Parts;
    if (Length < L.Fixed) return Parts;
    if (L.PinTableAt && ReadU16Le(B + L.PinTableAt) != L.Fixed) return Parts;
    // Each present part runs from its offset to the next part's offset.
    uint32_t Source = L.SourceAt ? ReadU16Le(B + L.SourceAt) : 0;
    uint32_t Label = L.LabelAt ? ReadU16Le(B + L.LabelAt) : 0;
    uint32_t Vendor = ReadU16Le(B + L.VendorAt);
    uint32_t VendorLength = ReadU16Le(B + L.VendorAt + 2);
    uint32_t AfterPins = L.SourceAt ? Source : L.LabelAt ? Label : Vendor;
    uint32_t AfterSource = L.LabelAt ? Label : Vendor;
    if (AfterPins < L.Fixed || (AfterPins - L.Fixed) % 2 != 0) return Parts;
    if (!L.PinTableAt && AfterPins != L.Fixed) return Parts;
    if (L.SourceAt && AfterSource < Source) return Parts;
    if (L.LabelAt && Vendor < Label) return Parts;
    if (Vendor + VendorLength != Length) return Parts;
    Parts.Pins = (AfterPins - L.Fixed) / 2;
    Parts.Source = Source;
    Parts.SourceLength = L.SourceAt ? AfterSource - Source : 0;
    Parts.Label = Label;
    Parts.LabelLength = L.LabelAt ? Vendor - Label : 0;
    Parts.Vendor = Vendor;
    Parts.VendorLength = VendorLength;
    Parts.Valid = true;
    return Parts;
}

void DmPinDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    const RsMacros::PinMacro& M = *RsMacros::PinOfType(RsIndexOf(B[0]));
    const RsPinLayout& L = *M.Layout;
    DmPinPartList Parts = DmPinParts(B, D.Length, L);
    ConnectionParts Pieces{B + Parts.Source, Parts.SourceLength, B + Parts.Vendor, Parts.VendorLength,
                           B + Parts.Label,  Parts.LabelLength};
    PrintConnection(D, L.Name, M.Specs, static_cast<uint8_t>(M.Count), Pieces);
    if (!L.PinTableAt) return;
    DmIndent(D.Level + 1);
    ConsolePrint("{   // Pin list\n");
    for (uint32_t I = 0; I < Parts.Pins; ++I) {
        DmIndent(D.Level + 2);
        ConsolePrint("0x%4.4X%s\n", ReadU16Le(B + L.Fixed + 2 * I), I + 1 < Parts.Pins ? "," : "");
    }
    DmIndent(D.Level + 1);
    ConsolePrint("}\n");
}

void DmClockInputDescriptor(const DmDescriptor& D) {
    const uint8_t* B = D.Bytes;
    DmIndent(D.Level);
    DmWrite("ClockInput (");
    // The frequency and the flags; the source follows in the macro's order.
    DmInlineArguments(D, RsMacros::ClockInputArgs, 4, 0);
    if (D.Length > 13) {
        DmSourceString(B + 13, D.Length - 13);
        ConsolePrint(", 0x%2.2X)\n", B[12]);
    } else {
        ConsolePrint(", )\n");
    }
}

}  // namespace velt
