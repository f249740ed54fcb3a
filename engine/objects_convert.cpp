// engine/objects_convert.cpp: string-to-integer conversion and exact 64-bit
// division.
#include <cstdint>

#include "engine/debug.h"
#include "engine/objects.h"

namespace velt {

namespace {

// Reads integers out of text under one of two rule sets and divides 64-bit values after a zero
// check. In the conversion, Base 0 is strict, so a stray character or an overflow is an error,
// while Base 16 is lenient and keeps the digits read so far. The global IntegerByteWidth sets the
// largest value a conversion may reach; the divisions do not depend on it.
constexpr const char* ModuleName = "utstring";
constexpr uint32_t ModuleComponent = ComponentUtilities;
constexpr const char* MathModuleName = "utmath";

bool IsBlank(char Character) { return Character == ' ' || Character == '\t'; }

// Value of one digit in the base, or -1 when the character is no digit.
int DigitValue(char Character, uint32_t Base) {
    if (Character >= '0' && Character <= '9') return Character - '0';
    if (Base == 16) {
        if (Character >= 'A' && Character <= 'F') return Character - 'A' + 10;
        if (Character >= 'a' && Character <= 'f') return Character - 'a' + 10;
    }
    return -1;
}

}  // namespace

AslStatus UtStroul64(const char* String, uint32_t Base, uint64_t* Result) {
    if ((Base != 0 && Base != 16) || Result == nullptr) return AE_BAD_PARAMETER;
    const bool ToIntegerRules = Base == 0;
    uint32_t CurrentBase = Base == 0 ? 10 : 16;
    // Captures CurrentBase by reference, so a failure after a 0x prefix gives the hex error
    // although the base started as 10.
    auto Fail = [&CurrentBase]() { return CurrentBase == 10 ? AE_BAD_DECIMAL_CONSTANT : AE_BAD_HEX_CONSTANT; };
    if (String == nullptr) return Fail();

    while (IsBlank(*String)) ++String;
    bool SawHexPrefix = false;
    if (ToIntegerRules) {
        if (String[0] == '0' && (String[1] == 'x' || String[1] == 'X')) {
            CurrentBase = 16;
            SawHexPrefix = true;
            String += 2;
        }
    }
    // Blanks right after the prefix count as no digits too: "0x 1" fails under Base 0, while blank
    // text under Base 16 gives 0.
    if (*String == '\0' || IsBlank(*String)) {
        if (ToIntegerRules) return Fail();
        *Result = 0;
        return AE_OK;
    }

    const uint64_t Limit = IntegerByteWidth == 4 ? UINT32_MAX : UINT64_MAX;
    const uint32_t MaxHexDigits = IntegerByteWidth == 4 ? 8 : 16;
    uint64_t Value = 0;
    uint32_t HexDigits = 0;
    for (; *String != '\0'; ++String) {
        int Digit = DigitValue(*String, CurrentBase);
        if (Digit < 0) {
            if (ToIntegerRules) return Fail();
            break;
        }
        // Leading zeros count here, so 0x with 17 digits fails at 64-bit width even when the value
        // is 1. Decimal text has no digit limit.
        if (SawHexPrefix && ++HexDigits > MaxHexDigits) return Fail();
        // Tests for overflow before multiplying, since the product itself could wrap. At 32-bit
        // width with Value 429496729, digit 5 gives a bound of 429496729 and passes; digit 6 gives
        // 429496728 and stops, because 4294967296 does not fit.
        if (Value > (Limit - static_cast<uint64_t>(Digit)) / CurrentBase) {
            if (ToIntegerRules) return Fail();
            break;
        }
        Value = Value * CurrentBase + static_cast<uint64_t>(Digit);
    }

    VELT_DEBUG_PRINT(DebugLevelExec, "Converted value: %8.8X%8.8X\n", static_cast<uint32_t>(Value >> 32),
                     static_cast<uint32_t>(Value));
    *Result = Value;
    return AE_OK;
}

AslStatus UtShortDivide(uint64_t Dividend, uint32_t Divisor, uint64_t* Quotient, uint32_t* Remainder) {
    if (Divisor == 0) {
        ReportError(MathModuleName, __LINE__, "Divide by zero");
        return AE_AML_DIVIDE_BY_ZERO;
    }
    if (Quotient != nullptr) *Quotient = Dividend / Divisor;
    if (Remainder != nullptr) *Remainder = static_cast<uint32_t>(Dividend % Divisor);
    return AE_OK;
}

AslStatus UtDivide(uint64_t Dividend, uint64_t Divisor, uint64_t* Quotient, uint64_t* Remainder) {
    if (Divisor == 0) {
        ReportError(MathModuleName, __LINE__, "Divide by zero");
        return AE_AML_DIVIDE_BY_ZERO;
    }
    if (Quotient != nullptr) *Quotient = Dividend / Divisor;
    if (Remainder != nullptr) *Remainder = Dividend % Divisor;
    return AE_OK;
}

}  // namespace velt
