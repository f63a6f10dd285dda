// Handlers of the replies that report a controller's stored settings.
#pragma once

#include "context/program.h"

namespace merovan::protocol {

void handleMaxTravelReply(context::Program& program, core::UnitIndex unit);    // "F4"
void handleGearRatioReply(context::Program& program, core::UnitIndex unit);    // "FE"
void handleTempCompReply(context::Program& program, core::UnitIndex unit);     // "F7"
void handleSlewRateReply(context::Program& program, core::UnitIndex unit);     // "FG"
void handleAccelRampReply(context::Program& program, core::UnitIndex unit);    // "FH"
void handleTempSamplesReply(context::Program& program, core::UnitIndex unit);  // "FL"
void handleDescriptionReply(context::Program& program, core::UnitIndex unit);  // "FM"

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
