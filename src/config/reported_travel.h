// The maximum travel WRITE sends back exactly as the controller reported it, while the boxes it comes from
// still hold what the read-out showed.
#pragma once

#include <cstdint>
#include <optional>

#include "unit/unit.h"

namespace merovan::config {

/// The reported travel in steps, when the max trip and gear ratio boxes hold the numbers the read-out showed
/// (in whatever form they are written) and the travel came as digits; none when either box holds another.
std::optional<std::uint32_t> reportedTravelToKeep(const unit::Unit& unit);

/// Leaving the max trip box rewrote `before` as `after` whole millimetres. When `before` was the shown
/// max trip, the rewritten number stands for it too: a box only visited does not count as changed.
void noteMaxTripBoxLeft(unit::Unit& unit, double before, double after);

}  // namespace merovan::config
