// A unit's history as CSV text: one row per reply or event, a point as decimal separator everywhere.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_csv.h"

#include <cmath>
#include <cstdio>

namespace merovan::history {

namespace {

// Readings hold at most seven digits; anything far beyond is no reading this program took.
constexpr double largestWritten = 1e12;

std::string hundredthsText(double value) {
  // Checked before llround, whose result is unspecified for a value that does not fit. The empty
  // text leaves the field blank in the row.
  if (!std::isfinite(value) || std::fabs(value) >= largestWritten) return {};
  // The sign is taken from the rounded hundredths and written apart from the digits: -0.004
  // becomes "0.00" with no minus, and -0.05 becomes -5 and keeps its minus, although 5 / 100 is 0.
  const long long hundredths = std::llround(value * 100);
  const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return text;
}

std::string wholeText(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= largestWritten) return {};
  return std::to_string(std::llround(value));
}

// These names are what readers of the exported file match on. The three kinds of reading have no
// name and give the empty text.
const char* eventName(EntryKind kind) {
  switch (kind) {
    case EntryKind::Move:
      return "move";
    case EntryKind::SettingsWritten:
      return "settings_written";
    case EntryKind::CompensationOn:
      return "compensation_on";
    case EntryKind::CompensationOff:
      return "compensation_off";
    case EntryKind::LineLost:
      return "line_lost";
    case EntryKind::NotAnswering:
      return "not_answering";
    case EntryKind::Connected:
      return "connected";
    case EntryKind::Position:
    case EntryKind::Temperature:
    case EntryKind::StepCount:
      break;
  }
  return "";
}

// Built by appending: GCC 12 at -O3 reports a false overlap (-Wrestrict) for "," + text.
std::string row(const Entry& entry, const std::string& unit) {
  std::string line = isoUtcText(entry.at);
  line.append(",").append(unit).append(",");
  // Every branch adds exactly three commas after the two already written, so each row has the six
  // fields of csvHeader whichever of them is filled. A position of 12.5 for unit 1 ends in
  // ",1,12.50,,,".
  switch (entry.kind) {
    case EntryKind::Position:
      line.append(hundredthsText(entry.value)).append(",,,");
      break;
    case EntryKind::Temperature:
      line.append(",").append(hundredthsText(entry.value)).append(",,");
      break;
    case EntryKind::StepCount:
      line.append(",,").append(wholeText(entry.value)).append(",");
      break;
    default:
      line += std::string(",,,") + eventName(entry.kind);
      break;
  }
  return line + "\r\n";
}

}  // namespace

std::string isoUtcText(UtcTime at) {
  using namespace std::chrono;
  // floor goes to the earlier midnight even before 1970, so the time of day is never negative: one
  // millisecond before the epoch is 1969-12-31T23:59:59.999Z. A plain duration_cast would round
  // toward zero and give the wrong day.
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  // The difference keeps the milliseconds of `at`, so subseconds() counts from 0 to 999 and fits
  // the three digits.
  const hh_mm_ss time{at - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

// An empty ring gives the header alone. The whole export is built in memory, one row for each
// entry.
std::string csvText(const Ring<Entry>& entries, int unitNumber) {
  const std::string unit = std::to_string(unitNumber);
  std::string text = csvHeader;
  for (std::size_t i = 0; i < entries.size(); ++i) text += row(entries[i], unit);
  return text;
}

}  // namespace merovan::history
