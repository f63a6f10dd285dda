// The write burst: checked first, then each frame built from the panel just before it is sent.
#include "config/write_settings.h"

#include <QComboBox>
#include <QProgressBar>
#include <QScrollBar>
#include <array>

#include "codec/frames.h"
#include "codec/settings_burst.h"
#include "config/box_checks.h"
#include "config/motion_profile.h"
#include "config/reported_travel.h"
#include "core/number_rules.h"
#include "unit/line_bytes.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"
#include "unit/send_frame.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::config {

namespace {

constexpr int progressAtRest = 1;

// Each box is checked as leaving it would check it, and only for what its field can carry; the first box
// that cannot be written shows its message and stops the write before anything changes.
bool panelFitsTheFrames(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  const int row = c.Combo1->currentIndex();
  if (row < 0 || row > codec::highestModelIndex) {
    unit::tellUser(unit.shared, noModelMessage, platform::BoxIcon::Warning);
    return false;
  }
  // Each check below fails only where leaving the box fails too, so the box's own check resets it and
  // shows its message.
  const std::optional<double> coefficient = numberInBox(unit, c.Text3);
  if (!coefficient || !codec::coefficientFits(*coefficient)) {
    checkCoefficientBox(unit);
    return false;
  }
  const std::optional<double> ratio = numberInBox(unit, c.Text9);
  if (!ratio || !codec::gearRatioFits(*ratio)) {
    checkGearRatioBox(unit);
    return false;
  }
  const std::optional<double> boxMaxTrip = numberInBox(unit, c.Text10);
  const std::optional<double> maxTrip = boxMaxTrip ? codec::writtenMaxTripMm(*boxMaxTrip) : std::nullopt;
  if (!maxTrip) {
    checkMaxTripBox(unit);
    return false;
  }
  if (!codec::maxPositionFits(*maxTrip, codec::gearRatioInUse(*ratio))) {
    unit::tellUser(unit.shared, maxPositionTooLargeMessage, platform::BoxIcon::Warning);
    return false;
  }
  return true;
}

std::string modelAndCompensationFrame(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  unit.record.tCoefficient = *normaliseNumberBox(unit, c.Text3);
  return codec::burstTempCompFrame(c.Combo1->currentData().toInt(), unit.record.tCoefficient,
                                   c.Check3->isChecked());
}

std::string gearRatioFrame(unit::Unit& unit) {
  unit.record.gearRatio = codec::gearRatioInUse(*normaliseNumberBox(unit, unit.controls.Text9));
  if (unit.tracing()) {
    unit::writeTraceLine(
        unit.shared,
        "GearRatio: " + core::formatNumber(unit.record.gearRatio, unit.shared.values.decimalSeparator));
  }
  return codec::burstGearRatioFrame(unit.record.gearRatio);
}

// The max trip box holds whole millimetres once written: the travel goes back as the controller reported it
// unless the user gave another max trip or gear ratio, and the box keeps what the read-out showed.
std::string maxPositionFrame(unit::Unit& unit) {
  if (const std::optional<std::uint32_t> steps = reportedTravelToKeep(unit))
    return codec::maxTravelFrame(*steps);
  const double maxTrip = *codec::writtenMaxTripMm(*normaliseNumberBox(unit, unit.controls.Text10));
  unit.controls.Text10->setText(
      QString::fromStdString(core::zeroFilled(core::formatNumber(maxTrip, '.'), 3)));
  return codec::burstMaxTravelFrame(maxTrip, unit.record.gearRatio);
}

std::string slewRateFrame(unit::Unit& unit) {
  return codec::slewRateFrame(static_cast<std::uint64_t>(unit.controls.Slider1->value()));
}

std::string accelRampFrame(unit::Unit& unit) {
  return codec::accelRampFrame(static_cast<std::uint64_t>(unit.controls.Slider2->value()));
}

std::string sampleCountFrame(unit::Unit& unit) {
  return codec::tempSamplesFrame(unit.controls.VScroll1->value());
}

// ':' and '#' end a frame on the line; inside the description they become spaces, and a character with no
// byte of its own goes as '?', so the field keeps its 15 bytes.
std::string descriptionFrame(unit::Unit& unit) {
  QString text = unit.controls.Text16->text();
  text.replace(QLatin1Char(':'), QLatin1Char(' ')).replace(QLatin1Char('#'), QLatin1Char(' '));
  unit.controls.Text16->setText(fixedLengthDescription(text));
  return codec::burstDescriptionFrame(unit::toLineBytes(unit.controls.Text16->text()));
}

// The frames in the order of the burst, each with the progress shown once it is sent.
struct BurstFrame {
  std::string (*build)(unit::Unit& unit);
  int progress;
};

constexpr std::array<BurstFrame, codec::settingFrameCount> burst{{
    {modelAndCompensationFrame, 12},
    {gearRatioFrame, 24},
    {maxPositionFrame, 36},
    {slewRateFrame, 60},
    {accelRampFrame, 72},
    {sampleCountFrame, 85},
    {descriptionFrame, 100},
}};

void sendBurst(unit::Unit& unit) {
  for (std::size_t i = 0; i < burst.size(); ++i) {
    const std::string frame = burst[i].build(unit);
    // A line that has gone takes none of the rest; the read-out that follows shows what the controller has.
    if (!unit::sendFrameFromBuffer(unit, frame)) return;
    unit::traceFrameSent(unit.shared, frame);
    unit.controls.ProgressBar1->setValue(burst[i].progress);
    unit.shared.platform.clock().wait(codec::pauseAfterBurstFrame(i));
  }
}

}  // namespace

void onWritePressed(unit::Unit& unit) {
  if (!unit::askUser(unit.shared, writeConfirmation, platform::BoxIcon::Warning)) return;
  if (!panelFitsTheFrames(unit)) return;
  unit.record.paramsModified = core::Flag::True;
  unit.history.noteSettingsWritten(unit.shared.platform.clock().utcNow(), unit.controls.Check3->isChecked());
  unit::stopUnitTimers(unit);
  sendBurst(unit);
  unit.controls.ProgressBar1->setValue(progressAtRest);
  unit::startReadout(unit);
}

}  // namespace merovan::config
