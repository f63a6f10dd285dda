// The management API's values, with the server's names and the project's version.
#include "management.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "build_settings.h"

namespace merovan::alpaca {

namespace {

// The bytes are read as UTF-8, so a location or device name with letters beyond ASCII must already
// be UTF-8.
QString text(const std::string& value) {
  return QString::fromStdString(value);
}

}  // namespace

QJsonValue apiVersionsValue() {
  return QJsonArray{1};
}

QJsonValue descriptionValue(const ServerDescription& description) {
  return QJsonObject{{"ServerName", "Merovan Alpaca Server"},
                     {"Manufacturer", "Ostrel Astro"},
                     {"ManufacturerVersion", build::versionText},
                     {"Location", text(description.location)}};
}

// The devices keep the order given, and no devices give an empty array, not null. DeviceType is
// fixed because Router::deviceAnswer refuses other types, and DeviceNumber is the number it looks
// up from the path.
QJsonValue configuredDevicesValue(const std::vector<ConfiguredDevice>& devices) {
  QJsonArray list;
  for (const ConfiguredDevice& device : devices) {
    list.append(QJsonObject{{"DeviceName", text(device.name)},
                            {"DeviceType", "Focuser"},
                            {"DeviceNumber", device.number},
                            {"UniqueID", text(device.uniqueId)}});
  }
  return list;
}

}  // namespace merovan::alpaca
