// The controller's transmit side: replies leave whole or one character at a time, with stray
// characters between them when the line is noisy. Driven by simulated time only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "seeded_random.h"

namespace merovan::sim {

class LineOutput {
 public:
  /// `characterInterval` 0 sends at once; `garbagePerSecond` 0 keeps the line clean.
  LineOutput(std::chrono::milliseconds characterInterval, int garbagePerSecond, std::uint32_t seed);

  /// Queues a frame behind whatever waits; stray characters come only while nothing waits, so they
  /// never land inside a frame.
  void send(std::string_view frame);

  void advance(std::chrono::milliseconds elapsed);

  /// The characters that have left the controller since the last call, in order.
  std::string takeSent();

  /// How long until the next character leaves, or std::nullopt when none will without new input.
  std::optional<std::chrono::milliseconds> untilNextCharacter() const;

 private:
  void advanceOneMillisecond();
  void release();

  std::chrono::milliseconds characterInterval_;
  std::optional<std::chrono::milliseconds> garbageInterval_;
  SeededRandom random_;
  std::chrono::milliseconds sinceCharacter_;  // time since the last paced character left
  std::chrono::milliseconds sinceGarbage_{0};
  std::string queued_;
  std::string sent_;
};

}  // namespace merovan::sim
