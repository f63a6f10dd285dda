// Normalising a number box and checking its range, with the box's own reset text and message.
#include "config/box_checks.h"

#include <QLineEdit>
#include <cmath>

#include "codec/settings_burst.h"
#include "config/reported_travel.h"
#include "core/number_rules.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"

namespace merovan::config {

namespace {

// Reads number boxes of the settings and holds them to their ranges. Each check first has
// normaliseNumberBox rewrite the box in the system's number form, then tests the range; on a
// failure reject puts in a fixed text and warns the user, and the caller gets no value.
// numberInBox reads by the same rules but leaves the box untouched.
bool decimalComma(const unit::Unit& unit) {
  return core::isSet(unit.shared.values.decimalComma);
}

// The reset text is written with the system's separator: "0,100" on a comma system, "0.100" otherwise.
void reject(unit::Unit& unit, QLineEdit* box, const char* pointText, const char* message) {
  QString text = QString::fromLatin1(pointText);
  if (decimalComma(unit)) text.replace(QLatin1Char('.'), QLatin1Char(','));
  // Set before the message, so the box already holds an accepted value when the user is told.
  box->setText(text);
  unit::tellUser(unit.shared, message, platform::BoxIcon::Warning);
}

}  // namespace

std::optional<double> numberInBox(const unit::Unit& unit, const QLineEdit* box) {
  const std::optional<std::string> text =
      core::localizeNumberText(box->text().toStdString(), decimalComma(unit));
  if (!text) return std::nullopt;
  return core::parseNumber(*text, unit.shared.values.decimalSeparator);
}

std::optional<double> normaliseNumberBox(unit::Unit& unit, QLineEdit* box) {
  const std::optional<std::string> text =
      core::localizeNumberText(box->text().toStdString(), decimalComma(unit));
  if (!text) return std::nullopt;
  box->setText(QString::fromStdString(*text));
  return core::parseNumber(*text, unit.shared.values.decimalSeparator);
}

std::optional<double> checkCoefficientBox(unit::Unit& unit) {
  const std::optional<double> coefficient = normaliseNumberBox(unit, unit.controls.Text3);
  // Written as "not inside the range" so that a NaN, for which both comparisons are false, is
  // rejected too.
  if (!coefficient || !(*coefficient >= 0 && *coefficient <= codec::highestCoefficient)) {
    reject(unit, unit.controls.Text3, "0.100", coefficientRangeMessage);
    return std::nullopt;
  }
  return coefficient;
}

std::optional<int> checkMaxTripBox(unit::Unit& unit) {
  const std::optional<double> maxTrip = normaliseNumberBox(unit, unit.controls.Text10);
  // The range is tested before the fraction is dropped, so 999.5 is rejected although its integer
  // part would fit.
  if (!maxTrip || !(*maxTrip >= codec::lowestMaxTripMm && *maxTrip <= codec::highestMaxTripMm)) {
    reject(unit, unit.controls.Text10, "005", maxTripRangeMessage);
    return std::nullopt;
  }
  // Cut, not rounded: 80.7 gives 80, and the box then shows "080".
  const int millimetres = static_cast<int>(std::floor(std::fabs(*maxTrip)));
  unit.controls.Text10->setText(QString::fromStdString(core::zeroFilled(std::to_string(millimetres), 3)));
  // Passes on the number as entered too, because the box has just lost its fraction. A rejected
  // entry does not get this far.
  noteMaxTripBoxLeft(unit, *maxTrip, millimetres);
  return millimetres;
}

std::optional<double> checkGearRatioBox(unit::Unit& unit) {
  const std::optional<double> ratio = normaliseNumberBox(unit, unit.controls.Text9);
  // Zero is accepted here; the settings write sends its replacement ratio instead.
  if (!ratio || !(*ratio >= 0 && *ratio <= codec::highestGearRatio)) {
    reject(unit, unit.controls.Text9, "0.10000", gearRatioRangeMessage);
    return std::nullopt;
  }
  return ratio;
}

}  // namespace merovan::config
