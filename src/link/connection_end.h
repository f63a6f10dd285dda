// Ending a unit's connection from the program's side: the line lost, or a controller that cannot be read.
#pragma once

#include <string>

#include "unit/unit.h"

namespace merovan::link {

/// Timers stopped, no jog, the port closed, the panel idle with its own name on the tab, Connect and the
/// tab strip usable; then `message` is shown. Nothing is sent and nothing is asked.
void endConnection(unit::Unit& unit, const std::string& message);

}  // namespace merovan::link
