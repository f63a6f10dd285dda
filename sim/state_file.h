// The state file: the settings ":FFPOWER#" saves, read back by the next run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "controller_settings.h"

namespace merovan::sim {

/// One "key value" line per setting; the description is quoted and escaped so its spaces survive.
std::string formatStateFile(const ControllerSettings& settings);

/// Every key exactly once and every value valid, or std::nullopt.
std::optional<ControllerSettings> parseStateFile(std::string_view text);

enum class LoadResult { Loaded, Missing, Unreadable };

/// Reads `path` into `settings`; a missing file leaves them as they are.
LoadResult loadStateFile(const std::filesystem::path& path, ControllerSettings& settings);

/// Replaces the file in one step (written beside it, then renamed), so a crash never leaves half a file.
bool saveStateFile(const std::filesystem::path& path, const ControllerSettings& settings);

}  // namespace merovan::sim
