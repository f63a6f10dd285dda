// The checks a settings box makes when it is left; WRITE makes the same ones before it sends anything.
#pragma once

#include <optional>

#include "unit/unit.h"

class QLineEdit;

namespace merovan::config {

inline constexpr const char* coefficientRangeMessage = "Please select number from 0 up to 0.999";
inline constexpr const char* maxTripRangeMessage = "Please select number from 5 up to 999";
inline constexpr const char* gearRatioRangeMessage = "Please select number from 0.00000 up to 0.99999";

/// The coefficient box normalised; a number from 0 to 0.999 is its value, anything else resets the box to
/// 0.100 and shows the range message.
std::optional<double> checkCoefficientBox(unit::Unit& unit);
/// The max trip box normalised; a number from 5 to 999 is kept as the three digits of its integer part,
/// anything else resets the box to "005" and shows the range message.
std::optional<int> checkMaxTripBox(unit::Unit& unit);
/// The gear ratio box normalised; a number from 0 to 0.99999 is its value, anything else resets the box to
/// 0.10000 and shows the range message.
std::optional<double> checkGearRatioBox(unit::Unit& unit);

/// The number a box holds, read as normalising would read it, without changing the box.
std::optional<double> numberInBox(const unit::Unit& unit, const QLineEdit* box);

/// The box's text in the number rules' form, when it is a number (either separator accepted); the box
/// keeps its text otherwise.
std::optional<double> normaliseNumberBox(unit::Unit& unit, QLineEdit* box);

}  // namespace merovan::config
