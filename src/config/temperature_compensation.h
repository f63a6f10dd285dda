// Measuring the temperature coefficient from two points, and the coefficient box.
#pragma once

#include "unit/unit.h"

namespace merovan::config {

inline constexpr const char* coefficientCalculationMessage =
    "T Coefficient must be a value from '0,000' up to '0,999', then click 'calculate' button";

/// "start": the position and temperature now are the first point.
void onCoefficientStartClicked(unit::Unit& unit);
/// "calculate": the distance moved since "start" per degree of temperature change, as a suggestion.
void onCoefficientCalculateClicked(unit::Unit& unit);
/// The coefficient box lost the focus: normalised and checked, its value kept as the unit's coefficient.
void onCoefficientLeft(unit::Unit& unit);

}  // namespace merovan::config
