// backend/operands.cpp: operand construction for every node after its opcode
// is chosen.
#include "backend/operands.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "backend/codegen.h"
#include "backend/fold.h"
#include "driver/messages.h"
#include "backend/opcodes.h"
#include "backend/resource.h"
#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "engine/amlcodes.h"
#include "engine/namespace.h"
#include "engine/parseop.h"
#include "frontend/keywords.h"
#include "frontend/lexer.h"
#include "frontend/tree.h"

namespace velt {

// Reshapes the operands of a parse node once its opcode is chosen, so that what remains in the
// tree is what gets written. OperandShape picks the rule by keyword, then lets NameRule record the
// declared name. The rules mostly work in the same way: read the operand values, turn operands
// that write nothing into defaults, and fold the rest into raw bytes. Reading has to come first,
// because OperandValue gives 0 for a default. Facts about the whole table go to BackendState,
// Globals and Settings, and BackendResetState restores the first two between compilations.
BackendCompileState BackendState;

// Only the signature is reset in Globals. It stays "NO_SIG" until a definition block supplies a
// string for it.
void BackendResetState() {
    BackendState = BackendCompileState{};
    Globals.TableSignature = "NO_SIG";
}

ParseOp* OperandNewNode(uint16_t Keyword, const ParseOp* Near) {
    void* Memory = CompilerAlloc(sizeof(ParseOp));
    ParseOp* Op = new (Memory) ParseOp();
    CodeSetKeyword(Op, Keyword);
    if (Near) {
        Op->PositionIndex = Near->PositionIndex;
        Op->Column = Near->Column;
    }
    return Op;
}

// The copies come from the scanner's string blocks: one allocation per block
// instead of one for every name of every declaration.
char* OperandCopyString(std::string_view Text) { return CacheString(Text); }

// Index counts from 0. A null Op or a list that is too short gives null, so callers can chain on
// the result after a single check.
ParseOp* OperandChild(const ParseOp* Op, uint32_t Index) {
    ParseOp* Child = Op ? Op->Child : nullptr;
    while (Child && Index > 0) {
        Child = Child->Next;
        Index--;
    }
    return Child;
}

// Only the keyword changes here: value, children and siblings stay, so the positions of the other
// operands do not shift.
void OperandMakeDefault(ParseOp* Op) {
    if (Op) CodeSetKeyword(Op, PARSEOP_DEFAULT_ARG);
}

// The value is left for the caller to set. OperandShape skips nodes with this code, so a finished
// byte is not shaped again.
void OperandMakeRawByte(ParseOp* Op) {
    if (!Op) return;
    CodeSetKeyword(Op, PARSEOP_RAW_DATA);
    Op->AmlCode = RawByte;
    Op->DataLength = 1;
}

namespace {

bool IsNameKeyword(uint16_t Keyword) { return Keyword == PARSEOP_NAMESEG || Keyword == PARSEOP_NAMESTRING; }

// Value of an operand that is a keyword or a constant; 0 for a default.
uint64_t OperandValue(const ParseOp* Op) {
    if (!Op || Op->Keyword == PARSEOP_DEFAULT_ARG) return 0;
    return Op->Value.Integer;
}

// Integer-valued leaves whose value is known before constant folding.
bool IsConstantLeaf(const ParseOp* Op) {
    switch (Op->Keyword) {
        case PARSEOP_INTEGER:
        case PARSEOP_BYTECONST:
        case PARSEOP_WORDCONST:
        case PARSEOP_DWORDCONST:
        case PARSEOP_QWORDCONST:
        case PARSEOP_ZERO:
        case PARSEOP_ONE:
        case PARSEOP_ONES:
        case PARSEOP_RAW_DATA:
            return true;
        default:
            return false;
    }
}

// Which child holds the declared name of a named object (1-based; 0 none).
uint32_t NameOperandPosition(const ParseOp* Op) {
    if (Op->Keyword == PARSEOP_EXTERNAL) return 1;
    switch (Op->AmlCode) {
        case AML_NAME_OP:
        case AML_SCOPE_OP:
        case AML_METHOD_OP:
        case AML_MUTEX_OP:
        case AML_EVENT_OP:
        case AML_OPERATIONREGION_OP:
        case AML_DEVICE_OP:
        case AML_PROCESSOR_OP:
        case AML_POWERRESOURCE_OP:
        case AML_THERMALZONE_OP:
        case AML_DATATABLEREGION_OP:
            return 1;
        case AML_ALIAS_OP:
            return 2;
        case AML_CREATEDWORDFIELD_OP:
        case AML_CREATEWORDFIELD_OP:
        case AML_CREATEBYTEFIELD_OP:
        case AML_CREATEBITFIELD_OP:
        case AML_CREATEQWORDFIELD_OP:
            return 3;
        case AML_CREATEFIELD_OP:
            return 4;
        default:
            return 0;
    }
}

void NameRule(ParseOp* Op) {
    uint32_t Position = NameOperandPosition(Op);
    if (Position == 0) return;
    ParseOp* Name = OperandChild(Op, Position - 1);
    if (!Name) return;
    // External turned its name operand into a default and kept the old keyword.
    bool IsName = IsNameKeyword(Name->Keyword) ||
                  (Name->Keyword == PARSEOP_DEFAULT_ARG && IsNameKeyword(static_cast<uint16_t>(Name->AuxValue)));
    if (!IsName || !Name->Value.String) return;
    if (Name->NodeFlags & NODE_NAME_INTERNALIZED) return;  // Value no longer holds the source text
    const char* Text = Name->Value.String;
    NamesFor(Op).ExternalPath = Name->Value.String;
    NamesFor(Op).LinkedOp = Name;

    std::string_view Path(Text);
    std::string_view Last = Path;
    size_t Dot = Path.rfind('.');
    if (Dot != std::string_view::npos) {
        Last = Path.substr(Dot + 1);
    } else {
        size_t Start = Path.find_first_not_of("\\^");
        Last = Start == std::string_view::npos ? std::string_view() : Path.substr(Start);
    }
    char Segment[4] = {'_', '_', '_', '_'};
    for (size_t I = 0; I < 4 && I < Last.size(); I++) Segment[I] = Last[I];
    NamesFor(Op).NameSeg = OperandCopyString(std::string_view(Segment, 4));

    std::string Internal;
    if (NsInternalizeName(Path, &Internal) == AE_OK) {
        NamesFor(Op).InternalPath = OperandCopyString(Internal);
    }
}

void DefinitionBlockRule(ParseOp* Op) {
    ParseOp* Operands[6] = {};
    for (uint32_t I = 0; I < 6; I++) Operands[I] = OperandChild(Op, I);

    auto Text = [&](uint32_t I) -> const char* {
        ParseOp* Item = Operands[I];
        if (!Item || Item->Keyword != PARSEOP_STRING_LITERAL || !Item->Value.String) return nullptr;
        return Item->Value.String;
    };

    // The AML file name gives the prefix of every output name unless -p was
    // given. A relative name is taken from the source file's folder; an
    // absolute one (as the disassembler writes for an absolute input path,
    // which -dc compiles next) stands as it is.
    const char* AmlName = Text(0);
    if (AmlName && AmlName[0] && Settings.UseDefaultAmlFilename) {
        bool Absolute = AmlName[0] == '/' || AmlName[0] == '\\' ||
                        (std::isalpha(static_cast<unsigned char>(AmlName[0])) && AmlName[1] == ':');
        Settings.OutputFilenamePrefix = Absolute ? std::string(AmlName) : DirectoryPath + AmlName;
    }

    if (const char* Signature = Text(1)) {
        Globals.TableSignature = Signature;
        size_t Length = std::strlen(Signature);
        if (Length != 4) {
            ReportAtNode(LevelError, Msg::InvalidSignature, Operands[1], "Length not exactly 4");
        }
        // The terminator of a shorter signature is the last position examined.
        for (size_t I = 0; I < 4; I++) {
            unsigned char C = static_cast<unsigned char>(Signature[I]);
            if (!std::isalnum(C)) {
                ReportAtNode(LevelError, Msg::InvalidSignature, Operands[1],
                             "Contains non-alphanumeric characters");
            }
            if (C == 0) break;
        }
    }

    if (const char* TableId = Text(4)) {
        std::string_view Id(TableId);
        size_t Space = Id.find(' ');
        BackendState.TableId = std::string(Id.substr(0, Space));
    }

    // The header is written from these values; remember which held text.
    for (ParseOp* Item : Operands) {
        if (!Item) continue;
        Item->AuxValue = Item->Keyword;
        OperandMakeDefault(Item);
    }
}

void MethodRule(ParseOp* Op) {
    ParseOp* Name = Op->Child;
    ParseOp* ArgCount = Name ? Name->Next : nullptr;
    ParseOp* Serialize = ArgCount ? ArgCount->Next : nullptr;
    ParseOp* Sync = Serialize ? Serialize->Next : nullptr;
    if (!Sync) return;

    uint64_t Arguments = OperandValue(ArgCount);
    uint64_t Serialized = OperandValue(Serialize);
    OperandMakeDefault(ArgCount);
    OperandMakeDefault(Serialize);

    uint64_t SyncLevel = 0;
    if (Sync->Keyword != PARSEOP_DEFAULT_ARG) {
        (void)FoldConstantWalk(Sync, 0, nullptr);  // an expression is reduced to its value first
        if (IsConstantLeaf(Sync)) SyncLevel = Sync->Value.Integer;
        if (SyncLevel > 15) {
            ReportAtNode(LevelError, Msg::SyncLevelRange, Sync, nullptr);
        }
    }
    uint64_t Flags = ((SyncLevel << 4) | ((Serialized & 1) << 3) | (Arguments & 7)) & 0xFF;
    OperandMakeRawByte(Sync);
    Sync->Value.Integer = Flags;
    Sync->Child = nullptr;
    Op->ExtraByte = static_cast<uint8_t>(Arguments);
}

void MutexRule(ParseOp* Op) {
    ParseOp* Sync = OperandChild(Op, 1);
    if (Sync && Sync->Keyword != PARSEOP_DEFAULT_ARG && Sync->Value.Integer > 15) {
        ReportAtNode(LevelError, Msg::SyncLevelRange, Sync, nullptr);
    }
}

// Keeps the region length on the node itself; all ones stands for a length that is not a literal
// integer.
void RegionRule(ParseOp* Op) {
    ParseOp* Length = OperandChild(Op, 3);
    if (Length && Length->Keyword == PARSEOP_INTEGER) {
        Op->Value.Integer = Length->Value.Integer;
    } else {
        Op->Value.Integer = ~0ull;
    }
}

// Codes 2, 3 and 4 mean word, dword and qword access; everything else, including any and buffer
// access, counts as 8 bits.
uint32_t AccessWidthBits(uint64_t AccessType) {
    switch (AccessType) {
        case 2:
            return 16;
        case 3:
            return 32;
        case 4:
            return 64;
        default:
            return 8;
    }
}

void FieldRule(ParseOp* Op, uint32_t FlagsIndex) {
    ParseOp* Type = OperandChild(Op, FlagsIndex);
    ParseOp* Lock = Type ? Type->Next : nullptr;
    ParseOp* Update = Lock ? Lock->Next : nullptr;
    if (!Update) return;

    uint64_t AccessType = OperandValue(Type);
    uint64_t FieldFlags = AccessType | OperandValue(Lock) | OperandValue(Update);
    Op->Value.Integer = AccessType;
    OperandMakeDefault(Type);
    OperandMakeDefault(Lock);
    OperandMakeRawByte(Update);
    Update->Value.Integer = FieldFlags & 0xFF;

    uint64_t BitOffset = 0;
    uint64_t CurrentAccess = AccessType;
    for (ParseOp* Element = Update->Next; Element; Element = Element->Next) {
        Element->AuxValue = static_cast<uint32_t>(BitOffset);
        switch (Element->Keyword) {
            case PARSEOP_ACCESSAS:
                CurrentAccess = OperandValue(Element->Child);
                break;
            case PARSEOP_NAMESEG:
            case PARSEOP_RESERVED_BYTES:
                if (ParseOp* Width = Element->Child) {
                    BitOffset += Width->Value.Integer;
                    Width->AuxValue = AccessWidthBits(CurrentAccess);
                }
                break;
            case PARSEOP_OFFSET: {
                ParseOp* Target = Element->Child;
                if (!Target) break;
                uint64_t Bits = Target->Value.Integer * 8;
                if (Bits < BitOffset) {
                    ReportAtNode(LevelError, Msg::InvalidBackwardsOffset, Element, nullptr);
                    OperandMakeDefault(Element);
                    OperandMakeDefault(Target);
                } else if (Bits == BitOffset) {
                    OperandMakeDefault(Element);
                    OperandMakeDefault(Target);
                } else {
                    Target->Value.Integer = Bits - BitOffset;
                    BitOffset = Bits;
                }
                break;
            }
            default:
                break;
        }
    }
}

void BufferRule(ParseOp* Op) {
    ParseOp* Length = Op->Child;
    if (!Length) return;
    if (Length->Keyword != PARSEOP_INTEGER && Length->Keyword != PARSEOP_DEFAULT_ARG) return;
    ParseOp* Initializer = Length->Next;
    uint64_t Count = 0;
    uint16_t Kind = Initializer ? Initializer->Keyword : static_cast<uint16_t>(PARSEOP_DEFAULT_ARG);
    switch (Kind) {
        case PARSEOP_RAW_DATA:
            return;
        case PARSEOP_STRING_LITERAL: {
            const char* Text = Initializer->Value.String ? Initializer->Value.String : "";
            Count = std::strlen(Text) + 1;
            if (!Initializer->Value.String) Initializer->Value.String = OperandCopyString("");
            CodeSetKeyword(Initializer, PARSEOP_RAW_DATA);
            Initializer->AmlCode = RawBuffer;
            Initializer->DataLength = static_cast<uint32_t>(Count);
            break;
        }
        case PARSEOP_BYTECONST:
        case PARSEOP_WORDCONST:
        case PARSEOP_DWORDCONST:
        case PARSEOP_INTEGER:
            for (ParseOp* Element = Initializer; Element; Element = Element->Next) {
                OperandMakeRawByte(Element);
                Element->Child = nullptr;  // only the low byte is written
                Count++;
            }
            break;
        case PARSEOP_DEFAULT_ARG:
            break;
        default:
            ReportAtNode(LevelError, Msg::InvalidOperand, Initializer, "Unknown buffer initializer opcode");
            std::printf("Unknown buffer initializer opcode [%s]\n", CodeKeywordName(Kind));
            return;
    }
    uint64_t Declared = Length->Keyword == PARSEOP_INTEGER ? Length->Value.Integer : 0;
    uint64_t Effective = Declared > Count ? Declared : Count;
    if (Effective == 0) ReportAtNode(LevelRemark, Msg::BufferLengthZero, Op, nullptr);
    CodeSetKeyword(Length, PARSEOP_INTEGER);
    Length->Value.Integer = Effective;
    Length->TypeMask = TypeMaskInteger;
    CodeChooseIntegerSize(Length);
}

// A Zero as fourth operand, the root path, is replaced by the string "\". Its data length of 2
// includes the terminator, and the opcode is chosen again because the old one belonged to Zero.
void LoadTableRule(ParseOp* Op) {
    ParseOp* RootPath = OperandChild(Op, 3);
    if (!RootPath || RootPath->Keyword != PARSEOP_ZERO) return;
    CodeSetKeyword(RootPath, PARSEOP_STRING_LITERAL);
    RootPath->Value.String = OperandCopyString("\\");
    RootPath->DataLength = 2;
    CodeAssignOpcode(RootPath);
}

}  // namespace

void OperandPackageRule(ParseOp* Op) {
    ParseOp* Length = Op->Child;
    if (!Length) return;
    uint64_t Count = 0;
    ParseOp* First = Length->Next;
    if (First && First->Keyword != PARSEOP_DEFAULT_ARG) {
        for (ParseOp* Element = First; Element; Element = Element->Next) Count++;
    }
    uint64_t Elements = Count;

    if (Length->Keyword == PARSEOP_INTEGER || Length->Keyword == PARSEOP_QWORDCONST) {
        uint64_t Declared = Length->Value.Integer;
        if (Declared > Count) {
            if (Count != 0) ReportAtNode(LevelRemark, Msg::ListShorterThanLength, Length, nullptr);
            Count = Declared;
        } else if (Declared < Count) {
            ReportAtNode(LevelError, Msg::ListLongerThanLength, Length, nullptr);
        }
    }
    bool WasDefault = Length->Keyword == PARSEOP_DEFAULT_ARG;
    if (WasDefault) {
        CodeSetKeyword(Length, PARSEOP_INTEGER);
        Length->Value.Integer = Count;
        Length->TypeMask = TypeMaskInteger;
        CodeChooseIntegerSize(Length);
    }
    bool LiteralLength = WasDefault || Length->Keyword == PARSEOP_INTEGER || Length->Keyword == PARSEOP_QWORDCONST ||
                         Length->Keyword == PARSEOP_ZERO;
    if (LiteralLength && Count == 0) ReportAtNode(LevelRemark, Msg::PackageLengthZero, Op, nullptr);

    bool ShortLength = Length->Keyword == PARSEOP_INTEGER && Length->Value.Integer < 256;
    bool KeywordLength =
        Length->Keyword == PARSEOP_ZERO || Length->Keyword == PARSEOP_ONE || Length->Keyword == PARSEOP_ONES;
    if (ShortLength || KeywordLength) {
        CodeSetKeyword(Op, PARSEOP_PACKAGE);
        Op->AmlCode = AML_PACKAGE_OP;
        OperandMakeRawByte(Length);
        Length->Value.Integer = KeywordLength ? Elements : Count;
        Length->Child = nullptr;
    }
}

// Node types without a rule go straight on to NameRule, which returns at once when the opcode
// declares no name.
void OperandShape(ParseOp* Op) {
    if (Op->AmlCode == RawByte) return;
    switch (Op->Keyword) {
        case PARSEOP_DEFINITIONBLOCK:
            DefinitionBlockRule(Op);
            break;
        case PARSEOP_METHOD:
            MethodRule(Op);
            break;
        case PARSEOP_MUTEX:
            MutexRule(Op);
            break;
        case PARSEOP_OPERATIONREGION:
            RegionRule(Op);
            break;
        case PARSEOP_FIELD:
            FieldRule(Op, 1);
            break;
        case PARSEOP_INDEXFIELD:
            // IndexField has two names ahead of its access type, and BankField has two names and a
            // bank value, which gives the positions 2 and 3.
            FieldRule(Op, 2);
            break;
        case PARSEOP_BANKFIELD:
            FieldRule(Op, 3);
            break;
        case PARSEOP_BUFFER:
            BufferRule(Op);
            break;
        case PARSEOP_LOADTABLE:
            LoadTableRule(Op);
            break;
        case PARSEOP_RESOURCETEMPLATE:
            RsCompileTemplate(Op);
            break;
        default:
            break;
    }
    NameRule(Op);
}

}  // namespace velt
