// The save dialog on QFileDialog, and the write with a standard file stream.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_export_files.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <fstream>

namespace merovan::platform::qt {

// Saving takes two separate calls: the first only asks and returns the chosen path, or nothing on
// cancel, and the second writes the bytes to whatever path its caller passes.
std::optional<std::filesystem::path> QtExportFiles::askSavePath(const std::string& title,
                                                                const std::string& suggestedName,
                                                                const std::string& filter) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                     QString::fromStdString(suggestedName), QString::fromStdString(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const std::filesystem::path suggested(suggestedName);
  // The suffix is set without its dot: "log.csv" gives ".csv", then "csv". A name with no
  // extension must skip this, since substr(1) on an empty string throws.
  if (suggested.has_extension())
    dialog.setDefaultSuffix(QString::fromStdString(suggested.extension().string().substr(1)));
  HandlerGate::Hold hold(*gate_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

bool QtExportFiles::writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; a check before it
  // could report success too early.
  file.close();
  return !file.fail();
}

}  // namespace merovan::platform::qt
