// A unit's caption on the tab strip, which its description sets.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/tab_caption.h"

#include <QTabBar>

#include "unit/unit.h"

namespace merovan::unit {

void setTabCaption(Unit& unit, const QString& caption) {
  QTabBar* strip = unit.shared.tabStrip;
  strip->setTabText(unit.index, caption);
  // An empty accessible name lets the caption speak for itself.
  strip->setAccessibleTabName(unit.index, caption.trimmed().isEmpty()
                                              ? QStringLiteral("Focuser unit %1").arg(unit.index + 1)
                                              : QString());
}

}  // namespace merovan::unit
