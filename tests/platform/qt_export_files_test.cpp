// The real UTC clock and export writes: the calendar time Qt gives, the bytes as they are, a file that
// cannot be written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDateTime>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_export_files.h"

namespace merovan::platform::qt {
namespace {

TEST(QtUtcClockTest, UtcNowIsTheCalendarTime) {
  QtClock clock;
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  const qint64 utc = clock.utcNow().time_since_epoch().count();
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  EXPECT_GE(utc, before);
  EXPECT_LE(utc, after);
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(QtExportFilesTest, WritesTheBytesAsTheyAreAndReplacesAnOldFile) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "qt_export_files_test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "history.csv";
  { std::ofstream(path) << "an older and longer file than the one written now\n"; }
  QtExportFiles files(std::make_shared<HandlerGate>());
  constexpr char written[] = "a,b\r\n1.5,\xC2\xB0\r\n\0x";
  const std::string bytes(written, sizeof written - 1);
  ASSERT_TRUE(files.writeFile(path, bytes));
  EXPECT_EQ(fileBytes(path), bytes);
  EXPECT_FALSE(files.writeFile(folder / "no such folder" / "history.csv", "x"));
  EXPECT_FALSE(files.writeFile(folder, "x"));  // a folder is no file
  // A full disk takes the file but not its bytes.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(files.writeFile("/dev/full", bytes));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace merovan::platform::qt
