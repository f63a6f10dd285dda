// Start-up: the window's load step, run once before it is first shown.
#pragma once

class QMainWindow;

namespace merovan::unit {
struct Program;
}

namespace merovan::app {

inline constexpr const char* traceFileName = "LogFile.ini";

/// Fills the port lists from the device inventory, lays out the window and its panels, clears the unit
/// flags, writes the versioned caption, opens the trace when tracing, finds the decimal separator and
/// adapts the number boxes to it. Opens no port and sends nothing.
void runStartup(QMainWindow& window, unit::Program& program);

}  // namespace merovan::app
