// Handlers of the replies that tell who a controller is: versions "FV", "FN" and identity "FI".
#pragma once

#include "context/program.h"

namespace merovan::protocol {

void handleHardwareVersionReply(context::Program& program, core::UnitIndex unit);
void handleFirmwareVersionReply(context::Program& program, core::UnitIndex unit);
/// Also uncovers and enables the lower rows of the "Settings" frame.
void handleIdentityReply(context::Program& program, core::UnitIndex unit);

}  // namespace merovan::protocol
