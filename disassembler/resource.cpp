// disassembler/resource.cpp: recognizing resource templates in buffers and
// printing them as ResourceTemplate bodies, one ASL macro per descriptor;
// the value, name, string and keyword helpers the printers share.
#include "disassembler/resource.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "disassembler/emit_internal.h"
#include "disassembler/resource_internal.h"
#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/parseop.h"
#include "engine/resource_catalog.h"
#include "engine/resources.h"
#include "engine/tables.h"

namespace velt {


namespace {

// Resource index of the descriptor types (small 0-15, large 16-30).
constexpr uint8_t IndexIrq = 4;
constexpr uint8_t IndexStartDependent = 6;
constexpr uint8_t IndexEndDependent = 7;

using Printer = void (*)(const DmDescriptor&);

// Printer by resource index; none for the invalid indexes and for the three
// descriptors the template loop handles itself (EndDependentFn, end tag).
constexpr Printer Printers[] = {
    nullptr,                      // 0
    nullptr,                      // 1
    nullptr,                      // 2
    nullptr,                      // 3
    DmRegularDescriptor,          // 4 IRQ
    DmRegularDescriptor,          // 5 DMA
    DmStartDependentDescriptor,   // 6 StartDependentFn
    nullptr,                      // 7 EndDependentFn
    DmRegularDescriptor,          // 8 IO
    DmRegularDescriptor,          // 9 FixedIO
    DmRegularDescriptor,          // 10 FixedDMA
    nullptr,                      // 11
    nullptr,                      // 12
    nullptr,                      // 13
    DmVendorSmallDescriptor,      // 14 vendor short
    nullptr,                      // 15 end tag
    nullptr,                      // 16
    DmRegularDescriptor,          // 17 Memory24
    DmRegularDescriptor,          // 18 generic register
    nullptr,                      // 19
    DmVendorLargeDescriptor,      // 20 vendor long
    DmRegularDescriptor,          // 21 Memory32
    DmRegularDescriptor,          // 22 Memory32Fixed
    DmAddressDescriptor,          // 23 DWord address
    DmAddressDescriptor,          // 24 Word address
    DmInterruptDescriptor,        // 25 extended interrupt
    DmAddressDescriptor,          // 26 QWord address
    DmAddressDescriptor,          // 27 Extended address
    DmGpioDescriptor,             // 28 GPIO connection
    DmPinDescriptor,              // 29 PinFunction
    DmSerialBusDescriptor,        // 30 serial bus connection
    DmPinDescriptor,              // 31 PinConfig
    DmPinDescriptor,              // 32 PinGroup
    DmPinDescriptor,              // 33 PinGroupFunction
    DmPinDescriptor,              // 34 PinGroupConfig
    DmClockInputDescriptor,       // 35 ClockInput
};
static_assert(std::size(Printers) == RsTypeCount);
static_assert(IndexIrq == 4 && ResourceIndexEndTag == 15 && ResourceIndexSerialBus == 30);

// Walk callback of the template test: every descriptor must also fit its own
// internal offsets and counts and compile back to the same bytes; dependent
// functions must pair up (Context: a CheckState), and the
// end tag carries the zero checksum that the compiler writes.
struct CheckState {
    bool DependentOpen = false;
    bool AllNamed = false;
    const std::function<bool(uint32_t)>* Named = nullptr;
    std::unordered_set<std::string_view> PinGroupLabels;  // the compiler rejects a repeated one
};

AslStatus CheckDescriptor(const uint8_t* Descriptor, uint32_t Length, uint32_t Offset, uint8_t ResourceIndex,
                          void* Context) {
    auto* State = static_cast<CheckState*>(Context);
    bool* DependentOpen = &State->DependentOpen;
    switch (ResourceIndex) {
        case IndexStartDependent:
            *DependentOpen = true;
            break;
        case IndexEndDependent:
            if (!*DependentOpen) return AE_AML_BAD_RESOURCE_LENGTH;
            *DependentOpen = false;
            break;
        case ResourceIndexEndTag:
            if (*DependentOpen || Descriptor[1] != 0) return AE_AML_BAD_RESOURCE_LENGTH;
            break;
        default:
            break;
    }
    if (!DmDescriptorFits(Descriptor, Length, ResourceIndex)) return AE_AML_BAD_RESOURCE_LENGTH;
    if (ResourceIndex == RsIndex::PinGroup) {
        DmPinPartList Parts = DmPinParts(Descriptor, Length, *RsPinLayoutOf(ResourceIndex));
        std::string_view Label(reinterpret_cast<const char*>(Descriptor + Parts.Label), Parts.LabelLength);
        if (!State->PinGroupLabels.insert(Label).second) return AE_AML_BAD_RESOURCE_LENGTH;
    }
    bool Named = State->AllNamed || (*State->Named && (*State->Named)(Offset));
    if (!DmDescriptorCompiles(Descriptor, Length, ResourceIndex, Named)) return AE_AML_BAD_RESOURCE_LENGTH;
    return AE_OK;
}

// True when Op is an integer constant; its value goes to Value.
bool ConstantValue(const ParseOp* Op, uint64_t* Value) {
    switch (Op->AmlCode) {
        case AML_ZERO_OP: *Value = 0; return true;
        case AML_ONE_OP: *Value = 1; return true;
        case AML_BYTECONST_OP:
        case AML_WORDCONST_OP:
        case AML_DWORDCONST_OP:
        case AML_QWORDCONST_OP: *Value = Op->Value.Integer; return true;
        default: return false;
    }
}

}  // namespace

namespace {

// One value line of a descriptor: the indentation, "0x" and the value with a
// comma, padded so that the comment with the value's role starts twenty
// columns in, then the line break.
void ValueLine(uint32_t Level, uint64_t Value, int Digits, const char* Role) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    if (Role == nullptr) Role = "(null)";
    char Text[MaxIndentLevel * 4 + 256];
    size_t Blanks = static_cast<size_t>(DmIndentWidth(Level));
    std::memset(Text, ' ', Blanks);
    char* At = Text + Blanks;
    *At++ = '0';
    *At++ = 'x';
    for (int I = Digits - 1; I >= 0; --I) *At++ = HexDigits[(Value >> (4 * I)) & 0xF];
    *At++ = ',';
    char* CommentColumn = Text + Blanks + 20;
    while (At < CommentColumn) *At++ = ' ';
    *At++ = '/';
    *At++ = '/';
    *At++ = ' ';
    size_t RoleLength = std::strlen(Role);
    if (RoleLength + 1 > static_cast<size_t>(Text + sizeof(Text) - At)) {
        ConsoleWrite(Text, static_cast<size_t>(At - Text));
        ConsoleWrite(Role, RoleLength);
        ConsoleWrite("\n", 1);
        return;
    }
    std::memcpy(At, Role, RoleLength);
    At += RoleLength;
    *At++ = '\n';
    ConsoleWrite(Text, static_cast<size_t>(At - Text));
}

}  // namespace

void DmValue8(uint32_t Level, uint32_t Value, const char* Role) { ValueLine(Level, Value & 0xFF, 2, Role); }

void DmValue16(uint32_t Level, uint32_t Value, const char* Role) { ValueLine(Level, Value & 0xFFFF, 4, Role); }

void DmValue32(uint32_t Level, uint32_t Value, const char* Role) { ValueLine(Level, Value, 8, Role); }

void DmValue64(uint32_t Level, uint64_t Value, const char* Role) { ValueLine(Level, Value, 16, Role); }

void DmDescriptorName(const DmDescriptor& D) {
    if (D.Name == nullptr) return;
    // "%4.4s": up to four characters, right-aligned in four columns.
    size_t Length = 0;
    while (Length < 4 && D.Name[Length] != 0) ++Length;
    ConsoleWrite(DmBlanks.Text, 4 - Length);
    ConsoleWrite(D.Name, Length);
}

void DmSourceString(const uint8_t* Text, uint32_t Length) {
    uint32_t Size = 0;
    while (Size < Length && Text[Size] != 0) ++Size;
    DmPrintQuotedString(reinterpret_cast<const char*>(Text), Size);
}

void DmOptionalSource(const DmDescriptor& D, uint32_t Offset) {
    if (Offset >= D.Length) {
        DmWrite(",, ");
        return;
    }
    DmWriteHex(D.Bytes[Offset], 2);
    DmWrite(",");
    if (Offset + 1 < D.Length) {
        DmWrite(" ");
        DmSourceString(D.Bytes + Offset + 1, D.Length - Offset - 1);
    }
    DmWrite(", ");
}

void DmDataBytes(const uint8_t* Bytes, uint32_t Length, uint32_t Level) {
    DmWriteIndented(DmIndentWidth(Level), "{\n");
    {
        TextPiece Out;
        DmPutByteLines(Out, Bytes, Length, static_cast<uint32_t>(DmIndentWidth(Level + 1)));
        Out.Reserve(1);
        if (Length != 0) Out.Put('\n');
    }
    DmWriteIndented(DmIndentWidth(Level), "}\n");
}

AslStatus DmIsResourceTemplate(ParseOp* BufferOp) {
    ParseOp* LengthOp = BufferOp != nullptr ? BufferOp->Value.Arg : nullptr;
    ParseOp* List = LengthOp != nullptr ? LengthOp->Next : nullptr;
    const uint8_t* Bytes = List != nullptr ? List->Data : nullptr;
    return DmCheckResourceTemplate(BufferOp, false,
                                   [Bytes](uint32_t Offset) { return DmTemplateDescriptorName(Bytes, Offset) != nullptr; });
}

AslStatus DmCheckResourceTemplate(ParseOp* BufferOp, bool AllNamed, const std::function<bool(uint32_t)>& Named) {
    if (BufferOp == nullptr || BufferOp->AmlCode != AML_BUFFER_OP) return AE_TYPE;
    ParseOp* LengthOp = BufferOp->Value.Arg;
    ParseOp* List = LengthOp != nullptr ? LengthOp->Next : nullptr;
    if (List == nullptr || List->AmlCode != AML_BYTELIST_OP || List->Data == nullptr) {
        std::fprintf(stderr, "NULL byte list in buffer\n");
        return AE_TYPE;
    }
    const uint8_t* Bytes = List->Data;
    uint32_t Length = static_cast<uint32_t>(List->Value.Integer);

    // A ResourceTemplate always declares exactly its own size; a buffer that
    // declares another size (or computes it) keeps its Buffer form.
    uint64_t Declared = 0;
    if (!ConstantValue(LengthOp, &Declared) || Declared != Length) return AE_TYPE;

    const uint8_t* EndTag = nullptr;
    AslStatus Status = UtWalkAmlResources(Bytes, Length, nullptr, &EndTag);
    if (AslFailure(Status)) {
        // Running out of bytes without an end tag is simply not a template.
        return Status == AE_AML_NO_RESOURCE_END_TAG ? AE_TYPE : Status;
    }
    if (EndTag == nullptr || EndTag + 2 != Bytes + Length) return AE_AML_NO_RESOURCE_END_TAG;
    CheckState State;
    State.AllNamed = AllNamed;
    State.Named = &Named;
    Status = UtWalkAmlResources(Bytes, Length, CheckDescriptor, &State);
    if (AslFailure(Status)) return Status;
    return AE_OK;
}

void DmResourceTemplate(const uint8_t* Bytes, uint32_t Length, uint32_t Level) {
    if (Bytes == nullptr) return;
    bool DependentOpen = false;
    uint32_t Offset = 0;
    while (Offset < Length) {
        const uint8_t* Descriptor = Bytes + Offset;
        uint32_t Available = Length - Offset;
        uint8_t Index = 0;
        AslStatus Status = ValidateResourceDescriptor(Descriptor, Available, &Index);
        uint32_t DescriptorLength = 0;
        if (AslSuccess(Status)) {
            DescriptorLength = UtGetDescriptorLength(Descriptor);
            if (DescriptorLength > Available || !DmDescriptorFits(Descriptor, DescriptorLength, Index)) {
                Status = AE_AML_BAD_RESOURCE_LENGTH;
            }
        }
        if (AslFailure(Status)) {
            DmIndent(Level);
            ConsolePrint("/*** Could not validate Resource, type (%X) %s***/\n", UtGetResourceType(Descriptor),
                         FormatStatus(Status));
            return;
        }
        if (Index == ResourceIndexEndTag) break;

        if (Index == IndexStartDependent && DependentOpen) {
            --Level;
            DmIndent(Level);
            ConsolePrint("}\n");
        }
        if (Index == IndexEndDependent) {
            // A stray EndDependentFn closes no brace of its own, so that the
            // template's braces stay balanced.
            if (DependentOpen) {
                --Level;
                DependentOpen = false;
                DmIndent(Level);
                ConsolePrint("}\n");
            }
            DmIndent(Level);
            ConsolePrint("EndDependentFn ()\n");
        } else {
            DmDescriptor D{Descriptor, DescriptorLength, Level, DmTemplateDescriptorName(Bytes, Offset)};
            Printers[Index](D);
            if (Index == IndexStartDependent) {
                DependentOpen = true;
                ++Level;
            }
        }
        Offset += DescriptorLength;
    }
    if (DependentOpen) {
        --Level;
        DmIndent(Level);
        ConsolePrint("}\n");
        DmIndent(Level);
        ConsolePrint("EndDependentFn ()\n");
        DmIndent(Level);
        ConsolePrint("/*** Disassembler: inserted missing EndDependentFn () ***/\n");
    }
}

bool DmDescriptorFits(const uint8_t* Bytes, uint32_t Length, uint8_t ResourceIndex) {
    switch (ResourceIndex) {
        case RsIndex::Interrupt: {  // extended interrupt: count byte, then 32-bit entries
            if (Length < 5) return false;
            return 5u + 4u * Bytes[4] <= Length;
        }
        case RsIndex::Gpio: {  // GPIO: pin table, source and vendor data inside the descriptor
            if (Length < 23) return false;
            uint32_t Pins = ReadU16Le(Bytes + 14);
            uint32_t Source = ReadU16Le(Bytes + 17);
            uint32_t Vendor = ReadU16Le(Bytes + 19);
            uint32_t VendorLength = ReadU16Le(Bytes + 21);
            if (Pins < 23 || Pins > Source || Source > Length) return false;
            if (VendorLength != 0 && (Vendor < Source || Vendor + VendorLength > Length)) return false;
            return true;
        }
        case RsIndex::PinFunction:
        case RsIndex::PinConfig:
        case RsIndex::PinGroup:
        case RsIndex::PinGroupFunction:
        case RsIndex::PinGroupConfig:
            return DmPinParts(Bytes, Length, *RsPinLayoutOf(ResourceIndex)).Valid;
        case ResourceIndexSerialBus: {
            if (Length < 12) return false;
            uint32_t TypeLength = ReadU16Le(Bytes + 10);
            const RsSerialBus* Bus = RsSerialBusOf(Bytes[5]);
            if (Bus == nullptr) return false;
            return TypeLength >= Bus->Base - 12u && 12 + TypeLength <= Length;
        }
        default:
            return true;
    }
}

}  // namespace velt
