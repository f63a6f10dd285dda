// The steps of start-up, in the order the window's load runs them.
#include "app/startup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMainWindow>
#include <optional>
#include <string>

#include "app/twips_place.h"
#include "build_settings.h"
#include "context/panel_widgets.h"
#include "context/program.h"
#include "context/twips.h"
#include "core/number_rules.h"

namespace merovan::app {

namespace {

constexpr double windowWidthTwips = 8535;
constexpr double windowHeightTwips = 11055;

void appendPortRow(QComboBox* list, const QString& name) {
  // A new row must not change the edit text, which is what connecting reads.
  const QString editText = list->currentText();
  list->addItem(name);
  list->setCurrentIndex(-1);
  list->setEditText(editText);
}

void listSerialPorts(context::Program& program) {
  for (const std::optional<std::string>& device : program.platform.deviceInventory().deviceNames()) {
    if (!device || device->find("COM") == std::string::npos) continue;
    const QString name = QString::fromStdString(*device);
    for (context::Unit& unit : program.units) appendPortRow(unit.controls.ComboComExar, name);
    if (device->find("XR21V1410") == std::string::npos) continue;
    for (context::Unit& unit : program.units) unit.controls.ComboComExar->setEditText(name);
  }
}

void layOutWindow(QMainWindow& window, context::Program& program) {
  resizeTwips(&window, windowWidthTwips, windowHeightTwips);
  for (context::Unit& unit : program.units) {
    context::setHeightTwips(unit.controls.Frame2, context::settingsFrameShortHeight);
  }
  for (context::Unit& unit : program.units) {
    context::moveTwips(unit.controls.Frame5, context::panelLeft, context::panelTop);
  }
}

void clearUnitFlags(context::Program& program) {
  for (context::Unit& unit : program.units) {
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

void findDecimalSeparator(context::Program& program) {
  const char separator = core::findDecimalSeparator(program.platform.systemDecimalSeparator());
  program.values.decimalComma = core::toFlag(separator == ',');
  program.values.decimalSeparator = separator;
  if (program.tracing()) writeTraceLine(program, separator == ',' ? "Format ','" : "Format '.'");
}

// The design texts are written with a comma; a point system gets them with a point.
void adaptNumberBoxes(context::Program& program) {
  if (core::isSet(program.values.decimalComma)) return;
  for (context::Unit& unit : program.units) unit.controls.Text3->setText(QStringLiteral("0.000"));
  for (context::PanelTextBox* context::UnitControls::*box :
       {&context::UnitControls::Text12, &context::UnitControls::Text14, &context::UnitControls::Text15}) {
    for (context::Unit& unit : program.units) (unit.controls.*box)->setText(QStringLiteral("000.00"));
  }
  for (context::Unit& unit : program.units) unit.controls.Text9->setText(QStringLiteral("0.00000"));
}

}  // namespace

void runStartup(QMainWindow& window, context::Program& program) {
  listSerialPorts(program);
  layOutWindow(window, program);
  program.values.traceEnabled = core::toFlag(program.platform.traceRequested());
  clearUnitFlags(program);
  window.setWindowTitle(versionedCaption());
  if (program.tracing()) {
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" - Debugger"));
    program.platform.programFiles().openTrace(traceFileName);
  }
  findDecimalSeparator(program);
  adaptNumberBoxes(program);
}

}  // namespace merovan::app
