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

/// The fit of `fitCoefficient`, taken one entry at a time in the ring's order, so that a history that
/// only grows is fitted by what came since, not read again. Its result is the one the whole walk gives,
/// to the last bit: the same readings are summed in the same order.
class CoefficientFitter {
 public:
  CoefficientFitter(UtcTime from, UtcTime to) : from_(from), to_(to) {}

  /// The next entry of the ring; entries after `to` end the fit.
  void take(const Entry& entry);
  /// Every entry of `entries`, oldest first, as take() one by one, until one after `to`: a fit that
  /// starts again walks a whole ring this way. The entries it read.
  std::size_t takeAll(const Ring<Entry>& entries);
  std::optional<FittedCoefficient> result() const;

 private:
  // Running means and sums of squares of one stretch (Welford's update, which stays exact for equal
  // temperatures: they add nothing to the spread).
  struct Stretch {
    std::size_t points = 0;
    double meanTemperature = 0;
    double meanPosition = 0;
    double temperatureSpread = 0;  // sum of squared deviations of the temperature
    double coSpread = 0;           // sum of products of the deviations
    bool temperatureChanged = false;

    void add(double temperature, double position);
  };
  struct Totals {
    std::size_t points = 0;
    double temperatureSpread = 0;
    double coSpread = 0;

    void take(const Stretch& stretch);
  };

  UtcTime from_;
  UtcTime to_;
  bool ended_ = false;
  Totals totals_;
  Stretch stretch_;
  // The latest temperature of the stretch; a flag and a value rather than an optional, which GCC 12 at -O3
  // takes for read before it is set (-Wmaybe-uninitialized).
  bool temperatureKnown_ = false;
  double temperature_ = 0;
  UtcTime settledFrom_ = UtcTime::min();
};

/// Every position reading taken from `from` to `to` is paired with the latest temperature read before
/// it. Any event ends a stretch: the user moved, wrote settings, switched compensation, or nothing was
/// read for a while. Each stretch keeps its own mean, so a move shifts no stretch against another and
/// only the change within stretches counts (a pooled within-stretch slope). Without two different
/// temperatures in one stretch there is no slope to give.
std::optional<FittedCoefficient> fitCoefficient(const Ring<Entry>& entries, UtcTime from, UtcTime to);

}  // namespace merovan::history
