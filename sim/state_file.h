// The state file: the settings and position ":FFPOWER#" saves, read back by the next run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "controller_settings.h"

namespace merovan::sim {

/// One "key value" line per setting; the description is quoted and escaped so its spaces survive.
std::string formatStateFile(const ControllerState& state);

/// Every key exactly once and every value valid, or std::nullopt.
std::optional<ControllerState> parseStateFile(std::string_view text);

enum class LoadResult { Loaded, Missing, Unreadable };

/// Reads `path` into `state`; a missing file leaves it as it is.
LoadResult loadStateFile(const std::filesystem::path& path, ControllerState& state);

/// Replaces the file in one step (written beside it, then renamed), so a crash never leaves half a file.
bool saveStateFile(const std::filesystem::path& path, const ControllerState& state);

}  // namespace merovan::sim
