// A unit's caption on the tab strip, which its description sets.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/tab_caption.h"

#include <QTabBar>

#include "unit/unit.h"

namespace merovan::unit {

namespace {

// The tab strip reads a single "&" as the mark of a shortcut letter and shows a doubled one as "&".
const QString shortcutMark = QStringLiteral("&");
const QString shownAmpersand = QStringLiteral("&&");

}  // namespace

void setTabCaption(Unit& unit, const QString& caption) {
  QTabBar* strip = unit.shared.tabStrip;
  // A description's "&" is a character like any other: it neither hides itself nor makes a shortcut.
  strip->setTabText(unit.index, QString(caption).replace(shortcutMark, shownAmpersand));
  // An empty accessible name lets the caption speak for itself.
  strip->setAccessibleTabName(unit.index, caption.trimmed().isEmpty()
                                              ? QStringLiteral("Focuser unit %1").arg(unit.index + 1)
                                              : QString());
}

QString tabCaption(const Unit& unit) {
  return unit.shared.tabStrip->tabText(unit.index).replace(shownAmpersand, shortcutMark);
}

}  // namespace merovan::unit
