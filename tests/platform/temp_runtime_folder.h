// A private runtime folder for one test: XDG_RUNTIME_DIR points at it while the test runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace merovan::testing {

class TempRuntimeFolder {
 public:
  TempRuntimeFolder() {
    // An unset variable and one set to an empty string stay distinct, since previous_ is filled
    // only when getenv finds a value.
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) previous_ = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "merovan-runtime-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so pattern is the folder's real name only
    // after the call succeeds.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  // A copy would restore the variable and delete the folder a second time.
  TempRuntimeFolder(const TempRuntimeFolder&) = delete;
  TempRuntimeFolder& operator=(const TempRuntimeFolder&) = delete;
  ~TempRuntimeFolder() {
    if (previous_) {
      ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path registryFolder() const { return path_ / "merovan-ports"; }

 private:
  std::filesystem::path path_;
  std::optional<std::string> previous_;
};

}  // namespace merovan::testing
