// engine/text.h: character helpers shared by the readers of text.
#pragma once

namespace velt {

// The value of the hex digit C, or -1 when C is not one.
constexpr int HexDigitValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

}  // namespace velt
