// Starting, delaying and stopping a unit's read-out and polling timers.
#pragma once

#include <chrono>

#include "context/program.h"

namespace merovan::context {

inline constexpr std::chrono::milliseconds readoutInterval{500};
inline constexpr std::chrono::milliseconds pollInterval{2000};

/// Restarts the read-out from its first request and the polling cycle from the position request.
void startReadout(Program& program, core::UnitIndex unit);
/// Pushes the next read-out request 500 ms and the next poll 2000 ms back, starting neither timer.
void rearmTimers(Program& program, core::UnitIndex unit);
/// Stops the polling timer, then the read-out timer.
void stopUnitTimers(Program& program, core::UnitIndex unit);

inline constexpr std::uint8_t readoutFirstStep = 9;
inline constexpr std::uint8_t pollFirstStep = 4;

}  // namespace merovan::context
