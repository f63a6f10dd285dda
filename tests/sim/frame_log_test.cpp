// Frame log lines: local time, the controller's clock, what the line is, the bytes kept printable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "frame_log.h"

namespace merovan::sim {
namespace {

using namespace std::chrono_literals;

// Log entries and a note are formatted with one fixed wall time, and the complete lines are
// compared, so spacing counts as much as content. Lines show local time, so SetUp switches the
// process to UTC before each test and the expected text holds on a machine in any zone.
class FrameLogLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // 2024-05-17 21:04:09.118 UTC
  const std::chrono::system_clock::time_point wallTime{std::chrono::seconds(1715979849) + 118ms};
};

TEST_F(FrameLogLines, ShowTimeClockKindAndBytes) {
  struct Case {
    LogEntry entry;
    std::string_view line;
  };
  // The clock is right-aligned in ten columns and the kind padded to eleven, so the bytes start in
  // the same column. In the last row a backslash is doubled, which keeps it distinct from the
  // start of a \x escape.
  for (const auto& [entry, line] : {
           Case{{5230ms, LogEntry::Kind::Received, ":F6ASKP0#"},
                "2024-05-17 21:04:09.118       5230 ms  rx         :F6ASKP0#"},
           Case{{0ms, LogEntry::Kind::Sent, ":F600617#"},
                "2024-05-17 21:04:09.118          0 ms  tx         :F600617#"},
           Case{{7ms, LogEntry::Kind::Refused, ":Fg00200#"},
                "2024-05-17 21:04:09.118          7 ms  refused    :Fg00200#"},
           Case{{7ms, LogEntry::Kind::Malformed, ":F6ASKP1#"},
                "2024-05-17 21:04:09.118          7 ms  malformed  :F6ASKP1#"},
           Case{{7ms, LogEntry::Kind::HungUpOn, ":F1MUP00#"},
                "2024-05-17 21:04:09.118          7 ms  hung up on :F1MUP00#"},
           Case{{7ms, LogEntry::Kind::Skipped, "\r\n\\\xff"},
                "2024-05-17 21:04:09.118          7 ms  skipped    \\x0D\\x0A\\\\\\xFF"},
       }) {
    EXPECT_EQ(frameLogLine(entry, wallTime), line);
  }
  // A note has no kind of its own, so dashes fill that column.
  EXPECT_EQ(frameLogNote(12ms, "stopped", wallTime),
            "2024-05-17 21:04:09.118         12 ms  ---        stopped");
}

}  // namespace
}  // namespace merovan::sim
