// What each setting write and the relative move ask for, once the frame grammar has checked their
// form. A write whose value lies outside its setting's range is refused and changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "controller_settings.h"

namespace merovan::sim {

/// The settings after write `code` with `payload` (already checked against the frame grammar), or
/// std::nullopt when the controller refuses its value.
std::optional<codec::ControllerSettings> applySettingWrite(const codec::ControllerSettings& settings,
                                                           char code, std::string_view payload);

/// The signed step count of a ":FA" payload (checked against the grammar): '2' moves up, '1' down.
std::int64_t moveByDistance(std::string_view payload);

/// A payload of digits only, as a number.
std::optional<std::int64_t> digitsValue(std::string_view digits);

}  // namespace merovan::sim
