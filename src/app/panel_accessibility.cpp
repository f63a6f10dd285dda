// A unit panel's names for screen readers, its label buddies and its tab order.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/panel_accessibility.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <initializer_list>
#include <utility>

#include "unit/panel_widgets.h"

namespace merovan::app {

namespace {

struct Naming {
  QWidget* control;
  const char* name;
  const char* description;
};

// Qt names a control after the label whose buddy it is, and failing that after its enclosing frame,
// which would name every box of a frame alike: each box is told by its label here.
void setBuddies(const unit::UnitControls& c) {
  const std::initializer_list<std::pair<QLabel*, QWidget*>> buddies{
      {c.Label9, c.Text3},  {c.Label16, c.VScroll1}, {c.Label10, c.Text10},  {c.Label11, c.Text9},
      {c.Label1, c.Combo1}, {c.Label13, c.Slider1},  {c.Label20, c.Slider2}, {c.Label15, c.Text16},
  };
  for (const auto& [label, control] : buddies) label->setBuddy(control);
}

// A frame would otherwise take the title of the frame around it. On Linux a list's name is the row it
// shows, and the name set here only while it shows none; screen readers tell a list by its label.
void setNames(const unit::UnitControls& c, core::UnitIndex unit) {
  c.Frame5->setAccessibleName(QStringLiteral("Focuser Unit %1").arg(unit + 1));
  for (QGroupBox* frame : {c.Frame4, c.Frame2, c.Frame1, c.Frame3}) frame->setAccessibleName(frame->title());

  const std::initializer_list<Naming> namings{
      {c.Command64, nullptr, "Jogs the focuser up while a mouse button is held on it"},
      {c.Command66, nullptr, "Jogs the focuser down while a mouse button is held on it"},
      {c.Text1, "Position read-out", "Millimetres"},
      {c.Text2, "Temperature read-out", "Degrees Celsius"},
      {c.Text4, "Step read-out", "Motor steps"},
      {c.Text8, "Sync Absolute [step] value", nullptr},
      {c.Text5, "GoTo Absolute [step] value", nullptr},
      {c.Command1, nullptr, "Runs when a mouse button is released on it"},
      {c.Text7, "GoTo Incremental [step] sign", "+ or -"},
      {c.Text6, "GoTo Incremental [step] value", nullptr},
      {c.Command2, nullptr, "Runs when a mouse button is released on it"},
      {c.Text12, "Sync Absolute [mm] value", nullptr},
      {c.Text15, "GoTo Absolute [mm] value", nullptr},
      {c.Text13, "GoTo Incremental [mm] sign", "+ or -"},
      {c.Text14, "GoTo Incremental [mm] value", nullptr},
      {c.Command16, nullptr, "Starts measuring the T Coefficient"},
      {c.Command17, nullptr, "Calculates the T Coefficient suggested"},
      {c.Label5, nullptr, "T Coefficient suggested"},
      {c.Text3, nullptr, "Millimetres per degree Celsius"},
      {c.Text17, "Sample count", nullptr},
      {c.Command20, nullptr, "Starts the position calibration"},
      {c.Command19, nullptr, "Calculates the Gear Ratio suggested"},
      {c.Label7, nullptr, "Gear Ratio suggested"},
      {c.Text9, nullptr, "Millimetres per 100 motor steps"},
      {c.Slider1, nullptr, "Max at the left end, Min at the right"},
      {c.Text16, nullptr, "15 characters, the unit's tab caption"},
      {c.Image1, "Product picture", nullptr},
      {c.Command7, nullptr, "Writes the settings when a mouse button is pressed on it"},
      {c.ProgressBar1, "WRITE progress", nullptr},
      {c.ComboComExar, "Serial port", "The serial port to connect to"},
      {c.ComboCOM, "Saved COM port", nullptr},
  };
  for (const Naming& naming : namings) {
    if (naming.name) naming.control->setAccessibleName(QString::fromUtf8(naming.name));
    if (naming.description) naming.control->setAccessibleDescription(QString::fromUtf8(naming.description));
  }
  // An editable list shows its edit field as a control of its own.
  for (QComboBox* list : {static_cast<QComboBox*>(c.ComboComExar), c.ComboCOM}) {
    list->lineEdit()->setAccessibleName(list->accessibleName());
  }
}

// Connecting comes first, then the read-outs, the jog, pointing, the settings frame by frame and WRITE.
void setTabOrder(const unit::UnitControls& c) {
  const std::initializer_list<QWidget*> order{
      c.ComboComExar, c.Command6,  c.ComboCOM,  c.Command67, c.Text1,    c.Command68, c.Text2,    c.Command3,
      c.Text4,        c.Command64, c.Command66, c.Text8,     c.Command4, c.Text5,     c.Command1, c.Text7,
      c.Text6,        c.Command2,  c.Text12,    c.Command11, c.Text15,   c.Command13, c.Text13,   c.Text14,
      c.Command12,    c.Command16, c.Command17, c.Check3,    c.Text3,    c.VScroll1,  c.Text17,   c.Command20,
      c.Command19,    c.Text10,    c.Text9,     c.Combo1,    c.Slider1,  c.Slider2,   c.Text16,   c.Command7,
  };
  QWidget* previous = nullptr;
  for (QWidget* control : order) {
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

}  // namespace

void makePanelAccessible(const unit::UnitControls& controls, core::UnitIndex unit) {
  setBuddies(controls);
  setNames(controls, unit);
  // The selector works from the keyboard's arrows once the Tab key reaches it; a click still leaves the
  // focus where it was, so that a box being edited is not left by using it. Before the tab order, which
  // passes over a control that takes no focus.
  controls.VScroll1->setFocusPolicy(Qt::TabFocus);
  setTabOrder(controls);
}

}  // namespace merovan::app
