// The program's folder and its two files, with standard file streams, and the user's state folder where
// the program's folder cannot be written.
#include "platform/qt/qt_program_files.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

#include "platform/qt/state_folder.h"

namespace merovan::platform::qt {

namespace {

constexpr std::ios::openmode emptiedForWriting = std::ios::binary | std::ios::trunc;

}  // namespace

QtProgramFiles::QtProgramFiles()
    : folder_(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()) {}

QtProgramFiles::QtProgramFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path QtProgramFiles::programFolder() const {
  return folder_;
}

// Creating the file itself is the test of the folder: no probe file is left behind, and the answer holds
// for whoever runs the program, root included, and for folders that are not there at all.
bool QtProgramFiles::openEmptied(std::ofstream& file, const std::string& name) const {
  file.open(folder_ / name, emptiedForWriting);
  if (file.is_open()) return true;
  file.clear();
  const std::optional<std::filesystem::path> stateFolder = userStateFolder();
  if (!stateFolder || !makeFolderForUser(*stateFolder)) return false;
  file.open(*stateFolder / name, emptiedForWriting);
  return file.is_open();
}

bool QtProgramFiles::writeWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream file;
  if (!openEmptied(file, name)) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

bool QtProgramFiles::openTrace(const std::string& name) {
  closeTrace();
  return openEmptied(trace_, name);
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
