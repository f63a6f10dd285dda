// Millimetre commands: the entry rewritten as three digits, separator and two, checked against the
// maximum trip, converted to steps, and sent as the step command's frame.
#include "motion/millimetre_pointing.h"

#include <QString>
#include <functional>

#include "codec/frames.h"
#include "core/number_rules.h"
#include "motion/motion_command.h"
#include "motion/pointing_rules.h"
#include "motion/step_pointing.h"
#include "unit/panel_widgets.h"

namespace merovan::motion {

namespace {

// Written with a comma on every system, as the boxes were designed; the next press reads it either way.
constexpr const char* rejectedEntryText = "000,00";

enum class Checked { Accepted, BeyondMaxTrip, StepsUnknown };

// The defaults make an empty result a refusal, so each early return of {} in checkedTarget ends in
// the limit message.
struct MillimetreTarget {
  Checked checked = Checked::BeyondMaxTrip;
  std::uint64_t steps = 0;
};

char separatorOf(const unit::Unit& unit) {
  return unit.shared.values.decimalSeparator;
}

// Turns the box's text into steps, or into the reason for refusing it. An entry or a maximum trip
// that cannot be read counts as beyond the limit. The box is rewritten before the limit is
// checked, so an accepted entry stays there in its rewritten form.
MillimetreTarget checkedTarget(unit::Unit& unit, unit::PanelTextBox* valueBox, std::uint64_t mostSteps) {
  const std::optional<std::string> entry =
      millimetreEntryText(valueBox->text().toStdString(), separatorOf(unit));
  if (!entry) return {};
  valueBox->setText(QString::fromStdString(*entry));
  // Read back from the rewritten text, so the value checked and sent is the one the box shows:
  // with a comma as separator, "012,50" is 12.5 mm.
  const std::optional<double> millimetres = core::parseNumber(*entry, separatorOf(unit));
  const std::optional<double> maxTrip =
      core::parseNumber(unit.controls.Text10->text().toStdString(), separatorOf(unit));
  // An entry equal to the maximum passes. The negated comparison also refuses a value that is not
  // a number, which a plain "greater than" would let through.
  if (!millimetres || !maxTrip || !(*millimetres <= *maxTrip)) return {};
  const std::optional<std::uint64_t> steps =
      stepsFromMillimetres(*millimetres, unit.record.gearRatio, mostSteps);
  if (!steps) return {.checked = Checked::StepsUnknown};
  return {.checked = Checked::Accepted, .steps = *steps};
}

// The entry is reset before the message is shown. The limit is quoted as Text10 holds it, not as
// the parsed number.
void reject(unit::Unit& unit, unit::PanelTextBox* valueBox, Checked why) {
  valueBox->setText(QString::fromLatin1(rejectedEntryText));
  if (why == Checked::StepsUnknown) {
    tellLimit(unit, gearRatioMissingMessage);
  } else {
    tellLimit(unit, limitMessage + unit.controls.Text10->text().toStdString() + " mm");
  }
}

// The path shared by the three buttons: they differ in the box, the largest step count and the
// frame. frameFor is called only once a target is accepted, so it never gets the 0 steps of a
// refused one.
void runMillimetreCommand(unit::Unit& unit, unit::PanelTextBox* valueBox, std::uint64_t mostSteps,
                          const std::function<std::string(std::uint64_t)>& frameFor) {
  const MillimetreTarget target = checkedTarget(unit, valueBox, mostSteps);
  if (target.checked != Checked::Accepted) {
    reject(unit, valueBox, target.checked);
  } else if (!sendPointingFrame(unit, frameFor(target.steps))) {
    reject(unit, valueBox, Checked::BeyondMaxTrip);
  }
}

}  // namespace

void onSyncAbsoluteMillimetresClicked(unit::Unit& unit) {
  runMillimetreCommand(unit, unit.controls.Text12, mostAbsoluteSteps, codec::syncAbsoluteFrame);
}

void onGotoAbsoluteMillimetresClicked(unit::Unit& unit) {
  runMillimetreCommand(unit, unit.controls.Text15, mostAbsoluteSteps, codec::gotoAbsoluteFrame);
}

void onGotoIncrementalMillimetresClicked(unit::Unit& unit) {
  // Unlike the step command, any sign but "+" goes the negative way.
  const codec::Direction direction = unit.controls.Text13->text() == QStringLiteral("+")
                                         ? codec::Direction::Positive
                                         : codec::Direction::Negative;
  // The direction is captured by value and goes into the frame on its own; the step count carries
  // no sign.
  runMillimetreCommand(unit, unit.controls.Text14, mostIncrementalSteps, [direction](std::uint64_t steps) {
    return codec::gotoIncrementalFrame(direction, steps);
  });
}

}  // namespace merovan::motion
