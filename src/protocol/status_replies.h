// Handlers of the live-state replies: position "F6", temperature "F5", step count "F8".
#pragma once

#include "unit/unit.h"

namespace merovan::protocol {

void handlePositionReply(unit::Unit& unit);
void handleTemperatureReply(unit::Unit& unit);
void handleStepCountReply(unit::Unit& unit);

}  // namespace merovan::protocol
