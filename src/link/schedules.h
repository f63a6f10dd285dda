// The ticks of a unit's read-out sequence and polling cycle: which request each sends.
#pragma once

#include <chrono>

#include "unit/unit.h"

namespace merovan::link {

/// Each tick pauses this long after its request, so that coinciding ticks keep their frames apart.
inline constexpr std::chrono::milliseconds requestPause{50};

void onReadoutTick(unit::Unit& unit);
/// Does nothing while a jog is under way, so the cycle resumes where it was.
void onPollTick(unit::Unit& unit);

}  // namespace merovan::link
