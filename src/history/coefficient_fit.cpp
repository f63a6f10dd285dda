// The temperature coefficient a stretch of history suggests: position against temperature, least squares.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/coefficient_fit.h"

namespace merovan::history {

namespace {

// Running means and sums of squares of one stretch (Welford's update, which stays exact for equal
// temperatures: they add nothing to the spread).
struct Stretch {
  std::size_t points = 0;
  double meanTemperature = 0;
  double meanPosition = 0;
  double temperatureSpread = 0;  // sum of squared deviations of the temperature
  double coSpread = 0;           // sum of products of the deviations
  bool temperatureChanged = false;

  void add(double temperature, double position) {
    if (points > 0 && temperature != meanTemperature) temperatureChanged = true;
    ++points;
    const double dt = temperature - meanTemperature;
    meanTemperature += dt / static_cast<double>(points);
    meanPosition += (position - meanPosition) / static_cast<double>(points);
    temperatureSpread += dt * (temperature - meanTemperature);
    coSpread += dt * (position - meanPosition);
  }
};

struct Totals {
  std::size_t points = 0;
  double temperatureSpread = 0;
  double coSpread = 0;

  void take(const Stretch& stretch) {
    if (!stretch.temperatureChanged) return;
    points += stretch.points;
    temperatureSpread += stretch.temperatureSpread;
    coSpread += stretch.coSpread;
  }
};

}  // namespace

std::optional<FittedCoefficient> fitCoefficient(const Ring<Entry>& entries, UtcTime from, UtcTime to) {
  Totals totals;
  Stretch stretch;
  // The latest temperature of the stretch; a flag and a value rather than an optional, which GCC 12 at -O3
  // takes for read before it is set (-Wmaybe-uninitialized).
  bool temperatureKnown = false;
  double temperature = 0;
  UtcTime settledFrom = UtcTime::min();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (entry.at > to) break;
    if (!isReading(entry.kind)) {
      totals.take(stretch);
      stretch = Stretch{};
      temperatureKnown = false;
      if (entry.kind == EntryKind::Move) settledFrom = entry.at + moveSettleTime;
    } else if (entry.kind == EntryKind::Temperature) {
      temperature = entry.value;
      temperatureKnown = true;
    } else if (entry.kind == EntryKind::Position && temperatureKnown && entry.at >= from &&
               entry.at >= settledFrom) {
      stretch.add(temperature, entry.value);
    }
  }
  totals.take(stretch);
  if (totals.points == 0 || !(totals.temperatureSpread > 0)) return std::nullopt;
  return FittedCoefficient{totals.coSpread / totals.temperatureSpread, totals.points};
}

}  // namespace merovan::history
