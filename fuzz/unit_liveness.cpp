// Every unit connects again after whatever an input did, or the fault names the unit and its state.
#include "unit_liveness.h"

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <chrono>
#include <sstream>
#include <string>
#include <string_view>

#include "support/readout_replies.h"
#include "unit/panel_widgets.h"
#include "unit/status_text.h"

namespace merovan::fuzz {

namespace {

using namespace std::chrono_literals;

// Longer than any connect waits before it completes or gives up once the controller falls silent: the
// 5000 ms time-out for a first reply, or the read-out's requests 500 ms apart and the 5000 ms deadline
// after the last of them.
constexpr std::chrono::milliseconds settleTime = 12s;

std::string text(const QString& text) {
  return '"' + text.toStdString() + '"';
}

std::string runningTimers(unit::Unit& unit) {
  std::string names;
  const auto add = [&names](bool running, std::string_view name) {
    if (running) names += (names.empty() ? "" : ", ") + std::string(name);
  };
  add(unit.pollTimer->isActive(), "poll");
  add(unit.readoutTimer->isActive(), "read-out");
  add(unit.readoutDeadline->isActive(), "read-out deadline");
  add(unit.connectTimeout->isActive(), "connect time-out");
  return names.empty() ? "none" : names;
}

std::string describeUnit(WindowUnderFuzz& window, int index) {
  unit::Unit& unit = window.unit(index);
  testing::FakeSerialPort& port = window.port(index);
  const QTabBar& tabs = window.tabStrip();
  std::ostringstream out;
  out << "button " << text(unit.controls.Command6->text())
      << (unit.controls.Command6->isEnabled() ? " enabled" : " disabled") << ", port "
      << (port.isOpen() ? "open" : "closed") << " on " << text(unit.controls.ComboComExar->currentText())
      << ", cable " << (port.cableOut() ? "out" : "in") << ", tab mark "
      << (tabs.tabIcon(index).isNull() ? "none" : text(tabs.tabToolTip(index)))
      << ", timers running: " << runningTimers(unit);
  return out.str();
}

std::string describeWindow(WindowUnderFuzz& window) {
  std::ostringstream out;
  out << "at " << window.platform().clock().now().count() << " ms, tab strip "
      << (window.tabStrip().isEnabled() ? "enabled" : "disabled") << " on tab "
      << window.tabStrip().currentIndex() << ", status " << text(window.unit(0).shared.statusText->text());
  for (int index = 0; index < testing::TestPlatform::unitCount; ++index) {
    out << "\n  unit " << index << ": " << describeUnit(window, index);
  }
  for (const testing::ShownBox& box : window.platform().messageBoxes().shown()) out << "\n  box " << box;
  return out.str();
}

[[noreturn]] void unitFault(WindowUnderFuzz& window, int index, std::string_view what) {
  fault("unit " + std::to_string(index) + ' ' + std::string(what) + "; " + describeWindow(window));
}

bool saysDisconnect(const unit::Unit& unit) {
  return unit.controls.Command6->text() == unit::disconnectCaption;
}

// Ends the unit's connection, if any, and plugs its cable in again.
void bringToIdle(WindowUnderFuzz& window, int index) {
  const unit::Unit& unit = window.unit(index);
  testing::FakeSerialPort& port = window.port(index);
  if (!unit.controls.Command6->isEnabled()) {
    unitFault(window, index, "cannot be pressed after every connect ended");
  }
  if (saysDisconnect(unit) && !port.isOpen()) unitFault(window, index, "shows a connection on a closed port");
  if (port.cableOut() && port.isOpen()) unitFault(window, index, "was never told of its pulled cable");
  window.clickTab(index);
  if (saysDisconnect(unit)) {
    window.clickConnectButton(index);
    if (saysDisconnect(unit) || port.isOpen())
      unitFault(window, index, "is still connected after Disconnect");
  }
  // Whichever way the connection ended, the silence it had is over with it.
  if (!window.tabStrip().tabIcon(index).isNull()) {
    unitFault(window, index, "is not connected, yet its tab is still marked as not answering");
  }
  port.cablePluggedIn();
}

void connectAgain(WindowUnderFuzz& window, int index) {
  const unit::Unit& unit = window.unit(index);
  testing::FakeSerialPort& port = window.port(index);
  window.clickTab(index);
  if (window.tabStrip().currentIndex() != index) unitFault(window, index, "could not be shown by its tab");
  unit.controls.ComboComExar->setEditText(WindowUnderFuzz::ownPortText(index));
  window.clickConnectButton(index);
  if (!port.isOpen()) unitFault(window, index, "did not open its port on Connect");
  port.receive(testing::completeReadoutReplies());
  if (!saysDisconnect(unit) || !unit.controls.Command6->isEnabled() || !port.isOpen()) {
    unitFault(window, index, "did not connect on a complete read-out");
  }
  if (!window.tabStrip().tabIcon(index).isNull()) {
    unitFault(window, index, "connected with its tab still marked as not answering");
  }
}

}  // namespace

void checkEveryUnitConnectsAgain(WindowUnderFuzz& window) {
  window.platform().advance(settleTime);
  if (!window.tabStrip().isEnabled()) {
    fault("the tab strip is still disabled after every connect ended; " + describeWindow(window));
  }
  // All are idle before any connects, so that no unit holds a port another one was left on.
  for (int index = 0; index < testing::TestPlatform::unitCount; ++index) bringToIdle(window, index);
  for (int index = 0; index < testing::TestPlatform::unitCount; ++index) connectAgain(window, index);
}

}  // namespace merovan::fuzz
