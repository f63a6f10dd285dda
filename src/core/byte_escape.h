// Bytes as one line of printable ASCII and back, for log lines, stored texts and failure messages.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merovan::core {

/// Which printable characters also get a backslash in front. Every byte outside printable ASCII
/// (0x20 to 0x7E) is always written as \xNN with two upper-case hex digits.
struct EscapeRules {
  /// A backslash as \\, so that an escape in the bytes cannot be mistaken for one made here and the
  /// text reads back with unescapedBytes. Off only for lines people read and nothing parses.
  bool doubleBackslash = true;
  /// A double quote as \", so that the text can stand between double quotes.
  bool escapeDoubleQuote = false;
};

std::string escapedBytes(std::string_view bytes, EscapeRules rules = {});

/// The inverse of escapedBytes with the default rules: \\ and \xNN (either case of hex digit) are read,
/// every other character stands for itself; std::nullopt for any other backslash.
std::optional<std::string> unescapedBytes(std::string_view text);

}  // namespace merovan::core
