// A unit's history as CSV text: one row per reply or event, a point as decimal separator everywhere.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "history/history_entry.h"
#include "history/ring.h"

namespace merovan::history {

/// The first line of every export, CR LF ended like every row.
inline constexpr const char* csvHeader = "time_utc,unit,position_mm,temperature_c,steps,event\r\n";

/// "2024-05-17T21:04:09.118Z".
std::string isoUtcText(UtcTime at);

/// The header, then one row per entry, oldest first. Positions and temperatures have two decimals
/// (the controller's hundredths), steps none; an event row has only its name ("move",
/// "settings_written", "compensation_on", "compensation_off", "line_lost", "not_answering",
/// "connected"). `unitNumber` is 1 to 3. Written by this code alone, never by a locale.
std::string csvText(const Ring<Entry>& entries, int unitNumber);

}  // namespace merovan::history
