// Connects the control events of one unit panel to their handlers.
#pragma once

#include "unit/unit.h"

namespace merovan::app {

/// Called once per unit after the panels are built and before start-up runs.
void wireUnitHandlers(unit::Unit& unit);

}  // namespace merovan::app
