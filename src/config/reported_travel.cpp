// Comparing the max trip and gear ratio boxes with what the read-out showed.
#include "config/reported_travel.h"

#include "config/box_checks.h"
#include "unit/panel_widgets.h"

namespace merovan::config {

namespace {

// Two numbers count as the shown max trip: the one read out, and the one that leaving the box made
// of it.
bool holdsShownMaxTrip(const unit::ShownTravel& shown, double maxTripMm) {
  return maxTripMm == shown.maxTripMm || maxTripMm == shown.maxTripLeftMm;
}

}  // namespace

std::optional<std::uint32_t> reportedTravelToKeep(const unit::Unit& unit) {
  const unit::ShownTravel& shown = unit.shownTravel;
  const std::optional<double> maxTrip = numberInBox(unit, unit.controls.Text10);
  const std::optional<double> ratio = numberInBox(unit, unit.controls.Text9);
  if (!shown.steps || !shown.gearRatio || !maxTrip || !ratio) return std::nullopt;
  // The comparison is exact, so the slightest difference in either number gives up the reported
  // travel.
  if (!holdsShownMaxTrip(shown, *maxTrip) || *ratio != *shown.gearRatio) return std::nullopt;
  return shown.steps;
}

void noteMaxTripBoxLeft(unit::Unit& unit, double before, double after) {
  unit::ShownTravel& shown = unit.shownTravel;
  // Tested before the assignment: 100.4 rewritten as 100 is noted, and a later visit finds 100
  // still matching.
  if (shown.maxTripMm && holdsShownMaxTrip(shown, before)) shown.maxTripLeftMm = after;
}

}  // namespace merovan::config
