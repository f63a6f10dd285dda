// Stored settings into the panel. "F4", the answer to the read-out's last request, completes connecting.
#include "protocol/setting_replies.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>

#include "context/colours.h"
#include "context/control_sets.h"
#include "context/panel_widgets.h"
#include "core/number_rules.h"
#include "protocol/reply_fields.h"

namespace merovan::protocol {

namespace {

constexpr int compensationOnFlag = 2;

// A value read from the controller: shown white, and traced.
void showReadValue(context::Program& program, context::PanelTextBox* box, const QString& text) {
  box->setText(text);
  context::setTextColour(box, context::white);
  traceShownText(program, box->text());
}

// "0", the decimal separator, then the data digits up to `lastPosition`: a fraction below one.
QString belowOneText(context::Program& program, core::UnitIndex unit, std::size_t lastPosition) {
  return QStringLiteral("0") + QChar::fromLatin1(program.values.decimalSeparator) +
         replyText(program, unit, 3, lastPosition);
}

double readBack(context::Program& program, const QString& text) {
  const std::optional<double> number = core::parseNumber(text.toStdString(), program.values.decimalSeparator);
  if (!number) throw ReplyFailure("number text does not read back");
  return *number;
}

void enableOperatingControlsButWrite(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  for (QWidget* control : context::operatingSet(u.controls)) {
    if (control != u.controls.Command7) control->setEnabled(true);
  }
}

void becomeConnected(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  enableOperatingControlsButWrite(program, unit);
  program.tabStrip->setEnabled(true);
  context::setStatusText(program, context::readyStatus);
  u.controls.Command6->setText(context::disconnectCaption);
  context::setBackColour(u.controls.Command6, context::darkRed);
  u.controls.Command6->setEnabled(true);
  u.controls.Command7->setEnabled(true);
}

}  // namespace

void handleMaxTravelReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  const double steps = replyNumber(program, unit, 3, 9);
  const QString productText = numberText(program, steps * u.record.gearRatio);
  traceShownText(program, productText);
  const QString millimetresText = numberText(program, readBack(program, productText) / 100);
  traceShownText(program, millimetresText);
  showReadValue(program, u.controls.Text10, millimetresText.left(5));
  becomeConnected(program, unit);
}

void handleGearRatioReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  showReadValue(program, u.controls.Text9, belowOneText(program, unit, 7));
  const double ratio = replyNumber(program, unit, 3, 7) / 100000;
  u.record.gearRatio = ratio == 0 ? defaultGearRatio : ratio;
  traceNumber(program, u.record.gearRatio);
}

void handleTempCompReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  showReadValue(program, u.controls.Text3, belowOneText(program, unit, 5));
  // While the reply sets the model list, choosing the row must not apply its preset.
  u.record.modelClickEnabled = core::Flag::False;
  const int row = replyWholeNumberIn(program, unit, 7, 7, 0, modelRowHighest);
  u.controls.Combo1->setCurrentIndex(row);
  context::setTextColour(u.controls.Combo1, context::white);
  traceNumber(program, row);
  u.record.modelClickEnabled = core::Flag::True;
  if (replyWholeNumberIn(program, unit, 6, 6, 0, 9) == compensationOnFlag)
    u.controls.Check3->setChecked(true);
  context::setEnabled(context::customModelSet(u.controls), row == modelRowHighest);
}

void handleSlewRateReply(context::Program& program, core::UnitIndex unit) {
  const int value = replyWholeNumberIn(program, unit, 3, 7, slewRateLowest, slewRateHighest);
  program.unit(unit).controls.Slider1->setValue(value);
}

void handleAccelRampReply(context::Program& program, core::UnitIndex unit) {
  const int value = replyWholeNumberIn(program, unit, 3, 7, accelRampLowest, accelRampHighest);
  program.unit(unit).controls.Slider2->setValue(value);
}

void handleTempSamplesReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  u.controls.VScroll1->setValue(replyWholeNumberIn(program, unit, 3, 3, 0, sampleSettingHighest));
  context::setTextColour(u.controls.Text17, context::white);
}

void handleDescriptionReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  u.controls.Text16->setText(replyText(program, unit, 3, 17));
  context::setTextColour(u.controls.Text16, context::white);
  program.tabStrip->setTabText(unit, u.controls.Text16->text());
}

}  // namespace merovan::protocol
