// One Alpaca member call as a device takes it, and what the device answers: the seam between the HTTP side
// (paths, transaction numbers, JSON) and the focuser side (the session and its line).
#pragma once

#include <QJsonValue>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace merovan::alpaca {

enum class Verb { Get, Put };

/// A call's parameters, decoded, in the order received: a GET's query, whose names are matched without
/// regard to case, or a PUT's form body, whose names are matched exactly.
struct Parameters {
  std::vector<std::pair<std::string, std::string>> pairs;
  bool namesIgnoreCase = false;

  /// The value of the first parameter called `name` by the call's rule.
  std::optional<std::string> find(std::string_view name) const;
};

struct DeviceCall {
  std::string member;  ///< as in the path: lower case
  Verb verb = Verb::Get;
  Parameters parameters;
};

/// A call the device understood: its value (every GET that succeeds has one) or its refusal.
struct DeviceAnswer {
  std::optional<QJsonValue> value{};
  int errorNumber = 0;  ///< 0 on success, else one of errors:: in error_numbers.h
  std::string errorMessage{};
};

/// A call the device cannot understand (unknown member, wrong verb, missing parameter): HTTP 400 with
/// this text.
struct BadRequest {
  std::string text;
};

using DeviceOutcome = std::variant<DeviceAnswer, BadRequest>;

/// One configured Alpaca device.
class Device {
 public:
  virtual ~Device() = default;
  virtual DeviceOutcome call(const DeviceCall& call) = 0;
};

}  // namespace merovan::alpaca
