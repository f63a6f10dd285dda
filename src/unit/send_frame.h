// The one way every handler sends a frame to a unit's controller.
#pragma once

#include <string>
#include <string_view>

#include "unit/unit.h"

namespace merovan::unit {

/// Writes the frame on the unit's port unchanged, nothing added, and never waits for an answer.
/// Returns false when it could not be written: the port is closed (the frame is dropped, and traced
/// when tracing) or the write failed.
bool sendFrame(Unit& unit, std::string_view frame);

/// Frames with a payload are composed in the unit's reply buffer and sent from there, replacing what
/// the buffer held (a reply half assembled is lost). Returns what sendFrame returns.
bool sendFrameFromBuffer(Unit& unit, std::string frame);

}  // namespace merovan::unit
