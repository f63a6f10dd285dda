// The driver's session on virtual time: connecting and polling, moves followed to their end, abort, sync,
// the settings write, and the faults of a line, against the simulator's controller or scripted replies.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "session_harness.h"

namespace merovan::session::testing {
namespace {

// The order matters: the tests compare it frame by frame. The last two entries, the step count and
// the temperature, are also what the session polls later.
const std::vector<std::string> connectFrames{":FVERSIO#", ":FIDCODE#", ":FHSPMIN#", ":FNFIRMW#",
                                             ":FMDESCR#", ":FLSPCOM#", ":FGSPMAX#", ":F7ASKC0#",
                                             ":FEASKGR#", ":F8ASKS1#", ":F8ASKS0#", ":F5ASKT0#"};
// Entries 2 to 9 of the connect list, counted from 0: the stored settings without version,
// identity and the two polled values. This is what is asked again after a settings write.
const std::vector<std::string> readoutFrames{":FHSPMIN#", ":FNFIRMW#", ":FMDESCR#", ":FLSPCOM#",
                                             ":FGSPMAX#", ":F7ASKC0#", ":FEASKGR#", ":F8ASKS1#"};
// The burst that writes back the distinct setup unchanged.
const std::vector<std::string> unchangedBurst{":F032500#", ":FD50000#", ":FC0020000#",        ":Fg00720#",
                                              ":Fh02500#", ":Fl15000#", ":FmNorth scope    #"};

// A controller that stands still and answers each request from a table a test may change.
struct ScriptedController {
  // The key is the whole request frame. Commands such as a go-to or a settings frame have no entry
  // and get no reply, and the values never follow them. A move therefore never arrives and a
  // written setting never takes, which is what the fault tests need.
  std::map<std::string, std::string> replies{
      {":FVERSIO#", ":FV1311207#"}, {":FIDCODE#", ":FIID1234567890#"},    {":FHSPMIN#", ":FH02500#"},
      {":FNFIRMW#", ":FN3052304#"}, {":FMDESCR#", ":FMNorth scope    #"}, {":FLSPCOM#", ":FL1#"},
      {":FGSPMAX#", ":FG00720#"},   {":F7ASKC0#", ":F725003#"},           {":FEASKGR#", ":FE50000#"},
      {":F8ASKS1#", ":F40020000#"}, {":F8ASKS0#", ":F80001234#"},         {":F5ASKT0#", ":F5-0425#"}};
  // Turned off, it silences the controller without touching the table, so the same answers come
  // back later.
  bool answering = true;

  // The lambda holds a pointer to this object. Changes to the table or to answering therefore
  // count from the next request on, and the object has to stay where it is while the rig exchanges
  // frames.
  void attach(SessionRig& rig) {
    rig.responder = [this](const std::string& frame) {
      const auto reply = replies.find(frame);
      return answering && reply != replies.end() ? reply->second : std::string();
    };
  }
};

// The end is exclusive, so callers that want a frame sent at the moment of arrival pass that time
// plus 1 ms.
std::vector<Millis> timesOf(const SessionRig& rig, std::string_view frame, Millis from, Millis to) {
  std::vector<Millis> times;
  for (const SentFrame& f : rig.sent()) {
    if (f.frame == frame && f.at >= from && f.at < to) times.push_back(f.at);
  }
  return times;
}

// Gives one gap fewer than times, and none for a single time or an empty list. A loop over an
// empty result checks nothing, which is why some callers first require two times.
std::vector<Millis> gaps(const std::vector<Millis>& times) {
  std::vector<Millis> between;
  for (std::size_t i = 1; i < times.size(); ++i) between.push_back(times[i] - times[i - 1]);
  return between;
}

// Starts the session and lets the connect frames and their replies pass at virtual time 0.
// Returning the rig lets a test go on at once to the time it wants.
SessionRig& connected(SessionRig& rig) {
  rig.session.start("/dev/ttyTEST");
  rig.exchange();
  return rig;
}

TEST(SessionConnectTest, AsksWhatTheWindowAsksAndShowsEveryValueThenPollsAtRest) {
  SessionRig rig;
  // One millisecond past the second poll, so the frames due at 4000 ms are in the list.
  connected(rig).runUntil(4001ms);
  std::vector<SentFrame> expected;
  for (const std::string& frame : connectFrames) expected.push_back({0ms, frame});
  for (const Millis at : {2000ms, 4000ms}) {
    expected.push_back({at, ":F8ASKS0#"});
    expected.push_back({at, ":F5ASKT0#"});
  }
  EXPECT_EQ(rig.sent(), expected);

  const Session& s = rig.session;
  EXPECT_TRUE(s.hasAnswered());
  EXPECT_EQ(s.stepCount(), 1234u);
  EXPECT_EQ(s.maxTravelSteps(), 20000u);
  ASSERT_TRUE(s.temperatureC());
  // The tolerance leaves room for a simulated reading that is not exactly the set one; it is far
  // too small to let +4.25 pass.
  EXPECT_NEAR(*s.temperatureC(), -4.25, 0.2) << "below zero, with its sign";
  const codec::ControllerSettings& held = s.settings();
  EXPECT_EQ(held.modelIndex, 3);
  EXPECT_EQ(held.coefficientThousandths, 250u);
  EXPECT_FALSE(held.compensationOn);
  EXPECT_EQ(held.gearRatioHundredThousandths, 50000u);
  EXPECT_EQ(held.slewRate, 720);
  EXPECT_EQ(held.accelRamp, 2500);
  EXPECT_EQ(held.sampleSetting, 1);
  EXPECT_EQ(held.description, "North scope    ");
  // 20000 steps at a gear ratio of 0.5 are 20000 × 0.5 / 100 = 100 mm.
  EXPECT_DOUBLE_EQ(s.maxTripMm(), 100.0);
  EXPECT_EQ(s.hardwareVersion(), "131, 12.07");
  EXPECT_EQ(s.firmwareVersion(), "305, 23.04");
  EXPECT_EQ(s.identity(), "ID1234567890");
  for (const Standing standing : {s.motionStanding(), s.temperatureStanding(), s.maxTravelStanding(),
                                  s.settingsStanding(), s.linkStanding()})
    EXPECT_EQ(standing, Standing::Settled);
  EXPECT_TRUE(rig.log().empty());
}

// What a front end publishes before the read-out has told anything: a formatted controller's values.
TEST(SessionConnectTest, BeforeTheReadOutTheSettingsAreTheFactoryDefaultsAndTheLowestMotionProfile) {
  SessionRig rig(std::nullopt);
  // There is no exchange after the start, so no reply can have changed the values below.
  rig.session.start("/dev/ttyTEST");
  const codec::ControllerSettings& held = rig.session.settings();
  EXPECT_EQ(held.modelIndex, 1);
  EXPECT_EQ(held.coefficientThousandths, 100u);
  EXPECT_FALSE(held.compensationOn);
  EXPECT_EQ(held.gearRatioHundredThousandths, 20940u);
  EXPECT_EQ(held.maxTravelSteps, 14323u);
  EXPECT_EQ(held.slewRate, 350);
  EXPECT_EQ(held.accelRamp, 1500);
  EXPECT_EQ(held.sampleSetting, 0);
  EXPECT_EQ(held.description, "");
  // The travel has two sources that differ here: the settings hold the default 14323, while this
  // accessor stays empty. A default must not pass for a limit that the controller has told.
  EXPECT_EQ(rig.session.maxTravelSteps(), std::nullopt) << "not known until the controller tells it";
}

// A description that other software stored with frames in it is text: the read-out completes with the
// controller's own travel and nothing is taken for a fault.
TEST(SessionConnectTest, AStoredDescriptionHoldingFramesIsReadAsText) {
  // Both texts fill the 15 characters. The second carries the F4 code of the travel reply with
  // letters for digits, so reading it as a reply would spoil the travel or raise a fault.
  for (const char* stored : {"x:F6AB12#      ", "x:F4nnnnnnn#   "}) {
    sim::ControllerSetup setup = distinctSetup();
    setup.state.settings.description = stored;
    SessionRig rig(setup);
    connected(rig).runUntil(4001ms);
    EXPECT_EQ(rig.session.settings().description, stored);
    EXPECT_EQ(rig.session.maxTravelSteps(), 20000u) << stored;
    EXPECT_EQ(rig.session.stepCount(), 1234u) << stored;
    EXPECT_EQ(rig.session.linkStanding(), Standing::Settled) << stored;
    EXPECT_TRUE(rig.log().empty()) << stored;
  }
}

// For an absolute move steps is the target and direction is not used; for a relative one it is the
// distance. end is where the focuser really stops, which differs from the plain sum when a move
// runs into an end of the travel.
struct MoveCase {
  const char* name;
  bool absolute;
  codec::Direction direction;
  std::uint32_t steps;
  const char* frame;
  std::uint32_t end;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SessionMoveTest, IsInProgressWithFastPollsUntilTheStepCountStandsAtTheTargetThenSettled) {
  const MoveCase& c = GetParam();
  SessionRig rig;
  // Starts the move between two polls at rest, so the first frame from 500 ms on is the command
  // itself.
  connected(rig).runUntil(500ms);
  const bool taken =
      c.absolute ? rig.session.gotoAbsolute(c.steps) : rig.session.moveRelative(c.direction, c.steps);
  ASSERT_TRUE(taken);
  rig.exchange();
  EXPECT_EQ(rig.framesSince(500ms).front(), c.frame);
  EXPECT_EQ(rig.session.motionStanding(), Standing::InProgress);
  // The time limit turns a move that never ends into a failed assertion instead of an endless run.
  ASSERT_TRUE(rig.runUntil([&] { return rig.session.motionStanding() != Standing::InProgress; }, 30s));
  const Millis arrived = rig.now();
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
  // The count in the session and the one in the simulator are compared separately: the session
  // must have read the end position, not assumed it.
  EXPECT_EQ(rig.session.stepCount(), c.end);
  EXPECT_EQ(rig.controller().state().positionSteps, c.end);
  // While moving: the step count every 250 ms and nothing else; at rest again every 2000 ms.
  const std::vector<Millis> moving = timesOf(rig, ":F8ASKS0#", 500ms, arrived + 1ms);
  ASSERT_GE(moving.size(), 2u);
  for (const Millis gap : gaps(moving)) EXPECT_EQ(gap, 250ms);
  EXPECT_TRUE(timesOf(rig, ":F5ASKT0#", 501ms, arrived + 1ms).empty());
  // Long enough for two polls at the resting interval, counted from the arrival and not from the
  // connect.
  rig.runFor(4001ms);
  EXPECT_EQ(timesOf(rig, ":F8ASKS0#", arrived + 1ms, rig.now()),
            (std::vector<Millis>{arrived + 2000ms, arrived + 4000ms}));
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
}

// The moves start at step 1234 and the travel is 20000. So 1234 + 300 = 1534 and 1234 - 300 = 934,
// while 2000 inward stops at 0 and 30000 outward stops at 20000; both of these still end Settled.
// The digit after FA is 2 for outward and 1 for inward, and the seven digits behind it carry the
// distance as asked, not as shortened.
INSTANTIATE_TEST_SUITE_P(
    Moves, SessionMoveTest,
    ::testing::Values(
        MoveCase{"AbsoluteOutward", true, codec::Direction::Positive, 5000, ":F90005000#", 5000},
        MoveCase{"AbsoluteInward", true, codec::Direction::Positive, 100, ":F90000100#", 100},
        MoveCase{"RelativeOutward", false, codec::Direction::Positive, 300, ":FA2000300#", 1534},
        MoveCase{"RelativeInward", false, codec::Direction::Negative, 300, ":FA1000300#", 934},
        MoveCase{"RelativeInwardPastZero", false, codec::Direction::Negative, 2000, ":FA1002000#", 0},
        MoveCase{"RelativeOutwardPastTheEnd", false, codec::Direction::Positive, 30000, ":FA2030000#",
                 20000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionAbortTest, StaysInProgressWhileTheCountFollowsTheRampDownThenSettlesWhereTheFocuserStands) {
  SessionRig rig;
  connected(rig).runUntil(500ms);
  // Far enough away that the focuser is still on its way when the abort comes a second later.
  ASSERT_TRUE(rig.session.gotoAbsolute(19000));
  rig.runUntil(1500ms);
  const std::uint32_t atAbort = *rig.session.stepCount();
  ASSERT_TRUE(rig.session.abort());
  rig.exchange();
  EXPECT_EQ(rig.sent().back(), (SentFrame{1500ms, ":F3STOP0#"}));
  std::set<std::uint32_t> countsInProgress;
  std::optional<Millis> stoodAt;
  // Steps by 1 ms so that the moment of standing is caught exactly. The session learns of it
  // later, through its polls, and that delay is what the bounds below measure. The 30 s limit ends
  // the loop if the session never settles.
  while (rig.session.motionStanding() == Standing::InProgress && rig.now() < 30s) {
    countsInProgress.insert(*rig.session.stepCount());
    if (!stoodAt && !rig.controller().moving()) stoodAt = rig.now();
    rig.runFor(1ms);
  }
  ASSERT_TRUE(stoodAt);
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
  // Settled once the count has stood for a second, read at the moving poll's pace.
  EXPECT_GE(rig.now() - *stoodAt, standstillTime);
  EXPECT_LE(rig.now() - *stoodAt, standstillTime + 2 * movingPollInterval);
  const std::uint32_t stood = *rig.session.stepCount();
  EXPECT_EQ(stood, rig.controller().state().positionSteps);
  EXPECT_GT(stood, atAbort) << "it ramps down";
  EXPECT_LT(stood, 19000u) << "short of the target";
  // The position follows the ramp-down and reaches where the focuser stands while still in progress.
  EXPECT_TRUE(countsInProgress.contains(stood));
  // A count strictly between the abort and the standstill shows that polling went on during the
  // ramp-down and did not jump to the final value.
  EXPECT_TRUE(std::any_of(countsInProgress.begin(), countsInProgress.end(),
                          [&](std::uint32_t count) { return count > atAbort && count < stood; }));
  EXPECT_EQ(rig.logCount("stopped at step " + std::to_string(stood)), 1u);
  rig.runFor(6s);
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
  // Looks at the last six seconds alone, so the fast polls of the move are not among the gaps.
  const std::vector<Millis> rest = timesOf(rig, ":F8ASKS0#", rig.now() - 6000ms, rig.now());
  ASSERT_GE(rest.size(), 2u);
  for (const Millis gap : gaps(rest)) EXPECT_EQ(gap, 2000ms) << "polls at rest again";
}

TEST(SessionAbortTest, AtRestSendsTheStopAndLeavesThePositionAsItWas) {
  SessionRig rig;
  connected(rig).runUntil(500ms);
  ASSERT_TRUE(rig.session.abort());
  // Ends just before the poll at 2000 ms, so the stop must be the single frame sent.
  rig.runUntil(1999ms);
  EXPECT_EQ(rig.framesSince(500ms), std::vector<std::string>{":F3STOP0#"});
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
  EXPECT_EQ(rig.session.stepCount(), 1234u);
}

// The count is asked for directly after the sync, without waiting for the next poll at 2000 ms.
// Until that reply the session would still hold the old 1234.
TEST(SessionSyncTest, SendsTheStepNumberAndReadsTheCountBackAtOnce) {
  SessionRig rig;
  connected(rig).runUntil(700ms);
  ASSERT_TRUE(rig.session.sync(5000));
  rig.exchange();
  EXPECT_EQ(rig.framesSince(700ms), (std::vector<std::string>{":FB0005000#", ":F8ASKS0#"}));
  EXPECT_EQ(rig.session.stepCount(), 5000u);
  EXPECT_EQ(rig.controller().state().positionSteps, 5000);
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
}

// A go-to and a sync alike stay within the maximum travel the controller holds.
TEST(SessionSyncTest, AGoToOrASyncBeyondTheMaximumTravelIsRefusedAndSendsNothing) {
  SessionRig rig;
  connected(rig).runUntil(700ms);
  // One step over the travel is refused and the travel itself is accepted, so the limit belongs to
  // the range. The message is counted twice because both commands report it.
  EXPECT_FALSE(rig.session.gotoAbsolute(20001));
  EXPECT_FALSE(rig.session.sync(20001));
  rig.exchange();
  EXPECT_EQ(rig.framesSince(700ms), std::vector<std::string>{});
  EXPECT_EQ(rig.logCount("Step 20001 lies beyond the maximum travel of 20000 steps."), 2u);
  EXPECT_TRUE(rig.session.gotoAbsolute(20000));
}

// The scripted count stays at 1234. The move begins at 100 ms, and a second without a change ends
// it at 1100 ms; the checks at 1099 and 1101 ms enclose that moment. Standing still away from the
// target is Faulty here, whereas after an abort it is Settled.
TEST(SessionMoveEndTest, AFocuserThatStandsShortOfTheTargetEndsTheMoveFaulty) {
  SessionRig rig(std::nullopt);
  ScriptedController controller;
  controller.attach(rig);
  connected(rig).runUntil(100ms);
  ASSERT_TRUE(rig.session.gotoAbsolute(5000));
  rig.runUntil(1099ms);
  EXPECT_EQ(rig.session.motionStanding(), Standing::InProgress);
  rig.runUntil(1101ms);
  EXPECT_EQ(rig.session.motionStanding(), Standing::Faulty);
  EXPECT_EQ(rig.logCount("stopped at step 1234, not at step 5000"), 1u);
}

TEST(SessionMoveEndTest, AMoveWithoutAReadableStepCountIsGivenUpAfterFiveSeconds) {
  SessionRig rig(std::nullopt);
  ScriptedController controller;
  controller.attach(rig);
  connected(rig).runUntil(100ms);
  // Replaced after the connect, so the session starts with a good count and loses it during the
  // move.
  controller.replies[":F8ASKS0#"] = ":F8000X234#";
  ASSERT_TRUE(rig.session.gotoAbsolute(5000));
  rig.runUntil(5099ms);
  EXPECT_EQ(rig.session.motionStanding(), Standing::Faulty) << "an unreadable count shows at once";
  EXPECT_EQ(rig.logCount("No step count could be read"), 0u);
  rig.runUntil(5101ms);
  // The limit runs from the command: 100 ms plus 5 s is 5100 ms. An unreadable count cannot show a
  // standstill, so without this limit the fast polling would go on for as long as the replies
  // stayed bad.
  EXPECT_EQ(rig.logCount("No step count could be read"), 1u);
  EXPECT_EQ(rig.logCount("F8 step count is not a number"), 1u) << "told once, though read twenty times";
  rig.runFor(2000ms);
  // A single request in two seconds; at the pace of a move there would be about eight.
  EXPECT_EQ(timesOf(rig, ":F8ASKS0#", 5101ms, rig.now()).size(), 1u) << "polls at rest again";
}

// Fields left out of edit keep the value the session holds. The burst still carries every setting,
// so a case lists just the frames in which it departs from an unchanged write.
struct EditCase {
  const char* name;
  SettingsEdit edit;
  std::map<std::size_t, const char*>
      changed;  // frames, numbered from 0, that differ from the unchanged burst
};

void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionWriteTest : public ::testing::TestWithParam<EditCase> {};

// The seven frames leave 100 ms apart, from 500 to 1100 ms. The read-back starts 2000 ms after the
// last one, at 3100 ms. The poll due at 2000 ms must not cut into the burst or the pause, so it
// comes behind the read-back. Only the read-back settles the write.
TEST_P(SessionWriteTest, SendsTheSevenFramesWithTheirPausesThenReadsEverySettingBack) {
  SessionRig rig;
  connected(rig).runUntil(500ms);
  ASSERT_TRUE(rig.session.editSettings(GetParam().edit));
  rig.exchange();
  EXPECT_EQ(rig.session.settingsStanding(), Standing::InProgress);
  rig.runUntil(3101ms);
  std::vector<SentFrame> expected;
  for (std::size_t i = 0; i < unchangedBurst.size(); ++i) {
    const auto change = GetParam().changed.find(i);
    expected.push_back({500ms + 100ms * static_cast<int>(i),
                        change == GetParam().changed.end() ? unchangedBurst[i] : change->second});
  }
  for (const std::string& frame : readoutFrames) expected.push_back({3100ms, frame});
  // The poll that fell due meanwhile follows.
  expected.push_back({3100ms, ":F8ASKS0#"});
  expected.push_back({3100ms, ":F5ASKT0#"});
  // Cuts off the connect frames, which are already checked by the connect test.
  const std::vector<SentFrame> sent(rig.sent().begin() + static_cast<long>(connectFrames.size()),
                                    rig.sent().end());
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(rig.session.settingsStanding(), Standing::Settled);
  EXPECT_EQ(rig.logCount("holds the settings written"), 1u);
}

// The controller holds model 3, coefficient 0.250, ratio 0.5 and 20000 steps, so F0 carries 3, 250
// and 0. Compensation on is written as 2. The coefficient is rounded: 0.0135 becomes 014. A new
// trip is cut to whole millimetres: 29.99 gives 29 × 100 / 0.5 = 5800 steps. A new ratio keeps the
// 100 mm: 10000 / 0.25 = 40000, and 10000 / 0.2094 = 47755. Colons and '#' in a description become
// blanks, and the text is padded or cut to 15 characters.
INSTANTIATE_TEST_SUITE_P(
    Edits, SessionWriteTest,
    ::testing::Values(
        // The maximum travel goes back as read, not shrunk to the whole millimetres of its max trip.
        EditCase{"SlewRateOnly", {.slewRate = 1000}, {{3, ":Fg01000#"}}},
        EditCase{"Ramp", {.accelRamp = 1500}, {{4, ":Fh01500#"}}},
        EditCase{"ModelCoefficientAndCompensation",
                 {.modelIndex = 4, .coefficient = 0.05, .compensationOn = true},
                 {{0, ":F040502#"}}},
        EditCase{"CoefficientRoundedToItsField", {.coefficient = 0.0135}, {{0, ":F030140#"}}},
        EditCase{"MaxTripTyped", {.maxTripMm = 30}, {{2, ":FC0006000#"}}},
        EditCase{"MaxTripItsWholeMillimetres", {.maxTripMm = 29.99}, {{2, ":FC0005800#"}}},
        EditCase{"GearRatioKeepsTheMillimetres", {.gearRatio = 0.25}, {{1, ":FD25000#"}, {2, ":FC0040000#"}}},
        EditCase{
            "GearRatioZeroGoesAsTheStandardOne", {.gearRatio = 0}, {{1, ":FD20940#"}, {2, ":FC0047755#"}}},
        EditCase{"Samples", {.sampleSetting = 3}, {{5, ":Fl35000#"}}},
        EditCase{"DescriptionWithDelimiters", {.description = "a:b#c"}, {{6, ":Fma b c          #"}}},
        EditCase{"DescriptionCutAtFifteen",
                 {.description = "ABCDEFGHIJKLMNOPQRST"},
                 {{6, ":FmABCDEFGHIJKLMNO#"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The message is a part of the log line, so a case can quote as much of it as it needs.
struct RefusalCase {
  const char* name;
  SettingsEdit edit;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SessionRefusalTest, AnEditOutsideItsRangeOrFieldSendsNothing) {
  SessionRig rig;
  connected(rig).runUntil(500ms);
  EXPECT_FALSE(rig.session.editSettings(GetParam().edit));
  // Stops short of the poll at 2000 ms, so any frame found would come from the refused edit.
  rig.runUntil(1999ms);
  EXPECT_TRUE(rig.framesSince(500ms).empty());
  EXPECT_EQ(rig.logCount(GetParam().message), 1u) << GetParam().message;
  EXPECT_EQ(rig.session.settingsStanding(), Standing::Settled)
      << "the controller's settings are as they were";
}

// Most cases lie just outside an end of the range. NaN compares false with everything, so a check
// that asks "below or above" would let it through; it has to be refused like a number outside. The
// last case has a ratio inside its range, but 100 mm would need 100 × 100 / 0.00001 = 1000000000
// steps, so the step total has to be checked after the conversion as well.
INSTANTIATE_TEST_SUITE_P(
    Edits, SessionRefusalTest,
    ::testing::Values(
        RefusalCase{"SlewRateBelow", {.slewRate = 349}, "slew rate must be from 350 to 1000, not 349"},
        RefusalCase{"SlewRateAbove", {.slewRate = 1001}, "slew rate must be from 350 to 1000"},
        RefusalCase{"RampBelow", {.accelRamp = 1499}, "acceleration ramp must be from 1500 to 3000"},
        RefusalCase{"RampAbove", {.accelRamp = 3001}, "acceleration ramp must be from 1500 to 3000"},
        RefusalCase{"SamplesAbove", {.sampleSetting = 4}, "sample setting must be from 0 to 3"},
        RefusalCase{"NoModel", {.modelIndex = -1}, "model index must be from 0 to 4"},
        RefusalCase{"ModelAbove", {.modelIndex = 5}, "model index must be from 0 to 4"},
        RefusalCase{"CoefficientAbove", {.coefficient = 1.0}, "coefficient must be from 0 to 0.999"},
        RefusalCase{"CoefficientNegative", {.coefficient = -0.1}, "coefficient must be from 0 to 0.999"},
        RefusalCase{"CoefficientNotANumber", {.coefficient = std::nan("")}, "coefficient must be from 0"},
        RefusalCase{"GearRatioOne", {.gearRatio = 1.0}, "gear ratio must be from 0 to 0.99999"},
        RefusalCase{"MaxTripBelow", {.maxTripMm = 4.9}, "maximum trip in millimetres must be from 5 to 999"},
        RefusalCase{"MaxTripAbove", {.maxTripMm = 1000}, "maximum trip in millimetres must be from 5 to 999"},
        // 100 mm at a hundred-thousandth of a hundredth per step: far beyond seven digits.
        RefusalCase{"MaxPositionBeyondSevenDigits", {.gearRatio = 0.00001}, "needs more than 9999999 steps"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two jobs exclude each other: a write is refused during a move, and a go-to or sync is
// refused during a write. The wait in between matters, because the second edit would otherwise be
// refused for the same reason as the first. The same edit is used twice to show that its content
// was not the cause.
TEST(SessionWriteRulesTest, IsRefusedWhileTheFocuserMovesAndMovesAreRefusedWhileItWrites) {
  SessionRig rig;
  connected(rig).runUntil(500ms);
  ASSERT_TRUE(rig.session.gotoAbsolute(8000));
  EXPECT_FALSE(rig.session.editSettings({.slewRate = 800}));
  EXPECT_EQ(rig.logCount("written when the focuser stands"), 1u);
  ASSERT_TRUE(rig.runUntil([&] { return rig.session.motionStanding() == Standing::Settled; }));
  ASSERT_TRUE(rig.session.editSettings({.slewRate = 800}));
  EXPECT_FALSE(rig.session.gotoAbsolute(100));
  EXPECT_FALSE(rig.session.sync(100));
  EXPECT_EQ(rig.logCount("while the settings are being written or read"), 2u);
}

// 14323 steps at 0.2094 are 29.992362 mm, published as 29.99: their whole millimetres would write 13849
// steps.
sim::ControllerSetup travelOf(std::uint32_t steps) {
  sim::ControllerSetup setup = distinctSetup();
  setup.state.settings.maxTravelSteps = steps;
  // The ratio in hundred-thousandths: 20940 is 0.2094.
  setup.state.settings.gearRatioHundredThousandths = 20940;
  return setup;
}

TEST(SessionWriteRulesTest,
     TheMaximumTravelGoesBackAsReadUnlessTheMaxTripOrGearRatioDiffersFromTheControllers) {
  struct Case {
    const char* name;
    SettingsEdit edit;
    const char* maxTravelFrame;
  };
  // A trip counts as unchanged within half a hundredth of the exact 29.992362 mm: 29.9973 is
  // 0.004938 away and keeps 14323, while 29.9974 is 0.005038 away and is converted. Conversion
  // cuts to 29 mm, and 2900 / 0.2094 = 13849. The ratio is compared at five decimals, so 0.209404
  // is still 20940. With 0.20941 the travel becomes 2900 / 0.20941 = 13848.
  const Case cases[] = {
      {"DescriptionOnly", {.description = "Bench"}, ":FC0014323#"},
      {"MaxTripAsPublished", {.maxTripMm = 29.99}, ":FC0014323#"},
      {"MaxTripInFull", {.maxTripMm = 29.992362}, ":FC0014323#"},
      {"MaxTripJustInsideHalfAHundredth", {.maxTripMm = 29.9973}, ":FC0014323#"},
      {"MaxTripJustOutside", {.maxTripMm = 29.9974}, ":FC0013849#"},
      {"MaxTripBelow", {.maxTripMm = 29.98}, ":FC0013849#"},
      {"GearRatioAsPublished", {.gearRatio = 0.2094}, ":FC0014323#"},
      {"GearRatioWithinItsFifthDecimal", {.gearRatio = 0.209404}, ":FC0014323#"},
      {"GearRatioChanged", {.gearRatio = 0.20941}, ":FC0013848#"},
      {"WholeVectorWithTheSlewRateChanged",
       {.coefficient = 0.25, .gearRatio = 0.2094, .maxTripMm = 29.99, .slewRate = 900, .accelRamp = 2500},
       ":FC0014323#"},
  };
  for (const Case& c : cases) {
    // A fresh controller for each case, so no case starts from the travel that another one wrote.
    SessionRig rig(travelOf(14323));
    connected(rig).runUntil(500ms);
    ASSERT_TRUE(rig.session.editSettings(c.edit)) << c.name;
    // The travel is the third frame of the burst and leaves at 700 ms. The read-back is not needed
    // for this check.
    rig.runUntil(701ms);
    EXPECT_EQ(rig.framesSince(500ms).at(codec::maxTravelBurstFrame), c.maxTravelFrame) << c.name;
  }
}

// As KStars does: every setting sent back as the driver shows it, with only the slew rate changed.
TEST(SessionWriteRulesTest, TheWholeVectorSentBackAgainAndAgainKeepsTheMaximumTravel) {
  // The second travel, 13849 steps, is 28.999806 mm, just under a whole millimetre. Cutting it
  // again would lose almost a full millimetre in every round, so this value shows a drift most
  // clearly.
  for (const std::uint32_t steps : {14323u, 13849u}) {
    SessionRig rig(travelOf(steps));
    connected(rig).runUntil(500ms);
    for (const int slewRate : {800, 900, 1000}) {
      // Taken anew in each round from what the session has read back, so a small error would add
      // up over the three writes.
      const codec::BurstSettings shown = codec::burstSettingsFor(rig.session.settings());
      ASSERT_TRUE(rig.session.editSettings({.modelIndex = shown.modelIndex,
                                            .coefficient = shown.coefficient,
                                            .compensationOn = shown.compensationOn,
                                            .gearRatio = shown.gearRatio,
                                            .maxTripMm = shown.maxTripMm,
                                            .slewRate = slewRate,
                                            .accelRamp = shown.accelRamp,
                                            .sampleSetting = shown.sampleSetting,
                                            .description = shown.description}));
      // The next edit would be refused before the read-back is complete.
      ASSERT_TRUE(rig.runUntil([&] { return rig.session.settingsStanding() == Standing::Settled; }));
      EXPECT_EQ(rig.controller().state().settings.maxTravelSteps, steps) << "slew rate " << slewRate;
      EXPECT_EQ(rig.session.maxTravelSteps(), steps);
      EXPECT_EQ(rig.controller().state().settings.slewRate, slewRate);
    }
  }
}

TEST(SessionWriteRulesTest, ASettingTheControllerDidNotTakeIsFaultyAndIsNamed) {
  SessionRig rig(std::nullopt);
  ScriptedController controller;
  controller.attach(rig);
  connected(rig).runUntil(100ms);
  // The table goes on answering 720 and 1 to the read-back, against the 900 and 0 written here.
  // Both differences are named in one message.
  ASSERT_TRUE(rig.session.editSettings({.slewRate = 900, .sampleSetting = 0}));
  rig.runFor(3s);
  EXPECT_EQ(rig.session.settingsStanding(), Standing::Faulty);
  EXPECT_EQ(rig.logCount("did not take the slew rate, temperature samples written"), 1u);
}

TEST(SessionPollTest, TheRestPollFollowsTheIntervalSetNeverBelowTheLowest) {
  struct Case {
    Millis interval;
    Millis until;
    std::vector<Millis> polls;
  };
  // Set at 100 ms: a shorter interval moves the poll due at 2000 ms closer, a longer one follows it.
  const Case cases[] = {
      {5000ms, 12001ms, {2000ms, 7000ms, 12000ms}},
      {700ms, 3001ms, {800ms, 1500ms, 2200ms, 2900ms}},
      {500ms, 2001ms, {600ms, 1100ms, 1600ms}},
      {100ms, 2001ms, {600ms, 1100ms, 1600ms}},
  };
  for (const Case& c : cases) {
    SessionRig rig;
    connected(rig).runUntil(100ms);
    rig.session.setRestingPollInterval(c.interval);
    rig.runUntil(c.until);
    // Begins at 1 ms to leave out the requests of the connect at 0 ms, which use the same two
    // frames.
    EXPECT_EQ(timesOf(rig, ":F8ASKS0#", 1ms, c.until), c.polls) << c.interval.count() << " ms";
    EXPECT_EQ(timesOf(rig, ":F5ASKT0#", 1ms, c.until), c.polls) << c.interval.count() << " ms";
  }
}

// The interval set is for rest alone. A move that took it over would see its end up to five
// seconds late.
TEST(SessionPollTest, AMoveStillPollsEveryQuarterSecondThenRestsAtTheIntervalSet) {
  SessionRig rig;
  connected(rig).runUntil(100ms);
  rig.session.setRestingPollInterval(5000ms);
  ASSERT_TRUE(rig.session.gotoAbsolute(3000));
  ASSERT_TRUE(rig.runUntil([&] { return rig.session.motionStanding() == Standing::Settled; }));
  const Millis arrived = rig.now();
  for (const Millis gap : gaps(timesOf(rig, ":F8ASKS0#", 100ms, arrived + 1ms))) EXPECT_EQ(gap, 250ms);
  rig.runFor(10001ms);
  EXPECT_EQ(timesOf(rig, ":F8ASKS0#", arrived + 1ms, rig.now()),
            (std::vector<Millis>{arrived + 5000ms, arrived + 10000ms}));
}

TEST(SessionSaveTest, SendsTheSaveCommandAndHoldsTheLineForASecond) {
  SessionRig rig;
  // One millisecond before a poll is due, so the poll falls inside the pause that follows the
  // save.
  connected(rig).runUntil(1999ms);
  ASSERT_TRUE(rig.session.save());
  rig.runUntil(3001ms);
  // The three are the save and the two poll requests, which both wait until 2999 ms.
  EXPECT_EQ(rig.sent().size(), connectFrames.size() + 3);
  EXPECT_EQ(rig.sent()[connectFrames.size()], (SentFrame{1999ms, ":FFPOWER#"}));
  // The poll due at 2000 ms waits for the end of the pause.
  EXPECT_EQ(rig.sent()[connectFrames.size() + 1], (SentFrame{2999ms, ":F8ASKS0#"}));
  ASSERT_TRUE(rig.controller().takeSaveRequest());
}

// toldOnce holds parts of the expected log lines, and the four standings are those after 20 s.
// spoil is a plain function pointer, so the lambdas capture nothing.
struct FaultCase {
  const char* name;
  void (*spoil)(sim::FaultOptions& faults);
  std::vector<const char*> toldOnce;
  Standing temperature;
  Standing maxTravel;
  Standing settings;
  Standing motion;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class SessionFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SessionFaultTest, EachKindIsToldOnceAndOnlyTheValuesItSpoilsAreFaulty) {
  sim::ControllerSetup setup = distinctSetup();
  // The faults have to be in the setup before the rig is built from it.
  GetParam().spoil(setup.faults);
  SessionRig rig(setup);
  // Long enough for about ten polls at rest. A fault in a polled value therefore comes back many
  // times, which is what makes "told once" worth checking.
  connected(rig).runUntil(20s);
  for (const char* kind : GetParam().toldOnce) EXPECT_EQ(rig.logCount(kind), 1u) << kind;
  // Together with the loop above this rules out further messages; for the stray characters, with
  // an empty list, the log must be empty.
  EXPECT_EQ(rig.log().size(), GetParam().toldOnce.size());
  const Session& s = rig.session;
  EXPECT_TRUE(s.hasAnswered());
  // Bad content is still an answer, so the link stays Settled whatever the values do.
  EXPECT_EQ(s.linkStanding(), Standing::Settled);
  EXPECT_EQ(s.temperatureStanding(), GetParam().temperature);
  EXPECT_EQ(s.maxTravelStanding(), GetParam().maxTravel);
  EXPECT_EQ(s.settingsStanding(), GetParam().settings);
  EXPECT_EQ(s.motionStanding(), GetParam().motion);
}

// A fault stays with its value: letters in the step count spoil the motion and leave the settings
// alone. The travel belongs to two groups, so withholding it makes both the travel and the
// settings Faulty, while settings out of range leave the travel Settled. Stray characters between
// frames spoil nothing.
INSTANTIATE_TEST_SUITE_P(
    Faults, SessionFaultTest,
    ::testing::Values(FaultCase{"LettersInTheStepCount",
                                [](sim::FaultOptions& f) {
                                  f.lettersInNumbers = true;
                                  f.faultyCodes = {"F8"};
                                },
                                {"(F8 step count is not a number)"},
                                Standing::Settled,
                                Standing::Settled,
                                Standing::Settled,
                                Standing::Faulty},
                      FaultCase{"TemperatureCutShort",
                                [](sim::FaultOptions& f) {
                                  f.cutShort = true;
                                  f.faultyCodes = {"F5"};
                                },
                                {"(F5 cut short)"},
                                Standing::Faulty,
                                Standing::Settled,
                                Standing::Settled,
                                Standing::Settled},
                      FaultCase{"SettingsOutOfRange",
                                [](sim::FaultOptions& f) { f.outOfRange = true; },
                                {"FG slew rate out of range", "FH acceleration ramp out of range",
                                 "FL sample setting out of range", "F7 model index out of range"},
                                Standing::Settled,
                                Standing::Settled,
                                Standing::Faulty,
                                Standing::Settled},
                      FaultCase{"NoMaxTravel",
                                [](sim::FaultOptions& f) { f.withholdMaxTravel = true; },
                                {"The controller on /dev/ttyTEST did not answer :F8ASKS1# within 1.5 s."},
                                Standing::Settled,
                                Standing::Faulty,
                                Standing::Faulty,
                                Standing::Settled},
                      FaultCase{"StrayCharactersBetweenFrames",
                                [](sim::FaultOptions& f) { f.garbagePerSecond = 40; },
                                {},
                                Standing::Settled,
                                Standing::Settled,
                                Standing::Settled,
                                Standing::Settled}),
    [](const auto& info) { return std::string(info.param.name); });

// Absent is a standing of its own: no probe means no value, but also no fault and no line in the
// log. A front end must therefore look at the standing before it uses the temperature.
TEST(SessionProbeTest, AControllerWithoutAProbeHasNoTemperatureAndTellsNoFault) {
  sim::ControllerSetup setup = distinctSetup();
  setup.temperature.sensorPresent = false;
  SessionRig rig(setup);
  connected(rig).runUntil(20s);
  const Session& s = rig.session;
  EXPECT_EQ(s.temperatureStanding(), Standing::Absent);
  EXPECT_FALSE(s.temperatureC().has_value());
  EXPECT_TRUE(rig.log().empty());
  EXPECT_EQ(s.maxTravelStanding(), Standing::Settled);
  EXPECT_EQ(s.linkStanding(), Standing::Settled);
}

TEST(SessionSilenceTest, AControllerThatNeverAnswersIsAskedOneRequestAtATimeAndIsFaulty) {
  sim::ControllerSetup setup = distinctSetup();
  setup.faults.silent = true;
  SessionRig rig(setup);
  // The next request waits until the one before has timed out after 1500 ms. The third time-out
  // falls at 4500 ms, and the checks at 4499 and 4501 ms enclose it: two unanswered requests are
  // still forgiven, three are not.
  connected(rig).runUntil(4499ms);
  EXPECT_EQ(rig.sent(),
            (std::vector<SentFrame>{{0ms, ":FVERSIO#"}, {1500ms, ":FIDCODE#"}, {3000ms, ":FHSPMIN#"}}));
  EXPECT_EQ(rig.session.linkStanding(), Standing::Settled);
  rig.runUntil(4501ms);
  EXPECT_FALSE(rig.session.hasAnswered());
  EXPECT_FALSE(rig.session.isAnswering());
  for (const Standing standing :
       {rig.session.motionStanding(), rig.session.temperatureStanding(), rig.session.maxTravelStanding(),
        rig.session.settingsStanding(), rig.session.linkStanding()})
    EXPECT_EQ(standing, Standing::Faulty);
  EXPECT_FALSE(rig.session.gotoAbsolute(100));
  // 60 s divided by 1.5 s is 40 requests, at 0 to 58500 ms. The last millisecond is left out
  // because the next request is due at 60 s.
  rig.runUntil(60s - 1ms);
  EXPECT_EQ(rig.sent().size(), 40u) << "one request per time-out, no more";
  // The connect that gives up on it tells it, with its port; no request's time-out is a fault of a reply.
  EXPECT_EQ(rig.logCount(""), 1u);
  EXPECT_EQ(rig.logCount("Cannot move: the controller does not answer."), 1u);
}

TEST(SessionSilenceTest, AControllerThatAnswersAgainIsSettledAgainAndEachReplyForgivesTheSilenceBefore) {
  SessionRig rig(std::nullopt);
  ScriptedController controller;
  controller.attach(rig);
  connected(rig).runUntil(1000ms);
  controller.answering = false;
  // The first unanswered poll leaves at 2000 ms, and three time-outs after it make the link
  // Faulty.
  rig.runUntil(2000ms + 3 * replyTimeout);
  EXPECT_EQ(rig.session.linkStanding(), Standing::Faulty);
  EXPECT_EQ(rig.logCount("The controller on /dev/ttyTEST does not answer; its values are out of date."), 1u);
  EXPECT_EQ(rig.logCount("The controller on /dev/ttyTEST did not answer :F8ASKS0# within 1.5 s."), 1u);
  controller.answering = true;
  rig.runFor(3s);
  EXPECT_EQ(rig.session.linkStanding(), Standing::Settled);
  EXPECT_EQ(rig.session.motionStanding(), Standing::Settled);
  EXPECT_EQ(rig.session.temperatureStanding(), Standing::Settled);
  EXPECT_EQ(rig.logCount("answers again"), 1u);

  // One more request unanswered counts from none, not from the three before.
  const std::size_t sent = rig.sent().size();
  controller.answering = false;
  ASSERT_TRUE(rig.runUntil([&] { return rig.sent().size() > sent; }));
  controller.answering = true;
  rig.runFor(replyTimeout + 1ms);
  EXPECT_EQ(rig.session.linkStanding(), Standing::Settled);
  EXPECT_TRUE(rig.session.isAnswering());
  // Still the one message from the long silence; a counter that had not gone back to 0 would have
  // added a second.
  EXPECT_EQ(rig.logCount("does not answer"), 1u);
}

// A failed line is final for the session, unlike silence, from which it recovers. It gives no next
// wake-up, so a caller must not wait for one.
TEST(SessionLineTest, AFailedLineSendsNothingMoreWakesNoMoreAndRefusesCommands) {
  sim::ControllerSetup setup = distinctSetup();
  setup.faults.hangUpAfter = 3000ms;
  SessionRig rig(setup);
  connected(rig).runUntil(3001ms);
  ASSERT_TRUE(rig.session.isFailed());
  EXPECT_FALSE(rig.session.nextWake());
  const std::size_t sent = rig.sent().size();
  EXPECT_FALSE(rig.session.gotoAbsolute(100));
  EXPECT_FALSE(rig.session.save());
  EXPECT_FALSE(rig.session.abort());
  // The count in this frame is 1, so the unchanged 1234 below shows that input after the failure
  // is dropped.
  rig.feed(":F80000001#");
  rig.runFor(10s);
  EXPECT_EQ(rig.sent().size(), sent);
  EXPECT_EQ(rig.session.stepCount(), 1234u);
  EXPECT_EQ(rig.logCount("The line to the controller has failed (hung up)"), 1u);
  for (const Standing standing :
       {rig.session.motionStanding(), rig.session.temperatureStanding(), rig.session.maxTravelStanding(),
        rig.session.settingsStanding(), rig.session.linkStanding()})
    EXPECT_EQ(standing, Standing::Faulty);
}

TEST(SessionLineTest, RepliesAreAssembledAcrossReadsAndAfterNoise) {
  SessionRig rig(std::nullopt);
  connected(rig);
  // The cases share one session, so what one leaves in the buffer stands before the next. They
  // cover a frame split over two reads, characters and a lone '#' before a frame, a frame broken
  // off by a new colon, and a frame in four pieces with a second closing mark.
  const std::pair<std::vector<std::string>, std::uint32_t> cases[] = {
      {{":F8000", "5000#"}, 5000},
      {{"xy#z:F80004321#"}, 4321},
      {{":F800:F80001111#"}, 1111},
      {{":F8", "0002222", "#", "#"}, 2222},
  };
  for (const auto& [pieces, steps] : cases) {
    for (const std::string& piece : pieces) rig.feed(piece);
    EXPECT_EQ(rig.session.stepCount(), steps) << pieces.front();
  }
  EXPECT_EQ(rig.logCount(""), 0u) << "noise outside frames is no reply";
  // The unknown code comes twice and is reported once. F6 follows to show that a code the session
  // knows but does not need is passed over without a message.
  rig.feed(":FQ12345#:FQ12345#:F601500#");
  EXPECT_EQ(rig.logCount("unknown reply"), 1u);
  EXPECT_EQ(rig.log().size(), 1u) << "the position in millimetres is no fault";
}

}  // namespace
}  // namespace merovan::session::testing
