// The receive path's outcome acted on: arrivals for the line watch, the once-per-connect recovery.
#include "link/receive_path.h"

#include "link/connection_end.h"
#include "link/line_watch.h"
#include "protocol/formatting_recovery.h"
#include "protocol/receive_character.h"

namespace merovan::link {

namespace {

// A controller whose replies still cannot be read after the recovery is not rewritten and saved again:
// the connection ends, and the user is told where to look.
void recoverOnce(unit::Unit& unit) {
  if (unit.watch.recoveredThisConnect) {
    endConnection(unit, stillUnreadableMessage);
    return;
  }
  unit.watch.recoveredThisConnect = true;
  protocol::runFormattingRecovery(unit);
}

}  // namespace

void onCharacterReceived(unit::Unit& unit, char received) {
  const protocol::ReceiveOutcome outcome = protocol::receiveCharacter(unit, received);
  for (const std::string_view code : outcome.handledReplies) noteReplyArrived(unit, code);
  if (outcome.unreadableReply) recoverOnce(unit);
}

}  // namespace merovan::link
