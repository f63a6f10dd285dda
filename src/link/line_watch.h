// A controller that has stopped answering, told at a glance: the status text and a mark on its tab.
#pragma once

#include <string_view>

#include "unit/unit.h"

namespace merovan::link {

/// Polls in a row without their reply before the unit is shown as not answering.
inline constexpr int missedPollsToTell = 3;

/// A new connection starts with a clean watch.
void resetLineWatch(unit::Unit& unit);
/// A complete reply of `code` came in: the controller answers, and a poll waiting for that reply has it.
void noteReplyArrived(unit::Unit& unit, std::string_view code);
/// "Focuser unit N: no answer since HH:MM:SS" in the status bar, and the warning mark on the unit's tab.
void showNotAnswering(unit::Unit& unit);
/// Takes the status text and the tab's mark back, when they are this unit's.
void clearNotAnswering(unit::Unit& unit);

}  // namespace merovan::link
