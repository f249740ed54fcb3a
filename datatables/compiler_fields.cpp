// datatables/compiler_fields.cpp: compiling one field array into a subtable
// and the value compilers of every field kind (module dtfield), plus the
// subtable tree and the label list.
#include <cstdio>
#include <cstring>

#include "datatables/compiler.h"
#include "datatables/expression.h"
#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "engine/tables.h"

namespace velt {

namespace {


// Kept to plain ASCII ranges, so the answer does not depend on the locale and a negative char is
// simply no digit.
bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

// The caller must have checked the character with IsHexDigit: anything outside 0-9 and a-f is
// treated as an upper-case letter, so other input gives a meaningless number.
uint32_t HexValue(char C) {
    if (C >= '0' && C <= '9') return static_cast<uint32_t>(C - '0');
    if (C >= 'a' && C <= 'f') return static_cast<uint32_t>(C - 'a' + 10);
    return static_cast<uint32_t>(C - 'A' + 10);
}

void InternalError(const DtField* Field, const char* Text) {
    DtError(LevelError, Msg::InternalError, Field, Text);
}

// Number of source lines a row consumes: the rows of an inline structure
// have lines of their own; extra text has none.
uint32_t RowLineCount(const DmTableInfo& Row) {
    // These counts must match what DtCompileFieldArray consumes when it recurses into the same
    // arrays, because the measuring pass uses them to find the line on which the next row starts.
    switch (Row.FieldType) {
        case FIELD_EXTRA_TEXT: return 0;
        case FIELD_GAS: return DmGetInfoRowCount(TableInfoGas);
        case FIELD_HEST_NOTIFY: return DmGetInfoRowCount(TableInfoHestNotify);
        default: return 1;
    }
}

// Meant only for the two inline types that RowLineCount knows; any type other than FIELD_GAS
// yields the HEST notify array.
const DmTableInfo* InlineArray(const DmTableInfo& Row) {
    return Row.FieldType == FIELD_GAS ? TableInfoGas : TableInfoHestNotify;
}

// Width of a row compiled from the given line; the inline structures have
// their fixed size whatever their first line holds.
uint32_t RowWidth(const DmTableInfo& Row, const DtField* Field, DtWidthProblem* Problem) {
    return DtGetFieldWidth(Row, Field ? Field->Value.c_str() : nullptr, Problem);
}

// The list has ended, so there is no current line to point at; the message takes its position from
// the last line consumed and names the row that was left without one.
void ReportNullField(const DtField* Last, const DmTableInfo& Row) {
    std::string Text = "Found NULL field - Field name \"";
    Text += Row.Name;
    Text += "\" needed";
    InternalError(Last, Text.c_str());
}

// Strings: cut to the field width with an error when longer.
void CompileString(const DtField* Field, uint8_t* Buffer, uint32_t Width) {
    size_t Length = Field->Value.size();
    if (Length > Width) {
        char Text[40];
        std::snprintf(Text, sizeof(Text), "Maximum %u characters", Width);
        DtError(LevelError, Msg::StringLength, Field, Text);
        Length = Width;
    }
    std::memcpy(Buffer, Field->Value.data(), Length);
}

// Widens each byte of the value to a 16-bit little-endian unit with a zero high byte; multi-byte
// characters are not decoded. The loop stops before a unit that would cross Width.
void CompileUnicode(const DtField* Field, uint8_t* Buffer, uint32_t Width) {
    uint32_t Position = 0;
    for (unsigned char C : Field->Value) {
        if (Position + 2 > Width) break;
        Buffer[Position] = C;
        Buffer[Position + 1] = 0;
        Position += 2;
    }
    // The terminating 16-bit zero is already in the zeroed buffer.
}

// UUID text "aabbccdd-eeff-gghh-iijj-kkllmmnnoopp"; false when malformed.
bool ParseUuid(const std::string& Text, uint8_t* Bytes) {
    // The length is checked first so that the fixed indexes below stay inside the text. All checks
    // come before the first write, which leaves Bytes untouched when the result is false.
    if (Text.size() != UuidTextLength) return false;
    for (size_t I = 0; I < UuidTextLength; ++I) {
        bool Dash = I == 8 || I == 13 || I == 18 || I == 23;
        if (Dash ? Text[I] != '-' : !IsHexDigit(Text[I])) return false;
    }
    for (size_t I = 0; I < 16; ++I) {
        // The table gives the text index of the high digit of each output byte, which both skips
        // the dashes and sets the byte order of the binary form.
        uint8_t Position = UuidBytePositions[I];
        Bytes[I] = static_cast<uint8_t>(HexValue(Text[Position]) << 4 | HexValue(Text[Position + 1]));
    }
    return true;
}

void CompileUuid(const DtField* Field, uint8_t* Buffer, uint32_t Width) {
    if (Width >= 16 && ParseUuid(Field->Value, Buffer)) return;
    DtError(LevelError, Msg::InvalidUuid, Field, Field->Value.c_str());
    DtStoreByteList(Field, Buffer, Width);
}

// Flag bit position and width in bits of a flag row.
bool FlagPosition(uint8_t Type, uint32_t* Bit, uint32_t* Bits) {
    // Relies on the single-bit opcodes being numbered like their bits, so the opcode itself is the
    // shift count.
    if (Type <= FIELD_FLAG7) {
        *Bit = Type;
        *Bits = 1;
        return true;
    }
    *Bits = 2;
    switch (Type) {
        case FIELD_FLAGS0: *Bit = 0; return true;
        case FIELD_FLAGS1: *Bit = 1; return true;
        case FIELD_FLAGS2: *Bit = 2; return true;
        case FIELD_FLAGS4: *Bit = 4; return true;
        default: return false;
    }
}

void CompileFlag(const DtField* Field, uint8_t* FlagByte, const DmTableInfo& Row) {
    uint32_t Bit = 0;
    uint32_t Bits = 0;
    if (!FlagPosition(Row.FieldType, &Bit, &Bits)) {
        InternalError(Field, "Invalid flag opcode");
        return;
    }
    uint64_t Value = 0;
    if (!DtStrtoul64(Field->Value.c_str(), &Value)) {
        DtError(LevelError, Msg::InvalidHex, Field, nullptr);
        Value = 0;
    } else if (Value >= (1u << Bits)) {
        char Text[32];
        std::snprintf(Text, sizeof(Text), "Maximum %u bit", Bits);
        DtError(LevelError, Msg::FlagValue, Field, Text);
        Value = 0;
    }
    if (FlagByte) *FlagByte |= static_cast<uint8_t>(Value << Bit);
}

// Carries the line's position for messages raised while evaluating, and DtLabelOffset as the label
// lookup. Filename points into the FileTable entry, so the context must not outlive that string.
DtExpressionContext ExpressionContext(const DtField* Field) {
    DtExpressionContext Context;
    Context.Filename = FileTable[FileInput].Filename.c_str();
    Context.Line = Field->Line;
    Context.ByteOffset = Field->ByteOffset;
    Context.Column = Field->Column;
    Context.LabelOffset = DtLabelOffset;
    return Context;
}

}  // namespace

void DtError(uint8_t Level, uint8_t MessageId, const DtField* Field, const char* ExtraText) {
    if (Field) {
        ReportAtPosition(Level, MessageId, Field->Line, Field->Line, Field->ByteOffset, Field->Column,
                         FileTable[FileInput].Filename.c_str(), ExtraText);
    } else {
        // Without a field there is no source position, so zeros and a null file name are passed.
        ReportAtPosition(Level, MessageId, 0, 0, 0, 0, nullptr, ExtraText);
    }
}

// Leading blanks and zeros are skipped first, so zeros do not count towards the 16 digits that fit
// in 64 bits. An empty text gives 0 and succeeds. A "0x" prefix fails at the x, and so does a
// trailing blank. *Value is written only on success.
bool DtStrtoul64(const char* Text, uint64_t* Value) {
    const char* P = Text;
    while (*P == ' ' || *P == '\t') ++P;
    while (*P == '0') ++P;
    uint64_t Result = 0;
    uint32_t Digits = 0;
    for (; *P; ++P) {
        if (!IsHexDigit(*P)) return false;
        if (++Digits > 16) return false;
        Result = Result << 4 | HexValue(*P);
    }
    *Value = Result;
    return true;
}

AslStatus DtStoreInteger(const DtField* Field, uint8_t* Buffer, uint32_t ByteLength, uint8_t Flags) {
    if (ByteLength < 1 || ByteLength > 8) {
        InternalError(Field, "Invalid internal Byte length");
        return AE_BAD_PARAMETER;
    }
    DtState.CurrentField = Field;
    uint64_t Value = DtEvaluateExpression(Field->Value.c_str(), ExpressionContext(Field));
    if (ByteLength < 8 && (Value >> (ByteLength * 8)) != 0) {
        char Text[24];
        std::snprintf(Text, sizeof(Text), "%8.8X%8.8X", static_cast<uint32_t>(Value >> 32),
                      static_cast<uint32_t>(Value));
        DtError(LevelError, Msg::IntegerSize, Field, Text);
    }
    if (Field->Name == "Reserved" && Value != 0) {
        DtError(LevelWarning, Msg::ReservedValue, Field, "Setting to zero");
        Value = 0;
    } else if (Value == 0 && (Flags & DT_NON_ZERO)) {
        DtError(LevelError, Msg::ZeroValue, Field, nullptr);
    }
    for (uint32_t I = 0; I < ByteLength; ++I) Buffer[I] = static_cast<uint8_t>(Value >> (8 * I));
    return AE_OK;
}

// Runs the full DtStoreInteger into a scratch buffer, so CurrentField changes and diagnostics can
// appear here as well. The zeroed eight bytes extend a narrower value: a width of 2 holding 0x1234
// reads back as 0x1234. A null field or a bad width gives 0.
uint64_t DtPeekIntegerValue(const DtField* Field, uint32_t Width) {
    uint8_t Bytes[8] = {};
    if (!Field || Width < 1 || Width > 8) return 0;
    (void)DtStoreInteger(Field, Bytes, Width, 0);
    return ReadU64Le(Bytes);
}

void DtStoreByteList(const DtField* Field, uint8_t* Buffer, uint32_t ByteLength) {
    const std::string& Text = Field->Value;
    uint32_t Count = 0;
    size_t I = 0;
    auto IsSeparator = [](char C) { return C == ' ' || C == '\t' || C == ',' || C == '[' || C == ']'; };
    while (I < Text.size()) {
        while (I < Text.size() && IsSeparator(Text[I])) ++I;
        if (I >= Text.size()) break;
        size_t Start = I;
        while (I < Text.size() && !IsSeparator(Text[I])) ++I;
        if (I - Start != 2 || !IsHexDigit(Text[Start]) || !IsHexDigit(Text[Start + 1])) {
            DtError(LevelError, Msg::BufferElement, Field, nullptr);
            return;
        }
        if (Count >= ByteLength) {
            char Extra[40];
            std::snprintf(Extra, sizeof(Extra), "Maximum %u bytes", ByteLength);
            DtError(LevelError, Msg::BufferElement, Field, Extra);
            return;
        }
        Buffer[Count++] = static_cast<uint8_t>(HexValue(Text[Start]) << 4 | HexValue(Text[Start + 1]));
    }
}

// ---------------------------------------------------------------------------
// Tree and parent stack.

DtSubtable* DtCreateSubtable(const uint8_t* Bytes, uint32_t Length) {
    // The store owns the object through a unique_ptr, so the returned pointer stays valid when the
    // vector grows. The new subtable is not yet part of the tree; DtInsertSubtable links it.
    auto Subtable = std::make_unique<DtSubtable>();
    Subtable->Buffer.assign(Length, 0);
    if (Bytes && Length) std::memcpy(Subtable->Buffer.data(), Bytes, Length);
    Subtable->Length = Length;
    DtState.SubtableStore.push_back(std::move(Subtable));
    return DtState.SubtableStore.back().get();
}

void DtInsertSubtable(DtSubtable* Parent, DtSubtable* Subtable) {
    if (!Parent || !Subtable) return;
    Subtable->Peer = nullptr;
    Subtable->Parent = Parent;
    // Depth is taken from the parent at this moment and not updated later, so a parent has to be
    // inserted before its own children.
    Subtable->Depth = static_cast<uint16_t>(Parent->Depth + 1);
    if (Parent->LastChild) {
        Parent->LastChild->Peer = Subtable;
    } else {
        Parent->Child = Subtable;
    }
    Parent->LastChild = Subtable;
}

// The stack is threaded through the subtables' own StackTop links, so a subtable can be on it only
// once at a time. Subtable must not be null.
void DtPushSubtable(DtSubtable* Subtable) {
    Subtable->StackTop = DtState.SubtableStack;
    DtState.SubtableStack = Subtable;
}

void DtPopSubtable() {
    if (DtState.SubtableStack) DtState.SubtableStack = DtState.SubtableStack->StackTop;
}

DtSubtable* DtPeekSubtable() { return DtState.SubtableStack; }

// ---------------------------------------------------------------------------
// Labels.

void DtInsertLabelField(DtField* Field) {
    // Field->TableOffset must already be final, because the index below copies it. The index key
    // is a view of Field->Value, so that string must neither change nor be destroyed while the
    // label state is in use.
    Field->NextLabel = nullptr;
    if (DtState.LabelTail) {
        DtState.LabelTail->NextLabel = Field;
    } else {
        DtState.LabelList = Field;
    }
    DtState.LabelTail = Field;
    // The first label of a name wins, as a search from the list head would find it.
    DtState.LabelIndex.emplace(std::string_view(Field->Value), Field->TableOffset);
}

// Finds only labels inserted so far and leaves *Offset alone when the name is unknown.
bool DtLabelOffset(std::string_view Name, uint32_t* Offset, void*) {
    auto Found = DtState.LabelIndex.find(Name);
    if (Found == DtState.LabelIndex.end()) return false;
    *Offset = Found->second;
    return true;
}

// ---------------------------------------------------------------------------

AslStatus DtCompileFieldArray(DtField** Field, const DmTableInfo* Info, DtSubtable** RetSubtable,
                              bool Required) {
    *RetSubtable = nullptr;
    DtField* Start = *Field;
    if (!Start) return AE_BAD_PARAMETER;
    if (!Required) {
        const DmTableInfo* First = Info;
        while (First->Name && First->FieldType == FIELD_EXTRA_TEXT) ++First;
        if (!First->Name || Start->Name != First->Name) return AE_NOT_FOUND;
    }

    // Measure the subtable.
    uint32_t Length = 0;
    DtField* Line = Start;
    DtField* Last = Start;
    for (const DmTableInfo* Row = Info; Row->Name; ++Row) {
        uint32_t Count = RowLineCount(*Row);
        if (Count == 0) continue;
        if (!Line) {
            ReportNullField(Last, *Row);
            return AE_BAD_DATA;
        }
        DtWidthProblem Problem;
        uint32_t Width = RowWidth(*Row, Line, &Problem);
        if (Problem == DtWidthProblem::InvalidOpcode) {
            InternalError(Line, "Invalid table opcode");
            return AE_BAD_DATA;
        }
        Length += Width;
        for (uint32_t I = 0; I < Count && Line; ++I) {
            Last = Line;
            Line = Line->Next;
        }
    }

    DtSubtable* Subtable = DtCreateSubtable(nullptr, Length);
    uint8_t* Buffer = Subtable->Buffer.data();
    uint32_t Position = 0;
    uint8_t* FlagByte = nullptr;
    uint32_t FlagBase = 0;
    size_t Word = 0;          // index of the current flags word in DtState.FlagsWords
    uint32_t WordOffset = 0;  // its row's Offset
    Line = Start;
    Last = Start;

    for (const DmTableInfo* Row = Info; Row->Name; ++Row) {
        if (Row->FieldType == FIELD_EXTRA_TEXT) continue;
        if (!Line) {
            ReportNullField(Last, *Row);
            if (DtState.SubtableStore.back().get() == Subtable) DtState.SubtableStore.pop_back();
            return AE_BAD_DATA;
        }
        DtWidthProblem Problem;
        uint32_t Width = RowWidth(*Row, Line, &Problem);
        if (Position + Width > Length) Width = Length - Position;  // cannot happen: measured above
        DtFieldKind Kind = DtGetFieldKind(*Row);
        // The rows of an inline structure record their own offsets.
        if (Kind != DtFieldKind::InlineStructure) {
            Line->TableOffset = DtState.CurrentTableOffset;
            DtState.CurrentTableOffset += Width;
        }
        DtState.CurrentField = Line;
        uint8_t* Target = Buffer + Position;

        switch (Kind) {
            case DtFieldKind::FlagsWord:
                FlagByte = Target;
                FlagBase = Row->Offset;
                WordOffset = Row->Offset;
                Word = DtState.FlagsWords.size();
                DtState.FlagsWords.push_back({Subtable, Position, Width, 0});
                DtState.InputFieldCount++;
                DtWriteFieldToListing(Target, Line, Width);
                Last = Line;
                Line = Line->Next;
                break;
            case DtFieldKind::Flag: {
                uint8_t* Byte = nullptr;
                if (FlagByte) {
                    FlagByte += Row->Offset - FlagBase;
                    FlagBase = Row->Offset;
                    if (FlagByte >= Buffer && FlagByte < Buffer + Length) Byte = FlagByte;
                }
                CompileFlag(Line, Byte, *Row);
                uint32_t Bit = 0, Bits = 0;
                const uint32_t Shift = 8 * (Row->Offset - WordOffset);
                if (Byte && Word < DtState.FlagsWords.size() && FlagPosition(Row->FieldType, &Bit, &Bits) && Shift < 64) {
                    DtState.FlagsWords[Word].Described |= ((uint64_t{1} << Bits) - 1) << (Bit + Shift);
                }
                DtState.InputFieldCount++;
                DtWriteFieldToListing(nullptr, Line, 0);
                Last = Line;
                Line = Line->Next;
                break;
            }
            case DtFieldKind::InlineStructure: {
                DtSubtable* Inner = nullptr;
                AslStatus Status = DtCompileFieldArray(&Line, InlineArray(*Row), &Inner, true);
                if (AslFailure(Status)) return Status;
                if (Inner->LengthField >= 0) {
                    uint8_t* L = Inner->Buffer.data() + Inner->LengthField;
                    for (uint32_t I = 0; I < Inner->SizeOfLengthField; ++I) L[I] = static_cast<uint8_t>(Inner->Length >> (8 * I));
                }
                uint32_t Copy = Inner->Length < Width ? Inner->Length : Width;
                std::memcpy(Target, Inner->Buffer.data(), Copy);
                // The temporary subtable is the newest one in the store.
                if (DtState.SubtableStore.back().get() == Inner) DtState.SubtableStore.pop_back();
                Last = Line ? Line : Last;
                break;
            }
            case DtFieldKind::Label:
                DtState.InputFieldCount++;
                DtWriteFieldToListing(nullptr, Line, 0);
                Last = Line;
                Line = Line->Next;
                break;
            default:
                switch (Kind) {
                    case DtFieldKind::Integer: (void)DtStoreInteger(Line, Target, Width, Row->Flags); break;
                    case DtFieldKind::String:
                        CompileString(Line, Target, Width);
                        DtState.TextFields.push_back({Subtable, Position, Width});
                        break;
                    case DtFieldKind::Buffer: DtStoreByteList(Line, Target, Width); break;
                    case DtFieldKind::Unicode: CompileUnicode(Line, Target, Width); break;
                    case DtFieldKind::Uuid: CompileUuid(Line, Target, Width); break;
                    default: InternalError(Line, "Invalid field type"); break;
                }
                DtState.InputFieldCount++;
                DtWriteFieldToListing(Target, Line, Width);
                if (Row->Flags & DT_LENGTH_FIELD) {
                    Subtable->LengthField = static_cast<int32_t>(Position);
                    Subtable->SizeOfLengthField = Width;
                }
                Last = Line;
                Line = Line->Next;
                break;
        }
        Position += Width;
    }

    *Field = Line;
    *RetSubtable = Subtable;
    return AE_OK;
}

}  // namespace velt
