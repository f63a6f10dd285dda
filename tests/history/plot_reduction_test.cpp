// The reduction of a value's readings to a plot's columns: every peak, step, first and last reading kept,
// every raw reading when they are few, gaps and the span's edges, a wrapped ring, and a reading that
// changes only the end of the line.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "history/plot_reduction.h"

namespace merovan::history {

void PrintTo(const PlotPoint& point, std::ostream* out) {
  *out << "(" << point.atMs << " ms, " << point.value << ")";
}

namespace {

using namespace std::chrono_literals;

const UtcTime base{std::chrono::milliseconds{1'700'000'000'000}};
constexpr std::int64_t baseMs = 1'700'000'000'000;

// A reading that differs from the level: the `index`th of readings a second apart.
struct Reading {
  long index;
  double value;
};

// `count` position readings a second apart from `base`, all `level` but the ones given.
Ring<Entry> readings(long count, double level, const std::vector<Reading>& changed = {}) {
  Ring<Entry> ring(100'000);
  for (long i = 0; i < count; ++i) {
    double value = level;
    for (const Reading& reading : changed) {
      if (reading.index == i) value = reading.value;
    }
    ring.push(Entry{base + std::chrono::seconds{i}, value, EntryKind::Position});
  }
  return ring;
}

std::size_t pointCount(const std::vector<PlotSegment>& segments) {
  std::size_t count = 0;
  for (const PlotSegment& segment : segments) count += segment.size();
  return count;
}

bool holds(const std::vector<PlotSegment>& segments, PlotPoint point) {
  for (const PlotSegment& segment : segments) {
    if (std::find(segment.begin(), segment.end(), point) != segment.end()) return true;
  }
  return false;
}

PlotPoint at(long second, double value) {
  return PlotPoint{baseMs + second * 1000, value};
}

// 100 columns over 100,000 readings a second apart: a thousand readings a column.
const PlotColumns hundredColumns = columnsOver(baseMs, baseMs + 99'999'000, 100);
constexpr std::size_t rawLimit = 400;

struct KeptCase {
  std::string name;
  std::vector<Reading> changed;
  std::vector<PlotPoint> kept;  // among the points of the line
};

void PrintTo(const KeptCase& c, std::ostream* out) {
  *out << c.name;
}

class KeptTest : public ::testing::TestWithParam<KeptCase> {};

// Whatever a column holds, its extremes and the line's ends stay, within four points a column.
TEST_P(KeptTest, ReadingsThatShapeTheLineSurviveTheReduction) {
  const std::vector<PlotSegment> segments = reduceForPlot(readings(100'000, 5.0, GetParam().changed),
                                                          EntryKind::Position, hundredColumns, rawLimit);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_LE(segments[0].size(), 400u);
  for (const PlotPoint& point : GetParam().kept)
    EXPECT_TRUE(holds(segments, point)) << ::testing::PrintToString(point);
  EXPECT_EQ(segments[0].front().atMs, at(0, 0).atMs);
  EXPECT_EQ(segments[0].back().atMs, at(99'999, 0).atMs);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, KeptTest,
    ::testing::Values(KeptCase{"FlatLineKeepsFirstAndLast", {}, {at(0, 5.0), at(99'999, 5.0)}},
                      KeptCase{"LoneSpikeUp", {{54'321, 9.5}}, {at(54'321, 9.5)}},
                      KeptCase{"LoneSpikeDown", {{12'345, 0.5}}, {at(12'345, 0.5)}},
                      KeptCase{"SpikeOnTheFirstReading", {{0, -1.0}}, {at(0, -1.0)}},
                      KeptCase{"SpikeOnTheLastReading", {{99'999, 7.0}}, {at(99'999, 7.0)}},
                      KeptCase{"SpikeUpAndDownInOneColumn",
                               {{40'100, 8.0}, {40'900, 2.0}},
                               {at(40'100, 8.0), at(40'900, 2.0)}}),
    [](const auto& info) { return info.param.name; });

// A step from 5 to 6 inside a column: the line reaches 6 at the reading where it stepped and stays there.
TEST(PlotReductionTest, AStepSurvives) {
  Ring<Entry> ring(70'000);
  for (long i = 0; i < 100'000; ++i)
    ring.push(Entry{base + std::chrono::seconds{i}, i < 30'500 ? 5.0 : 6.0, EntryKind::Position});
  const std::vector<PlotSegment> segments =
      reduceForPlot(ring, EntryKind::Position, hundredColumns, rawLimit);
  ASSERT_EQ(segments.size(), 1u);
  // The ring kept the newest 70,000: the step at 30,500 is 500 s into its first column.
  EXPECT_EQ(segments[0].front(), at(30'000, 5.0));
  EXPECT_TRUE(holds(segments, at(30'500, 6.0)));
  for (const PlotPoint& point : segments[0])
    EXPECT_EQ(point.value, point.atMs < at(30'500, 0).atMs ? 5.0 : 6.0);
}

// Fewer readings than the raw limit, however they bunch in one column: every one, as read.
TEST(PlotReductionTest, AFewReadingsAreAllDrawn) {
  Ring<Entry> ring(100);
  const std::vector<double> values{3.0, 3.2, 2.9, 3.1, 3.05, 3.3, 2.8};
  for (std::size_t i = 0; i < values.size(); ++i)
    ring.push(Entry{base + std::chrono::milliseconds{i}, values[i], EntryKind::Position});
  const PlotColumns columns = columnsOver(baseMs, baseMs + 60'000, 1000);
  EXPECT_EQ(reduceForPlot(ring, EntryKind::Position, columns, rawLimit),
            (std::vector<PlotSegment>{{{baseMs, 3.0},
                                       {baseMs + 1, 3.2},
                                       {baseMs + 2, 2.9},
                                       {baseMs + 3, 3.1},
                                       {baseMs + 4, 3.05},
                                       {baseMs + 5, 3.3},
                                       {baseMs + 6, 2.8}}}));
  // The same seven in one column past the raw limit: first, lowest, highest and last.
  EXPECT_EQ(reduceForPlot(ring, EntryKind::Position, columns, 6),
            (std::vector<PlotSegment>{{{baseMs, 3.0}, {baseMs + 5, 3.3}, {baseMs + 6, 2.8}}}));
}

TEST(PlotReductionTest, NothingToDraw) {
  const PlotColumns columns = columnsOver(baseMs, baseMs + 60'000, 1000);
  EXPECT_TRUE(reduceForPlot(Ring<Entry>(10), EntryKind::Position, columns, rawLimit).empty());
  // Readings of other values and events only.
  Ring<Entry> ring(10);
  ring.push(Entry{base, 12.0, EntryKind::Temperature});
  ring.push(Entry{base + 1s, 0, EntryKind::LineLost});
  ring.push(Entry{base + 2s, 0, EntryKind::Move});
  EXPECT_TRUE(reduceForPlot(ring, EntryKind::Position, columns, rawLimit).empty());
}

// A ring that has wrapped begins with its oldest entry kept, wherever that lies in its storage.
TEST(PlotReductionTest, AWrappedRingIsDrawnOldestFirst) {
  Ring<Entry> ring(5);
  for (long i = 0; i < 13; ++i)
    ring.push(Entry{base + std::chrono::seconds{i}, static_cast<double>(i), EntryKind::Position});
  const PlotColumns columns = columnsOver(baseMs, baseMs + 60'000, 1000);
  EXPECT_EQ(reduceForPlot(ring, EntryKind::Position, columns, rawLimit),
            (std::vector<PlotSegment>{{at(8, 8), at(9, 9), at(10, 10), at(11, 11), at(12, 12)}}));
}

// A lost line, a silent controller or a new connection parts the line; other events do not.
TEST(PlotReductionTest, GapsPartTheLine) {
  Ring<Entry> ring(20);
  ring.push(Entry{base, 1.0, EntryKind::Position});
  ring.push(Entry{base + 1s, 0, EntryKind::Move});
  ring.push(Entry{base + 2s, 2.0, EntryKind::Position});
  ring.push(Entry{base + 3s, 0, EntryKind::NotAnswering});
  ring.push(Entry{base + 4s, 0, EntryKind::Connected});
  ring.push(Entry{base + 5s, 3.0, EntryKind::Position});
  ring.push(Entry{base + 6s, 0, EntryKind::LineLost});
  const PlotColumns columns = columnsOver(baseMs, baseMs + 60'000, 1000);
  EXPECT_EQ(reduceForPlot(ring, EntryKind::Position, columns, rawLimit),
            (std::vector<PlotSegment>{{at(0, 1.0), at(2, 2.0)}, {at(5, 3.0)}}));
}

// Zoomed into [10 s, 20 s]: the line comes in from the last reading before and goes out to the first
// after; a segment wholly outside draws nothing.
TEST(PlotReductionTest, OnlyTheNeighboursOutsideTheColumnsAreKept) {
  Ring<Entry> ring(100);
  ring.push(Entry{base, 0.5, EntryKind::Position});
  ring.push(Entry{base + 1s, 0, EntryKind::LineLost});
  for (long i = 2; i <= 30; ++i)
    ring.push(Entry{base + std::chrono::seconds{i}, static_cast<double>(i), EntryKind::Position});
  ring.push(Entry{base + 31s, 0, EntryKind::LineLost});
  ring.push(Entry{base + 32s, 0.5, EntryKind::Position});
  PlotReduction reduction(columnsOver(baseMs + 10'000, baseMs + 20'000, 1000), rawLimit);
  for (std::size_t i = 0; i < ring.size(); ++i) feedEntry(reduction, ring[i], EntryKind::Position);
  PlotSegment expected{at(9, 9)};
  for (long i = 10; i <= 21; ++i) expected.push_back(at(i, static_cast<double>(i)));
  EXPECT_EQ(reduction.segments(), std::vector<PlotSegment>{expected});
  EXPECT_TRUE(reduction.pastEnd());
}

// However the readings fall, no column holds more than four points of a line.
TEST(PlotReductionTest, AColumnHoldsAtMostFourPointsOfALine) {
  Ring<Entry> ring(65'536);
  for (long i = 0; i < 65'536; ++i) {
    const double wobble = static_cast<double>((i * 7919) % 1000) / 1000;
    ring.push(Entry{base + std::chrono::milliseconds{i * 1500}, wobble, EntryKind::Position});
  }
  const PlotColumns columns = columnsOver(baseMs, baseMs + 65'535 * 1500, 1000);
  const std::vector<PlotSegment> segments = reduceForPlot(ring, EntryKind::Position, columns, 4000);
  EXPECT_LE(pointCount(segments), 4000u);
  EXPECT_GT(pointCount(segments),
            3000u);  // every column has its lowest and highest apart from first and last
  std::vector<int> perColumn(1000);
  for (const PlotPoint& point : segments.at(0))
    ++perColumn.at(static_cast<std::size_t>((point.atMs - baseMs) / columns.widthMs));
  EXPECT_EQ(*std::max_element(perColumn.begin(), perColumn.end()), 4);
}

// Fed one reading at a time, the line changes only at its end: a plot that takes it anew from the
// change on is the same as the whole line.
TEST(PlotReductionTest, AReadingChangesOnlyTheEndOfTheLine) {
  PlotReduction reduction(hundredColumns, rawLimit);
  std::vector<PlotSegment> mirror;
  std::size_t furthestBack = 0;  // how far from the end of the line a change reached
  for (long i = 0; i < 20'000; ++i) {
    if (i == 15'000) reduction.breakLine();
    reduction.add(at(i, static_cast<double>((i * 37) % 101)));
    const std::optional<PlotReduction::Change> change = reduction.takeChange();
    ASSERT_TRUE(change.has_value()) << i;
    const std::vector<PlotSegment>& line = reduction.segments();
    if (i > static_cast<long>(rawLimit)) {
      ASSERT_EQ(change->segment, line.size() - 1) << i;
      furthestBack = std::max(furthestBack, line.back().size() - change->point);
    }
    mirror.resize(line.size());
    for (std::size_t s = change->segment; s < line.size(); ++s) {
      const std::size_t from = s == change->segment ? change->point : 0;
      mirror[s].resize(from);
      mirror[s].insert(mirror[s].end(), line[s].begin() + static_cast<std::ptrdiff_t>(from), line[s].end());
    }
    ASSERT_EQ(mirror, line) << i;
  }
  EXPECT_LE(furthestBack, pointsPerColumn);
  EXPECT_EQ(reduction.takeChange(), std::nullopt);  // nothing new, nothing to take
}

// Past the raw limit the whole line is reduced at once, and told as changed from its start.
TEST(PlotReductionTest, PassingTheRawLimitReducesTheWholeLine) {
  PlotReduction reduction(columnsOver(baseMs, baseMs + 10'000, 2), 5);
  for (long i = 0; i < 5; ++i) reduction.add(at(i, static_cast<double>(i % 2)));
  reduction.takeChange();
  EXPECT_EQ(reduction.segments().at(0).size(), 5u);
  reduction.add(at(6, 0.5));
  EXPECT_EQ(reduction.takeChange(), (PlotReduction::Change{0, 0}));
  // Column 0 is [0, 5001 ms): 0, 1, 0, 1, 0 give first, highest and last; 0.5 at 6 s opens column 1.
  EXPECT_EQ(reduction.segments(), (std::vector<PlotSegment>{{at(0, 0), at(1, 1), at(4, 0), at(6, 0.5)}}));
}

}  // namespace
}  // namespace merovan::history
