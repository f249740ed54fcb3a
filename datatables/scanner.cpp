// datatables/scanner.cpp: the source line scanner (module dtio). A character
// machine over the stream builds one logical line at a time in the
// current-line buffer.
#include "datatables/scanner.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "driver/globals.h"
#include "driver/settings.h"

namespace velt {

namespace {

// Appends one character, growing the line buffers when the character, a
// possible final newline and the terminator would not fit.
inline void StoreCharacter(uint32_t* Length, char Character) {
    while (static_cast<uint64_t>(*Length) + 3 > Settings.LineBufferSize) EnlargeLineBuffers();
    if (Character == 0) DtScanner.LineHasNul = true;
    Lines.CurrentLine[(*Length)++] = Character;
}

// Blanks do not make a line worth returning. A carriage return is counted as
// one too, so the empty lines of a file with CR-LF line ends are skipped.
inline bool IsBlank(int Character) { return Character == ' ' || Character == '\r'; }

// Bytes that end a run of ordinary text: a line end, a quote, a slash, a
// backslash, 0xFF (read as the end of the stream) and NUL (stored one by one,
// so that the line notes it holds one).
constexpr char PlainStopBytes[] = {'\n', '"', '/', '\\', '\xFF', '\0'};
constexpr auto PlainStops = [] {
    struct Table {
        bool Stops[256] = {};
        constexpr bool operator[](unsigned char Byte) const { return Stops[Byte]; }
    } Result{};
    for (char Byte : PlainStopBytes) Result.Stops[static_cast<unsigned char>(Byte)] = true;
    return Result;
}();

// The first stop byte in [Cursor, End), or End. Sixteen bytes at a time
// where the processor compares that many at once.
inline const char* SkipPlainText(const char* Cursor, const char* End) {
#ifdef __SSE2__
    while (End - Cursor >= 16) {
        __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Cursor));
        __m128i Stops = _mm_setzero_si128();
#pragma GCC unroll 8
        for (char Stop : PlainStopBytes) Stops = _mm_or_si128(Stops, _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(Stop)));
        if (int Mask = _mm_movemask_epi8(Stops)) return Cursor + __builtin_ctz(static_cast<unsigned>(Mask));
        Cursor += 16;
    }
#endif
    while (Cursor < End && !PlainStops[static_cast<unsigned char>(*Cursor)]) ++Cursor;
    return Cursor;
}

// Copies ordinary text (anything but a line end, a quote, a slash, a
// backslash, a NUL and the end of the stream) into the line while it fits, and
// returns the first character that needs the state machine, already counted
// in the offset. Works on local copies: every stored character could
// otherwise alias the globals and force them to be reloaded.
//
// With glibc the bytes already in the stream's buffer are scanned and copied
// in one go, moving the buffer's read pointer past them exactly as one
// getc_unlocked per byte would; a refill, the limit of the line buffer and
// every stop byte go through getc_unlocked as before.
inline int CopyPlainText(std::FILE* Handle, uint32_t* Length, bool* HasContent) {
    char* Line = Lines.CurrentLine;
    uint64_t Limit = Settings.LineBufferSize;
    uint32_t Stored = *Length;
    uint32_t Offset = DtScanner.CurrentOffset;
    bool Content = *HasContent;
    int Character;
    for (;;) {
#ifdef __GLIBC__
        const char* Start = Handle->_IO_read_ptr;
        const char* End = Handle->_IO_read_end;
        if (Start < End && static_cast<uint64_t>(Stored) + 3 <= Limit) {
            uint64_t Room = Limit - 3 - Stored;
            if (static_cast<uint64_t>(End - Start) > Room) End = Start + Room;
            const char* Cursor = Start;
            if (!Content) {
                // Indentation: eight spaces at a time, then byte by byte.
                constexpr uint64_t EightSpaces = 0x2020202020202020;
                uint64_t Word;
                while (End - Cursor >= 8 && (std::memcpy(&Word, Cursor, 8), Word == EightSpaces)) Cursor += 8;
                while (Cursor < End && IsBlank(static_cast<unsigned char>(*Cursor))) ++Cursor;
                if (Cursor < End && !PlainStops[static_cast<unsigned char>(*Cursor)]) Content = true;
            }
            Cursor = SkipPlainText(Cursor, End);
            size_t Count = static_cast<size_t>(Cursor - Start);
            std::memcpy(Line + Stored, Start, Count);
            Stored += static_cast<uint32_t>(Count);
            Offset += static_cast<uint32_t>(Count);
            Handle->_IO_read_ptr += Count;
        }
#endif
        Character = getc_unlocked(Handle);
        if (Character == EOF || Character == 0xFF) break;
        ++Offset;
        if (PlainStops[static_cast<unsigned char>(Character)] || static_cast<uint64_t>(Stored) + 3 > Limit) break;
        Line[Stored++] = static_cast<char>(Character);
        if (!IsBlank(Character)) Content = true;
    }
    *Length = Stored;
    DtScanner.CurrentOffset = Offset;
    *HasContent = Content;
    return Character;
}

}  // namespace

void DtResetScanner() { DtScanner = DtScannerState{}; }

uint32_t DtGetNextLine(std::FILE* Handle) {
    if (!Handle) return DtEndOfFile;
    if (DtScanner.EndedStream == Handle) return DtEndOfFile;
    if (!Lines.CurrentLine) AllocateLineBuffers();

    uint32_t Length = 0;
    DtScanner.LineHasNul = false;
    bool HasContent = false;
    uint8_t State = DT_NORMAL_TEXT;
    int Pending = -1;  // a character pushed back for the normal state

    for (;;) {
        int Character;
        if (Pending >= 0) {
            Character = Pending;
            Pending = -1;
        } else if (State == DT_NORMAL_TEXT) {
            Character = CopyPlainText(Handle, &Length, &HasContent);
        } else {
            Character = getc_unlocked(Handle);
            if (Character != EOF && Character != 0xFF) DtScanner.CurrentOffset++;
        }

        if (Character == EOF || Character == 0xFF) {
            if (State == DT_START_QUOTED_STRING || State == DT_SLASH_ASTERISK_COMMENT) {
                std::printf("**** EOF within comment/string %u", static_cast<unsigned>(State));
            }
            if (State == DT_START_COMMENT || State == DT_MERGE_LINES) HasContent = true;
            // Whatever follows a 0xFF byte is never read.
            DtScanner.EndedStream = Handle;
            Lines.CurrentLine[Length] = 0;
            if (Length == 0 || !HasContent) return DtEndOfFile;
            // The end of the file ends the last line like a newline.
            StoreCharacter(&Length, '\n');
            Lines.CurrentLine[Length] = 0;
            Globals.CurrentLineNumber++;
            DtScanner.LineLength = Length;
            uint32_t Start = DtScanner.LineStartOffset;
            DtScanner.LineStartOffset = DtScanner.CurrentOffset;
            return Start;
        }
        char C = static_cast<char>(Character);

        switch (State) {
        case DT_NORMAL_TEXT:
            if (C == '\n') {
                StoreCharacter(&Length, C);
                Lines.CurrentLine[Length] = 0;
                Globals.CurrentLineNumber++;
                uint32_t Start = DtScanner.LineStartOffset;
                DtScanner.LineStartOffset = DtScanner.CurrentOffset;
                if (HasContent) {
                    DtScanner.LineLength = Length;
                    return Start;
                }
                Length = 0;  // empty or blank: go on with the next line
                DtScanner.LineHasNul = false;
                break;
            }
            StoreCharacter(&Length, C);
            if (C == '"') {
                HasContent = true;
                State = DT_START_QUOTED_STRING;
            } else if (C == '/') {
                State = DT_START_COMMENT;
            } else if (C == '\\') {
                State = DT_MERGE_LINES;
            } else if (!IsBlank(Character)) {
                HasContent = true;
            }
            break;

        case DT_START_QUOTED_STRING:
            StoreCharacter(&Length, C);
            if (C == '\n') {
                // The counter holds the lines before this one.
                std::printf("ERROR at line %u: Unterminated quoted string", Globals.CurrentLineNumber + 1);
                Globals.CurrentLineNumber++;
                State = DT_NORMAL_TEXT;
            } else if (C == '"') {
                State = DT_NORMAL_TEXT;
            } else if (C == '\\') {
                State = DT_ESCAPE_SEQUENCE;
            }
            break;

        case DT_ESCAPE_SEQUENCE:
            StoreCharacter(&Length, C);
            State = DT_START_QUOTED_STRING;
            break;

        case DT_START_COMMENT:
            if (C == '*') {
                Length--;  // drop the "/"
                State = DT_SLASH_ASTERISK_COMMENT;
            } else if (C == '/') {
                Length--;
                State = DT_SLASH_SLASH_COMMENT;
            } else {
                // The "/" stays; the character is looked at again as normal
                // text, so a quote or a backslash right after it keeps its meaning.
                HasContent = true;
                Pending = Character;
                State = DT_NORMAL_TEXT;
            }
            break;

        case DT_SLASH_ASTERISK_COMMENT:
            if (C == '\n') {
                Globals.CurrentLineNumber++;
                if (!HasContent) DtScanner.LineStartOffset = DtScanner.CurrentOffset;
            } else if (C == '*') {
                State = DT_END_COMMENT;
            }
            break;

        case DT_END_COMMENT:
            if (C == '/') {
                State = DT_NORMAL_TEXT;
            } else if (C == '\n') {
                Globals.CurrentLineNumber++;
                if (!HasContent) DtScanner.LineStartOffset = DtScanner.CurrentOffset;
            } else if (C != '*') {
                State = DT_SLASH_ASTERISK_COMMENT;
            }
            break;

        case DT_SLASH_SLASH_COMMENT:
            if (C == '\n') {
                Pending = Character;
                State = DT_NORMAL_TEXT;
            }
            break;

        case DT_MERGE_LINES:
            if (C == '\n') {
                Lines.CurrentLine[Length - 1] = ' ';  // a continued line
                Globals.CurrentLineNumber++;
            } else {
                HasContent = true;  // the backslash stays
                Pending = Character;
            }
            State = DT_NORMAL_TEXT;
            break;

        default:
            State = DT_NORMAL_TEXT;
            break;
        }
    }
}

}  // namespace velt
