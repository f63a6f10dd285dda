// Reading an Alpaca request: which resource its path names, its parameters from a query or a form body,
// and the client's transaction numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "device_call.h"

namespace merovan::alpaca {

/// /api/v1/{deviceType}/{number}/{member}; the type and member as written, lower case letters only.
struct DevicePath {
  std::string deviceType;
  int number = 0;
  std::string member;
  bool operator==(const DevicePath&) const = default;
};

enum class ManagementPath { apiVersions, description, configuredDevices };

/// /setup or anything under /setup/: the pages for a person.
struct SetupPath {
  bool operator==(const SetupPath&) const = default;
};

/// A path that names nothing this server knows, with the reason a client is told.
struct UnknownPath {
  std::string reason;
  bool operator==(const UnknownPath&) const = default;
};

using AlpacaPath = std::variant<DevicePath, ManagementPath, SetupPath, UnknownPath>;

/// Reads a raw path (still percent-encoded, without the query). Every element is compared exactly,
/// case and all; a device number is plain decimal digits without a sign or a leading zero.
AlpacaPath parseAlpacaPath(std::string_view path);

/// Decodes application/x-www-form-urlencoded text (a query or a PUT body): pairs split at '&' and the
/// first '=', '+' as a space, %XX as its byte; a '%' not followed by two hex digits stays as it is.
Parameters parseParameters(std::string_view encoded, bool namesIgnoreCase);

/// A ClientID or ClientTransactionID: an unsigned 32-bit decimal, else 0 (absent, empty, a sign, a
/// fraction, text or out of range).
std::uint32_t transactionNumber(const std::optional<std::string>& text);

/// The media type of a Content-Type value, in lower case, without its parameters or spaces.
std::string mediaType(std::string_view contentType);

}  // namespace merovan::alpaca
