// Stored settings into the panel. "F4", the answer to the read-out's last request, completes connecting.
#include "protocol/setting_replies.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>

#include "codec/reply_readers.h"
#include "codec/settings_burst.h"
#include "core/number_rules.h"
#include "protocol/reply_fields.h"
#include "unit/colours.h"
#include "unit/control_sets.h"
#include "unit/history_log.h"
#include "unit/panel_looks.h"
#include "unit/panel_widgets.h"
#include "unit/tab_caption.h"

namespace merovan::protocol {

namespace {

namespace fields = codec::fields;

// A value read from the controller: shown white, and traced.
void showReadValue(unit::Unit& unit, unit::PanelTextBox* box, const QString& text) {
  box->setText(text);
  unit::setTextColour(box, unit::white);
  traceShownText(unit.shared, box->text());
}

// "0", the decimal separator, then the field's digits: a fraction below one.
QString belowOneText(const unit::Unit& unit, codec::ReplyField digits) {
  return QStringLiteral("0") + QChar::fromLatin1(unit.shared.values.decimalSeparator) +
         replyText(unit, digits);
}

std::optional<double> shownNumber(const unit::Shared& shared, const QString& text) {
  return core::parseNumber(text.toStdString(), shared.values.decimalSeparator);
}

double readBack(const unit::Shared& shared, const QString& text) {
  const std::optional<double> number = shownNumber(shared, text);
  if (!number) throw ReplyFailure("number text does not read back");
  return *number;
}

// The maximum travel exactly as sent, when the codec reads it as one.
std::optional<std::uint32_t> reportedTravel(const unit::Unit& unit) {
  const codec::ControllerReply reply = codec::readControllerReply(unit.record.rxBuffer);
  const auto* travel = std::get_if<codec::MaxTravelReply>(&reply);
  if (!travel) return std::nullopt;
  return travel->steps;
}

}  // namespace

void handleMaxTravelReply(unit::Unit& unit) {
  const double steps = replyNumber(unit, codec::maxTravelReply.data());
  const QString productText = numberText(unit.shared, steps * unit.record.gearRatio);
  traceShownText(unit.shared, productText);
  const QString millimetresText = numberText(unit.shared, readBack(unit.shared, productText) / 100);
  traceShownText(unit.shared, millimetresText);
  showReadValue(unit, unit.controls.Text10, millimetresText.left(5));
  unit::ShownTravel& shown = unit.shownTravel;
  shown.steps = reportedTravel(unit);
  shown.maxTripMm = shownNumber(unit.shared, unit.controls.Text10->text());
  shown.maxTripLeftMm.reset();
  // The connect is complete, also when its reply came without a ':' (a '#' ending the buffer's last reply
  // again): nothing is left for the time-out to end.
  unit.connectTimeout->stop();
  unit.readoutDeadline->stop();
  unit::showConnected(unit);
}

void handleGearRatioReply(unit::Unit& unit) {
  showReadValue(unit, unit.controls.Text9, belowOneText(unit, fields::gearRatioDigits));
  const double ratio = replyNumber(unit, fields::gearRatioDigits) / codec::gearRatioFieldScale;
  unit.record.gearRatio = codec::gearRatioInUse(ratio);
  unit.shownTravel.gearRatio = shownNumber(unit.shared, unit.controls.Text9->text());
  traceNumber(unit.shared, unit.record.gearRatio);
}

void handleTempCompReply(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  showReadValue(unit, c.Text3, belowOneText(unit, fields::coefficientDigits));
  // While the reply sets the model list, choosing the row must not apply its preset.
  unit.record.modelClickEnabled = core::Flag::False;
  const int row = replyWholeNumberIn(unit, fields::modelIndex, 0, codec::highestModelIndex);
  c.Combo1->setCurrentIndex(row);
  unit::setTextColour(c.Combo1, unit::white);
  traceNumber(unit.shared, row);
  unit.record.modelClickEnabled = core::Flag::True;
  const bool compensationOn =
      replyWholeNumberIn(unit, fields::compensationFlag, 0, 9) == codec::compensationOnFlag;
  if (compensationOn) c.Check3->setChecked(true);
  unit::setEnabled(unit::customModelSet(c), row == codec::highestModelIndex);
  unit::recordCompensationRead(unit, compensationOn);
}

void handleSlewRateReply(unit::Unit& unit) {
  const int value =
      replyWholeNumberIn(unit, codec::slewRateReply.data(), codec::lowestSlewRate, codec::highestSlewRate);
  unit.controls.Slider1->setValue(value);
}

void handleAccelRampReply(unit::Unit& unit) {
  const int value =
      replyWholeNumberIn(unit, codec::accelRampReply.data(), codec::lowestAccelRamp, codec::highestAccelRamp);
  unit.controls.Slider2->setValue(value);
}

void handleTempSamplesReply(unit::Unit& unit) {
  unit.controls.VScroll1->setValue(
      replyWholeNumberIn(unit, codec::tempSamplesReply.data(), 0, codec::highestSampleSetting));
  unit::setTextColour(unit.controls.Text17, unit::white);
}

void handleDescriptionReply(unit::Unit& unit) {
  unit::PanelTextBox* box = unit.controls.Text16;
  box->setText(replyText(unit, codec::descriptionReply.data()));
  unit::setTextColour(box, unit::white);
  unit::setTabCaption(unit, box->text());
}

}  // namespace merovan::protocol
