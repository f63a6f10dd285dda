// "WRITE": every setting of the panel sent to the controller in one burst of seven frames.
#pragma once

#include <chrono>

#include "codec/settings_burst.h"
#include "unit/unit.h"

namespace merovan::config {

inline constexpr const char* writeConfirmation =
    "WARNING! Pressing OK, any existing data will be overwritten! Do you want to proceed?";
inline constexpr const char* noModelMessage = "Please select the focuser model, then press 'WRITE' again";
inline constexpr const char* maxPositionTooLargeMessage =
    "The maximum trip needs more than 9999999 steps at this gear ratio, so nothing was written. Check the "
    "gear "
    "ratio and the maximum trip";

inline constexpr std::chrono::milliseconds pauseBetweenFrames = codec::pauseBetweenSettingFrames;
inline constexpr std::chrono::milliseconds pauseAfterDescription = codec::pauseAfterSettingFrames;

/// A mouse button, any of them, went down on "WRITE". After the user's OK the unit counts as modified,
/// the seven frames go out with the progress bar following them, and the read-out starts again.
void onWritePressed(unit::Unit& unit);

}  // namespace merovan::config
