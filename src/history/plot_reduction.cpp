// One value's readings reduced to what a plot of a span of time can show: per column, the first, lowest,
// highest and last reading, so that no peak or step is lost however many readings a column holds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/plot_reduction.h"

#include <algorithm>
#include <array>
#include <utility>

namespace merovan::history {

PlotColumns columnsOver(std::int64_t fromMs, std::int64_t toMs, std::int64_t columns) {
  const std::int64_t count = std::max<std::int64_t>(columns, 1);
  // One more than the even share, so that toMs itself falls in the last column.
  return PlotColumns{fromMs, (std::max(toMs, fromMs) - fromMs) / count + 1, count};
}

PlotReduction::PlotReduction(PlotColumns columns, std::size_t rawLimit)
    : columns_(columns), rawLimit_(rawLimit) {
  columns_.widthMs = std::max<std::int64_t>(columns_.widthMs, 1);
  columns_.count = std::max<std::int64_t>(columns_.count, 1);
}

// Before the columns: -1; after them: count.
std::int64_t PlotReduction::columnOf(std::int64_t atMs) const {
  if (atMs < columns_.fromMs) return -1;
  if (atMs >= columns_.endMs()) return columns_.count;
  return (atMs - columns_.fromMs) / columns_.widthMs;
}

void PlotReduction::breakLine() {
  // A segment that never came into the columns draws nothing there.
  if (lineOpen_ && column_ && column_->index < 0 && segments_.back().size() == 1) {
    segments_.pop_back();
    noteChange(segments_.size(), 0);
  }
  lineOpen_ = false;
  column_.reset();
}

void PlotReduction::add(PlotPoint point) {
  const std::int64_t index = columnOf(point.atMs);
  const bool within = index >= 0 && index < columns_.count;
  if (index >= columns_.count) pastEnd_ = true;
  if (!lineOpen_) {
    if (index >= columns_.count) return;  // a segment that begins after the columns is not in them
    segments_.emplace_back();
    lineOpen_ = true;
  }
  if (column_ && index == column_->index) {
    if (!within) {
      // Before the columns the latest reading leads the line in; after them the first leads it out.
      if (index < 0) {
        segments_.back().back() = point;
        noteChange(segments_.size() - 1, segments_.back().size() - 1);
      }
      return;
    }
    if (reduced_) {
      mergeIntoColumn(point);
      return;
    }
  }
  startColumn(index, point);
  if (within && !reduced_ && ++pointsWithin_ > rawLimit_) reduceAll();
}

void PlotReduction::startColumn(std::int64_t index, PlotPoint point) {
  PlotSegment& segment = segments_.back();
  const std::uint64_t seen = seen_++;
  column_ = OpenColumn{index, segment.size(), point, point, point, point, seen, seen, seen, seen};
  segment.push_back(point);
  noteChange(segments_.size() - 1, segment.size() - 1);
}

// The column's points are taken anew and only the ones that differ from before are replaced.
void PlotReduction::mergeIntoColumn(PlotPoint point) {
  OpenColumn& column = *column_;
  const PlotSegment before = columnPoints();
  const std::uint64_t seen = seen_++;
  if (point.value < column.lowest.value) {
    column.lowest = point;
    column.lowestSeen = seen;
  }
  if (point.value > column.highest.value) {
    column.highest = point;
    column.highestSeen = seen;
  }
  column.last = point;
  column.lastSeen = seen;
  const PlotSegment after = columnPoints();
  const auto differs = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
  const auto same = static_cast<std::size_t>(differs.second - after.begin());
  PlotSegment& segment = segments_.back();
  segment.resize(column.start + same);
  segment.insert(segment.end(), differs.second, after.end());
  noteChange(segments_.size() - 1, column.start + same);
}

// The kept readings in the order they came, each once.
PlotSegment PlotReduction::columnPoints() const {
  const OpenColumn& column = *column_;
  std::array<std::pair<std::uint64_t, PlotPoint>, pointsPerColumn> kept{{{column.firstSeen, column.first},
                                                                         {column.lowestSeen, column.lowest},
                                                                         {column.highestSeen, column.highest},
                                                                         {column.lastSeen, column.last}}};
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  PlotSegment points;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i == 0 || kept[i].first != kept[i - 1].first) points.push_back(kept[i].second);
  }
  return points;
}

// Past the raw limit the readings kept so far are fed again, now column by column.
void PlotReduction::reduceAll() {
  std::vector<PlotSegment> raw = std::exchange(segments_, {});
  reduced_ = true;
  lineOpen_ = false;
  column_.reset();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (i > 0) breakLine();
    for (const PlotPoint& point : raw[i]) add(point);
  }
  change_ = Change{0, 0};
}

void PlotReduction::noteChange(std::size_t segment, std::size_t point) {
  if (!change_ || segment < change_->segment || (segment == change_->segment && point < change_->point))
    change_ = Change{segment, point};
}

std::optional<PlotReduction::Change> PlotReduction::takeChange() {
  return std::exchange(change_, std::nullopt);
}

void feedEntry(PlotReduction& reduction, const Entry& entry, EntryKind kind) {
  if (entry.kind == kind) {
    reduction.add(PlotPoint{entry.at.time_since_epoch().count(), entry.value});
  } else if (startsGap(entry.kind)) {
    reduction.breakLine();
  }
}

std::vector<PlotSegment> reduceForPlot(const Ring<Entry>& entries, EntryKind kind, PlotColumns columns,
                                       std::size_t rawLimit) {
  PlotReduction reduction(columns, rawLimit);
  for (std::size_t i = 0; i < entries.size(); ++i) feedEntry(reduction, entries[i], kind);
  return reduction.segments();
}

}  // namespace merovan::history
