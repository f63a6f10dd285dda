// The history of one unit: every reading and event, newest kept, in a bounded ring.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "history/history_entry.h"
#include "history/ring.h"

namespace merovan::history {

class UnitHistory {
 public:
  /// 65,536 entries: polling brings one reply every 2 s, so this holds 36 hours of polls, or 24 hours
  /// with room for 22,000 more replies and events. 1.5 MiB per unit when full.
  static constexpr std::size_t defaultCapacity = 65'536;

  explicit UnitHistory(std::size_t capacity = defaultCapacity) : entries_(capacity) {}

  /// A reply whose value was read: position in mm, temperature in °C or step count.
  void addReading(UtcTime at, EntryKind kind, double value);
  /// A motion command, a lost line, a silent controller or a new connection.
  void addEvent(UtcTime at, EntryKind kind);
  /// WRITE sent the settings with compensation on or off; a state other than the last one known is a
  /// switch of its own.
  void noteSettingsWritten(UtcTime at, bool compensationOn);
  /// A reply told whether compensation is on; a change from the last state known is a switch. The
  /// first state learnt is no switch.
  void noteCompensationRead(UtcTime at, bool compensationOn);

  const Ring<Entry>& entries() const { return entries_; }
  /// Changes with every entry added.
  std::uint64_t revision() const { return entries_.pushed(); }
  /// Run after every entry added, so that a reader can sleep until there is something new; an empty
  /// function removes it.
  void setAddedHandler(std::function<void()> handler) { added_ = std::move(handler); }

 private:
  void push(const Entry& entry);

  Ring<Entry> entries_;
  std::optional<bool> compensationOn_;
  std::function<void()> added_;
};

}  // namespace merovan::history
