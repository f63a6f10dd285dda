// Readable renderings of bytes and virtual times for failure messages, independent of any locale.
#include "support/printable_text.h"

#include <array>
#include <charconv>

namespace merovan::testing {

std::string quotedBytes(std::string_view bytes) {
  constexpr std::string_view hexDigits = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += byte;
    } else if (code >= 0x20 && code < 0x7F) {
      text += byte;
    } else {
      text += "\\x";
      text += hexDigits[code >> 4];
      text += hexDigits[code & 0x0F];
    }
  }
  return text + '"';
}

std::string millisecondsText(std::chrono::milliseconds time) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), time.count()).ptr;
  return std::string(digits.data(), end) + " ms";
}

}  // namespace merovan::testing
