// The unit panel as it looks in each stage of a connection.
#include "unit/panel_looks.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include "unit/colours.h"
#include "unit/control_sets.h"
#include "unit/panel_widgets.h"
#include "unit/status_text.h"
#include "unit/tab_caption.h"
#include "unit/twips.h"

namespace merovan::unit {

// Both stay disabled until a later step enables them again: showConnected does so for the two,
// showConnectAbandoned for the tab strip alone.
void showConnecting(Unit& unit) {
  unit.controls.Command6->setEnabled(false);
  unit.shared.tabStrip->setEnabled(false);
}

void showLoading(Unit& unit) {
  setStatusText(unit.shared, loadingStatus);
}

void showConnected(Unit& unit) {
  const UnitControls& c = unit.controls;
  for (QWidget* control : operatingSet(c)) {
    // Command7 is in the operating set but is held back here; it is enabled last, once the connect
    // button has its new caption and colour.
    if (control != c.Command7) control->setEnabled(true);
  }
  unit.shared.tabStrip->setEnabled(true);
  setStatusText(unit.shared, readyStatus);
  c.Command6->setText(disconnectCaption);
  setBackColour(c.Command6, darkRed);
  c.Command6->setEnabled(true);
  c.Command7->setEnabled(true);
}

void showConnectAbandoned(Unit& unit) {
  unit.shared.tabStrip->setEnabled(true);
  setStatusText(unit.shared, readyStatus);
}

// Leaves the enabled state of Command6 and the tab strip alone; endConnection enables both itself
// after this call.
void showIdle(Unit& unit) {
  const UnitControls& c = unit.controls;
  setHeightTwips(c.Frame2, settingsFrameShortHeight);
  moveTwips(c.Frame5, panelLeft, panelTop);
  setEnabled(extendedSet(c), false);
  setVisible(extendedSet(c), false);
  setEnabled(operatingSet(c), false);
  c.Label4->clear();
  c.Label19->clear();
  c.Label12->clear();
  c.Command6->setText(connectCaption);
  setBackColour(c.Command6, red);
  // The index counts from 0 and the name from 1: index 0 gives "Focuser unit 1".
  const QString unitName = QStringLiteral("Focuser unit %1").arg(unit.index + 1);
  setTabCaption(unit, unitName);
  c.Text16->setText(unitName);
  setStatusText(unit.shared, readyStatus);
}

}  // namespace merovan::unit
