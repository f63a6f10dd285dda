// What a unit's handlers note in its history: readings whose value was read, and the user's and the
// line's events, each at the platform clock's UTC time.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/history_log.h"

namespace merovan::unit {

namespace {

history::UtcTime utcNow(const Unit& unit) {
  return unit.shared.platform.clock().utcNow();
}

}  // namespace

void recordReading(Unit& unit, history::EntryKind kind, double value) {
  unit.history.addReading(utcNow(unit), kind, value);
}

void recordEvent(Unit& unit, history::EntryKind kind) {
  unit.history.addEvent(utcNow(unit), kind);
}

void recordCompensationRead(Unit& unit, bool compensationOn) {
  unit.history.noteCompensationRead(utcNow(unit), compensationOn);
}

}  // namespace merovan::unit
