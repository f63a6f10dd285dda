// The controller's transmit side.
#include "line_output.h"

#include <algorithm>
#include <utility>

namespace merovan::sim {
namespace {

using namespace std::chrono_literals;

// Printable noise without the two delimiters, so it falls between frames and no frame is forged.
char garbageCharacter(SeededRandom& random) {
  constexpr std::string_view alphabet =
      "!\"$%&'()*+,-./0123456789;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  return alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
}

}  // namespace

LineOutput::LineOutput(std::chrono::milliseconds characterInterval, int garbagePerSecond, std::uint32_t seed)
    : characterInterval_(characterInterval), random_(seed), sinceCharacter_(characterInterval) {
  if (garbagePerSecond > 0) garbageInterval_ = std::max(1000ms / garbagePerSecond, 1ms);
}

void LineOutput::send(std::string_view frame) {
  queued_.append(frame);
  release();
}

void LineOutput::advance(std::chrono::milliseconds elapsed) {
  for (auto left = elapsed.count(); left > 0; --left) advanceOneMillisecond();
}

std::string LineOutput::takeSent() {
  return std::exchange(sent_, {});
}

std::optional<std::chrono::milliseconds> LineOutput::untilNextCharacter() const {
  std::optional<std::chrono::milliseconds> next;
  if (!queued_.empty()) next = std::max(characterInterval_ - sinceCharacter_, 0ms);
  if (garbageInterval_) {
    const auto garbageDue = *garbageInterval_ - sinceGarbage_;
    next = next ? std::min(*next, garbageDue) : garbageDue;
  }
  return next;
}

void LineOutput::advanceOneMillisecond() {
  sinceCharacter_ += 1ms;
  if (garbageInterval_ && (sinceGarbage_ += 1ms) >= *garbageInterval_) {
    sinceGarbage_ = 0ms;
    // Noise that falls while a reply is still leaving is lost in it, so it never splits a frame and
    // never piles up behind slow replies.
    const char noise = garbageCharacter(random_);
    if (queued_.empty()) queued_ += noise;
  }
  release();
}

void LineOutput::release() {
  if (characterInterval_ == 0ms) {
    sent_ += std::exchange(queued_, {});
    return;
  }
  if (!queued_.empty() && sinceCharacter_ >= characterInterval_) {
    sent_ += queued_.front();
    queued_.erase(0, 1);
    sinceCharacter_ = 0ms;
  }
}

}  // namespace merovan::sim
