// The program's folder and its two files, written so that neither is ever left half written, and the
// user's state folder where the program's folder cannot be written.
#include "platform/qt/qt_program_files.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

#include "platform/file_writes.h"
#include "platform/qt/state_folder.h"

namespace merovan::platform::qt {

namespace {

// The user's state folder, made when it is missing; std::nullopt when there is none to be had.
std::optional<std::filesystem::path> madeStateFolder() {
  std::optional<std::filesystem::path> folder = userStateFolder();
  if (!folder || !makeFolderForUser(*folder)) return std::nullopt;
  return folder;
}

}  // namespace

QtProgramFiles::QtProgramFiles()
    : folder_(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()) {}

QtProgramFiles::QtProgramFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path QtProgramFiles::programFolder() const {
  return folder_;
}

// Writing the file itself is the test of the folder: no probe file is left behind, and the answer holds
// for whoever runs the program, root included, for folders that are not there at all and for a disk
// that is full. Where the program folder fails, its old file stays as it was.
bool QtProgramFiles::writeWholeFile(const std::string& name, std::string_view bytes) {
  if (replaceWholeFile(folder_ / name, bytes)) return true;
  const std::optional<std::filesystem::path> stateFolder = madeStateFolder();
  return stateFolder && replaceWholeFile(*stateFolder / name, bytes);
}

bool QtProgramFiles::openTrace(const std::string& name) {
  closeTrace();
  trace_ = openEmptiedForAppending(folder_ / name);
  if (trace_) return true;
  if (const std::optional<std::filesystem::path> stateFolder = madeStateFolder())
    trace_ = openEmptiedForAppending(*stateFolder / name);
  return trace_.has_value();
}

// Each line reaches the file at once, so that a trace ends where the program did, and whole: a line
// that a full disk cuts short is taken back rather than left to be followed by the next one.
bool QtProgramFiles::appendTrace(std::string_view bytes) {
  return trace_ && appendWhole(*trace_, bytes);
}

void QtProgramFiles::closeTrace() {
  trace_.reset();
}

}  // namespace merovan::platform::qt
