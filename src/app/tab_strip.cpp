// Switching the visible unit panel with the tab strip.
#include "app/tab_strip.h"

#include <QFrame>
#include <QTabBar>

#include "unit/program.h"

namespace merovan::app {

void tabStripClick(unit::Program& program) {
  for (unit::Unit& unit : program.units) unit.controls.Frame5->hide();
  program.unit(program.shared.tabStrip->currentIndex()).controls.Frame5->show();
}

}  // namespace merovan::app
