// Model presets: the travel of each focuser model, and the custom calibration controls for "Custom".
#include "config/model_presets.h"

#include <QComboBox>
#include <array>

#include "unit/colours.h"
#include "unit/control_sets.h"
#include "unit/panel_widgets.h"
#include "unit/trace.h"

namespace merovan::config {

namespace {

constexpr int customRow = 4;
// Maximum trip in whole millimetres, three digits, by row: "Pellan A" to "Pellan D", "Custom".
constexpr std::array<const char*, 5> presetMaxTrip{"030", "030", "080", "115", "300"};

}  // namespace

void onModelChosen(unit::Unit& unit) {
  if (!unit.port->isOpen() || !core::isSet(unit.record.modelClickEnabled)) return;
  const unit::UnitControls& c = unit.controls;
  const int row = c.Combo1->currentIndex();
  if (row < 0 || row > customRow) return;
  c.Text3->setEnabled(true);
  unit::setTextColour(c.Combo1, unit::black);
  c.Text10->setText(presetMaxTrip[static_cast<std::size_t>(row)]);
  unit::setEnabled(unit::customModelSet(c), row == customRow);
  if (unit.tracing()) unit::writeTraceLine(unit.shared, unit.record.rxBuffer);
}

}  // namespace merovan::config
