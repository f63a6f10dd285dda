// Slider readings and the description's tab caption.
#include "config/motion_profile.h"

#include <QSlider>
#include <QTabBar>

#include "config/edited_values.h"
#include "context/panel_widgets.h"
#include "context/unit_timers.h"

namespace merovan::config {

void showSliderReading(QSlider* slider) {
  slider->setToolTip(QString::number(slider->maximum() - slider->value()));
}

void onSliderChanged(context::Program& program, core::UnitIndex unit, QSlider* slider) {
  context::rearmTimers(program, unit);
  showSliderReading(slider);
}

void onDescriptionEdited(context::Program& program, core::UnitIndex unit) {
  const context::UnitControls& c = program.unit(unit).controls;
  markEdited(c.Text16);
  program.tabStrip->setTabText(unit, c.Text16->text());
}

}  // namespace merovan::config
