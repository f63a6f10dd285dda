// merovan-alpaca's command line: where it listens, its configuration file and the ports given for a run.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "discovery.h"

namespace merovan::alpaca {

inline constexpr std::uint16_t defaultHttpPort = 11111;

/// A port given with --device N=PORT; an empty path is "none".
struct DevicePort {
  int number = 0;
  std::string portPath;
  bool operator==(const DevicePort&) const = default;
};

/// What a run of the server is to do.
struct ServerOptions {
  std::string listenAddress = "127.0.0.1";  ///< an IPv4 or IPv6 address, as written
  std::uint16_t httpPort = defaultHttpPort;
  std::uint16_t discoveryPort = defaultDiscoveryPort;  ///< 0: no discovery
  std::optional<std::string> configFile;               ///< else the user's default file
  std::vector<DevicePort> devicePorts;                 ///< saved into the configuration at start
  bool operator==(const ServerOptions&) const = default;
};

/// The program ends at once: the help, the version, or what is wrong with the arguments.
struct CommandLineExit {
  int status = 0;  ///< 0 for --help and --version, exitBadArguments for a wrong argument
  std::string out;
  std::string err;
  bool operator==(const CommandLineExit&) const = default;
};

inline constexpr int exitBadArguments = 2;

using CommandLineOutcome = std::variant<ServerOptions, CommandLineExit>;

/// Reads `arguments` (the program's name first). A wrong argument gives a message naming it and a hint to
/// --help on standard error, and status 2.
CommandLineOutcome readCommandLine(const QStringList& arguments);

}  // namespace merovan::alpaca
