// The fixture every road shares: the real window on the road platform in a runtime folder of its own.
// It connects a unit as a user does and writes the controller state the roads start the simulator from.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "road_platform.h"
#include "sim_process.h"
#include "unit/panel_widgets.h"

namespace merovan::testing {

inline constexpr int generousWaitMs =
    static_cast<int>(std::chrono::milliseconds(sim::testing::generousWait).count());

/// Runs the event loop until `condition` holds, within the generous wait; true when it did. Not QTRY_*:
/// they report to QtTest's own result, which a GoogleTest run never reads, and a time-out in one would
/// end the test early as passed.
template <typename Condition>
bool eventually(Condition condition) {
  return QTest::qWaitFor(condition, generousWaitMs);
}

class RoadTest : public ::testing::Test {
 protected:
  unit::Unit& unit(int index) { return driver.program().unit(index); }
  const unit::UnitControls& controls(int index = 0) { return unit(index).controls; }
  bool connected(int index = 0) { return controls(index).Command6->text() == "Disconnect"; }

  /// Types `device` into the unit's port list on its own tab and presses "Connect".
  void connectTo(int index, const std::string& device) {
    driver.show();
    driver.program().shared.tabStrip->setCurrentIndex(index);
    controls(index).ComboComExar->setEditText(QString::fromStdString(device));
    QTest::mouseClick(controls(index).Command6, Qt::LeftButton);
  }
  /// Connects the unit and waits for its read-out to end in "Disconnect"; the button's text when not.
  ::testing::AssertionResult connects(int index, const std::string& device) {
    connectTo(index, device);
    if (eventually([&] { return connected(index); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the button reads " << controls(index).Command6->text().toStdString();
  }

  /// A state file in the runtime folder: the focuser on `position` of 14323 steps of 0.2094 hundredths of
  /// a millimetre, slewing at 500 with a ramp of 2000, with `description` (15 characters, kept as sent).
  std::filesystem::path stateFile(std::string_view name, int position, std::string_view description) {
    const auto path = runtime.file(name);
    std::ofstream(path) << "position " << position << "\n"
                        << "max-travel 14323\n"
                           "gear-ratio 20940\n"
                           "coefficient 100\n"
                           "compensation off\n"
                           "model 1\n"
                           "slew-rate 500\n"
                           "accel-ramp 2000\n"
                           "samples 2\n"
                           "description \""
                        << description << "\"\n";
    return path;
  }

  sim::testing::TempRuntimeFolder runtime;
  RoadPlatform platform;
  app::Driver driver{platform};
};

}  // namespace merovan::testing
