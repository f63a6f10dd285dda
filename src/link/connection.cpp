// Connecting opens the port and starts the read-out; disconnecting offers to save, resets the panel and
// closes the port.
#include "link/connection.h"

#include <QComboBox>

#include "codec/frames.h"
#include "link/line_watch.h"
#include "link/port_number.h"
#include "unit/history_log.h"
#include "unit/message.h"
#include "unit/panel_looks.h"
#include "unit/panel_widgets.h"
#include "unit/send_frame.h"
#include "unit/status_text.h"
#include "unit/tab_caption.h"
#include "unit/unit_timers.h"

namespace merovan::link {

namespace {

using platform::BoxIcon;

void runOpenFailurePath(unit::Unit& unit) {
  unit::stopUnitTimers(unit);
  unit::tellUser(unit.shared, selectAnotherPortMessage, BoxIcon::Exclamation);
  if (unit.port->isOpen()) unit.port->close();
  clearNotAnswering(unit);
  unit::showConnectAbandoned(unit);
}

// Steps that can fail report false; the caller then runs the open-failure path.
bool openAndIdentify(unit::Unit& unit) {
  const std::string listText = unit.controls.ComboComExar->currentText().toStdString();
  if (!unit.port->setPort(portSelectionFromListText(listText))) return false;
  if (!unit.port->open()) return false;
  if (!unit::sendFrame(unit, codec::askHardwareFrame)) return false;
  unit.shared.platform.clock().wait(identityRequestPause);
  return unit::sendFrame(unit, codec::askIdentityFrame);
}

void connectUnit(unit::Unit& unit) {
  unit::recordEvent(unit, history::EntryKind::Connected);
  resetLineWatch(unit);
  unit.shownTravel = {};
  unit::showConnecting(unit);
  unit.connectTimeout->start();
  if (!openAndIdentify(unit)) {
    runOpenFailurePath(unit);
    return;
  }
  unit.record.modelClickEnabled = core::Flag::True;
  unit::startReadout(unit);
  unit::showLoading(unit);
}

// Returns false when the save command could not be written.
bool offerToSave(unit::Unit& unit) {
  if (!core::isSet(unit.record.paramsModified)) return true;
  // Cleared before asking, so that a Cancel here is not asked again when the program ends.
  unit.record.paramsModified = core::Flag::False;
  if (!unit::askUser(unit.shared, saveQuestion(unit), BoxIcon::Exclamation)) return true;
  unit::setStatusText(unit.shared, unit::writingStatus);
  if (!unit::sendFrame(unit, codec::saveSettingsFrame)) return false;
  unit.shared.platform.clock().wait(saveCommandPause);
  unit::setStatusText(unit.shared, unit::readyStatus);
  return true;
}

void disconnectUnit(unit::Unit& unit) {
  if (!offerToSave(unit)) {
    runOpenFailurePath(unit);
    return;
  }
  unit::stopUnitTimers(unit);
  clearNotAnswering(unit);
  unit::showIdle(unit);
  unit.port->close();
}

}  // namespace

std::string saveQuestion(const unit::Unit& unit) {
  return "Do you want to save the modified parameters into your " + unit::tabCaption(unit).toStdString() +
         " ?";
}

void onConnectButtonClicked(unit::Unit& unit) {
  if (unit.controls.Command6->text() == unit::connectCaption) {
    connectUnit(unit);
  } else {
    disconnectUnit(unit);
  }
}

void onConnectTimeout(unit::Unit& unit) {
  unit.connectTimeout->stop();
  // The open-failure path's steps, and the button usable again: it stays disabled until here.
  runOpenFailurePath(unit);
  unit.controls.Command6->setEnabled(true);
}

}  // namespace merovan::link
