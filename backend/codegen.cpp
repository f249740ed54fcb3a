// backend/codegen.cpp: package lengths and AML generation.
#include "backend/codegen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "backend/load.h"
#include "driver/messages.h"
#include "backend/opcodes.h"
#include "backend/operands.h"
#include "backend/walk.h"
#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "engine/tables.h"
#include "frontend/keywords.h"

namespace velt {

namespace {

// Sizes the parse tree from the leaves up and then writes it as AML from the root down. The length
// walk stores in each node its opcode, package length and data sizes and adds their sum to the
// parent's SubtreeLength; emission trusts these numbers, so sizing must be finished first.
// GenEmitAml passes the bytes through a memory buffer to the AML file and counts in FinalLength
// what each node wrote. The table header goes out first with a zero checksum and is written again
// by GenFinishTable once the whole file can be summed.
constexpr char CompilerId[4] = {'O', 'R', 'V', 'N'};
constexpr uint32_t CompilerRevision = 0x20121220;
// The header records this revision, so the build fails if it drifts from the program's own
// version.
static_assert(CompilerRevision == VeltVersion);

// Nodes that write nothing and whose subtree counts in no length.
bool WritesNothing(const ParseOp* Op) {
    switch (Op->Keyword) {
        case PARSEOP_DEFAULT_ARG:
        case PARSEOP_EXTERNAL:
        case PARSEOP_INCLUDE:
        case PARSEOP_INCLUDE_END:
            return true;
        default:
            return false;
    }
}

// The internal name an External opcode writes ("\" alone is '\' and a zero byte).
uint32_t ExternalNameLength(const ParseOp* Op) {
    if (NamesOf(Op).InternalPath == nullptr) return 1;
    size_t Length = std::strlen(NamesOf(Op).InternalPath);
    return Length <= 1 ? 2 : static_cast<uint32_t>(Length);
}

// Caps the sum at 0xFFFFFFFF instead of wrapping: 0xFFFFFFF0 + 0x20 would wrap to 0x10 and look
// like a small package, while the capped value is rejected by LenPkgLengthSize.
uint32_t AddLengths(uint32_t A, uint64_t B) {
    uint64_t Sum = A + B;
    return Sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(Sum);
}

void InternalizeNameNode(ParseOp* Op) {
    if (Op->NodeFlags & NODE_NAME_INTERNALIZED) return;
    Op->OpcodeLength = 0;
    const char* Text = Op->Value.String;
    std::string Internal;
    AslStatus Status = Text ? NsInternalizeName(Text, &Internal) : AE_BAD_PARAMETER;
    if (Status != AE_OK) {
        DebugPrint(0, "Failure from internalize name %X\n", static_cast<unsigned>(Status));
        return;
    }
    Op->NodeFlags |= NODE_NAME_INTERNALIZED;
    SetExternalPath(Op, Op->Value.String);
    Op->Value.String = OperandCopyString(Internal);
    // The root path alone is written as '\' followed by a zero byte.
    Op->DataLength = Internal.size() == 1 ? 2 : static_cast<uint32_t>(Internal.size());
}

void SizeOneNode(ParseOp* Op) {
    switch (Op->AmlCode) {
        case RawByte:
            Op->OpcodeLength = 0;
            Op->DataLength = 1;
            return;
        case RawWord:
            Op->OpcodeLength = 0;
            Op->DataLength = 2;
            return;
        case RawDword:
            Op->OpcodeLength = 0;
            Op->DataLength = 4;
            return;
        case RawQword:
            Op->OpcodeLength = 0;
            Op->DataLength = 8;
            return;
        case RawBuffer:
        case RawChain:
            Op->OpcodeLength = 0;
            return;
        default:
            break;
    }
    switch (Op->Keyword) {
        case PARSEOP_DEFINITIONBLOCK:
            Globals.TableLength = AddLengths(Op->SubtreeLength, TableHeaderSize);
            return;
        case PARSEOP_EXTERNAL:
            if (LdIsExternalOpcode(Op)) {
                Op->OpcodeLength = 1;
                Op->PkgLengthBytes = 0;
                Op->DataLength = ExternalNameLength(Op) + 2;
            }
            return;
        case PARSEOP_DEFAULT_ARG:
        case PARSEOP_INCLUDE:
        case PARSEOP_INCLUDE_END:
            return;
        case PARSEOP_METHODCALL:
        case PARSEOP_NAMESTRING:
            InternalizeNameNode(Op);
            return;
        case PARSEOP_NAMESEG:
            Op->OpcodeLength = 0;
            Op->DataLength = 4;
            SetExternalPath(Op, Op->Value.String);
            return;
        case PARSEOP_PACKAGE_LENGTH:
            Op->OpcodeLength = 0;
            Op->PkgLengthBytes = LenPkgLengthSize(Op, static_cast<uint32_t>(Op->Value.Integer));
            return;
        case PARSEOP_RAW_DATA:
            Op->OpcodeLength = 0;
            return;
        case PARSEOP_STRING_LITERAL:
            Op->OpcodeLength = 1;
            Op->DataLength = AddLengths(1, Op->Value.String ? std::strlen(Op->Value.String) : 0);
            return;
        default:
            break;
    }
    if (Op->AmlCode == DefaultArg || Op->AmlCode == Unassigned) {
        // Writes no opcode of its own; only its children.
        Op->OpcodeLength = 0;
        Op->PkgLengthBytes = 0;
        return;
    }
    Op->OpcodeLength = Op->AmlCode > 0xFF ? 2 : 1;
    Op->PkgLengthBytes = (Op->NodeFlags & NODE_AML_PACKAGE) ? LenPkgLengthSize(Op, Op->SubtreeLength) : 0;
    switch (Op->AmlCode) {
        case AML_BYTECONST_OP:
            Op->DataLength = 1;
            break;
        case AML_WORDCONST_OP:
            Op->DataLength = 2;
            break;
        case AML_DWORDCONST_OP:
            Op->DataLength = 4;
            break;
        case AML_QWORDCONST_OP:
            Op->DataLength = 8;
            break;
        default:
            break;
    }
}

// Writes the low Count bytes of Value, low byte first.
void EmitInteger(uint64_t Value, uint32_t Count, ParseOp* Op) {
    uint8_t Bytes[8];
    if (Count > 8) Count = 8;
    // For Value 0x1234 and Count 2 this gives 34 12.
    for (uint32_t I = 0; I < Count; I++) Bytes[I] = static_cast<uint8_t>(Value >> (8 * I));
    GenEmitBytes(Bytes, Count, Op);
}

// Writes Count bytes from Data, with zeros past the end of missing data.
void EmitData(const uint8_t* Data, uint32_t Count, ParseOp* Op) {
    if (Data) {
        GenEmitBytes(Data, Count, Op);
        return;
    }
    static constexpr uint8_t Zeros[64] = {};
    while (Count > 0) {
        uint32_t Chunk = Count < sizeof(Zeros) ? Count : static_cast<uint32_t>(sizeof(Zeros));
        GenEmitBytes(Zeros, Chunk, Op);
        Count -= Chunk;
    }
}

void EmitName(ParseOp* Op) {
    if (Op->Keyword == PARSEOP_NAMESEG) {
        // A name segment is written as four characters padded with '_'.
        char Segment[4] = {'_', '_', '_', '_'};
        const char* Text = Op->Value.String ? Op->Value.String : "";
        for (size_t I = 0; I < 4 && Text[I]; I++) Segment[I] = Text[I];
        uint32_t Count = Op->DataLength < 4 ? Op->DataLength : 4;
        GenEmitBytes(Segment, Count, Op);
        return;
    }
    if (!(Op->NodeFlags & NODE_NAME_INTERNALIZED)) return;
    // The internal form is zero-terminated, which covers the root path's second byte.
    const char* Internal = Op->Value.String;
    size_t Available = std::strlen(Internal) + 1;
    uint32_t Count = Op->DataLength;
    if (Count > Available) {
        GenEmitBytes(Internal, Available, Op);
        // The parents have already counted DataLength, so exactly that many bytes must go out,
        // filled up with zeros if the name is shorter.
        EmitData(nullptr, static_cast<uint32_t>(Count - Available), Op);
    } else {
        GenEmitBytes(Internal, Count, Op);
    }
}

uint8_t HeaderByte(ParseOp* Operand) {
    return Operand ? static_cast<uint8_t>(Operand->Value.Integer & 0xFF) : 0;
}

// Text of a header operand that was a string literal before it became a default.
const char* HeaderText(ParseOp* Operand) {
    if (!Operand || !Operand->Value.String) return "";
    // A string operand turned into a default keeps its former keyword in AuxValue and its text in
    // Value.
    if (Operand->Keyword != PARSEOP_STRING_LITERAL && Operand->AuxValue != PARSEOP_STRING_LITERAL) return "";
    return Operand->Value.String;
}

// Fills a fixed field that has no terminator of its own: with Size 4, "AB" gets two zero bytes and
// "ABCDEF" is cut to "ABCD".
void CopyPadded(uint8_t* Out, const char* Text, size_t Size) {
    size_t Length = std::strlen(Text);
    std::memset(Out, 0, Size);
    std::memcpy(Out, Text, Length < Size ? Length : Size);
}

// The header being written is the input's (backend/state.h).
uint8_t (&Header)[TableHeaderSize] = BackendState.Header;

void DumpNode(ParseOp* Op, uint32_t Level) {
    if (!Settings.DebugFlag) return;
    if (Level == 0) {
        DebugPrint(2, "Final parse tree used for AML output:\n");
        DebugPrint(2,
                   "%*s Value    P_Op A_Op OpLen PByts Len  SubLen PSubLen OpPtr    Child    Parent   Flags    AcTyp    "
                   "Final Col L\n",
                   76, "");
    }
    std::string Name(Level * 3, ' ');
    char Line[64];
    std::snprintf(Line, sizeof(Line), " %-20.20s", ParseOpShortName(Op->Keyword));
    Name += Line;
    if (Level <= 9) Name.append(30 - Level * 3, ' ');
    DebugPrint(2, "%5.5d [%2d]%s", static_cast<int>(PositionOf(Op).LogicalLineNumber), static_cast<int>(Level),
               Name.c_str());
    bool Named = Op->Keyword == PARSEOP_METHODCALL || Op->Keyword == PARSEOP_NAMESEG ||
                 Op->Keyword == PARSEOP_NAMESTRING;
    if (Named) {
        DebugPrint(2, "%10.32s      ", ExternalPathOr(Op, ""));
    } else {
        DebugPrint(2, "%16s", "");
    }
    auto Id = [](const void* P) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(P) & 0xFFFFFFFFu); };
    DebugPrint(2, "%08X %04X %04X %01X     %04X  %04X %04X   %04X    %08X %08X %08X %08X %08X %04X  %02d  %02d\n",
               static_cast<unsigned>(Op->Value.Integer & 0xFFFFFFFFu), static_cast<unsigned>(Op->Keyword),
               static_cast<unsigned>(Op->AmlCode), static_cast<unsigned>(Op->OpcodeLength),
               static_cast<unsigned>(Op->PkgLengthBytes), static_cast<unsigned>(Op->DataLength),
               static_cast<unsigned>(Op->SubtreeLength),
               static_cast<unsigned>(Op->Parent ? Op->Parent->SubtreeLength : 0), Id(Op), Id(Op->Child), Id(Op->Parent),
               static_cast<unsigned>(Op->NodeFlags), static_cast<unsigned>(Op->TypeMask),
               static_cast<unsigned>(Op->FinalLength), static_cast<int>(Op->Column),
               static_cast<int>(PositionOf(Op).LineNumber));
}

// Nodes under one that writes nothing write nothing either: their recorded
// length becomes 0 too, so that replaying the AML file through the recorded
// lengths (the listing and the other source outputs) stays in step with what
// was written. Nested resource descriptors carry their byte counts until here.
void ClearSkippedLengths(ParseOp* Top) {
    // Walks without recursion: down to the child, else along to the next sibling, else up through
    // Parent until a sibling or Top is found. Top itself is left alone.
    ParseOp* Op = Top->Child;
    while (Op) {
        Op->FinalLength = 0;
        if (Op->Child) {
            Op = Op->Child;
            continue;
        }
        while (Op && Op != Top && !Op->Next) Op = Op->Parent;
        if (!Op || Op == Top) break;
        Op = Op->Next;
    }
}

AslStatus EmitWalk(ParseOp* Op, uint32_t Level, void*) {
    DumpNode(Op, Level);
    GenEmitNode(Op);
    if (!WritesNothing(Op)) return AE_OK;
    ClearSkippedLengths(Op);
    // Keeps the walk out of the children, which is why their lengths were cleared by hand.
    return AE_CTRL_DEPTH;
}

}  // namespace

uint8_t LenPkgLengthSize(const ParseOp* Op, uint32_t Length) {
    if (Length <= 62) return 1;
    if (Length <= 0xFFD) return 2;
    if (Length <= 0xFFFFC) return 3;
    if (Length <= 0xFFFFFFB) return 4;
    ReportAtNode(LevelError, Msg::PackageLengthTooLong, Op, nullptr);
    return 0;
}

// Value must already include the length bytes. One byte holds the value directly; otherwise the
// top two bits of the first byte tell how many bytes follow, its low four bits hold the lowest
// part, and each further byte takes eight more. Value 0x125 with Size 2 gives 45 12.
uint32_t LenEncodePkgLength(uint32_t Value, uint8_t Size, uint8_t Out[4]) {
    if (Size == 0) return 0;
    if (Size > 4) Size = 4;
    if (Size == 1) {
        Out[0] = static_cast<uint8_t>(Value);
        return 1;
    }
    Out[0] = static_cast<uint8_t>(((Size - 1) << 6) | (Value & 0x0F));
    uint32_t Rest = Value >> 4;
    for (uint8_t I = 1; I < Size; I++) {
        Out[I] = static_cast<uint8_t>(Rest);
        Rest >>= 8;
    }
    return Size;
}

AslStatus LenSizeWalk(ParseOp* Op, uint32_t, void*) {
    SizeOneNode(Op);
    if (Op->Parent && (!WritesNothing(Op) || LdIsExternalOpcode(Op))) {
        uint64_t Own = uint64_t{Op->PkgLengthBytes} + Op->OpcodeLength + Op->SubtreeLength + Op->DataLength;
        Op->Parent->SubtreeLength = AddLengths(Op->Parent->SubtreeLength, Own);
    }
    return AE_OK;
}

AslStatus LenClearWalk(ParseOp* Op, uint32_t, void*) {
    Op->SubtreeLength = 0;
    return AE_OK;
}

// Expects each SubtreeLength to be 0 at the start; LenFinishPackageLengths is the variant that
// clears them itself.
void LenGeneratePackageLengths(ParseOp* Root) {
    if (Root) (void)BackendWalk(Root, WalkOrder::Post, nullptr, LenSizeWalk, nullptr);
}

namespace {

// Clearing on the way down comes before any child adds its length, so one
// walk does what a clearing walk and then a sizing walk would. A node without
// children gets no ascending call in this order: it is sized here, where the
// sizing walk would have reached it too.
AslStatus LenClearDescending(ParseOp* Op, uint32_t Level, void* Context) {
    Op->SubtreeLength = 0;
    return Op->Child ? AE_OK : LenSizeWalk(Op, Level, Context);
}

}  // namespace

void LenFinishPackageLengths(ParseOp* Root) {
    if (!Root) return;
    (void)BackendWalk(Root, WalkOrder::Both, LenClearDescending, LenSizeWalk, nullptr);
}

namespace {

// The AML gathered during the emission walk (its count is the input's,
// backend/state.h). Storage only: nothing of it counts past that count.
uint8_t GatheredAml[64 * 1024];

void FlushGatheredAml() {
    if (BackendState.GatheredBytes != 0) WriteToFile(FileAml, GatheredAml, BackendState.GatheredBytes);
    BackendState.GatheredBytes = 0;
}

void GatherAml(const void* Buffer, size_t Count) {
    if (!BackendState.GatheringAml) {
        WriteToFile(FileAml, Buffer, Count);
        return;
    }
    if (Count > sizeof(GatheredAml) - BackendState.GatheredBytes) {
        FlushGatheredAml();
        if (Count > sizeof(GatheredAml)) {
            WriteToFile(FileAml, Buffer, Count);
            return;
        }
    }
    uint8_t* To = GatheredAml + BackendState.GatheredBytes;
    const auto* From = static_cast<const uint8_t*>(Buffer);
    // Most pieces are an opcode or a name segment: up to eight bytes are two
    // fixed-size copies that may overlap, not a call.
    if (Count >= 4 && Count <= 8) {
        std::memcpy(To, From, 4);
        std::memcpy(To + Count - 4, From + Count - 4, 4);
    } else if (Count >= 2 && Count < 4) {
        std::memcpy(To, From, 2);
        std::memcpy(To + Count - 2, From + Count - 2, 2);
    } else if (Count == 1) {
        *To = *From;
    } else {
        std::memcpy(To, From, Count);
    }
    BackendState.GatheredBytes += Count;
}

}  // namespace

void GenEmitBytes(const void* Buffer, size_t Count, ParseOp* Op) {
    if (Count == 0) return;
    GatherAml(Buffer, Count);
    // The tally is what later lets the AML file be matched to the nodes. Op may be null when the
    // bytes belong to none.
    if (Op) Op->FinalLength = AddLengths(Op->FinalLength, Count);
}

void GenEmitHeader(ParseOp* Op) {
    // Missing operands stay null, which the helpers below turn into zero or empty text. Operand 0
    // is not used for the header.
    ParseOp* Operands[6] = {};
    ParseOp* Child = Op->Child;
    for (uint32_t I = 0; I < 6 && Child; I++, Child = Child->Next) Operands[I] = Child;

    std::memset(Header, 0, sizeof(Header));
    CopyPadded(Header + 0, HeaderText(Operands[1]), 4);
    PutU32Le(Header + 4, Globals.TableLength);
    // An override of 0 means none was set, and the source's own revision applies.
    Header[8] = Settings.RevisionOverride ? Settings.RevisionOverride : HeaderByte(Operands[2]);
    // Must be zero now, because the checksum is computed over the file with this byte in it.
    Header[9] = 0;
    CopyPadded(Header + 10, HeaderText(Operands[3]), 6);
    CopyPadded(Header + 16, HeaderText(Operands[4]), 8);
    PutU32Le(Header + 24, Operands[5] ? static_cast<uint32_t>(Operands[5]->Value.Integer) : 0);
    std::memcpy(Header + 28, CompilerId, 4);
    PutU32Le(Header + 32, CompilerRevision);
    GenEmitBytes(Header, sizeof(Header), Op);
}

void GenEmitNode(ParseOp* Op) {
    Op->FinalLength = 0;
    if (LdIsExternalOpcode(Op)) {
        const uint8_t Code = AML_EXTERNAL_OP;
        GenEmitBytes(&Code, 1, Op);
        uint32_t NameLength = ExternalNameLength(Op);
        const char* Name = NamesOf(Op).InternalPath ? NamesOf(Op).InternalPath : "";
        size_t Available = std::strlen(Name) + 1;
        GenEmitBytes(Name, NameLength < Available ? NameLength : Available, Op);
        if (NameLength > Available) EmitData(nullptr, static_cast<uint32_t>(NameLength - Available), Op);
        const uint8_t Tail[2] = {LdExternalType(Op), Op->ExtraByte};
        GenEmitBytes(Tail, 2, Op);
        return;
    }
    if (WritesNothing(Op)) return;
    switch (Op->AmlCode) {
        case RawByte:
        case RawWord:
        case RawDword:
        case RawQword:
            EmitInteger(Op->Value.Integer, Op->DataLength, Op);
            return;
        case RawBuffer:
            EmitData(Op->Value.Buffer, Op->DataLength, Op);
            return;
        case RawChain:
            for (const ResourceNode* Node = static_cast<const ResourceNode*>(static_cast<const void*>(Op->Value.Buffer));
                 Node; Node = Node->Next) {
                EmitData(Node->Buffer, Node->BufferLength, Op);
            }
            return;
        default:
            break;
    }
    switch (Op->Keyword) {
        case PARSEOP_DEFINITIONBLOCK:
            GenEmitHeader(Op);
            return;
        case PARSEOP_METHODCALL:
        case PARSEOP_NAMESEG:
        case PARSEOP_NAMESTRING:
            EmitName(Op);
            return;
        default:
            break;
    }
    uint16_t Code = Op->AmlCode;
    switch (Code) {
        case AML_RESERVEDFIELD_OP:
            Code = 0x00;
            break;
        case AML_ACCESSFIELD_OP:
            Code = 0x01;
            break;
        case AML_CONNECTFIELD_OP:
            Code = 0x02;
            break;
        case Unassigned:
            std::printf("Found a node with an unassigned AML opcode\n");
            return;
        case DefaultArg:
            return;
        default:
            break;
    }
    uint32_t PackageLength;
    if (Code == PackageLengthOnly) {
        PackageLength = static_cast<uint32_t>(Op->Value.Integer);
    } else {
        uint8_t Opcode[2] = {static_cast<uint8_t>(Code >> 8), static_cast<uint8_t>(Code)};
        if (Code > 0xFF) {
            GenEmitBytes(Opcode, 2, Op);
        } else {
            GenEmitBytes(Opcode + 1, 1, Op);
        }
        PackageLength = AddLengths(Op->PkgLengthBytes, Op->SubtreeLength);
    }
    if (Op->NodeFlags & NODE_AML_PACKAGE) {
        uint8_t Encoded[4];
        GenEmitBytes(Encoded, LenEncodePkgLength(PackageLength, Op->PkgLengthBytes, Encoded), Op);
    }
    switch (Code) {
        case AML_BYTECONST_OP:
            EmitInteger(Op->Value.Integer, 1, Op);
            break;
        case AML_WORDCONST_OP:
            EmitInteger(Op->Value.Integer, 2, Op);
            break;
        case AML_DWORDCONST_OP:
            EmitInteger(Op->Value.Integer, 4, Op);
            break;
        case AML_QWORDCONST_OP:
            EmitInteger(Op->Value.Integer, 8, Op);
            break;
        case AML_STRING_OP: {
            const char* Text = Op->Value.String ? Op->Value.String : "";
            uint32_t Available = AddLengths(0, std::strlen(Text) + 1);
            uint32_t Count = Op->DataLength;
            GenEmitBytes(Text, Count < Available ? Count : Available, Op);
            if (Count > Available) EmitData(nullptr, Count - Available, Op);
            break;
        }
        default:
            break;
    }
}

// Sums the finished file modulo 256 and stores the negative, so that the bytes of the table add up
// to 0: a sum of 0x3C gives a checksum of 0xC4. The second write replaces the header in place and
// leaves the rest untouched.
void GenFinishTable() {
    SeekFile(FileAml, 0);
    uint8_t Buffer[4096];
    uint8_t Sum = 0;
    size_t Read;
    while ((Read = ReadFromFile(FileAml, Buffer, sizeof(Buffer))) > 0) {
        for (size_t I = 0; I < Read; I++) Sum = static_cast<uint8_t>(Sum + Buffer[I]);
    }
    Header[9] = static_cast<uint8_t>(0u - Sum);
    SeekFile(FileAml, 0);
    WriteToFile(FileAml, Header, sizeof(Header));
}

void GenEmitAml(ParseOp* Root) {
    if (!Root) return;
    BackendState.GatheringAml = true;
    (void)BackendWalkInline<WalkOrder::Pre>(
        Root, [](ParseOp* Op, uint32_t Level) { return EmitWalk(Op, Level, nullptr); }, WalkNoCall);
    FlushGatheredAml();
    BackendState.GatheringAml = false;
    GenFinishTable();
}

}  // namespace velt
