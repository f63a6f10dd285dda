// Pointing arithmetic by the number rules, with every value checked before it can reach a frame.
#include "motion/pointing_rules.h"

#include <cmath>

#include "core/number_rules.h"

namespace merovan::motion {

namespace {

constexpr std::size_t millimetreDigits = 5;
constexpr std::size_t wholeMillimetreDigits = 3;

}  // namespace

std::optional<std::string> stepEntryText(std::string_view text, std::size_t width, char separator) {
  const std::optional<double> number = core::parseNumber(text, separator);
  if (!number) return std::nullopt;
  // The sign is dropped here, so "-250" at width 7 becomes "0000250"; the incremental command
  // reads its direction from a separate sign box.
  const double magnitude = std::fabs(*number);
  if (magnitude != std::floor(magnitude)) return std::nullopt;
  return core::zeroFilled(core::formatNumber(magnitude, separator), width);
}

std::optional<std::string> millimetreEntryText(std::string_view text, char separator) {
  const std::optional<std::string> localized = core::localizeNumberText(text, separator == ',');
  if (!localized) return std::nullopt;
  const std::optional<double> millimetres = core::parseNumber(*localized, separator);
  if (!millimetres) return std::nullopt;
  const std::string hundredths =
      core::zeroFilled(core::formatNumber(std::fabs(*millimetres * 100), separator), millimetreDigits);
  // With '.', 12.5 gives 1250, filled to "01250" and shown as "012.50"; 1.125 gives "112.5",
  // already five characters, shown as "112..5". The fill keeps both substr calls in range.
  return hundredths.substr(0, wholeMillimetreDigits) + separator + hundredths.substr(wholeMillimetreDigits);
}

std::variant<double, MissingValue> travelLimitSteps(std::optional<double> maxTripMm, double gearRatio) {
  // Tested before the gear ratio, so when both are unusable the max trip is the one reported.
  if (!maxTripMm || !std::isfinite(*maxTripMm) || *maxTripMm < 0) return MissingValue::MaxTrip;
  if (!std::isfinite(gearRatio) || gearRatio <= 0) return MissingValue::GearRatio;
  // A 50 mm trip at ratio 0.5 gives 10000 steps.
  const double limit = *maxTripMm / gearRatio * 100;
  // Finite inputs can still overflow when the ratio is tiny, so the ratio is named as the cause.
  if (!std::isfinite(limit)) return MissingValue::GearRatio;
  return limit;
}

std::optional<std::uint64_t> stepsFromMillimetres(double millimetres, double gearRatio,
                                                  std::uint64_t mostSteps) {
  if (!std::isfinite(gearRatio) || gearRatio <= 0 || !std::isfinite(millimetres)) return std::nullopt;
  // At ratio 1, 0.125 mm is 12.5 steps and becomes 12, while 0.375 mm is 37.5 and becomes 38.
  const double steps = core::roundHalfEven(millimetres / gearRatio * 100);
  // The range must hold before the cast, which is undefined for a double that does not fit the
  // integer.
  if (!(steps >= 0 && steps <= static_cast<double>(mostSteps))) return std::nullopt;
  return static_cast<std::uint64_t>(steps);
}

}  // namespace merovan::motion
