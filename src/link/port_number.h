// Which port a port-list text names.
#pragma once

#include <string_view>

#include "platform/serial_port.h"

namespace merovan::link {

/// An absolute device path opens that device. Any other text names a COM number: the digits that the
/// two characters after the first "COM" (case-sensitive) begin with, after any spaces; 0 when there
/// are none. A text without "COM" is read from its third and fourth characters.
platform::PortSelection portSelectionFromListText(std::string_view text);

}  // namespace merovan::link
