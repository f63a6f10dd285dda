// The real window on the real Qt platform, connected through a pseudo-terminal to merovan-sim: connect,
// poll, disconnect, and a line that goes away while connected.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <sstream>

#include "app/driver.h"
#include "codec/command_grammar.h"
#include "platform/qt/qt_platform.h"
#include "sim_process.h"
#include "unit/panel_widgets.h"

namespace merovan {
namespace {

using sim::testing::SimProcess;
using sim::testing::TempRuntimeFolder;

constexpr int generousWaitMs = 20000;

/// Every box is recorded and answered OK at once: a modal box would stop the test.
class RecordingBoxes final : public platform::MessageBoxes {
 public:
  platform::BoxAnswer show(const std::string& text, const std::string&, platform::BoxIcon,
                           platform::BoxButtons) override {
    shown.push_back(text);
    return platform::BoxAnswer::Ok;
  }
  std::vector<std::string> shown;
};

/// The real platform, but for the message boxes.
class RoadPlatform final : public platform::Platform {
 public:
  platform::Clock& clock() override { return real_->clock(); }
  std::unique_ptr<platform::Timer> createTimer() override { return real_->createTimer(); }
  platform::SerialPort& serialPort(int unit) override { return real_->serialPort(unit); }
  platform::MessageBoxes& messageBoxes() override { return boxes; }
  platform::DeviceInventory& deviceInventory() override { return real_->deviceInventory(); }
  platform::UrlOpener& urlOpener() override { return real_->urlOpener(); }
  platform::ProgramFiles& programFiles() override { return real_->programFiles(); }
  char systemDecimalSeparator() const override { return '.'; }
  bool traceRequested() const override { return false; }

  RecordingBoxes boxes;

 private:
  std::unique_ptr<platform::Platform> real_ = platform::qt::makeQtPlatform();
};

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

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

int countOf(const std::vector<std::string>& frames, std::string_view frame) {
  return static_cast<int>(std::count(frames.begin(), frames.end(), frame));
}

class SimulatorRoadTest : public ::testing::Test {
 protected:
  void connectTo(const std::string& device) {
    driver.show();
    controls().ComboComExar->setEditText(QString::fromStdString(device));
    QTest::mouseClick(controls().Command6, Qt::LeftButton);
  }
  const unit::UnitControls& controls() { return driver.program().unit(0).controls; }

  TempRuntimeFolder runtime;
  RoadPlatform platform;
  app::Driver driver{platform};
};

TEST_F(SimulatorRoadTest, ConnectsPollsAndDisconnects) {
  const auto log = runtime.file("unit1.log");
  SimProcess sim({"--no-register", "--log", log.string()});
  ASSERT_FALSE(sim.devicePath().empty());
  connectTo(sim.devicePath());

  QTRY_COMPARE_WITH_TIMEOUT(controls().Command6->text(), QStringLiteral("Disconnect"), generousWaitMs);
  EXPECT_TRUE(controls().Label4->text().startsWith("HW Version: "));
  EXPECT_TRUE(controls().Label19->text().startsWith("FW Version: "));
  EXPECT_EQ(driver.program().shared.tabStrip->tabText(0),
            "Simulator      ");  // the description, 15 characters
  EXPECT_TRUE(controls().Command7->isEnabled());

  // Polls go on after the read-out: wait for the step count, the third request of the cycle.
  QTRY_VERIFY_WITH_TIMEOUT(countOf(receivedFrames(log), ":F8ASKS0#") >= 1, generousWaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(controls().Text4->text().size() == 7, generousWaitMs);
  EXPECT_TRUE(controls().Text1->text().endsWith(" mm"));
  EXPECT_TRUE(controls().Text2->text().endsWith(QStringLiteral(" °C")));

  QTest::mouseClick(controls().Command6, Qt::LeftButton);
  EXPECT_EQ(controls().Command6->text(), "Connect");
  EXPECT_FALSE(platform.serialPort(0).isOpen());
  EXPECT_TRUE(platform.boxes.shown.empty());

  const std::vector<std::string> frames = receivedFrames(log);
  ASSERT_GE(frames.size(), 13u);
  EXPECT_EQ(frames[0], ":FVERSIO#");
  EXPECT_EQ(frames[1], ":FIDCODE#");
  EXPECT_EQ(frames[2], ":FHSPMIN#");
  for (const std::string& frame : frames) EXPECT_TRUE(codec::parseCommandFrame(frame)) << frame;
}

TEST_F(SimulatorRoadTest, ALineThatGoesAwayLeavesTheProgramRunning) {
  SimProcess sim({"--no-register", "--hang-up-after", "10"});  // well after the read-out ends
  ASSERT_FALSE(sim.devicePath().empty());
  connectTo(sim.devicePath());
  QTRY_COMPARE_WITH_TIMEOUT(controls().Command6->text(), QStringLiteral("Disconnect"), generousWaitMs);
  ASSERT_TRUE(sim.waitForExit().has_value());

  // Polls on the dead line are dropped; the user can still disconnect.
  QTest::qWait(3000);
  QTest::mouseClick(controls().Command6, Qt::LeftButton);
  EXPECT_EQ(controls().Command6->text(), "Connect");
  EXPECT_FALSE(platform.serialPort(0).isOpen());
}

TEST_F(SimulatorRoadTest, ASilentControllerTimesOut) {
  SimProcess sim({"--no-register", "--silent"});
  ASSERT_FALSE(sim.devicePath().empty());
  connectTo(sim.devicePath());
  QTRY_COMPARE_WITH_TIMEOUT(platform.boxes.shown.size(), std::size_t{1}, generousWaitMs);
  EXPECT_EQ(platform.boxes.shown[0], "Please select another Virtual COM Port");
  EXPECT_TRUE(controls().Command6->isEnabled());
  EXPECT_FALSE(platform.serialPort(0).isOpen());
}

}  // namespace
}  // namespace merovan
