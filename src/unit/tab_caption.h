// A unit's caption on the tab strip, which its description sets.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace merovan::unit {

struct Unit;

/// Shows `caption` on the unit's tab. A caption of spaces alone, as a blank description gives, leaves the
/// tab with nothing for a screen reader to speak, so the tab is then named "Focuser unit N" for it.
/// The caption is shown as it is, an "&" included.
void setTabCaption(Unit& unit, const QString& caption);
/// The caption last given to setTabCaption for the unit's tab (the tab strip's own caption at first).
QString tabCaption(const Unit& unit);

}  // namespace merovan::unit
