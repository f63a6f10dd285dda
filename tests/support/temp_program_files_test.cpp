// Temporary program files are real files in a folder of their own, read back exactly, removed at the end.
#include "support/temp_program_files.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace merovan::testing {
namespace {

using namespace std::string_literals;

// These tests write through the fake and check the result on the real disk, by readFile() or
// std::filesystem. They cover the folder's lifetime, whole files, the trace from open to close,
// simulated write failure and refused names. Steps that later checks build on are mostly ASSERTs,
// so a test stops there instead of failing again further down.
TEST(TempProgramFilesTest, EachInstanceHasItsOwnFolderRemovedWithIt) {
  std::filesystem::path kept;
  {
    TempProgramFiles first;
    TempProgramFiles second;
    EXPECT_NE(first.programFolder(), second.programFolder());
    EXPECT_TRUE(std::filesystem::is_directory(first.programFolder()));
    EXPECT_TRUE(std::filesystem::is_empty(first.programFolder()));
    ASSERT_TRUE(first.writeWholeFile("Merovan.ini", "COM3\r\n"));
    // Copied out, because the folder's absence can be checked only after first is destroyed.
    kept = first.programFolder();
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempProgramFilesTest, WholeFilesAreWrittenByteForByteAndReplaced) {
  TempProgramFiles files;
  // The s suffix keeps the full length, so the zero byte in the middle does not end the string.
  const std::string bytes = "COM3\r\n\0COM12\r\n\xFF"s;
  // 27 bytes against the 15 that replace them, so leftovers would show if the file were not
  // truncated.
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", "an older and longer content"));
  ASSERT_TRUE(files.writeWholeFile("Merovan.ini", bytes));
  EXPECT_EQ(files.readFile("Merovan.ini"), bytes);
  EXPECT_TRUE(std::filesystem::exists(files.programFolder() / "Merovan.ini"));
  EXPECT_EQ(files.readFile("Missing.ini"), std::nullopt);
}

TEST(TempProgramFilesTest, TheTraceIsEmptiedOnOpenAppendedAndClosed) {
  TempProgramFiles files;
  ASSERT_TRUE(files.writeWholeFile("LogFile.ini", "from an earlier run"));
  EXPECT_FALSE(files.appendTrace("not open"));
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  EXPECT_TRUE(files.traceIsOpen());
  EXPECT_TRUE(files.appendTrace(":F6ASKP0#       12:00:00.000\r\n"));
  // Read while the trace is still open, which works because appendTrace() flushes.
  EXPECT_EQ(files.readFile("LogFile.ini"), ":F6ASKP0#       12:00:00.000\r\n");
  EXPECT_TRUE(files.appendTrace("second\r\n"));
  files.closeTrace();
  EXPECT_FALSE(files.traceIsOpen());
  EXPECT_FALSE(files.appendTrace("after close"));
  files.closeTrace();  // harmless when closed
  EXPECT_EQ(files.readFile("LogFile.ini"), ":F6ASKP0#       12:00:00.000\r\nsecond\r\n");
}

TEST(TempProgramFilesTest, AnUnwritableFolderReportsEveryWriteAsFailed) {
  TempProgramFiles files;
  ASSERT_TRUE(files.openTrace("LogFile.ini"));
  files.failWrites();
  EXPECT_FALSE(files.writeWholeFile("Merovan.ini", "COM3"));
  EXPECT_FALSE(files.appendTrace("line"));
  // Refused, yet it closes the first trace on the way, as openTrace() does that before its checks.
  EXPECT_FALSE(files.openTrace("Other.ini"));
  EXPECT_EQ(files.readFile("Merovan.ini"), std::nullopt);
  // Empty, not std::nullopt: openTrace() had created the file before writes were made to fail.
  EXPECT_EQ(files.readFile("LogFile.ini"), "");
}

TEST(TempProgramFilesTest, ANameWithAFolderPartIsAFaultAndWritesNothing) {
  TempProgramFiles files;
  for (const std::string name : {"/Merovan.ini", "sub/Merovan.ini", "../Merovan.ini", "", ".."}) {
    // Starts true, so the false checked below must come from writeWholeFile().
    bool written = true;
    EXPECT_NONFATAL_FAILURE(written = files.writeWholeFile(name, "COM3"),
                            "not a plain file name in the program folder");
    EXPECT_FALSE(written) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(files.programFolder()));
}

}  // namespace
}  // namespace merovan::testing
