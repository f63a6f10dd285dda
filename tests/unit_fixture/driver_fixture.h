// The main window built for real, offscreen, on the test platform; the wire check runs after each test.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <memory>

#include "app/driver.h"
#include "support/test_platform.h"

namespace merovan::testing {

class DriverFixture : public ::testing::Test {
 protected:
  /// Builds the window on the platform as the test has set it up (start-up runs inside) and shows it.
  app::Driver& startDriver();
  void TearDown() override;

  unit::Program& program() { return driver->program(); }
  unit::UnitControls& controls(core::UnitIndex unit) { return program().unit(unit).controls; }
  /// The control of that name in the unit's panel, or nullptr.
  QWidget* control(core::UnitIndex unit, const QString& name);

  TestPlatform platform;
  std::unique_ptr<app::Driver> driver;
};

}  // namespace merovan::testing
