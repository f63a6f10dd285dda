// The user's state folder for this program, by the XDG Base Directory rules, and making it.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace merovan::platform::qt {

namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> userStateFolder() {
  if (const auto stateHome = absoluteFromEnvironment("XDG_STATE_HOME")) return *stateHome / "merovan";
  if (const auto home = absoluteFromEnvironment("HOME")) return *home / ".local" / "state" / "merovan";
  return std::nullopt;
}

bool makeFolderForUser(const std::filesystem::path& folder) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    // A part that is there already, as a folder or not, is left as it is; the last check tells.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

}  // namespace merovan::platform::qt
