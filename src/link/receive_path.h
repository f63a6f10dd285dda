// What a received byte leads to on the connection: the arrival noted, the recovery run, or the end.
#pragma once

#include "unit/unit.h"

namespace merovan::link {

inline constexpr const char* stillUnreadableMessage =
    "The controller's replies still cannot be read. Check the cable and the controller, then press Connect.";

/// The port's callback for each byte received: the byte is handled, and each reply it completed counts as
/// an answer. A reply that cannot be read runs the formatting recovery, once per connect; a second one
/// ends the connection with stillUnreadableMessage.
void onCharacterReceived(unit::Unit& unit, char received);

}  // namespace merovan::link
