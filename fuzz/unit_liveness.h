// The check a window kept for a whole fuzzing run makes after each input: every unit connects again.
#pragma once

#include "window_harness.h"

namespace merovan::fuzz {

/// Lets the window run until any connect under way has completed or given up, then does what a user
/// does to start afresh: disconnects every connected unit, plugs in every pulled cable and connects each
/// unit on its own port, its controller answering with a complete read-out. Aborts, naming the unit and
/// its state, when a unit's button cannot be pressed, a unit shows a connection on a closed port, a
/// pulled cable was never told, Disconnect leaves a unit connected, an ended connection leaves its tab marked
/// as not answering, Connect does not open the port, or the read-out does not connect the unit with a clear
/// tab. Leaves the three units connected, their read-outs under way.
void checkEveryUnitConnectsAgain(WindowUnderFuzz& window);

}  // namespace merovan::fuzz
