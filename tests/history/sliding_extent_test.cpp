// The lowest and highest of a run of readings whose oldest ones leave it, against a walk over the run.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "history/sliding_extent.h"

namespace merovan::history {
namespace {

// Rising, falling, flat and jumping values, readings 2 s apart, the run keeping the last 20 s or so: after
// every step the extent is the one of the readings still in the run.
TEST(SlidingExtentTest, FollowsTheReadingsStillInTheRun) {
  std::vector<double> values;
  for (int i = 0; i < 40; ++i) values.push_back(i * 0.5);                  // rising
  for (int i = 0; i < 40; ++i) values.push_back(20 - i * 0.25);            // falling
  for (int i = 0; i < 20; ++i) values.push_back(7);                        // flat
  for (int i = 0; i < 60; ++i) values.push_back(((i * 7919) % 13) - 6.5);  // jumping
  SlidingExtent extent;
  EXPECT_TRUE(extent.empty());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::int64_t at = static_cast<std::int64_t>(i) * 2000;
    extent.add(at, values[i]);
    const std::int64_t from = at - 21'000 + static_cast<std::int64_t>(i % 3) * 1000;
    extent.dropBefore(from);
    const std::size_t first = i < 10 ? 0 : static_cast<std::size_t>((from + 1999) / 2000);
    const auto [lowest, highest] = std::minmax_element(values.begin() + static_cast<long>(first),
                                                       values.begin() + static_cast<long>(i) + 1);
    ASSERT_FALSE(extent.empty());
    EXPECT_EQ(extent.lowest(), *lowest) << "reading " << i;
    EXPECT_EQ(extent.highest(), *highest) << "reading " << i;
  }
  extent.dropBefore(static_cast<std::int64_t>(values.size()) * 2000);
  EXPECT_TRUE(extent.empty());
}

// A spike leaves the run when its reading does, and not before.
TEST(SlidingExtentTest, ASpikeLeavesWithItsReading) {
  SlidingExtent extent;
  extent.add(0, 5.0);
  extent.add(1000, 9.99);
  extent.add(2000, 5.1);
  extent.add(3000, 4.9);
  extent.dropBefore(1000);
  EXPECT_EQ(extent.highest(), 9.99);
  EXPECT_EQ(extent.lowest(), 4.9);
  extent.dropBefore(1001);
  EXPECT_EQ(extent.highest(), 5.1);
  EXPECT_EQ(extent.lowest(), 4.9);
}

}  // namespace
}  // namespace merovan::history
