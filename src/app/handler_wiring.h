// Connects the control events of one unit panel to their handlers.
#pragma once

#include "context/program.h"

namespace merovan::app {

/// Called once per unit after the panels are built and before start-up runs.
void wireUnitHandlers(context::Program& program, core::UnitIndex unit);

}  // namespace merovan::app
