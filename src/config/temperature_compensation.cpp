// The two-point coefficient measurement and the coefficient box's check.
#include "config/temperature_compensation.h"

#include <QLabel>
#include <cmath>

#include "config/box_checks.h"
#include "core/number_rules.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"

namespace merovan::config {

namespace {

constexpr const char* noSuggestion = "-.---";

}  // namespace

void onCoefficientStartClicked(unit::Unit& unit) {
  unit.controls.Label5->setText(QString::fromLatin1(noSuggestion));
  // Usable again once a temperature reply brings a valid reading.
  unit.controls.Command17->setEnabled(false);
  unit.record.tCalStartPositionMm = unit.record.positionMm;
  unit.record.tCalStartTemperatureC = unit.record.temperatureC;
}

void onCoefficientCalculateClicked(unit::Unit& unit) {
  const core::FocuserUnit& r = unit.record;
  const double temperatureChange = std::fabs(r.tCalStartTemperatureC - r.temperatureC);
  const double coefficient = std::fabs(r.tCalStartPositionMm - r.positionMm) / temperatureChange;
  // A temperature that has not changed divides by zero; a double says so only by what it holds.
  if (temperatureChange == 0 || !std::isfinite(coefficient) || coefficient >= 1) {
    unit::tellUser(unit.shared, coefficientCalculationMessage, platform::BoxIcon::Warning);
    return;
  }
  unit.controls.Label5->setText(
      QString::fromStdString(core::formatNumber(coefficient, unit.shared.values.decimalSeparator)));
}

void onCoefficientLeft(unit::Unit& unit) {
  if (const std::optional<double> coefficient = checkCoefficientBox(unit))
    unit.record.tCoefficient = *coefficient;
}

}  // namespace merovan::config
