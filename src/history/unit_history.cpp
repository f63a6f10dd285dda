// The history of one unit: every reading and event, newest kept, in a bounded ring.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/unit_history.h"

namespace merovan::history {

namespace {

EntryKind compensationSwitch(bool on) {
  return on ? EntryKind::CompensationOn : EntryKind::CompensationOff;
}

}  // namespace

void UnitHistory::addReading(UtcTime at, EntryKind kind, double value) {
  push(Entry{at, value, kind});
}

void UnitHistory::addEvent(UtcTime at, EntryKind kind) {
  push(Entry{at, 0, kind});
}

void UnitHistory::push(const Entry& entry) {
  entries_.push(entry);
  if (added_) added_();
}

void UnitHistory::noteSettingsWritten(UtcTime at, bool compensationOn) {
  addEvent(at, EntryKind::SettingsWritten);
  if (compensationOn_ != compensationOn) addEvent(at, compensationSwitch(compensationOn));
  compensationOn_ = compensationOn;
}

void UnitHistory::noteCompensationRead(UtcTime at, bool compensationOn) {
  if (compensationOn_ && *compensationOn_ != compensationOn) addEvent(at, compensationSwitch(compensationOn));
  compensationOn_ = compensationOn;
}

}  // namespace merovan::history
