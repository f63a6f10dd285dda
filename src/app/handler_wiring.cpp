// Wiring of the unit panels' events, timers and port to the handlers of the lower layers.
#include "app/handler_wiring.h"

#include <QComboBox>
#include <QScrollBar>

#include "config/edited_values.h"
#include "config/model_presets.h"
#include "config/motion_profile.h"
#include "config/temperature_samples.h"
#include "context/panel_widgets.h"
#include "link/connection.h"
#include "link/schedules.h"
#include "protocol/receive_character.h"

namespace merovan::app {

namespace {

void wireTimersAndPort(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  u.readoutTimer->setTickHandler([&program, unit] { link::onReadoutTick(program, unit); });
  u.pollTimer->setTickHandler([&program, unit] { link::onPollTick(program, unit); });
  u.connectTimeout->setTickHandler([&program, unit] { link::onConnectTimeout(program, unit); });
  u.port->setReceiveHandler(
      [&program, unit](char received) { protocol::receiveCharacter(program, unit, received); });
}

void wireSettingsControls(context::Program& program, core::UnitIndex unit) {
  const context::UnitControls& c = program.unit(unit).controls;
  QObject::connect(c.Combo1, &QComboBox::activated,
                   [&program, unit] { config::onModelChosen(program, unit); });
  QObject::connect(c.VScroll1, &QScrollBar::valueChanged,
                   [&program, unit] { config::onSampleCountChanged(program, unit); });
  for (context::PanelTextBox* box : {c.Text3, c.Text9, c.Text10}) {
    QObject::connect(box, &QLineEdit::textChanged, [box] { config::markEdited(box); });
  }
  for (context::PanelSlider* slider : {c.Slider1, c.Slider2}) {
    QObject::connect(slider, &QSlider::valueChanged,
                     [&program, unit, slider] { config::onSliderChanged(program, unit, slider); });
    QObject::connect(slider, &context::PanelSlider::mouseMoved,
                     [slider] { config::showSliderReading(slider); });
  }
  for (auto signal : {&context::PanelSlider::clicked, &context::PanelSlider::mousePressed}) {
    QObject::connect(c.Slider2, signal, [slider = c.Slider2] { config::showSliderReading(slider); });
  }
  QObject::connect(c.Text16, &QLineEdit::textChanged,
                   [&program, unit] { config::onDescriptionEdited(program, unit); });
}

}  // namespace

void wireUnitHandlers(context::Program& program, core::UnitIndex unit) {
  wireTimersAndPort(program, unit);
  QObject::connect(program.unit(unit).controls.Command6, &QPushButton::clicked,
                   [&program, unit] { link::onConnectButtonClicked(program, unit); });
  wireSettingsControls(program, unit);
}

}  // namespace merovan::app
