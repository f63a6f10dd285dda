// Reply assembly on the unit's buffer, dispatch through the reply table, and the guard that leads to the
// recovery.
#include "protocol/receive_character.h"

#include "codec/reply_assembly.h"
#include "codec/reply_table.h"
#include "core/trace.h"
#include "protocol/formatting_recovery.h"
#include "protocol/identity_replies.h"
#include "protocol/reply_fields.h"
#include "protocol/setting_replies.h"
#include "protocol/status_replies.h"
#include "unit/connection_end.h"
#include "unit/line_watch.h"
#include "unit/trace.h"

namespace merovan::protocol {

namespace {

using ReplyHandler = void (*)(unit::Unit&);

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

void traceRecognised(unit::Unit& unit, const codec::ReplyForm& form) {
  if (!unit.tracing() || !form.tracedAsRecognised) return;
  unit::writeTraceLine(unit.shared, core::replyRecognisedTraceText(unit.record.rxBuffer, form.code,
                                                                   unit::traceTimestampNow(unit.shared)));
}

void actOnAssemblyStep(unit::Unit& unit, codec::ByteEffect effect) {
  if (effect == codec::ByteEffect::FrameStarted) unit.connectTimeout->stop();
  if (effect != codec::ByteEffect::FrameEnded) return;
  const auto* row = codec::findReplyRow(replyTable, unit.record.rxBuffer);
  if (!row) return;
  traceRecognised(unit, row->form);
  row->handler(unit);
  unit::noteReplyArrived(unit, row->form.code);
  if (row->form.emptiesBufferAfter) unit.record.rxBuffer.clear();
}

void handleByte(unit::Unit& unit, char received) {
  if (unit.tracing()) {
    unit::writeTraceLine(unit.shared,
                         core::characterTraceText(received, unit::traceTimestampNow(unit.shared)));
  }
  codec::receiveReplyByte(unit.record.rxBuffer, received,
                          [&unit](codec::ByteEffect effect) { actOnAssemblyStep(unit, effect); });
}

// A controller whose replies still cannot be read after the recovery is not rewritten and saved again:
// the connection ends, and the user is told where to look.
void recoverOnce(unit::Unit& unit) {
  if (unit.watch.recoveredThisConnect) {
    unit::endConnection(unit, stillUnreadableMessage);
    return;
  }
  unit.watch.recoveredThisConnect = true;
  runFormattingRecovery(unit);
}

}  // namespace

void receiveCharacter(unit::Unit& unit, char received) {
  try {
    handleByte(unit, received);
  } catch (const ReplyFailure&) {
    recoverOnce(unit);
  }
}

}  // namespace merovan::protocol
