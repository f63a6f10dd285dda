// The jog buttons "UP" and "DOWN", held down with any mouse button, and the three read-out buttons.
#pragma once

#include "unit/unit.h"

namespace merovan::motion {

void onUpPressed(unit::Unit& unit);
void onUpReleased(unit::Unit& unit);
void onDownPressed(unit::Unit& unit);
void onDownReleased(unit::Unit& unit);

/// The stop key: a unit whose port is open is told to stop whatever it does, a jog or a go-to; its next
/// poll waits a full interval, as after any motion command.
void onStopKey(unit::Unit& unit);

/// "position", "temperature" and "step": ask for one value now and push the next poll back.
void onPositionClicked(unit::Unit& unit);
void onTemperatureClicked(unit::Unit& unit);
void onStepClicked(unit::Unit& unit);

}  // namespace merovan::motion
