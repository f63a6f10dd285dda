// The CSV text of a history byte for byte, and its UTC times.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "history/history_csv.h"
#include "history_sample.h"

namespace merovan::history {
namespace {

using namespace std::chrono;

TEST(HistoryCsvTest, ShortHistoryGivesTheseBytes) {
  EXPECT_EQ(csvText(sampleHistory().entries(), 2), sampleCsv);
}

TEST(HistoryCsvTest, EmptyHistoryIsTheHeaderAlone) {
  EXPECT_EQ(csvText(UnitHistory().entries(), 1), "time_utc,unit,position_mm,temperature_c,steps,event\r\n");
}

TEST(HistoryCsvTest, TimesAreIsoUtcToTheMillisecond) {
  struct Case {
    UtcTime at;
    const char* text;
  };
  const Case cases[] = {
      {UtcTime{}, "1970-01-01T00:00:00.000Z"},
      {sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{59} + 999ms,
       "2024-02-29T23:59:59.999Z"},
      {sys_days{year{2023} / December / 31} + hours{24}, "2024-01-01T00:00:00.000Z"},
      {sys_days{year{2038} / January / 19} + hours{3} + minutes{14} + seconds{8} + 7ms,
       "2038-01-19T03:14:08.007Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(isoUtcText(c.at), c.text);
}

// Values in the ring after a wrap come out oldest first, from where the ring starts.
TEST(HistoryCsvTest, RowsFollowTheRingAfterItWraps) {
  UnitHistory history(2);
  for (int i = 1; i <= 3; ++i) history.addReading(UtcTime{seconds{i}}, EntryKind::StepCount, i);
  EXPECT_EQ(csvText(history.entries(), 3),
            "time_utc,unit,position_mm,temperature_c,steps,event\r\n"
            "1970-01-01T00:00:02.000Z,3,,,2,\r\n"
            "1970-01-01T00:00:03.000Z,3,,,3,\r\n");
}

}  // namespace
}  // namespace merovan::history
