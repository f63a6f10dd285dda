// Moves end on their target or at a limit, take the time the slew rate and the ramp give them, and
// compensation follows the temperature; all on the controller's own clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "codec/frames.h"
#include "controller_harness.h"

namespace merovan::sim::testing {
namespace {

// Time of a trapezoidal move: ramp up from the start/stop speed, cruise, ramp down.
double expectedSeconds(double distance, int slewRate, int accelRamp) {
  const double top = 1e6 / slewRate;
  const double start = startStopSpeedStepsPerSecond;
  const double rampDistance = (top * top - start * start) / (2.0 * accelRamp);
  if (2 * rampDistance <= distance)
    return 2 * (top - start) / accelRamp + (distance - 2 * rampDistance) / top;
  const double peak = std::sqrt(start * start + accelRamp * distance);
  return 2 * (peak - start) / accelRamp;
}

ControllerHarness harnessWith(int slewRate, int accelRamp, std::int64_t position = 0) {
  auto setup = distinctSetup();
  setup.state.settings.slewRate = slewRate;
  setup.state.settings.accelRamp = accelRamp;
  setup.state.positionSteps = position;
  return ControllerHarness(setup);
}

TEST(Motion, AGoToEndsOnItsTargetInTheTimeOfTheProfile) {
  struct Case {
    int slewRate;
    int accelRamp;
    std::int64_t from;
    std::int64_t to;
  };
  for (const auto& [slewRate, accelRamp, from, to] :
       {Case{350, 3000, 0, 10000}, Case{1000, 1500, 0, 10000}, Case{500, 2000, 15000, 2500},
        Case{350, 1500, 5000, 5200}, Case{700, 2500, 5000, 5001}}) {
    auto harness = harnessWith(slewRate, accelRamp, from);
    harness.ask(codec::gotoAbsoluteFrame(static_cast<std::uint64_t>(to)));
    // Never past the target on the way.
    std::int64_t previous = from;
    while (harness.controller.moving()) {
      harness.advance(10ms);
      const auto now = harness.position();
      EXPECT_TRUE(to > from ? now >= previous && now <= to : now <= previous && now >= to) << now;
      previous = now;
      if (harness.controller.now() > 60s) break;
    }
    EXPECT_EQ(harness.position(), to);
    const double seconds = harness.controller.now().count() / 1000.0;
    EXPECT_NEAR(seconds, expectedSeconds(std::abs(to - from), slewRate, accelRamp), 0.02 + 0.02 * seconds)
        << slewRate << " " << accelRamp << " " << from << " to " << to;
  }
}

TEST(Motion, TheSlewRateSetsTheCruisingSpeed) {
  for (const int slewRate : {350, 500, 1000}) {
    auto harness = harnessWith(slewRate, 3000, 0);
    harness.ask(":F1MUP00#");
    harness.advance(2s);  // past the ramp at every rate
    const auto before = harness.position();
    harness.advance(1s);
    EXPECT_NEAR(harness.position() - before, 1e6 / slewRate, 1.0) << slewRate;
  }
}

TEST(Motion, JogsAndMovesStopAtTheLimits) {
  struct Case {
    std::string_view command;
    std::int64_t endsAt;
  };
  for (const auto& [command, endsAt] :
       {Case{":F1MUP00#", 20000}, Case{":F2MDOW0#", 0}, Case{":F99999999#", 20000},
        Case{":FA2999999#", 20000}, Case{":FA1999999#", 0}, Case{":FA1001233#", 1},
        Case{":FA2000766#", 2000}}) {
    ControllerHarness harness;  // at 1234 of 20000 steps
    harness.ask(command);
    harness.runUntilStill();
    EXPECT_FALSE(harness.controller.moving()) << command;
    EXPECT_EQ(harness.position(), endsAt) << command;
  }
}

// A jog and a go-to alike: STOP brakes on the ramp, short of any target, and the focuser stays there.
TEST(Motion, StopRampsDownAndStaysPut) {
  struct Case {
    std::string_view move;
    int direction;
  };
  for (const auto& [move, direction] :
       {Case{":F1MUP00#", 1}, Case{":F2MDOW0#", -1}, Case{":F90019000#", 1}, Case{":FA1009000#", -1}}) {
    auto harness = harnessWith(500, 2000, 10000);
    harness.ask(move);
    harness.advance(1500ms);
    const auto whenStopped = harness.position();
    harness.ask(":F3STOP0#");
    const auto rampDown = harness.runUntilStill();
    const auto restsAt = harness.position();
    // At 2000 steps per second, braking at 2000 steps per second squared takes about a second.
    EXPECT_NEAR(rampDown.count(), 950, 30) << move;
    EXPECT_GT((restsAt - whenStopped) * direction, 800) << move;
    EXPECT_LT((restsAt - 10000) * direction, 4000) << move << ": well short of the go-to's target";
    harness.advance(10s);
    EXPECT_FALSE(harness.controller.moving()) << move;
    EXPECT_EQ(harness.position(), restsAt) << move;
    EXPECT_EQ(harness.ask(":F8ASKS0#"),
              ":F8" + codec::digitField(static_cast<std::uint64_t>(restsAt), 7) + "#")
        << move;
  }
}

TEST(Motion, ANewTargetWhileMovingReversesAndStillEndsOnIt) {
  auto harness = harnessWith(350, 1500, 19000);
  harness.ask(":F90000000#");
  harness.advance(1s);
  harness.ask(":F90019990#");  // heading down fast; the limit is 10 steps above the new target
  std::int64_t highest = 0;
  while (harness.controller.moving() && harness.controller.now() < 60s) {
    harness.advance(1ms);
    highest = std::max(highest, harness.position());
  }
  EXPECT_EQ(harness.position(), 19990);
  EXPECT_LE(highest, 20000);
}

TEST(Motion, SyncTakesTheNumberWithoutMoving) {
  ControllerHarness harness;
  harness.ask(":FB0012345#");
  EXPECT_FALSE(harness.controller.moving());
  EXPECT_EQ(harness.ask(":F8ASKS0#"), ":F80012345#");
  harness.ask(":FB0099999#");  // beyond the 20000 steps of travel
  EXPECT_EQ(harness.ask(":F8ASKS0#"), ":F80020000#");
}

TEST(Motion, ThePositionReplyFollowsAMove) {
  ControllerHarness harness;  // 0.5 hundredths of a millimetre per step
  harness.ask(":F90011234#");
  harness.advance(1s);
  const auto midway = harness.ask(":F6ASKP0#");
  harness.runUntilStill();
  EXPECT_NE(midway, ":F600617#");
  EXPECT_NE(midway, ":F605617#");
  EXPECT_EQ(harness.ask(":F6ASKP0#"), ":F605617#");
}

// With compensation on, the focuser follows the coefficient times the change of the air temperature,
// moving up as the air cools.
TEST(Compensation, TheFocuserFollowsTheTemperature) {
  auto setup = distinctSetup();
  setup.state.positionSteps = 10000;
  setup.state.settings.gearRatioHundredThousandths = 20940;  // 477.6 steps per millimetre
  setup.state.settings.coefficientThousandths = 500;         // 0.5 mm per degree
  setup.state.settings.compensationOn = true;
  setup.temperature.driftCPerHour = -18.0;  // a fast fall, to see it in ten minutes
  ControllerHarness harness(setup);
  harness.advance(1s);  // compensation takes its reference at its first look
  const double referenceC = harness.controller.airTemperatureC();
  harness.advance(500ms);  // look between the once-a-second corrections, when they have been made
  for (int minutes = 2; minutes <= 10; minutes += 2) {
    harness.controller.advance(2min);
    const double change = harness.controller.airTemperatureC() - referenceC;
    const double expected = 10000 - change * 0.5 * (1e7 / 20940);
    EXPECT_NEAR(static_cast<double>(harness.position()), expected, 2.0) << minutes << " min";
  }
  EXPECT_GT(harness.position(), 10300);  // three degrees cooler: about 716 steps up
}

TEST(Compensation, OffLeavesTheFocuserWhereItIs) {
  auto setup = distinctSetup();
  setup.temperature.driftCPerHour = -18.0;
  ControllerHarness harness(setup);
  harness.controller.advance(10min);
  EXPECT_LT(harness.controller.airTemperatureC(), 19.5);
  EXPECT_EQ(harness.position(), 1234);
}

TEST(Compensation, ATemperatureChangeBeforeSwitchingOnIsNotFollowed) {
  auto setup = distinctSetup();
  setup.temperature.driftCPerHour = -18.0;
  ControllerHarness harness(setup);
  harness.controller.advance(10min);
  harness.ask(":F035002#");  // model 3, coefficient 0.500, on
  harness.controller.advance(2s);
  EXPECT_NEAR(static_cast<double>(harness.position()), 1234, 5.0);  // not the 300 steps of 3 degrees
}

}  // namespace
}  // namespace merovan::sim::testing
