// The only entry for what a controller sends: one received byte of one unit at a time.
#pragma once

#include "unit/unit.h"

namespace merovan::protocol {

inline constexpr const char* stillUnreadableMessage =
    "The controller's replies still cannot be read. Check the cable and the controller, then press Connect.";

/// Assembles the byte into the unit's buffer and, on a complete reply of a handled code, runs its
/// handler. Any failure while the byte is handled runs the formatting recovery for the unit, once per
/// connect; a second failure ends the connection with stillUnreadableMessage.
void receiveCharacter(unit::Unit& unit, char received);

}  // namespace merovan::protocol
