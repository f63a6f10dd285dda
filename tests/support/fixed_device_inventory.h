// A device inventory for tests: the list of device names a test sets.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_inventory.h"

namespace merovan::testing {

/// Empty until a test sets names, like an inventory that cannot be queried.
class FixedDeviceInventory final : public platform::DeviceInventory {
 public:
  std::vector<std::optional<std::string>> deviceNames() override { return names_; }
  void setDeviceNames(std::vector<std::optional<std::string>> names) { names_ = std::move(names); }

 private:
  std::vector<std::optional<std::string>> names_;
};

}  // namespace merovan::testing
