// Where running simulators register their pseudo-terminals so that the port lists show them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merovan::platform {

/// Simulated ports take the COM numbers after the last real one, as far as two digits reach.
inline constexpr int firstRegisteredComNumber = 97;
inline constexpr int lastRegisteredComNumber = 99;

struct PortRegistration {
  int comNumber = 0;
  std::string devicePath;
};

/// The current user's registry folder: $XDG_RUNTIME_DIR/merovan-ports when that is set, else
/// /tmp/merovan-ports-<uid>. Created with owner-only access; a folder owned by another user or open
/// to others is not used.
std::optional<std::filesystem::path> portRegistryFolder();

/// Claims the first free COM number for `devicePath` on behalf of this process and returns it;
/// std::nullopt when every number is taken or the registry cannot be written.
std::optional<int> registerPort(std::string_view devicePath);

/// Removes this process's registration of `comNumber`.
void unregisterPort(int comNumber);

/// Registrations of processes still running, by COM number; those of ended processes are dropped.
std::vector<PortRegistration> registeredPorts();
std::optional<std::string> registeredDevice(int comNumber);

}  // namespace merovan::platform
