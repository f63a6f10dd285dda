// The window fixture: the real main window in the program's style on the test platform.
#include "unit_fixture/driver_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QStyle>
#include <QTest>

#include "app/window_style.h"
#include "support/wire_check.h"

namespace merovan::testing {

app::Driver& DriverFixture::startDriver() {
  // The program's own style, which paints the panel colours as they are set.
  app::useWindowStyle();
  // One window at a time: an old one going after the new is built would unhook the new one's handlers.
  driver.reset();
  driver = std::make_unique<app::Driver>(platform);
  driver->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(driver.get()));
  return *driver;
}

void DriverFixture::TearDown() {
  EXPECT_TRUE(allWritesAreWellFormedFrames(platform));
  driver.reset();
}

QWidget* DriverFixture::control(core::UnitIndex unit, const QString& name) {
  return controls(unit).Frame5->findChild<QWidget*>(name);
}

}  // namespace merovan::testing
