// Starting, delaying and stopping a unit's read-out and polling timers.
#pragma once

#include <chrono>
#include <cstdint>

#include "unit/unit.h"

namespace merovan::unit {

inline constexpr std::chrono::milliseconds readoutInterval{500};
inline constexpr std::chrono::milliseconds pollInterval{2000};

inline constexpr std::uint8_t readoutFirstStep = 9;
inline constexpr std::uint8_t pollFirstStep = 4;

/// Restarts the read-out from its first request and the polling cycle from the position request.
void startReadout(Unit& unit);
/// Pushes the next read-out request 500 ms and the next poll 2000 ms back, starting neither timer.
void rearmTimers(Unit& unit);
/// Stops the polling timer, then the read-out timer, and the read-out's deadline with them: the deadline
/// only watches a read-out those timers run.
void stopUnitTimers(Unit& unit);

}  // namespace merovan::unit
