// A line full of noise: whatever bytes arrive, the program keeps running and sends only good frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

class LineNoiseTest : public DriverTest {};

// Reply-shaped pieces (a handled code, data of any length and kind, often a closing mark) among
// stray bytes of any value.
std::string noise(std::mt19937& random, int pieces) {
  static const std::string codes = "6584E7GHLMVNI";
  static const std::string dataBytes = "0123456789012345678901234567890123456789-+:#,. XF";
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> code(0, codes.size() - 1);
  std::uniform_int_distribution<std::size_t> data(0, dataBytes.size() - 1);
  std::uniform_int_distribution<int> length(0, 17);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::string bytes;
  for (int piece = 0; piece < pieces; ++piece) {
    if (percent(random) < 25) {
      bytes += static_cast<char>(anyByte(random));
      continue;
    }
    bytes += ":F";
    bytes += codes[code(random)];
    for (int i = length(random); i > 0; --i) bytes += dataBytes[data(random)];
    if (percent(random) < 80) bytes += '#';
  }
  return bytes;
}

int countOf(const std::vector<ShownBox>& boxes, const std::string& text) {
  return static_cast<int>(
      std::count_if(boxes.begin(), boxes.end(), [&](const ShownBox& box) { return box.text == text; }));
}

TEST_F(LineNoiseTest, RandomBytesNeverBreakTheProgram) {
  std::mt19937 random(20261222);
  int connects = 0;
  for (int chunk = 0; chunk < 400; ++chunk) {
    // A connect the noise ended is made again, as a user would.
    if (controls(0).Command6->isEnabled() && controls(0).Command6->text() == "Connect") {
      clickConnect(0);
      ++connects;
    }
    reply(0, noise(random, 3));
    platform.advance(700ms);
  }
  // The noise reached the handlers: some replies failed and ran the recovery, at most once a connect.
  const int recoveries =
      countOf(platform.messageBoxes().shown(), "Formatting Vantorix data settings, please wait..");
  EXPECT_GT(recoveries, 0);
  EXPECT_LE(recoveries, connects);
  // Whatever the noise did, the unit connects again and a well-formed read-out completes the connection.
  if (controls(0).Command6->text() == "Connect") {
    platform.advance(10s);
    if (controls(0).Command6->isEnabled()) clickConnect(0);
  }
  reply(0, completeReadoutReplies());
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_FALSE(port(0).writes().empty());
}

}  // namespace
}  // namespace merovan::testing
