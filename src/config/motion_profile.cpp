// Slider readings and the description's tab caption.
#include "config/motion_profile.h"

#include <QSlider>
#include <QTabBar>

#include "config/edited_values.h"
#include "unit/panel_widgets.h"
#include "unit/tab_caption.h"
#include "unit/unit_timers.h"

namespace merovan::config {

void showSliderReading(QSlider* slider) {
  slider->setToolTip(QString::number(slider->maximum() - slider->value()));
}

void onSliderChanged(unit::Unit& unit, QSlider* slider) {
  unit::rearmTimers(unit);
  showSliderReading(slider);
}

void onDescriptionEdited(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  markEdited(c.Text16);
  unit::setTabCaption(unit, c.Text16->text());
}

QString fixedLengthDescription(const QString& text) {
  constexpr qsizetype descriptionLength = 15;
  QString fixed = (text + QString(descriptionLength, QLatin1Char(' '))).left(descriptionLength);
  // A character outside the basic plane takes two places; one cut in half becomes a space.
  if (fixed.back().isHighSurrogate()) fixed.back() = QLatin1Char(' ');
  return fixed;
}

void onDescriptionLeft(unit::Unit& unit) {
  unit.controls.Text16->setText(fixedLengthDescription(unit.controls.Text16->text()));
}

}  // namespace merovan::config
