// Trace lines through the program files seam, stamped by the platform clock.
#include "unit/trace.h"

#include "core/trace.h"

namespace merovan::unit {

void writeTraceLine(Shared& shared, std::string_view text) {
  // A trace that cannot be written is dropped; the program's work goes on without it.
  shared.platform.programFiles().appendTrace(core::traceFileLine(text));
}

std::string traceTimestampNow(Shared& shared) {
  return core::traceTimestamp(shared.platform.clock().localTime());
}

void traceValue(Shared& shared, std::string_view value) {
  if (shared.tracing()) writeTraceLine(shared, core::valueTraceText(value, traceTimestampNow(shared)));
}

void traceFrameSent(Shared& shared, std::string_view frame) {
  if (shared.tracing()) writeTraceLine(shared, core::frameSentTraceText(frame, traceTimestampNow(shared)));
}

}  // namespace merovan::unit
