// Model presets: the travel of each focuser model, and the custom calibration controls for "Custom".
#include "config/model_presets.h"

#include <QComboBox>
#include <array>

#include "context/colours.h"
#include "context/control_sets.h"
#include "context/panel_widgets.h"

namespace merovan::config {

namespace {

constexpr int customRow = 4;
// Maximum trip in whole millimetres, three digits, by row: "Pellan A" to "Pellan D", "Custom".
constexpr std::array<const char*, 5> presetMaxTrip{"030", "030", "080", "115", "300"};

}  // namespace

void onModelChosen(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  if (!u.port->isOpen() || !core::isSet(u.record.modelClickEnabled)) return;
  const int row = u.controls.Combo1->currentIndex();
  if (row < 0 || row > customRow) return;
  u.controls.Text3->setEnabled(true);
  context::setTextColour(u.controls.Combo1, context::black);
  u.controls.Text10->setText(presetMaxTrip[static_cast<std::size_t>(row)]);
  context::setEnabled(context::customModelSet(u.controls), row == customRow);
  if (program.tracing()) context::writeTraceLine(program, u.record.rxBuffer);
}

}  // namespace merovan::config
