// Reading the settings boxes, lists and sliders of a unit panel into one record.
#include "config/panel_settings.h"

#include <QComboBox>
#include <QScrollBar>
#include <limits>

#include "config/box_checks.h"
#include "config/motion_profile.h"
#include "config/reported_travel.h"
#include "unit/line_bytes.h"
#include "unit/panel_widgets.h"

namespace merovan::config {

namespace {

constexpr int noModelSelected = -1;

double numberOrNaN(const unit::Unit& unit, const QLineEdit* box) {
  return numberInBox(unit, box).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The frame carries the row's item number, not its place in the list.
int selectedModelNumber(const QComboBox& list) {
  return list.currentIndex() < 0 ? noModelSelected : list.currentData().toInt();
}

}  // namespace

codec::BurstSettings panelSettings(const unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  return {
      .modelIndex = selectedModelNumber(*c.Combo1),
      .coefficient = numberOrNaN(unit, c.Text3),
      .compensationOn = c.Check3->isChecked(),
      .gearRatio = numberOrNaN(unit, c.Text9),
      .maxTripMm = numberOrNaN(unit, c.Text10),
      .maxTravelSteps = reportedTravelToKeep(unit),
      .slewRate = c.Slider1->value(),
      .accelRamp = c.Slider2->value(),
      .sampleSetting = c.VScroll1->value(),
      // Held at 15 characters before it becomes bytes: a character outside the basic plane is cut as the
      // box cuts it, not as the '?' it would become.
      .description = unit::toLineBytes(fixedLengthDescription(c.Text16->text())),
  };
}

}  // namespace merovan::config
