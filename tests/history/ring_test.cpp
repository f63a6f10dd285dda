// The ring keeps its bound and the order of what was pushed, across any number of wrap-arounds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "history/ring.h"
#include "history/unit_history.h"

namespace merovan::history {
namespace {

std::vector<int> contents(const Ring<int>& ring) {
  std::vector<int> values;
  for (std::size_t i = 0; i < ring.size(); ++i) values.push_back(ring[i]);
  return values;
}

// After each push the ring holds the newest min(pushed, capacity) values, oldest first.
TEST(RingTest, KeepsTheNewestInOrderAcrossWrapArounds) {
  for (std::size_t capacity : {1u, 2u, 3u, 7u}) {
    Ring<int> ring(capacity);
    std::vector<int> expected;
    for (int value = 1; value <= 25; ++value) {
      ring.push(value);
      expected.push_back(value);
      if (expected.size() > capacity) expected.erase(expected.begin());
      ASSERT_EQ(contents(ring), expected) << "capacity " << capacity << " after pushing " << value;
      EXPECT_EQ(ring.front(), expected.front());
      EXPECT_EQ(ring.back(), value);
      EXPECT_EQ(ring.pushed(), static_cast<std::uint64_t>(value));
    }
    EXPECT_EQ(ring.capacity(), capacity);
  }
}

TEST(RingTest, ExactlyFullThenOneMore) {
  Ring<int> ring(4);
  for (int value : {10, 20, 30, 40}) ring.push(value);
  EXPECT_EQ(contents(ring), (std::vector<int>{10, 20, 30, 40}));
  ring.push(50);
  EXPECT_EQ(contents(ring), (std::vector<int>{20, 30, 40, 50}));
}

// The bound the program runs with: a day and a half of polls, the oldest dropped after that.
TEST(RingTest, UnitHistoryKeepsItsStatedBound) {
  UnitHistory history;
  ASSERT_EQ(history.entries().capacity(), 65'536u);
  const int pushed = 65'536 + 1'000;
  for (int i = 0; i < pushed; ++i) {
    history.addReading(UtcTime{std::chrono::seconds{2 * i}}, EntryKind::StepCount, i);
  }
  ASSERT_EQ(history.entries().size(), 65'536u);
  EXPECT_EQ(history.entries().front().value, 1'000);
  EXPECT_EQ(history.entries().front().at, UtcTime{std::chrono::seconds{2'000}});
  EXPECT_EQ(history.entries().back().value, pushed - 1);
  EXPECT_EQ(history.revision(), static_cast<std::uint64_t>(pushed));
  // Polls bring one reply every 2 s: more than 24 hours fit.
  EXPECT_GT(history.entries().back().at - history.entries().front().at, std::chrono::hours{36});
  // What a full ring costs per unit, as the README states it.
  EXPECT_LE(sizeof(Entry) * history.entries().capacity(), 1.5 * 1024 * 1024);
}

// Compensation switches are told by what was written and read, and only when the state changes.
TEST(RingTest, CompensationSwitchesOnlyOnAChange) {
  using std::chrono::seconds;
  UnitHistory history;
  history.noteCompensationRead(UtcTime{seconds{1}}, true);   // first state learnt: no switch
  history.noteCompensationRead(UtcTime{seconds{2}}, true);   // no change
  history.noteSettingsWritten(UtcTime{seconds{3}}, true);    // written as it was
  history.noteSettingsWritten(UtcTime{seconds{4}}, false);   // switched off
  history.noteCompensationRead(UtcTime{seconds{5}}, false);  // the read-out after it agrees
  history.noteCompensationRead(UtcTime{seconds{6}}, true);   // switched on behind the program's back
  std::vector<Entry> expected{
      {UtcTime{seconds{3}}, 0, EntryKind::SettingsWritten},
      {UtcTime{seconds{4}}, 0, EntryKind::SettingsWritten},
      {UtcTime{seconds{4}}, 0, EntryKind::CompensationOff},
      {UtcTime{seconds{6}}, 0, EntryKind::CompensationOn},
  };
  std::vector<Entry> kept;
  for (std::size_t i = 0; i < history.entries().size(); ++i) kept.push_back(history.entries()[i]);
  EXPECT_EQ(kept, expected);

  UnitHistory unknown;
  unknown.noteSettingsWritten(UtcTime{seconds{1}}, false);  // nothing known yet: the write sets it
  ASSERT_EQ(unknown.entries().size(), 2u);
  EXPECT_EQ(unknown.entries()[1].kind, EntryKind::CompensationOff);
}

}  // namespace
}  // namespace merovan::history
