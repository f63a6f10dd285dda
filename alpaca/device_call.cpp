// Finding a call's parameter by the rule of its verb.
#include "device_call.h"

#include <algorithm>
#include <cctype>

namespace merovan::alpaca {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::optional<std::string> Parameters::find(std::string_view name) const {
  for (const auto& [key, value] : pairs) {
    if (namesIgnoreCase ? sameIgnoringCase(key, name) : key == name) return value;
  }
  return std::nullopt;
}

}  // namespace merovan::alpaca
