// The trace time stamp and the byte shapes of trace lines.
#include "core/trace.h"

#include <gtest/gtest.h>

namespace merovan::core {
namespace {

// Checks trace text in its two steps: a shape function joins the traced bytes, a run of spaces and
// the time stamp, then traceFileLine puts quotes around the result and ends it with CR LF. The
// sample time has parts shorter than their full width, so any zero padding would show.
constexpr LocalTime fifthOfMarch{
    .year = 2024, .month = 3, .day = 5, .hour = 9, .minute = 7, .second = 3, .millisecond = 45};

TEST(TraceTimestampTest, PartsWithoutLeadingZeros) {
  EXPECT_EQ(traceTimestamp(fifthOfMarch), "2024/3/5 9:7:3:45");
  EXPECT_EQ(
      traceTimestamp(
          {.year = 2025, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59, .millisecond = 999}),
      "2025/12/31 23:59:59:999");
  EXPECT_EQ(traceTimestamp(
                {.year = 2024, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .millisecond = 0}),
            "2024/1/1 0:0:0:0");
}

TEST(TraceLineTest, FrameSentLineByteForByte) {
  const std::string line = traceFileLine(frameSentTraceText(":F6ASKP0#", traceTimestamp(fifthOfMarch)));
  EXPECT_EQ(line, "\":F6ASKP0#       2024/3/5 9:7:3:45\"\r\n");
}

TEST(TraceLineTest, TextIsWrittenAsItsBytes) {
  EXPECT_EQ(traceFileLine("say \"hi\""), "\"say \"hi\"\"\r\n");
  // The lengths are given because a plain literal would end at the zero byte: 3 bytes go in, and
  // two quotes, CR and LF make 7.
  EXPECT_EQ(traceFileLine(std::string("a\0\xE9", 3)), std::string("\"a\0\xE9\"\r\n", 7));
  EXPECT_EQ(traceFileLine(""), "\"\"\r\n");
}

TEST(TraceLineTest, RecurringShapes) {
  const std::string ts = "2024/3/5 9:7:3:45";
  // The gap before the time stamp depends on the shape: 20 spaces after a single character, 12
  // after a value or recognised code, 7 after a sent frame.
  EXPECT_EQ(characterTraceText(':', ts), ":" + std::string(20, ' ') + ts);
  EXPECT_EQ(characterTraceText('#', ts), "#" + std::string(20, ' ') + ts);
  EXPECT_EQ(replyRecognisedTraceText("F612345#", "F6", ts),
            "F612345#   F6 recognised" + std::string(12, ' ') + ts);
  EXPECT_EQ(replyRecognisedTraceText("FMhello#", "FM", ts),
            "FMhello#   FM recognised" + std::string(12, ' ') + ts);
  EXPECT_EQ(valueTraceText("29.99", ts), "29.99" + std::string(12, ' ') + ts);
  EXPECT_EQ(frameSentTraceText(":FFPOWER#", ts), ":FFPOWER#" + std::string(7, ' ') + ts);
}

}  // namespace
}  // namespace merovan::core
