// Whole numbers to and from text without the C library's locale.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merovan::sim {

/// Plain decimal text, a '-' in front when negative.
inline std::string wholeNumberText(std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

/// At least `width` digits, zeros in front; for clock fields.
inline std::string zeroPadded(std::int64_t value, std::size_t width) {
  auto text = wholeNumberText(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

/// The whole text as one decimal number of type Number, or std::nullopt.
template <typename Number>
std::optional<Number> parseWholeNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace merovan::sim
