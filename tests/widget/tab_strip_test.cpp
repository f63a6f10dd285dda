// Clicking a tab shows its unit's panel and hides the others.
#include <QFrame>
#include <QTabBar>
#include <QTest>
#include <vector>

#include "unit_fixture/driver_fixture.h"

namespace merovan::testing {
namespace {

// Clicks the tabs with simulated mouse events and reads which units' Frame5 is visible. The clicks
// of a test run in sequence on one driver, so each starts from the panel the previous one left.
class TabStripTest : public DriverFixture {
 protected:
  void SetUp() override { startDriver(); }

  void clickTab(int tab) {
    QTabBar* tabs = program().shared.tabStrip;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
  }

  // isVisible() is also false while a parent is hidden, so a true entry needs the window itself to
  // be shown.
  std::vector<bool> panelsShown() {
    std::vector<bool> shown;
    for (core::UnitIndex unit : core::allUnits) shown.push_back(controls(unit).Frame5->isVisible());
    return shown;
  }
};

TEST_F(TabStripTest, EachClickLeavesExactlyTheSelectedUnitsPanelShown) {
  // Including clicks on the tab that is already selected.
  struct Click {
    int tab;
    std::vector<bool> shown;
  };
  const std::vector<Click> clicks{{1, {false, true, false}}, {2, {false, false, true}},
                                  {2, {false, false, true}}, {0, {true, false, false}},
                                  {0, {true, false, false}}, {1, {false, true, false}}};
  for (const Click& click : clicks) {
    clickTab(click.tab);
    EXPECT_EQ(program().shared.tabStrip->currentIndex(), click.tab);
    EXPECT_EQ(panelsShown(), click.shown) << "after a click on tab " << click.tab + 1;
  }
}

// QTabBar emits no currentChanged when the current tab is clicked again, so the panel must already
// be right or be set by other means.
TEST_F(TabStripTest, FirstClickOnTheSelectedTabKeepsUnitZero) {
  clickTab(0);
  EXPECT_EQ(panelsShown(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace merovan::testing
