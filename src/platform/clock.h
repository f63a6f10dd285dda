// The window program's one clock: core's monotonic milliseconds, local date and time, UTC, the blocking wait.
#pragma once

#include <chrono>

#include "core/local_time.h"
#include "core/monotonic_clock.h"

namespace merovan::platform {

class Clock : public core::MonotonicClock {
 public:
  /// The local calendar date and time of day, to the millisecond.
  virtual core::LocalTime localTime() const = 0;

  /// The calendar time in milliseconds since 1970-01-01 00:00:00 UTC. Unlike now() it follows the
  /// system clock, which may be set back.
  virtual std::chrono::sys_time<std::chrono::milliseconds> utcNow() const = 0;

  /// Blocks the program for `duration` milliseconds. The window is repainted first so that what a
  /// handler just set is seen; no input, timer tick or received character is handled meanwhile.
  virtual void wait(std::chrono::milliseconds duration) = 0;
};

}  // namespace merovan::platform
