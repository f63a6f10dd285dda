// The serial ports the setup page offers: the machine's serial devices, by their stable names where
// there are some, and the running simulators.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_choices.h"

#include <QFile>
#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace merovan::alpaca {

namespace {

namespace fs = std::filesystem;

const fs::path stableNameFolder = "/dev/serial/by-id";

// A device /dev/ttyUSB0 described as "USB UART" reads "USB UART (/dev/ttyUSB0)"; without a
// description the path stands alone.
std::string deviceLabel(const SerialDevice& device) {
  return device.description.empty() ? device.devicePath : device.description + " (" + device.devicePath + ")";
}

// Takes the full system path, not the short port name, because portChoices compares it with the
// resolved paths from stableNames.
std::vector<SerialDevice> serialDevices() {
  std::vector<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices.push_back(
        {QFile::encodeName(info.systemLocation()).toStdString(), info.description().toStdString()});
  return devices;
}

// A folder that is missing (no USB serial device plugged in) or unreadable has no names.
std::vector<StableName> stableNames() {
  std::vector<StableName> names;
  std::error_code error;
  // With an error code given, a folder that cannot be opened yields the end iterator instead of an
  // exception, and the loop body does not run.
  for (const fs::directory_entry& entry : fs::directory_iterator(stableNameFolder, error)) {
    // Follows the link to the device's absolute path. A link that leads nowhere sets error and is
    // passed over; the next success clears error, so one dead link does not hide the others.
    const fs::path device = fs::canonical(entry.path(), error);
    if (!error) names.push_back({entry.path().string(), device.string()});
  }
  return names;
}

}  // namespace

std::vector<PortChoice> portChoices(const std::vector<SerialDevice>& devices,
                                    const std::vector<StableName>& stableNames,
                                    const std::vector<platform::PortRegistration>& simulators) {
  // A folder is read in no set order, so a copy is sorted to keep the choices in the same order
  // from call to call.
  std::vector<StableName> sortedNames = stableNames;
  std::ranges::sort(sortedNames, {}, &StableName::linkPath);
  std::vector<PortChoice> choices;
  for (const SerialDevice& device : devices) {
    bool named = false;
    // The search goes on after a match: two links to /dev/ttyUSB0 give two choices. A link whose
    // device is not in the list gives none.
    for (const StableName& name : sortedNames) {
      if (name.devicePath != device.devicePath) continue;
      choices.push_back(
          {name.linkPath, fs::path(name.linkPath).filename().string() + " - " + deviceLabel(device)});
      named = true;
    }
    if (!named) choices.push_back({device.devicePath, deviceLabel(device)});
  }
  for (const platform::PortRegistration& simulator : simulators)
    choices.push_back({simulator.devicePath, "Simulator COM" + std::to_string(simulator.comNumber) + " (" +
                                                 simulator.devicePath + ")"});
  return choices;
}

std::vector<PortChoice> currentPortChoices() {
  return portChoices(serialDevices(), stableNames(), platform::registeredPorts());
}

}  // namespace merovan::alpaca
