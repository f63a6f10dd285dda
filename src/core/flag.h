// The program's flags: 16-bit signed integers holding only True (-1) or False (0).
#pragma once

#include <cstdint>

namespace merovan::core {

enum class Flag : std::int16_t { False = 0, True = -1 };

constexpr Flag toFlag(bool value) {
  return value ? Flag::True : Flag::False;
}
constexpr bool isSet(Flag flag) {
  return flag == Flag::True;
}

}  // namespace merovan::core
