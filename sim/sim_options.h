// The simulator's command line: what each option sets, and the --help text that documents them all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fault_options.h"
#include "temperature_sensor.h"

namespace merovan::sim {

struct SimOptions {
  bool showHelp = false;
  bool showVersion = false;
  std::optional<std::filesystem::path> stateFile;
  std::optional<std::filesystem::path> logFile;
  std::optional<std::filesystem::path> device;  ///< a real serial line instead of a pseudo-terminal
  bool registerPort = true;
  std::optional<std::string> identityCode;
  std::uint32_t seed = 1;
  TemperatureSetup temperature;
  FaultOptions faults;
};

/// Reads the arguments after the program name; "--name value" and "--name=value" both work. Returns the
/// options, or a message naming the first argument that is wrong.
std::variant<SimOptions, std::string> parseSimOptions(const std::vector<std::string>& arguments);

std::string simHelpText();

/// "merovan-sim" and the project's version, as --version prints it.
std::string simVersionText();

/// Every option name the parser takes, "--help" included.
std::vector<std::string> simOptionNames();

}  // namespace merovan::sim
