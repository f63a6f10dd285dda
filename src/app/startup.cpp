// The steps of start-up, in the order the window's load runs them.
#include "app/startup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMainWindow>

#include "build_settings.h"
#include "core/number_rules.h"
#include "link/port_list.h"
#include "platform/port_naming.h"
#include "unit/panel_widgets.h"
#include "unit/program.h"
#include "unit/trace.h"
#include "unit/twips.h"

namespace merovan::app {

namespace {

// Brings a freshly built window into its starting state, with runStartup calling the other
// functions in a fixed order. Port names go into every unit's list, then sizes, flags and caption
// are set. The later steps depend on earlier ones: the trace is opened before the separator search
// writes its line, and the number boxes are adapted from the separator flag stored by that search.
constexpr double windowWidthTwips = 8535;
constexpr double windowHeightTwips = 11055;

void appendPortRow(QComboBox* list, const QString& name) {
  // A new row must not change the edit text, which is what connecting reads.
  const QString editText = list->currentText();
  list->addItem(name);
  // Adding to an empty list selects the new row, and clearing the selection empties the edit
  // field, so the saved text is put back last.
  list->setCurrentIndex(-1);
  list->setEditText(editText);
}

void listSerialPorts(unit::Program& program) {
  for (const QString& name : link::listedPortNames(program.shared.platform.deviceInventory())) {
    for (unit::Unit& unit : program.units) appendPortRow(unit.controls.ComboComExar, name);
    // A recognised adapter is preselected in all units. With several, the last one listed wins,
    // since names added later leave the edit text alone.
    if (!name.contains(QString::fromUtf8(platform::recognisedAdapterChip.data(),
                                         static_cast<qsizetype>(platform::recognisedAdapterChip.size())))) {
      continue;
    }
    for (unit::Unit& unit : program.units) unit.controls.ComboComExar->setEditText(name);
  }
}

void layOutWindow(QMainWindow& window, unit::Program& program) {
  unit::resizeTwips(&window, windowWidthTwips, windowHeightTwips);
  for (unit::Unit& unit : program.units) {
    unit::setHeightTwips(unit.controls.Frame2, unit::settingsFrameShortHeight);
  }
  for (unit::Unit& unit : program.units) {
    unit::moveTwips(unit.controls.Frame5, unit::panelLeft, unit::panelTop);
  }
}

void clearUnitFlags(unit::Program& program) {
  for (unit::Unit& unit : program.units) {
    unit.record.paramsModified = core::Flag::False;
    unit.record.modelClickEnabled = core::Flag::False;
    unit.record.jogActive = core::Flag::False;
  }
}

QString versionedCaption() {
  return QStringLiteral("Ostrel Merovan - %1.%2.%3")
      .arg(build::versionMajor)
      .arg(build::versionMinor)
      .arg(build::versionRevision);
}

void findDecimalSeparator(unit::Program& program) {
  const char separator = core::findDecimalSeparator(program.shared.platform.systemDecimalSeparator());
  program.shared.values.decimalComma = core::toFlag(separator == ',');
  program.shared.values.decimalSeparator = separator;
  if (program.shared.tracing())
    unit::writeTraceLine(program.shared, separator == ',' ? "Format ','" : "Format '.'");
}

// The design texts are written with a comma; a point system gets them with a point.
void adaptNumberBoxes(unit::Program& program) {
  if (core::isSet(program.shared.values.decimalComma)) return;
  for (unit::Unit& unit : program.units) unit.controls.Text3->setText(QStringLiteral("0.000"));
  // The loop variable is a pointer to a member, so one loop body serves the same three boxes in
  // each unit.
  for (unit::PanelTextBox* unit::UnitControls::*box :
       {&unit::UnitControls::Text12, &unit::UnitControls::Text14, &unit::UnitControls::Text15}) {
    for (unit::Unit& unit : program.units) (unit.controls.*box)->setText(QStringLiteral("000.00"));
  }
  for (unit::Unit& unit : program.units) unit.controls.Text9->setText(QStringLiteral("0.00000"));
}

}  // namespace

void runStartup(QMainWindow& window, unit::Program& program) {
  listSerialPorts(program);
  layOutWindow(window, program);
  // Must come before the first question whether the program is tracing.
  program.shared.values.traceEnabled = core::toFlag(program.shared.platform.traceRequested());
  clearUnitFlags(program);
  window.setWindowTitle(versionedCaption());
  if (program.shared.tracing()) {
    // Appends to the caption set just before; in the other order the suffix would be overwritten.
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" - Debugger"));
    program.shared.platform.programFiles().openTrace(traceFileName);
  }
  findDecimalSeparator(program);
  adaptNumberBoxes(program);
}

}  // namespace merovan::app
