// Connecting opens the port and starts the read-out; disconnecting offers to save, resets the panel and
// closes the port.
#include "link/connection.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include "context/colours.h"
#include "context/control_sets.h"
#include "context/message.h"
#include "context/panel_widgets.h"
#include "context/send_frame.h"
#include "context/twips.h"
#include "context/unit_timers.h"
#include "link/port_number.h"
#include "protocol/frames.h"

namespace merovan::link {

namespace {

using platform::BoxIcon;

void runOpenFailurePath(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  context::stopUnitTimers(program, unit);
  context::tellUser(program, selectAnotherPortMessage, BoxIcon::Exclamation);
  program.tabStrip->setEnabled(true);
  if (u.port->isOpen()) u.port->close();
  context::setStatusText(program, context::readyStatus);
}

// Steps that can fail report false; the caller then runs the open-failure path.
bool openAndIdentify(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  const std::string listText = u.controls.ComboComExar->currentText().toStdString();
  if (!u.port->setPort(portSelectionFromListText(listText))) return false;
  if (!u.port->open()) return false;
  if (!context::sendFrame(program, unit, protocol::askHardwareFrame)) return false;
  program.platform.clock().wait(identityRequestPause);
  return context::sendFrame(program, unit, protocol::askIdentityFrame);
}

void connectUnit(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  u.controls.Command6->setEnabled(false);
  u.connectTimeout->start();
  program.tabStrip->setEnabled(false);
  if (!openAndIdentify(program, unit)) {
    runOpenFailurePath(program, unit);
    return;
  }
  u.record.modelClickEnabled = core::Flag::True;
  context::startReadout(program, unit);
  context::setStatusText(program, context::loadingStatus);
}

// Returns false when the save command could not be written.
bool offerToSave(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  if (!core::isSet(u.record.paramsModified)) return true;
  // Cleared before asking, so that a Cancel here is not asked again when the program ends.
  u.record.paramsModified = core::Flag::False;
  if (!context::askUser(program, saveQuestion(program, unit), BoxIcon::Exclamation)) return true;
  context::setStatusText(program, context::writingStatus);
  if (!context::sendFrame(program, unit, protocol::saveSettingsFrame)) return false;
  program.platform.clock().wait(saveCommandPause);
  context::setStatusText(program, context::readyStatus);
  return true;
}

void resetPanel(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  const context::UnitControls& c = u.controls;
  context::setHeightTwips(c.Frame2, context::settingsFrameShortHeight);
  context::moveTwips(c.Frame5, context::panelLeft, context::panelTop);
  context::setEnabled(context::extendedSet(c), false);
  context::setVisible(context::extendedSet(c), false);
  context::stopUnitTimers(program, unit);
  context::setEnabled(context::operatingSet(c), false);
  c.Label4->clear();
  c.Label19->clear();
  c.Label12->clear();
  c.Command6->setText(context::connectCaption);
  context::setBackColour(c.Command6, context::red);
  const QString unitName = QStringLiteral("Focuser unit %1").arg(unit + 1);
  program.tabStrip->setTabText(unit, unitName);
  c.Text16->setText(unitName);
}

void disconnectUnit(context::Program& program, core::UnitIndex unit) {
  if (!offerToSave(program, unit)) {
    runOpenFailurePath(program, unit);
    return;
  }
  resetPanel(program, unit);
  program.unit(unit).port->close();
  context::setStatusText(program, context::readyStatus);
}

}  // namespace

std::string saveQuestion(context::Program& program, core::UnitIndex unit) {
  return "Do you want to save the modified parameters into your " +
         program.tabStrip->tabText(unit).toStdString() + " ?";
}

void onConnectButtonClicked(context::Program& program, core::UnitIndex unit) {
  if (program.unit(unit).controls.Command6->text() == context::connectCaption) {
    connectUnit(program, unit);
  } else {
    disconnectUnit(program, unit);
  }
}

void onConnectTimeout(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  u.connectTimeout->stop();
  // The open-failure path's steps, and the button usable again: it stays disabled until here.
  runOpenFailurePath(program, unit);
  u.controls.Command6->setEnabled(true);
}

}  // namespace merovan::link
