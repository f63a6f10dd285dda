// The program's folder and its two files, with standard file streams, and the user's state folder where
// the program's folder cannot be written.
#pragma once

#include <fstream>

#include "platform/program_files.h"

namespace merovan::platform::qt {

/// Files are written in binary mode, byte for byte. The program folder is the executable's own folder,
/// or a given one. Each write and each opening of the trace tries it first and, when the file cannot be
/// created there (an installed program's folder), goes to userStateFolder() instead, making that folder
/// when it is missing.
class QtProgramFiles final : public ProgramFiles {
 public:
  QtProgramFiles();
  explicit QtProgramFiles(std::filesystem::path folder);

  std::filesystem::path programFolder() const override;
  bool writeWholeFile(const std::string& name, std::string_view bytes) override;
  bool openTrace(const std::string& name) override;
  bool appendTrace(std::string_view bytes) override;
  void closeTrace() override;

 private:
  /// Opens `file` on `name` emptied, in the program folder or else in the state folder.
  bool openEmptied(std::ofstream& file, const std::string& name) const;

  std::filesystem::path folder_;
  std::ofstream trace_;
};

}  // namespace merovan::platform::qt
