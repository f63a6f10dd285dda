// The lowest and highest of a run of readings whose oldest ones leave it, kept as they come.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/sliding_extent.h"

namespace merovan::history {

// A reading no lower than a newer one can never be the lowest again: it leaves before the newer one.
void SlidingExtent::add(std::int64_t atMs, double value) {
  while (!lowest_.empty() && lowest_.back().value >= value) lowest_.pop_back();
  lowest_.push_back(Reading{atMs, value});
  while (!highest_.empty() && highest_.back().value <= value) highest_.pop_back();
  highest_.push_back(Reading{atMs, value});
}

void SlidingExtent::dropBefore(std::int64_t atMs) {
  while (!lowest_.empty() && lowest_.front().atMs < atMs) lowest_.pop_front();
  while (!highest_.empty() && highest_.front().atMs < atMs) highest_.pop_front();
}

}  // namespace merovan::history
