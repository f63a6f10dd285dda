// Handlers of the replies that report a controller's stored settings.
#pragma once

#include "unit/unit.h"

namespace merovan::protocol {

void handleMaxTravelReply(unit::Unit& unit);    // "F4"
void handleGearRatioReply(unit::Unit& unit);    // "FE"
void handleTempCompReply(unit::Unit& unit);     // "F7"
void handleSlewRateReply(unit::Unit& unit);     // "FG"
void handleAccelRampReply(unit::Unit& unit);    // "FH"
void handleTempSamplesReply(unit::Unit& unit);  // "FL"
void handleDescriptionReply(unit::Unit& unit);  // "FM"

}  // namespace merovan::protocol
