// Handlers of the replies that tell who a controller is: versions "FV", "FN" and identity "FI".
#pragma once

#include "unit/unit.h"

namespace merovan::protocol {

void handleHardwareVersionReply(unit::Unit& unit);
void handleFirmwareVersionReply(unit::Unit& unit);
/// Also uncovers and enables the lower rows of the "Settings" frame.
void handleIdentityReply(unit::Unit& unit);

}  // namespace merovan::protocol
