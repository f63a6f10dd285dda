// Writing the trace file: only while tracing is on.
#pragma once

#include <string>
#include <string_view>

#include "unit/unit.h"

namespace merovan::unit {

/// Appends one line to the trace file; only called while tracing.
void writeTraceLine(Shared& shared, std::string_view text);
/// traceTimestamp of the platform clock's local time now.
std::string traceTimestampNow(Shared& shared);
/// Writes a value line (the text, 12 spaces, the time stamp) when tracing is on.
void traceValue(Shared& shared, std::string_view value);
/// Writes a frame-sent line (the frame, 7 spaces, the time stamp) when tracing is on.
void traceFrameSent(Shared& shared, std::string_view frame);

}  // namespace merovan::unit
