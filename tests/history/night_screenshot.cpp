// Draws a night of one unit into its history window and saves the picture: the real window on the test
// platform's virtual clock, its port joined to the simulator's controller model.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Run by hand, under Xvfb or offscreen: history_night_screenshot OUT.png. Eight hours pass in seconds;
// the controller is the one merovan-sim plays, with its temperature drift, sensor noise and
// compensation, so what the window shows is what a night against the simulator gives.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <optional>

#include "app/driver.h"
#include "app/window_style.h"
#include "controller.h"
#include "support/test_platform.h"
#include "unit/panel_widgets.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using merovan::testing::ScriptedReply;

// The controller model follows the virtual clock: it is moved on to the time of each frame written
// to it, and its answer goes back once the line has carried it.
class SimulatedLine {
 public:
  SimulatedLine(merovan::testing::TestPlatform& platform, int unit,
                const merovan::sim::ControllerSetup& setup)
      : platform_(platform), controller_(setup) {
    platform.serialPort(unit).setResponder([this](std::string_view written) { return answer(written); });
  }

  void setSilent(bool silent) { silent_ = silent; }

 private:
  std::optional<ScriptedReply> answer(std::string_view written) {
    catchUp();
    controller_.receive(written);
    constexpr milliseconds lineTime = 30ms;
    controller_.advance(lineTime);
    std::string output = controller_.takeOutput();
    if (silent_ || output.empty()) return std::nullopt;
    return ScriptedReply{lineTime, std::move(output)};
  }

  void catchUp() {
    const milliseconds behind = platform_.clock().now() - controller_.now();
    if (behind > 0ms) controller_.advance(behind);
  }

  merovan::testing::TestPlatform& platform_;
  merovan::sim::Controller controller_;
  bool silent_ = false;
};

void click(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: history_night_screenshot OUT.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  merovan::app::useWindowStyle();
  merovan::testing::TestPlatform platform;
  // 20:00 at the telescope, in UTC as in local time.
  platform.clock().setUtcBase(sys_days{year{2024} / October / 14} + 20h);
  platform.clock().setLocalTimeBase({2024, 10, 14, 20, 0, 0, 0});
  merovan::sim::ControllerSetup setup;
  setup.temperature.startC = 13.5;
  setup.temperature.driftCPerHour = -0.7;
  setup.seed = 7;
  SimulatedLine line(platform, 0, setup);

  merovan::app::Driver driver(platform);
  driver.show();
  merovan::unit::Unit& unit = driver.program().unit(0);
  const merovan::unit::UnitControls& c = unit.controls;
  c.ComboComExar->setEditText(QStringLiteral("XR21V1410 USB UART (COM97)"));
  click(c.Command6);
  platform.advanceTo(10min);
  // Focused by hand at first: a go-to, then a touch up.
  c.Text15->setText(QStringLiteral("16.20"));
  click(c.Command13);
  platform.advanceTo(25min);
  QTest::mousePress(c.Command64, Qt::LeftButton);
  platform.advance(400ms);
  QTest::mouseRelease(c.Command64, Qt::LeftButton);
  platform.advanceTo(40min);
  // Then compensation does it for the rest of the night.
  c.Text3->setText(QStringLiteral("0.150"));
  c.Check3->setChecked(true);
  QTest::mousePress(c.Command7, Qt::LeftButton);
  QTest::mouseRelease(c.Command7, Qt::LeftButton);
  platform.advanceTo(4h + 10min);
  // A few minutes without an answer.
  line.setSilent(true);
  platform.advanceTo(4h + 16min);
  line.setSilent(false);
  platform.advanceTo(6h + 30min);
  // A refocus before the last target.
  c.Text15->setText(QStringLiteral("16.40"));
  click(c.Command13);
  platform.advanceTo(8h);

  driver.findChild<QAction*>(QStringLiteral("ViewHistory1"))->trigger();
  merovan::app::HistoryWindow* window = driver.historyWindow(0);
  window->resize(1100, 620);
  if (!QTest::qWaitForWindowExposed(window)) std::fprintf(stderr, "the window did not show\n");
  platform.advance(300ms);
  QApplication::processEvents();
  if (!window->grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu entries, %s\n", unit.history.entries().size(),
              window->findChild<QLabel*>(QStringLiteral("FitText"))->text().toUtf8().constData());
  return 0;
}
