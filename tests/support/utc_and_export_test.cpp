// The test clock's UTC time and the scripted save dialog.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/scripted_export_files.h"
#include "support/virtual_clock.h"

namespace merovan::testing {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// VirtualClock's UTC time is checked as a base plus the virtual time gone by, with wait() and
// advance() both moving it. ScriptedExportFiles is then checked for its answers and recorded
// questions, and for real writes, one that works and one that fails. The export tests need a clock
// too, since it stamps the questions.
TEST(VirtualUtcTest, UtcFollowsVirtualTimeFromItsBase) {
  VirtualClock clock;
  EXPECT_EQ(clock.utcNow(), sys_days{year{2024} / January / 1});
  clock.wait(90'061'001ms);  // 1 day, 1 h, 1 min, 1 s, 1 ms
  EXPECT_EQ(clock.utcNow(), sys_days{year{2024} / January / 2} + 1h + 1min + 1s + 1ms);
  // The base stands for virtual time zero, not for now: 17 May 21:00 plus the 1 day, 1 h, 1 min, 1
  // s and 1 ms already gone gives 18 May 22:01:01.001.
  clock.setUtcBase(sys_days{year{2024} / May / 17} + 21h);
  EXPECT_EQ(clock.utcNow(), sys_days{year{2024} / May / 18} + 22h + 1min + 1s + 1ms);
  clock.advance(500ms);
  EXPECT_EQ(clock.utcNow(), sys_days{year{2024} / May / 18} + 22h + 1min + 1s + 501ms);
}

TEST(ScriptedExportFilesTest, AnswersFromTheScriptThenCancels) {
  VirtualClock clock;
  ScriptedExportFiles files(clock);
  files.queueAnswer(std::filesystem::path("/tmp/a.csv"));
  files.queueAnswer(std::nullopt);
  EXPECT_EQ(files.askSavePath("T", "n.csv", "F"), std::filesystem::path("/tmp/a.csv"));
  clock.wait(7ms);
  EXPECT_EQ(files.askSavePath("T2", "m.csv", "G"), std::nullopt);
  // The answer before was a scripted cancel; this one comes from the empty queue, and the caller
  // cannot tell them apart.
  EXPECT_EQ(files.askSavePath("T3", "k.csv", "H"), std::nullopt);
  EXPECT_EQ(files.asked(),
            (std::vector<AskedSavePath>{
                {"T", "n.csv", "F", 0ms}, {"T2", "m.csv", "G", 7ms}, {"T3", "k.csv", "H", 7ms}}));
}

TEST(ScriptedExportFilesTest, WritesForRealAndTellsAFailure) {
  VirtualClock clock;
  ScriptedExportFiles files(clock);
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "scripted_export.csv";
  ASSERT_TRUE(files.writeFile(path, "x,y\r\n"));
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_EQ(bytes.str(), "x,y\r\n");
  // std::ofstream does not create missing folders, so opening this path fails.
  const std::filesystem::path nowhere = path.parent_path() / "no such folder" / "e.csv";
  EXPECT_FALSE(files.writeFile(nowhere, "x"));
  EXPECT_EQ(files.writes(), (std::vector<std::filesystem::path>{path, nowhere}));
  // The file lies outside any folder that a fake removes, so the test deletes it itself.
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace merovan::testing
