// The lowest and highest of a run of readings whose oldest ones leave it, kept as they come.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>

namespace merovan::history {

/// Readings are added in time order and dropped from the oldest end. Each one is looked at a few times
/// at most, however long the run: the lowest and highest are those of every reading still in it.
class SlidingExtent {
 public:
  void add(std::int64_t atMs, double value);
  /// Readings taken before `atMs` leave the run.
  void dropBefore(std::int64_t atMs);

  bool empty() const { return lowest_.empty(); }
  double lowest() const { return lowest_.front().value; }
  double highest() const { return highest_.front().value; }

 private:
  struct Reading {
    std::int64_t atMs = 0;
    double value = 0;
  };
  // Each holds the readings that may still become its extreme once the older ones leave: the lowest
  // ones rising from front to back, the highest ones falling.
  std::deque<Reading> lowest_;
  std::deque<Reading> highest_;
};

}  // namespace merovan::history
