// The look and keys of the program's windows: Fusion, with the menu bar reached from the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace merovan::app {

/// Gives the application the program's style, unless it has it already: Fusion, which draws buttons and
/// boxes in the panel colours on every desktop, with the menu bar reached from the keyboard. Pressing
/// and releasing Alt enters the menu bar, where the arrow keys, Return and Esc work, as on most
/// desktops; Fusion alone leaves the menu bar to the mouse.
void useWindowStyle();

}  // namespace merovan::app
