// backend/analysis_messages.h: ids of the diagnostics reported by the
// namespace load, the cross reference, the semantic checks and the namepath
// optimizer.
#pragma once
#include <cstdint>

namespace velt::SemanticMessage {

// Gives each diagnostic of the semantic phases a fixed one-byte number, which a check passes to
// ReportAtNode along with a level and a node. The level is chosen at the call and is not part of
// the number. The values ascend with gaps and none occurs twice, and a new one must keep to that
// and stay within 255.
inline constexpr uint8_t Alphanumeric = 2;
inline constexpr uint8_t TooManyArguments = 4;
inline constexpr uint8_t TooFewArguments = 5;
inline constexpr uint8_t ArgNotInitialized = 6;
inline constexpr uint8_t InternalError = 10;
inline constexpr uint8_t CompilerReservedName = 11;
// Opposite cases of the same Field check: a unit that comes before the Connection it needs, and a
// Connection in a space that takes none.
inline constexpr uint8_t ConnectionMissing = 12;
inline constexpr uint8_t ConnectionInvalidSpace = 13;
inline constexpr uint8_t AccessWiderThanRegion = 29;
inline constexpr uint8_t FieldAccessBeyondRegion = 30;
inline constexpr uint8_t FieldUnitBeyondRegion = 31;
inline constexpr uint8_t GpeNameConflict = 32;
// The length is tested before the prefix and suffix. A bad prefix in a seven-character id is
// reported as UpperCase, in an eight-character id as HidPrefix.
inline constexpr uint8_t HidLength = 33;
inline constexpr uint8_t HidPrefix = 34;
inline constexpr uint8_t HidSuffix = 35;
inline constexpr uint8_t TimeTooLong = 57;
inline constexpr uint8_t InvalidType = 58;
inline constexpr uint8_t LeadingAsterisk = 61;
inline constexpr uint8_t LocalNotInitialized = 66;
inline constexpr uint8_t OutsideMethod = 67;
inline constexpr uint8_t NameExists = 74;
inline constexpr uint8_t NamePathOptimized = 75;
inline constexpr uint8_t RegNoRegion = 79;
inline constexpr uint8_t CalledNoReturnValue = 80;
inline constexpr uint8_t NoWhile = 81;
inline constexpr uint8_t OperandZero = 83;
inline constexpr uint8_t ObjectNotExist = 84;
inline constexpr uint8_t ObjectNotFound = 85;
inline constexpr uint8_t NotMethod = 86;
inline constexpr uint8_t NotParameter = 87;
inline constexpr uint8_t NotAccessible = 88;
inline constexpr uint8_t NotReferenced = 89;
inline constexpr uint8_t NullString = 91;
inline constexpr uint8_t RecursiveCall = 98;
inline constexpr uint8_t RequiresBufferAcc = 99;
inline constexpr uint8_t RequiresByteAcc = 100;
// Chosen against ReservedTooFewArgs by comparing the method's count with the entry's usual count,
// not with its alternative.
inline constexpr uint8_t ReservedTooManyArgs = 101;
inline constexpr uint8_t ReservedTooFewArgs = 102;
inline constexpr uint8_t ReservedMustBeMethod = 103;
inline constexpr uint8_t ReservedNoReturnValue = 104;
inline constexpr uint8_t ReservedObjectType = 105;
inline constexpr uint8_t ReservedReturnValue = 106;
inline constexpr uint8_t ReservedUse = 107;
inline constexpr uint8_t ResourceFieldTarget = 109;
inline constexpr uint8_t ResultNotUsed = 113;
inline constexpr uint8_t NotAllPathsReturn = 114;
inline constexpr uint8_t ScopeForwardReference = 115;
inline constexpr uint8_t ScopeType = 116;
inline constexpr uint8_t NameSegOptimized = 119;
inline constexpr uint8_t CalledSomeNoReturnValue = 120;
inline constexpr uint8_t TagLarger = 126;
inline constexpr uint8_t TagSmaller = 127;
inline constexpr uint8_t TimeoutMissed = 128;
inline constexpr uint8_t UnknownReservedName = 131;
inline constexpr uint8_t Unreachable = 132;
inline constexpr uint8_t UpperCase = 134;

}  // namespace velt::SemanticMessage
