// The main window: name, size, menu, tab strip, status bar and the three stacked panels.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include "unit/panel_widgets.h"

#include "control_description.h"
#include "unit/twips.h"
#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {
namespace {

// Starts the real window for each test and compares it with fixed design values: its size and
// buttons, menu, tab strip, status bar and the place of the three panels. Expected sizes are
// written in twips and converted at the window's own resolution, so the numbers hold on screens of
// different density. Two tests then act on the window, one resizing it and one triggering Exit,
// and read its state afterwards.
class MainWindowTest : public DriverFixture {
 protected:
  void SetUp() override { startDriver(); }

  // A twip is 1/1440 inch, so at 96 dpi the window's 8535 by 11055 twips are 569 by 737 pixels.
  // Widths and heights have separate helpers because the two resolutions may differ.
  int pixelsX(double twips) const { return unit::twipsToPixels(twips, driver->logicalDpiX()); }
  int pixelsY(double twips) const { return unit::twipsToPixels(twips, driver->logicalDpiY()); }
};

TEST_F(MainWindowTest, WindowHasItsNameSizeAndButtons) {
  EXPECT_EQ(driver->objectName(), "Driver");
  EXPECT_EQ(driver->size(), QSize(pixelsX(8535), pixelsY(11055)));
  EXPECT_FALSE(driver->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(driver->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(driver->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(driver->windowIcon().isNull());
}

TEST_F(MainWindowTest, MenuHoldsFileExitAboutAndView) {
  const QList<QAction*> topLevel = driver->menuBar()->actions();
  ASSERT_EQ(topLevel.size(), 3);
  // QAction::text() keeps any "&" shortcut mark, so these comparisons also fail if an item is
  // given one.
  EXPECT_EQ(topLevel[0]->text(), "File");
  ASSERT_NE(topLevel[0]->menu(), nullptr);
  const QList<QAction*> file = topLevel[0]->menu()->actions();
  ASSERT_EQ(file.size(), 1);
  EXPECT_EQ(file[0]->text(), "Exit");
  EXPECT_EQ(file[0]->objectName(), "Exit");
  EXPECT_EQ(topLevel[1]->text(), "About");
  EXPECT_EQ(topLevel[1]->objectName(), "About");
  EXPECT_EQ(topLevel[1]->menu(), nullptr);  // a command, not a menu
  EXPECT_EQ(topLevel[2]->text(), "View");
  ASSERT_NE(topLevel[2]->menu(), nullptr);
  QStringList histories;
  // A separator is an action as well, with an empty text; it accounts for the "" in the expected
  // list.
  for (const QAction* action : topLevel[2]->menu()->actions()) histories << action->text();
  // The stop key's item after a separator.
  EXPECT_EQ(histories, (QStringList{"History of Focuser unit 1", "History of Focuser unit 2",
                                    "History of Focuser unit 3", "", "Stop all focusers"}));
}

TEST_F(MainWindowTest, TabStripNamesTheThreeUnits) {
  const QTabBar* tabs = driver->findChild<QTabBar*>("TabStrip1");
  ASSERT_NE(tabs, nullptr);
  // The shared record must point at the very strip found by name, not at a second one.
  EXPECT_EQ(tabs, program().shared.tabStrip);
  EXPECT_EQ(tabs->geometry(), QRect(0, 0, pixelsX(8895), pixelsY(375)));
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Focuser Unit 1");
  EXPECT_EQ(tabs->tabText(1), "Focuser Unit 2");
  EXPECT_EQ(tabs->tabText(2), "Focuser Unit 3");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(tabs->isEnabled());
}

TEST_F(MainWindowTest, StatusBarShowsReady) {
  const QStatusBar* bar = driver->statusBar();
  EXPECT_EQ(bar->objectName(), "StatusBar1");
  ASSERT_NE(program().shared.statusText, nullptr);
  EXPECT_EQ(program().shared.statusText->parentWidget(), bar);
  EXPECT_EQ(program().shared.statusText->text(), "Ready");
  EXPECT_TRUE(program().shared.statusText->isVisible());
}

TEST_F(MainWindowTest, PanelsLieUnderTheTabStripWithOnlyUnitZeroShown) {
  for (core::UnitIndex unit : core::allUnits) {
    const QWidget* panel = controls(unit).Frame5;
    EXPECT_EQ(panel->objectName(), "Frame5");
    EXPECT_EQ(panel->parentWidget(), driver->centralWidget());
    EXPECT_EQ(panel->geometry(), QRect(0, pixelsY(374.045), pixelsX(8295), pixelsY(9855))) << "unit " << unit;
    // isVisible() is true only when every ancestor is shown too, so this needs the window itself
    // to be on screen.
    EXPECT_EQ(panel->isVisible(), unit == 0) << "unit " << unit;
  }
}

TEST_F(MainWindowTest, ResizingLaysNothingOutAgain) {
  const QRect tabs = program().shared.tabStrip->geometry();
  const QRect panel = controls(0).Frame5->geometry();
  const QRect connect = controls(0).Command6->geometry();
  driver->resize(driver->width() + 200, driver->height() + 150);
  // Handles events still queued by the resize, so that a late layout pass would show in the
  // geometries read below.
  QApplication::processEvents();
  EXPECT_EQ(program().shared.tabStrip->geometry(), tabs);
  EXPECT_EQ(controls(0).Frame5->geometry(), panel);
  EXPECT_EQ(controls(0).Command6->geometry(), connect);
  // Only the status bar follows the bottom edge.
  EXPECT_EQ(driver->statusBar()->geometry().bottom(), driver->height() - 1);
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  QAction* exit = driver->findChild<QAction*>("Exit");
  ASSERT_NE(exit, nullptr);
  exit->trigger();
  // Visibility is read from the window after Exit has run, so the window object has to outlive its
  // closing.
  EXPECT_FALSE(driver->isVisible());
}

}  // namespace
}  // namespace merovan::testing
