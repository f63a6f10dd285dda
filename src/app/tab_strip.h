// The tab strip's click: the selected tab's unit panel is the one shown.
#pragma once

namespace merovan::unit {
struct Program;
}

namespace merovan::app {

/// Hides the panels of all three units, then shows the panel of the unit whose tab is selected
/// (tab k shows unit k - 1).
void tabStripClick(unit::Program& program);

}  // namespace merovan::app
