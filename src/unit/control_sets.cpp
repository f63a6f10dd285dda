// Members of the three control groups.
#include "unit/control_sets.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include "unit/panel_widgets.h"

namespace merovan::unit {

// Text9 and Text10 also belong to customModelSet, so whichever group is switched last decides
// whether those two are usable. Command6 is left out: switching this group off leaves the connect
// button as it was.
std::vector<QWidget*> operatingSet(const UnitControls& c) {
  return {c.Command64, c.Command66, c.Command67, c.Command68, c.Command3,  c.Command1, c.Command2, c.Command4,
          c.Command11, c.Command12, c.Command13, c.Command16, c.Command17, c.Command7, c.Text1,    c.Text2,
          c.Text3,     c.Text4,     c.Text5,     c.Text6,     c.Text7,     c.Text8,    c.Text9,    c.Text10,
          c.Text12,    c.Text13,    c.Text14,    c.Text15,    c.Check3,    c.Combo1,   c.Label9,   c.Label1};
}

// Shares no control with operatingSet, so showIdle has to switch off and hide this group
// separately.
std::vector<QWidget*> extendedSet(const UnitControls& c) {
  return {c.Slider1, c.Slider2, c.Label13, c.Label14, c.Label15,
          c.Label16, c.Label20, c.Text16,  c.Text17,  c.VScroll1};
}

std::vector<QWidget*> customModelSet(const UnitControls& c) {
  return {c.Command19, c.Command20, c.Text9, c.Text10, c.Label6, c.Label7, c.Label8, c.Label10, c.Label11};
}

// Each pointer is used unchecked, so the panel's controls must exist before a group is switched.
void setEnabled(const std::vector<QWidget*>& controls, bool enabled) {
  for (QWidget* control : controls) control->setEnabled(enabled);
}

void setVisible(const std::vector<QWidget*>& controls, bool visible) {
  for (QWidget* control : controls) control->setVisible(visible);
}

}  // namespace merovan::unit
