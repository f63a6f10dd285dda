// Readable renderings of bytes and virtual times for failure messages, independent of any locale.
#include "support/printable_text.h"

#include <array>
#include <charconv>

#include "core/byte_escape.h"

namespace merovan::testing {

std::string quotedBytes(std::string_view bytes) {
  return '"' + core::escapedBytes(bytes, {.escapeDoubleQuote = true}) + '"';
}

std::string millisecondsText(std::chrono::milliseconds time) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), time.count()).ptr;
  return std::string(digits.data(), end) + " ms";
}

}  // namespace merovan::testing
