// A connection ended without the user: the unit left ready to connect again.
#include "unit/connection_end.h"

#include <QTabBar>

#include "unit/line_watch.h"
#include "unit/message.h"
#include "unit/panel_looks.h"
#include "unit/panel_widgets.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::unit {

void endConnection(Unit& unit, const std::string& message) {
  stopUnitTimers(unit);
  unit.connectTimeout->stop();
  unit.record.jogActive = core::Flag::False;
  // Written settings can no longer be saved: leaving the program does not ask about them.
  unit.record.paramsModified = core::Flag::False;
  unit.port->close();
  clearNotAnswering(unit);
  showIdle(unit);
  unit.controls.Command6->setEnabled(true);
  unit.shared.tabStrip->setEnabled(true);
  if (unit.tracing()) writeTraceLine(unit.shared, message);
  tellUser(unit.shared, message, platform::BoxIcon::Exclamation);
}

}  // namespace merovan::unit
