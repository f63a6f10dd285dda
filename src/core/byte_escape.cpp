// Bytes as one line of printable ASCII and back.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/byte_escape.h"

namespace merovan::core {
namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::string escapedBytes(std::string_view bytes, EscapeRules rules) {
  std::string text;
  for (const char c : bytes) {
    // A plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
    // index outside hexDigits.
    const auto byte = static_cast<unsigned char>(c);
    if ((c == '\\' && rules.doubleBackslash) || (c == '"' && rules.escapeDoubleQuote)) {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      // The high four bits come first: a line feed, 0x0A, becomes \x0A.
      text += "\\x";
      text += hexDigits[byte >> 4];
      text += hexDigits[byte & 0x0F];
    }
  }
  return text;
}

std::optional<std::string> unescapedBytes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    // Tested before \x, so a doubled backslash followed by x41 reads as a backslash and the text
    // x41, not as the letter A.
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      bytes += '\\';
      i += 1;
      continue;
    }
    // The length test comes first, so an escape cut off by the end of the text fails without
    // reading past it.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    const auto high = hexValue(text[i + 2]);
    const auto low = hexValue(text[i + 3]);
    if (!high || !low) return std::nullopt;
    bytes += static_cast<char>(*high * 16 + *low);
    // Skips x and both digits; the loop's own step passes the backslash.
    i += 3;
  }
  return bytes;
}

}  // namespace merovan::core
