// The window program's command line: --help and --version, answered before any display is needed.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace merovan::app {

/// Reads the command line before the QApplication is made, which needs a display. Returns std::nullopt
/// when the window is to start: no arguments, or only Qt's own options (-platform, -style, ...), which
/// are left for the QApplication to take. Otherwise prints the help, the version or what is wrong with
/// the arguments, and returns the exit code: 0 for --help and --version, 1 for a wrong argument.
std::optional<int> answerCommandLine(int argc, char* argv[]);

}  // namespace merovan::app
