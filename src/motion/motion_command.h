// What every motion command shares: stale read-outs, the re-armed timers, and the accepted frame sent.
#pragma once

#include <string>

#include "unit/unit.h"

namespace merovan::motion {

/// The position and step read-outs turn black: their values are stale until the next reply.
void markReadoutsStale(unit::Unit& unit);

/// The accept step of a pointing command: read-outs stale, the frame stored in the unit's buffer (a reply
/// half assembled there is lost), the timers re-armed, and the frame sent from the buffer. Returns false
/// when the port did not take it.
bool sendPointingFrame(unit::Unit& unit, std::string frame);

/// Shows the program's message box with the exclamation icon.
void tellLimit(unit::Unit& unit, const std::string& text);

}  // namespace merovan::motion
