// QtProgramFiles: whole files and the trace byte for byte, and a folder that cannot be written.
#include "platform/qt/qt_program_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <fstream>
#include <iterator>

#include "temp_runtime_folder.h"

namespace merovan::platform::qt {
namespace {

using namespace std::string_literals;

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QtProgramFilesTest : public ::testing::Test {
 protected:
  testing::TempRuntimeFolder folder;
  QtProgramFiles files{folder.path()};
};

TEST_F(QtProgramFilesTest, TheProgramFolderIsTheExecutablesFolder) {
  EXPECT_EQ(QtProgramFiles().programFolder(),
            std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
  EXPECT_EQ(files.programFolder(), folder.path());
}

TEST_F(QtProgramFilesTest, AWholeFileHoldsExactlyTheBytesOfTheLastWrite) {
  const std::string bytes = "COM5\r\nXR21V1410 USB UART (COM97)\r\n\0\xff\n"s;
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", bytes));
  EXPECT_EQ(contentOf(folder.path() / "Merovan.ini"), bytes);
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "COM1\r\n"));
  EXPECT_EQ(contentOf(folder.path() / "Merovan.ini"), "COM1\r\n");
}

TEST_F(QtProgramFilesTest, TheTraceStartsEmptyAndEachAppendReachesTheFileAtOnce) {
  std::ofstream(folder.path() / "LogFile.ini") << "an earlier run\n";
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  EXPECT_EQ(contentOf(folder.path() / "LogFile.ini"), "");
  ASSERT_TRUE(files.appendTrace("Format ','\r\n"));
  EXPECT_EQ(contentOf(folder.path() / "LogFile.ini"), "Format ','\r\n");
  ASSERT_TRUE(files.appendTrace(":FVERSIO#\r\n"));
  files.closeTrace();
  files.closeTrace();
  EXPECT_EQ(contentOf(folder.path() / "LogFile.ini"), "Format ','\r\n:FVERSIO#\r\n");
  EXPECT_FALSE(files.appendTrace("after closing\r\n"));
}

TEST_F(QtProgramFilesTest, AFolderThatCannotBeWrittenReportsFalseOnly) {
  // Below a plain file nothing can be created, whoever runs the test.
  std::ofstream(folder.path() / "plain") << "x";
  QtProgramFiles unwritable(folder.path() / "plain" / "folder");
  EXPECT_FALSE(unwritable.writeWholeFile("Merovan.ini", "COM1\r\n"));
  EXPECT_FALSE(unwritable.openTrace("LogFile.ini"));
  EXPECT_FALSE(unwritable.appendTrace("line\r\n"));
  unwritable.closeTrace();
}

}  // namespace
}  // namespace merovan::platform::qt
