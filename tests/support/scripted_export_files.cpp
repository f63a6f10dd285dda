// The save dialog for tests: every question recorded and answered from a script; files really written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_export_files.h"

#include <fstream>

namespace merovan::testing {

// A question is logged with the clock's time before the script is looked at, so a dialog that ends
// as cancelled still shows up in asked(), while writes take no part in the script and are logged
// apart.
std::optional<std::filesystem::path> ScriptedExportFiles::askSavePath(const std::string& title,
                                                                      const std::string& suggestedName,
                                                                      const std::string& filter) {
  asked_.push_back(AskedSavePath{title, suggestedName, filter, clock_.now()});
  if (answers_.empty()) return std::nullopt;
  std::optional<std::filesystem::path> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

bool ScriptedExportFiles::writeFile(const std::filesystem::path& path, std::string_view bytes) {
  writes_.push_back(path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a late disk error is in the stream state before
  // fail() is read.
  file.close();
  return !file.fail();
}

}  // namespace merovan::testing
