// A connection ended without the user: the unit left ready to connect again.
#include "link/connection_end.h"

#include <QTabBar>

#include "link/line_watch.h"
#include "unit/message.h"
#include "unit/panel_looks.h"
#include "unit/panel_widgets.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::link {

void endConnection(unit::Unit& unit, const std::string& message) {
  unit::stopUnitTimers(unit);
  unit.connectTimeout->stop();
  unit.record.jogActive = core::Flag::False;
  // Written settings can no longer be saved: leaving the program does not ask about them.
  unit.record.paramsModified = core::Flag::False;
  unit.port->close();
  clearNotAnswering(unit);
  unit::showIdle(unit);
  unit.controls.Command6->setEnabled(true);
  unit.shared.tabStrip->setEnabled(true);
  if (unit.tracing()) unit::writeTraceLine(unit.shared, message);
  unit::tellUser(unit.shared, message, platform::BoxIcon::Exclamation);
}

}  // namespace merovan::link
