// One value's readings reduced to what a plot of a span of time can show: per column, the first, lowest,
// highest and last reading, so that no peak or step is lost however many readings a column holds.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "history/history_entry.h"
#include "history/ring.h"

namespace merovan::history {

/// A reading as the plot draws it: milliseconds since 1970 UTC and its value.
struct PlotPoint {
  std::int64_t atMs = 0;
  double value = 0;

  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

/// A line of readings with no gap in it.
using PlotSegment = std::vector<PlotPoint>;

/// Columns of equal width from `fromMs` on: column i holds [fromMs + i * widthMs, fromMs + (i+1) * widthMs).
struct PlotColumns {
  std::int64_t fromMs = 0;
  std::int64_t widthMs = 1;
  std::int64_t count = 1;

  std::int64_t endMs() const { return fromMs + widthMs * count; }
};

/// The first, lowest, highest and last reading of a column: the line through them in time order reaches
/// every extreme the raw readings reach within it.
inline constexpr std::size_t pointsPerColumn = 4;

/// `columns` columns as narrow as they can be while [fromMs, toMs] lies within them.
PlotColumns columnsOver(std::int64_t fromMs, std::int64_t toMs, std::int64_t columns);

/// Fed one value's readings and gaps in time order, it keeps the line a plot of its columns draws. While
/// the readings within the columns number no more than `rawLimit`, every one is kept; past that, each
/// column keeps at most pointsPerColumn of each segment. Before the first column only the latest reading
/// of a segment is kept and after the last column only the first, so that a line leaves the span shown
/// toward its neighbour. A reading only ever changes the end of the last segment, which `takeChange`
/// tells, so that a plot can follow without being built anew.
class PlotReduction {
 public:
  PlotReduction(PlotColumns columns, std::size_t rawLimit);

  /// A gap: the next reading starts a new segment.
  void breakLine();
  void add(PlotPoint point);

  const std::vector<PlotSegment>& segments() const { return segments_; }
  const PlotColumns& columns() const { return columns_; }
  /// Whether a reading came after the last column.
  bool pastEnd() const { return pastEnd_; }

  /// The earliest place that changed since the last call: segments before `segment` and the points of
  /// `segment` before `point` are as they were; everything from there on is to be taken anew.
  struct Change {
    std::size_t segment = 0;
    std::size_t point = 0;
    friend bool operator==(const Change&, const Change&) = default;
  };
  std::optional<Change> takeChange();

 private:
  // The last column of the open segment, with the order in which its kept readings came.
  struct OpenColumn {
    std::int64_t index = 0;
    std::size_t start = 0;  // where its points begin in the segment
    PlotPoint first, lowest, highest, last;
    std::uint64_t firstSeen = 0, lowestSeen = 0, highestSeen = 0, lastSeen = 0;
  };

  std::int64_t columnOf(std::int64_t atMs) const;
  void startColumn(std::int64_t index, PlotPoint point);
  void mergeIntoColumn(PlotPoint point);
  PlotSegment columnPoints() const;
  void reduceAll();
  void noteChange(std::size_t segment, std::size_t point);

  PlotColumns columns_;
  std::size_t rawLimit_;
  bool reduced_ = false;
  std::vector<PlotSegment> segments_;
  bool lineOpen_ = false;
  std::optional<OpenColumn> column_;
  std::size_t pointsWithin_ = 0;  // readings kept inside the columns
  std::uint64_t seen_ = 0;
  bool pastEnd_ = false;
  std::optional<Change> change_;
};

/// Feeds one entry of a history to the reduction of the readings of `kind`: a reading of that kind is
/// added, an event that starts a gap breaks the line, anything else is passed over.
void feedEntry(PlotReduction& reduction, const Entry& entry, EntryKind kind);

/// The segments of the readings of `kind` in `entries`, reduced to `columns`.
std::vector<PlotSegment> reduceForPlot(const Ring<Entry>& entries, EntryKind kind, PlotColumns columns,
                                       std::size_t rawLimit);

}  // namespace merovan::history
