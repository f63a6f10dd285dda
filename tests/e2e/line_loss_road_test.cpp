// The real window on the real Qt platform loses its line: merovan-sim hangs up while connected, the unit
// ends its connection with a message of its own, and a fresh simulator connects on the same unit.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <string>
#include <vector>

#include "road_fixture.h"
#include "sim_process.h"
#include "unit/panel_widgets.h"

namespace merovan {
namespace {

using sim::testing::SimProcess;
using testing::eventually;

// The loss must be told within one poll period of the hang-up; the rest is room for a loaded machine.
constexpr int pollPeriodMs = 2000;
constexpr int marginMs = 3000;

class LineLossRoadTest : public testing::RoadTest {};

TEST_F(LineLossRoadTest, AHangUpIsToldWithinAPollAndAFreshSimulatorConnectsOnTheSameUnit) {
  std::string lostDevice;
  {
    // Hangs up well after the read-out, while polls go on.
    SimProcess sim({"--no-register", "--hang-up-after", "7"});
    ASSERT_FALSE(sim.devicePath().empty());
    lostDevice = sim.devicePath();
    ASSERT_TRUE(connects(0, lostDevice));
    ASSERT_TRUE(platform.boxes.shown.empty());
    // Returns a few milliseconds after the hang-up; meanwhile the program handles no event.
    ASSERT_TRUE(sim.waitForExit().has_value());
  }
  const std::string lost =
      "The connection to Focuser unit 1 on " + lostDevice + " was lost. Check the cable, then press Connect.";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.boxes.shown.empty(); }, pollPeriodMs + marginMs));
  EXPECT_EQ(platform.boxes.shown, std::vector<std::string>{lost});
  EXPECT_EQ(controls().Command6->text().toStdString(), "Connect");
  EXPECT_TRUE(controls().Command6->isEnabled());
  EXPECT_FALSE(platform.serialPort(0).isOpen());
  QTabBar* tabs = driver.program().shared.tabStrip;
  EXPECT_EQ(tabs->tabText(0).toStdString(), "Focuser unit 1");
  EXPECT_TRUE(tabs->isEnabled());
  EXPECT_EQ(driver.program().shared.statusText->text().toStdString(), "Ready");
  EXPECT_FALSE(controls().Command7->isEnabled());

  // A poll period later still only the one message: the dead line is not written to and not told again.
  const std::size_t writesAtTheLoss = platform.serialPort(0).writes.size();
  QTest::qWait(pollPeriodMs + 500);
  EXPECT_EQ(platform.serialPort(0).writes.size(), writesAtTheLoss);
  EXPECT_EQ(platform.boxes.shown, std::vector<std::string>{lost});

  SimProcess fresh({"--no-register", "--identity", "FRESH-UNIT-2"});
  ASSERT_FALSE(fresh.devicePath().empty());
  ASSERT_TRUE(connects(0, fresh.devicePath()));
  EXPECT_TRUE(platform.serialPort(0).isOpen());
  // The fresh controller's read-out filled the panel, and its polls answer.
  EXPECT_EQ(controls().Label12->text().toStdString(), "ID CODE: FRESH-UNIT-2");
  EXPECT_TRUE(eventually([&] { return controls().Text1->text().endsWith(" mm"); }))
      << controls().Text1->text().toStdString();
  EXPECT_EQ(platform.boxes.shown, std::vector<std::string>{lost});

  QTest::mouseClick(controls().Command6, Qt::LeftButton);
  EXPECT_EQ(controls().Command6->text().toStdString(), "Connect");
  EXPECT_FALSE(platform.serialPort(0).isOpen());
}

}  // namespace
}  // namespace merovan
