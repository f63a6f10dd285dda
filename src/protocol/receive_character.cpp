// Reply assembly on the unit's buffer, dispatch through the reply table, and the guard that tells a
// reply that could not be read.
#include "protocol/receive_character.h"

#include "codec/reply_assembly.h"
#include "codec/reply_table.h"
#include "core/trace.h"
#include "protocol/identity_replies.h"
#include "protocol/reply_fields.h"
#include "protocol/setting_replies.h"
#include "protocol/status_replies.h"
#include "unit/trace.h"

namespace merovan::protocol {

namespace {

using ReplyHandler = void (*)(unit::Unit&);

// Designated initialisers must follow the order in which the members are declared, so the handler
// of a new reply goes where its member stands.
constexpr codec::ReplyTable<ReplyHandler> replyTable = codec::makeReplyTable<ReplyHandler>({
    .position = handlePositionReply,
    .temperature = handleTemperatureReply,
    .stepCount = handleStepCountReply,
    .maxTravel = handleMaxTravelReply,
    .gearRatio = handleGearRatioReply,
    .tempComp = handleTempCompReply,
    .slewRate = handleSlewRateReply,
    .accelRamp = handleAccelRampReply,
    .tempSamples = handleTempSamplesReply,
    .description = handleDescriptionReply,
    .hardwareVersion = handleHardwareVersionReply,
    .firmwareVersion = handleFirmwareVersionReply,
    .identity = handleIdentityReply,
});
static_assert(codec::hasDistinctCodes(replyTable), "the first two characters of a reply pick one handler");

// Called before the handler, so a reply whose handling then fails has still left its line in the
// trace.
void traceRecognised(unit::Unit& unit, const codec::ReplyForm& form) {
  if (!unit.tracing() || !form.tracedAsRecognised) return;
  unit::writeTraceLine(unit.shared, core::replyRecognisedTraceText(unit.record.rxBuffer, form.code,
                                                                   unit::traceTimestampNow(unit.shared)));
}

void actOnAssemblyStep(unit::Unit& unit, codec::ByteEffect effect, ReceiveOutcome& outcome) {
  // The start of a frame is enough to end the wait for a connection, whatever its code turns out
  // to be.
  if (effect == codec::ByteEffect::FrameStarted) unit.connectTimeout->stop();
  if (effect != codec::ByteEffect::FrameEnded) return;
  // A frame with a code outside the table is passed over without an error, its text left in the
  // buffer.
  const auto* row = codec::findReplyRow(replyTable, unit.record.rxBuffer);
  if (!row) return;
  traceRecognised(unit, row->form);
  row->handler(unit);
  // Reached only when the handler returns: a reply that throws is not listed, and its buffer is
  // not emptied here. The stored view stays valid because the table is static.
  outcome.handledReplies.push_back(row->form.code);
  if (row->form.emptiesBufferAfter) unit.record.rxBuffer.clear();
}

}  // namespace

ReceiveOutcome receiveCharacter(unit::Unit& unit, char received) {
  if (unit.tracing()) {
    unit::writeTraceLine(unit.shared,
                         core::characterTraceText(received, unit::traceTimestampNow(unit.shared)));
  }
  // Declared outside the try block, so codes handled before a failure on the same byte still reach
  // the caller.
  ReceiveOutcome outcome;
  try {
    codec::receiveReplyByte(unit.record.rxBuffer, received, [&unit, &outcome](codec::ByteEffect effect) {
      actOnAssemblyStep(unit, effect, outcome);
    });
  } catch (const ReplyFailure&) {
    outcome.unreadableReply = true;
  }
  return outcome;
}

}  // namespace merovan::protocol
