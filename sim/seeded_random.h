// A seeded random source that gives the same sequence on every platform, so runs and tests repeat.
#pragma once

#include <cstdint>
#include <random>

namespace merovan::sim {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

  /// Uniform in [0, 1). Built from the engine's raw output: the standard fixes mt19937's sequence but
  /// not that of its distributions.
  double uniform() { return engine_() / 4294967296.0; }

  /// Uniform in [-1, 1).
  double symmetric() { return 2.0 * uniform() - 1.0; }

  /// Uniform whole number in [0, count).
  std::uint32_t below(std::uint32_t count) { return static_cast<std::uint32_t>(uniform() * count); }

 private:
  std::mt19937 engine_;
};

}  // namespace merovan::sim
