// The program's folder and its two files, written so that neither is ever left half written, and the
// user's state folder where the program's folder cannot be written.
#pragma once

#include <optional>

#include "platform/file_descriptor.h"
#include "platform/program_files.h"

namespace merovan::platform::qt {

/// Files are written byte for byte. The program folder is the executable's own folder, or a given one.
/// Each write and each opening of the trace tries it first and, when the file cannot be written there
/// (an installed program's folder, a full disk), goes to userStateFolder() instead, making that folder
/// when it is missing. A whole file replaces the old one by a rename (replaceWholeFile); the trace is
/// appended to line by line (appendWhole).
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
  std::filesystem::path folder_;
  std::optional<Descriptor> trace_;
};

}  // namespace merovan::platform::qt
