// Field reading shared by the reply handlers.
#include "protocol/reply_fields.h"

#include "codec/reply_assembly.h"
#include "core/number_rules.h"
#include "unit/line_bytes.h"
#include "unit/trace.h"

namespace merovan::protocol {

// Turns parts of a unit's receive buffer into bytes, text or numbers for the reply handlers, and
// numbers back into text. Reading and writing use the same decimal separator, held in the shared
// values, so text written here can be parsed again by the same rules. The number readers turn the
// codec's empty result into a ReplyFailure that carries the raw bytes.
std::string replyBytes(const unit::Unit& unit, codec::ReplyField field) {
  return codec::replyField(unit.record.rxBuffer, field);
}

QString replyText(const unit::Unit& unit, codec::ReplyField field) {
  return unit::fromLineBytes(replyBytes(unit, field));
}

double replyNumber(const unit::Unit& unit, codec::ReplyField field) {
  const std::optional<double> number =
      codec::replyNumber(unit.record.rxBuffer, field, unit.shared.values.decimalSeparator);
  if (!number) throw ReplyFailure("reply field is not a number: " + replyBytes(unit, field));
  return *number;
}

int replyWholeNumberIn(const unit::Unit& unit, codec::ReplyField field, int lowest, int highest) {
  const std::optional<int> whole = codec::replyWholeNumberIn(
      unit.record.rxBuffer, field, unit.shared.values.decimalSeparator, lowest, highest);
  if (!whole) throw ReplyFailure("reply field is not a whole number in range: " + replyBytes(unit, field));
  return *whole;
}

QString numberText(const unit::Shared& shared, double value) {
  return QString::fromStdString(core::formatNumber(value, shared.values.decimalSeparator));
}

void traceShownText(unit::Shared& shared, const QString& text) {
  // Checked before the conversion, so that no bytes are built when nobody traces.
  if (shared.tracing()) unit::traceValue(shared, unit::toLineBytes(text));
}

void traceNumber(unit::Shared& shared, double value) {
  if (shared.tracing()) unit::traceValue(shared, core::formatNumber(value, shared.values.decimalSeparator));
}

}  // namespace merovan::protocol
