// Connecting and disconnecting a unit: frames with their times, the failure paths, the panel states.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unit/colours.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/control_groups.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

using platform::BoxAnswer;

// Gives the tests of this file a suite name of their own; the driver, its ports and the virtual
// clock all come from DriverTest, and the parameterised fixtures below build on this one.
class ConnectionTest : public DriverTest {};

class UnitConnectionTest : public ConnectionTest, public ::testing::WithParamInterface<core::UnitIndex> {};

const char* const selectAnotherPort = "Please select another Virtual COM Port";

// Returns copies in the order shown, so the result stays valid when a later box is added to the
// list; boxes with other texts are left out and no match gives an empty vector.
std::vector<ShownBox> boxesWithText(const ScriptedMessageBoxes& boxes, const std::string& text) {
  std::vector<ShownBox> matching;
  for (const ShownBox& box : boxes.shown()) {
    if (box.text == text) matching.push_back(box);
  }
  return matching;
}

// Read-out requests follow each other every 500 ms from 100 ms on, polls every 2000 ms in the
// cycle position, temperature, step count. Both timers tick at 2100 and 4100 ms, which is where
// the polls slip to 2150 and 4150 ms.
TEST_F(ConnectionTest, SendsIdentityRequestsThenTheReadoutAndPollsOnTheirSchedule) {
  port(0).receiveAt(50ms, ":FV1012405#");  // any ':' stops the connect time-out
  clickConnect(0);
  // Far enough for the poll of 8100 ms, yet short of 9100 ms, when a connect still without its
  // maximum travel would be ended.
  platform.advanceTo(8200ms);

  // The read-out timer was made before the polling timer, so at coinciding ticks it goes first and
  // the 50 ms pause after its request delays the poll.
  const std::vector<TimedFrame> expected{{0ms, ":FVERSIO#"},    {100ms, ":FIDCODE#"},  {600ms, ":FHSPMIN#"},
                                         {1100ms, ":FNFIRMW#"}, {1600ms, ":FMDESCR#"}, {2100ms, ":FLSPCOM#"},
                                         {2150ms, ":F6ASKP0#"}, {2600ms, ":FGSPMAX#"}, {3100ms, ":F7ASKC0#"},
                                         {3600ms, ":FEASKGR#"}, {4100ms, ":F8ASKS1#"}, {4150ms, ":F5ASKT0#"},
                                         {6100ms, ":F8ASKS0#"}, {8100ms, ":F6ASKP0#"}};
  EXPECT_EQ(framesSent(0), expected);
  EXPECT_EQ(port(0).selections().front().comNumber, 5);
  // The read-out timer stops itself after its ninth tick, at 4100 ms; only the polls go on.
  EXPECT_FALSE(unit(0).readoutTimer->isActive());
  // The 5000 ms time-out has passed without a box, because the one reply at 50 ms held a ':'.
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

TEST_P(UnitConnectionTest, ShowsConnectingUntilTheMaximumTravelArrivesThenConnected) {
  const core::UnitIndex u = GetParam();
  clickConnect(u);
  EXPECT_FALSE(controls(u).Command6->isEnabled());
  EXPECT_EQ(controls(u).Command6->text(), "Connect");
  EXPECT_FALSE(program().shared.tabStrip->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Loading...");
  EXPECT_TRUE(port(u).isOpen());
  EXPECT_EQ(unit(u).record.modelClickEnabled, core::Flag::True);
  for (core::UnitIndex other : core::allUnits) {
    if (other != u) {
      EXPECT_FALSE(port(other).isOpen()) << "unit " << other;
    }
  }

  // The maximum travel is the last reply in this string, so everything up to "Disconnect" below
  // happens on its arrival, without waiting for the read-out's own requests to go out.
  reply(u, completeReadoutReplies());
  EXPECT_TRUE(controls(u).Command6->isEnabled());
  EXPECT_EQ(controls(u).Command6->text(), "Disconnect");
  EXPECT_EQ(unit::backColour(controls(u).Command6), unit::darkRed);
  EXPECT_TRUE(program().shared.tabStrip->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  for (QWidget* control : controlsNamed(u, operatingControls))
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_FALSE(unit(u).connectTimeout->isActive());
}

// The next poll was due at 12100 ms. The slider moves at 12000 ms, so the poll comes a whole 2000
// ms later, at 14000 ms, and still asks for the step count, the next in the cycle. Stopping at
// 15000 ms keeps the poll of 16000 ms out of the comparison.
TEST_F(ConnectionTest, RearmingDelaysTheNextPollToAFullIntervalAfterTheCommand) {
  connectFully(0);
  platform.advanceTo(10100ms);  // polls at 6100 (step count), 8100 (position), 10100 (temperature)
  ASSERT_EQ(framesSent(0).back().at, 10100ms);
  port(0).clearWrites();

  platform.advanceTo(12000ms);
  controls(0).Slider1->setValue(600);  // a slider change re-arms the unit's timers
  platform.advanceTo(15000ms);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{14000ms, ":F8ASKS0#"}}));
}

// One speed reply and the complete list of frames expected up to 2800 ms; PrintTo makes a failure
// show the case's name instead of its raw bytes.
struct ReadoutRearmCase {
  const char* name;
  const char* reply;  // arrives at 700 ms, between the first and the second read-out request
  std::vector<TimedFrame> expected;
  friend void PrintTo(const ReadoutRearmCase& c, std::ostream* out) { *out << c.name; }
};

class ReadoutRearmTest : public ConnectionTest, public ::testing::WithParamInterface<ReadoutRearmCase> {};

// The slider's change handler restarts both timers of the unit. From 700 ms the read-out's next
// tick is 700 + 500 = 1200 ms instead of 1100, and the first poll is due at 700 + 2000 = 2700 ms
// instead of 2100.
TEST_P(ReadoutRearmTest, ASpeedReplyThatMovesASliderPushesBothTimersBack) {
  // Scheduled on the virtual clock before the click, so it arrives at 700 ms whatever pauses the
  // connect makes on its way.
  port(0).receiveAt(700ms, GetParam().reply);
  clickConnect(0);
  platform.advanceTo(2800ms);
  EXPECT_EQ(framesSent(0), GetParam().expected);
}

// The read-out timer, restarted at 700 ms, ticks from 1200 ms on; the polling timer from 2700 ms on.
const std::vector<TimedFrame> readoutPushedBack{
    {0ms, ":FVERSIO#"},    {100ms, ":FIDCODE#"},  {600ms, ":FHSPMIN#"},  {1200ms, ":FNFIRMW#"},
    {1700ms, ":FMDESCR#"}, {2200ms, ":FLSPCOM#"}, {2700ms, ":FGSPMAX#"}, {2750ms, ":F6ASKP0#"}};
// Same eight frames as above, but the poll comes before ":FGSPMAX#" here: its tick coincides with
// that of ":FLSPCOM#" at 2100 ms and not with the one after it.
const std::vector<TimedFrame> readoutOnItsSchedule{
    {0ms, ":FVERSIO#"},    {100ms, ":FIDCODE#"},  {600ms, ":FHSPMIN#"},  {1100ms, ":FNFIRMW#"},
    {1600ms, ":FMDESCR#"}, {2100ms, ":FLSPCOM#"}, {2150ms, ":F6ASKP0#"}, {2600ms, ":FGSPMAX#"}};

INSTANTIATE_TEST_SUITE_P(
    SpeedReplies, ReadoutRearmTest,
    ::testing::Values(ReadoutRearmCase{"RampMoves", ":FH02000#", readoutPushedBack},
                      ReadoutRearmCase{"SlewRateMoves", ":FG00500#", readoutPushedBack},
                      // The ramp slider starts at 1500: nothing moves, nothing is pushed back.
                      ReadoutRearmCase{"RampStays", ":FH01500#", readoutOnItsSchedule}),
    [](const auto& info) { return std::string(info.param.name); });

// Ticks during a jog are skipped without moving the cycle on. Five fall into the 10 s, at 8100 to
// 16100 ms; had they counted, the poll after them would ask for the step count and not for the
// position.
TEST_F(ConnectionTest, NoPollGoesOutDuringAJogAndTheCycleResumesWhereItStopped) {
  connectFully(0);
  platform.advanceTo(6200ms);  // the last poll, at 6100, asked for the step count
  port(0).clearWrites();
  // Set in the record directly, so no jog command mixes with the frames and only the poll's look
  // at the flag is tested.
  unit(0).record.jogActive = core::Flag::True;
  platform.advance(10s);
  EXPECT_TRUE(port(0).writes().empty());

  unit(0).record.jogActive = core::Flag::False;
  // Two seconds hold exactly one tick, hence exactly one frame.
  platform.advance(2s);
  ASSERT_EQ(frameTexts(0), std::vector<std::string>{":F6ASKP0#"});
}

// With openFails false the port itself is not told to fail, so the text alone must stop the
// connect; "Missing" is the opposite, a well-formed text whose port does not open.
struct OpenFailureCase {
  const char* name;
  QString portText;
  bool openFails;
  friend void PrintTo(const OpenFailureCase& c, std::ostream* out) { *out << c.name; }
};

class OpenFailureTest : public ConnectionTest, public ::testing::WithParamInterface<OpenFailureCase> {};

// A failed open still leaves the connect time-out running. The button therefore stays disabled
// after the first box, and the time-out brings the second box and enables it again, while the tab
// strip and status are usable at once.
TEST_P(OpenFailureTest, ReportsAtOnceAndAgainAtTheTimeOutWhenTheButtonReturns) {
  port(0).openFails(GetParam().openFails);
  clickConnect(0, GetParam().portText);

  ASSERT_EQ(boxesWithText(platform.messageBoxes(), selectAnotherPort).size(), 1u);
  // Refers into the list of shown boxes, so it is used only before the clock moves on: the
  // time-out adds a second box, which may move the elements.
  const ShownBox& first = platform.messageBoxes().shown().front();
  EXPECT_EQ(first.at, 0ms);
  EXPECT_EQ(first.title, "Merovan");
  EXPECT_EQ(first.icon, platform::BoxIcon::Exclamation);
  EXPECT_EQ(first.buttons, platform::BoxButtons::Ok);
  EXPECT_FALSE(controls(0).Command6->isEnabled());
  EXPECT_TRUE(program().shared.tabStrip->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_TRUE(port(0).writes().empty());

  platform.advanceTo(5000ms);
  // The copies taken here are independent of the list, unlike the reference above.
  const std::vector<ShownBox> boxes = boxesWithText(platform.messageBoxes(), selectAnotherPort);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].at, 5000ms);
  EXPECT_TRUE(controls(0).Command6->isEnabled());
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_FALSE(unit(0).readoutTimer->isActive());

  platform.advance(20s);  // the time-out runs once
  EXPECT_EQ(platform.messageBoxes().shown().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(PortTexts, OpenFailureTest,
                         ::testing::Values(OpenFailureCase{"Empty", "", false},
                                           OpenFailureCase{"LowerCase", "com3", false},
                                           OpenFailureCase{"NoDigit", "Port (COMx)", false},
                                           OpenFailureCase{"Missing", "Port (COM7)", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One box only, as the clock is not taken on to the time-out that would repeat it. The refusal
// must also leave unit 0's connection alone.
TEST_F(ConnectionTest, APortOpenInAnotherUnitCannotBeOpenedAgain) {
  clickConnect(0, "Port (COM4)");
  clickConnect(1, "Port (COM4)");
  EXPECT_EQ(boxesWithText(platform.messageBoxes(), selectAnotherPort).size(), 1u);
  EXPECT_TRUE(port(0).isOpen());
  EXPECT_FALSE(port(1).isOpen());
}

// Unlike a port that fails to open, a silent one is reported once, at the time-out. The checks at
// 4999 and 5000 ms pin the limit to the millisecond.
TEST_F(ConnectionTest, ASilentPortTimesOutAfterFiveSeconds) {
  clickConnect(0);
  platform.advanceTo(4999ms);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  platform.advanceTo(5000ms);

  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown().front().text, selectAnotherPort);
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_TRUE(controls(0).Command6->isEnabled());
  EXPECT_TRUE(program().shared.tabStrip->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_FALSE(unit(0).readoutTimer->isActive());
  const std::size_t framesBefore = port(0).writes().size();
  platform.advance(10s);
  // Refused writes are added in, so that an attempt the port turned away shows up as well as one
  // it took.
  EXPECT_EQ(port(0).writes().size() + port(0).refusedWrites().size(), framesBefore);
}

// The other replies hold a ':' and so stop the first time-out; a second deadline, counted from the
// last request, has to end the connect: 4100 + 5000 = 9100 ms.
TEST_F(ConnectionTest, AReadoutWithoutItsMaximumTravelEndsFiveSecondsAfterItsLastRequest) {
  clickConnect(0);
  std::string replies = completeReadoutReplies();
  // Cuts from the last ":F4" to the end, which drops the maximum travel; if no such reply were
  // there, erase would throw.
  replies.erase(replies.rfind(":F4"));
  reply(0, replies);
  platform.advanceTo(9099ms);  // ":F8ASKS1#", the read-out's last request, went out at 4100 ms
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  EXPECT_FALSE(controls(0).Command6->isEnabled());
  EXPECT_TRUE(port(0).isOpen());

  platform.advanceTo(9100ms);
  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown().front().text, selectAnotherPort);
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_TRUE(controls(0).Command6->isEnabled());
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
  EXPECT_TRUE(program().shared.tabStrip->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_FALSE(unit(0).readoutTimer->isActive());
}

TEST_P(UnitConnectionTest, DisconnectingResetsThePanelAndClosesThePort) {
  const core::UnitIndex u = GetParam();
  connectFully(u);
  const unit::UnitControls& c = controls(u);
  // The description fills 15 characters with trailing spaces, and the tab shows it untrimmed.
  EXPECT_EQ(program().shared.tabStrip->tabText(u), "Guide scope    ");
  ASSERT_EQ(c.Frame2->height(), 513);  // uncovered by the identity reply
  c.Frame5->move(40, 60);              // somewhere else than where start-up put it
  clickConnectButton(u);

  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  EXPECT_TRUE(port(u).writes().empty());
  EXPECT_FALSE(port(u).isOpen());
  EXPECT_EQ(c.Command6->text(), "Connect");
  EXPECT_EQ(unit::backColour(c.Command6), unit::red);
  // Units count from 0 in the code and from 1 on screen: index 0 is "Focuser unit 1".
  const QString unitName = QStringLiteral("Focuser unit %1").arg(u + 1);
  EXPECT_EQ(program().shared.tabStrip->tabText(u), unitName);
  EXPECT_EQ(c.Text16->text(), unitName);
  EXPECT_TRUE(c.Label4->text().isEmpty());
  EXPECT_TRUE(c.Label19->text().isEmpty());
  EXPECT_TRUE(c.Label12->text().isEmpty());
  for (QWidget* control : controlsNamed(u, operatingControls))
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  for (QWidget* control : controlsNamed(u, extendedControls)) {
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
  }
  // Start-up's places at 96 dpi: the panel at 0, 374.045 twips, 8295 by 9855; the Settings frame at
  // 3840, 240, 4215 wide and 6615 high.
  EXPECT_EQ(c.Frame5->geometry(), QRect(0, 25, 553, 657));
  // At 96 dpi a pixel is 15 twips: 3840 / 15 = 256, 240 / 15 = 16, 4215 / 15 = 281 and 6615 / 15 =
  // 441. The height also shows that the 513 set by the identity reply was undone.
  EXPECT_EQ(c.Frame2->geometry(), QRect(256, 16, 281, 441));
  EXPECT_FALSE(unit(u).pollTimer->isActive());
  EXPECT_FALSE(unit(u).readoutTimer->isActive());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  // What the controller reported stays.
  EXPECT_EQ(unit(u).record.gearRatio, 0.2094);
  EXPECT_EQ(c.Text10->text(), "29.99");
}

INSTANTIATE_TEST_SUITE_P(Units, UnitConnectionTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Unit" + std::to_string(info.param); });

TEST_F(ConnectionTest, AUnitConnectsAgainAfterDisconnecting) {
  connectFully(0);
  clickConnectButton(0);
  platform.advance(10s);
  EXPECT_TRUE(port(0).writes().empty());  // nothing is polled while disconnected

  // Taken before the click, since the frames are expected relative to it: the read-out must start
  // from its first request again, with the same 100 and 500 ms steps as on a first connect.
  const std::chrono::milliseconds again = platform.clock().now();
  clickConnectButton(0);
  reply(0, completeReadoutReplies());
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  platform.advance(600ms);
  const std::vector<TimedFrame> expected{
      {again, ":FVERSIO#"}, {again + 100ms, ":FIDCODE#"}, {again + 600ms, ":FHSPMIN#"}};
  EXPECT_EQ(framesSent(0), expected);
}

// The buffer keeps the last connection's maximum travel, so a lone '#' after Connect ends that reply again
// and completes the connect before any ':' came: the time-out then has nothing left to end.
TEST_F(ConnectionTest, AConnectCompletedWithoutAColonIsNotEndedByTheTimeOut) {
  connectFully(0);
  clickConnectButton(0);
  clickConnectButton(0);
  reply(0, "#");
  ASSERT_EQ(controls(0).Command6->text(), "Disconnect");
  // Goes past the 5000 ms at which a connect that saw no ':' would be ended.
  platform.advance(6s);

  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  EXPECT_TRUE(port(0).isOpen());
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_TRUE(unit(0).pollTimer->isActive());
}

TEST_F(ConnectionTest, ModifiedSettingsAreSavedOnOkWithAPauseAfterTheSaveCommand) {
  connectFully(0);
  unit(0).record.paramsModified = core::Flag::True;
  // The read-out is over and the next poll is due only at 8100 ms, so the save and its pause,
  // which ends at 8000 ms, stay clear of other frames.
  platform.advanceTo(7000ms);
  port(0).clearWrites();
  std::vector<std::string> statusAtWrite;
  // Looks at the status bar from inside the write, because "Ready" is back by the time the click
  // returns; the nullopt means that the controller gives no reply.
  port(0).setResponder([&](std::string_view) -> std::optional<ScriptedReply> {
    statusAtWrite.push_back(program().shared.statusText->text().toStdString());
    return std::nullopt;
  });
  clickConnectButton(0);

  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  const ShownBox& question = platform.messageBoxes().shown().front();
  EXPECT_EQ(question.text, "Do you want to save the modified parameters into your Guide scope     ?");
  EXPECT_EQ(question.buttons, platform::BoxButtons::OkCancel);
  EXPECT_EQ(question.icon, platform::BoxIcon::Exclamation);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{7000ms, ":FFPOWER#"}}));
  EXPECT_EQ(statusAtWrite, std::vector<std::string>{"Writing..."});
  EXPECT_EQ(platform.clock().now(), 8000ms);  // the 1000 ms pause after the save command
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
}

// Cancel declines only the save: the disconnect goes on, and the modified flag is cleared although
// nothing was written.
TEST_F(ConnectionTest, CancelInTheSaveQuestionSendsNothingAndClearsTheFlag) {
  connectFully(0);
  unit(0).record.paramsModified = core::Flag::True;
  platform.messageBoxes().queueAnswer(BoxAnswer::Cancel);
  clickConnectButton(0);
  EXPECT_TRUE(port(0).writes().empty());
  EXPECT_EQ(unit(0).record.paramsModified, core::Flag::False);
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
}

// The save question comes first and its OK sends the save command; that write fails, so the second
// box is the one for a port that cannot be opened, and the unit ends disconnected all the same.
TEST_F(ConnectionTest, ASaveCommandOnAGonePortRunsTheOpenFailurePath) {
  connectFully(0);
  unit(0).record.paramsModified = core::Flag::True;
  port(0).portGone();
  clickConnectButton(0);
  const std::vector<ShownBox>& boxes = platform.messageBoxes().shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, selectAnotherPort);
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
}

// Frames for a port that the program knows to be closed are discarded before they reach it, so
// they appear neither among the writes nor among the refused ones; the trace is their only sign.
TEST_F(ConnectionTest, FramesForAClosedPortAreDroppedAndTraced) {
  // Requested before startDriver, so that the driver under test starts with the trace on.
  platform.setTraceRequested(true);
  startDriver();
  connectFully(0);
  port(0).close();  // as the Exit command leaves a saved unit's port while its timers still run
  platform.advance(5s);
  EXPECT_TRUE(port(0).writes().empty());
  EXPECT_TRUE(port(0).refusedWrites().empty());
  // A missing trace file reads as empty text and fails the search below instead of stopping the
  // test with an exception.
  const std::string trace = platform.programFiles().readFile("LogFile.ini").value_or("");
  EXPECT_NE(trace.find("\"dropped, port closed: :F6ASKP0#\"\r\n"), std::string::npos) << trace;
}

}  // namespace
}  // namespace merovan::testing
