// The controller's temperature probe: the air drifts slowly and wanders, each reading adds sensor noise.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "seeded_random.h"

namespace merovan::sim {

struct TemperatureSetup {
  double startC = 12.0;
  double driftCPerHour = -0.6;  ///< nights cool down
  bool sensorPresent = true;
};

/// Readings stay within what four digits of hundredths hold.
inline constexpr double temperatureLimitC = 99.99;

class TemperatureSensor {
 public:
  TemperatureSensor(const TemperatureSetup& setup, std::uint32_t seed);

  void advance(std::chrono::milliseconds elapsed);

  /// The air temperature without sensor noise; what compensation follows.
  double airC() const;

  /// One reading averaged over 16, 32, 64 or 128 samples for `sampleSetting` 0 to 3, so the noise
  /// shrinks with more samples; std::nullopt without a sensor.
  std::optional<double> read(int sampleSetting);

 private:
  TemperatureSetup setup_;
  SeededRandom random_;
  std::chrono::milliseconds elapsed_{0};
  double wander_ = 0;
};

}  // namespace merovan::sim
