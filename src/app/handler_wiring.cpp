// Wiring of the unit panels' events, timers and port to the handlers of the lower layers.
#include "app/handler_wiring.h"

#include <QComboBox>
#include <QScrollBar>

#include "config/edited_values.h"
#include "config/model_presets.h"
#include "config/motion_profile.h"
#include "config/temperature_samples.h"
#include "link/connection.h"
#include "link/schedules.h"
#include "protocol/receive_character.h"
#include "unit/panel_widgets.h"

namespace merovan::app {

namespace {

void wireTimersAndPort(unit::Unit& unit) {
  unit.readoutTimer->setTickHandler([&unit] { link::onReadoutTick(unit); });
  unit.pollTimer->setTickHandler([&unit] { link::onPollTick(unit); });
  unit.connectTimeout->setTickHandler([&unit] { link::onConnectTimeout(unit); });
  unit.port->setReceiveHandler([&unit](char received) { protocol::receiveCharacter(unit, received); });
}

void wireSettingsControls(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  QObject::connect(c.Combo1, &QComboBox::activated, [&unit] { config::onModelChosen(unit); });
  QObject::connect(c.VScroll1, &QScrollBar::valueChanged, [&unit] { config::onSampleCountChanged(unit); });
  for (unit::PanelTextBox* box : {c.Text3, c.Text9, c.Text10}) {
    QObject::connect(box, &QLineEdit::textChanged, [box] { config::markEdited(box); });
  }
  for (unit::PanelSlider* slider : {c.Slider1, c.Slider2}) {
    QObject::connect(slider, &QSlider::valueChanged,
                     [&unit, slider] { config::onSliderChanged(unit, slider); });
    QObject::connect(slider, &unit::PanelSlider::mouseMoved, [slider] { config::showSliderReading(slider); });
  }
  for (auto signal : {&unit::PanelSlider::clicked, &unit::PanelSlider::mousePressed}) {
    QObject::connect(c.Slider2, signal, [slider = c.Slider2] { config::showSliderReading(slider); });
  }
  QObject::connect(c.Text16, &QLineEdit::textChanged, [&unit] { config::onDescriptionEdited(unit); });
}

}  // namespace

void wireUnitHandlers(unit::Unit& unit) {
  wireTimersAndPort(unit);
  QObject::connect(unit.controls.Command6, &QPushButton::clicked,
                   [&unit] { link::onConnectButtonClicked(unit); });
  wireSettingsControls(unit);
}

}  // namespace merovan::app
