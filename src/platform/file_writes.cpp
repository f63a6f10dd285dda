// Writing files so that a kill or a full disk never leaves one half written: whole replacement and
// whole-line appends.
#include "platform/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace merovan::platform {

namespace {

namespace fs = std::filesystem;

constexpr mode_t newFileMode = 0666;  // less the umask, as for any file a program creates
constexpr mode_t permissionBits = 07777;
constexpr int temporaryNameAttempts = 16;
constexpr std::string_view suffixLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int suffixLength = 6;

// Goes on after short writes and interruptions; false at the first error.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string randomSuffix() {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, suffixLetters.size() - 1);
  std::string suffix;
  for (int i = 0; i < suffixLength; ++i) suffix += suffixLetters[letter(generator)];
  return suffix;
}

struct TemporaryFile {
  Descriptor file;
  fs::path path;
};

// A file of a fresh name beside `target`, made by this call alone (O_EXCL), so that two programs
// replacing the same file never write into one new file.
std::optional<TemporaryFile> createBeside(const fs::path& target) {
  const std::string prefix = "." + target.filename().string() + ".";
  for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
    fs::path path = target.parent_path() / (prefix + randomSuffix());
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode));
    if (file.get() >= 0) return TemporaryFile{std::move(file), std::move(path)};
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

fs::path throughLinks(const fs::path& path) {
  std::error_code error;
  fs::path target = fs::canonical(path, error);
  return error ? path : target;
}

// The bytes in the new file, its permissions those of the file it replaces, all of it on the disk:
// a file system that reports a full disk only when the data leave the cache says so at fsync or close.
bool fillTemporary(TemporaryFile& temporary, const fs::path& target, std::string_view bytes) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(temporary.file.get(), old.st_mode & permissionBits) != 0)
    return false;
  const bool filled = writeAll(temporary.file.get(), bytes) && ::fsync(temporary.file.get()) == 0;
  return temporary.file.close() && filled;
}

}  // namespace

bool replaceWholeFile(const fs::path& path, std::string_view bytes) {
  const fs::path target = throughLinks(path);
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return false;
  std::optional<TemporaryFile> temporary = createBeside(target);
  if (!temporary) return false;
  if (fillTemporary(*temporary, target, bytes) && ::rename(temporary->path.c_str(), target.c_str()) == 0)
    return true;
  ::unlink(temporary->path.c_str());
  return false;
}

std::optional<Descriptor> openEmptiedForAppending(const fs::path& path) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, newFileMode));
  if (file.get() < 0) return std::nullopt;
  return file;
}

bool appendWhole(const Descriptor& file, std::string_view bytes) {
  const off_t end = ::lseek(file.get(), 0, SEEK_END);
  if (end < 0) return false;
  if (writeAll(file.get(), bytes)) return true;
  // A failed truncation leaves the part that was written; there is nothing better left to do.
  [[maybe_unused]] const int takenBack = ::ftruncate(file.get(), end);
  return false;
}

}  // namespace merovan::platform
