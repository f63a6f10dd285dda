// The user's state folder for this program, by the XDG Base Directory rules, and making it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace merovan::platform::qt {

/// "$XDG_STATE_HOME/merovan", or "$HOME/.local/state/merovan" when XDG_STATE_HOME is unset, empty or
/// not an absolute path (the rules say to ignore a relative one); std::nullopt when HOME is not an
/// absolute path either. Read from the environment on each call; nothing is made.
std::optional<std::filesystem::path> userStateFolder();

/// Makes `folder` and any missing folders above it, each with mode 0700 (before the umask) as the rules
/// ask; folders that exist keep their mode. True when `folder` is a folder afterwards.
bool makeFolderForUser(const std::filesystem::path& folder);

}  // namespace merovan::platform::qt
