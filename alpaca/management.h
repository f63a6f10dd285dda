// The Alpaca management API's values: the API versions served, the server's description and the
// devices it serves.
#pragma once

#include <QJsonValue>
#include <string>
#include <vector>

#include "device_call.h"

namespace merovan::alpaca {

/// One device as the server offers it: its number in the paths, its name and its identifier for
/// clients (the same on every run), and the device that answers its calls (not owned).
struct ConfiguredDevice {
  int number = 0;
  std::string name;
  std::string uniqueId;
  Device* device = nullptr;
};

/// What the server tells of itself beyond its fixed names.
struct ServerDescription {
  std::string location;  ///< where the server stands, as its user describes it
};

QJsonValue apiVersionsValue();
QJsonValue descriptionValue(const ServerDescription& description);
QJsonValue configuredDevicesValue(const std::vector<ConfiguredDevice>& devices);

}  // namespace merovan::alpaca
