// A unit panel's looks side by side: connecting, connected, a connect given up, and idle.
#pragma once

#include "unit/unit.h"

namespace merovan::unit {

/// While the port opens: the connect button and the tab strip can't be used.
void showConnecting(Unit& unit);
/// The identity requests are out and the read-out has started.
void showLoading(Unit& unit);
/// The read-out is complete: every operating control usable, the button offers to disconnect.
void showConnected(Unit& unit);
/// A connect given up: the tab strip usable again, the status back to "Ready".
void showConnectAbandoned(Unit& unit);
/// Disconnected: the panel as start-up left it, with the unit's own name on its tab.
void showIdle(Unit& unit);

}  // namespace merovan::unit
