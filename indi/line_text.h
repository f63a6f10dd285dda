// Texts between INDI (UTF-8) and the serial line (one Latin-1 byte per character), as the window sends them.
#pragma once

#include <string>
#include <string_view>

namespace merovan::indi {

/// One byte per character: Latin-1 as it is, any other character (or a broken sequence) as '?'.
std::string lineBytesFromUtf8(std::string_view utf8);

/// The line's bytes as UTF-8 for a client. Control characters, which XML cannot carry, become '?'.
std::string utf8FromLineBytes(std::string_view bytes);

/// The text without the spaces that fill a field on the right.
std::string withoutTrailingSpaces(std::string_view text);

}  // namespace merovan::indi
