// The formatting recovery: its boxes, frames and pauses, the read-out after it, and a port that goes.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using platform::BoxIcon;

const char* const startText = "Formatting Vantorix data settings, please wait..";
const char* const doneText = "Vantorix data settings successfully updated";

// Each test starts at 3000 ms with unit 0 connected and its list of writes emptied, so
// framesSent(0) holds only what the test itself causes.
class RecoveryTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    connectFully(0);
    platform.advanceTo(3000ms);  // mid-cycle: both timers run
    port(0).clearWrites();
  }
};

// The four recovery frames are each followed by 2000 ms, so the closing box comes at 3000 + 4 *
// 2000 = 11000 ms. The read-out then sends its first frame 500 ms later and keeps that spacing.
TEST_F(RecoveryTest, WritesDefaultsSavesThemAndReadsEverythingOutAgain) {
  reply(0, ":F60A234#");

  const std::vector<ShownBox>& boxes = platform.messageBoxes().shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (ShownBox{startText, "Merovan", BoxIcon::Warning, platform::BoxButtons::Ok, 3000ms}));
  EXPECT_EQ(boxes[1], (ShownBox{doneText, "Merovan", BoxIcon::Warning, platform::BoxButtons::Ok, 11000ms}));
  EXPECT_EQ(controls(0).Text1->text(), "0A2.34 mm");  // set before the failing step
  EXPECT_EQ(unit(0).record.rxBuffer, ":F011000#");

  platform.advanceTo(13100ms);
  const std::vector<TimedFrame> expected{
      {3000ms, ":FC0014323#"}, {5000ms, ":FD20940#"},  {7000ms, ":F011000#"},
      {9000ms, ":FFPOWER#"},   {11500ms, ":FHSPMIN#"}, {12000ms, ":FNFIRMW#"},
      {12500ms, ":FMDESCR#"},  {13000ms, ":FLSPCOM#"}, {13050ms, ":F6ASKP0#"}};
  EXPECT_EQ(framesSent(0), expected);
}

// The reply fails at its first '#'. The left-over "00#" is only appended to the buffer, turning
// ":F011000#" into ":F011000#00#", and the colon of the next reply starts afresh.
TEST_F(RecoveryTest, TheRestOfTheFailedReplyIsIgnoredUntilTheNextColon) {
  reply(0, ":F5+215-#00#");
  EXPECT_EQ(platform.messageBoxes().shown().size(), 2u);
  EXPECT_EQ(unit(0).record.rxBuffer, ":F011000#00#");
  reply(0, ":F600100#");
  EXPECT_EQ(controls(0).Text1->text(), "001.00 mm");
  EXPECT_EQ(platform.messageBoxes().shown().size(), 2u);
}

TEST_F(RecoveryTest, APortThatGoesStopsTheRecoveryWithoutClaimingSuccess) {
  // The port goes while the first box is showing, before any frame is written, so the first frame
  // is already refused and neither the later frames nor the closing box follow.
  platform.messageBoxes().setOnShow([this](const ShownBox& box) {
    if (box.text == startText) port(0).portGone();
  });
  reply(0, ":F80012X45#");

  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown()[0].text, startText);
  EXPECT_TRUE(port(0).writes().empty());
  ASSERT_EQ(port(0).refusedWrites().size(), 1u);
  EXPECT_EQ(port(0).refusedWrites()[0].bytes, ":FC0014323#");
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_FALSE(unit(0).readoutTimer->isActive());
  platform.advance(20s);
  EXPECT_EQ(port(0).refusedWrites().size(), 1u);  // a dead port is not polled
}

TEST_F(RecoveryTest, OtherUnitsWaitWhileTheRecoveryBlocks) {
  clickConnect(1, "Port (COM6)");
  port(1).clearWrites();
  platform.advanceTo(4000ms);
  // Drops what unit 1 sent between 3000 and 4000 ms; otherwise those frames would fail the time
  // check at the end.
  port(1).clearWrites();
  reply(0, ":F60A234#");  // blocks from 4000 ms to 12000 ms
  // The reply call above returns only when the recovery is over, so these bytes arrive at 12000
  // ms.
  port(1).receive(":F600100#");
  EXPECT_EQ(controls(1).Text1->text(), "001.00 mm");
  // One millisecond past the end of the block is enough for the held ticks to run.
  platform.advanceTo(12001ms);
  // Unit 1's ticks that fell due while the program was blocked run once, afterwards.
  ASSERT_FALSE(framesSent(1).empty());
  for (const TimedFrame& frame : framesSent(1)) EXPECT_GE(frame.at, 12000ms) << frame;
}

}  // namespace
}  // namespace merovan::testing
