// driver/diagnostics.h: errors, warnings, remarks and optimization notes,
// queued by logical line and printed in the long or the IDE form.
#pragma once
#include <cstdint>
#include <string>

#include "driver/files.h"
#include "driver/globals.h"
#include "engine/status.h"

namespace velt {

struct ParseOp;

struct ErrorRecord {
    uint32_t LineNumber = 0;
    uint32_t LogicalLineNumber = 0;
    uint32_t LogicalByteOffset = 0;
    uint32_t Column = 0;
    char* Message = nullptr;  // owned copy of the extra text
    ErrorRecord* Next = nullptr;
    const char* Filename = nullptr;  // borrowed
    char* SourceLine = nullptr;      // owned; preprocessor reports only
    uint32_t FilenameLength = 0;
    uint8_t MessageId = 0;
    uint8_t Level = 0;
};

inline constexpr uint32_t MaxErrorCount = 200;
inline constexpr unsigned MessageCount = 161;

// Message ids used across the program (the full table is in diagnostics.cpp).
enum MessageId : uint8_t {
    ASL_MSG_RESERVED = 0,
};

const char* MessageText(uint8_t Id);

void ReportAtNode(uint8_t Level, uint8_t MessageId, const ParseOp* Op, const char* ExtraText);
void ReportAtPosition(uint8_t Level, uint8_t MessageId, uint32_t LineNumber, uint32_t LogicalLineNumber,
                      uint32_t LogicalByteOffset, uint32_t Column, const char* Filename, const char* ExtraText);
void ReportPreprocessorError(uint8_t Level, uint8_t MessageId, uint32_t Column);
void ReportEngineError(const ParseOp* Op, AslStatus Status, const char* Text);
void ReportFileError(OutputFileId Id, uint8_t MessageId);

// Prints the log and ends the process with status 1.
[[noreturn]] void AbortCompilation();

void PrintDiagnostic(OutputFileId Id, const ErrorRecord* Record, const char* Header);
void PrintDiagnosticLog(OutputFileId Id);
void ClearDiagnosticLog();
bool InputFailed();
void PrintCompileSummary(OutputFileId Id);

// The log in order, and the listing writer's cursor into it.
ErrorRecord* DiagnosticLogHead();
extern ErrorRecord* NextError;

}  // namespace velt
