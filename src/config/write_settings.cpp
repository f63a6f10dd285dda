// The write burst: each frame taken from the panel as it stands just before the frame is sent.
#include "config/write_settings.h"

#include <QProgressBar>
#include <array>

#include "codec/settings_burst.h"
#include "config/box_checks.h"
#include "config/motion_profile.h"
#include "config/panel_settings.h"
#include "core/number_rules.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"
#include "unit/send_frame.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::config {

namespace {

constexpr int progressAtRest = 1;

// Each refusal is made where leaving its box fails too, so the box's own check resets it and shows its
// message; the model list and the maximum position have a message of their own.
void showRefusal(unit::Unit& unit, codec::BurstRefusal refusal) {
  switch (refusal) {
    case codec::BurstRefusal::ModelIndex:
      unit::tellUser(unit.shared, noModelMessage, platform::BoxIcon::Warning);
      return;
    case codec::BurstRefusal::Coefficient:
      checkCoefficientBox(unit);
      return;
    case codec::BurstRefusal::GearRatio:
      checkGearRatioBox(unit);
      return;
    case codec::BurstRefusal::MaxTrip:
      checkMaxTripBox(unit);
      return;
    case codec::BurstRefusal::MaxPosition:
      unit::tellUser(unit.shared, maxPositionTooLargeMessage, platform::BoxIcon::Warning);
      return;
  }
}

// The panel as it is now, when every field can carry its value; otherwise the first box that cannot be
// written shows its message, and nothing more is sent.
std::optional<codec::BurstSettings> writablePanel(unit::Unit& unit) {
  const codec::BurstSettings settings = panelSettings(unit);
  const std::optional<codec::BurstRefusal> refusal = codec::burstRefusal(settings);
  if (!refusal) return settings;
  showRefusal(unit, *refusal);
  return std::nullopt;
}

void showCoefficientWritten(unit::Unit& unit, const codec::BurstSettings& settings) {
  normaliseNumberBox(unit, unit.controls.Text3);
  unit.record.tCoefficient = settings.coefficient;
}

void showGearRatioWritten(unit::Unit& unit, const codec::BurstSettings& settings) {
  normaliseNumberBox(unit, unit.controls.Text9);
  unit.record.gearRatio = codec::gearRatioInUse(settings.gearRatio);
  if (unit.tracing()) {
    unit::writeTraceLine(
        unit.shared,
        "GearRatio: " + core::formatNumber(unit.record.gearRatio, unit.shared.values.decimalSeparator));
  }
}

// The max trip box holds whole millimetres once written, unless the travel goes back as the controller
// reported it: then the box keeps what the read-out showed.
void showMaxTripWritten(unit::Unit& unit, const codec::BurstSettings& settings) {
  if (settings.maxTravelSteps) return;
  const double maxTrip = *codec::writtenMaxTripMm(settings.maxTripMm);
  unit.controls.Text10->setText(
      QString::fromStdString(core::zeroFilled(core::formatNumber(maxTrip, '.'), 3)));
}

// The box shows the frame's delimiters as the stand-ins the frame carries. It is changed character by
// character, not through the line's bytes, so that a character the line cannot carry stays as typed.
void showDescriptionWritten(unit::Unit& unit, const codec::BurstSettings&) {
  QString text = unit.controls.Text16->text();
  for (QChar& c : text) {
    if (codec::isFrameDelimiter(c.toLatin1())) c = QLatin1Char(codec::frameDelimiterStandIn);
  }
  unit.controls.Text16->setText(fixedLengthDescription(text));
}

// What each frame of the burst rewrites in the panel before it is sent (none for the sliders and the
// sample selector, which show their values as they are), and the progress shown once it is sent.
struct BurstStep {
  void (*showWritten)(unit::Unit& unit, const codec::BurstSettings& settings);
  int progress;
};

constexpr std::array<BurstStep, codec::settingFrameCount> burst{{
    {showCoefficientWritten, 12},
    {showGearRatioWritten, 24},
    {showMaxTripWritten, 36},
    {nullptr, 60},
    {nullptr, 72},
    {nullptr, 85},
    {showDescriptionWritten, 100},
}};

// False when the line has gone: it takes none of the rest, and the read-out that follows shows what the
// controller has.
bool sendBurstFrame(unit::Unit& unit, std::size_t index, const codec::BurstSettings& settings) {
  if (burst[index].showWritten) burst[index].showWritten(unit, settings);
  const codec::BurstFrame frame = codec::burstFrame(settings, index);
  if (!unit::sendFrameFromBuffer(unit, frame.text)) return false;
  unit::traceFrameSent(unit.shared, frame.text);
  unit.controls.ProgressBar1->setValue(burst[index].progress);
  unit.shared.platform.clock().wait(frame.pauseAfter);
  return true;
}

// The first frame goes with the settings its check read; each later one reads the panel again just before
// it is sent, so that every frame carries what the panel shows at that moment.
void sendBurst(unit::Unit& unit, const codec::BurstSettings& firstFrameSettings) {
  if (!sendBurstFrame(unit, 0, firstFrameSettings)) return;
  for (std::size_t i = 1; i < burst.size(); ++i) {
    const std::optional<codec::BurstSettings> settings = writablePanel(unit);
    if (!settings || !sendBurstFrame(unit, i, *settings)) return;
  }
}

}  // namespace

void onWritePressed(unit::Unit& unit) {
  if (!unit::askUser(unit.shared, writeConfirmation, platform::BoxIcon::Warning)) return;
  const std::optional<codec::BurstSettings> settings = writablePanel(unit);
  if (!settings) return;
  unit.record.paramsModified = core::Flag::True;
  unit.history.noteSettingsWritten(unit.shared.platform.clock().utcNow(), unit.controls.Check3->isChecked());
  unit::stopUnitTimers(unit);
  sendBurst(unit, *settings);
  unit.controls.ProgressBar1->setValue(progressAtRest);
  unit::startReadout(unit);
}

}  // namespace merovan::config
