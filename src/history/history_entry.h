// One reading or event of a unit's history, with its UTC time.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace merovan::history {

/// Milliseconds since 1970-01-01 00:00:00 UTC.
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

enum class EntryKind : std::uint8_t {
  Position,         ///< a position reply, value in millimetres
  Temperature,      ///< a temperature reply, value in degrees Celsius
  StepCount,        ///< a step count reply, value in motor steps
  Move,             ///< the user sent a motion command (jog, stop, go-to or sync)
  SettingsWritten,  ///< WRITE sent the settings to the controller
  CompensationOn,   ///< temperature compensation was switched on
  CompensationOff,  ///< temperature compensation was switched off
  LineLost,         ///< the line went (a pulled cable)
  NotAnswering,     ///< the controller stopped answering its polls
  Connected,        ///< a new connection began
};

/// 24 bytes: a day of polling (43,200 replies) costs about 1 MB.
struct Entry {
  UtcTime at;
  double value = 0;  ///< readings only
  EntryKind kind = EntryKind::Position;

  friend bool operator==(const Entry&, const Entry&) = default;
};

constexpr bool isReading(EntryKind kind) {
  return kind == EntryKind::Position || kind == EntryKind::Temperature || kind == EntryKind::StepCount;
}

/// Events after which the readings are not joined to the ones before: nothing was read in between.
constexpr bool startsGap(EntryKind kind) {
  return kind == EntryKind::LineLost || kind == EntryKind::NotAnswering || kind == EntryKind::Connected;
}

}  // namespace merovan::history
