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

/// Ranges the panel's controls accept.
inline constexpr int slewRateLowest = 350;
inline constexpr int slewRateHighest = 1000;
inline constexpr int accelRampLowest = 1500;
inline constexpr int accelRampHighest = 3000;
inline constexpr int sampleSettingHighest = 3;
inline constexpr int modelRowHighest = 4;  // "Custom"
/// Put in place of a gear ratio of zero.
inline constexpr double defaultGearRatio = 0.2094;

}  // namespace merovan::protocol
