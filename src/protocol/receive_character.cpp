// Reply assembly on the unit's buffer, dispatch by code, and the guard that leads to the recovery.
#include "protocol/receive_character.h"

#include <map>
#include <string_view>

#include "core/trace.h"
#include "protocol/formatting_recovery.h"
#include "protocol/identity_replies.h"
#include "protocol/reply_codes.h"
#include "protocol/reply_fields.h"
#include "protocol/setting_replies.h"
#include "protocol/status_replies.h"

namespace merovan::protocol {

namespace {

using ReplyHandler = void (*)(context::Program&, core::UnitIndex);

ReplyHandler handlerFor(std::string_view code) {
  static const std::map<std::string_view, ReplyHandler> handlers{
      {"F6", handlePositionReply},    {"F5", handleTemperatureReply},     {"F8", handleStepCountReply},
      {"F4", handleMaxTravelReply},   {"FE", handleGearRatioReply},       {"F7", handleTempCompReply},
      {"FG", handleSlewRateReply},    {"FH", handleAccelRampReply},       {"FL", handleTempSamplesReply},
      {"FM", handleDescriptionReply}, {"FV", handleHardwareVersionReply}, {"FN", handleFirmwareVersionReply},
      {"FI", handleIdentityReply}};
  return handlers.at(code);
}

void handleByte(context::Program& program, core::UnitIndex unit, char received) {
  context::Unit& u = program.unit(unit);
  if (program.tracing()) {
    context::writeTraceLine(program, core::characterTraceText(received, context::traceTimestampNow(program)));
  }
  const AssemblyStep step = assembleReplyByte(u.record.rxBuffer, received);
  if (step.frameStarted) u.connectTimeout->stop();
  if (!step.completed) return;
  if (program.tracing() && step.completed->tracedAsRecognised) {
    context::writeTraceLine(program, core::replyRecognisedTraceText(u.record.rxBuffer, step.completed->code,
                                                                    context::traceTimestampNow(program)));
  }
  handlerFor(step.completed->code)(program, unit);
  if (step.completed->emptiesBufferAfter) u.record.rxBuffer.clear();
}

}  // namespace

void receiveCharacter(context::Program& program, core::UnitIndex unit, char received) {
  try {
    handleByte(program, unit, received);
  } catch (const ReplyFailure&) {
    runFormattingRecovery(program, unit);
  }
}

}  // namespace merovan::protocol
