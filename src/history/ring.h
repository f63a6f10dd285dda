// A ring of a fixed largest size: the newest entries are kept, the oldest dropped, in the order pushed.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace merovan::history {

/// Storage grows with what is pushed, up to `capacity` entries, and is never given back; from then on
/// each push overwrites the oldest entry. Index 0 is the oldest entry kept.
template <class T>
class Ring {
 public:
  explicit Ring(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  void push(const T& entry) {
    ++pushed_;
    if (entries_.size() < capacity_) {
      entries_.push_back(entry);
      return;
    }
    entries_[oldest_] = entry;
    oldest_ = (oldest_ + 1) % capacity_;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::size_t capacity() const { return capacity_; }
  /// Entries pushed since the ring was made, dropped ones too; it changes with every push, so a reader
  /// can tell whether anything came since it last looked.
  std::uint64_t pushed() const { return pushed_; }

  /// The entry `index` places after the oldest one kept.
  /// A subtraction rather than a remainder: a walk of a full ring calls this for each of its entries.
  const T& operator[](std::size_t index) const {
    const std::size_t at = oldest_ + index;
    return entries_[at < entries_.size() ? at : at - entries_.size()];
  }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[entries_.size() - 1]; }

 private:
  std::size_t capacity_;
  std::vector<T> entries_;
  std::size_t oldest_ = 0;  // where the oldest entry is, once the ring is full
  std::uint64_t pushed_ = 0;
};

}  // namespace merovan::history
