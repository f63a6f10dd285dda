// What a simulated controller stores and reports: its settings, its identity, and the valid ranges.
#pragma once

#include <cstdint>
#include <string>

#include "codec/reply_forms.h"
#include "codec/settings_burst.h"

namespace merovan::sim {

// The controller takes each setting within the range the program writes it in, which the codec holds.
inline constexpr int lastModelIndex = codec::highestModelIndex;
inline constexpr int minSlewRate = codec::lowestSlewRate;
inline constexpr int maxSlewRate = codec::highestSlewRate;
inline constexpr int minAccelRamp = codec::lowestAccelRamp;
inline constexpr int maxAccelRamp = codec::highestAccelRamp;
inline constexpr int lastSampleSetting = codec::highestSampleSetting;
inline constexpr std::int64_t maxStepField = codec::mostMaxPositionSteps;         // seven digits
inline constexpr int maxGearRatioField = codec::mostGearRatioHundredThousandths;  // five digits
inline constexpr int maxCoefficientField = codec::mostCoefficientThousandths;     // three digits
inline constexpr std::size_t descriptionLength = codec::descriptionReply.data().width();
inline constexpr std::size_t identityLength = codec::identityReply.data().width();

/// The settings ":FFPOWER#" saves and the next run loads. Fresh values are those the program writes
/// when it formats a controller, with the motion profile in the middle of its ranges.
struct ControllerSettings {
  std::int64_t positionSteps = 7161;        ///< where the focuser stands, 0 to maxTravelSteps
  std::int64_t maxTravelSteps = 14323;      ///< upper limit of motion, in steps
  int gearRatioHundredThousandths = 20940;  ///< hundredths of a millimetre per step x 100000
  int coefficientThousandths = 100;         ///< compensation, thousandths of a mm per degree C
  bool compensationOn = false;
  int modelIndex = 1;                           ///< 0 to 4
  int slewRate = 500;                           ///< full-speed step period in microseconds, 350 to 1000
  int accelRamp = 2000;                         ///< acceleration in steps per second squared, 1500 to 3000
  int sampleSetting = 2;                        ///< 0 to 3: the sensor averages 16, 32, 64 or 128 samples
  std::string description = "Simulator      ";  ///< exactly 15 bytes

  bool operator==(const ControllerSettings&) const = default;
};

/// Who the controller says it is. Versions are three characters, dates two two-character parts.
struct ControllerIdentity {
  std::string hardwareVersion = "120";
  std::string hardwareDate = "0315";
  std::string firmwareVersion = "216";
  std::string firmwareDate = "2110";
  std::string identityCode = "MRVSIM000000";  ///< exactly 12 characters
};

/// Whether every field is within what the controller accepts and reports.
bool settingsAreValid(const ControllerSettings& settings);

/// Text cut or filled with spaces to exactly `length` bytes.
std::string fixedWidthText(std::string text, std::size_t length);

}  // namespace merovan::sim
