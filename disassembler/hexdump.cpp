// disassembler/hexdump.cpp: reading hex-text table dumps, one pass over the
// text, each line looked at once.
#include "disassembler/hexdump.h"
#include "engine/text.h"

#include <cstdarg>
#include <cstdio>

namespace velt {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string_view TrimEnd(std::string_view Line) {
    while (!Line.empty() && (IsBlank(Line.back()) || Line.back() == '\r')) Line.remove_suffix(1);
    return Line;
}

// "SIG @ 0xADDRESS": a signature of 1 to 8 characters that starts the line,
// " @ 0x" and 1 to 16 hex digits. *Signature receives the signature.
bool ParseHeader(std::string_view Line, std::string_view* Signature) {
    size_t At = Line.find(" @ 0x");
    if (At == 0 || At == std::string_view::npos || At > 8 || IsBlank(Line[0])) return false;
    std::string_view Address = Line.substr(At + 5);
    if (Address.empty() || Address.size() > 16) return false;
    for (char C : Address) {
        if (HexDigitValue(C) < 0) return false;
    }
    *Signature = Line.substr(0, At);
    return true;
}

// The length a table's own bytes claim, or false when it has too few bytes
// to hold one: the root pointer's at offset 20 (20 bytes in its first
// revision), every other table's at offset 4.
bool ClaimedLength(std::string_view Signature, const std::vector<uint8_t>& Bytes, uint32_t* Length) {
    auto Word = [&](size_t At) {
        return static_cast<uint32_t>(Bytes[At]) | static_cast<uint32_t>(Bytes[At + 1]) << 8 |
               static_cast<uint32_t>(Bytes[At + 2]) << 16 | static_cast<uint32_t>(Bytes[At + 3]) << 24;
    };
    if (Signature == "RSD PTR") {
        if (Bytes.size() < 20) return false;
        if (Bytes[15] < 2) {
            *Length = 20;
            return true;
        }
        if (Bytes.size() < 24) return false;
        *Length = Word(20);
        return true;
    }
    if (Bytes.size() < 8) return false;
    *Length = Word(4);
    return true;
}

__attribute__((format(printf, 1, 2))) std::string Printf(const char* Format, ...) {
    char Text[128];
    va_list Args;
    va_start(Args, Format);
    std::vsnprintf(Text, sizeof(Text), Format, Args);
    va_end(Args);
    return Text;
}

// A data line's text shown in a message, cut short.
std::string Shown(std::string_view Text) {
    if (Text.size() > 16) Text = Text.substr(0, 16);
    return "\"" + std::string(Text) + "\"";
}

class DumpReader {
public:
    DumpReader(std::vector<DumpTable>* Tables, std::vector<DumpProblem>* Problems)
        : Tables(Tables), Problems(Problems) {}

    void ReadLine(std::string_view Line, uint32_t Number) {
        Line = TrimEnd(Line);
        if (Line.empty()) {
            FinishTable();  // a blank line ends a table
            return;
        }
        std::string_view Signature;
        if (!IsBlank(Line[0])) {
            if (ParseHeader(Line, &Signature)) {
                FinishTable();
                StartTable(Signature, Number);
                return;
            }
            // The lines up to the next header belong to no table that can
            // be trusted: the one they were in is left out.
            if (InTable && !Failed) {
                Fail(Number, "not a table header (\"SIG @ 0xADDRESS\") or a line of bytes");
            } else if (!InTable && !Lost) {
                Problem(Number, "not a table header (\"SIG @ 0xADDRESS\") or a line of bytes");
            }
            Lost = !InTable;
            return;
        }
        if (!InTable) {
            if (!Lost) Problem(Number, "bytes outside a table (no header line before them)");
            Lost = true;
            return;
        }
        if (Failed) return;
        ReadBytes(Line, Number);
    }

    void FinishTable() {
        if (!InTable) return;
        if (!Failed) {
            DumpTable& Table = Tables->back();
            uint32_t Length = 0;
            if (Table.Bytes.empty()) {
                Fail(Table.Line, "no bytes");
            } else if (!ClaimedLength(Table.Signature, Table.Bytes, &Length)) {
                Fail(LastLine, Printf("short table: %u bytes do not hold its length field", Size(Table)));
            } else if (Length != Table.Bytes.size()) {
                Fail(LastLine, Printf("its length field says %u bytes, the dump holds %u", Length, Size(Table)));
            }
        }
        InTable = false;
    }

private:
    static uint32_t Size(const DumpTable& Table) { return static_cast<uint32_t>(Table.Bytes.size()); }

    void StartTable(std::string_view Signature, uint32_t Number) {
        ++TableNumber;
        InTable = true;
        Failed = false;
        Lost = false;
        CurrentSignature = Signature;
        LastLine = Number;
        Tables->push_back(DumpTable{std::string(Signature), Number, {}});
    }

    void Problem(uint32_t Number, std::string Text) {
        Problems->push_back(DumpProblem{Number, InTable ? TableNumber : 0, InTable ? CurrentSignature : std::string(),
                                        std::move(Text)});
    }

    // The table is left out: its problem is reported once, and its other
    // lines are skipped up to the next header.
    void Fail(uint32_t Number, std::string Text) {
        Problem(Number, std::move(Text));
        Failed = true;
        Tables->pop_back();
    }

    // "    OFFSET: XX XX ...  ascii". The bytes are pairs of hex digits, one
    // blank apart; two blanks (or the end of the line) end them.
    void ReadBytes(std::string_view Line, uint32_t Number) {
        LastLine = Number;
        size_t At = 0;
        while (At < Line.size() && IsBlank(Line[At])) ++At;
        size_t Colon = Line.find(':', At);
        if (Colon == std::string_view::npos || Colon == At || Colon - At > 8) {
            Fail(Number, "no offset (\"OFFSET: \") before the bytes");
            return;
        }
        uint32_t Offset = 0;
        for (size_t I = At; I < Colon; ++I) {
            int Digit = HexDigitValue(Line[I]);
            if (Digit < 0) {
                Fail(Number, "offset " + Shown(Line.substr(At, Colon - At)) + " is not a hex number");
                return;
            }
            Offset = Offset << 4 | static_cast<uint32_t>(Digit);
        }
        DumpTable& Table = Tables->back();
        if (Offset != Table.Bytes.size()) {
            Fail(Number, Printf("offset 0x%X out of order, 0x%X expected", Offset, Size(Table)));
            return;
        }
        At = Colon + 1;
        uint32_t Count = 0;
        while (At < Line.size() && Line[At] == ' ' && At + 1 < Line.size() && Line[At + 1] != ' ') {
            ++At;
            size_t End = At;
            while (End < Line.size() && Line[End] != ' ') ++End;
            std::string_view Token = Line.substr(At, End - At);
            int High = Token.size() == 2 ? HexDigitValue(Token[0]) : -1;
            int Low = Token.size() == 2 ? HexDigitValue(Token[1]) : -1;
            if (High < 0 || Low < 0) {
                Fail(Number, Shown(Token) + " is not a byte of two hex digits");
                return;
            }
            Table.Bytes.push_back(static_cast<uint8_t>(High << 4 | Low));
            ++Count;
            At = End;
        }
        if (Count == 0) Fail(Number, "no bytes after the offset");
    }

    std::vector<DumpTable>* Tables;
    std::vector<DumpProblem>* Problems;
    uint32_t TableNumber = 0;
    uint32_t LastLine = 0;
    std::string CurrentSignature;
    bool InTable = false;  // after a header
    bool Failed = false;   // the current table is left out
    bool Lost = false;     // outside any table, after a reported line
};

}  // namespace

bool DmIsHexDump(std::string_view Text) {
    while (!Text.empty()) {
        size_t End = Text.find('\n');
        std::string_view Line = TrimEnd(Text.substr(0, End));
        if (!Line.empty()) {
            std::string_view Signature;
            return ParseHeader(Line, &Signature);
        }
        if (End == std::string_view::npos) break;
        Text.remove_prefix(End + 1);
    }
    return false;
}

void DmReadHexDump(std::string_view Text, std::vector<DumpTable>* Tables, std::vector<DumpProblem>* Problems) {
    Tables->clear();
    Problems->clear();
    DumpReader Reader(Tables, Problems);
    uint32_t Number = 0;
    while (!Text.empty()) {
        size_t End = Text.find('\n');
        Reader.ReadLine(Text.substr(0, End), ++Number);
        if (End == std::string_view::npos) break;
        Text.remove_prefix(End + 1);
    }
    Reader.FinishTable();
}

std::string DmFormatDumpProblem(const std::string& FileName, const DumpProblem& Problem) {
    std::string Text = FileName + "(" + std::to_string(Problem.Line) + "): ";
    if (Problem.Table != 0) Text += "table " + std::to_string(Problem.Table) + " [" + Problem.Signature + "]: ";
    return Text + Problem.Text;
}

}  // namespace velt
