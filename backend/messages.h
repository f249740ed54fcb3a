// backend/messages.h: ids of the diagnostics the back end reports.
#pragma once
#include <cstdint>

namespace velt::BackendMessage {

// Numeric ids that say which diagnostic is meant when a node is reported. The caller passes one to
// ReportAtNode next to a separate severity, so an id carries no level of its own: opcode selection
// reports IntegerOptimized as an optimization, IntegerTruncated as a warning and InvalidEisaId as
// an error. Each value must fit in a byte.
inline constexpr uint8_t InvalidBackwardsOffset = 7;
inline constexpr uint8_t BufferLengthZero = 8;
inline constexpr uint8_t InternalError = 10;
inline constexpr uint8_t PackageLengthTooLong = 25;
inline constexpr uint8_t IntegerTruncated = 38;
inline constexpr uint8_t IntegerOptimized = 39;
inline constexpr uint8_t InvalidEisaId = 45;
inline constexpr uint8_t InvalidOperand = 52;
inline constexpr uint8_t InvalidUuid = 59;
inline constexpr uint8_t ListLongerThanLength = 62;
inline constexpr uint8_t ListShorterThanLength = 63;
inline constexpr uint8_t SwitchMultipleDefaults = 72;
inline constexpr uint8_t SwitchNoCase = 78;
inline constexpr uint8_t PackageLengthZero = 95;
inline constexpr uint8_t MethodMarkedSerialized = 118;
inline constexpr uint8_t SwitchType = 122;
inline constexpr uint8_t SyncLevelRange = 123;
inline constexpr uint8_t InvalidSignature = 125;
inline constexpr uint8_t TooManyTemporaries = 129;
inline constexpr uint8_t TimerTruncated = 130;

}  // namespace velt::BackendMessage
