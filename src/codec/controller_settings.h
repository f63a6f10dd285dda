// What a controller holds, in the units of its fields; the values a formatted controller holds; and the
// write that sends a held record back as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "codec/settings_burst.h"

namespace merovan::codec {

// What a controller holds once it has been formatted: the program writes these when a reply cannot be
// read, and a controller that has never been set up reports them.
inline constexpr std::uint32_t factoryMaxTravelSteps = 14'323;
inline constexpr std::uint32_t factoryGearRatioHundredThousandths = 20'940;
inline constexpr std::uint32_t factoryCoefficientThousandths = 100;
inline constexpr int factoryModelIndex = 1;

/// Every setting a controller keeps, as its fields carry it. The motion profile and the sample setting
/// start at the lowest of their ranges and the description empty, until the controller tells otherwise.
struct ControllerSettings {
  int modelIndex = factoryModelIndex;  ///< 0 to 4: "Pellan A" to "Pellan D", "Custom"
  std::uint32_t coefficientThousandths = factoryCoefficientThousandths;  ///< thousandths of a mm per degree C
  bool compensationOn = false;
  /// Hundredths of a millimetre per step, x 100000.
  std::uint32_t gearRatioHundredThousandths = factoryGearRatioHundredThousandths;
  std::uint32_t maxTravelSteps = factoryMaxTravelSteps;  ///< upper limit of motion
  int slewRate = lowestSlewRate;                         ///< full-speed step period in microseconds
  int accelRamp = lowestAccelRamp;                       ///< acceleration in steps per second squared
  int sampleSetting = 0;      ///< 0 to 3: the sensor averages 16, 32, 64 or 128 samples
  std::string description{};  ///< the line's bytes

  bool operator==(const ControllerSettings&) const = default;
};

/// The max trip the held maximum travel stands for at the held gear ratio (the replacement for zero).
double maxTripMm(const ControllerSettings& settings);

/// The settings as a panel showing `settings` would write them: every value in the panel's units, the
/// max trip as the held travel gives it.
BurstSettings burstSettingsFor(const ControllerSettings& settings);

/// The burst's frames, in its order, that carry exactly what `settings` holds (a gear ratio of zero as
/// zero, the maximum travel in steps, the description's bytes as they are): after a write, a frame that
/// differs from the one sent names a setting the controller did not take.
std::array<std::string, settingFrameCount> heldSettingFrames(const ControllerSettings& settings);

}  // namespace merovan::codec
