// Calibrating the gear ratio over 25 mm, and the max trip and gear ratio boxes.
#pragma once

#include "unit/unit.h"

namespace merovan::config {

inline constexpr const char* positionCalibrationMessage =
    "Please set Focuser position up to 25,00 mm manually with 'UP' or 'DOWN' button, then click 'calculate' "
    "button";
inline constexpr const char* gearRatioCalculationMessage =
    "Gear Ratio must be a value from '0,0000' up to '0,9999', then click 'calculate' button";

/// "start": tells the user to drive the focuser to the 25 mm mark.
void onGearRatioStartClicked(unit::Unit& unit);
/// "calculate": the gear ratio from the step count at the 25 mm mark, used at once by every conversion.
void onGearRatioCalculateClicked(unit::Unit& unit);
/// The max trip box lost the focus: a whole number of millimetres from 5 to 999, three digits.
void onMaxTripLeft(unit::Unit& unit);
/// The gear ratio box lost the focus: a number from 0 to 0.99999 becomes the unit's gear ratio.
void onGearRatioLeft(unit::Unit& unit);

}  // namespace merovan::config
