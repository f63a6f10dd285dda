// Parameter values read by the contract's rules, never by the locale.
#include "call_values.h"

#include <charconv>

#include "letter_case.h"

namespace merovan::alpaca {

std::optional<bool> booleanValue(std::string_view text) {
  if (sameIgnoringCase(text, "true")) return true;
  if (sameIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::optional<std::int32_t> int32Value(std::string_view text) {
  // from_chars takes a '-' but not a '+'.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace merovan::alpaca
