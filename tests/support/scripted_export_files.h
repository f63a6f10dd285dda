// The save dialog for tests: every question recorded and answered from a script; files really written.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/export_files.h"

namespace merovan::testing {

/// One save dialog as the program showed it, with the virtual time it was shown at.
struct AskedSavePath {
  std::string title;
  std::string suggestedName;
  std::string filter;
  std::chrono::milliseconds at{0};
  friend bool operator==(const AskedSavePath&, const AskedSavePath&) = default;
};

/// Answers each dialog with the next scripted path, or as cancelled (std::nullopt) once the script
/// is empty. writeFile() writes for real, so that a test can read the bytes back, or give a path
/// that cannot be written.
class ScriptedExportFiles final : public platform::ExportFiles {
 public:
  explicit ScriptedExportFiles(const platform::Clock& clock) : clock_(clock) {}

  std::optional<std::filesystem::path> askSavePath(const std::string& title, const std::string& suggestedName,
                                                   const std::string& filter) override;
  bool writeFile(const std::filesystem::path& path, std::string_view bytes) override;

  void queueAnswer(std::optional<std::filesystem::path> path) { answers_.push_back(std::move(path)); }

  const std::vector<AskedSavePath>& asked() const { return asked_; }
  /// Paths given to writeFile(), those that could not be written too.
  const std::vector<std::filesystem::path>& writes() const { return writes_; }

 private:
  const platform::Clock& clock_;
  std::deque<std::optional<std::filesystem::path>> answers_;
  std::vector<AskedSavePath> asked_;
  std::vector<std::filesystem::path> writes_;
};

}  // namespace merovan::testing
