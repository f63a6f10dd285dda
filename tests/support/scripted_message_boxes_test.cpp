// Scripted boxes record what was shown, answer from their script, and let a test act while one is open.
#include "support/scripted_message_boxes.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/virtual_clock.h"

namespace merovan::testing {
namespace {

using namespace std::chrono_literals;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

// The fixture gives each test a new clock and boxes that read it; question() shows an OK/Cancel
// box, the kind for which a scripted Cancel is valid. The tests queue answers, show boxes and
// compare what was recorded, what was returned and what is left in the queue. The failure that the
// boxes raise on purpose is caught with gtest's own macro for testing failures.
class ScriptedMessageBoxesTest : public ::testing::Test {
 protected:
  BoxAnswer question() {
    return boxes.show("Do you want to save?", "Merovan", BoxIcon::Exclamation, BoxButtons::OkCancel);
  }

  // Declared before boxes, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  VirtualClock clock;
  ScriptedMessageBoxes boxes{clock};
};

TEST_F(ScriptedMessageBoxesTest, RecordsEveryBoxWithItsVirtualTime) {
  boxes.show("Please select another Virtual COM Port", "Merovan", BoxIcon::Exclamation, BoxButtons::Ok);
  clock.wait(5000ms);
  boxes.show("Out of range", "Merovan", BoxIcon::Warning, BoxButtons::OkCancel);
  EXPECT_EQ(
      boxes.shown(),
      (std::vector<ShownBox>{
          {"Please select another Virtual COM Port", "Merovan", BoxIcon::Exclamation, BoxButtons::Ok, 0ms},
          {"Out of range", "Merovan", BoxIcon::Warning, BoxButtons::OkCancel, 5000ms}}));
  boxes.clearShown();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ScriptedMessageBoxesTest, AnswersFromTheQueueInOrderThenOk) {
  boxes.queueAnswer(BoxAnswer::Cancel);
  boxes.queueAnswer(BoxAnswer::Ok);
  boxes.queueAnswer(BoxAnswer::Cancel);
  EXPECT_EQ(question(), BoxAnswer::Cancel);
  EXPECT_EQ(question(), BoxAnswer::Ok);
  EXPECT_EQ(boxes.unusedAnswers(), 1u);
  EXPECT_EQ(question(), BoxAnswer::Cancel);
  // The queue is empty by now, so this OK is the default and not a scripted answer.
  EXPECT_EQ(question(), BoxAnswer::Ok);
  EXPECT_EQ(boxes.unusedAnswers(), 0u);
}

TEST_F(ScriptedMessageBoxesTest, CancelScriptedForAnOkOnlyBoxIsReportedAndAnsweredOk) {
  boxes.queueAnswer(BoxAnswer::Cancel);
  // Starts as the scripted value, so the OK checked below must come from show().
  BoxAnswer answer = BoxAnswer::Cancel;
  // The macro wants exactly one non-fatal failure whose message contains this text, so the wording
  // of operator<< is checked here as well.
  EXPECT_NONFATAL_FAILURE(
      answer = boxes.show("Done", "Merovan", BoxIcon::Exclamation, BoxButtons::Ok),
      "Cancel was scripted for a box with only OK: {\"Done\", title \"Merovan\", Exclamation, Ok, at 0 ms}");
  EXPECT_EQ(answer, BoxAnswer::Ok);
}

TEST_F(ScriptedMessageBoxesTest, TheHookRunsWhileTheBoxIsOpenAndMayChooseTheAnswer) {
  std::vector<ShownBox> seenByHook;
  boxes.setOnShow([&](const ShownBox& box) {
    seenByHook.push_back(box);
    clock.advance(1500ms);  // the box stays open for a while
    boxes.queueAnswer(BoxAnswer::Cancel);
  });
  EXPECT_EQ(question(), BoxAnswer::Cancel);
  EXPECT_EQ(seenByHook, boxes.shown());
  // Stamped before the hook ran: the box keeps 0 ms although the clock stands at 1500 ms when it
  // closes.
  EXPECT_EQ(boxes.shown().at(0).at, 0ms);
  EXPECT_EQ(clock.now(), 1500ms);
}

}  // namespace
}  // namespace merovan::testing
