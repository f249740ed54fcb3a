// frontend/lexer.cpp: the ASL scanner. A hand-written longest-match scanner
// over the input text in memory (a stream that is no regular file is read in
// blocks as the scanner goes); every consumed character goes through the
// current-line buffer into the source copy that diagnostics read back.
#include "frontend/lexer.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "driver/settings.h"
#include "frontend/keywords.h"
#include "frontend/parser.h"
#include "frontend/state.h"

namespace velt {

namespace {

// Plain, named-object and executable keywords (the last two are counted in
// the statistics), and operator symbols, which the scanner reads itself.
enum KeywordClass : uint8_t { KeywordPlain, KeywordNamed, KeywordExecutable, KeywordOperator };
constexpr uint8_t Plain = KeywordPlain, Named = KeywordNamed, Exec = KeywordExecutable, Operator = KeywordOperator;
constexpr uint8_t SameClass = 0xFF;  // a further spelling: the class of its keyword's row

struct KeywordEntry {
    const char* Spelling;  // lower case
    // Two spellings may share a code: "attribblock" and "smbblock" both yield
    // PARSEOP_ACCESSATTRIB_BLOCK. Zero has to stay unused here, because LookupKeyword returns it
    // for "not a keyword" and NextToken for the end of the input.
    uint16_t Code;
    uint8_t Class;
};

// Every row of frontend/keywords.def with its spelling ("" for none).
constexpr KeywordEntry KeywordRows[] = {
#define VELT_KEYWORD(Name, Spelling, Class, AmlCode, TypeMask, DefaultValue, MapFlags) {Spelling, PARSEOP_##Name, Class},
#define VELT_KEYWORD_SPELLING(Name, Spelling) {Spelling, PARSEOP_##Name, SameClass},
#include "frontend/keywords.def"
#undef VELT_KEYWORD
#undef VELT_KEYWORD_SPELLING
};

// Calls Take (spelling, code, class) for every word the scanner looks up.
template <typename Visit>
constexpr void ForEachWord(Visit Take) {
    uint8_t Class = KeywordPlain;
    for (const auto& Row : KeywordRows) {
        if (Row.Class != SameClass) Class = Row.Class;
        if (Row.Spelling[0] != 0 && Class != KeywordOperator) Take(Row.Spelling, Row.Code, Class);
    }
}

constexpr size_t CountWords() {
    size_t Count = 0;
    ForEachWord([&Count](const char*, uint16_t, uint8_t) { ++Count; });
    return Count;
}

struct WordTable {
    KeywordEntry Rows[CountWords()];
};

constexpr WordTable BuildWordTable() {
    WordTable Table{};
    size_t At = 0;
    ForEachWord([&](const char* Spelling, uint16_t Code, uint8_t Class) { Table.Rows[At++] = {Spelling, Code, Class}; });
    return Table;
}

// The keywords the scanner looks words up in.
constexpr WordTable Words = BuildWordTable();
constexpr const auto& KeywordTable = Words.Rows;

// Counts the rows of one class. The comparison yields 0 or 1, so it can be added directly.
constexpr size_t CountClass(uint8_t Class) {
    size_t Count = 0;
    for (const auto& Entry : KeywordTable) Count += Entry.Class == Class;
    return Count;
}

static_assert(CountClass(KeywordNamed) >= 23 && CountClass(KeywordExecutable) >= 70);

constexpr size_t MaxKeywordLength = 28;
constexpr size_t StringLimit = LexerStringLimit;
constexpr size_t StringCacheBlock = 32768;
// Lies outside 0 to 255. Peek widens bytes through unsigned char, so an input byte of 0xFF comes
// back as 255 and is not mistaken for the end.
constexpr int EndOfInput = -1;

constexpr bool IsLetter(int C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
constexpr bool IsDigit(int C) { return C >= '0' && C <= '9'; }
inline bool IsHexDigit(int C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
constexpr bool IsNameStart(int C) { return IsLetter(C) || C == '_'; }
constexpr bool IsNameChar(int C) { return IsNameStart(C) || IsDigit(C); }
constexpr char ToLower(int C) { return static_cast<char>((C >= 'A' && C <= 'Z') ? C + ('a' - 'A') : C); }
constexpr char ToUpper(int C) { return static_cast<char>((C >= 'a' && C <= 'z') ? C - ('a' - 'A') : C); }
// The name characters as a table, for the scanner's run over a word.
struct CharacterSet {
    bool Is[256];
};
constexpr CharacterSet NameCharacters = [] {
    CharacterSet Set{};
    for (int C = 0; C < 256; ++C) Set.Is[C] = IsNameChar(C);
    return Set;
}();
static_assert(NameCharacters.Is['_'] && NameCharacters.Is['9'] && NameCharacters.Is['z'] && !NameCharacters.Is['.']);

// The argument must already have passed IsHexDigit, as anything else gives a meaningless number.
// For example 'b' gives 1 + 10 = 11 and 'F' gives 5 + 10 = 15.
inline int HexValue(int C) {
    return IsDigit(C) ? C - '0' : (C >= 'a' && C <= 'f') ? C - 'a' + 10 : C - 'A' + 10;
}

// Keywords by a hash of their spelling, open addressing with linear probing:
// the scanner looks up every word, often at several lengths.
constexpr size_t KeywordSlots = 1024;
// The power of two lets a mask replace the modulo when a probe wraps around. With 316 rows in 1024
// slots, empty slots are certain to remain, and FindKeyword needs one to end the search for a word
// that is no keyword.
static_assert(KeywordSlots >= 2 * std::size(KeywordTable) && (KeywordSlots & (KeywordSlots - 1)) == 0);

// 32-bit FNV-1a: xor in a byte, then multiply, relying on the defined wraparound of unsigned
// arithmetic. The same function serves the compile-time build and the run-time lookup, so a change
// to it moves both together.
constexpr uint32_t HashSpelling(const char* Text, size_t Length) {
    uint32_t Hash = 2166136261u;
    for (size_t I = 0; I < Length; ++I) {
        Hash ^= static_cast<unsigned char>(Text[I]);
        Hash *= 16777619u;
    }
    return Hash;
}

struct KeywordIndex {
    uint16_t Slot[KeywordSlots];              // row + 1, 0 for an empty slot
    // Lets a probe reject a row of another length without touching its spelling.
    uint8_t Length[std::size(KeywordTable)];  // spelling length of each row
};

// Runs at compile time and places the rows in table order. Each row goes to its hash slot or, if
// that is taken, to the next free one, wrapping from slot 1023 to 0. Nothing is removed later, so
// a chain has no gaps and an empty slot proves that a word is absent.
constexpr KeywordIndex BuildKeywordIndex() {
    KeywordIndex Index{};
    for (size_t Row = 0; Row < std::size(KeywordTable); ++Row) {
        size_t Length = std::char_traits<char>::length(KeywordTable[Row].Spelling);
        Index.Length[Row] = static_cast<uint8_t>(Length);
        size_t At = HashSpelling(KeywordTable[Row].Spelling, Length) & (KeywordSlots - 1);
        while (Index.Slot[At] != 0) At = (At + 1) & (KeywordSlots - 1);
        Index.Slot[At] = static_cast<uint16_t>(Row + 1);
    }
    return Index;
}

constexpr KeywordIndex KeywordHash = BuildKeywordIndex();

// Lower must already be in lower case but needs no terminator, since Length bounds both the hash
// and the comparison. That lets ScanWord try several prefixes of one buffer without copying.
// Returns null when the probe meets an empty slot.
constexpr const KeywordEntry* FindKeyword(const char* Lower, size_t Length) {
    size_t At = HashSpelling(Lower, Length) & (KeywordSlots - 1);
    while (uint16_t Slot = KeywordHash.Slot[At]) {
        size_t Row = Slot - 1u;
        // The length test comes first: it keeps the comparison inside the spelling and stops
        // "stor" from matching the row of "store".
        if (KeywordHash.Length[Row] == Length &&
            std::char_traits<char>::compare(KeywordTable[Row].Spelling, Lower, Length) == 0) {
            return &KeywordTable[Row];
        }
        At = (At + 1) & (KeywordSlots - 1);
    }
    return nullptr;
}

// Every keyword is found at its own row, and a prefix of one is not found.
constexpr bool EveryKeywordIsFound() {
    for (size_t Row = 0; Row < std::size(KeywordTable); ++Row) {
        const char* Spelling = KeywordTable[Row].Spelling;
        size_t Length = std::char_traits<char>::length(Spelling);
        // Comparing row addresses, and not just testing for a result, proves that the probe ends
        // at the intended row and not at another one.
        if (Length > MaxKeywordLength || FindKeyword(Spelling, Length) != &KeywordTable[Row]) return false;
    }
    return FindKeyword("stor", 4) == nullptr && FindKeyword("storex", 6) == nullptr;
}
static_assert(EveryKeywordIsFound());

using InputSource = LexerInputSource;
using InputStackEntry = LexerStackEntry;

// The scanner's state is the input's (frontend/state.h); LexerBegin sets it
// up again for the main file, whose include chain it then stacks.
LexerScanState& Scanner = FrontendInput.Scanner;

// Points Data at the owned text again after the source has moved.
void Rebind(InputSource& In) {
    if (!In.InPlace) In.Data = In.Owned.data();
}

// Reads the next block of a stream read as the scanner goes, after dropping
// the text already taken (nothing holds a place in it across a look-ahead).
// False when the stream has no more.
[[gnu::noinline]] bool ReadMore(InputSource& In) {
    if (!In.Streaming) return false;
    In.Owned.erase(0, In.Position);
    In.Position = 0;
    constexpr size_t Block = 64 * 1024;
    size_t Old = In.Owned.size();
    In.Owned.resize(Old + Block);
    size_t Got = std::fread(In.Owned.data() + Old, 1, Block, In.Stream);
    In.Owned.resize(Old + Got);
    In.Size = In.Owned.size();
    Rebind(In);
    if (Got == 0) In.Streaming = false;
    return Got != 0;
}

// The scanner looks at every character several times: it stays inline.
[[gnu::always_inline]] inline int Peek(size_t Index) {
    InputSource& In = Scanner.Input;
    size_t At = In.Position + Index;
    if (At >= In.Size) [[unlikely]] {
        do {
            if (!ReadMore(In)) return EndOfInput;
            At = In.Position + Index;
        } while (At >= In.Size);
    }
    return static_cast<unsigned char>(In.Data[At]);
}

[[gnu::always_inline]] inline int Get() {
    int C = Peek(0);
    if (C != EndOfInput) ++Scanner.Input.Position;
    return C;
}

// Reads what is left of a stream that is not held in memory, in large pieces.
void ReadRest(std::FILE* Stream, std::string* Text) {
    struct stat Info {};
    long At = std::ftell(Stream);
    size_t Piece = 64 * 1024;
    if (At >= 0 && fstat(fileno(Stream), &Info) == 0 && Info.st_size > At) {
        Piece = static_cast<size_t>(Info.st_size - At) + 1;
    }
    for (;;) {
        size_t Old = Text->size();
        Text->resize(Old + Piece);
        size_t Got = std::fread(Text->data() + Old, 1, Piece, Stream);
        Text->resize(Old + Got);
        if (Got < Piece) break;
        Piece = 64 * 1024;
    }
}

void BeginInput(InputSource& In, std::FILE* Stream) {
    In = InputSource{};
    In.Stream = Stream;
    if (!Stream) return;
    if (IsMemoryStream(Stream)) {
        std::string_view Text = StreamText(Stream);
        long At = std::ftell(Stream);
        size_t Start = At > 0 ? std::min(static_cast<size_t>(At), Text.size()) : 0;
        In.InPlace = true;
        In.Data = Text.data() + Start;
        In.Size = Text.size() - Start;
        std::fseek(Stream, 0, SEEK_END);
        return;
    }
    struct stat Info {};
    if (fstat(fileno(Stream), &Info) == 0 && S_ISREG(Info.st_mode)) {
        ReadRest(Stream, &In.Owned);
        In.Size = In.Owned.size();
        Rebind(In);
        return;
    }
    In.Streaming = true;
    Rebind(In);
}

// Consumes one character into the line buffer.
// InsertIntoLineBuffer's common case, inline for the scanner's own
// characters: anything but a tab, a line end or 0xFF, with room in the line.
[[gnu::always_inline]] inline void KeepCharacter(int C) {
    // The margin of two leaves the last places of the line to InsertIntoLineBuffer, which decides
    // when a line is finished. With a size of 128, positions up to 125 are filled here and 126
    // goes the long way. The three counters below must advance exactly as they do there.
    if (C != '\t' && C != '\n' && C != 0xFF && Lines.CurrentLine &&
        Globals.LineBufferPosition + 2 < Settings.LineBufferSize) {
        ++Globals.InputByteCount;
        Lines.CurrentLine[Globals.LineBufferPosition++] = static_cast<char>(C);
        ++Globals.CurrentColumn;
        return;
    }
    InsertIntoLineBuffer(C);
}

// The normal way to consume: the character leaves the input and enters the line buffer together,
// which keeps columns and the source copy in step with the scanner.
[[gnu::always_inline]] inline int Take() {
    int C = Get();
    if (C != EndOfInput) KeepCharacter(C);
    return C;
}

void TakeCount(size_t Count) {
    for (size_t I = 0; I < Count; ++I) Take();
}

// Takes Count characters the scanner has already looked at and knows to be
// ordinary (no tab, line end or 0xFF) with one copy into the line buffer:
// blanks and words are most of the input. Near the end of the line buffer
// they go one by one, so that its growth and flushing stay in one place.
// A run of at most 16 (most words, much indentation) is copied as 16 bytes
// where both sides have room for them: past the run the line buffer holds
// nothing yet, and what is written there is overwritten before it counts.
[[gnu::always_inline]] inline void TakePlainRun(size_t Count) {
    InputSource& In = Scanner.Input;
    if (!Lines.CurrentLine || In.Position + Count > In.Size ||
        uint64_t{Globals.LineBufferPosition} + Count + 2 > Settings.LineBufferSize) [[unlikely]] {
        TakeCount(Count);
        return;
    }
    char* To = Lines.CurrentLine + Globals.LineBufferPosition;
    const char* From = In.Data + In.Position;
    if (Count <= 16 && In.Size - In.Position >= 16 && uint64_t{Globals.LineBufferPosition} + 16 <= Settings.LineBufferSize) {
        std::memcpy(To, From, 16);
    } else {
        std::memcpy(To, From, Count);
    }
    const auto Added = static_cast<uint32_t>(Count);
    Globals.LineBufferPosition += Added;
    Globals.InputByteCount += Added;
    Globals.CurrentColumn += Added;
    In.Position += Count;
}

// Takes the blanks at the scanner's position.
// Indentation is looked at eight spaces at a time, then byte by byte.
void TakeBlanks() {
    const InputSource& In = Scanner.Input;
    const char* Start = In.Data + In.Position;
    const char* Stop = In.Data + In.Size;
    const char* Cursor = Start;
    constexpr uint64_t EightSpaces = 0x2020202020202020;
    uint64_t Word;
    while (Stop - Cursor >= 8 && (std::memcpy(&Word, Cursor, 8), Word == EightSpaces)) Cursor += 8;
    while (Cursor < Stop && *Cursor == ' ') ++Cursor;
    TakePlainRun(static_cast<size_t>(Cursor - Start));
}

// Reports at the position reached so far. The scanner calls this after consuming the offending
// text, so the column lies behind that text.
void Report(uint8_t Level, uint8_t Id, const char* Text) {
    ReportAtPosition(Level, Id, Globals.CurrentLineNumber, Globals.LogicalLineNumber, Globals.CurrentLineOffset,
                     Globals.CurrentColumn, Scanner.Filename, Text);
}

// Scanner.Filename keeps the bare pointer, so Name must outlive its use. Callers pass strings from
// the cache, a literal, or a name saved on the input stack.
void SetFilename(const char* Name) {
    Scanner.Filename = Name;
    Globals.CurrentFilename = Name;
}

// Block comment: the opening "/*" is next in the input.
bool ScanBlockComment() {
    TakeCount(2);
    int Previous = 0;
    for (;;) {
        int C = Take();
        if (C == EndOfInput) {
            Report(LevelError, Msg::EarlyEof, nullptr);
            return false;
        }
        if (C == '*' && Previous == '/') Report(LevelWarning, Msg::NestedComment, nullptr);
        if (C == '/' && Previous == '*') return true;
        Previous = C;
    }
}

void ScanLineComment() {
    TakeCount(2);
    for (;;) {
        // Get is used so that the line end can be held back. The newline is inserted once after
        // the loop, and a comment cut off by the end of the input therefore still finishes its
        // line in the source copy.
        int C = Get();
        if (C == '\n' || C == EndOfInput) break;
        InsertIntoLineBuffer(C);
    }
    InsertIntoLineBuffer('\n');
}

// String literal: the opening quote is next. False when the token stream ends.
bool ScanString() {
    Take();
    size_t Length = 0;
    auto Add = [&Length](int C) -> bool {
        Scanner.StringBuffer[Length++] = static_cast<char>(C);
        if (Length >= StringLimit) {
            Report(LevelError, Msg::StringLength, "Max length 4096");
            return false;
        }
        return true;
    };
    for (;;) {
        int C = Take();
        if (C == EndOfInput) {
            Report(LevelError, Msg::EarlyEof, nullptr);
            return false;
        }
        if (C == '"') break;
        if (C != '\\') {
            if (!Add(C)) return false;
            continue;
        }
        int E = Take();
        int Escaped = -1;
        switch (E) {
            case EndOfInput:
                Report(LevelError, Msg::EarlyEof, nullptr);
                return false;
            case '"': case '\'': case '\\': Escaped = E; break;
            case 'a': Escaped = 7; break;
            case 'b': Escaped = 8; break;
            case 'f': Escaped = 12; break;
            case 'n': Escaped = 10; break;
            case 'r': Escaped = 13; break;
            case 't': Escaped = 9; break;
            case 'v': Escaped = 11; break;
            default: break;
        }
        if (Escaped >= 0) {
            if (!Add(Escaped)) return false;
            continue;
        }
        int Number = -1;
        if (E == 'x') {
            Number = 0;
            for (int Count = 0; Count < 2 && IsHexDigit(Peek(0)); ++Count) Number = Number * 16 + HexValue(Take());
        } else if (E >= '0' && E <= '7') {
            Number = E - '0';
            for (int Count = 1; Count < 3 && Peek(0) >= '0' && Peek(0) <= '7'; ++Count) {
                Number = Number * 8 + (Take() - '0');
            }
        }
        if (Number < 0) {
            Report(LevelWarning, Msg::InvalidEscape, nullptr);
            if (!Add(E)) return false;
        } else if (Number == 0 || Number >= 128) {
            Report(LevelWarning, Msg::InvalidString, nullptr);
        } else if (!Add(Number)) {
            return false;
        }
    }
    Scanner.Value.String = CacheString(std::string_view(Scanner.StringBuffer, Length));
    return true;
}

// "#line N "file"": the marker itself is next in the input.
void ScanLineMarker() {
    // The marker is read with Get and thus stays out of the source copy, which receives newlines
    // in its place where needed.
    for (int I = 0; I < 5; ++I) Get();
    // The current-line buffer serves as scratch space and its contents are overwritten. Line below
    // points into it, so nothing may be inserted into the line buffer until parsing is finished.
    char* Buffer = Lines.CurrentLine;
    size_t Capacity = Buffer && Settings.LineBufferSize > 0 ? Settings.LineBufferSize - 1 : 0;
    size_t Length = 0;
    for (;;) {
        int C = Get();
        if (C == '\n' || C == EndOfInput) break;
        // Text beyond the capacity is dropped but still consumed, so scanning resumes on the next
        // line whatever the length.
        if (Length < Capacity) Buffer[Length++] = static_cast<char>(C);
    }
    std::string_view Line(Buffer ? Buffer : "", Length);
    // The carriage return counts as blank, so that a line ending in CR LF does not leave a CR
    // attached to the number.
    auto IsBlank = [](char C) { return C == ' ' || C == '\t' || C == '\r'; };
    size_t Start = 0;
    while (Start < Line.size() && IsBlank(Line[Start])) ++Start;
    size_t End = Start;
    while (End < Line.size() && !IsBlank(Line[End])) ++End;
    // Cleared so that the column can count the padding alone, which is added to the line offset at
    // the end.
    Globals.CurrentColumn = 0;
    if (End > Start) {
        std::string Word(Line.substr(Start, End - Start));
        // A malformed number has been reported by the conversion and arrives here as 0, which
        // means no padding.
        uint32_t NewLine = static_cast<uint32_t>(ConvertIntegerLiteral(Word));
        // Only a jump forward is padded. For an equal or smaller number the source copy stays as
        // it is and just the counters change.
        if (NewLine > Globals.CurrentLineNumber) {
            // The source copy gets blank lines up to the new number. A hostile
            // "#line 4000000000" would ask for gigabytes of them; past a
            // million the copy stops growing (diagnostics find their lines by
            // byte offset, not by counting lines).
            constexpr uint32_t MaxLinePadding = 1000000;
            uint32_t Padding = NewLine - Globals.CurrentLineNumber;
            if (Padding > MaxLinePadding) Padding = MaxLinePadding;
            static const std::string Newlines(4096, '\n');
            // Writes the newlines in pieces of at most 4096: a padding of 10000 goes out as 4096,
            // 4096 and 1808.
            for (uint32_t Left = Padding; Left > 0;) {
                uint32_t Chunk = Left < Newlines.size() ? Left : static_cast<uint32_t>(Newlines.size());
                if (FileTable[FileSource].Handle) WriteToFile(FileSource, Newlines.data(), Chunk);
                Left -= Chunk;
            }
            // Each padding newline is one byte of the source copy, so the column takes them in and
            // the line offset moves past them below.
            Globals.CurrentColumn += Padding;
        }
        DebugPrint(1, "\n#line: New line number %u (old %u)\n", NewLine, Globals.LogicalLineNumber);
        Globals.CurrentLineNumber = NewLine;
        Globals.LogicalLineNumber = NewLine;
        Start = End;
        // Treating the quote as a separator strips the quotes around the name: for 15 "a.asl" the
        // second word is a.asl.
        auto IsSeparator = [&IsBlank](char C) { return IsBlank(C) || C == '"'; };
        while (Start < Line.size() && IsSeparator(Line[Start])) ++Start;
        End = Start;
        while (End < Line.size() && !IsSeparator(Line[End])) ++End;
        // Without a second word the current file name stays in force.
        if (End > Start) {
            const char* Name = CacheString(Line.substr(Start, End - Start));
            DebugPrint(1, "\n#line: New filename %s (old %s)\n", Name, Scanner.Filename);
            SetFilename(Name);
        }
    }
    // The offset moves by the padding before the column is cleared. Resetting the buffer position
    // then discards the marker text that was parked there.
    Globals.CurrentLineOffset += Globals.CurrentColumn;
    Globals.CurrentColumn = 0;
    Globals.LineBufferPosition = 0;
}

// The digits (after "0x" hexadecimal ones) are looked at, then read where
// they are and taken in one run: they are plain characters.
int ScanInteger() {
    size_t Count = 0;
    if (Peek(0) == '0' && (Peek(1) == 'x' || Peek(1) == 'X') && IsHexDigit(Peek(2))) {
        Count = 2;
        while (IsHexDigit(Peek(Count))) ++Count;
    } else {
        while (IsDigit(Peek(Count))) ++Count;
    }
    const InputSource& In = Scanner.Input;
    const char* Start = In.Data + In.Position;  // after the look-ahead, which may have read more
    TakePlainRun(Count);
    Scanner.Value.Integer = ConvertIntegerLiteral(std::string_view(Start, Count));
    return PARSEOP_INTEGER;
}

// The operator symbols of frontend/keywords.def, grouped by their first
// character and, within a group, longest spelling first.
struct OperatorTable {
    KeywordEntry Rows[std::size(KeywordRows)];
    uint8_t First[256];  // first row of each character's group
    uint8_t Count[256];  // rows in the group
};
constexpr OperatorTable Operators = [] {
    OperatorTable Table{};
    size_t At = 0;
    for (int C = 1; C < 256; ++C) {
        Table.First[C] = static_cast<uint8_t>(At);
        for (size_t Length = 3; Length >= 1; --Length) {
            for (const auto& Row : KeywordRows) {
                if (Row.Class == KeywordOperator && static_cast<unsigned char>(Row.Spelling[0]) == C &&
                    std::char_traits<char>::length(Row.Spelling) == Length) {
                    Table.Rows[At++] = Row;
                    ++Table.Count[C];
                }
            }
        }
    }
    return Table;
}();
static_assert(Operators.Count['<'] == 4 && Operators.Rows[Operators.First['<']].Spelling[2] == '=');

// Whether a token can end an operand, so that an operator may follow it.
bool EndsOperand(int Token) {
    switch (Token) {
        case PARSEOP_INTEGER: case PARSEOP_STRING_LITERAL: case PARSEOP_NAMESEG: case PARSEOP_NAMESTRING:
        case ')': case PARSEOP_EXP_INDEX_RIGHT: case PARSEOP_EXP_INCREMENT: case PARSEOP_EXP_DECREMENT:
        case PARSEOP_ZERO: case PARSEOP_ONE: case PARSEOP_ONES: case PARSEOP_REVISION: case PARSEOP_DEBUG:
        case PARSEOP_TIMER: case PARSEOP___LINE__: case PARSEOP___FILE__: case PARSEOP___PATH__: case PARSEOP___DATE__:
        case PARSEOP_LOCAL0: case PARSEOP_LOCAL1: case PARSEOP_LOCAL2: case PARSEOP_LOCAL3:
        case PARSEOP_LOCAL4: case PARSEOP_LOCAL5: case PARSEOP_LOCAL6: case PARSEOP_LOCAL7:
        case PARSEOP_ARG0: case PARSEOP_ARG1: case PARSEOP_ARG2: case PARSEOP_ARG3:
        case PARSEOP_ARG4: case PARSEOP_ARG5: case PARSEOP_ARG6:
            return true;
        default:
            return false;
    }
}

// The longest operator spelled at the current position, or 0.
int ScanOperator() {
    int C = Peek(0);
    if (C < 0 || C > 255) return 0;
    for (size_t I = Operators.First[C], End = I + Operators.Count[C]; I < End; ++I) {
        const char* Spelling = Operators.Rows[I].Spelling;
        size_t Length = 1;
        while (Spelling[Length] && Peek(Length) == static_cast<unsigned char>(Spelling[Length])) ++Length;
        if (Spelling[Length] == 0) {
            TakeCount(Length);
            return Operators.Rows[I].Code;
        }
    }
    return 0;
}

// Name path: prefix characters and/or dotted segments; the decision that a
// path starts here has been made by the caller.
int ScanNamePath() {
    std::string& Text = Scanner.Text;
    Text.clear();
    // The root prefix is a single backslash, the parent prefix any number of carets, and the two
    // are not combined. Either may stand without a segment, in which case the token is just the
    // prefix.
    if (Peek(0) == '\\') {
        Text.push_back(static_cast<char>(Take()));
    } else {
        while (Peek(0) == '^') Text.push_back(static_cast<char>(Take()));
    }
    while (IsNameStart(Peek(0))) {
        size_t Count = 0;
        // Segments are cut at four characters and changed to upper case, but unlike the single
        // names of ScanWord they are not padded: "\_sb.pci0" becomes "\_SB.PCI0".
        while (Count < 4 && IsNameChar(Peek(0))) {
            Text.push_back(ToUpper(Take()));
            ++Count;
        }
        // For example "^abcde" gives the path "^ABCD", and "e" begins the next token.
        if (IsNameChar(Peek(0))) break;  // a longer run ends the path here
        // The dot is taken only when another segment follows it; otherwise it stays in the input
        // for the next token.
        if (Peek(0) != '.' || !IsNameStart(Peek(1))) break;
        Text.push_back(static_cast<char>(Take()));
    }
    Scanner.Value.String = CacheString(Text);
    DebugPrint(1, "NameString: %s\n", Scanner.Value.String);
    return PARSEOP_NAMESTRING;
}

// A run of name characters: keyword, name segment or the start of a path,
// whichever is the longest match (a keyword wins a tie).
int ScanWord() {
    // The run's characters, as far as a keyword can reach.
    char Word[MaxKeywordLength + 1];
    size_t Run = 0;
    const InputSource& In = Scanner.Input;
    if (In.Size - In.Position > MaxKeywordLength + 1) {
        // Every character the run can look at is there: read it in place.
        const char* Ahead = In.Data + In.Position;
        while (Run < MaxKeywordLength + 1 && NameCharacters.Is[static_cast<unsigned char>(Ahead[Run])]) {
            Word[Run] = Ahead[Run];
            ++Run;
        }
    } else {
        for (int C = Peek(0); Run < MaxKeywordLength + 1 && IsNameChar(C); C = Peek(Run)) {
            Word[Run++] = static_cast<char>(C);
            if (Run == MaxKeywordLength + 1) break;
        }
    }
    if (Run <= 4 && Peek(Run) == '.' && IsNameStart(Peek(Run + 1))) return ScanNamePath();
    char Lower[MaxKeywordLength + 1];
    size_t Limit = std::min(Run, MaxKeywordLength);
    for (size_t I = 0; I < Limit; ++I) Lower[I] = ToLower(static_cast<unsigned char>(Word[I]));
    size_t Segment = std::min<size_t>(Run, 4);
    // A four-letter keyword with one underscore after it ("ONES_", "ZERO_")
    // is the name segment of those four letters: the one way to write a
    // name that spells a keyword, which the disassembler prints so.
    if (Run == 5 && Word[4] == '_' && FindKeyword(Lower, 4) != nullptr && FindKeyword(Lower, 5) == nullptr) {
        char Name[5] = {0};
        for (size_t I = 0; I < 4; ++I) Name[I] = ToUpper(static_cast<unsigned char>(Word[I]));
        TakePlainRun(5);
        Scanner.Value.String = CacheString(Name);
        DebugPrint(1, "NameSeg: %s\n", Scanner.Value.String);
        return PARSEOP_NAMESEG;
    }
    for (size_t Length = Limit; Length >= Segment && Length > 0; --Length) {
        const KeywordEntry* Entry = FindKeyword(Lower, Length);
        if (!Entry) continue;
        TakePlainRun(Length);
        if (Entry->Class != KeywordPlain) {
            ++Globals.TotalKeywords;
            if (Entry->Class == KeywordNamed) {
                ++Globals.TotalNamedObjects;
            } else {
                ++Globals.TotalExecutableOpcodes;
            }
        }
        return Entry->Code;
    }
    char Name[5] = {'_', '_', '_', '_', '\0'};
    for (size_t I = 0; I < Segment; ++I) Name[I] = ToUpper(static_cast<unsigned char>(Word[I]));
    TakePlainRun(Segment);
    Scanner.Value.String = CacheString(Name);
    DebugPrint(1, "NameSeg: %s\n", Scanner.Value.String);
    return PARSEOP_NAMESEG;
}

}  // namespace

namespace {

// Keywords of at most four characters by their lower-case spelling packed
// into a number (first character lowest, zeros after the end), in a small
// hash table of their own: the disassembler asks about every name segment it
// prints, and a segment is four characters or fewer.
constexpr uint32_t PackShort(const char* Lower, size_t Length) {
    uint32_t Key = 0;
    for (size_t I = 0; I < Length; ++I) Key |= static_cast<uint32_t>(static_cast<unsigned char>(Lower[I])) << (8 * I);
    return Key;
}

struct ShortKeyword {
    uint32_t Key;  // 0: a free slot
    uint16_t Code;
};

constexpr size_t ShortKeywordSlots = 256;
constexpr uint32_t ShortSlotOf(uint32_t Key) { return (Key * 0x9E3779B1u) >> 24; }

constexpr auto ShortKeywords = [] {
    std::array<ShortKeyword, ShortKeywordSlots> Table{};
    for (const auto& Entry : KeywordTable) {
        size_t Length = std::char_traits<char>::length(Entry.Spelling);
        if (Length > 4) continue;
        uint32_t Key = PackShort(Entry.Spelling, Length);
        uint32_t At = ShortSlotOf(Key);
        while (Table[At].Key != 0) At = (At + 1) % ShortKeywordSlots;
        Table[At] = {Key, Entry.Code};
    }
    return Table;
}();

constexpr uint16_t FindShortKeyword(uint32_t Key) {
    for (uint32_t At = ShortSlotOf(Key);; At = (At + 1) % ShortKeywordSlots) {
        const ShortKeyword& Slot = ShortKeywords[At];
        if (Slot.Key == Key) return Slot.Code;
        if (Slot.Key == 0) return 0;
    }
}

// ToLower of every byte, looked up.
constexpr auto LowerBytes = [] {
    std::array<unsigned char, 256> Table{};
    for (int C = 0; C < 256; ++C) Table[C] = static_cast<unsigned char>(ToLower(C));
    return Table;
}();

// The short table finds what the hash of all keywords finds, and holds at
// most half of its slots.
constexpr bool ShortKeywordsAgree() {
    size_t Count = 0;
    for (const auto& Entry : KeywordTable) {
        size_t Length = std::char_traits<char>::length(Entry.Spelling);
        if (Length > 4) continue;
        ++Count;
        uint16_t Code = FindShortKeyword(PackShort(Entry.Spelling, Length));
        if (Code != FindKeyword(Entry.Spelling, Length)->Code) return false;
    }
    return Count * 2 <= ShortKeywordSlots;
}
static_assert(ShortKeywordsAgree());

}  // namespace

uint16_t LookupKeyword(std::string_view Text) {
    if (Text.empty() || Text.size() > MaxKeywordLength) return 0;
    if (Text.size() <= 4) {
        const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.data());
        uint32_t Key = 0;
        switch (Text.size()) {
            case 4: Key |= static_cast<uint32_t>(LowerBytes[Bytes[3]]) << 24; [[fallthrough]];
            case 3: Key |= static_cast<uint32_t>(LowerBytes[Bytes[2]]) << 16; [[fallthrough]];
            case 2: Key |= static_cast<uint32_t>(LowerBytes[Bytes[1]]) << 8; [[fallthrough]];
            default: Key |= LowerBytes[Bytes[0]];
        }
        // A NUL last would pack like a shorter word; one inside leaves a gap
        // that no keyword's number has.
        if (Bytes[Text.size() - 1] == 0) return 0;
        return FindShortKeyword(Key);
    }
    char Lower[MaxKeywordLength];
    for (size_t I = 0; I < Text.size(); ++I) Lower[I] = ToLower(static_cast<unsigned char>(Text[I]));
    const KeywordEntry* Entry = FindKeyword(Lower, Text.size());
    return Entry ? Entry->Code : 0;
}

char* CacheString(std::string_view Text) {
    size_t Needed = Text.size() + 1;
    FrontendRunState& Run = FrontendRun;
    if (Run.CacheLeft < Needed) {
        size_t Size = StringCacheBlock + Needed;
        Run.CacheNext = static_cast<char*>(CompilerAlloc(Size));
        Run.CacheLeft = Size;
    }
    char* Result = Run.CacheNext;
    if (!Text.empty()) std::memcpy(Result, Text.data(), Text.size());
    Result[Text.size()] = '\0';
    Run.CacheNext += Needed;
    Run.CacheLeft -= Needed;
    return Result;
}

const char* LexerFilename() { return Scanner.Filename; }

void LexerBegin(std::FILE* Stream) {
    BeginInput(Scanner.Input, Stream);
    Scanner.Stack.clear();
    Scanner.Ended = false;
    Scanner.LastToken = 0;
    Scanner.Value = TokenValue{};
    const std::string& Name =
        FileTable[FileInput].Filename.empty() ? Globals.CurrentFilename : FileTable[FileInput].Filename;
    SetFilename(CacheString(Name));
}

void BeginStringInput(std::string_view Text, const std::string& Filename) {
    // What the program does before every input: the files of the input
    // before are closed.
    ResetInputState();
    if (!Lines.CurrentLine) AllocateLineBuffers();
    for (OutputFileId Id : {FileInput, FileSource}) FileTable[Id].Handle = std::tmpfile();
    if (FileTable[FileInput].Handle) {
        std::fwrite(Text.data(), 1, Text.size(), FileTable[FileInput].Handle);
        std::rewind(FileTable[FileInput].Handle);
    }
    FileTable[FileInput].Filename = Filename;
    Globals.CurrentFilename = Filename;
    Globals.CurrentLineNumber = 1;
    LexerBegin(FileTable[FileInput].Handle);
    // The text stays unread in the stream too, for a parse that begins on it.
    if (FileTable[FileInput].Handle) std::rewind(FileTable[FileInput].Handle);
}

// Refers to the scanner's own state, which a later token overwrites. Copy the value before calling
// NextToken if it is still needed.
const TokenValue& LastTokenValue() { return Scanner.Value; }

void LexerFlushLookahead() {
    InputSource& In = Scanner.Input;
    for (size_t I = In.Position; I < In.Size; ++I) InsertIntoLineBuffer(static_cast<unsigned char>(In.Data[I]));
    In.Position = In.Size;
}

static int ScanToken() {
    for (;;) {
        if (Scanner.Ended) return 0;
        int C = Peek(0);
        switch (C) {
            case EndOfInput:
                if (PopInputFile() == 0) return PARSEOP_INCLUDE_END;
                return 0;
            case ' ':
                TakeBlanks();
                continue;
            case '\t': case '\r': case '\n':
                Take();
                continue;
            case '/':
                if (Peek(1) == '*') {
                    if (!ScanBlockComment()) Scanner.Ended = true;
                    continue;
                }
                if (Peek(1) == '/') {
                    ScanLineComment();
                    continue;
                }
                [[fallthrough]];
            case '*': case '+': case '-': case '%': case '<': case '>': case '&': case '|': case '~': case '!':
            case '=': case '[': case ']':
                if (int Code = ScanOperator()) return Code;
                break;
            case '"':
                if (!ScanString()) {
                    Scanner.Ended = true;
                    continue;
                }
                return PARSEOP_STRING_LITERAL;
            case ';': case '{': case '}': case ',': case '(': case ')':
                Take();
                return C;
            case '^': {
                // After an operand, a caret before a blank or '=' is the
                // exclusive-or operator; otherwise it begins a name path with
                // parent prefixes (a term may begin with one: ^^ABC.M ()).
                int After = Peek(1);
                if (EndsOperand(Scanner.LastToken) &&
                    (After == ' ' || After == '\t' || After == '\r' || After == '\n' || After == '=')) {
                    if (int Code = ScanOperator()) return Code;
                }
                return ScanNamePath();
            }
            case '\\':
                return ScanNamePath();
            case '#':
                if (ToLower(Peek(1)) == 'l' && ToLower(Peek(2)) == 'i' && ToLower(Peek(3)) == 'n' &&
                    ToLower(Peek(4)) == 'e') {
                    ScanLineMarker();
                    continue;
                }
                break;
            default:
                if (IsDigit(C)) return ScanInteger();
                if (IsNameStart(C)) return ScanWord();
                break;
        }
        Take();
        char Text[64];
        std::snprintf(Text, sizeof(Text), "Invalid character (0x%2.2X), expecting ASL keyword or name", C);
        Report(LevelError, Msg::Syntax, Text);
    }
}

int NextToken() {
    Scanner.LastToken = ScanToken();
    return Scanner.LastToken;
}

uint64_t ConvertIntegerLiteral(std::string_view Text) {
    size_t I = 0;
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
        Negative = Text[I] == '-';
        ++I;
    }
    uint32_t Base = 10;
    AslStatus Failure = AE_BAD_DECIMAL_CONSTANT;
    if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Base = 16;
        Failure = AE_BAD_HEX_CONSTANT;
        I += 2;
    } else if (I < Text.size() && Text[I] == '0') {
        Base = 8;
        Failure = AE_BAD_OCTAL_CONSTANT;
    }
    uint64_t Value = 0;
    for (; I < Text.size(); ++I) {
        int C = static_cast<unsigned char>(Text[I]);
        uint32_t Digit = IsDigit(C) ? C - '0' : IsHexDigit(C) ? HexValue(C) : 99;
        uint64_t Shifted = 0;
        uint64_t Next = 0;
        // Value * Base + Digit past 64 bits, found without a division per digit.
        if (Digit >= Base || __builtin_mul_overflow(Value, uint64_t{Base}, &Shifted) ||
            __builtin_add_overflow(Shifted, uint64_t{Digit}, &Next)) {
            char Message[64];
            std::snprintf(Message, sizeof(Message), "%s %s\n", "Conversion error:", FormatStatus(Failure));
            Report(LevelError, Msg::Syntax, Message);
            return 0;
        }
        Value = Next;
    }
    return Negative ? ~Value + 1 : Value;
}

int PopInputFile() {
    DebugPrint(1, "\nPop InputFile Stack, Fnode %p\n\n",
               Scanner.Stack.empty() ? nullptr : static_cast<void*>(&Scanner.Stack.back()));
    if (Scanner.Stack.empty()) return -1;
    InputStackEntry& Entry = Scanner.Stack.back();
    if (Scanner.Input.Stream) std::fclose(Scanner.Input.Stream);
    Scanner.Input = std::move(Entry.Saved);
    Rebind(Scanner.Input);
    Globals.CurrentLineNumber = Entry.LineNumber;
    SetFilename(Entry.Filename);
    Scanner.Stack.pop_back();
    return 0;
}

void LexerCloseIncludeFiles() {
    // The file scanned last and every one saved above the bottom entry; the
    // bottom one saved the input itself, which is the file table's.
    if (Scanner.Stack.empty()) return;
    auto Close = [](LexerInputSource& In) {
        if (In.Stream) std::fclose(In.Stream);
        In.Stream = nullptr;
    };
    Close(Scanner.Input);
    for (size_t I = 1; I < Scanner.Stack.size(); ++I) Close(Scanner.Stack[I].Saved);
    Scanner.Stack.front().Saved.Stream = nullptr;
    Scanner.Stack.clear();
}

void PushInputFile(std::FILE* Stream, const std::string& Filename) {
    InputStackEntry Entry;
    Entry.Saved = std::move(Scanner.Input);
    Entry.LineNumber = Globals.CurrentLineNumber;
    Entry.Filename = Scanner.Filename;
    Scanner.Stack.push_back(std::move(Entry));
    Rebind(Scanner.Stack.back().Saved);
    BeginInput(Scanner.Input, Stream);
    DebugPrint(1, "\nPush InputFile Stack, returning %p\n\n", static_cast<void*>(&Scanner.Stack.back()));
    SetFilename(CacheString(Filename));
    Globals.CurrentLineNumber = 1;
}

// Adds a character to the current line and keeps the byte, column and line counters.
// ScanLineComment and LexerFlushLookahead call it directly; elsewhere it handles what
// KeepCharacter passes on. EOF and 0xFF are ignored and not even counted.
void InsertIntoLineBuffer(int Character) {
    if (Character == EOF || Character == 0xFF) return;
    ++Globals.InputByteCount;
    // Most characters are neither tabs nor line ends and fit the line.
    if (Character != '\t' && Character != '\n' && Lines.CurrentLine &&
        Globals.LineBufferPosition + 2 < Settings.LineBufferSize) {
        Lines.CurrentLine[Globals.LineBufferPosition++] = static_cast<char>(Character);
        ++Globals.CurrentColumn;
        return;
    }
    int Count = 1;
    char Stored = static_cast<char>(Character);
    if (Character == '\t') {
        // Fills up to the next multiple of four: at column 5 a tab becomes 3 spaces and ends at
        // column 8, at column 4 it becomes 4. It still counts as one input byte.
        Count = 4 - static_cast<int>(Globals.CurrentColumn % 4);
        Stored = ' ';
    }
    for (int I = 0; I < Count; ++I) {
        // Without a line buffer nothing is stored, but the counters below advance all the same, so
        // positions in messages keep moving.
        if (Lines.CurrentLine && Globals.LineBufferPosition < Settings.LineBufferSize) {
            Lines.CurrentLine[Globals.LineBufferPosition] = Stored;
        }
        ++Globals.LineBufferPosition;
        ++Globals.CurrentColumn;
        // Tested inside the loop because a tab can fill the line halfway through; its remaining
        // spaces then open the next one. The newline is stored before this point and so is part of
        // the text written out.
        if (Character == '\n' || Globals.LineBufferPosition >= Settings.LineBufferSize - 1) FinishLine();
    }
}

void FinishLine() {
    // The position also counts characters that were not stored, so the length is held to the
    // buffer's size before writing.
    uint32_t Length = std::min(Globals.LineBufferPosition, Settings.LineBufferSize);
    if (Length && Lines.CurrentLine && FileTable[FileSource].Handle) WriteToFile(FileSource, Lines.CurrentLine, Length);
    // The column equals the characters of the line after tab expansion. The offset therefore
    // refers to the source copy, where diagnostics look lines up, and not to the original input.
    // It has to be added before the column is cleared.
    Globals.CurrentLineOffset += Globals.CurrentColumn;
    ++Globals.CurrentLineNumber;
    ++Globals.LogicalLineNumber;
    Globals.CurrentColumn = 0;
    Globals.LineBufferPosition = 0;
}

}  // namespace velt
