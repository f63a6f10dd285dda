// Field reading shared by the reply handlers.
#include "protocol/reply_fields.h"

#include "core/number_rules.h"
#include "protocol/reply_codes.h"

namespace merovan::protocol {

std::string replyBytes(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to) {
  return replyField(program.unit(unit).record.rxBuffer, from, to);
}

QString replyText(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to) {
  return context::fromLineBytes(replyBytes(program, unit, from, to));
}

double replyNumber(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to) {
  const std::string field = replyBytes(program, unit, from, to);
  const std::optional<double> number = core::parseNumber(field, program.values.decimalSeparator);
  if (!number) throw ReplyFailure("reply field is not a number: " + field);
  return *number;
}

int replyWholeNumberIn(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to,
                       int lowest, int highest) {
  const double whole = core::roundHalfEven(replyNumber(program, unit, from, to));
  if (!(whole >= lowest && whole <= highest)) throw ReplyFailure("reply value out of range");
  return static_cast<int>(whole);
}

QString numberText(context::Program& program, double value) {
  return QString::fromStdString(core::formatNumber(value, program.values.decimalSeparator));
}

void traceShownText(context::Program& program, const QString& text) {
  if (program.tracing()) context::traceValue(program, context::toLineBytes(text));
}

void traceNumber(context::Program& program, double value) {
  if (program.tracing())
    context::traceValue(program, core::formatNumber(value, program.values.decimalSeparator));
}

}  // namespace merovan::protocol
