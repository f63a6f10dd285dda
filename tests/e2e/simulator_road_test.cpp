// The real window on the real Qt platform, connected through a pseudo-terminal to merovan-sim: connect,
// poll, disconnect, going to a step and jogging, a line that goes away while connected, and a controller
// that never answers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <sstream>

#include "road_fixture.h"
#include "sim_process.h"
#include "unit/colours.h"
#include "unit/panel_widgets.h"

namespace merovan {
namespace {

using sim::testing::fileText;
using sim::testing::SimProcess;
using testing::eventually;

/// The frames the simulator logged as received.
std::vector<std::string> receivedFrames(const std::filesystem::path& log) {
  std::vector<std::string> frames;
  std::istringstream lines(fileText(log));
  const std::string marker = "  rx ";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t frame = line.find_first_not_of(' ', at + marker.size());
    if (frame != std::string::npos) frames.push_back(line.substr(frame));
  }
  return frames;
}

/// The frames that are among `kinds`, in the order they came.
std::vector<std::string> framesAmong(const std::vector<std::string>& frames,
                                     const std::vector<std::string>& kinds) {
  std::vector<std::string> among;
  for (const std::string& frame : frames) {
    if (std::find(kinds.begin(), kinds.end(), frame) != kinds.end()) among.push_back(frame);
  }
  return among;
}

/// How often `frame` is among `frames`.
std::size_t timesReceived(const std::vector<std::string>& frames, const std::string& frame) {
  return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), frame));
}

class SimulatorRoadTest : public testing::RoadTest {
 protected:
  /// Both read-outs that a motion marks stale are in `colour`.
  bool readoutsIn(const QColor& colour) {
    return unit::textColour(controls().Text1) == colour && unit::textColour(controls().Text4) == colour;
  }
  std::string readouts() {
    return "position " + controls().Text1->text().toStdString() + " " +
           unit::textColour(controls().Text1).name().toStdString() + ", step " +
           controls().Text4->text().toStdString() + " " +
           unit::textColour(controls().Text4).name().toStdString();
  }
};

TEST_F(SimulatorRoadTest, ConnectsPollsAndDisconnects) {
  // The controller as the road wants it, every value written out: 12345 steps of 0.2094 hundredths of a
  // millimetre stand at 2585.04 hundredths; the description's 15 characters end in a space, kept as sent.
  const auto state = stateFile("unit1.state", 12345, "Road focuser 1 ");
  const auto log = runtime.file("unit1.log");
  // No drift, and the seed fixes the wander and the sensor noise: the air wanders by up to 0.01 °C a
  // second and a reading adds up to 0.04 °C. With these, a first reading taken anywhere from 4 to 40 s
  // after the start (the second poll, at least 4 s after connecting) is 12.00 to 12.09 °C: +12.0 °C.
  SimProcess sim({"--no-register", "--log", log.string(), "--state", state.string(), "--identity",
                  "ROAD-UNIT-01", "--temperature", "12.05", "--drift", "0", "--seed", "1"});
  ASSERT_FALSE(sim.devicePath().empty());
  ASSERT_TRUE(connects(0, sim.devicePath()));
  EXPECT_EQ(controls().Label4->text().toStdString(), "HW Version: 120 Date: 03.15");
  EXPECT_EQ(controls().Label19->text().toStdString(), "FW Version: 216 Date: 21.10");
  EXPECT_EQ(controls().Label12->text().toStdString(), "ID CODE: ROAD-UNIT-01");
  EXPECT_EQ(driver.program().shared.tabStrip->tabText(0).toStdString(), "Road focuser 1 ");
  EXPECT_TRUE(controls().Command7->isEnabled());

  // Polls go on after the read-out: position, temperature, then the step count. When the step count
  // shows, the temperature shown is still the first reading: the next is asked for 4 s later.
  EXPECT_TRUE(eventually([&] { return controls().Text4->text() == "0012345"; }))
      << controls().Text4->text().toStdString();
  EXPECT_EQ(controls().Text1->text().toStdString(), "025.85 mm");
  EXPECT_EQ(controls().Text2->text().toStdString(), "+12.0 °C");

  QTest::mouseClick(controls().Command6, Qt::LeftButton);
  EXPECT_EQ(controls().Command6->text().toStdString(), "Connect");
  EXPECT_FALSE(platform.serialPort(0).isOpen());
  EXPECT_TRUE(platform.boxes.shown.empty());

  // The identity requests go before any timer starts. The read-out (every 500 ms) and the polls (every
  // 2 s) run on timers of their own, so only the order within each is fixed, not how they interleave.
  const std::vector<std::string> readout{":FHSPMIN#", ":FNFIRMW#", ":FMDESCR#", ":FLSPCOM#",
                                         ":FGSPMAX#", ":F7ASKC0#", ":FEASKGR#", ":F8ASKS1#"};
  const std::vector<std::string> polls{":F6ASKP0#", ":F5ASKT0#", ":F8ASKS0#"};
  // The simulator logs a frame after it has sent the reply: wait for the log to catch up.
  EXPECT_TRUE(eventually([&] { return framesAmong(receivedFrames(log), polls).size() >= polls.size(); }));
  const std::vector<std::string> frames = receivedFrames(log);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 2),
            (std::vector<std::string>{":FVERSIO#", ":FIDCODE#"}));
  const std::vector<std::string> rest(frames.begin() + 2, frames.end());
  EXPECT_EQ(framesAmong(rest, readout), readout);
  const std::vector<std::string> polled = framesAmong(rest, polls);
  ASSERT_GE(polled.size(), polls.size());
  EXPECT_EQ(std::vector<std::string>(polled.begin(), polled.begin() + polls.size()), polls);
  EXPECT_EQ(rest.size(), readout.size() + polled.size()) << "a frame that is neither read-out nor poll";
}

TEST_F(SimulatorRoadTest, GoesToAStepThenJogsUp) {
  // The focuser stands on step 1000 of 14323, 0.2094 hundredths of a millimetre a step: 209.4 hundredths,
  // reported as 00209; the maximum trip is 14323 x 0.2094 / 100 = 29.99 mm, so the travel limit is
  // 29.99 / 0.2094 x 100 = 14321.9 steps and 500 is well inside it. At a slew rate of 500 (2000 steps a
  // second) and a ramp of 2000 the 500 steps down take about a second, less than the 2 s before the next
  // poll.
  const auto state = stateFile("unit1.state", 1000, "Road focuser 2 ");
  const auto log = runtime.file("unit1.log");
  SimProcess sim(
      {"--no-register", "--log", log.string(), "--state", state.string(), "--drift", "0", "--seed", "1"});
  ASSERT_FALSE(sim.devicePath().empty());
  ASSERT_TRUE(connects(0, sim.devicePath()));
  ASSERT_EQ(controls().Text10->text().toStdString(), "29.99");
  ASSERT_TRUE(eventually([&] {
    return controls().Text4->text() == "0001000" && controls().Text1->text() == "002.09 mm" &&
           readoutsIn(unit::white);
  })) << readouts();

  // GoTo Absolute acts on the release of the mouse button; the box is rewritten and the read-outs go
  // stale before anything comes back.
  controls().Text5->clear();
  QTest::keyClicks(controls().Text5, "500");
  QTest::mousePress(controls().Command1, Qt::LeftButton);
  EXPECT_EQ(controls().Text5->text().toStdString(), "500") << "acted on the press";
  QTest::mouseRelease(controls().Command1, Qt::LeftButton);
  EXPECT_EQ(controls().Text5->text().toStdString(), "0000500");
  EXPECT_TRUE(readoutsIn(unit::black)) << readouts();

  // The polls bring the new place: 500 x 0.2094 = 104.7 hundredths, reported as 00105. A poll answered
  // just after the press may still whiten a read-out with the old value, so wait for both values.
  EXPECT_TRUE(eventually([&] {
    return controls().Text4->text() == "0000500" && controls().Text1->text() == "001.05 mm" &&
           readoutsIn(unit::white);
  })) << readouts();
  EXPECT_TRUE(eventually([&] { return timesReceived(receivedFrames(log), ":F90000500#") > 0; }));
  EXPECT_EQ(timesReceived(receivedFrames(log), ":F90000500#"), 1u);

  // Held for longer than a poll period, so that a poll sent during the hold would be seen in the log.
  QTest::mousePress(controls().Command64, Qt::LeftButton);
  EXPECT_TRUE(readoutsIn(unit::black)) << readouts();
  QTest::qWait(3000);
  EXPECT_TRUE(readoutsIn(unit::black)) << "during the hold: " << readouts();
  QTest::mouseRelease(controls().Command64, Qt::LeftButton);

  const std::string up = ":F1MUP00#";
  const std::string stop = ":F3STOP0#";
  ASSERT_TRUE(eventually([&] { return timesReceived(receivedFrames(log), stop) > 0; }));
  const std::vector<std::string> frames = receivedFrames(log);
  EXPECT_EQ(timesReceived(frames, up), 1u);
  EXPECT_EQ(timesReceived(frames, stop), 1u);
  const auto upAt = std::find(frames.begin(), frames.end(), up);
  const auto stopAt = std::find(frames.begin(), frames.end(), stop);
  ASSERT_TRUE(upAt < stopAt) << "the stop came before the move";
  // Nothing else goes out while the button is held: the read-out is over and polls wait for the release.
  EXPECT_EQ(std::vector<std::string>(upAt + 1, stopAt), std::vector<std::string>{});

  // The polls resume after the release; the focuser has moved up from 500.
  EXPECT_TRUE(eventually([&] {
    return controls().Text4->text().toInt() > 500 && controls().Text1->text() != "001.05 mm" &&
           readoutsIn(unit::white);
  })) << readouts();
  EXPECT_TRUE(platform.boxes.shown.empty());
}

TEST_F(SimulatorRoadTest, ALineThatGoesAwayEndsTheConnectionAndConnectWorksAgain) {
  SimProcess sim({"--no-register", "--hang-up-after", "10"});  // well after the read-out ends
  const std::string device = sim.devicePath();
  ASSERT_FALSE(device.empty());
  ASSERT_TRUE(connects(0, device));
  ASSERT_TRUE(sim.waitForExit().has_value());

  // The program sees the hang-up by itself: the connection ends, the port closes and the user is told
  // once, with the unit and its port. Nothing here presses Disconnect: that would press Connect on a
  // path whose number another terminal on the machine may have taken meanwhile.
  ASSERT_TRUE(eventually([&] { return controls().Command6->text() == "Connect"; }));
  EXPECT_FALSE(platform.serialPort(0).isOpen());
  EXPECT_TRUE(controls().Command6->isEnabled());
  EXPECT_EQ(platform.boxes.shown,
            std::vector<std::string>{"The connection to Focuser unit 1 on " + device +
                                     " was lost. Check the cable, then press Connect."});

  // Connect can be pressed again, and connects to a controller that is there.
  SimProcess next({"--no-register"});
  ASSERT_FALSE(next.devicePath().empty());
  EXPECT_TRUE(connects(0, next.devicePath()));
  EXPECT_TRUE(platform.serialPort(0).isOpen());
  EXPECT_EQ(platform.boxes.shown.size(), 1u);
}

TEST_F(SimulatorRoadTest, ASilentControllerTimesOut) {
  SimProcess sim({"--no-register", "--silent"});
  ASSERT_FALSE(sim.devicePath().empty());
  connectTo(0, sim.devicePath());
  ASSERT_TRUE(eventually([&] { return !platform.boxes.shown.empty(); }));
  EXPECT_EQ(platform.boxes.shown.size(), 1u);
  EXPECT_EQ(platform.boxes.shown[0], "Please select another Virtual COM Port");
  EXPECT_TRUE(controls().Command6->isEnabled());
  EXPECT_FALSE(platform.serialPort(0).isOpen());
}

}  // namespace
}  // namespace merovan
