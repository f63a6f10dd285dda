// Bytes as one printable line and back, for the frame log and the state file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merovan::sim {

/// Printable ASCII stays as it is except the backslash, which doubles; every other byte becomes \xNN
/// with two upper-case hex digits.
std::string escapeBytes(std::string_view bytes);

/// The inverse of escapeBytes; std::nullopt for a malformed escape.
std::optional<std::string> unescapeBytes(std::string_view text);

}  // namespace merovan::sim
