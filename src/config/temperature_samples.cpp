// Sample-count selector and its box.
#include "config/temperature_samples.h"

#include <QScrollBar>

#include "config/edited_values.h"
#include "unit/panel_widgets.h"

namespace merovan::config {

// Each step of the setting doubles the count: 2 gives 16 << 2, or 64. The setting must not be
// negative, as such a shift is undefined.
QString sampleCountText(int setting) {
  return QString::number(16 << setting);
}

void onSampleCountChanged(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  markEdited(c.Text17);
  c.Text17->setText(sampleCountText(c.VScroll1->value()));
}

}  // namespace merovan::config
