// Files the user chooses to write: the save dialog and the write itself.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace merovan::platform {

class ExportFiles {
 public:
  virtual ~ExportFiles() = default;

  /// Asks, in a modal dialog, where to save a file; `suggestedName` is offered and `filter` lists the
  /// kinds of file ("CSV files (*.csv)"). Texts are UTF-8. std::nullopt when the user cancels.
  virtual std::optional<std::filesystem::path> askSavePath(const std::string& title,
                                                           const std::string& suggestedName,
                                                           const std::string& filter) = 0;

  /// Creates or empties the file at `path` and writes `bytes` as they are, in one go; false when the
  /// file cannot be written.
  virtual bool writeFile(const std::filesystem::path& path, std::string_view bytes) = 0;
};

}  // namespace merovan::platform
