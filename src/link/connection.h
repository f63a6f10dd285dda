// Connecting and disconnecting a unit: the connect button, the open-failure and time-out paths.
#pragma once

#include <chrono>
#include <string>

#include "unit/unit.h"

namespace merovan::link {

/// The connect time-out timer's period, set when the window builds the unit.
inline constexpr std::chrono::milliseconds connectTimeout{5000};
inline constexpr std::chrono::milliseconds identityRequestPause{100};
inline constexpr std::chrono::milliseconds saveCommandPause{1000};

inline constexpr const char* selectAnotherPortMessage = "Please select another Virtual COM Port";

/// The connect button: exactly "Connect" connects, any other caption disconnects.
void onConnectButtonClicked(unit::Unit& unit);
/// The connect time-out ran out: nothing answered on the port.
void onConnectTimeout(unit::Unit& unit);

/// The question asked before a unit's modified settings are saved in its controller.
std::string saveQuestion(const unit::Unit& unit);

}  // namespace merovan::link
