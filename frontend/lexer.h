// frontend/lexer.h: the ASL scanner: tokens with their values, the source
// position every node copies, the include-file stack and integer literals.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "frontend/state.h"

namespace velt {


// Starts scanning the given stream (the FileInput stream); clears the input
// stack and the scanner's state.
void LexerBegin(std::FILE* Stream);
// Next token code: a keyword code, one of ( ) , { } ;, or 0 at the end of input.
int NextToken();
const TokenValue& LastTokenValue();
// Hands every character the scanner has read ahead, but not consumed, to the
// line buffer, so that the source copy stays complete after the parse.
void LexerFlushLookahead();

// File name of the current position (stable for the whole run).
const char* LexerFilename();

// Returns to the including file: 0 when it did, -1 when no file is stacked.
int PopInputFile();

// Closes the files of the Include operators a parse left open when it ended
// inside them (an error limit, a parser that gave up): before every input.
void LexerCloseIncludeFiles();

// Value of an integer literal (hexadecimal with 0x, octal with a leading 0,
// otherwise decimal, an optional sign first); 0 after a reported error.
uint64_t ConvertIntegerLiteral(std::string_view Text);

// Keyword code for a spelling (any case), or 0 when it is no keyword.
uint16_t LookupKeyword(std::string_view Text);

// Copies a text into the string cache (NUL-terminated, valid for the run).
char* CacheString(std::string_view Text);

}  // namespace velt
