// The fixed COMn numbering of Linux serial devices and the display names built from it.
#include "platform/port_naming.h"

#include <array>
#include <charconv>

namespace merovan::platform {

namespace {

struct DeviceFamily {
  std::string_view prefix;
  int firstComNumber;
};

// Each family owns 32 consecutive COM numbers, starting with device number 0.
constexpr int devicesPerFamily = 32;
constexpr std::array<DeviceFamily, 3> deviceFamilies{{
    {"/dev/ttyS", 1},
    {"/dev/ttyUSB", 33},
    {"/dev/ttyACM", 65},
}};

std::string decimalText(int value) {
  std::array<char, 16> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), result.ptr);
}

// The device number after a family prefix: plain decimal digits without a leading zero (the kernel
// never names ttyS01), inside the family's range.
std::optional<int> deviceNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number >= devicesPerFamily) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int> comNumberOfDevice(std::string_view devicePath) {
  for (const DeviceFamily& family : deviceFamilies) {
    if (!devicePath.starts_with(family.prefix)) continue;
    const std::optional<int> number = deviceNumber(devicePath.substr(family.prefix.size()));
    if (number) return family.firstComNumber + *number;
  }
  return std::nullopt;
}

std::optional<std::string> deviceOfComNumber(int comNumber) {
  for (const DeviceFamily& family : deviceFamilies) {
    const int number = comNumber - family.firstComNumber;
    if (number >= 0 && number < devicesPerFamily) return std::string(family.prefix) + decimalText(number);
  }
  return std::nullopt;
}

std::string portDisplayName(std::string_view description, int comNumber) {
  std::string name(description);
  name += " (COM";
  name += decimalText(comNumber);
  name += ')';
  return name;
}

bool isDevicePathText(std::string_view text) {
  return text.starts_with('/');
}

}  // namespace merovan::platform
