// Program files for tests: a fresh temporary program folder, really written, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/program_files.h"

namespace merovan::testing {

/// Each instance makes its own folder under the system's temporary folder and removes it, with
/// everything in it, when destroyed. Names must be plain file names in that folder: a name with a
/// folder part is a fault of the program, reported to the test and refused, so that no test writes
/// outside its folder.
class TempProgramFiles final : public platform::ProgramFiles {
 public:
  TempProgramFiles();
  ~TempProgramFiles() override;
  TempProgramFiles(const TempProgramFiles&) = delete;
  TempProgramFiles& operator=(const TempProgramFiles&) = delete;

  std::filesystem::path programFolder() const override { return folder_; }
  bool writeWholeFile(const std::string& name, std::string_view bytes) override;
  bool openTrace(const std::string& name) override;
  bool appendTrace(std::string_view bytes) override;
  void closeTrace() override { trace_.close(); }

  /// Makes the folder behave as one that cannot be written: every later write reports false and
  /// writes nothing. (Permissions would not stop a test run as root.)
  void failWrites(bool fails = true) { failWrites_ = fails; }

  /// The whole content of a file in the folder; std::nullopt when there is none.
  std::optional<std::string> readFile(const std::string& name) const;
  bool traceIsOpen() const { return trace_.is_open(); }

 private:
  std::optional<std::filesystem::path> pathOf(const std::string& name) const;

  std::filesystem::path folder_;
  std::ofstream trace_;
  bool failWrites_ = false;
};

}  // namespace merovan::testing
