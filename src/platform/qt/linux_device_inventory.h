// The device inventory on Linux: the serial devices Qt finds and the registered simulator ports.
#pragma once

#include "platform/device_inventory.h"

namespace merovan::platform::qt {

/// Names as deviceNames() in device_names.h builds them. Asked anew on every call.
class LinuxDeviceInventory final : public DeviceInventory {
 public:
  std::vector<std::optional<std::string>> deviceNames() override;
};

}  // namespace merovan::platform::qt
