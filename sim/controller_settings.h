// What a simulated controller stores and reports: its settings and position, its identity, and the valid
// ranges.
#pragma once

#include <cstdint>
#include <string>

#include "codec/controller_settings.h"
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

/// A fresh controller's settings: the factory defaults the program writes when it formats a controller,
/// with the motion profile in the middle of its ranges and a description that names the simulator.
inline codec::ControllerSettings freshSettings() {
  return {.slewRate = 500, .accelRamp = 2000, .sampleSetting = 2, .description = "Simulator      "};
}

/// What ":FFPOWER#" saves and the next run loads: the settings and where the focuser stands.
struct ControllerState {
  std::int64_t positionSteps = 7161;  ///< 0 to the maximum travel
  codec::ControllerSettings settings = freshSettings();

  bool operator==(const ControllerState&) const = default;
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
bool stateIsValid(const ControllerState& state);

/// Text cut or filled with spaces to exactly `length` bytes.
std::string fixedWidthText(std::string text, std::size_t length);

}  // namespace merovan::sim
