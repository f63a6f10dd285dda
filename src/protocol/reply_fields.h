// Reading the data of the reply in a unit's buffer; a field that is not a number fails the handling.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>

#include "codec/reply_forms.h"
#include "unit/unit.h"

namespace merovan::protocol {

/// Thrown inside the reply handling when a field cannot be read or a control refuses a value; the
/// receive path catches it and runs the formatting recovery.
class ReplyFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The field of the unit's buffer as received bytes.
std::string replyBytes(const unit::Unit& unit, codec::ReplyField field);
/// The same positions as text for a control.
QString replyText(const unit::Unit& unit, codec::ReplyField field);

/// The field read as a number by the system number rules; throws ReplyFailure when it is not one.
double replyNumber(const unit::Unit& unit, codec::ReplyField field);

/// The nearest whole number of the field (a half to the even neighbour), which must lie within
/// [lowest, highest]; throws ReplyFailure otherwise.
int replyWholeNumberIn(const unit::Unit& unit, codec::ReplyField field, int lowest, int highest);

/// A number written by the system number rules, as text for a control.
QString numberText(const unit::Shared& shared, double value);

/// Value trace lines, written only while tracing: a text as shown in a control, and a number written by
/// the system number rules.
void traceShownText(unit::Shared& shared, const QString& text);
void traceNumber(unit::Shared& shared, double value);

}  // namespace merovan::protocol
