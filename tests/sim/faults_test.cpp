// Each fault the simulator can be told to show, on the controller's own clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "controller_harness.h"

namespace merovan::sim::testing {
namespace {

// Each test switches on one fault or a few through a callback, sends frames with ask and moves the
// controller's clock by hand with advance, so no real time passes. Both calls return the bytes
// that came out, which the tests compare with exact replies. Those replies are known because the
// starting setup is the same throughout: position 1234, for instance, is answered as :F600617#.
// The faults are set before the harness is built from the setup.
ControllerHarness harnessWith(const std::function<void(FaultOptions&)>& choose) {
  auto setup = distinctSetup();
  choose(setup.faults);
  return ControllerHarness(setup);
}

// The order matters: the position request comes first, so its nine-character reply must open
// whatever is answered. The maximum travel is asked for once, so leaving out that reply shortens
// the answer by exactly 11 characters.
constexpr std::string_view everyRequest =
    ":F6ASKP0#:F5ASKT0#:F8ASKS0#:F8ASKS1#:F7ASKC0#:FEASKGR#:FGSPMAX#:FHSPMIN#:FLSPCOM#:FMDESCR#:FNFIRMW#"
    ":FVERSIO#:FIDCODE#";

TEST(Faults, SilentNeverAnswersButStillObeys) {
  auto harness = harnessWith([](FaultOptions& f) { f.silent = true; });
  EXPECT_EQ(harness.ask(everyRequest), "");
  // The sync sets the position to 4321 without a move. The harness reads it back directly, as a
  // position request would go unanswered here.
  harness.ask(":FB0004321#");
  EXPECT_EQ(harness.advance(10s), "");
  EXPECT_EQ(harness.position(), 4321);
}

TEST(Faults, WithheldMaxTravelIsTheOnlyRequestLeftUnanswered) {
  auto harness = harnessWith([](FaultOptions& f) { f.withholdMaxTravel = true; });
  EXPECT_EQ(harness.ask(":F8ASKS1#"), "");
  EXPECT_EQ(harness.ask(":F8ASKS0#"), ":F80001234#");
  ControllerHarness clean;
  const auto all = clean.ask(everyRequest);
  auto withoutMaxTravel = all;
  // The 11 characters are the whole reply: start and code (3), seven digits and the closing '#'.
  // If the text were not found, erase would throw and the test would fail.
  withoutMaxTravel.erase(withoutMaxTravel.find(":F40020000#"), 11);
  const auto answered = harness.ask(everyRequest);
  EXPECT_EQ(answered.substr(0, 9), ":F600617#");
  EXPECT_EQ(answered.find(":F4"), std::string::npos);
  // Comparing lengths rather than texts keeps the noisy temperature digits out of the check, yet
  // still shows that no second reply is missing.
  EXPECT_EQ(answered.size(), withoutMaxTravel.size());
}

// Twenty bytes a second means one every 50 ms. Asking takes no time on the controller's clock, so
// the nine-character reply falls between the two batches of twenty: 20 + 9 + 20 = 49. After
// exactly two seconds the latest byte has just gone out, and the next is a full 50 ms away.
TEST(Faults, GarbageComesAtItsRateBetweenIntactFrames) {
  auto harness = harnessWith([](FaultOptions& f) { f.garbagePerSecond = 20; });
  std::string line = harness.advance(1s);
  EXPECT_EQ(line.size(), 20u);
  EXPECT_EQ(line.find_first_of(":#"), std::string::npos) << line;
  line += harness.ask(":F6ASKP0#");
  line += harness.advance(1s);
  EXPECT_EQ(line.size(), 20u + 9 + 20);
  EXPECT_EQ(line.substr(20, 9), ":F600617#");
  EXPECT_EQ(harness.controller.untilNextEvent(), 50ms);
}

// Garbage is due every 10 ms and reply characters every 30 ms, so the eleven-character reply takes
// about 300 ms and many garbage bytes fall due meanwhile. A single one inside the reply would
// break the search for the unbroken text.
TEST(Faults, GarbageNeverLandsInsideASlowReply) {
  auto harness = harnessWith([](FaultOptions& f) {
    f.garbagePerSecond = 100;
    f.characterInterval = 30ms;
  });
  auto line = harness.ask(":F8ASKS0#");
  line += harness.advance(3s);
  EXPECT_NE(line.find(":F80001234#"), std::string::npos) << line;
}

struct SpoiledCase {
  std::string_view name;
  std::function<void(FaultOptions&)> choose;
  std::string_view requests;
  std::string_view replies;
};

// Cutting short keeps half the payload, rounded down: 00617 becomes 00, the seven digits 0020000
// become 002, and a single digit disappears. A letter replaces the last digit, while description
// and identity stay whole. Out of range gives, for example, a slew rate of 200 where 350 is the
// lowest accepted; the position reply stays as it was.
TEST(Faults, SpoiledRepliesHaveTheFaultTheyWereAskedFor) {
  const SpoiledCase cases[] = {
      {"cut short", [](FaultOptions& f) { f.cutShort = true; }, ":F6ASKP0#:FLSPCOM#:F8ASKS1#:FMDESCR#",
       ":F600#:FL#:F4002#:FMNorth s#"},
      {"letters", [](FaultOptions& f) { f.lettersInNumbers = true; },
       ":F6ASKP0#:F8ASKS0#:FGSPMAX#:FLSPCOM#:F7ASKC0#:FMDESCR#:FIDCODE#",
       ":F60061X#:F8000123X#:FG0072X#:FLX#:F72500X#:FMNorth scope    #:FIID1234567890#"},
      {"out of range", [](FaultOptions& f) { f.outOfRange = true; },
       ":FGSPMAX#:FHSPMIN#:FLSPCOM#:F7ASKC0#:F6ASKP0#:FEASKGR#",
       ":FG00200#:FH05000#:FL4#:F725007#:F600617#:FE50000#"},
      {"only some codes",
       [](FaultOptions& f) {
         f.cutShort = true;
         // Naming codes narrows the fault to those replies, so the step count comes back whole
         // beside a shortened position.
         f.faultyCodes = {"F6"};
       },
       ":F6ASKP0#:F8ASKS0#", ":F600#:F80001234#"},
  };
  for (const auto& [name, choose, requests, replies] : cases) {
    auto harness = harnessWith(choose);
    EXPECT_EQ(harness.ask(requests), replies) << name;
  }
}

TEST(Faults, ALetterInTheTemperatureTakesItsLastDigit) {
  auto harness = harnessWith([](FaultOptions& f) { f.lettersInNumbers = true; });
  const auto reply = harness.ask(":F5ASKT0#");  // 21.5 degrees with a little noise
  ASSERT_EQ(reply.size(), 9u) << reply;
  // Positions 5 and 6 go unchecked because the noise may change them; the sign, the tens digit and
  // the final X must hold.
  EXPECT_EQ(reply.substr(0, 5), ":F5+2") << reply;
  EXPECT_EQ(reply.substr(7), "X#") << reply;
}

// The two replies make 14 characters. The first leaves at once and the rest follow one per 50 ms:
// 300 ms brings six, 250 ms brings five, and the last second only the one still waiting.
TEST(Faults, SlowRepliesLeaveOneCharacterPerInterval) {
  auto harness = harnessWith([](FaultOptions& f) { f.characterInterval = 50ms; });
  EXPECT_EQ(harness.ask(":F6ASKP0#:FLSPCOM#"), ":");
  EXPECT_EQ(harness.controller.untilNextEvent(), 50ms);
  EXPECT_EQ(harness.advance(49ms), "");
  EXPECT_EQ(harness.advance(1ms), "F");
  EXPECT_EQ(harness.advance(300ms), "600617");
  EXPECT_EQ(harness.advance(250ms), "#:FL1");
  EXPECT_EQ(harness.advance(1s), "#");
  EXPECT_EQ(harness.controller.untilNextEvent(), std::nullopt);
  // The log shows when each reply was queued, not when its last byte left.
  const auto log = harness.controller.takeLog();
  ASSERT_EQ(log.size(), 4u);
  // The entry is stamped 0 ms although the reply's last character leaves at 400 ms, eight
  // intervals after its first.
  EXPECT_EQ(log[1], (LogEntry{0ms, LogEntry::Kind::Sent, ":F600617#"}));
}

TEST(Faults, TheLineHangsUpAtItsTimeAndAnswersNothingAfter) {
  auto harness = harnessWith([](FaultOptions& f) { f.hangUpAfter = 2500ms; });
  EXPECT_EQ(harness.controller.untilNextEvent(), 2500ms);
  harness.advance(2499ms);
  EXPECT_FALSE(harness.controller.hungUp());
  EXPECT_EQ(harness.ask(":F6ASKP0#"), ":F600617#");
  EXPECT_EQ(harness.controller.untilNextEvent(), 1ms);
  harness.advance(1ms);
  EXPECT_TRUE(harness.controller.hungUp());
  EXPECT_EQ(harness.ask(":F6ASKP0#"), "");
  harness.advance(5s);
  EXPECT_EQ(harness.controller.now(), 2500ms) << "the clock stops with the line";
}

// The frame that pulls the line is neither carried out nor answered, nor is anything after it; frames
// before it in the same bytes are, and a frame that only shares a shorter start does not pull it.
TEST(Faults, TheLineHangsUpAsAFrameStartingWithAChosenStartArrives) {
  auto harness = harnessWith([](FaultOptions& f) { f.hangUpOn = {":F8ASKS1#", ":FC"}; });
  EXPECT_EQ(harness.ask(":F8ASKS0#"), ":F80001234#");
  EXPECT_EQ(harness.ask(":FD50000#:F1MUP00#"), "");
  EXPECT_FALSE(harness.controller.hungUp());
  harness.controller.takeLog();

  // No time has passed since the jog began, so the position is still 617. Only the request before
  // the pulling frame is answered.
  EXPECT_EQ(harness.ask(":F3STOP0#:F6ASKP0#:FC0001000#:F6ASKP0#"), ":F600617#");
  EXPECT_TRUE(harness.controller.hungUp());
  // Had :FC0001000# been carried out, the maximum travel would now be 1000.
  EXPECT_EQ(harness.controller.state().settings.maxTravelSteps, 20000);
  const auto log = harness.controller.takeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), (LogEntry{0ms, LogEntry::Kind::HungUpOn, ":FC0001000#"}));
  EXPECT_EQ(harness.ask(":F6ASKP0#"), "");
  harness.advance(5s);
  EXPECT_EQ(harness.controller.now(), 0ms) << "the clock stops with the line";
}

TEST(Faults, APulledUpPressMovesNothing) {
  auto harness = harnessWith([](FaultOptions& f) { f.hangUpOn = {":F1MUP00#"}; });
  EXPECT_EQ(harness.ask(":F1MUP00#"), "");
  EXPECT_TRUE(harness.controller.hungUp());
  EXPECT_FALSE(harness.controller.moving());
  // A jog under way would leave an event to wait for, so an empty result also shows that none was
  // started.
  EXPECT_EQ(harness.controller.untilNextEvent(), std::nullopt);
}

TEST(Faults, ACleanLineHasNothingToWaitFor) {
  ControllerHarness harness;
  EXPECT_EQ(harness.controller.untilNextEvent(), std::nullopt);
}

}  // namespace
}  // namespace merovan::sim::testing
