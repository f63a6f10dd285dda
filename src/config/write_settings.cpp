// The write burst: checked first, then each frame built from the panel just before it is sent.
#include "config/write_settings.h"

#include <QComboBox>
#include <QProgressBar>
#include <QScrollBar>
#include <array>
#include <cmath>

#include "codec/frames.h"
#include "config/box_checks.h"
#include "config/motion_profile.h"
#include "core/number_rules.h"
#include "unit/line_bytes.h"
#include "unit/message.h"
#include "unit/panel_widgets.h"
#include "unit/send_frame.h"
#include "unit/trace.h"
#include "unit/unit_timers.h"

namespace merovan::config {

namespace {

using std::chrono::milliseconds;

constexpr int highestModelRow = 4;
constexpr double zeroGearRatioReplacement = 0.2094;
constexpr double mostThousandths = 999;
constexpr double mostHundredThousandths = 99'999;
constexpr double mostMaxPositionSteps = 9'999'999;
constexpr int progressAtRest = 1;

// The number a box holds, read as normalising would read it, without changing the box.
std::optional<double> numberIn(const unit::Unit& unit, const QLineEdit* box) {
  const std::optional<std::string> text =
      core::localizeNumberText(box->text().toStdString(), core::isSet(unit.shared.values.decimalComma));
  if (!text) return std::nullopt;
  return core::parseNumber(*text, unit.shared.values.decimalSeparator);
}

// A value's field holds `most` at the most; a negative or non-finite one does not fit at all.
bool fits(std::optional<double> scaled, double most) {
  return scaled && std::isfinite(*scaled) && *scaled >= 0 && core::roundHalfEven(*scaled) <= most;
}

std::optional<double> scaled(std::optional<double> value, double factor) {
  if (!value) return std::nullopt;
  return *value * factor;
}

double gearRatioToUse(double boxValue) {
  return boxValue == 0 ? zeroGearRatioReplacement : boxValue;
}

// The max trip in whole millimetres as WRITE takes it: the last three digits of the integer part of its
// magnitude. A number so large that it is written with an exponent has no such digits.
std::optional<double> writtenMaxTrip(double boxValue) {
  const std::string whole = core::formatNumber(std::floor(std::fabs(boxValue)), '.');
  if (whole.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return core::parseNumber(core::zeroFilled(whole, 3), '.');
}

// Each box is checked as leaving it would check it, and only for what its field can carry; the first box
// that cannot be written shows its message and stops the write before anything changes.
bool panelFitsTheFrames(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  const int row = c.Combo1->currentIndex();
  if (row < 0 || row > highestModelRow) {
    unit::tellUser(unit.shared, noModelMessage, platform::BoxIcon::Warning);
    return false;
  }
  // Each check below fails only where leaving the box fails too, so the box's own check resets it and
  // shows its message.
  if (!fits(scaled(numberIn(unit, c.Text3), 1000), mostThousandths)) {
    checkCoefficientBox(unit);
    return false;
  }
  const std::optional<double> ratio = numberIn(unit, c.Text9);
  if (!fits(scaled(ratio, 100'000), mostHundredThousandths)) {
    checkGearRatioBox(unit);
    return false;
  }
  const std::optional<double> boxMaxTrip = numberIn(unit, c.Text10);
  const std::optional<double> maxTrip = boxMaxTrip ? writtenMaxTrip(*boxMaxTrip) : std::nullopt;
  if (!maxTrip) {
    checkMaxTripBox(unit);
    return false;
  }
  if (!fits(*maxTrip / gearRatioToUse(*ratio) * 100, mostMaxPositionSteps)) {
    unit::tellUser(unit.shared, maxPositionTooLargeMessage, platform::BoxIcon::Warning);
    return false;
  }
  return true;
}

std::uint64_t wholeDigits(double value) {
  return static_cast<std::uint64_t>(core::roundHalfEven(value));
}

std::string modelAndCompensationFrame(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  unit.record.tCoefficient = *normaliseNumberBox(unit, c.Text3);
  return codec::tempCompFrame(c.Combo1->currentData().toInt(), wholeDigits(unit.record.tCoefficient * 1000),
                              c.Check3->isChecked());
}

std::string gearRatioFrame(unit::Unit& unit) {
  unit.record.gearRatio = gearRatioToUse(*normaliseNumberBox(unit, unit.controls.Text9));
  if (unit.tracing()) {
    unit::writeTraceLine(
        unit.shared,
        "GearRatio: " + core::formatNumber(unit.record.gearRatio, unit.shared.values.decimalSeparator));
  }
  return codec::gearRatioFrame(wholeDigits(unit.record.gearRatio * 100'000));
}

std::string maxPositionFrame(unit::Unit& unit) {
  const double maxTrip = *writtenMaxTrip(*normaliseNumberBox(unit, unit.controls.Text10));
  unit.controls.Text10->setText(
      QString::fromStdString(core::zeroFilled(core::formatNumber(maxTrip, '.'), 3)));
  return codec::maxTravelFrame(wholeDigits(maxTrip / unit.record.gearRatio * 100));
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
  return codec::descriptionFrame(unit::toLineBytes(unit.controls.Text16->text()));
}

struct BurstFrame {
  std::string (*build)(unit::Unit& unit);
  int progress;
  milliseconds pause;
};

constexpr std::array<BurstFrame, 7> burst{{
    {modelAndCompensationFrame, 12, pauseBetweenFrames},
    {gearRatioFrame, 24, pauseBetweenFrames},
    {maxPositionFrame, 36, pauseBetweenFrames},
    {slewRateFrame, 60, pauseBetweenFrames},
    {accelRampFrame, 72, pauseBetweenFrames},
    {sampleCountFrame, 85, pauseBetweenFrames},
    {descriptionFrame, 100, pauseAfterDescription},
}};

void sendBurst(unit::Unit& unit) {
  for (const BurstFrame& step : burst) {
    const std::string frame = step.build(unit);
    // A line that has gone takes none of the rest; the read-out that follows shows what the controller has.
    if (!unit::sendFrameFromBuffer(unit, frame)) return;
    unit::traceFrameSent(unit.shared, frame);
    unit.controls.ProgressBar1->setValue(step.progress);
    unit.shared.platform.clock().wait(step.pause);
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
