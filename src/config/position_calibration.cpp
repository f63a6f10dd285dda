// The gear ratio measured over a known 25 mm, and the checks of the two calibration boxes.
#include "config/position_calibration.h"

#include <QLabel>
#include <cmath>

#include "config/box_checks.h"
#include "core/number_rules.h"
#include "unit/message.h"

namespace merovan::config {

namespace {

// 25 mm in hundredths: divided by the steps that cover them, the millimetres per 100 steps.
constexpr double calibrationHundredths = 2500;
constexpr qsizetype suggestionLength = 7;
// Written with a comma on every system.
constexpr const char* noSuggestion = "-,----";

}  // namespace

void onGearRatioStartClicked(unit::Unit& unit) {
  unit::tellUser(unit.shared, positionCalibrationMessage, platform::BoxIcon::Warning);
  unit.controls.Label7->setText(QString::fromLatin1(noSuggestion));
}

void onGearRatioCalculateClicked(unit::Unit& unit) {
  const double steps = unit.record.stepCount;
  const double ratio = calibrationHundredths / steps;
  if (steps == 0 || !std::isfinite(ratio)) {
    unit::tellUser(unit.shared, gearRatioCalculationMessage, platform::BoxIcon::Warning);
    return;
  }
  // No range check: a negative step count gives a negative ratio, shown by its magnitude.
  unit.record.gearRatio = ratio;
  const std::string text = core::formatNumber(std::fabs(ratio), unit.shared.values.decimalSeparator);
  unit.controls.Label7->setText(QString::fromStdString(text).left(suggestionLength));
}

void onMaxTripLeft(unit::Unit& unit) {
  checkMaxTripBox(unit);
}

void onGearRatioLeft(unit::Unit& unit) {
  if (const std::optional<double> ratio = checkGearRatioBox(unit)) unit.record.gearRatio = *ratio;
}

}  // namespace merovan::config
