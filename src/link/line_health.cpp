// A failing line always ends in a state the user can act on, and is told once, naming unit and port.
#include "link/line_health.h"

#include <QComboBox>
#include <array>

#include "codec/reply_forms.h"
#include "link/connection.h"
#include "link/connection_end.h"
#include "link/line_watch.h"
#include "link/port_number.h"
#include "unit/colours.h"
#include "unit/history_log.h"
#include "unit/panel_widgets.h"
#include "unit/status_text.h"
#include "unit/trace.h"

namespace merovan::link {

namespace {

struct PolledValue {
  std::string_view replyCode;
  unit::PanelTextBox* unit::UnitControls::*readout;
};

constexpr std::array<PolledValue, 3> polledValues{{
    {codec::positionReply.code, &unit::UnitControls::Text1},
    {codec::temperatureReply.code, &unit::UnitControls::Text2},
    {codec::stepCountReply.code, &unit::UnitControls::Text4},
}};

std::string portName(const unit::Unit& unit) {
  const platform::PortSelection port =
      portSelectionFromListText(unit.controls.ComboComExar->currentText().toStdString());
  return port.devicePath.empty() ? "COM" + std::to_string(port.comNumber) : port.devicePath;
}

bool isConnecting(const unit::Unit& unit) {
  return unit.port->isOpen() && unit.controls.Command6->text() == unit::connectCaption;
}

void markStale(unit::Unit& unit, std::string_view replyCode) {
  for (const PolledValue& value : polledValues) {
    if (value.replyCode == replyCode) unit::setTextColour(unit.controls.*value.readout, unit::black);
  }
}

// The local time of a moment on the steady clock shortly before.
core::LocalTime localTimeAt(const platform::Clock& clock, std::chrono::milliseconds moment) {
  return core::addToLocalTime(clock.localTime(), moment - clock.now());
}

}  // namespace

std::string lineLostMessage(const unit::Unit& unit) {
  return "The connection to Focuser unit " + std::to_string(unit.index + 1) + " on " + portName(unit) +
         " was lost. Check the cable, then press Connect.";
}

void onLineLost(unit::Unit& unit) {
  unit::recordEvent(unit, history::EntryKind::LineLost);
  endConnection(unit, lineLostMessage(unit));
}

// The time-out path stops the deadline with the unit's timers.
void onReadoutDeadline(unit::Unit& unit) {
  if (unit.tracing()) unit::writeTraceLine(unit.shared, "read-out not completed");
  onConnectTimeout(unit);
}

void watchPoll(unit::Unit& unit, std::string_view replyCode) {
  unit::LineWatch& watch = unit.watch;
  if (!watch.awaitedReply.empty()) {
    markStale(unit, watch.awaitedReply);
    if (++watch.missedPolls == 1)
      watch.silentSince = localTimeAt(unit.shared.platform.clock(), watch.awaitedSince);
    if (watch.missedPolls == missedPollsToTell) showNotAnswering(unit);
  }
  watch.awaitedReply = std::string(replyCode);
  // The steady clock costs no look-up of the time zone; the local time is only needed for a poll that
  // goes unanswered, and is worked out from it then.
  watch.awaitedSince = unit.shared.platform.clock().now();
}

void watchReadoutEnd(unit::Unit& unit) {
  if (!isConnecting(unit)) return;
  unit.readoutDeadline->setInterval(readoutCompletionLimit);
  unit.readoutDeadline->start();
}

}  // namespace merovan::link
