// Switching the visible unit panel with the tab strip.
#include "app/tab_strip.h"

#include <QFrame>
#include <QTabBar>

#include "context/program.h"

namespace merovan::app {

void tabStripClick(context::Program& program) {
  for (context::Unit& unit : program.units) unit.controls.Frame5->hide();
  program.unit(program.tabStrip->currentIndex()).controls.Frame5->show();
}

}  // namespace merovan::app
