// The device inventory on Linux: the serial devices Qt finds and the registered simulator ports.
#include "platform/qt/linux_device_inventory.h"

#include <QFile>
#include <QSerialPortInfo>

#include <exception>

#include "platform/qt/device_names.h"

namespace merovan::platform::qt {

namespace {

std::string localPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::vector<SerialDeviceFacts> serialDevices() {
  std::vector<SerialDeviceFacts> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialDeviceFacts device{.devicePath = localPath(info.systemLocation()),
                             .portName = info.portName().toStdString(),
                             .description = info.description().toStdString(),
                             .vendorId = std::nullopt,
                             .productId = std::nullopt};
    if (info.hasVendorIdentifier()) device.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) device.productId = info.productIdentifier();
    devices.push_back(std::move(device));
  }
  return devices;
}

// Start-up must open the window whatever the system says; an inventory that fails lists nothing.
std::vector<std::optional<std::string>> queryDeviceNames() {
  try {
    return qt::deviceNames(serialDevices(), registeredPorts());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

LinuxDeviceInventory::LinuxDeviceInventory()
    : firstQuery_(std::async(std::launch::async, queryDeviceNames)) {}

std::vector<std::optional<std::string>> LinuxDeviceInventory::deviceNames() {
  if (firstQuery_.valid()) return firstQuery_.get();
  return queryDeviceNames();
}

}  // namespace merovan::platform::qt
