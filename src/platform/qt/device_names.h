// The port-list names of the serial devices found and of the registered simulator ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_registry.h"

namespace merovan::platform::qt {

/// What the system tells about one serial device.
struct SerialDeviceFacts {
  std::string devicePath;   ///< for example /dev/ttyUSB0
  std::string portName;     ///< for example ttyUSB0
  std::string description;  ///< the model as the system knows it; may be empty
  std::optional<std::uint16_t> vendorId;
  std::optional<std::uint16_t> productId;
};

/// The USB identity of the recognised adapter.
inline constexpr std::uint16_t recognisedAdapterVendorId = 0x04e2;
inline constexpr std::uint16_t recognisedAdapterProductId = 0x1410;

/// "<description> (COMn)" for every device that has a COM number and every registration, in COM
/// number order. A device of the recognised adapter's USB identity, and every simulator port, is
/// described as the recognised adapter; a device without a description is described by its port name.
/// A description's own "COM" is written "Com", since the connect rule reads the number after the first
/// "COM" of the name.
std::vector<std::optional<std::string>> deviceNames(const std::vector<SerialDeviceFacts>& devices,
                                                    const std::vector<PortRegistration>& registrations);

}  // namespace merovan::platform::qt
