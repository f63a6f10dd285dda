// The only entry for what a controller sends: one received byte of one unit at a time.
#pragma once

#include <string_view>
#include <vector>

#include "unit/unit.h"

namespace merovan::protocol {

/// What one received byte did. Most bytes complete nothing; the byte that ends a reply completes one, and
/// the byte that shows a description was cut short may complete several, read again from what it held.
struct ReceiveOutcome {
  std::vector<std::string_view> handledReplies;  ///< the codes of the replies handled, in order
  bool unreadableReply = false;  ///< a reply failed while it was handled; handling stopped there
};

/// Assembles the byte into the unit's buffer and, on a complete reply of a handled code, runs its handler.
/// A failure while a reply is handled stops the handling and is told in the outcome: the caller decides
/// what follows (the recovery, or the end of the connection).
ReceiveOutcome receiveCharacter(unit::Unit& unit, char received);

}  // namespace merovan::protocol
