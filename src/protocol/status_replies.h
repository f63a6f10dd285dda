// Handlers of the live-state replies: position "F6", temperature "F5", step count "F8".
#pragma once

#include "context/program.h"

namespace merovan::protocol {

void handlePositionReply(context::Program& program, core::UnitIndex unit);
void handleTemperatureReply(context::Program& program, core::UnitIndex unit);
void handleStepCountReply(context::Program& program, core::UnitIndex unit);

}  // namespace merovan::protocol
