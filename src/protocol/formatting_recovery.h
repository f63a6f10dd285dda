// The answer to a reply that could not be handled: write default settings, save them, read out again.
#pragma once

#include <chrono>

#include "unit/unit.h"

namespace merovan::protocol {

inline constexpr std::chrono::milliseconds recoveryFramePause{2000};
inline constexpr const char* recoveryStartMessage = "Formatting Vantorix data settings, please wait..";
inline constexpr const char* recoveryDoneMessage = "Vantorix data settings successfully updated";

/// Blocks for 8 s in all. A frame that cannot be written (the port has gone) ends the recovery there,
/// without the success message and with the unit's timers left stopped.
void runFormattingRecovery(unit::Unit& unit);

}  // namespace merovan::protocol
