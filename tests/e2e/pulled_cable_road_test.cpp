// The real window on the real Qt platform with its cable pulled in each state a unit can be in: merovan-sim
// hangs up as the frame of that state arrives, the unit ends its connection with its message and writes no
// more, the other unit polls on, and a fresh simulator connects on the same unit.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "road_fixture.h"
#include "sim_process.h"
#include "unit/panel_widgets.h"

namespace merovan {
namespace {

using sim::testing::SimProcess;
using testing::eventually;
using testing::RecordingSerialPort;

const std::string writeQuestion =
    "WARNING! Pressing OK, any existing data will be overwritten! Do you want to proceed?";
const std::string recoveryStart = "Formatting Vantorix data settings, please wait..";
const std::vector<std::string> pollFrames{":F6ASKP0#", ":F5ASKT0#", ":F8ASKS0#"};

class PulledCableRoadTest;

struct PulledCableRoad {
  const char* name;
  std::string hangUpOn;                       // the start of the frame whose arrival pulls the cable
  std::vector<std::string> faults;            // further simulator options that make the state
  void (PulledCableRoadTest::*enterState)();  // from an idle unit 0 on the simulator's path
  bool connectedBeforeThePull;
  std::vector<std::string> boxesBeforeTheLoss;
  friend void PrintTo(const PulledCableRoad& road, std::ostream* out) { *out << road.name; }
};

class PulledCableRoadTest : public testing::RoadTest, public ::testing::WithParamInterface<PulledCableRoad> {
 public:
  // The pull comes by itself, on a request of the read-out or the poll the state waits for.
  void pressConnect() { connectTo(0, device_); }
  void connectAndWaitForPolls() { connectFully(0, device_); }
  void connectAndHoldUp() {
    connectFully(0, device_);
    QTest::mousePress(controls(0).Command64, Qt::LeftButton);
    upHeld_ = true;
    ASSERT_EQ(unit(0).record.jogActive, core::Flag::True);
  }
  void connectAndWrite() {
    connectFully(0, device_);
    QTest::mousePress(controls(0).Command7, Qt::LeftButton);
    QTest::mouseRelease(controls(0).Command7, Qt::LeftButton);
  }

 protected:
  void TearDown() override {
    // UP was disabled under the held mouse; the release only ends the press in the test's mouse.
    if (upHeld_) QTest::mouseRelease(controls(0).Command64, Qt::LeftButton);
  }

  RecordingSerialPort& port(int index) { return platform.serialPort(index); }
  void connectFully(int index, const std::string& device) { ASSERT_TRUE(connects(index, device)); }

  /// The unit as the loss leaves it: idle, ready to connect, and nothing left running that could write.
  void expectIdleAndReady(int index) {
    EXPECT_EQ(controls(index).Command6->text().toStdString(), "Connect");
    EXPECT_TRUE(controls(index).Command6->isEnabled());
    EXPECT_FALSE(controls(index).Command7->isEnabled());
    EXPECT_FALSE(controls(index).Command64->isEnabled());
    EXPECT_FALSE(port(index).isOpen());
    EXPECT_TRUE(driver.program().shared.tabStrip->isEnabled());
    EXPECT_EQ(driver.program().shared.statusText->text().toStdString(), "Ready");
    EXPECT_FALSE(unit(index).pollTimer->isActive());
    EXPECT_FALSE(unit(index).readoutTimer->isActive());
    EXPECT_FALSE(unit(index).connectTimeout->isActive());
    EXPECT_FALSE(unit(index).readoutDeadline->isActive());
    EXPECT_EQ(unit(index).record.jogActive, core::Flag::False);
  }

  /// Polls the unit has had taken since its write number `from`.
  std::size_t pollsTakenSince(int index, std::size_t from) {
    const std::vector<RecordingSerialPort::Write>& writes = port(index).writes;
    return static_cast<std::size_t>(std::count_if(writes.begin() + static_cast<std::ptrdiff_t>(from),
                                                  writes.end(), [](const RecordingSerialPort::Write& write) {
                                                    return write.taken &&
                                                           std::find(pollFrames.begin(), pollFrames.end(),
                                                                     write.bytes) != pollFrames.end();
                                                  }));
  }

  std::string device_;

 private:
  bool upHeld_ = false;
};

TEST_P(PulledCableRoadTest, EndsTheConnectionWithItsMessageWritesNoMoreAndConnectsAgain) {
  const PulledCableRoad& road = GetParam();
  // Unit 2 on a controller of its own: its polls go on beside the pulled cable and show time passing.
  SimProcess bystander({"--no-register"});
  ASSERT_FALSE(bystander.devicePath().empty());
  connectFully(1, bystander.devicePath());

  std::vector<std::string> arguments{"--no-register", "--hang-up-on", road.hangUpOn};
  arguments.insert(arguments.end(), road.faults.begin(), road.faults.end());
  SimProcess pulled(arguments);
  device_ = pulled.devicePath();
  ASSERT_FALSE(device_.empty());
  (this->*road.enterState)();
  if (HasFatalFailure()) return;

  const std::string lost =
      "The connection to Focuser unit 1 on " + device_ + " was lost. Check the cable, then press Connect.";
  bool everConnected = connected(0);
  ASSERT_TRUE(eventually([&] {
    everConnected = everConnected || connected(0);
    return !platform.boxes.shown.empty() && platform.boxes.shown.back() == lost;
  })) << ::testing::PrintToString(platform.boxes.shown);
  // The simulator ended because the frame came, not for any other reason, and the program had sent it.
  EXPECT_EQ(pulled.waitForExit(), 0);
  EXPECT_TRUE(std::any_of(port(0).writes.begin(), port(0).writes.end(), [&](const auto& write) {
    return write.taken && write.bytes.starts_with(road.hangUpOn);
  }));
  EXPECT_EQ(everConnected, road.connectedBeforeThePull);

  std::vector<std::string> boxes = road.boxesBeforeTheLoss;
  boxes.push_back(lost);
  EXPECT_EQ(platform.boxes.shown, boxes);
  expectIdleAndReady(0);
  EXPECT_EQ(driver.program().shared.tabStrip->tabText(0).toStdString(), "Focuser unit 1");
  // A write the dead line refused is the last one tried: nothing is retried or sent after it.
  const auto refused = std::find_if(port(0).writes.begin(), port(0).writes.end(),
                                    [](const auto& write) { return !write.taken; });
  EXPECT_TRUE(refused == port(0).writes.end() || refused + 1 == port(0).writes.end())
      << (refused == port(0).writes.end() ? ""
                                          : "refused " + refused->bytes + ", then " + (refused + 1)->bytes);

  // Three of unit 2's polls, two poll periods and more: unit 1 tries no write meanwhile and tells nothing
  // again.
  const std::size_t unit1Writes = port(0).writes.size();
  const std::size_t unit2Writes = port(1).writes.size();
  EXPECT_TRUE(eventually([&] { return pollsTakenSince(1, unit2Writes) >= pollFrames.size(); }));
  EXPECT_EQ(port(0).writes.size(), unit1Writes);
  EXPECT_EQ(platform.boxes.shown, boxes);
  expectIdleAndReady(0);
  EXPECT_TRUE(connected(1));

  // Connect works again on the same unit: a complete read-out from a fresh controller, and its polls. It
  // stands on step 1000 of 0.2094 hundredths of a millimetre, 002.09 mm, far from where the first stood.
  const auto state = stateFile("fresh.state", 1000, "Fresh focuser  ");
  SimProcess fresh({"--no-register", "--identity", "FRESH-UNIT-1", "--state", state.string()});
  ASSERT_FALSE(fresh.devicePath().empty());
  connectFully(0, fresh.devicePath());
  EXPECT_EQ(controls(0).Label12->text().toStdString(), "ID CODE: FRESH-UNIT-1");
  EXPECT_TRUE(eventually([&] { return controls(0).Text1->text() == "002.09 mm"; }))
      << controls(0).Text1->text().toStdString();
  EXPECT_TRUE(port(0).isOpen());
  // Settings written before the pull are not offered for saving in the fresh controller.
  QTest::mouseClick(controls(0).Command6, Qt::LeftButton);
  EXPECT_EQ(controls(0).Command6->text().toStdString(), "Connect");
  EXPECT_FALSE(port(0).isOpen());
  EXPECT_EQ(platform.boxes.shown, boxes);
}

// The cable goes as the first identity request arrives, while the connect waits to send the second. When
// that second write fails, the connect fails as a port that cannot be used does: the message at once, and
// again when the connect's time-out gives the button back; the loss found in the write is not told on top.
// A slower controller end may let the second request through, and the loss is then seen on the line.
TEST_F(PulledCableRoadTest, APullBetweenTheIdentityRequestsIsToldOnceAsTheConnectsFailureOrAsTheLoss) {
  SimProcess pulled({"--no-register", "--hang-up-on", ":FVERSIO#"});
  device_ = pulled.devicePath();
  ASSERT_FALSE(device_.empty());
  pressConnect();
  ASSERT_TRUE(eventually([&] { return controls(0).Command6->isEnabled(); }))
      << ::testing::PrintToString(platform.boxes.shown);
  EXPECT_EQ(pulled.waitForExit(), 0);
  const std::string selectAnotherPort = "Please select another Virtual COM Port";
  const std::string lost =
      "The connection to Focuser unit 1 on " + device_ + " was lost. Check the cable, then press Connect.";
  const bool secondRefused = port(0).writes.size() == 2 && !port(0).writes[1].taken;
  const std::vector<std::string> told = secondRefused
                                            ? std::vector<std::string>{selectAnotherPort, selectAnotherPort}
                                            : std::vector<std::string>{lost};
  EXPECT_EQ(platform.boxes.shown, told);
  ASSERT_GE(port(0).writes.size(), 2u);
  EXPECT_EQ(port(0).writes[0].bytes, ":FVERSIO#");
  EXPECT_EQ(port(0).writes[1].bytes, ":FIDCODE#");
  expectIdleAndReady(0);

  SimProcess fresh({"--no-register"});
  ASSERT_FALSE(fresh.devicePath().empty());
  connectFully(0, fresh.devicePath());
  EXPECT_EQ(platform.boxes.shown.size(), secondRefused ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    States, PulledCableRoadTest,
    ::testing::Values(
        // The read-out's first request, before the controller has answered anything but its identity.
        PulledCableRoad{"WhileConnecting", ":FHSPMIN#", {}, &PulledCableRoadTest::pressConnect, false, {}},
        // The read-out's last request: the connect's deadline runs.
        PulledCableRoad{"WhileWaitingForTheMaximumTravel",
                        ":F8ASKS1#",
                        {},
                        &PulledCableRoadTest::pressConnect,
                        false,
                        {}},
        // The step count is polled only after the read-out.
        PulledCableRoad{
            "WhilePolling", ":F8ASKS0#", {}, &PulledCableRoadTest::connectAndWaitForPolls, true, {}},
        PulledCableRoad{"WhileUpIsHeld", ":F1MUP00#", {}, &PulledCableRoadTest::connectAndHoldUp, true, {}},
        // WRITE's third frame, the maximum travel.
        PulledCableRoad{
            "InsideWritesBurst", ":FC", {}, &PulledCableRoadTest::connectAndWrite, true, {writeQuestion}},
        // The first position poll's reply cannot be read: the recovery's second default frame pulls it.
        PulledCableRoad{"InsideTheRecovery",
                        ":FD",
                        {"--letters", "--fault-codes", "F6"},
                        &PulledCableRoadTest::pressConnect,
                        false,
                        {recoveryStart}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace merovan
