// Position, temperature and step count: the read-out boxes and the values kept for calibration.
#include "protocol/status_replies.h"

#include "context/colours.h"
#include "context/panel_widgets.h"
#include "protocol/reply_fields.h"

namespace merovan::protocol {

namespace {

void showFresh(context::Program& program, core::UnitIndex unit, context::PanelTextBox* box) {
  if (!core::isSet(program.unit(unit).record.jogActive)) context::setTextColour(box, context::white);
}

bool isNoSensorText(const QString& text) {
  return text == QStringLiteral("---.- °C") || text == QStringLiteral("---,- °C");
}

}  // namespace

void handlePositionReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  const QChar separator = QChar::fromLatin1(program.values.decimalSeparator);
  u.controls.Text1->setText(replyText(program, unit, 3, 5) + separator + replyText(program, unit, 6, 7) +
                            QStringLiteral(" mm"));
  showFresh(program, unit, u.controls.Text1);
  traceShownText(program, u.controls.Text1->text());
  u.record.positionMm = replyNumber(program, unit, 3, 7) / 100;
  traceNumber(program, u.record.positionMm);
}

void handleTemperatureReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  const QChar separator = QChar::fromLatin1(program.values.decimalSeparator);
  u.controls.Text2->setText(replyText(program, unit, 3, 5) + separator + replyText(program, unit, 6, 6) +
                            QStringLiteral(" °C"));
  context::setTextColour(u.controls.Text2, context::white);
  traceShownText(program, u.controls.Text2->text());
  if (isNoSensorText(u.controls.Text2->text())) return;
  u.controls.Command16->setEnabled(true);
  u.controls.Command17->setEnabled(true);
  // Positions 4 to 7 hold the magnitude; a '-' before them marks a temperature below zero.
  const double magnitude = replyNumber(program, unit, 4, 7) / 100;
  u.record.temperatureC = replyBytes(program, unit, 3, 3) == "-" ? -magnitude : magnitude;
}

void handleStepCountReply(context::Program& program, core::UnitIndex unit) {
  context::Unit& u = program.unit(unit);
  u.controls.Text4->setText(replyText(program, unit, 3, 9));
  showFresh(program, unit, u.controls.Text4);
  traceShownText(program, u.controls.Text4->text());
  u.record.stepCount = replyNumber(program, unit, 3, 9);
  traceNumber(program, u.record.stepCount);
}

}  // namespace merovan::protocol
