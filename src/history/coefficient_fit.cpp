// The temperature coefficient a stretch of history suggests: position against temperature, least squares.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/coefficient_fit.h"

namespace merovan::history {

void CoefficientFitter::Stretch::add(double temperature, double position) {
  // An unbroken run of equal temperatures keeps the mean exactly at that temperature, so the first
  // different one sets the flag.
  if (points > 0 && temperature != meanTemperature) temperatureChanged = true;
  ++points;
  // The deviation from the old mean is needed below, so it is taken before the mean moves.
  // Temperatures 10 and 12 with positions 5.0 and 5.4 give dt 2, means 11 and 5.2, spreads 2 and
  // 0.4: a slope of 0.2.
  const double dt = temperature - meanTemperature;
  meanTemperature += dt / static_cast<double>(points);
  meanPosition += (position - meanPosition) / static_cast<double>(points);
  temperatureSpread += dt * (temperature - meanTemperature);
  coSpread += dt * (position - meanPosition);
}

void CoefficientFitter::Totals::take(const Stretch& stretch) {
  if (!stretch.temperatureChanged) return;
  points += stretch.points;
  temperatureSpread += stretch.temperatureSpread;
  coSpread += stretch.coSpread;
}

void CoefficientFitter::take(const Entry& entry) {
  if (ended_ || entry.at > to_) {
    ended_ = true;
    return;
  }
  if (!isReading(entry.kind)) {
    // The closed stretch goes into the totals before it is reset. Positions that follow wait for a
    // new temperature.
    totals_.take(stretch_);
    stretch_ = Stretch{};
    temperatureKnown_ = false;
    if (entry.kind == EntryKind::Move) settledFrom_ = entry.at + moveSettleTime;
  } else if (entry.kind == EntryKind::Temperature) {
    // Temperatures from before from_ are kept too, so the first position inside the span can have
    // a partner.
    temperature_ = entry.value;
    temperatureKnown_ = true;
  } else if (entry.kind == EntryKind::Position && temperatureKnown_ && entry.at >= from_ &&
             entry.at >= settledFrom_) {
    stretch_.add(temperature_, entry.value);
  }
}

std::size_t CoefficientFitter::takeAll(const Ring<Entry>& entries) {
  std::size_t read = 0;
  // The entry that ends the fit is counted as read.
  for (; read < entries.size() && !ended_; ++read) take(entries[read]);
  return read;
}

// The open stretch is added last, as a walk that ends here adds it.
std::optional<FittedCoefficient> CoefficientFitter::result() const {
  // Working on a copy leaves the open stretch uncounted in totals_, so entries can still be taken
  // after a result.
  Totals totals = totals_;
  totals.take(stretch_);
  if (totals.points == 0 || !(totals.temperatureSpread > 0)) return std::nullopt;
  return FittedCoefficient{totals.coSpread / totals.temperatureSpread, totals.points};
}

std::optional<FittedCoefficient> fitCoefficient(const Ring<Entry>& entries, UtcTime from, UtcTime to) {
  CoefficientFitter fitter(from, to);
  fitter.takeAll(entries);
  return fitter.result();
}

}  // namespace merovan::history
