// Position, temperature and step count: the read-out boxes and the values kept for calibration.
#include "protocol/status_replies.h"

#include "codec/reply_readers.h"
#include "protocol/reply_fields.h"
#include "unit/box_text.h"
#include "unit/colours.h"
#include "unit/history_log.h"
#include "unit/panel_widgets.h"

namespace merovan::protocol {

namespace {

namespace fields = codec::fields;

// Puts live readings into the boxes, the unit's record and the history. Each handler shows the
// text first and parses the number afterwards, so a ReplyFailure leaves the new text visible while
// record and history keep their previous value. While a jog is active, position and step count
// keep the colour their box has; the temperature turns white regardless.
void showFresh(const unit::Unit& unit, unit::PanelTextBox* box) {
  if (!core::isSet(unit.record.jogActive)) unit::setTextColour(box, unit::white);
}

QChar separator(const unit::Unit& unit) {
  return QChar::fromLatin1(unit.shared.values.decimalSeparator);
}

}  // namespace

void handlePositionReply(unit::Unit& unit) {
  unit::PanelTextBox* box = unit.controls.Text1;
  unit::showText(box, replyText(unit, fields::positionWholeMillimetres) + separator(unit) +
                          replyText(unit, fields::positionFraction) + QStringLiteral(" mm"));
  showFresh(unit, box);
  traceShownText(unit.shared, box->text());
  // The number comes from a field of its own, without a separator: digits 1234 give 12.34 mm. The
  // record is set before the history, which is given the stored value.
  unit.record.positionMm = replyNumber(unit, fields::positionHundredths) / 100;
  unit::recordReading(unit, history::EntryKind::Position, unit.record.positionMm);
  traceNumber(unit.shared, unit.record.positionMm);
}

void handleTemperatureReply(unit::Unit& unit) {
  const unit::UnitControls& c = unit.controls;
  unit::showText(c.Text2, replyText(unit, fields::temperatureWholeDegrees) + separator(unit) +
                              replyText(unit, fields::temperatureTenths) + QStringLiteral(" °C"));
  unit::setTextColour(c.Text2, unit::white);
  traceShownText(unit.shared, c.Text2->text());
  // Without a probe the dashes are shown as received, and there is nothing to calibrate with or record.
  if (codec::holdsNoProbeDashes(unit.record.rxBuffer)) return;
  // Reached only when the reply holds a real reading, so a controller without a probe never
  // enables these two here.
  c.Command16->setEnabled(true);
  c.Command17->setEnabled(true);
  // A '-' before the magnitude marks a temperature below zero.
  const double magnitude = replyNumber(unit, fields::temperatureMagnitude) / 100;
  // The sign is a separate field: magnitude 525 after '-' gives -5.25, after any other byte 5.25.
  unit.record.temperatureC = replyBytes(unit, fields::temperatureSign) == "-" ? -magnitude : magnitude;
  unit::recordReading(unit, history::EntryKind::Temperature, unit.record.temperatureC);
}

void handleStepCountReply(unit::Unit& unit) {
  unit::PanelTextBox* box = unit.controls.Text4;
  // The box is given the digits as received, while the record below gets the same field as a
  // number.
  unit::showText(box, replyText(unit, codec::stepCountReply.data()));
  showFresh(unit, box);
  traceShownText(unit.shared, box->text());
  unit.record.stepCount = replyNumber(unit, codec::stepCountReply.data());
  unit::recordReading(unit, history::EntryKind::StepCount, unit.record.stepCount);
  traceNumber(unit.shared, unit.record.stepCount);
}

}  // namespace merovan::protocol
