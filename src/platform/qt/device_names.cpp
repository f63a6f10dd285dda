// The port-list names of the serial devices found and of the registered simulator ports.
#include "platform/qt/device_names.h"

#include <algorithm>
#include <utility>

#include "platform/port_naming.h"

namespace merovan::platform::qt {

namespace {

// Real devices that map to a COM number and simulator registrations are first gathered into one
// list of number and description pairs, then sorted and formatted. The number is kept apart
// because the finished text begins with the description and would sort by that.
struct NamedPort {
  int comNumber = 0;
  std::string description;
};

// An id the system did not report is an empty optional, which equals no number, so both ids must
// be present and match.
bool isRecognisedAdapter(const SerialDeviceFacts& device) {
  return device.vendorId == recognisedAdapterVendorId && device.productId == recognisedAdapterProductId;
}

std::string withoutComText(std::string description) {
  // Searching again from the same place still ends, because the match is case-sensitive: "COMCOM"
  // becomes "ComCOM", then "ComCom".
  for (std::size_t at = description.find("COM"); at != std::string::npos; at = description.find("COM", at)) {
    description.replace(at, 3, "Com");
  }
  return description;
}

std::string descriptionOf(const SerialDeviceFacts& device) {
  if (isRecognisedAdapter(device)) return std::string(recognisedAdapterDescription);
  return withoutComText(device.description.empty() ? device.portName : device.description);
}

}  // namespace

std::vector<std::optional<std::string>> deviceNames(const std::vector<SerialDeviceFacts>& devices,
                                                    const std::vector<PortRegistration>& registrations) {
  std::vector<NamedPort> ports;
  for (const SerialDeviceFacts& device : devices) {
    if (const std::optional<int> comNumber = comNumberOfDevice(device.devicePath)) {
      ports.push_back({*comNumber, descriptionOf(device)});
    }
  }
  for (const PortRegistration& registration : registrations) {
    ports.push_back({registration.comNumber, std::string(recognisedAdapterDescription)});
  }
  // Stable, so where numbers are equal a device stays ahead of a registration; both are listed.
  std::stable_sort(ports.begin(), ports.end(),
                   [](const NamedPort& a, const NamedPort& b) { return a.comNumber < b.comNumber; });
  std::vector<std::optional<std::string>> names;
  names.reserve(ports.size());
  for (const NamedPort& port : ports) names.emplace_back(portDisplayName(port.description, port.comNumber));
  return names;
}

}  // namespace merovan::platform::qt
