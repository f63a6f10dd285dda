// The Alpaca server's configuration file: per device number its serial port and its UniqueID.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merovan::alpaca {

/// Device numbers 0 to deviceCount - 1, one per controller.
inline constexpr int deviceCount = 3;

/// A device number as the configuration, the command line and the setup paths write it: one digit,
/// 0 to deviceCount - 1; nullopt for any other text.
std::optional<int> servedDeviceNumber(std::string_view text);

/// One device number the server serves.
struct DeviceSettings {
  std::string portPath;  ///< empty: no port chosen yet
  std::string uniqueId;  ///< made when the number is first configured, never changed after
};

/// A device number without settings is not served.
struct ServerConfig {
  std::array<std::optional<DeviceSettings>, deviceCount> devices;
};

/// A configuration as read, with a warning for every line that was skipped.
struct ConfigReading {
  ServerConfig config;
  std::vector<std::string> warnings;
};

/// Reads the text of a configuration file. Lines are "device.N.port = PATH" (an absolute path, or nothing
/// for no port) and "device.N.uniqueid = UUID"; blank lines and lines starting with '#' are comments; a
/// key given twice holds its later value. Unknown keys, numbers outside 0 to 2, relative paths, UniqueIDs
/// that are not UUIDs and lines without '=' are skipped with a warning naming their line. A device named
/// by a port alone is configured with an empty UniqueID, for giveMissingIdentities() to make.
ConfigReading parseServerConfig(std::string_view text);

/// The whole file for `config`, with a comment saying what it is; parseServerConfig() reads it back.
std::string serverConfigText(const ServerConfig& config);

/// Reads the file at `path`; a file that does not exist is an empty configuration without a warning, one
/// that cannot be read gives a warning.
ConfigReading readServerConfig(const std::filesystem::path& path);

/// Writes `config` whole: into a new file beside the old one, which is renamed over it once on the disk,
/// so that a crash leaves the old file or the new one. Makes the missing folders above it (for the user
/// alone). False, with the old file left as it was, when it cannot be written.
bool writeServerConfig(const std::filesystem::path& path, const ServerConfig& config);

/// Gives device `number` the port `portPath` (empty: none), and a new UniqueID when it has none yet.
void configureDevice(ServerConfig& config, int number, std::string portPath);

/// Makes a UniqueID for every configured device that has none; true when it made any, so that the file
/// is to be written.
bool giveMissingIdentities(ServerConfig& config);

/// True when any device number is configured.
bool servesAnyDevice(const ServerConfig& config);

/// "$XDG_CONFIG_HOME/merovan/alpaca.conf", or "$HOME/.config/merovan/alpaca.conf" when XDG_CONFIG_HOME is
/// unset, empty or relative; std::nullopt when HOME is not an absolute path either.
std::optional<std::filesystem::path> defaultConfigPath();

}  // namespace merovan::alpaca
