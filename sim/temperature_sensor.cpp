// The controller's temperature probe.
#include "temperature_sensor.h"

#include <algorithm>
#include <cmath>

namespace merovan::sim {
namespace {

using namespace std::chrono_literals;

// Models the air as a start value plus linear drift plus a random wander, to which read adds
// noise. Only advance moves time on. Wander and noise draw from one generator, so extra readings
// change the later wander for the same seed.
constexpr auto wanderInterval = 1s;
constexpr double wanderStepC = 0.01;        // largest change of the air in one interval
constexpr double noiseOf16SamplesC = 0.08;  // largest reading error at the smallest average
constexpr double millisecondsPerHour = 3.6e6;

}  // namespace

TemperatureSensor::TemperatureSensor(const TemperatureSetup& setup, std::uint32_t seed)
    : setup_(setup), random_(seed) {}

void TemperatureSensor::advance(std::chrono::milliseconds elapsed) {
  // Comparing whole intervals before and after keeps the fractions: two calls of 600 ms make no
  // step, then one.
  const auto intervalsBefore = elapsed_ / wanderInterval;
  elapsed_ += elapsed;
  for (auto n = elapsed_ / wanderInterval - intervalsBefore; n > 0; --n)
    wander_ += wanderStepC * random_.symmetric();
}

double TemperatureSensor::airC() const {
  const double drift = setup_.driftCPerHour * static_cast<double>(elapsed_.count()) / millisecondsPerHour;
  return std::clamp(setup_.startC + drift + wander_, -temperatureLimitC, temperatureLimitC);
}

std::optional<double> TemperatureSensor::read(int sampleSetting) {
  if (!setup_.sensorPresent) return std::nullopt;
  // Setting 0 gives 1 and setting 3 gives 8, so the largest noise falls from 0.08 to about 0.028.
  const double samplesOver16 = std::pow(2.0, std::clamp(sampleSetting, 0, 3));
  const double noise = noiseOf16SamplesC / std::sqrt(samplesOver16) * random_.symmetric();
  return std::clamp(airC() + noise, -temperatureLimitC, temperatureLimitC);
}

}  // namespace merovan::sim
