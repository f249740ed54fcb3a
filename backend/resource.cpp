// backend/resource.cpp: the resource-template compiler's framework: template
// and descriptor dispatch, argument tables and resource tags, dependent
// functions, the value checks and the duplicate check of lists.
#include "backend/resource.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/codegen.h"
#include "backend/opcodes.h"
#include "backend/operands.h"
#include "driver/diagnostics.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "engine/tables.h"
#include "frontend/keywords.h"
#include "frontend/tree.h"

namespace velt {

// Compiles the descriptor macros of a resource template into a chain of byte buffers and turns the
// template's parse nodes into a Buffer that carries them. RsCompileTemplate and
// RsCompileConnection call RsCompileDescriptor, which picks a builder by keyword and then
// neutralizes the macro. Builders share an RsDescriptor: RsCollect fills in the arguments,
// RsAllocate makes the buffer, RsApply writes fields and tags, and RsSingle wraps the result, in
// that order. Append relinks nodes without copying bytes, and the running Length gives the next
// descriptor its offset.
void RsChain::Append(const RsChain& Other) {
    if (!Other.Head) return;
    if (Tail) {
        Tail->Next = Other.Head;
    } else {
        Head = Other.Head;
    }
    Tail = Other.Tail;
    Length += Other.Length;
}

namespace {

// The descriptor node takes the name of its DescriptorName argument the way a
// declaring operator takes its name operand.
void AttachName(ParseOp* Macro, ParseOp* Name) {
    const char* Text = Name->Value.String;
    NamesFor(Macro).ExternalPath = Name->Value.String;
    NamesFor(Macro).LinkedOp = Name;
    std::string_view Path(Text);
    std::string_view Last = Path;
    // The last segment follows the last dot. Without a dot the root and parent prefixes are
    // skipped instead, so "^^IRQ0" gives "IRQ0", and a path of prefixes alone gives an empty
    // segment.
    size_t Dot = Path.rfind('.');
    if (Dot != std::string_view::npos) {
        Last = Path.substr(Dot + 1);
    } else {
        size_t Start = Path.find_first_not_of("\\^");
        Last = Start == std::string_view::npos ? std::string_view() : Path.substr(Start);
    }
    // Names are stored as four characters, so "IRQ" becomes "IRQ_", and a longer segment is cut.
    char Segment[4] = {'_', '_', '_', '_'};
    for (size_t I = 0; I < 4 && I < Last.size(); I++) Segment[I] = Last[I];
    NamesFor(Macro).NameSeg = OperandCopyString(std::string_view(Segment, 4));
    std::string Internal;
    // If the conversion fails, InternalPath is not set, while the other name fields filled above
    // stay in place.
    if (NsInternalizeName(Path, &Internal) == AE_OK) NamesFor(Macro).InternalPath = OperandCopyString(Internal);
}

// The keyword and the AML code both mark a node as default, so they are changed together.
void MakeDefault(ParseOp* Op) {
    CodeSetKeyword(Op, PARSEOP_DEFAULT_ARG);
    Op->AmlCode = DefaultArg;
}

// After its bytes are built, a macro writes nothing itself: its arguments
// become defaults and the node becomes a descriptor node.
void FinishDescriptor(ParseOp* Op, uint32_t Offset, uint32_t ByteCount, ParseOp* Name) {
    for (ParseOp* Arg = Op->Child; Arg; Arg = Arg->Next) {
        if (Arg->Keyword != PARSEOP_DEFAULT_ARG) MakeDefault(Arg);
    }
    MakeDefault(Op);
    // This assignment drops the other flags the macro had; it does not add to them.
    Op->NodeFlags = NODE_IS_RESOURCE_DESC;
    // From here on the node's value is the descriptor's byte offset in the template, and its final
    // length is the size of the descriptor.
    Op->Value.Integer = Offset;
    Op->FinalLength = ByteCount;
    if (Name) AttachName(Op, Name);
}

}  // namespace

// ---- Argument framework ----

bool RsIsDefault(const ParseOp* Op) { return !Op || Op->Keyword == PARSEOP_DEFAULT_ARG; }

// The string must be present too, since AttachName reads it without a check.
bool RsIsNameArg(const ParseOp* Op) {
    return Op && (Op->Keyword == PARSEOP_NAMESEG || Op->Keyword == PARSEOP_NAMESTRING) && Op->Value.String;
}

// Gives 0 for arguments that hold no number, so an omitted argument and a written 0 look alike.
// Code that must tell them apart asks RsIsDefault.
uint64_t RsValue(const ParseOp* Op) {
    if (!Op || Op->Child) return 0;  // an expression has no value before folding
    switch (Op->Keyword) {
        case PARSEOP_DEFAULT_ARG:
        case PARSEOP_STRING_LITERAL:
        case PARSEOP_NAMESEG:
        case PARSEOP_NAMESTRING:
        case PARSEOP_METHODCALL:
        case PARSEOP_DATABUFFER:
        case PARSEOP_BUFFER:
            return 0;
        case PARSEOP_RAW_DATA:
            // For these two codes the value is a pointer to data and not a number.
            return Op->AmlCode == RawBuffer || Op->AmlCode == RawChain ? 0 : Op->Value.Integer;
        default:
            return Op->Value.Integer;
    }
}

void RsSetTag(ParseOp* Arg, const char* Name, uint32_t BitOffset, uint32_t Width) {
    if (!Arg) return;
    // Tag names are static text that nothing writes through.
    SetExternalPath(Arg, const_cast<char*>(Name));
    // The width goes into the upper 32 bits and the bit offset into the lower 32: width 8 at bit
    // 40 becomes 0x0000000800000028. This overwrites the argument's own value, so the value must
    // have been read before.
    Arg->Value.Integer = (uint64_t{Width} << 32) | BitOffset;
    Arg->NodeFlags |= NODE_IS_RESOURCE_FIELD;
}

// Omitted entries in the list are passed over and do not add to the count.
uint32_t RsCountEntries(const ParseOp* First) {
    uint32_t Count = 0;
    for (const ParseOp* Entry = First; Entry; Entry = Entry->Next) {
        if (!RsIsDefault(Entry)) Count++;
    }
    return Count;
}

// Finds the first string literal from First onwards and returns its size with the terminating
// zero, so "ABC" counts 4. The result is 0 if there is none.
uint32_t RsSourceLength(const ParseOp* First) {
    for (const ParseOp* Arg = First; Arg; Arg = Arg->Next) {
        if (Arg->Keyword == PARSEOP_STRING_LITERAL && Arg->Value.String) {
            return static_cast<uint32_t>(std::strlen(Arg->Value.String) + 1);
        }
    }
    return 0;
}

// Uses the same conditions as RsCopySource, so space reserved by this length matches the bytes
// copied later.
uint32_t RsStringLength(const ParseOp* Source) {
    if (!Source || Source->Keyword != PARSEOP_STRING_LITERAL || !Source->Value.String) return 0;
    return static_cast<uint32_t>(std::strlen(Source->Value.String) + 1);
}

// Out must have room for the string and its terminating zero. The return value is the number of
// bytes written, 0 when no string literal was given.
uint32_t RsCopySource(const ParseOp* Source, uint8_t* Out) {
    if (!Source || Source->Keyword != PARSEOP_STRING_LITERAL || !Source->Value.String) return 0;
    size_t Length = std::strlen(Source->Value.String) + 1;
    std::memcpy(Out, Source->Value.String, Length);
    return static_cast<uint32_t>(Length);
}

void RsCollect(RsDescriptor* D, ParseOp* Macro, uint32_t Offset, const RsArgSpec* Specs, uint32_t Count) {
    D->Macro = Macro;
    D->Offset = Offset;
    // The Args and Values arrays hold RsMaxArgs entries, so a longer table is cut here, and in the
    // same way in RsApply.
    if (Count > RsMaxArgs) Count = RsMaxArgs;
    ParseOp* Arg = Macro->Child;
    for (uint32_t I = 0; I < Count && Arg; I++, Arg = Arg->Next) {
        D->Args[I] = Arg;
        // The number is saved now because RsSetTag later reuses the argument's value for its tag.
        D->Values[I] = RsValue(Arg);
        if (Specs[I].Kind == RsKind::Name && RsIsNameArg(Arg)) D->NameOp = Arg;
    }
    // Rest is the first argument beyond the table, or null when the macro has no more of them.
    D->Rest = Arg;
}

void RsAllocate(RsDescriptor* D, uint32_t Size) {
    void* Memory = CompilerAlloc(sizeof(ResourceNode));
    // CompilerAlloc returns raw memory, so the node is constructed in place.
    D->Node = new (Memory) ResourceNode();
    D->Node->BufferLength = Size;
    // A size of 0 still requests one byte, while BufferLength stays 0.
    D->Node->Buffer = static_cast<uint8_t*>(CompilerAlloc(Size ? Size : 1));
    D->Bytes = D->Node->Buffer;
}

// Writes the collected values into the bytes, so it has to run after RsCollect and RsAllocate.
// Specs must be the same table RsCollect was given, because arguments and specs are paired by
// index.
void RsApply(RsDescriptor* D, const RsArgSpec* Specs, uint32_t Count) {
    if (Count > RsMaxArgs) Count = RsMaxArgs;
    for (uint32_t I = 0; I < Count; I++) {
        const RsArgSpec& Spec = Specs[I];
        ParseOp* Arg = D->Args[I];
        bool Omitted = RsIsDefault(Arg);
        uint64_t Value = D->Values[I];
        uint8_t* Field = D->Bytes + Spec.Byte;
        switch (Spec.Kind) {
            case RsKind::Int:
                // Stored with the low byte first: 0x1234 with a size of 2 becomes 34 12. An
                // earlier content of these bytes is overwritten.
                for (uint8_t B = 0; B < Spec.Size; B++) Field[B] = static_cast<uint8_t>(Value >> (8 * B));
                break;
            case RsKind::Bits: {
                // The default is used as it stands and must already be in its final bit position,
                // while a written value is shifted: 1 with a shift of 3 becomes 0x08. The bits are
                // merged with OR so that several specs can share one byte.
                uint64_t Bits = Omitted && Spec.HasDefault ? Spec.Default : Value << Spec.Shift;
                for (uint8_t B = 0; B < Spec.Size; B++) Field[B] |= static_cast<uint8_t>(Bits >> (8 * B));
                break;
            }
            case RsKind::Name:
            case RsKind::Skip:
                break;
        }
        // TagBit counts from the start of the descriptor, and the tag needs a position in the
        // whole template. A descriptor at byte 8 with TagBit 16 gives 8 * 8 + 16 = 80.
        if (Spec.Tag && Arg) RsSetTag(Arg, Spec.Tag, D->Offset * 8 + Spec.TagBit, Spec.TagWidth);
    }
}

void RsCheckExtraArgs(const RsDescriptor* D) {
    // Reports each surplus argument at its own node, starting where RsCollect stopped.
    for (ParseOp* Arg = D->Rest; Arg; Arg = Arg->Next) {
        ReportAtNode(LevelError, Msg::TooManyItems, Arg, nullptr);
    }
}

RsChain RsSingle(const RsDescriptor* D) {
    RsChain Chain;
    // Without a node the chain stays empty, and Append ignores an empty chain.
    if (!D->Node) return Chain;
    Chain.Head = Chain.Tail = D->Node;
    Chain.Length = D->Node->BufferLength;
    return Chain;
}

// ---- Checks ----

void RsDuplicateCheck(ParseOp* First) {
    // Each later entry equal to an earlier one is reported once, grouped by the
    // first entry that holds the value, in list order.
    struct Group {
        ParseOp* Head;
        std::vector<ParseOp*> Duplicates;
    };
    std::vector<Group> Groups;
    std::unordered_map<uint32_t, size_t> GroupOf;
    for (ParseOp* Entry = First; Entry; Entry = Entry->Next) {
        // Entries are compared by the low 32 bits of their values.
        uint32_t Key = static_cast<uint32_t>(Entry->Value.Integer);
        auto Found = GroupOf.find(Key);
        if (Found == GroupOf.end()) {
            GroupOf.emplace(Key, Groups.size());
            Groups.push_back({Entry, {}});
        } else if (!RsIsDefault(Entry) && !(Entry->NodeFlags & NODE_RESOURCE_DUPLICATE)) {
            Groups[Found->second].Duplicates.push_back(Entry);
        }
    }
    // Reporting waits until the groups are complete. For 5, 7, 5, 7, 5 the third and fifth entries
    // are reported first, then the fourth. The flag keeps an entry from being reported again if
    // the list is checked once more.
    for (Group& G : Groups) {
        for (ParseOp* Entry : G.Duplicates) {
            Entry->NodeFlags |= NODE_RESOURCE_DUPLICATE;
            ReportAtNode(LevelError, Msg::DuplicateValue, Entry, nullptr);
        }
    }
}

void RsSmallRangeCheck(uint16_t Keyword, uint32_t Minimum, uint32_t Maximum, uint32_t Length, uint32_t Alignment,
                       ParseOp* MinOp, ParseOp* MaxOp, ParseOp* LengthOp, ParseOp* AlignOp, ParseOp* Macro,
                       bool Named) {
    (void)AlignOp;  // no message points at the alignment
    if (Settings.NoResourceChecking) return;
    // An all-zero descriptor is accepted only with a name, through which its fields can be filled
    // in at run time. The remaining checks would say nothing useful about it.
    if (Minimum == 0 && Maximum == 0 && Length == 0) {
        if (!Named) ReportAtNode(LevelError, Msg::AllZeroNoTag, Macro, nullptr);
        return;
    }
    // 64-bit values keep the shifts and the window size from wrapping: 0 to 0xFFFFFFFF is a window
    // of 0x100000000.
    uint64_t Min = Minimum;
    uint64_t Max = Maximum;
    uint64_t Len = Length;
    uint64_t Align = Alignment;
    if (Keyword == PARSEOP_MEMORY24) {
        // The fields hold 256-byte units; an alignment of 0 means 64K.
        Min <<= 8;
        Max <<= 8;
        Len <<= 8;
        if (Align == 0) Align = 0x10000;
    }
    // IO is held only to the alignment checks below. A minimum and maximum of 0x60 with length 8
    // passes for IO, while Memory32 reports it because the window is a single byte.
    if (Keyword != PARSEOP_IO) {
        if (Min > Max) {
            ReportAtNode(LevelError, Msg::MinAboveMax, MinOp ? MinOp : Macro, nullptr);
        } else if (Len > Max - Min + 1) {
            ReportAtNode(LevelError, Msg::LengthTooLarge, LengthOp ? LengthOp : Macro, nullptr);
        }
    }
    // Avoids a division by zero; an alignment of 0 then accepts every address.
    if (Align == 0) Align = 1;
    if (Min % Align != 0) ReportAtNode(LevelError, Msg::AlignmentMultiple, MinOp ? MinOp : Macro, nullptr);
    if (Max % Align != 0) ReportAtNode(LevelError, Msg::AlignmentMultiple, MaxOp ? MaxOp : Macro, nullptr);
}

void RsAddressRangeCheck(uint64_t Minimum, uint64_t Maximum, uint64_t Length, uint64_t Granularity, uint8_t Flags,
                         ParseOp* MinOp, ParseOp* MaxOp, ParseOp* LengthOp, ParseOp* GranOp, ParseOp* Macro,
                         bool Named) {
    if (Settings.NoResourceChecking) return;
    ParseOp* AtMin = MinOp ? MinOp : Macro;
    ParseOp* AtMax = MaxOp ? MaxOp : Macro;
    ParseOp* AtLength = LengthOp ? LengthOp : Macro;
    ParseOp* AtGran = GranOp ? GranOp : Macro;
    if (Minimum == 0 && Maximum == 0 && Length == 0 && Granularity == 0) {
        if (!Named) ReportAtNode(LevelError, Msg::AllZeroNoTag, Macro, nullptr);
        return;
    }
    // Returning here keeps the subtraction below from wrapping.
    if (Minimum > Maximum) {
        ReportAtNode(LevelError, Msg::MinAboveMax, AtMin, nullptr);
        return;
    }
    // Max - Min + 1 without wrapping: the whole 64-bit space is 2^64.
    uint64_t Span = Maximum - Minimum;
    // When Span has all bits set, Span + 1 would wrap to 0, and since any 64-bit length fits that
    // window, this case is tested first.
    bool LengthFitsWindow = Span == ~0ull || Length <= Span + 1;
    if (!LengthFitsWindow) {
        ReportAtNode(LevelError, Msg::LengthTooLarge, AtLength, nullptr);
        return;
    }
    // Granularity must be 0 or a mask of the form 2^n - 1. 0xFFF & 0x1000 is 0 and passes; 0x1000
    // & 0x1001 is 0x1000 and is reported.
    if (Granularity != 0 && (Granularity & (Granularity + 1)) != 0) {
        ReportAtNode(LevelError, Msg::GranularityPower, AtGran, nullptr);
        return;
    }
    bool MinFixed = (Flags & 0x04) != 0;
    bool MaxFixed = (Flags & 0x08) != 0;
    if (Length != 0) {
        // A window that can move at both ends only needs a length that is a multiple of the
        // granularity plus one: with 0xFFF, 0x2000 passes and 0x1800 leaves 0x800.
        if (!MinFixed && !MaxFixed) {
            if (Length & Granularity) ReportAtNode(LevelError, Msg::AlignmentMultiple, AtLength, nullptr);
        } else if (MinFixed != MaxFixed) {
            ReportAtNode(LevelError, Msg::FixedFlagsLength, AtLength, nullptr);
        } else {
            if (Granularity != 0) ReportAtNode(LevelError, Msg::GranularityNotZero, AtGran, nullptr);
            // With both ends fixed the length must equal the window exactly. The full 64-bit
            // window is always reported, because its size of 2^64 cannot be written as a 64-bit
            // length.
            if (Span == ~0ull || Length != Span + 1) {
                ReportAtNode(LevelError, Msg::LengthNotFixedWindow, AtLength, nullptr);
            }
        }
        return;
    }
    // The length is 0 from here on, meaning a window of variable size, which contradicts two fixed
    // ends.
    if (MinFixed && MaxFixed) {
        ReportAtNode(LevelError, Msg::FixedFlagsLength, AtLength, nullptr);
    } else if (MinFixed) {
        if (Minimum & Granularity) ReportAtNode(LevelError, Msg::AlignmentMultiple, AtMin, nullptr);
    } else if (MaxFixed) {
        // The maximum is the last address inside the window, so the address after it must be
        // aligned: 0x1FFF passes with granularity 0xFFF because 0x2000 is a multiple of 0x1000.
        if ((Maximum + 1) & Granularity) ReportAtNode(LevelError, Msg::AlignmentMultiple, AtMax, "-1");
    }
}

// ---- Dispatch ----

RsChain RsCompileDescriptor(ParseOp* Op, uint32_t Offset, uint8_t* State) {
    RsDescriptor D;
    RsChain Chain;
    switch (Op->Keyword) {
        case PARSEOP_DMA:
            Chain = RsDoDma(&D, Op, Offset);
            break;
        case PARSEOP_DWORDIO:
        case PARSEOP_DWORDMEMORY:
        case PARSEOP_DWORDSPACE:
        case PARSEOP_EXTENDEDIO:
        case PARSEOP_EXTENDEDMEMORY:
        case PARSEOP_EXTENDEDSPACE:
        case PARSEOP_QWORDIO:
        case PARSEOP_QWORDMEMORY:
        case PARSEOP_QWORDSPACE:
        case PARSEOP_WORDBUSNUMBER:
        case PARSEOP_WORDIO:
        case PARSEOP_WORDSPACE:
            Chain = RsDoAddress(&D, Op, Offset);
            break;
        case PARSEOP_ENDDEPENDENTFN:
            // An end is correct only after a start on the same level. A misplaced one is reported
            // but still built, so that the offsets of later descriptors stay consistent.
            if (*State == RsStateNormal) {
                ReportAtNode(LevelError, Msg::MissingStartDependent, Op, nullptr);
            } else if (*State == RsStateInside) {
                ReportAtNode(LevelError, Msg::DependentNesting, Op, nullptr);
            }
            *State = RsStateNormal;
            Chain = RsDoEndDependent(&D, Op, Offset);
            break;
        case PARSEOP_ENDTAG:
            Chain = RsDoEndTag(&D, Op, Offset);
            break;
        case PARSEOP_FIXEDDMA:
            Chain = RsDoFixedDma(&D, Op, Offset);
            break;
        case PARSEOP_FIXEDIO:
            Chain = RsDoFixedIo(&D, Op, Offset);
            break;
        case PARSEOP_GPIO_INT:
        case PARSEOP_GPIO_IO:
            Chain = RsDoGpio(&D, Op, Offset);
            break;
        case PARSEOP_I2C_SERIALBUS:
        case PARSEOP_SPI_SERIALBUS:
        case PARSEOP_UART_SERIALBUS:
        case PARSEOP_I2C_SERIALBUS_V2:
        case PARSEOP_SPI_SERIALBUS_V2:
        case PARSEOP_UART_SERIALBUS_V2:
        case PARSEOP_CSI2_BUS:
            Chain = RsDoSerialBus(&D, Op, Offset);
            break;
        case PARSEOP_CLOCKINPUT:
            Chain = RsDoClockInput(&D, Op, Offset);
            break;
        case PARSEOP_PINFUNCTION:
        case PARSEOP_PINCONFIG:
        case PARSEOP_PINGROUP:
        case PARSEOP_PINGROUPFUNCTION:
        case PARSEOP_PINGROUPCONFIG:
            Chain = RsDoPin(&D, Op, Offset);
            break;
        case PARSEOP_INTERRUPT:
            Chain = RsDoInterrupt(&D, Op, Offset);
            break;
        case PARSEOP_IO:
            Chain = RsDoIo(&D, Op, Offset);
            break;
        case PARSEOP_IRQ:
        case PARSEOP_IRQNOFLAGS:
            Chain = RsDoIrq(&D, Op, Offset);
            break;
        case PARSEOP_MEMORY24:
            Chain = RsDoMemory24(&D, Op, Offset);
            break;
        case PARSEOP_MEMORY32:
            Chain = RsDoMemory32(&D, Op, Offset);
            break;
        case PARSEOP_MEMORY32FIXED:
            Chain = RsDoMemory32Fixed(&D, Op, Offset);
            break;
        case PARSEOP_REGISTER:
            Chain = RsDoRegister(&D, Op, Offset);
            break;
        case PARSEOP_STARTDEPENDENTFN:
        case PARSEOP_STARTDEPENDENTFN_NOPRI:
            // A start may follow another start on the same level; only one inside the list of
            // another is an error.
            if (*State == RsStateInside) ReportAtNode(LevelError, Msg::DependentNesting, Op, nullptr);
            Chain = RsDoStartDependent(&D, Op, Offset, Op->Keyword == PARSEOP_STARTDEPENDENTFN);
            *State = RsStateAfterStart;
            break;
        case PARSEOP_VENDORLONG:
            Chain = RsDoVendorLong(&D, Op, Offset);
            break;
        case PARSEOP_VENDORSHORT:
            Chain = RsDoVendorShort(&D, Op, Offset);
            break;
        case PARSEOP_DEFAULT_ARG:
            break;
        default:
            // The chain stays empty, so an unknown macro adds no bytes, yet it is still
            // neutralized below.
            std::printf("Unknown resource descriptor type [%s]\n", CodeKeywordName(Op->Keyword));
            break;
    }
    // Must come after the builder, which needs the arguments intact. The length recorded is that
    // of the node in D alone, not of the whole returned chain.
    FinishDescriptor(Op, Offset, D.Node ? D.Node->BufferLength : 0, D.NameOp);
    return Chain;
}

RsChain RsCompileStartDependentList(ParseOp* First, uint32_t Offset) {
    RsChain Chain;
    // The nested list has a state of its own that begins as inside, so a start or end among its
    // first descriptors is reported as nesting.
    uint8_t State = RsStateInside;
    for (ParseOp* Nested = First; Nested; Nested = Nested->Next) {
        Nested->NodeFlags |= NODE_IS_RESOURCE_DESC;
        // The offset counts from the start of the template: a list at 20 whose first descriptor
        // takes 8 bytes continues at 28.
        Chain.Append(RsCompileDescriptor(Nested, Offset + Chain.Length, &State));
    }
    return Chain;
}

namespace {

// A PinGroup's label names it to the PinGroupFunction and PinGroupConfig
// descriptors of its controller, so two PinGroups of one template may not
// share one.
void CheckPinGroupLabels(ParseOp* First) {
    // The views point into the labels' own strings, which outlive this function's set.
    std::unordered_set<std::string_view> Labels;
    for (ParseOp* Macro = First; Macro; Macro = Macro->Next) {
        if (Macro->Keyword != PARSEOP_PINGROUP) continue;
        ParseOp* Label = Macro->Child;
        if (!Label || Label->Keyword != PARSEOP_STRING_LITERAL || !Label->Value.String) continue;
        // The insert fails for a label already seen, so the second and later uses are reported and
        // the first is not.
        if (!Labels.insert(Label->Value.String).second) ReportAtNode(LevelError, Msg::DuplicateLabel, Label, nullptr);
    }
}

}  // namespace

void RsCompileTemplate(ParseOp* Op) {
    // The inline descriptor of a Connection is compiled with its Connection.
    if (Op->Parent && Op->Parent->Keyword == PARSEOP_CONNECTION) return;
    ParseOp* LengthOp = Op->Child;
    ParseOp* DataOp = LengthOp ? LengthOp->Next : nullptr;
    // The first two children are the buffer length and the data node; the macros follow them.
    // Without both there is nowhere to put the result.
    if (!DataOp) return;
    if (Op->Parent) Op->Parent->NodeFlags |= NODE_IS_RESOURCE_DESC;

    CheckPinGroupLabels(DataOp->Next);  // before the macros turn into their bytes
    RsChain Chain;
    uint8_t State = RsStateNormal;
    for (ParseOp* Macro = DataOp->Next; Macro; Macro = Macro->Next) {
        Macro->NodeFlags |= NODE_IS_RESOURCE_DESC;
        // The length before the append is this macro's offset, because the argument is evaluated
        // before Append changes it.
        Chain.Append(RsCompileDescriptor(Macro, Chain.Length, &State));
    }
    // Tested only after the last macro, since a start stays open until an end resets the state.
    if (State == RsStateAfterStart) ReportAtNode(LevelError, Msg::MissingEndDependent, Op, nullptr);

    CodeSetKeyword(Op, PARSEOP_BUFFER);
    Op->AmlCode = AML_BUFFER_OP;
    Op->NodeFlags = NODE_AML_PACKAGE | NODE_IS_RESOURCE_DESC;

    CodeSetKeyword(LengthOp, PARSEOP_INTEGER);
    // The final size is known only now. The integer size is chosen last, when the value and type
    // are in place.
    LengthOp->Value.Integer = Chain.Length;
    LengthOp->TypeMask = TypeMaskInteger;
    CodeChooseIntegerSize(LengthOp);

    DataOp->NodeFlags |= NODE_RESOURCE_DATA;
    CodeSetKeyword(DataOp, PARSEOP_RAW_DATA);
    DataOp->AmlCode = RawChain;
    DataOp->OpcodeLength = 0;
    DataOp->DataLength = Chain.Length;
    // The buffer pointer holds the first ResourceNode of the chain, not plain bytes. RawChain
    // marks this, so the data has to be read by following the nodes, with DataLength as their
    // total.
    DataOp->Value.Buffer = reinterpret_cast<const uint8_t*>(Chain.Head);
}

void RsCompileConnection(ParseOp* Connection) {
    ParseOp* Template = Connection->Child;
    // A connection given by a name, or by something other than a template, has nothing to compile
    // here.
    if (!Template || Template->AmlCode == AML_NAMEPATH_OP || Template->Keyword != PARSEOP_RESOURCETEMPLATE) return;
    ParseOp* LengthOp = Template->Child;
    // Unlike in RsCompileTemplate, the second child is the descriptor macro itself, so one node is
    // first compiled and then becomes the data node.
    ParseOp* Descriptor = LengthOp ? LengthOp->Next : nullptr;
    if (!Descriptor) return;
    uint8_t State = RsStateNormal;
    Descriptor->NodeFlags |= NODE_IS_RESOURCE_DESC;
    RsChain Chain = RsCompileDescriptor(Descriptor, 0, &State);
    // If the builder produced no bytes, the template is not turned into a buffer.
    if (!Chain.Head) return;
    // The bytes live in the Connection's buffer; the descriptor declares no name.
    ClearNames(Descriptor);

    CodeSetKeyword(Template, PARSEOP_BUFFER);
    Template->AmlCode = AML_BUFFER_OP;
    Template->NodeFlags = NODE_AML_PACKAGE | NODE_IS_RESOURCE_DESC;

    CodeSetKeyword(LengthOp, PARSEOP_INTEGER);
    LengthOp->Value.Integer = Chain.Length;
    LengthOp->TypeMask = TypeMaskInteger;
    CodeChooseIntegerSize(LengthOp);

    // RsCompileDescriptor has just turned this node into a default argument that writes nothing,
    // so its keyword, code and data are set again here to carry the chain.
    CodeSetKeyword(Descriptor, PARSEOP_RAW_DATA);
    Descriptor->AmlCode = RawChain;
    Descriptor->OpcodeLength = 0;
    Descriptor->DataLength = Chain.Length;
    Descriptor->Value.Buffer = reinterpret_cast<const uint8_t*>(Chain.Head);
}

}  // namespace velt
