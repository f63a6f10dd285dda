// The simulator port registry: one file per COM number in a folder only the current user can use.
#include "platform/port_registry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <utility>
#include <variant>

#include "platform/file_descriptor.h"

namespace merovan::platform {

namespace {

// An entry file holds "<pid>\n<device path>\n"; anything else is not an entry of ours.
constexpr std::size_t longestEntry = 4096;

std::string decimalText(long long value) {
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), result.ptr);
}

std::string entryName(int comNumber) {
  return "COM" + decimalText(comNumber);
}

bool isRegisteredComNumber(int comNumber) {
  return comNumber >= firstRegisteredComNumber && comNumber <= lastRegisteredComNumber;
}

// Only a plain absolute path below /dev/ names a device: no empty, "." or ".." parts that could lead
// elsewhere, and no line break that would break the entry format.
bool isRegistrableDevicePath(std::string_view path) {
  constexpr std::string_view devFolder = "/dev/";
  if (!path.starts_with(devFolder) || path.size() >= longestEntry) return false;
  std::string_view rest = path.substr(devFolder.size());
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (c == '\0' || c == '\n') return false;
    }
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

std::filesystem::path registryFolderPath() {
  const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
  // A relative runtime folder is not a valid setting and is ignored, as the base directory rules ask.
  if (runtimeFolder != nullptr && runtimeFolder[0] == '/') {
    return std::filesystem::path(runtimeFolder) / "merovan-ports";
  }
  return std::filesystem::path("/tmp") / ("merovan-ports-" + decimalText(::geteuid()));
}

// Opens the registry folder, creating it owner-only. The checks run on the opened folder itself, so a
// folder swapped in after the check cannot be used; a symbolic link in its place is refused.
std::optional<Descriptor> openRegistryFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (descriptor.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0) return std::nullopt;
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) return std::nullopt;
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) return std::nullopt;
  return descriptor;
}

// The registry folder, held under an exclusive lock so that looking at an entry and claiming or
// dropping it is one step for every process that uses the registry.
std::optional<Descriptor> lockRegistry() {
  std::optional<Descriptor> folder = openRegistryFolder(registryFolderPath());
  if (!folder) return std::nullopt;
  while (::flock(folder->get(), LOCK_EX) != 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return folder;
}

struct Missing {};
struct Unusable {};
struct Entry {
  long long pid = 0;
  std::string devicePath;
};
using EntryState = std::variant<Missing, Unusable, Entry>;

std::optional<Entry> parseEntry(std::string_view text) {
  const std::size_t pidEnd = text.find('\n');
  if (pidEnd == std::string_view::npos || !text.ends_with('\n')) return std::nullopt;
  long long pid = 0;
  const std::string_view pidText = text.substr(0, pidEnd);
  const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (error != std::errc{} || end != pidText.data() + pidText.size() || pid <= 0) return std::nullopt;
  const std::string_view path = text.substr(pidEnd + 1, text.size() - pidEnd - 2);
  if (!isRegistrableDevicePath(path)) return std::nullopt;
  return Entry{pid, std::string(path)};
}

EntryState readEntry(int folder, const std::string& name) {
  Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return errno == ENOENT ? EntryState{Missing{}} : EntryState{Unusable{}};
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return Unusable{};
  std::array<char, longestEntry + 1> buffer{};
  std::size_t length = 0;
  while (length < buffer.size()) {
    const ssize_t count = ::read(file.get(), buffer.data() + length, buffer.size() - length);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Unusable{};
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
  }
  std::optional<Entry> entry = parseEntry(std::string_view(buffer.data(), length));
  if (!entry) return Unusable{};
  return *entry;
}

bool processRuns(long long pid) {
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool isLiveEntry(const EntryState& state) {
  const Entry* entry = std::get_if<Entry>(&state);
  return entry != nullptr && processRuns(entry->pid);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

enum class Claim { Taken, Busy, Failed };

// O_EXCL makes the claim atomic even for a process that does not take the lock.
Claim claimEntry(int folder, const std::string& name, std::string_view devicePath) {
  Descriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) return errno == EEXIST ? Claim::Busy : Claim::Failed;
  std::string content = decimalText(::getpid());
  content += '\n';
  content += devicePath;
  content += '\n';
  if (!writeAll(file.get(), content)) {
    ::unlinkat(folder, name.c_str(), 0);
    return Claim::Failed;
  }
  return Claim::Taken;
}

}  // namespace

std::optional<std::filesystem::path> portRegistryFolder() {
  std::filesystem::path folder = registryFolderPath();
  if (!openRegistryFolder(folder)) return std::nullopt;
  return folder;
}

std::optional<int> registerPort(std::string_view devicePath) {
  if (!isRegistrableDevicePath(devicePath)) return std::nullopt;
  const std::optional<Descriptor> folder = lockRegistry();
  if (!folder) return std::nullopt;
  for (int comNumber = firstRegisteredComNumber; comNumber <= lastRegisteredComNumber; ++comNumber) {
    const std::string name = entryName(comNumber);
    const EntryState state = readEntry(folder->get(), name);
    if (isLiveEntry(state)) continue;
    if (!std::holds_alternative<Missing>(state)) ::unlinkat(folder->get(), name.c_str(), 0);
    const Claim claim = claimEntry(folder->get(), name, devicePath);
    if (claim == Claim::Taken) return comNumber;
    if (claim == Claim::Failed) return std::nullopt;
  }
  return std::nullopt;
}

void unregisterPort(int comNumber) {
  if (!isRegisteredComNumber(comNumber)) return;
  const std::optional<Descriptor> folder = lockRegistry();
  if (!folder) return;
  const std::string name = entryName(comNumber);
  const EntryState state = readEntry(folder->get(), name);
  const Entry* entry = std::get_if<Entry>(&state);
  if (entry != nullptr && entry->pid == ::getpid()) ::unlinkat(folder->get(), name.c_str(), 0);
}

std::vector<PortRegistration> registeredPorts() {
  std::vector<PortRegistration> registrations;
  const std::optional<Descriptor> folder = lockRegistry();
  if (!folder) return registrations;
  for (int comNumber = firstRegisteredComNumber; comNumber <= lastRegisteredComNumber; ++comNumber) {
    const std::string name = entryName(comNumber);
    EntryState state = readEntry(folder->get(), name);
    if (std::holds_alternative<Missing>(state)) continue;
    if (isLiveEntry(state)) {
      registrations.push_back({comNumber, std::move(std::get<Entry>(state).devicePath)});
    } else {
      ::unlinkat(folder->get(), name.c_str(), 0);
    }
  }
  return registrations;
}

std::optional<std::string> registeredDevice(int comNumber) {
  if (!isRegisteredComNumber(comNumber)) return std::nullopt;
  for (PortRegistration& registration : registeredPorts()) {
    if (registration.comNumber == comNumber) return std::move(registration.devicePath);
  }
  return std::nullopt;
}

}  // namespace merovan::platform
