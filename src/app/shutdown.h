// Leaving the program: the Exit command, the closing sequence of the main window, the saved port file.
#pragma once

#include <chrono>
#include <functional>

#include "unit/program.h"

namespace merovan::app {

inline constexpr const char* savedPortFileName = "Merovan.ini";
inline constexpr std::chrono::milliseconds closingSavePause{1000};

/// "File" / "Exit": the trace closed, each modified unit asked to save (OK sends the save command and
/// closes its port; the first Cancel or failure asks no more), the About window closed, the saved port
/// file written. The caller then closes the main window.
void runExitCommand(unit::Program& program, const std::function<void()>& closeAboutWindow);

/// The main window closes, by "Exit" or its close box: the trace closed, the timers stopped, each unit
/// still modified asked to save (OK: "Writing...", the save command, the port closed, 1000 ms), and the
/// About window closed. It cannot be refused.
void runClosingSequence(unit::Program& program, const std::function<void()>& closeAboutWindow);

/// The saved port file's bytes: per unit, the row chosen in its hidden COM list (from 1), or 0, and CR LF.
std::string savedPortFileText(const unit::Program& program);

}  // namespace merovan::app
