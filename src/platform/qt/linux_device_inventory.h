// The device inventory on Linux: the serial devices Qt finds and the registered simulator ports.
#pragma once

#include <future>

#include "platform/device_inventory.h"

namespace merovan::platform::qt {

/// Names as deviceNames() in device_names.h builds them. The system's query walks every tty device
/// and takes as long as building the window, so the first one starts when the inventory is made and
/// runs beside start-up; the first call takes its answer, every later call asks anew.
class LinuxDeviceInventory final : public DeviceInventory {
 public:
  LinuxDeviceInventory();

  std::vector<std::optional<std::string>> deviceNames() override;

 private:
  // Its destructor waits for a query not yet taken; the query touches nothing of the inventory's.
  std::future<std::vector<std::optional<std::string>>> firstQuery_;
};

}  // namespace merovan::platform::qt
