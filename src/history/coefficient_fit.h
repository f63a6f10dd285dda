// The temperature coefficient a stretch of history suggests: position against temperature, least squares.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "history/history_entry.h"
#include "history/ring.h"

namespace merovan::history {

/// A position read this soon after a motion command may still be on its way, and is left out.
inline constexpr std::chrono::seconds moveSettleTime{30};

struct FittedCoefficient {
  double mmPerDegree = 0;  ///< the slope, signed: negative when the focuser goes up as it cools
  std::size_t points = 0;  ///< position readings that carried a temperature change into the fit
};

/// Every position reading taken from `from` to `to` is paired with the latest temperature read before
/// it. Any event ends a stretch: the user moved, wrote settings, switched compensation, or nothing was
/// read for a while. Each stretch keeps its own mean, so a move shifts no stretch against another and
/// only the change within stretches counts (a pooled within-stretch slope). Without two different
/// temperatures in one stretch there is no slope to give.
std::optional<FittedCoefficient> fitCoefficient(const Ring<Entry>& entries, UtcTime from, UtcTime to);

}  // namespace merovan::history
