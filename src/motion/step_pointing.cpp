// Step commands: the entry rewritten zero-filled, checked against the travel limit, then one frame sent
// or the boxes reset with the limit message.
#include "motion/step_pointing.h"

#include <QString>
#include <variant>

#include "codec/frames.h"
#include "core/number_rules.h"
#include "motion/motion_command.h"
#include "motion/pointing_rules.h"
#include "unit/panel_widgets.h"

namespace merovan::motion {

namespace {

constexpr std::size_t absoluteWidth = 7;
constexpr std::size_t incrementalWidth = 6;

struct StepCommand {
  unit::PanelTextBox* valueBox;
  std::size_t width;
  unit::PanelTextBox* signBox;  // the incremental command's only
};

char separatorOf(const unit::Unit& unit) {
  return unit.shared.values.decimalSeparator;
}

std::variant<double, MissingValue> travelLimit(const unit::Unit& unit) {
  const std::string maxTrip = unit.controls.Text10->text().toStdString();
  return travelLimitSteps(core::parseNumber(maxTrip, separatorOf(unit)), unit.record.gearRatio);
}

void resetBoxes(const StepCommand& command) {
  command.valueBox->setText(QString(static_cast<qsizetype>(command.width), QLatin1Char('0')));
  if (command.signBox) command.signBox->setText(QStringLiteral("+"));
}

// Boxes reset, and the limit in whole steps, or what it could not be computed without.
void reject(unit::Unit& unit, const StepCommand& command) {
  resetBoxes(command);
  const std::variant<double, MissingValue> limit = travelLimit(unit);
  if (const double* steps = std::get_if<double>(&limit)) {
    tellLimit(unit, limitMessage + core::formatNumber(core::roundHalfEven(*steps), separatorOf(unit)));
  } else {
    tellLimit(unit, std::get<MissingValue>(limit) == MissingValue::MaxTrip ? maxTripMissingMessage
                                                                           : gearRatioMissingMessage);
  }
}

// The entry as the box now shows it, when it is a whole number of steps within the travel limit.
std::optional<std::uint64_t> checkedSteps(unit::Unit& unit, const StepCommand& command) {
  const std::optional<std::string> entry =
      stepEntryText(command.valueBox->text().toStdString(), command.width, separatorOf(unit));
  if (!entry) return std::nullopt;
  command.valueBox->setText(QString::fromStdString(*entry));
  if (entry->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::optional<double> steps = core::parseNumber(*entry, separatorOf(unit));
  const std::variant<double, MissingValue> limit = travelLimit(unit);
  const double* most = std::get_if<double>(&limit);
  if (!steps || !most || !(*steps <= *most)) return std::nullopt;
  return static_cast<std::uint64_t>(*steps);
}

void runAbsoluteCommand(unit::Unit& unit, unit::PanelTextBox* valueBox,
                        std::string (*frameFor)(std::uint64_t steps)) {
  const StepCommand command{valueBox, absoluteWidth, nullptr};
  const std::optional<std::uint64_t> steps = checkedSteps(unit, command);
  if (!steps || !sendPointingFrame(unit, frameFor(*steps))) reject(unit, command);
}

// Only an exact sign gives a direction; anything else is refused like a value out of range.
std::optional<codec::Direction> directionOfSign(const QString& sign) {
  if (sign == QStringLiteral("+")) return codec::Direction::Positive;
  if (sign == QStringLiteral("-")) return codec::Direction::Negative;
  return std::nullopt;
}

}  // namespace

void onSyncAbsoluteStepsClicked(unit::Unit& unit) {
  runAbsoluteCommand(unit, unit.controls.Text8, codec::syncAbsoluteFrame);
}

void onGotoAbsoluteStepsReleased(unit::Unit& unit) {
  runAbsoluteCommand(unit, unit.controls.Text5, codec::gotoAbsoluteFrame);
}

void onGotoIncrementalStepsReleased(unit::Unit& unit) {
  const StepCommand command{unit.controls.Text6, incrementalWidth, unit.controls.Text7};
  const std::optional<std::uint64_t> steps = checkedSteps(unit, command);
  const std::optional<codec::Direction> direction = directionOfSign(unit.controls.Text7->text());
  if (!steps || !direction || !sendPointingFrame(unit, codec::gotoIncrementalFrame(*direction, *steps))) {
    reject(unit, command);
  }
}

}  // namespace merovan::motion
