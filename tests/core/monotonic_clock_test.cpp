// The real monotonic clock reads the system's steady clock in whole milliseconds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/monotonic_clock.h"

#include <gtest/gtest.h>

namespace merovan::core {
namespace {

std::chrono::milliseconds steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// The simulator's mechanics and the driver's time-outs take its differences for milliseconds: a wrong
// unit or another clock would put its reading outside the steady clock's readings around it.
TEST(SteadyClock, ReadsTheSteadyClockInMillisecondsAndNeverGoesBack) {
  const SteadyClock clock;
  for (int read = 0; read < 1000; ++read) {
    const auto before = steadyMilliseconds();
    const auto now = clock.now();
    const auto after = steadyMilliseconds();
    ASSERT_LE(before, now);
    ASSERT_LE(now, after);
  }
}

}  // namespace
}  // namespace merovan::core
