// The record of one focuser unit, and the unit indices that name the three units everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/flag.h"

namespace merovan::core {

/// Units are named by index 0, 1 and 2; tab k of the window shows unit k - 1.
using UnitIndex = int;
inline constexpr int unitCount = 3;
inline constexpr std::array<UnitIndex, unitCount> allUnits{0, 1, 2};

/// All fields start zero or empty.
struct FocuserUnit {
  /// Reply text since the last ':' from the controller, as received bytes; senders of frames with a
  /// payload also park the frame they send here.
  std::string rxBuffer;
  std::uint8_t readoutStep = 0;  ///< read-out countdown, 9 down to 0
  std::uint8_t pollStep = 0;     ///< polling countdown 4, 3, 2, then 4 again
  Flag modelClickEnabled = Flag::False;
  double temperatureC = 0;
  double gearRatio = 0;  ///< millimetres of travel per 100 motor steps
  double stepCount = 0;
  double positionMm = 0;
  double tCalStartPositionMm = 0;
  double tCalStartTemperatureC = 0;
  double tCoefficient = 0;  ///< millimetres per degree Celsius
  Flag paramsModified = Flag::False;
  Flag jogActive = Flag::False;
};

}  // namespace merovan::core
