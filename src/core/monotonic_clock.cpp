// The real monotonic clock.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/monotonic_clock.h"

namespace merovan::core {

std::chrono::milliseconds SteadyClock::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace merovan::core
