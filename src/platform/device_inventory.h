// The system's list of devices, by display name, for filling the port lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace merovan::platform {

class DeviceInventory {
 public:
  virtual ~DeviceInventory() = default;

  /// Display names in the system's order; a device without a name is std::nullopt. An inventory that
  /// cannot be queried gives an empty list.
  virtual std::vector<std::optional<std::string>> deviceNames() = 0;
};

}  // namespace merovan::platform
