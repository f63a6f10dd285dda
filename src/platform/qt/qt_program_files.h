// The program's folder and its two files, with standard file streams.
#pragma once

#include <fstream>

#include "platform/program_files.h"

namespace merovan::platform::qt {

/// Files are written in binary mode, byte for byte. The folder is the executable's own folder, or a
/// given one.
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
  std::ofstream trace_;
};

}  // namespace merovan::platform::qt
