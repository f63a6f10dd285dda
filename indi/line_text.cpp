// UTF-8 to Latin-1 line bytes and back.
#include "line_text.h"

namespace merovan::indi {

namespace {

constexpr char unknownCharacter = '?';

// The length of the UTF-8 sequence a lead byte opens, or 0 for a byte that opens none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // The bytes 0x80 to 0xc1 fall through to 0: up to 0xbf they are continuation bytes, and 0xc0 and
  // 0xc1 could open only overlong forms of ASCII.
  if (lead >= 0xc2 && lead < 0xe0) return 2;
  if (lead >= 0xe0 && lead < 0xf0) return 3;
  if (lead >= 0xf0 && lead < 0xf5) return 4;
  return 0;
}

bool isContinuation(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

}  // namespace

std::string lineBytesFromUtf8(std::string_view utf8) {
  std::string bytes;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = sequenceLength(lead);
    // Setting the length to 0 also ends this loop, as no i is below it.
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i >= utf8.size() || !isContinuation(static_cast<unsigned char>(utf8[at + i]))) length = 0;
    }
    if (length == 0) {
      bytes += unknownCharacter;
      ++at;
      continue;
    }
    // U+00E9 arrives as c3 a9: 3 shifted by 6 is 0xc0, and with 0x29 that gives the single byte
    // 0xe9.
    if (length == 1) {
      bytes += static_cast<char>(lead);
    } else if (length == 2 && lead < 0xc4) {
      // U+0080 to U+00FF: the Latin-1 byte of the same number.
      bytes += static_cast<char>(((lead & 0x1f) << 6) | (static_cast<unsigned char>(utf8[at + 1]) & 0x3f));
    } else {
      // One mark for the whole sequence: the three bytes e2 82 ac give one '?'.
      bytes += unknownCharacter;
    }
    at += length;
  }
  return bytes;
}

std::string utf8FromLineBytes(std::string_view bytes) {
  std::string utf8;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte < 0xa0)) {
      utf8 += unknownCharacter;
    } else if (byte < 0x80) {
      utf8 += c;
    } else {
      // The way back for 0xe9: its top two bits give c3, its low six a9.
      utf8 += static_cast<char>(0xc0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3f));
    }
  }
  return utf8;
}

std::string withoutTrailingSpaces(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  // A text that is empty or all spaces has no such position and gives an empty string.
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

}  // namespace merovan::indi
