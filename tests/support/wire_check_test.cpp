// The wire check passes frames of the command grammar and names the first write that is not one.
#include "support/wire_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/frames.h"
#include "support/printable_text.h"

namespace merovan::testing {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Feeds frames and near-frames to fake ports and checks both the verdict and the exact failure
// text of the wire check. Unit 1 is opened before each test so that its writes count as sent; the
// other units start closed, which the test of refused writes relies on. Good frames are placed
// around the bad ones, so the message shows that the right write was picked out.
class WireCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeSerialPort& port = platform.serialPort(1);
    ASSERT_TRUE(port.setPort(platform::PortSelection{3, ""}));
    ASSERT_TRUE(port.open());
  }

  TestPlatform platform;
};

TEST_F(WireCheckTest, AcceptsWellFormedFrames) {
  FakeSerialPort& port = platform.serialPort(1);
  // The elements must all be std::string for the braced list to have one type, hence the s
  // suffixes and conversions. One frame has '#' and a control byte inside its payload, so a check
  // that merely looked for the first '#' would reject it.
  for (const std::string& frame :
       {std::string(codec::askPositionFrame), std::string(codec::stopFrame), ":F90001234#"s, ":FA2000100#"s,
        ":F032052#"s, ":Fm#Focuser: 1 #!\x01#"s, ":Fl25000#"s}) {
    port.write(frame);
  }
  EXPECT_TRUE(allWritesAreWellFormedFrames(port));
  // This overload also visits units 0 and 2, which have written nothing and so pass.
  EXPECT_TRUE(allWritesAreWellFormedFrames(platform));
}

TEST_F(WireCheckTest, RejectsAWriteThatIsNotExactlyOneFrame) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {"letter in a numeric field", ":F9000012X#"},
      {"two frames in one write", ":F6ASKP0#:F5ASKT0#"},
      {"line ending added", ":F6ASKP0#\r\n"},
      {"no end mark", ":F6ASKP0"},
      {"payload too short", ":F9123#"},
      {"unknown code", ":FZASKP0#"},
      {"empty write", ""},
  };
  for (const Case& c : cases) {
    // A new platform for each case starts again at 0 ms with no writes, or the first case's bad
    // write would be reported in every later one.
    TestPlatform casePlatform;
    FakeSerialPort& port = casePlatform.serialPort(2);
    ASSERT_TRUE(port.setPort(platform::PortSelection{4, ""}));
    ASSERT_TRUE(port.open());
    port.write(":F6ASKP0#");
    // The bad write gets a time of its own, so the expected "at 250 ms" cannot come from the good
    // frame sent at 0 ms.
    casePlatform.advance(250ms);
    port.write(c.bytes);
    port.write(":F5ASKT0#");
    const ::testing::AssertionResult result = allWritesAreWellFormedFrames(casePlatform);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(std::string(result.message()), "unit 2 wrote at 250 ms " + quotedBytes(c.bytes) +
                                                 ", which is not exactly one well-formed frame")
        << c.name;
  }
}

TEST_F(WireCheckTest, ChecksRefusedWritesToo) {
  FakeSerialPort& port = platform.serialPort(0);  // never opened
  port.write(":F9000012X#");
  // The name is passed because this overload would otherwise call the port "port".
  const ::testing::AssertionResult result = allWritesAreWellFormedFrames(port, "unit 0");
  EXPECT_FALSE(result);
  EXPECT_EQ(std::string(result.message()),
            "unit 0 tried to write at 0 ms \":F9000012X#\", which is not exactly one well-formed frame");
}

TEST_F(WireCheckTest, ReportsTheFirstBadWriteOfTheFirstUnitHavingOne) {
  platform.serialPort(1).write(":F6ASKP0#");
  platform.advance(10ms);
  platform.serialPort(1).write(":F6ASKP#");
  // A second bad write at the same 10 ms: the message must name the one written first.
  platform.serialPort(1).write(":F5ASKT#");
  const ::testing::AssertionResult result = allWritesAreWellFormedFrames(platform);
  EXPECT_EQ(std::string(result.message()),
            "unit 1 wrote at 10 ms \":F6ASKP#\", which is not exactly one well-formed frame");
}

}  // namespace
}  // namespace merovan::testing
