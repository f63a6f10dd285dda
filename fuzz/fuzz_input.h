// Reading a fuzzer's input as a stream of small decisions: bytes, choices, lengths and texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace merovan::fuzz {

/// Every read is defined on an exhausted input too (it yields zeros and empty texts), so a target never
/// needs to check how much is left before it decides something; it stops when empty() says so.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::size_t left() const { return size_ - at_; }

  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }

  /// A whole number of `count` bytes (at most 4), the first the lowest.
  std::uint32_t number(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return value;
  }

  /// One of `count` choices (count > 0).
  std::size_t choice(std::size_t count) { return byte() % count; }

  /// Up to `most` bytes, as many as the next byte says.
  std::string piece(std::size_t most) {
    const std::size_t wanted = byte() % (most + 1);
    return bytes(wanted);
  }

  /// The next `count` bytes, fewer when the input ends.
  std::string bytes(std::size_t count) {
    const std::size_t taken = std::min(count, left());
    std::string text(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return text;
  }

  /// The rest of the input.
  std::string rest() { return bytes(left()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace merovan::fuzz
