// The Alpaca server's configuration file: per device number its serial port and its UniqueID.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_config.h"

#include <QUuid>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/file_writes.h"

namespace merovan::alpaca {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view keyPrefix = "device.";
constexpr std::string_view portKey = "port";
constexpr std::string_view uniqueIdKey = "uniqueid";

// CR counts as blank, so a file with CR LF line ends reads the same as one with LF.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string newUniqueId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Qt returns the null UUID for text it cannot read, so the null UUID written out in full is
// refused as well.
bool isUuid(std::string_view text) {
  return !QUuid::fromString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))).isNull();
}

// Makes the device's entry on first use, so one accepted line is enough to configure a device; its
// other field keeps its default until its own line comes. The number must be in range, as at()
// throws otherwise.
DeviceSettings& settingsOf(ServerConfig& config, int number) {
  std::optional<DeviceSettings>& device = config.devices.at(number);
  if (!device) device.emplace();
  return *device;
}

struct Key {
  int number;
  // A view into the line being read, so a Key must not outlive that line.
  std::string_view field;
};

// "device.N.field" with N a single digit of a device number.
std::optional<Key> readKey(std::string_view key) {
  if (!key.starts_with(keyPrefix)) return std::nullopt;
  key.remove_prefix(keyPrefix.size());
  // For "device.1.port" the key is now "1.port": the digit, the dot, then at least one character
  // of field. "device.10.port" fails because key[1] is '0'.
  if (key.size() < 3 || key[1] != '.') return std::nullopt;
  const std::optional<int> number = servedDeviceNumber(key.substr(0, 1));
  if (!number) return std::nullopt;
  return Key{*number, key.substr(2)};
}

// Why the line cannot be taken, or nothing when it was taken.
std::optional<std::string> takeLine(std::string_view line, ServerConfig& config) {
  // The first '=' splits the line, so a path may contain one: "device.0.port = /dev/a=b" gives
  // /dev/a=b.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "it has no '='";
  const std::string_view keyText = trimmed(line.substr(0, equals));
  const std::string_view value = trimmed(line.substr(equals + 1));
  const std::optional<Key> key = readKey(keyText);
  if (!key || (key->field != portKey && key->field != uniqueIdKey))
    return "'" + std::string(keyText) + "' is not a setting (device.0.port to device.2.uniqueid)";
  // An empty port is accepted and leaves the device configured without one.
  if (key->field == portKey && !value.empty() && !value.starts_with('/'))
    return "the port '" + std::string(value) + "' is not an absolute path";
  if (key->field == uniqueIdKey && !isUuid(value)) return "'" + std::string(value) + "' is not a UUID";
  // Reached after all the checks, so a refused line neither makes a device nor changes one. Where
  // a key comes twice, the last accepted value stays.
  DeviceSettings& device = settingsOf(config, key->number);
  (key->field == portKey ? device.portPath : device.uniqueId) = std::string(value);
  return std::nullopt;
}

}  // namespace

// Reads exactly one character, so the scheme works for a deviceCount of at most 10.
std::optional<int> servedDeviceNumber(std::string_view text) {
  if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + deviceCount) return std::nullopt;
  return text[0] - '0';
}

// A line that cannot be taken becomes a warning and reading goes on, so one bad line does not cost
// the other devices.
ConfigReading parseServerConfig(std::string_view text) {
  ConfigReading reading;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // The last line may lack its LF; the whole rest is then removed. Adding 1 to npos would give 0
    // and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.empty() || line.starts_with('#')) continue;
    if (const std::optional<std::string> fault = takeLine(line, reading.config))
      reading.warnings.push_back("line " + std::to_string(lineNumber) + " skipped: " + *fault);
  }
  return reading;
}

std::string serverConfigText(const ServerConfig& config) {
  std::string text =
      "# merovan-alpaca's devices: the serial port of each device number and the UniqueID clients know it "
      "by.\n"
      "# Written whole by the server; see merovan-alpaca(1).\n";
  for (int number = 0; number < deviceCount; ++number) {
    const std::optional<DeviceSettings>& device = config.devices[number];
    if (!device) continue;
    const std::string key = std::string(keyPrefix) + std::to_string(number) + ".";
    // An empty port is written as "device.0.port =" with nothing after it, which takeLine reads
    // back as an empty port.
    text +=
        key + std::string(portKey) + " =" + (device->portPath.empty() ? "" : " " + device->portPath) + "\n";
    text += key + std::string(uniqueIdKey) + " = " + device->uniqueId + "\n";
  }
  return text;
}

ConfigReading readServerConfig(const fs::path& path) {
  std::error_code error;
  // A file that does not exist means no devices and no warning. If that cannot be determined,
  // error is set and the attempt to read below settles it.
  if (!fs::exists(path, error) && !error) return {};
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (!file || !(text << file.rdbuf()))
    return {{}, {"cannot read " + path.string() + ": no devices are configured from it"}};
  return parseServerConfig(text.str());
}

bool writeServerConfig(const fs::path& path, const ServerConfig& config) {
  std::error_code error;
  const fs::path folder = path.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, error)) {
    // Like the user's other configuration folders, for the user alone.
    if (!fs::create_directories(folder, error)) return false;
    // Reached when the folder was made just now, so a folder that existed keeps its permissions.
    // The result is not looked at: the file is written even if this fails.
    fs::permissions(folder, fs::perms::owner_all, error);
  }
  return platform::replaceWholeFile(path, serverConfigText(config));
}

// The path is stored unchecked. It should be empty or start with '/', because takeLine skips any
// other port when the file is read back.
void configureDevice(ServerConfig& config, int number, std::string portPath) {
  DeviceSettings& device = settingsOf(config, number);
  device.portPath = std::move(portPath);
  // A device that gets another port keeps its identifier, so clients still recognise it.
  if (device.uniqueId.empty()) device.uniqueId = newUniqueId();
}

// A file edited by hand may give a device a port and no uniqueid. True means config now holds
// identifiers that are not in the file; the caller has to write it, or the next run makes
// different ones.
bool giveMissingIdentities(ServerConfig& config) {
  bool made = false;
  for (std::optional<DeviceSettings>& device : config.devices) {
    if (!device || !device->uniqueId.empty()) continue;
    device->uniqueId = newUniqueId();
    made = true;
  }
  return made;
}

// An entry counts even while its port is empty.
bool servesAnyDevice(const ServerConfig& config) {
  for (const std::optional<DeviceSettings>& device : config.devices)
    if (device) return true;
  return false;
}

std::optional<fs::path> defaultConfigPath() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated as unset and HOME is tried next: HOME=/home/user gives
  // /home/user/.config/merovan/alpaca.conf. If neither is absolute there is no default path, and
  // the caller must handle nullopt.
  if (configHome && fs::path(configHome).is_absolute())
    return fs::path(configHome) / "merovan" / "alpaca.conf";
  const char* home = std::getenv("HOME");
  if (home && fs::path(home).is_absolute()) return fs::path(home) / ".config" / "merovan" / "alpaca.conf";
  return std::nullopt;
}

}  // namespace merovan::alpaca
