// The one interface every part reads the present time through, and the real clock behind it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace merovan::core {

/// What schedules, time-outs and the simulator's mechanics measure time by. Taking it by reference lets a
/// test put virtual time in its place.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;

  /// Monotonic time in milliseconds since an arbitrary origin; never goes back.
  virtual std::chrono::milliseconds now() const = 0;
};

/// The system's steady clock, cut to whole milliseconds.
class SteadyClock final : public MonotonicClock {
 public:
  std::chrono::milliseconds now() const override;
};

}  // namespace merovan::core
