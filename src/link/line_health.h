// What the program does when a unit's line fails: the port gone, a read-out that never completes, a
// controller that stops answering its polls.
#pragma once

#include <chrono>
#include <string>

#include "unit/unit.h"

namespace merovan::link {

/// The read-out must complete this long after its last request while the unit connects.
inline constexpr std::chrono::milliseconds readoutCompletionLimit{5000};

/// "The connection to Focuser unit N on <port> was lost. Check the cable, then press Connect."
std::string lineLostMessage(const unit::Unit& unit);

/// The port reported its device gone: the connection ends at once, whatever was under way.
void onLineLost(unit::Unit& unit);
/// The read-out's last request got no maximum-travel reply in time: the connect ends as a time-out.
void onReadoutDeadline(unit::Unit& unit);

/// A poll is about to go out: a previous one still without its reply marks its read-out stale, and
/// after three in a row the unit is shown as not answering.
void watchPoll(unit::Unit& unit, std::string_view replyCode);
/// The read-out's last request went out: while connecting, the deadline starts.
void watchReadoutEnd(unit::Unit& unit);

}  // namespace merovan::link
