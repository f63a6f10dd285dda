// What a unit's handlers note in its history: readings whose value was read, and the user's and the
// line's events, each at the platform clock's UTC time.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/history_entry.h"
#include "unit/unit.h"

namespace merovan::unit {

/// A reply's value, once its handler has read it: position in mm, temperature in °C or step count.
void recordReading(Unit& unit, history::EntryKind kind, double value);
/// A motion command sent, a lost line, a silent controller or a new connection.
void recordEvent(Unit& unit, history::EntryKind kind);
/// The compensation state a reply reported.
void recordCompensationRead(Unit& unit, bool compensationOn);

}  // namespace merovan::unit
