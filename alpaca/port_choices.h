// The serial ports the setup page offers: the machine's serial devices, by their stable names where
// there are some, and the running simulators.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/port_registry.h"

namespace merovan::alpaca {

/// One port a device may be given: the path the device opens and what the page shows for it.
struct PortChoice {
  std::string path;
  std::string label;
  bool operator==(const PortChoice&) const = default;
};

/// A serial device as the system lists it.
struct SerialDevice {
  std::string devicePath;   ///< for example /dev/ttyUSB0
  std::string description;  ///< the model as the system knows it; may be empty
};

/// A link under /dev/serial/by-id and the device it leads to.
struct StableName {
  std::string linkPath;    ///< for example /dev/serial/by-id/usb-Exar_XR21V1410-if00
  std::string devicePath;  ///< the device it resolves to, for example /dev/ttyUSB0
};

/// Each device by its stable names where it has some (in name order), else by its own path, in the
/// order the devices come; then each simulator, as "Simulator COMn". A label says the description and
/// the device path behind a stable name.
std::vector<PortChoice> portChoices(const std::vector<SerialDevice>& devices,
                                    const std::vector<StableName>& stableNames,
                                    const std::vector<platform::PortRegistration>& simulators);

/// The choices on this machine now: Qt's serial devices, the links of /dev/serial/by-id and the
/// simulator registry.
std::vector<PortChoice> currentPortChoices();

}  // namespace merovan::alpaca
