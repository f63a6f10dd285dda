// A failing line never leaves a unit stuck: a pulled cable, a read-out that never completes, replies that
// stay unreadable, noise, a silent controller; and the port lists and the stop key a user reaches for.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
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

const char* const selectAnotherPort = "Please select another Virtual COM Port";
const char* const recoveryStart = "Formatting Vantorix data settings, please wait..";
const char* const recoveryDone = "Vantorix data settings successfully updated";
const char* const stillUnreadable =
    "The controller's replies still cannot be read. Check the cable and the controller, then press Connect.";
const char* const writeQuestion =
    "WARNING! Pressing OK, any existing data will be overwritten! Do you want to proceed?";
const char* const lostOnCom5 =
    "The connection to Focuser unit 1 on COM5 was lost. Check the cable, then press Connect.";

const std::vector<std::string> pollFrames{":F6ASKP0#", ":F5ASKT0#", ":F8ASKS0#"};

/// A controller that answers each request at once with a good reply; `overrides` replace some of them,
/// an empty one with no reply at all.
FakeSerialPort::Responder controllerAnswering(
    std::map<std::string, std::string, std::less<>> overrides = {}) {
  std::map<std::string, std::string, std::less<>> replies{
      {":FVERSIO#", ":FV1012405#"}, {":FIDCODE#", ":FIID0123456789#"},    {":FHSPMIN#", ":FH01500#"},
      {":FNFIRMW#", ":FN2072311#"}, {":FMDESCR#", ":FMGuide scope    #"}, {":FLSPCOM#", ":FL2#"},
      {":FGSPMAX#", ":FG00350#"},   {":F7ASKC0#", ":F710002#"},           {":FEASKGR#", ":FE20940#"},
      {":F8ASKS1#", ":F40014323#"}, {":F6ASKP0#", ":F600100#"},           {":F5ASKT0#", ":F502150#"},
      {":F8ASKS0#", ":F80012345#"}};
  for (auto& [request, reply] : overrides) replies[request] = reply;
  return [replies](std::string_view written) -> std::optional<ScriptedReply> {
    const auto found = replies.find(written);
    if (found == replies.end() || found->second.empty()) return std::nullopt;
    return ScriptedReply{0ms, found->second};
  };
}

class LineHealthTest : public DriverTest {
 protected:
  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const ShownBox& box : platform.messageBoxes().shown()) texts.push_back(box.text);
    return texts;
  }

  int writesOf(core::UnitIndex index, std::string_view frame) {
    const std::vector<std::string> texts = frameTexts(index);
    return static_cast<int>(std::count(texts.begin(), texts.end(), frame));
  }

  /// The unit as Disconnect leaves it, with Connect and the tab strip usable and nothing running.
  void expectIdleAndReady(core::UnitIndex u) {
    const unit::UnitControls& c = controls(u);
    EXPECT_FALSE(port(u).isOpen());
    EXPECT_EQ(c.Command6->text(), "Connect");
    EXPECT_TRUE(c.Command6->isEnabled());
    EXPECT_EQ(unit::backColour(c.Command6), unit::red);
    EXPECT_TRUE(program().shared.tabStrip->isEnabled());
    const QString unitName = QStringLiteral("Focuser unit %1").arg(u + 1);
    EXPECT_EQ(program().shared.tabStrip->tabText(u), unitName);
    EXPECT_EQ(c.Text16->text(), unitName);
    EXPECT_TRUE(c.Label4->text().isEmpty());
    EXPECT_TRUE(c.Label12->text().isEmpty());
    for (QWidget* control : controlsNamed(u, operatingControls))
      EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget* control : controlsNamed(u, extendedControls))
      EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
    EXPECT_EQ(program().shared.statusText->text(), "Ready");
    EXPECT_FALSE(unit(u).pollTimer->isActive());
    EXPECT_FALSE(unit(u).readoutTimer->isActive());
    EXPECT_FALSE(unit(u).connectTimeout->isActive());
    EXPECT_FALSE(unit(u).readoutDeadline->isActive());
    EXPECT_EQ(unit(u).record.jogActive, core::Flag::False);
  }

  /// Unit 1 connected on COM6 and answering; its polls show whether a failure of unit 0 touches it.
  void connectBystander() {
    clickConnect(1, QStringLiteral("Port (COM6)"));
    port(1).setResponder(controllerAnswering());
    reply(1, completeReadoutReplies());
    ASSERT_EQ(controls(1).Command6->text(), "Disconnect");
    platform.advance(5s);  // its read-out over, only polls go on
  }

  /// From now on unit 1 sends one poll every 2000 ms, in the cycle's order, and stays connected.
  void expectBystanderPollsOn() {
    port(1).clearWrites();
    platform.advance(6001ms);
    const std::vector<TimedFrame> frames = framesSent(1);
    ASSERT_EQ(frames.size(), 3u) << ::testing::PrintToString(frames);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].at - frames[i - 1].at, 2000ms);
    std::vector<std::string> sorted{frames[0].frame, frames[1].frame, frames[2].frame};
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected = pollFrames;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(controls(1).Command6->text(), "Disconnect");
    EXPECT_TRUE(port(1).isOpen());
  }
};

// ---------------------------------------------------------------------------------------------------------
// The pulled cable, in each state a unit can be in.

class PulledCableTest;

struct PulledCableCase {
  const char* name;
  /// Brings unit 0 into its state and pulls its cable there (at once, or from inside a sequence).
  void (PulledCableTest::*pullCable)();
  std::vector<std::string> boxes;          // every box shown from the connect on, in order
  std::vector<std::string> refusedWrites;  // what the program still tried to write after the pull
  friend void PrintTo(const PulledCableCase& c, std::ostream* out) { *out << c.name; }
};

class PulledCableTest : public LineHealthTest, public ::testing::WithParamInterface<PulledCableCase> {
 public:
  void whileConnecting() {
    clickConnect(0);
    platform.advance(1200ms);  // inside the read-out, no reply yet
    port(0).portGone();
  }
  // The read-out's last request has gone out, its reply has not come: the connect's deadline runs.
  void whileWaitingForTheMaximumTravel() {
    clickConnect(0);
    port(0).setResponder(controllerAnswering({{":F8ASKS1#", ""}}));
    platform.advance(6s);
    ASSERT_TRUE(unit(0).readoutDeadline->isActive());
    port(0).portGone();
  }
  void whileConnected() {
    connectAnswering(QStringLiteral("Test port (COM5)"));
    port(0).portGone();
  }
  void onADevicePath() {
    connectAnswering(QStringLiteral("/dev/ttyUSB3"));
    port(0).portGone();
  }
  void whileUpIsHeld() {
    connectAnswering(QStringLiteral("Test port (COM5)"));
    QTest::mousePress(controls(0).Command64, Qt::LeftButton);
    upHeld_ = true;
    ASSERT_EQ(unit(0).record.jogActive, core::Flag::True);
    platform.advance(1500ms);
    port(0).portGone();
  }
  // The cable goes as the second default frame leaves: the third cannot be written.
  void insideTheRecoverysWaits() {
    connectAnswering(QStringLiteral("Test port (COM5)"));
    pullOnFrameStarting(":FD");
    reply(0, ":F60A234#");
  }
  // The cable goes as WRITE's third frame, the maximum travel, leaves.
  void insideWritesBurst() {
    connectAnswering(QStringLiteral("Test port (COM5)"));
    pullOnFrameStarting(":FC");
    QTest::mousePress(controls(0).Command7, Qt::LeftButton);
    QTest::mouseRelease(controls(0).Command7, Qt::LeftButton);
  }

 protected:
  void TearDown() override {
    // The button was disabled under the held mouse; the release only ends the press in the test's mouse.
    if (upHeld_) QTest::mouseRelease(controls(0).Command64, Qt::LeftButton);
    LineHealthTest::TearDown();
  }

 private:
  /// Connected, the read-out over, polls answered.
  void connectAnswering(const QString& portText) {
    clickConnect(0, portText);
    port(0).setResponder(controllerAnswering());
    reply(0, completeReadoutReplies());
    platform.advance(7s);
    ASSERT_EQ(controls(0).Command6->text(), "Disconnect");
    port(0).clearWrites();
  }
  void pullOnFrameStarting(std::string prefix) {
    port(0).setResponder([this, prefix](std::string_view written) {
      if (written.starts_with(prefix)) port(0).portGone();
      return std::optional<ScriptedReply>{};
    });
  }

  bool upHeld_ = false;
};

TEST_P(PulledCableTest, EndsTheConnectionWithItsMessageAndWritesNoMore) {
  connectBystander();
  (this->*GetParam().pullCable)();
  // The loss is reported from the event loop, once the sequence under way has returned.
  platform.advance(0ms);

  EXPECT_EQ(boxTexts(), GetParam().boxes);
  std::vector<std::string> refused;
  for (const PortWrite& write : port(0).refusedWrites()) refused.push_back(write.bytes);
  EXPECT_EQ(refused, GetParam().refusedWrites);
  expectIdleAndReady(0);

  // Nothing more for the dead port, however long the program runs, and no second message; the other
  // unit polls on.
  const std::size_t attempts = port(0).writes().size() + port(0).refusedWrites().size();
  expectBystanderPollsOn();
  platform.advance(20s);
  EXPECT_EQ(port(0).writes().size() + port(0).refusedWrites().size(), attempts);
  EXPECT_EQ(boxTexts(), GetParam().boxes);
  expectIdleAndReady(0);
}

INSTANTIATE_TEST_SUITE_P(
    States, PulledCableTest,
    ::testing::Values(PulledCableCase{"WhileConnecting", &PulledCableTest::whileConnecting, {lostOnCom5}, {}},
                      PulledCableCase{"WhileWaitingForTheMaximumTravel",
                                      &PulledCableTest::whileWaitingForTheMaximumTravel,
                                      {lostOnCom5},
                                      {}},
                      PulledCableCase{"WhileConnected", &PulledCableTest::whileConnected, {lostOnCom5}, {}},
                      PulledCableCase{
                          "OnADevicePath",
                          &PulledCableTest::onADevicePath,
                          {"The connection to Focuser unit 1 on /dev/ttyUSB3 was lost. Check the cable, then "
                           "press Connect."},
                          {}},
                      PulledCableCase{"WhileUpIsHeld", &PulledCableTest::whileUpIsHeld, {lostOnCom5}, {}},
                      // No "successfully updated" after the frames that could not be written.
                      PulledCableCase{"InsideTheRecoverysWaits",
                                      &PulledCableTest::insideTheRecoverysWaits,
                                      {recoveryStart, lostOnCom5},
                                      {":F011000#"}},
                      PulledCableCase{"InsideWritesBurst",
                                      &PulledCableTest::insideWritesBurst,
                                      {writeQuestion, lostOnCom5},
                                      {":Fg00350#"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// A read-out whose maximum travel is lost on the way: the connect still ends, 5000 ms after the last
// request.

struct LostTravelCase {
  const char* name;
  std::string travelReply;  // the answer to ":F8ASKS1#", sent at 4100 ms
  friend void PrintTo(const LostTravelCase& c, std::ostream* out) { *out << c.name; }
};

class LostTravelTest : public LineHealthTest, public ::testing::WithParamInterface<LostTravelCase> {};

TEST_P(LostTravelTest, TheConnectEndsAsATimeOutFiveSecondsAfterTheLastRequest) {
  clickConnect(0);
  port(0).setResponder(controllerAnswering({{":F8ASKS1#", GetParam().travelReply}}));
  platform.advanceTo(9099ms);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  EXPECT_FALSE(controls(0).Command6->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Loading...");

  platform.advanceTo(9100ms);
  ASSERT_EQ(platform.messageBoxes().shown().size(), 1u);
  EXPECT_EQ(platform.messageBoxes().shown()[0].text, selectAnotherPort);
  EXPECT_EQ(platform.messageBoxes().shown()[0].at, 9100ms);
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
  EXPECT_TRUE(controls(0).Command6->isEnabled());
  EXPECT_TRUE(program().shared.tabStrip->isEnabled());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_FALSE(unit(0).readoutTimer->isActive());

  const std::size_t attempts = port(0).writes().size() + port(0).refusedWrites().size();
  platform.advance(20s);
  EXPECT_EQ(port(0).writes().size() + port(0).refusedWrites().size(), attempts);
  EXPECT_EQ(platform.messageBoxes().shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OneByteLost, LostTravelTest,
                         ::testing::Values(LostTravelCase{"Colon", "F40014323#"},
                                           LostTravelCase{"Hash", ":F40014323"},
                                           LostTravelCase{"Code", ":F0014323#"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// The formatting recovery runs once per connect; replies that still cannot be read end the connection.

TEST_F(LineHealthTest, ASecondUnreadableReplyEndsTheConnectionInsteadOfRewritingTheDefaults) {
  connectBystander();
  connectFully(0);
  platform.advance(3s);
  reply(0, ":F60A234#");
  ASSERT_EQ(boxTexts(), (std::vector<std::string>{recoveryStart, recoveryDone}));
  platform.advance(3s);
  ASSERT_TRUE(unit(0).pollTimer->isActive());

  reply(0, ":F5+215-#");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{recoveryStart, recoveryDone, stillUnreadable}));
  EXPECT_EQ(platform.messageBoxes().shown().back().icon, platform::BoxIcon::Exclamation);
  expectIdleAndReady(0);
  const std::size_t attempts = port(0).writes().size() + port(0).refusedWrites().size();
  expectBystanderPollsOn();
  platform.advance(20s);
  EXPECT_EQ(port(0).writes().size() + port(0).refusedWrites().size(), attempts);
  // Exactly one rewrite of the defaults and one save.
  EXPECT_EQ(writesOf(0, ":FC0014323#"), 1);
  EXPECT_EQ(writesOf(0, ":FD20940#"), 1);
  EXPECT_EQ(writesOf(0, ":F011000#"), 1);
  EXPECT_EQ(writesOf(0, ":FFPOWER#"), 1);

  // A new connect may recover once more.
  platform.messageBoxes().clearShown();
  port(0).clearWrites();
  connectFully(0);
  reply(0, ":F60A234#");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{recoveryStart, recoveryDone}));
  EXPECT_EQ(writesOf(0, ":FFPOWER#"), 1);
  EXPECT_TRUE(port(0).isOpen());
}

// A description reply two characters short, holding an unreadable reply: what it held is read as replies once
// the next reply shows it short, every read-out draws it again, and only one recovery is made.
TEST_F(LineHealthTest, ADescriptionCutShortAroundAnUnreadableReplyEndsTheConnectAfterOneRecovery) {
  clickConnect(0);
  port(0).setResponder(controllerAnswering({{":FMDESCR#", ":FMab:F6AB12#   #"}}));
  platform.advance(30s);

  // The reply after the description, handled at 2150 ms after the request's pause, shows it short
  // and starts the recovery; its read-out asks again 1500 ms after the recovery's 8 s.
  ASSERT_EQ(boxTexts(), (std::vector<std::string>{recoveryStart, recoveryDone, stillUnreadable}));
  EXPECT_EQ(platform.messageBoxes().shown()[0].at, 2150ms);
  EXPECT_EQ(platform.messageBoxes().shown()[2].at, 12200ms);
  EXPECT_EQ(writesOf(0, ":FMDESCR#"), 2);
  EXPECT_EQ(writesOf(0, ":FC0014323#"), 1);
  EXPECT_EQ(writesOf(0, ":FFPOWER#"), 1);
  expectIdleAndReady(0);
}

// ---------------------------------------------------------------------------------------------------------
// Noise without ':' cannot grow the reply buffer without end, and the next reply still reads.

TEST_F(LineHealthTest, NoiseWithoutAColonStopsAtSixtyFourCharactersAndTheNextReplyReads) {
  connectFully(0);
  reply(0, ":F9");  // a frame of no handled code cut off, then a long run of noise with its own '#'s
  std::size_t largest = 0;
  for (int i = 0; i < 300; ++i) {
    reply(0, i % 7 == 6 ? "#" : "x");
    largest = std::max(largest, unit(0).record.rxBuffer.size());
  }
  EXPECT_EQ(largest, 64u);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());

  // The longest reply, its 15 characters of description and its '#', right after the noise.
  reply(0, ":FMNoisy line     #");
  EXPECT_EQ(program().shared.tabStrip->tabText(0), "Noisy line     ");
  reply(0, std::string(200, 'y'));
  reply(0, ":F600100#");
  EXPECT_EQ(controls(0).Text1->text(), "001.00 mm");
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
}

// Every reply cut before its '#': the connect never completes and its polls go unanswered, so the unit is
// marked as not answering before the read-out's deadline ends the connect. The mark goes with it.
TEST_F(LineHealthTest, AConnectThatNeverCompletesTakesTheNoAnswerMarkWithIt) {
  port(0).setResponder([whole = controllerAnswering()](std::string_view written) {
    std::optional<ScriptedReply> reply = whole(written);
    if (reply) reply->text.pop_back();
    return reply;
  });
  QTabBar* tabs = program().shared.tabStrip;
  clickConnect(0);
  platform.advanceTo(8100ms);
  ASSERT_FALSE(tabs->tabIcon(0).isNull()) << "three polls without their reply";
  platform.advance(5s);

  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Please select another Virtual COM Port"});
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
  EXPECT_TRUE(controls(0).Command6->isEnabled());
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_TRUE(tabs->tabIcon(0).isNull());
  EXPECT_TRUE(tabs->tabToolTip(0).isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// A silent controller: stale read-outs first, then the status bar and the tab say so; it stays connected.

class SilentControllerTest : public LineHealthTest {
 protected:
  void SetUp() override {
    LineHealthTest::SetUp();
    // 21:30:58 at virtual time 0, so that each poll falls in a second of its own.
    platform.clock().setLocalTimeBase({2024, 3, 9, 21, 30, 58, 0});
    connectFully(0);
    for (unit::PanelTextBox* box : {controls(0).Text1, controls(0).Text2, controls(0).Text4})
      unit::setTextColour(box, unit::white);
  }
  QColor colourOf(unit::PanelTextBox* box) { return unit::textColour(box); }
  QTabBar* tabs() { return program().shared.tabStrip; }
};

// Polls go out at 2150 (position), 4150 (temperature), 6100 (step count) and 8100 ms (position).
TEST_F(SilentControllerTest, APollWithoutItsReplyByTheNextPollMarksOnlyItsReadoutStale) {
  port(0).receiveAt(2200ms, ":F600100#");  // the position is answered, the temperature is not
  platform.advanceTo(6099ms);
  EXPECT_EQ(colourOf(controls(0).Text1), unit::white);
  EXPECT_EQ(colourOf(controls(0).Text2), unit::white);
  platform.advanceTo(6100ms);
  EXPECT_EQ(colourOf(controls(0).Text1), unit::white);
  EXPECT_EQ(colourOf(controls(0).Text2), unit::black);
  EXPECT_EQ(colourOf(controls(0).Text4), unit::white);
  platform.advanceTo(8100ms);
  EXPECT_EQ(colourOf(controls(0).Text4), unit::black);
  // Two in a row are not yet told.
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_TRUE(tabs()->tabIcon(0).isNull());
}

TEST_F(SilentControllerTest, ThreeMissedPollsAreToldUntilTheNextReply) {
  platform.advanceTo(8099ms);
  EXPECT_EQ(colourOf(controls(0).Text1), unit::black);
  EXPECT_EQ(colourOf(controls(0).Text2), unit::black);
  EXPECT_EQ(colourOf(controls(0).Text4), unit::white);
  EXPECT_EQ(program().shared.statusText->text(), "Ready");

  platform.advanceTo(8100ms);
  EXPECT_EQ(colourOf(controls(0).Text4), unit::black);
  // The first of the three went out at 2150 ms: 21:31:00.
  const QString told = QStringLiteral("Focuser unit 1: no answer since 21:31:00");
  EXPECT_EQ(program().shared.statusText->text(), told);
  EXPECT_FALSE(tabs()->tabIcon(0).isNull());
  EXPECT_EQ(tabs()->tabToolTip(0), told);
  EXPECT_TRUE(tabs()->tabIcon(1).isNull());

  // Still connected and still asking; the message does not move on while it stays silent.
  platform.advanceTo(20200ms);
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_TRUE(port(0).isOpen());
  const std::vector<std::string> frames = frameTexts(0);
  EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                          [](const std::string& frame) {
                            return std::find(pollFrames.begin(), pollFrames.end(), frame) != pollFrames.end();
                          }),
            10);
  EXPECT_EQ(program().shared.statusText->text(), told);
  EXPECT_TRUE(platform.messageBoxes().shown().empty());

  reply(0, ":F502150#");
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_TRUE(tabs()->tabIcon(0).isNull());
  EXPECT_TRUE(tabs()->tabToolTip(0).isEmpty());
  // A fresh count, from the position poll of 20100 ms that the temperature reply did not answer.
  platform.advanceTo(26099ms);
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  platform.advanceTo(26100ms);
  EXPECT_EQ(program().shared.statusText->text(), QStringLiteral("Focuser unit 1: no answer since 21:31:18"));
}

// The mark is the connection's: it goes with it, however the connection ends.
TEST_F(SilentControllerTest, TheMarkGoesWhenTheConnectionEnds) {
  clickConnect(1, QStringLiteral("Port (COM6)"));
  reply(1, completeReadoutReplies());
  platform.advanceTo(8200ms);  // unit 1 polls 50 ms after unit 0
  ASSERT_FALSE(tabs()->tabIcon(0).isNull());
  ASSERT_FALSE(tabs()->tabIcon(1).isNull());

  tabs()->setCurrentIndex(0);
  clickConnectButton(0);
  EXPECT_TRUE(tabs()->tabIcon(0).isNull());
  EXPECT_TRUE(tabs()->tabToolTip(0).isEmpty());
  EXPECT_FALSE(tabs()->tabIcon(1).isNull());

  port(1).portGone();
  platform.advance(0ms);
  EXPECT_TRUE(tabs()->tabIcon(1).isNull());
  EXPECT_TRUE(tabs()->tabToolTip(1).isEmpty());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
}

// ---------------------------------------------------------------------------------------------------------
// A port list reads the inventory again when it is opened: an adapter plugged in later is there.

std::vector<std::string> rowsOf(const QComboBox* list) {
  std::vector<std::string> rows;
  for (int row = 0; row < list->count(); ++row) rows.push_back(list->itemText(row).toStdString());
  return rows;
}

class PortListRereadTest : public DriverFixture {
 protected:
  void SetUp() override {
    platform.deviceInventory().setDeviceNames({"Communications Port (COM1)"});
    startDriver();
    // After start-up: the first port unplugged, two others plugged in.
    platform.deviceInventory().setDeviceNames(
        {"USB Composite Device", "XR21V1410 USB UART (COM7)", std::nullopt, "Gadget (COM12)"});
  }
  const std::vector<std::string> nowListed{"XR21V1410 USB UART (COM7)", "Gadget (COM12)"};
};

TEST_F(PortListRereadTest, OpeningTheListShowsThePortsOfThisMomentAndKeepsTheTypedText) {
  unit::PanelPortList* list = controls(0).ComboComExar;
  ASSERT_EQ(rowsOf(list), std::vector<std::string>{"Communications Port (COM1)"});
  list->setEditText(QStringLiteral("typed by hand"));
  list->showPopup();
  EXPECT_EQ(rowsOf(list), nowListed);
  EXPECT_EQ(list->currentText(), "typed by hand");  // not replaced by the recognised adapter
  list->hidePopup();
  // The other units' lists are read when they are opened, not before.
  EXPECT_EQ(rowsOf(controls(1).ComboComExar), std::vector<std::string>{"Communications Port (COM1)"});
}

TEST_F(PortListRereadTest, AClickOnTheListOfAConnectedUnitKeepsItsPortOpen) {
  FakeSerialPort& port = platform.serialPort(0);
  controls(0).ComboComExar->setEditText(QStringLiteral("Communications Port (COM1)"));
  QTest::mouseClick(controls(0).Command6, Qt::LeftButton);
  port.receive(completeReadoutReplies());
  ASSERT_EQ(controls(0).Command6->text(), "Disconnect");
  port.clearWrites();

  unit::PanelPortList* list = controls(0).ComboComExar;
  // On the arrow: the edit field of the editable list takes a click for itself.
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 4, list->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->isVisible(); }, 1000));
  EXPECT_EQ(rowsOf(list), nowListed);
  EXPECT_EQ(list->currentText(), "Communications Port (COM1)");
  list->hidePopup();
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_TRUE(port.writes().empty());
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
}

// ---------------------------------------------------------------------------------------------------------
// Esc stops every unit whose port is open, the jog and the polls' wait alike.

TEST_F(LineHealthTest, EscSendsStopToEveryOpenUnitAndPushesItsNextPollBack) {
  connectFully(0);
  clickConnect(1, QStringLiteral("Port (COM6)"));
  reply(1, completeReadoutReplies());
  platform.advanceTo(7000ms);  // the read-outs over; the last polls went out at 6100 ms
  QTest::mousePress(controls(1).Command64, Qt::LeftButton);  // unit 1 jogs UP, its polls wait
  ASSERT_EQ(unit(1).record.jogActive, core::Flag::True);
  platform.advanceTo(9000ms);
  for (core::UnitIndex u : core::allUnits) port(u).clearWrites();

  driver->activateWindow();
  QTest::keyClick(driver.get(), Qt::Key_Escape);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{9000ms, ":F3STOP0#"}}));
  EXPECT_EQ(framesSent(1), (std::vector<TimedFrame>{{9000ms, ":F3STOP0#"}}));
  EXPECT_TRUE(port(2).writes().empty());
  EXPECT_TRUE(port(2).refusedWrites().empty());
  EXPECT_EQ(unit(1).record.jogActive, core::Flag::False);

  // Unit 0's poll due at 10100 ms, and unit 1's, frozen since the one skipped at 8100 ms, both come
  // 2000 ms after the key; unit 1's after the 50 ms pause of unit 0's.
  platform.advanceTo(11100ms);
  EXPECT_EQ(framesSent(0), (std::vector<TimedFrame>{{9000ms, ":F3STOP0#"}, {11000ms, ":F5ASKT0#"}}));
  EXPECT_EQ(framesSent(1), (std::vector<TimedFrame>{{9000ms, ":F3STOP0#"}, {11050ms, ":F6ASKP0#"}}));
  EXPECT_TRUE(platform.messageBoxes().shown().empty());
  QTest::mouseRelease(controls(1).Command64, Qt::LeftButton);
}

}  // namespace
}  // namespace merovan::testing
// A recovery during the connect, a loss while a box is open, and leaving after a loss.

namespace merovan::testing {
namespace {

// A maximum travel that cannot be read runs the recovery, whose own read-out asks again and gets a good
// one; the deadline of the first read-out, which ran out during the recovery's 8 s, must not end the
// connect right after "successfully updated".
TEST_F(LineHealthTest, ARecoveryDuringTheConnectGetsItsOwnReadout) {
  clickConnect(0);
  bool firstTravel = true;
  FakeSerialPort::Responder good = controllerAnswering();
  port(0).setResponder([&](std::string_view written) -> std::optional<ScriptedReply> {
    if (written == ":F8ASKS1#" && firstTravel) {
      firstTravel = false;
      return ScriptedReply{0ms, ":F4001423#"};  // one digit lost
    }
    return good(written);
  });
  platform.advance(30s);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{recoveryStart, recoveryDone}));
  EXPECT_EQ(controls(0).Command6->text(), "Disconnect");
  EXPECT_TRUE(port(0).isOpen());
}

// The loss can come while a box of the same unit is open; the port holds it back until the box is closed
// and the handler that showed it is done, so WRITE's OK cannot start the timers of an ended unit.
TEST_F(LineHealthTest, ALossWhileWritesQuestionIsOpenLeavesNothingRunning) {
  connectFully(0);
  platform.advanceTo(7000ms);
  platform.messageBoxes().setOnShow([this](const ShownBox& box) {
    if (box.text != writeQuestion) return;
    port(0).portGone();
    platform.advance(0ms);  // the box's event loop delivers the loss
  });
  QTest::mousePress(controls(0).Command7, Qt::LeftButton);
  QTest::mouseRelease(controls(0).Command7, Qt::LeftButton);
  platform.advance(10s);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{writeQuestion, lostOnCom5}));
  EXPECT_EQ(controls(0).Command6->text(), "Connect");
  EXPECT_FALSE(unit(0).pollTimer->isActive());
  EXPECT_FALSE(unit(0).readoutTimer->isActive());
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_TRUE(program().shared.tabStrip->tabIcon(0).isNull());
}

// A lost connection ends as Disconnect does, with no save question; closing the window later must not ask
// it for the dead unit either, whose failed save ends the questions before the next unit is asked.
TEST_F(LineHealthTest, ClosingAfterALostLineAsksOnlyForTheConnectedUnits) {
  connectFully(0);
  clickConnect(1, QStringLiteral("Port (COM6)"));
  reply(1, completeReadoutReplies());
  port(1).clearWrites();
  unit(0).record.paramsModified = core::Flag::True;  // as after WRITE
  unit(1).record.paramsModified = core::Flag::True;
  port(0).portGone();
  platform.advance(1s);
  ASSERT_EQ(boxTexts(), std::vector<std::string>{lostOnCom5});
  platform.messageBoxes().clearShown();

  driver->close();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "Do you want to save the modified parameters into your Guide scope     ?"});
  EXPECT_EQ(writesOf(1, ":FFPOWER#"), 1);
}

}  // namespace
}  // namespace merovan::testing
