// driver/messages.h: the id of every diagnostic message, from
// driver/messages.def.
#pragma once
#include <cstdint>

namespace velt::Msg {

enum Id : uint8_t {
#define VELT_MESSAGE(Name, Text) Name,
#include "driver/messages.def"
#undef VELT_MESSAGE
    Count
};

}  // namespace velt::Msg
