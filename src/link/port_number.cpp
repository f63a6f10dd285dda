// The connect rule that turns a port-list text into a port.
#include "link/port_number.h"

#include "platform/port_naming.h"

namespace merovan::link {

namespace {

int comNumberFromText(std::string_view text) {
  const std::size_t com = text.find("COM");
  // Without "COM" the position counts as 0, so the two characters read are the third and fourth.
  const std::size_t start = com == std::string_view::npos ? 2 : com + 3;
  if (start >= text.size()) return 0;
  std::string_view digits = text.substr(start, 2);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

platform::PortSelection portSelectionFromListText(std::string_view text) {
  if (platform::isDevicePathText(text)) return {.comNumber = 0, .devicePath = std::string(text)};
  return {.comNumber = comNumberFromText(text), .devicePath = {}};
}

}  // namespace merovan::link
