// driver/diagnostics.h: errors, warnings, remarks and optimization notes,
// queued by logical line and printed in the long or the IDE form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/files.h"
#include "driver/globals.h"
#include "driver/messages.h"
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
inline constexpr unsigned MessageCount = Msg::Count;

// Text of a message id ("" for ids without text or out of range).
const char* MessageText(uint8_t Id);
// Number shown to the user: (level + 1) * 1000 + id.
uint32_t MessageNumber(uint8_t Level, uint8_t Id);
// Whether -vw silenced the message: it is then neither reported nor counted.
bool MessageSilenced(uint8_t Level, uint8_t MessageId);

void ReportAtNode(uint8_t Level, uint8_t MessageId, const ParseOp* Op, const char* ExtraText);
// Enters a made record into the log and counts it; past the error limit the
// run ends there (the optional outputs are written first).
void LogRecord(ErrorRecord* Record);

// Set while the reports of a walk are held back (DeferredReports::Collect);
// the holder's destructor clears it, also when a run ends inside the walk.
extern std::vector<ErrorRecord*>* DeferredRecords;

// Reports held back while Collect is on: their records are made at once, but
// enter the log, one by one and in their order, only at Log. One walk can so
// make the checks of two passes and log them as if the second ran after the
// first: the log's order, the counts and where the error limit ends the run
// stay those of the two passes one after the other.
class DeferredReports {
public:
    DeferredReports() = default;
    ~DeferredReports();
    DeferredReports(const DeferredReports&) = delete;
    DeferredReports& operator=(const DeferredReports&) = delete;
    // Turned on and off around every node of the walks that hold reports.
    void Collect(bool On) { DeferredRecords = On ? &Records : nullptr; }
    void Log();
    // Moves the records Other holds to the end of these.
    void Append(DeferredReports& Other);
    bool Empty() const { return Records.empty(); }

private:
    std::vector<ErrorRecord*> Records;
};
void ReportAtPosition(uint8_t Level, uint8_t MessageId, uint32_t LineNumber, uint32_t LogicalLineNumber,
                      uint32_t LogicalByteOffset, uint32_t Column, const char* Filename, const char* ExtraText);
void ReportPreprocessorError(uint8_t Level, uint8_t MessageId, uint32_t Column);
void ReportEngineError(const ParseOp* Op, AslStatus Status, const char* Text);
void ReportFileError(OutputFileId Id, uint8_t MessageId);

// Prints the log (to standard error, and with the debug file also to standard
// output) and ends the run with status 1.
[[noreturn]] void AbortCompilation();

void PrintDiagnostic(OutputFileId Id, const ErrorRecord* Record, const char* Header);
void PrintDiagnosticLog(OutputFileId Id);
void ClearDiagnosticLog();
bool InputFailed();
void PrintCompileSummary(OutputFileId Id);

// The log in order, and the listing writer's cursor into it.
ErrorRecord* DiagnosticLogHead();
inline ErrorRecord*& NextError = DriverInput.NextError;

}  // namespace velt
