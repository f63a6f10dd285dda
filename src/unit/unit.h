// One focuser unit as every handler sees it: its index, record, panel, port and timers, and what all three
// units share behind it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/flag.h"
#include "core/focuser_unit.h"
#include "core/local_time.h"
#include "history/unit_history.h"
#include "platform/platform.h"
#include "unit/unit_controls.h"

class QTabBar;
class QLabel;

namespace merovan::unit {

/// Values of the whole program.
struct ProgramValues {
  core::Flag traceEnabled = core::Flag::False;
  core::Flag decimalComma = core::Flag::False;
  char decimalSeparator = '.';
  core::Flag aboutShown = core::Flag::False;
};

/// What the three units share: the platform seams, the tab strip, the status text and the program values.
struct Shared {
  explicit Shared(platform::Platform& platform) : platform(platform) {}

  platform::Platform& platform;
  QTabBar* tabStrip = nullptr;   // TabStrip1
  QLabel* statusText = nullptr;  // the one text of StatusBar1
  ProgramValues values;

  bool tracing() const { return core::isSet(values.traceEnabled); }
};

/// How the line of a connection fares beyond what the controller's replies say.
struct LineWatch {
  bool recoveredThisConnect = false;          // the formatting recovery runs once per connect
  std::string awaitedReply;                   // code of the poll's reply not yet in; empty when none
  std::chrono::milliseconds awaitedSince{0};  // when that poll went out, on the steady clock
  int missedPolls = 0;                        // polls in a row whose reply did not come before the next
  core::LocalTime silentSince;                // when the first of those polls went out
};

/// The maximum travel as the last read-out reported it, with the numbers the max trip and gear ratio boxes
/// showed for it. The max trip box holds whole millimetres once written, so WRITE sends the travel back as it
/// came while neither box holds another number, and a WRITE of other settings costs no travel.
struct ShownTravel {
  std::optional<std::uint32_t> steps;   // the reply's digits; none when they were not all digits
  std::optional<double> maxTripMm;      // as the max trip box showed it
  std::optional<double> maxTripLeftMm;  // the shown max trip as leaving the box rewrote it
  std::optional<double> gearRatio;      // as the gear ratio box showed it
};

/// A handler is given one unit and touches only its own panel, record, port and timers; what is shared
/// it reaches through `shared`.
struct Unit {
  Unit(core::UnitIndex index, Shared& shared) : index(index), shared(shared) {}
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  const core::UnitIndex index;  // 0 to 2; its tab is the one at this index
  Shared& shared;
  core::FocuserUnit record;
  UnitControls controls;
  platform::SerialPort* port = nullptr;              // MSComm1
  std::unique_ptr<platform::Timer> readoutTimer;     // Timer3, 500 ms
  std::unique_ptr<platform::Timer> pollTimer;        // Timer1, 2000 ms
  std::unique_ptr<platform::Timer> connectTimeout;   // TimerTimeout, 5000 ms
  std::unique_ptr<platform::Timer> readoutDeadline;  // 5000 ms after the read-out's last request
  LineWatch watch;
  ShownTravel shownTravel;
  history::UnitHistory history;  // every reading and event, kept while the program runs

  bool tracing() const { return shared.tracing(); }
};

}  // namespace merovan::unit
