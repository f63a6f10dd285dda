// The values of an Alpaca call's parameters as the contract writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace merovan::alpaca {

/// "true" or "false" in any casing; nothing else.
std::optional<bool> booleanValue(std::string_view text);

/// A whole number that fits 32 bits, with an optional sign and nothing around it.
std::optional<std::int32_t> int32Value(std::string_view text);

}  // namespace merovan::alpaca
