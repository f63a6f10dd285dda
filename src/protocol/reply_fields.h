// Reading the data of the reply in a unit's buffer; a field that is not a number fails the handling.
#pragma once

#include <QString>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "context/program.h"

namespace merovan::protocol {

/// Thrown inside the reply handling when a field cannot be read or a control refuses a value; the
/// receive path catches it and runs the formatting recovery.
class ReplyFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Positions `from` to `to` of the unit's buffer (from 1), as received bytes.
std::string replyBytes(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to);
/// The same positions as text for a control.
QString replyText(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to);

/// The positions read as a number by the system number rules; throws ReplyFailure when they are not one.
double replyNumber(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to);

/// The nearest whole number of the positions (a half to the even neighbour), which must lie within
/// [lowest, highest]; throws ReplyFailure otherwise.
int replyWholeNumberIn(context::Program& program, core::UnitIndex unit, std::size_t from, std::size_t to,
                       int lowest, int highest);

/// A number written by the system number rules, as text for a control.
QString numberText(context::Program& program, double value);

/// Value trace lines, written only while tracing: a text as shown in a control, and a number written by
/// the system number rules.
void traceShownText(context::Program& program, const QString& text);
void traceNumber(context::Program& program, double value);

}  // namespace merovan::protocol
