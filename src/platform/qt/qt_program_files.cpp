// The program's folder and its two files, with standard file streams.
#include "platform/qt/qt_program_files.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

namespace merovan::platform::qt {

QtProgramFiles::QtProgramFiles()
    : folder_(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()) {}

QtProgramFiles::QtProgramFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path QtProgramFiles::programFolder() const {
  return folder_;
}

bool QtProgramFiles::writeWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream file(folder_ / name, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

bool QtProgramFiles::openTrace(const std::string& name) {
  closeTrace();
  trace_.open(folder_ / name, std::ios::binary | std::ios::trunc);
  return trace_.is_open();
}

bool QtProgramFiles::appendTrace(std::string_view bytes) {
  if (!trace_.is_open()) return false;
  trace_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Each line reaches the file at once, so that a trace ends where the program did.
  trace_.flush();
  if (trace_.good()) return true;
  trace_.clear();
  return false;
}

void QtProgramFiles::closeTrace() {
  if (trace_.is_open()) trace_.close();
  trace_.clear();
}

}  // namespace merovan::platform::qt
