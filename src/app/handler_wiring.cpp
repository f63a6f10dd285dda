// Wiring of the unit panels' events, timers and port to the handlers of the lower layers.
#include "app/handler_wiring.h"

#include <QComboBox>
#include <QScrollBar>

#include "config/edited_values.h"
#include "config/model_presets.h"
#include "config/motion_profile.h"
#include "config/position_calibration.h"
#include "config/temperature_compensation.h"
#include "config/temperature_samples.h"
#include "config/write_settings.h"
#include "link/connection.h"
#include "link/line_health.h"
#include "link/port_list.h"
#include "link/receive_path.h"
#include "link/schedules.h"
#include "motion/jog.h"
#include "motion/millimetre_pointing.h"
#include "motion/step_pointing.h"
#include "unit/panel_widgets.h"

namespace merovan::app {

namespace {

// Calls `handler` on the unit each time the control emits `signal`, whatever its arguments.
template <class Control, class Signal>
void wire(Control* control, Signal signal, void (*handler)(unit::Unit&), unit::Unit& unit) {
  // The lambda takes no parameters, so Qt drops whatever the signal carries, such as the checked
  // flag of clicked. No context object is given, so the connection lasts as long as the control,
  // and it holds the unit by reference: the control must go before the unit does. Driver's
  // destructor sees to that by deleting the central widget while program_ still exists.
  QObject::connect(control, signal, [handler, &unit] { handler(unit); });
}

// Every pointer used here is set by Driver::attachUnitResources, which therefore has to run for
// the unit first. Setting the handlers starts no timer. The two port handlers are cleared again in
// Driver's destructor, since the port belongs to the platform, which outlives the unit.
void wireTimersAndPort(unit::Unit& unit) {
  unit.readoutTimer->setTickHandler([&unit] { link::onReadoutTick(unit); });
  unit.pollTimer->setTickHandler([&unit] { link::onPollTick(unit); });
  unit.connectTimeout->setTickHandler([&unit] { link::onConnectTimeout(unit); });
  unit.readoutDeadline->setTickHandler([&unit] { link::onReadoutDeadline(unit); });
  unit.port->setLineLostHandler([&unit] { link::onLineLost(unit); });
  unit.port->setReceiveHandler([&unit](char received) { link::onCharacterReceived(unit, received); });
}

void wireSettingsControls(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  // activated comes only from a choice by the user, even of the entry already shown; an index set
  // by code does not reach the handler.
  QObject::connect(c.Combo1, &QComboBox::activated, [&unit] { config::onModelChosen(unit); });
  QObject::connect(c.VScroll1, &QScrollBar::valueChanged, [&unit] { config::onSampleCountChanged(unit); });
  // textChanged also fires when code puts a different text into the box, not just on typing, so
  // such a fill reaches markEdited as well.
  for (unit::PanelTextBox* box : {c.Text3, c.Text9, c.Text10}) {
    // The pointer is captured by value because the loop variable is gone by the time the signal
    // comes.
    QObject::connect(box, &QLineEdit::textChanged, [box] { config::markEdited(box); });
  }
  for (unit::PanelSlider* slider : {c.Slider1, c.Slider2}) {
    QObject::connect(slider, &QSlider::valueChanged,
                     [&unit, slider] { config::onSliderChanged(unit, slider); });
    QObject::connect(slider, &unit::PanelSlider::mouseMoved, [slider] { config::showSliderReading(slider); });
  }
  // One loop variable can hold both signals only because they have the same signature. Slider2
  // alone gets these two; Slider1 shows its reading on mouseMoved only.
  for (auto signal : {&unit::PanelSlider::clicked, &unit::PanelSlider::mousePressed}) {
    QObject::connect(c.Slider2, signal, [slider = c.Slider2] { config::showSliderReading(slider); });
  }
  QObject::connect(c.Text16, &QLineEdit::textChanged, [&unit] { config::onDescriptionEdited(unit); });
  wire(c.Command16, &QPushButton::clicked, config::onCoefficientStartClicked, unit);
  wire(c.Command17, &QPushButton::clicked, config::onCoefficientCalculateClicked, unit);
  // Text3, Text9 and Text10 are wired twice: each change of text marks the box, and the handler
  // for leaving it runs once the focus goes.
  wire(c.Text3, &unit::PanelTextBox::focusLost, config::onCoefficientLeft, unit);
  wire(c.Command20, &QPushButton::clicked, config::onGearRatioStartClicked, unit);
  wire(c.Command19, &QPushButton::clicked, config::onGearRatioCalculateClicked, unit);
  wire(c.Text10, &unit::PanelTextBox::focusLost, config::onMaxTripLeft, unit);
  wire(c.Text9, &unit::PanelTextBox::focusLost, config::onGearRatioLeft, unit);
  wire(c.Text16, &unit::PanelTextBox::focusLost, config::onDescriptionLeft, unit);
  // WRITE acts on the press of any mouse button; the keyboard does not write.
  wire(c.Command7, &unit::PanelButton::mousePressed, config::onWritePressed, unit);
}

// Jogs and the two go-to step commands follow the mouse only, any of its buttons; the others take a
// click by mouse or keyboard.
void wireMotionControls(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  wire(c.Command64, &unit::PanelButton::mousePressed, motion::onUpPressed, unit);
  wire(c.Command64, &unit::PanelButton::mouseReleased, motion::onUpReleased, unit);
  wire(c.Command66, &unit::PanelButton::mousePressed, motion::onDownPressed, unit);
  wire(c.Command66, &unit::PanelButton::mouseReleased, motion::onDownReleased, unit);
  wire(c.Command67, &QPushButton::clicked, motion::onPositionClicked, unit);
  wire(c.Command68, &QPushButton::clicked, motion::onTemperatureClicked, unit);
  wire(c.Command3, &QPushButton::clicked, motion::onStepClicked, unit);
  wire(c.Command4, &QPushButton::clicked, motion::onSyncAbsoluteStepsClicked, unit);
  // These two act when the button is let go, not on the press as WRITE does. Their millimetre
  // counterparts below use clicked, so the keyboard works there.
  wire(c.Command1, &unit::PanelButton::mouseReleased, motion::onGotoAbsoluteStepsReleased, unit);
  wire(c.Command2, &unit::PanelButton::mouseReleased, motion::onGotoIncrementalStepsReleased, unit);
  wire(c.Command11, &QPushButton::clicked, motion::onSyncAbsoluteMillimetresClicked, unit);
  wire(c.Command13, &QPushButton::clicked, motion::onGotoAbsoluteMillimetresClicked, unit);
  wire(c.Command12, &QPushButton::clicked, motion::onGotoIncrementalMillimetresClicked, unit);
}

}  // namespace

// A second call for the same unit would add every signal connection again, so one click would run
// its handler twice.
void wireUnitHandlers(unit::Unit& unit) {
  wireTimersAndPort(unit);
  wire(unit.controls.Command6, &QPushButton::clicked, link::onConnectButtonClicked, unit);
  wire(unit.controls.ComboComExar, &unit::PanelPortList::aboutToOpen, link::onPortListOpened, unit);
  wireMotionControls(unit);
  wireSettingsControls(unit);
}

}  // namespace merovan::app
