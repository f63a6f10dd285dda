// Finding a call's parameter by the rule of its verb.
#include "device_call.h"

#include "letter_case.h"

namespace merovan::alpaca {

std::optional<std::string> Parameters::find(std::string_view name) const {
  for (const auto& [key, value] : pairs) {
    if (namesIgnoreCase ? sameIgnoringCase(key, name) : key == name) return value;
  }
  return std::nullopt;
}

}  // namespace merovan::alpaca
