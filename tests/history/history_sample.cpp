// A short history of one unit and its CSV bytes, shared by the CSV tests on point and comma locales.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_sample.h"

namespace merovan::history {

namespace {

using namespace std::chrono;

// 2024-05-17 23:59:58.500 UTC.
const UtcTime start =
    sys_days{year{2024} / May / 17} + hours{23} + minutes{59} + seconds{58} + milliseconds{500};

}  // namespace

// Times rise from call to call, and the rows of sampleCsv follow that order, so a call added or
// moved here needs the same change there.
UnitHistory sampleHistory() {
  UnitHistory history;
  history.addEvent(start, EntryKind::Connected);
  history.addReading(start + 20ms, EntryKind::Position, 3.05);
  history.addReading(start + 1020ms, EntryKind::Temperature, 12.5);
  // 58.500 s plus 1.520 s passes midnight, so this row is dated 2024-05-18T00:00:00.020Z.
  history.addReading(start + 1520ms, EntryKind::Temperature, -0.05);
  history.addReading(start + 2020ms, EntryKind::StepCount, 1433);
  history.addEvent(start + 3000ms, EntryKind::Move);
  // Leaves no row: compensation read as off while nothing was known before is no change.
  history.noteCompensationRead(start + 3500ms, false);
  // Gives two rows with one time, settings_written and then compensation_on, because the read
  // before it said off.
  history.noteSettingsWritten(start + 4000ms, true);
  // A reading of zero is written as 0.00, which keeps it apart from the empty field of a row
  // without a position.
  history.addReading(start + 4001ms, EntryKind::Position, 0);
  history.addReading(start + 4002ms, EntryKind::Position, 999.99);
  history.addEvent(start + 5000ms, EntryKind::NotAnswering);
  // The same call as at 3500 ms now gives compensation_off, since the write had switched it on.
  history.noteCompensationRead(start + 6000ms, false);
  history.addEvent(start + 7000ms, EntryKind::LineLost);
  // Seven digits, so a locale that groups thousands would show up in the text.
  history.addReading(start + 8000ms, EntryKind::StepCount, 9999999);
  history.addReading(start + 8001ms, EntryKind::Temperature, -12.34);
  return history;
}

const std::string sampleCsv =
    "time_utc,unit,position_mm,temperature_c,steps,event\r\n"
    "2024-05-17T23:59:58.500Z,2,,,,connected\r\n"
    "2024-05-17T23:59:58.520Z,2,3.05,,,\r\n"
    "2024-05-17T23:59:59.520Z,2,,12.50,,\r\n"
    "2024-05-18T00:00:00.020Z,2,,-0.05,,\r\n"
    "2024-05-18T00:00:00.520Z,2,,,1433,\r\n"
    "2024-05-18T00:00:01.500Z,2,,,,move\r\n"
    "2024-05-18T00:00:02.500Z,2,,,,settings_written\r\n"
    "2024-05-18T00:00:02.500Z,2,,,,compensation_on\r\n"
    "2024-05-18T00:00:02.501Z,2,0.00,,,\r\n"
    "2024-05-18T00:00:02.502Z,2,999.99,,,\r\n"
    "2024-05-18T00:00:03.500Z,2,,,,not_answering\r\n"
    "2024-05-18T00:00:04.500Z,2,,,,compensation_off\r\n"
    "2024-05-18T00:00:05.500Z,2,,,,line_lost\r\n"
    "2024-05-18T00:00:06.500Z,2,,,9999999,\r\n"
    "2024-05-18T00:00:06.501Z,2,,-12.34,,\r\n";

}  // namespace merovan::history
