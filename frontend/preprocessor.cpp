// frontend/preprocessor.cpp: the preprocessor (module prscan). Lines come from
// the source line scanner; directives steer a single skip flag, the include
// stack and the definition list; every other line gets its defined names
// replaced and is written to the preprocessor output file.
#include "frontend/preprocessor.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "datatables/scanner.h"
#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/settings.h"
#include "frontend/state.h"
#include "prexpr.tab.hpp"

namespace velt {

namespace {

PreprocessorState& PrState = FrontendInput.Preprocessor;

// Deepest #include nesting: every level holds its file open, and a file that
// includes itself would otherwise run until the process has no descriptors.
constexpr size_t PrMaxIncludeDepth = 256;

// Token separators of a line, of an #if expression and of an #include name.
// A carriage return counts as a blank so that CR-LF files read like LF files.
constexpr const char* LineSeparators = " \t\n\r,(){}";
// Operators and quotes end a token here, so X>3 yields the name X. In an ordinary line they do
// not: there "ABC" with its quotes is one token and is left alone, while " ABC " between blanks is
// replaced.
constexpr const char* ExpressionSeparators = " ,(){}~!*/%+-<>=&^|\"\t\n\r";
// Quotes and angle brackets are both stripped as separators, so the two spellings of an include
// name lead to the same search.
constexpr const char* IncludeSeparators = " \"<>\t\n\r";

// Directive names, matched exactly.
enum PrDirective : uint8_t {
    // The values double as indexes into DirectiveTable, so a new directive goes at the same
    // position in both.
    PR_DIRECTIVE_DEFINE,
    PR_DIRECTIVE_ELIF,
    PR_DIRECTIVE_ELSE,
    PR_DIRECTIVE_ENDIF,
    PR_DIRECTIVE_ERROR,
    PR_DIRECTIVE_IF,
    PR_DIRECTIVE_IFDEF,
    PR_DIRECTIVE_IFNDEF,
    PR_DIRECTIVE_INCLUDE,
    PR_DIRECTIVE_LINE,
    PR_DIRECTIVE_PRAGMA,
    PR_DIRECTIVE_UNDEF,
    PR_DIRECTIVE_WARNING,
    // Not a directive: it gives the number of names, against which the table size is checked at
    // compile time.
    PR_DIRECTIVE_COUNT,
};

struct PrDirectiveInfo {
    const char* Name;
    bool TakesArgument;
};

// Rows stand in the order of the PrDirective values, because HandleDirective takes the position of
// the matching row as the directive's number.
constexpr PrDirectiveInfo DirectiveTable[] = {
    {"define", true}, {"elif", true},    {"else", false},   {"endif", false},  {"error", true},
    {"if", true},     {"ifdef", true},   {"ifndef", true},  {"include", false}, {"line", true},
    {"pragma", true}, {"undef", true},   {"warning", true},
};
static_assert(std::size(DirectiveTable) == PR_DIRECTIVE_COUNT);

// The enumerators are in alphabetical order, so a row put in the wrong place breaks the sorting
// and stops the build instead of silently swapping two directives. The comparison is >=, which
// also rejects a name listed twice.
constexpr bool DirectiveTableIsSorted() {
    for (size_t I = 1; I < std::size(DirectiveTable); I++) {
        if (std::string_view(DirectiveTable[I - 1].Name) >= std::string_view(DirectiveTable[I].Name)) return false;
    }
    return true;
}
static_assert(DirectiveTableIsSorted());

// The definition list is the run's (frontend/state.h).
PrDefineInfo*& DefineListHead = FrontendRun.DefineListHead;
auto& DefineIndex = FrontendRun.DefineIndex;

uint32_t& DirectiveColumn = FrontendInput.PreprocessorColumn;

// Reused work text for replacements, so lines do not allocate. Storage only:
// every use assigns it first.
std::string WorkText;

// May return a pointer into Text, so the result is valid just as long as that string is unchanged.
const char* ShownReplacement(const std::string& Text) { return Text.empty() ? "(NULL STRING)" : Text.c_str(); }

// The traces print a 64-bit value as two groups of eight hex digits: 0x100000005 is split into 1
// and 5 and shown as 0000000100000005.
uint32_t High32(uint64_t Value) { return static_cast<uint32_t>(Value >> 32); }
uint32_t Low32(uint64_t Value) { return static_cast<uint32_t>(Value); }

// Unlinks the node, drops its index entry and frees it; pointers to it obtained from
// FindDefinition are invalid afterwards.
void RemoveNode(PrDefineInfo* Node) {
    if (Node->Previous) {
        Node->Previous->Next = Node->Next;
    } else {
        // A node without a predecessor is the front of the list, so the head has to move on to the
        // next one.
        DefineListHead = Node->Next;
    }
    if (Node->Next) Node->Next->Previous = Node->Previous;
    // Must come before the delete, since the key is read from the node itself.
    DefineIndex.erase(Node->Identifier);
    delete Node;
}

// strtok-like scan over a writable buffer: skips separators, terminates the
// token, and leaves the cursor after it. None at the end of the text.
char* NextToken(char** Cursor, const char* Separators) {
    char* P = *Cursor;
    if (!P) return nullptr;
    P += std::strspn(P, Separators);
    // The cursor stays on the terminating zero, so further calls return none again instead of
    // running past the buffer.
    if (*P == 0) {
        *Cursor = P;
        return nullptr;
    }
    char* End = P + std::strcspn(P, Separators);
    // Overwriting the separator destroys it in this buffer. Code that needs to know what followed
    // a token therefore looks at the same offset in Lines.CurrentLine. For the last token the
    // cursor is left on the existing zero, not beyond it.
    if (*End) {
        *End = 0;
        *Cursor = End + 1;
    } else {
        *Cursor = End;
    }
    return P;
}

// Copies Text into WorkText with every token that names a definition replaced.
void ReplaceDefinedNames(std::string_view Text, bool InExpression) {
    const char* Separators = InExpression ? ExpressionSeparators : LineSeparators;
    // Text must not point into WorkText, which is emptied before the first character is read.
    WorkText.clear();
    size_t I = 0;
    while (I < Text.size()) {
        // strchr also finds the terminating zero of the separator string, so a zero character in
        // Text would count as a separator without the second test.
        if (std::strchr(Separators, Text[I]) && Text[I] != 0) {
            WorkText += Text[I++];
            continue;
        }
        size_t Start = I;
        while (I < Text.size() && !(Text[I] != 0 && std::strchr(Separators, Text[I]))) I++;
        std::string_view Token = Text.substr(Start, I - Start);
        // The lookup takes the whole token: with ABC defined, ABCD stays as it is.
        auto Found = DefineIndex.find(Token);
        if (Found == DefineIndex.end()) {
            WorkText += Token;
            continue;
        }
        const PrDefineInfo* Define = Found->second;
        if (InExpression) {
            DebugPrint(0, "Pr(%.4u) - Matched #define within expression: %s->%s\n", Globals.CurrentLineNumber,
                       Define->Identifier.c_str(), ShownReplacement(Define->Replacement));
        } else {
            DebugPrint(0, "Pr(%.4u) - Matched #define: %s->%s\n", Globals.CurrentLineNumber,
                       Define->Identifier.c_str(), ShownReplacement(Define->Replacement));
        }
        // The replacement is appended without being scanned again. With P defined as Q and Q as R,
        // the line "P Q" becomes "Q R", which also means that definitions naming each other cannot
        // loop.
        WorkText += Define->Replacement;
    }
}

// Without an open preprocessor output file the text is dropped quietly, and the rest of the
// processing goes on unchanged.
void WriteOutput(const char* Text, size_t Length) {
    if (FileTable[FilePreprocessor].Handle) WriteToFile(FilePreprocessor, Text, Length);
}

// "#line N" for a gap of dropped lines: written for every blank line run and
// comment block, so formatted by hand rather than through printf.
void WriteLineNumberMarker(uint32_t Line) {
    char Text[24] = "#line ";
    char Digits[10];
    size_t Count = 0;
    do {
        Digits[Count++] = static_cast<char>('0' + Line % 10);
        Line /= 10;
    } while (Line);
    size_t Length = 6;
    while (Count) Text[Length++] = Digits[--Count];
    Text[Length++] = '\n';
    WriteOutput(Text, Length);
}

void WriteLineMarker(uint32_t Line, const std::string& Filename) {
    if (FileTable[FilePreprocessor].Handle) PrintToFile(FilePreprocessor, "#line %u \"%s\"\n", Line, Filename.c_str());
}

// A warning does not give up the source text; only errors do.
void ReportDirectiveWarning(uint8_t MessageId) {
    // The flag is put back to its earlier value rather than cleared, so a warning that follows an
    // error does not hide that error.
    bool HadError = Globals.PreprocessorError;
    ReportPreprocessorError(LevelWarning, MessageId, DirectiveColumn);
    Globals.PreprocessorError = HadError;
}

void ReportDirectiveError(uint8_t MessageId) {
    ReportPreprocessorError(LevelError, MessageId, DirectiveColumn);
    // This flag makes PreprocessFile return true at the end. Setting it does not stop the scan, so
    // later lines can still report their own diagnostics.
    Globals.PreprocessorError = true;
}

// Accepts a leading slash or backslash, or a colon as second character as in "C:x.asi". Such names
// are opened as written and skip the directory search.
bool IsAbsoluteName(const std::string& Name) {
    return (!Name.empty() && (Name[0] == '/' || Name[0] == '\\')) || (Name.size() > 1 && Name[1] == ':');
}

void OpenIncludeFile(const char* Name) {
    DebugPrint(0, "Pr(%.4u) - Start #include file \"%s\"\n", Globals.CurrentLineNumber, Name);
    // The input has failed already when the limit was reached.
    if (PrState.IncludeLimitReached) return;
    if (PrState.IncludeStack.size() >= PrMaxIncludeDepth) {
        std::fprintf(stderr, "Include files nested more than %u levels deep: %s\n",
                     static_cast<unsigned>(PrMaxIncludeDepth), Name);
        ReportDirectiveError(Msg::IncludeFileOpen);
        PrState.IncludeLimitReached = true;
        return;
    }
    std::string FileName = Name;
    std::FILE* Stream = nullptr;
    std::string Opened;
    auto TryOpen = [&](const std::string& Path) {
        DebugPrint(1, "Pr(%.4u) - Include: Opening file - \"%s\"\n", Globals.CurrentLineNumber, Path.c_str());
        Stream = std::fopen(Path.c_str(), "r");
        if (!Stream) {
            std::fprintf(stderr, "Could not open include file %s\n", Path.c_str());
            return false;
        }
        Opened = Path;
        return true;
    };
    bool Found = false;
    if (IsAbsoluteName(FileName)) {
        Found = TryOpen(FileName);
    } else {
        Found = TryOpen(JoinIncludePath(DirectoryPath, FileName));
        for (const std::string& Directory : IncludeDirectories()) {
            if (Found) break;
            Found = TryOpen(JoinIncludePath(Directory, FileName));
        }
    }
    if (!Found) {
        ReportDirectiveError(Msg::IncludeFileOpen);
        return;
    }

    PrFileNode Outer;
    Outer.File = FileTable[FileInput].Handle;
    Outer.Filename = FileTable[FileInput].Filename;
    Outer.CurrentLineNumber = Globals.CurrentLineNumber;
    Outer.ScannerOffset = DtScanner.CurrentOffset;
    Outer.ScannerLineStart = DtScanner.LineStartOffset;
    PrState.IncludeStack.push_back(std::move(Outer));
    DebugPrint(0, "Pr(%.4u) - Push InputFile Stack: handle %p\n\n", Globals.CurrentLineNumber,
               static_cast<void*>(Stream));

    FileTable[FileInput].Handle = Stream;
    FileTable[FileInput].Filename = Opened;
    Globals.CurrentLineNumber = 0;
    DtScanner.CurrentOffset = 0;
    DtScanner.LineStartOffset = 0;
    DtScanner.EndedStream = nullptr;
    PrState.PreviousLineNumber = 0;
    WriteLineMarker(1, Opened);
}

// Returns to the outer file at the end of an included one; false at the end
// of the main input.
bool PopInputFile() {
    if (PrState.IncludeStack.empty()) return false;
    // A reference into the stack, which is why pop_back comes last: the fields and the trace below
    // still read from it.
    PrFileNode& Outer = PrState.IncludeStack.back();
    std::FILE* Included = FileTable[FileInput].Handle;
    FileTable[FileInput].Handle = Outer.File;
    FileTable[FileInput].Filename = Outer.Filename;
    Globals.CurrentLineNumber = Outer.CurrentLineNumber;
    DtScanner.CurrentOffset = Outer.ScannerOffset;
    DtScanner.LineStartOffset = Outer.ScannerLineStart;
    DtScanner.EndedStream = nullptr;  // the outer file was left mid-way
    DebugPrint(0, "\nPr(%.4u) - Pop InputFile Stack, Fnode %p\n\n", Globals.CurrentLineNumber,
               static_cast<void*>(&Outer));
    if (Included) std::fclose(Included);
    PrState.PreviousLineNumber = 0;
    WriteLineMarker(Globals.CurrentLineNumber + 1, FileTable[FileInput].Filename);
    PrState.IncludeStack.pop_back();
    return true;
}

// The expression of #if, #elif and #line: the rest of the line after the
// directive name, so that an opening parenthesis right after the name (a
// token separator) stays part of the expression.
std::string ExpressionText(const char* Directive) {
    // Directive points into MainToken, a copy of CurrentLine with the same offsets. For "#if(0)"
    // it starts at 1 and is 2 long, so the text is taken from offset 3 of the intact line and is
    // "(0)".
    size_t Offset = static_cast<size_t>(Directive - Lines.MainToken) + std::strlen(Directive);
    return std::string(Lines.CurrentLine + Offset);
}

const char* BlockText() { return PrState.IgnoringThisCodeBlock ? "<Skipping Block>" : "<Executing Block>"; }

void HandleDefine(char* Name) {
    const char* Line = Lines.CurrentLine;
    size_t NameEnd = static_cast<size_t>(Name - Lines.MainToken) + std::strlen(Name);
    // The character right after the name is read from CurrentLine because NextToken has
    // overwritten it in MainToken. "M(a)" is refused here, but "X (5)" has a blank after the name
    // and defines X as "(5)".
    if (Line[NameEnd] == '(') {
        std::printf("%s ERROR - line %u: #define macros are not supported yet\n", Line, Globals.CurrentLineNumber);
        EndRun(1);
    }
    const char* Rest = Line + NameEnd;
    Rest += std::strspn(Rest, " \t");
    // The replacement runs to the line end, including blanks within and after it. With nothing
    // behind the name the length is 0 and the name is defined as empty text.
    size_t Length = std::strcspn(Rest, "\n");
    if (Length > 0 && Rest[Length - 1] == '\r') Length--;  // a CR-LF line end
    std::string Replacement(Rest, Length);
    DebugPrint(0, "Pr(%.4u) - New #define: %s->%s\n", Globals.CurrentLineNumber, Name, Replacement.c_str());
    AddDefinition(Name, Replacement, false);
}

// Evaluates the argument of #if (or an #elif being executed) and opens the block.
void HandleIf(const char* Directive) {
    std::string Expression = ExpressionText(Directive);
    uint64_t Value = EvaluateCondition(Expression.c_str());
    // The flag is set here but not cleared, so the caller must arrive with skipping off.
    // HandleDirective ensures that: it returns early while skipping and clears the flag for an
    // #elif to be evaluated.
    if (Value == 0) PrState.IgnoringThisCodeBlock = true;
    DebugPrint(0, "Pr(%.4u) - Resolved #if: %8.8X%8.8X %s\n", Globals.CurrentLineNumber, High32(Value), Low32(Value),
               BlockText());
    PrState.ConditionalDepth++;
}

void HandleDirective(char* Directive, char** Cursor) {
    uint32_t Column = static_cast<uint32_t>(Directive - Lines.MainToken) + 1;
    DirectiveColumn = Column > 120 ? 0 : Column;

    int Index = -1;
    for (size_t I = 0; I < std::size(DirectiveTable); I++) {
        if (std::strcmp(Directive, DirectiveTable[I].Name) == 0) {
            Index = static_cast<int>(I);
            break;
        }
    }
    if (Index < 0) {
        ReportDirectiveError(Msg::UnknownDirective);
        DebugPrint(0, "Pr(%.4u) - #%s: Unknown directive\n", Globals.CurrentLineNumber, Directive);
        return;
    }

    // Conditional directives act even inside a skipped block.
    switch (Index) {
    case PR_DIRECTIVE_ELIF:
        if (!PrState.IgnoringThisCodeBlock) {
            PrState.IgnoringThisCodeBlock = true;  // the earlier block ran
            return;
        }
        PrState.IgnoringThisCodeBlock = false;
        DebugPrint(0, "Pr(%.4u) - #elif - Executing else block\n", Globals.CurrentLineNumber);
        break;
    case PR_DIRECTIVE_ELSE:
        PrState.IgnoringThisCodeBlock = !PrState.IgnoringThisCodeBlock;
        return;
    case PR_DIRECTIVE_ENDIF:
        PrState.ConditionalDepth--;
        PrState.IgnoringThisCodeBlock = false;
        if (PrState.ConditionalDepth < 0) {
            ReportDirectiveError(Msg::EndifMismatch);
            PrState.ConditionalDepth = 0;
        }
        return;
    default:
        break;
    }

    if (PrState.IgnoringThisCodeBlock) return;
    DebugPrint(0, "Pr(%.4u) - Begin #%s\n", Globals.CurrentLineNumber, Directive);

    if (Index == PR_DIRECTIVE_INCLUDE) {
        char* Name = NextToken(Cursor, IncludeSeparators);
        if (!Name) {
            ReportDirectiveError(Msg::InvalidDirectiveSyntax);
            return;
        }
        OpenIncludeFile(Name);
        return;
    }

    char* Argument = NextToken(Cursor, LineSeparators);
    if (!Argument) {
        ReportDirectiveError(Msg::InvalidDirectiveSyntax);
        return;
    }

    switch (Index) {
    case PR_DIRECTIVE_DEFINE:
        HandleDefine(Argument);
        break;
    case PR_DIRECTIVE_UNDEF:
        DebugPrint(0, "Pr(%.4u) - #undef: %s\n", Globals.CurrentLineNumber, Argument);
        if (!RemoveDefinition(Argument)) {
            DebugPrint(0, "Pr(%.4u) - #undef: could not find %s\n", Globals.CurrentLineNumber, Argument);
        }
        break;
    case PR_DIRECTIVE_IF:
    case PR_DIRECTIVE_ELIF:
        HandleIf(Directive);
        break;
    case PR_DIRECTIVE_IFDEF:
        if (!FindDefinition(Argument)) PrState.IgnoringThisCodeBlock = true;
        PrState.ConditionalDepth++;
        DebugPrint(0, "Pr(%.4u) - Start #ifdef %s\n", Globals.CurrentLineNumber, BlockText());
        break;
    case PR_DIRECTIVE_IFNDEF:
        if (FindDefinition(Argument)) PrState.IgnoringThisCodeBlock = true;
        PrState.ConditionalDepth++;
        DebugPrint(0, "Pr(%.4u) - Start #ifndef %2.2X\n", Globals.CurrentLineNumber,
                   static_cast<unsigned>(PrState.IgnoringThisCodeBlock));
        break;
    case PR_DIRECTIVE_ERROR:
        ReportDirectiveError(Msg::ErrorDirective);
        break;
    case PR_DIRECTIVE_WARNING:
        ReportDirectiveWarning(Msg::ErrorDirective);
        break;
    case PR_DIRECTIVE_LINE: {
        std::string Expression = ExpressionText(Directive);
        uint64_t Value = EvaluateCondition(Expression.c_str());
        DebugPrint(0, "Pr(%.4u) - User #line invocation %s\n", Globals.CurrentLineNumber, Expression.c_str());
        Globals.CurrentLineNumber = static_cast<uint32_t>(Value);
        PrState.PreviousLineNumber = 0;
        WriteLineMarker(Globals.CurrentLineNumber, FileTable[FileInput].Filename);
        break;
    }
    case PR_DIRECTIVE_PRAGMA: {
        if (std::strcmp(Argument, "message") != 0) {
            ReportDirectiveError(Msg::UnknownPragma);
            break;
        }
        char* Text = NextToken(Cursor, LineSeparators);
        const char* Rest = Text ? Lines.CurrentLine + (Text - Lines.MainToken) : "";
        std::printf("%s\n", Rest);
        break;
    }
    default:
        break;
    }
}

// Writes one output line of the current input line, after a line marker
// when lines were dropped since the last one written.
void EmitLine(const char* Text, size_t Length) {
    if (PrState.PreviousLineNumber + 1 < Globals.CurrentLineNumber && FileTable[FilePreprocessor].Handle) {
        WriteLineNumberMarker(Globals.CurrentLineNumber);
    }
    WriteOutput(Text, Length);
    PrState.PreviousLineNumber = Globals.CurrentLineNumber;
    PrState.OutputLineCount++;
}

// Handles one logical line of the current-line buffer.
void ProcessLine() {
    // The line as a C string: the scanner's length, unless a NUL ends it early.
    size_t Length = DtScanner.LineHasNul ? std::strlen(Lines.CurrentLine) : DtScanner.LineLength;
    DirectiveColumn = 0;

    // Only a line whose first token starts with '#' is a directive; the
    // others (nearly all) need no token copy of their own.
    size_t First = std::strspn(Lines.CurrentLine, LineSeparators);
    if (Lines.CurrentLine[First] == '#') {
        std::memcpy(Lines.MainToken, Lines.CurrentLine, Length + 1);
        char* Cursor = Lines.MainToken;
        char* Token = NextToken(&Cursor, LineSeparators);
        char* Directive = Token + 1;
        if (*Directive == 0) Directive = NextToken(&Cursor, LineSeparators);
        if (!Directive) Directive = Token + 1;  // a lone "#": an empty, unknown name
        HandleDirective(Directive, &Cursor);
        DirectiveColumn = 0;
        return;
    }
    if (PrState.IgnoringThisCodeBlock) return;

    if (!DefineIndex.empty()) {
        ReplaceDefinedNames(std::string_view(Lines.CurrentLine, Length), false);
        while (WorkText.size() + 1 > Settings.LineBufferSize) EnlargeLineBuffers();
        std::memcpy(Lines.CurrentLine, WorkText.c_str(), WorkText.size() + 1);
        Length = WorkText.size();
    }

    EmitLine(Lines.CurrentLine, Length);
}

// Copies the lines left in the current input file to the output without
// reading comments, strings or directives in them; blank lines are dropped
// and marked by a line directive, as for any other source line.
void CopyRestOfInput() {
    std::FILE* Input = FileTable[FileInput].Handle;
    std::string Line;
    int C = 0;
    while (C != EOF) {
        Line.clear();
        while ((C = std::getc(Input)) != EOF && C != '\n') Line.push_back(static_cast<char>(C));
        if (C == EOF && Line.empty()) break;
        ++Globals.CurrentLineNumber;
        if (Line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Line.push_back('\n');
        EmitLine(Line.data(), Line.size());
    }
}

}  // namespace

bool PreprocessFile(bool KeepRawDump) {
    DebugPrint(0, "Starting preprocessing phase\n\n");
    SeekFile(FileInput, 0);
    DtResetScanner();
    if (!Lines.CurrentLine) AllocateLineBuffers();
    for (const PrDefineInfo* Define = DefineListHead; Define; Define = Define->Next) {
        DebugPrint(0, "Pr(%.4u) - Predefined #define: %s->%s\n", Globals.CurrentLineNumber, Define->Identifier.c_str(),
                   Define->Replacement.c_str());
    }

    do {
        while (DtGetNextLine(FileTable[FileInput].Handle) != DtEndOfFile) {
            ProcessLine();
            if (KeepRawDump && !PrState.IgnoringThisCodeBlock && std::strstr(Lines.CurrentLine, "Raw Table Data")) {
                CopyRestOfInput();
                break;
            }
        }
    } while (PopInputFile());

    if (Globals.PreprocessorError) {
        // No source text goes to the lexer, so nothing is copied to the source output.
        if (FileTable[FileSource].Handle) std::fclose(FileTable[FileSource].Handle);
        FileTable[FileSource].Handle = nullptr;
        ReleaseDefinitions();
        return true;
    }

    CloseOutputFile(FileInput);
    FileTable[FileInput].Handle = FileTable[FilePreprocessor].Handle;
    SeekFile(FileInput, 0);
    Globals.CurrentLineNumber = 1;
    DebugPrint(0, "Preprocessing phase complete \n\n");
    return false;
}

void AddDefinition(const std::string& Name, const std::string& Replacement, bool Persistent) {
    auto Found = DefineIndex.find(Name);
    if (Found != DefineIndex.end()) {
        if (Found->second->Replacement == Replacement) {
            DebugPrint(0, "Pr(%.4u) - #define: name already exists: %s\n", Globals.CurrentLineNumber, Name.c_str());
        } else {
            ReportPreprocessorError(LevelError, Msg::ExistingName, DirectiveColumn);
            Globals.PreprocessorError = true;
        }
        return;
    }
    auto* Node = new PrDefineInfo;
    Node->Identifier = Name;
    Node->Replacement = Replacement;
    Node->Persistent = Persistent;
    Node->Next = DefineListHead;
    if (DefineListHead) DefineListHead->Previous = Node;
    DefineListHead = Node;
    DefineIndex.emplace(Name, Node);
}

bool RemoveDefinition(std::string_view Name) {
    auto Found = DefineIndex.find(Name);
    if (Found == DefineIndex.end()) return false;
    // Name may be a view of this node's own Identifier, so it must not be read after this call.
    RemoveNode(Found->second);
    return true;
}

const PrDefineInfo* FindDefinition(std::string_view Name) {
    auto Found = DefineIndex.find(Name);
    return Found == DefineIndex.end() ? nullptr : Found->second;
}

const PrDefineInfo* FirstDefinition() { return DefineListHead; }

// Stops at the first persistent node instead of searching the whole list. This works because
// persistent definitions are added before the input is read and so lie behind those from #define.
void ReleaseDefinitions() {
    while (DefineListHead && !DefineListHead->Persistent) RemoveNode(DefineListHead);
}

void ReleaseAllDefinitions() {
    while (DefineListHead) RemoveNode(DefineListHead);
}

void PrCloseIncludeFiles() {
    // Every level the stack saved: the file being read when the run ended
    // is the input entry's, which the driver closes with the other files.
    for (PrFileNode& Outer : PrState.IncludeStack) {
        if (Outer.File && Outer.File != FileTable[FileInput].Handle) std::fclose(Outer.File);
        Outer.File = nullptr;
    }
}

uint64_t EvaluateCondition(const char* Text) {
    if (!Text) return PrParseExpression(nullptr);
    DebugPrint(0, "Pr(%.4u) - **** Resolve #if:  %s\n", Globals.CurrentLineNumber, Text);
    // The parser sees the text after replacement: with X defined as 5, "X > 3" arrives as "5 > 3"
    // and gives 1.
    ReplaceDefinedNames(Text, true);
    // WorkText is scratch space that the next replacement clears, so the expression gets its own
    // copy before the parser runs.
    std::string Expression = WorkText;
    DebugPrint(1, "**** Input expression: %s\n", Expression.c_str());
    uint64_t Value = PrParseExpression(Expression.c_str());
    DebugPrint(1, "**** Parser returned value: %u (%8.8X%8.8X)\n", Low32(Value), High32(Value), Low32(Value));
    DebugPrint(0, "Pr(%.4u) - **** Expression Resolved to: %8.8X%8.8X\n", Globals.CurrentLineNumber, High32(Value),
               Low32(Value));
    return Value;
}

}  // namespace velt
