// Pointing in motor steps: sync the counter, go to a step, go by a number of steps.
#pragma once

#include "unit/unit.h"

namespace merovan::motion {

inline constexpr const char* limitMessage = "Please select number from 0 up to ";
inline constexpr const char* maxTripMissingMessage =
    "The target cannot be checked: the maximum trip [mm] is not a number. Type it in millimetres first.";
inline constexpr const char* gearRatioMissingMessage =
    "The target cannot be checked: the gear ratio is not usable. Connect again or type the gear ratio first.";

/// "Sync Absolute [step]", on a click by mouse or keyboard.
void onSyncAbsoluteStepsClicked(unit::Unit& unit);
/// "GoTo Absolute [step]", on the release of any mouse button pressed on it.
void onGotoAbsoluteStepsReleased(unit::Unit& unit);
/// "GoTo Incremental [step]", on the release of any mouse button pressed on it.
void onGotoIncrementalStepsReleased(unit::Unit& unit);

}  // namespace merovan::motion
