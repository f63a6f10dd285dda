// Trace writing, the status text and the byte conversions shared by all handlers.
#include "context/program.h"

#include <QLabel>
#include <QString>

#include "core/trace.h"

namespace merovan::context {

void writeTraceLine(Program& program, std::string_view text) {
  // A trace that cannot be written is dropped; the program's work goes on without it.
  program.platform.programFiles().appendTrace(core::traceFileLine(text));
}

std::string traceTimestampNow(Program& program) {
  return core::traceTimestamp(program.platform.clock().localTime());
}

void traceValue(Program& program, std::string_view value) {
  if (program.tracing()) writeTraceLine(program, core::valueTraceText(value, traceTimestampNow(program)));
}

void traceFrameSent(Program& program, std::string_view frame) {
  if (program.tracing()) writeTraceLine(program, core::frameSentTraceText(frame, traceTimestampNow(program)));
}

void setStatusText(Program& program, const QString& text) {
  program.statusText->setText(text);
}

QString fromLineBytes(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toLineBytes(const QString& text) {
  return text.toLatin1().toStdString();
}

}  // namespace merovan::context
