// disassembler/emit_internal.h: helpers shared by the emitter's modules.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/debug.h"

namespace velt {

struct ParseOp;
struct DmWalkInfo;
struct OpcodeInfo;

// Indentation stops growing past this depth: real tables nest a few dozen
// levels, and a hostile table nested 100,000 deep would otherwise make the
// output grow with the square of its depth (tens of gigabytes). The text
// compiles the same either way; only the layout of such depths flattens.
inline constexpr uint32_t MaxIndentLevel = 64;

// Blanks DmIndent writes for a level.
inline int DmIndentWidth(uint32_t Level) { return static_cast<int>((Level > MaxIndentLevel ? MaxIndentLevel : Level) * 4); }

// Blanks of the deepest indentation, which every indentation is a prefix of.
inline constexpr size_t DmMaxIndentWidth = MaxIndentLevel * 4;
inline constexpr struct DmBlankLine {
    char Text[DmMaxIndentWidth];
    constexpr DmBlankLine() : Text() {
        for (char& C : Text) C = ' ';
    }
} DmBlanks;

// Fixed text (keywords, punctuation) written as it stands, without the
// format parsing of ConsolePrint.
inline void DmWrite(const char* Text) { ConsoleWrite(Text, std::strlen(Text)); }
// Writes each text in turn (none of them null), as ConsolePrint("%s%s...")
// would.
template <typename... Texts>
void DmWriteAll(const Texts&... Text) {
    (DmWrite(Text), ...);
}
// Four blanks a level.
inline void DmIndent(uint32_t Level) {
    if (Level != 0) ConsoleWrite(DmBlanks.Text, static_cast<size_t>(DmIndentWidth(Level)));
}
// Writes Width blanks (at most the deepest indentation) and then Text.
inline void DmWriteIndented(int Width, const char* Text) {
    if (Width > 0) ConsoleWrite(DmBlanks.Text, std::min(static_cast<size_t>(Width), DmMaxIndentWidth));
    DmWrite(Text);
}
// Writes "0x" and exactly Digits (at most 16) upper-case hex digits of Value.
inline void DmWriteHex(uint64_t Value, int Digits) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    char Text[2 + 16];
    if (Digits > 16) Digits = 16;
    Text[0] = '0';
    Text[1] = 'x';
    for (int I = Digits + 1; I >= 2; --I, Value >>= 4) Text[I] = HexDigits[Value & 0xF];
    ConsoleWrite(Text, 2 + static_cast<size_t>(Digits));
}

// Text collected locally and handed to the console in pieces of up to a
// kilobyte: byte lists and strings would otherwise cost one console call for
// every few characters. Flushed when full and when it goes out of scope.
class TextPiece {
public:
    TextPiece() = default;
    TextPiece(const TextPiece&) = delete;
    TextPiece& operator=(const TextPiece&) = delete;
    ~TextPiece() { Flush(); }

    // Makes room for Count more characters (at most Capacity).
    void Reserve(size_t Count) {
        if (Length + Count > Capacity) Flush();
    }
    void Put(char C) { Text[Length++] = C; }
    void PutBlanks(uint32_t Count) {
        std::memset(Text + Length, ' ', Count);
        Length += Count;
    }
    void PutHex(uint32_t Value, int Digits) {
        for (int I = Digits - 1; I >= 0; --I) Put(HexDigits[(Value >> (4 * I)) & 0xF]);
    }
    // Fixed text of known, short length.
    template <size_t N>
    void PutText(const char (&Literal)[N]) {
        std::memcpy(Text + Length, Literal, N - 1);
        Length += N - 1;
    }
    void Flush() {
        if (Length == 0) return;
        ConsoleWrite(Text, Length);
        Length = 0;
    }

    static constexpr size_t Capacity = 1000;

private:
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    char Text[Capacity];
    size_t Length = 0;
};

// The lines of a byte list, eight " 0xHH," to a line (the last without its
// comma), each indented by Indent blanks and, for lists of more than eight
// bytes, led by an offset comment of at least four hex digits; the last line
// gets no line break.
void DmPutByteLines(TextPiece& Out, const uint8_t* Bytes, uint32_t Length, uint32_t Indent);
// Upper bound of one such line with its line break.
inline constexpr size_t DmByteLineMax = 1 + MaxIndentLevel * 4 + 16 + 8 * 6;
static_assert(DmByteLineMax <= TextPiece::Capacity);

// Prints Op in its symbolic form when Info asks for those and one gives
// the same AML there; false when the classic form is to be printed.
bool DmPrintSymbolic(ParseOp* Op, DmWalkInfo* Info, uint32_t Level);
// Whether DmPrintSymbolic prints Op, an argument of its parent, whole.
bool DmHasSymbolicForm(const ParseOp* Op, const DmWalkInfo* Info);
// Prints one operand subtree inline at Level, with no comma after it.
void DmPrintOperand(ParseOp* Arg, DmWalkInfo* Info, uint32_t Level);
// DmPrintOneOp for the printer's walk, which knows the op's catalog row.
void DmPrintOneOp(ParseOp* Op, DmWalkInfo* Info, const OpcodeInfo* Row);
// Argument Index of an op that takes arguments, else nothing.
ParseOp* DmGetArg(const ParseOp* Op, uint32_t Index);
// Bytes of an AML NameString (prefixes, segment prefix and segments); 0
// for a missing or empty name.
uint32_t DmNameStringLength(const char* NameString);
// Last NameSeg of an AML NameString; false for an empty name.
bool DmLastNameSeg(const char* NameString, char* Seg);
// "AnyAcc" ... "BufferAcc", "InvalidAccType", from the low bits of the flags.
const char* DmAccessTypeName(uint32_t Flags);
// Prints Length characters as an ASL string literal with escapes.
void DmPrintQuotedString(const char* Text, size_t Length);
// Prints a Buffer keyword after classifying its byte list.
void DmPrintBufferKeyword(ParseOp* BufferOp);
// Prints the contents of a byte list as its Buffer's display form asks.
void DmPrintByteListOp(ParseOp* ByteListOp, uint32_t Level);

}  // namespace velt
