// What every handler works on: the three units with their records, panels, ports and timers, and the
// shared tab strip, status bar, program values and platform.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "context/unit_controls.h"
#include "core/flag.h"
#include "core/focuser_unit.h"
#include "platform/platform.h"

class QString;
class QTabBar;
class QLabel;

namespace merovan::context {

struct Unit {
  core::FocuserUnit record;
  UnitControls controls;
  platform::SerialPort* port = nullptr;             // MSComm1
  std::unique_ptr<platform::Timer> readoutTimer;    // Timer3, 500 ms
  std::unique_ptr<platform::Timer> pollTimer;       // Timer1, 2000 ms
  std::unique_ptr<platform::Timer> connectTimeout;  // TimerTimeout, 5000 ms
};

/// Values of the whole program.
struct ProgramValues {
  core::Flag traceEnabled = core::Flag::False;
  core::Flag decimalComma = core::Flag::False;
  char decimalSeparator = '.';
  core::Flag aboutShown = core::Flag::False;
};

struct Program {
  explicit Program(platform::Platform& platform) : platform(platform) {}

  platform::Platform& platform;
  std::array<Unit, core::unitCount> units;
  QTabBar* tabStrip = nullptr;   // TabStrip1
  QLabel* statusText = nullptr;  // the one text of StatusBar1
  ProgramValues values;

  Unit& unit(core::UnitIndex index) { return units.at(static_cast<std::size_t>(index)); }
  bool tracing() const { return core::isSet(values.traceEnabled); }
};

/// Appends one line to the trace file; only called while tracing.
void writeTraceLine(Program& program, std::string_view text);
/// traceTimestamp of the platform clock's local time now.
std::string traceTimestampNow(Program& program);
/// Writes a value line (the text, 12 spaces, the time stamp) when tracing is on.
void traceValue(Program& program, std::string_view value);
/// Writes a frame-sent line (the frame, 7 spaces, the time stamp) when tracing is on.
void traceFrameSent(Program& program, std::string_view frame);

/// The status bar's texts, and the connect button's captions.
inline constexpr const char* readyStatus = "Ready";
inline constexpr const char* loadingStatus = "Loading...";
inline constexpr const char* writingStatus = "Writing...";
inline constexpr const char* connectCaption = "Connect";
inline constexpr const char* disconnectCaption = "Disconnect";

void setStatusText(Program& program, const QString& text);

/// Texts cross the serial line and the trace file as bytes of the 8-bit code page (Latin-1).
QString fromLineBytes(std::string_view bytes);
std::string toLineBytes(const QString& text);

}  // namespace merovan::context
