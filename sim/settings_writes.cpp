// The setting writes and the numbers of the motion commands.
#include "settings_writes.h"

#include <string>

#include "codec/frames.h"
#include "codec/reply_forms.h"
#include "number_text.h"

namespace merovan::sim {
namespace {

// Applies the controller's setting commands and reads the signed distance of a move.
// applySettingWrite picks the field and its range by command code and returns a changed copy,
// leaving the caller's settings alone; std::nullopt means the write was refused. Numbers pass
// through digitsValue, which accepts digits only.
bool within(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// The grammar has already checked the model digit (0 to 4) and the flag ('2' or '0').
codec::ControllerSettings tempCompWrite(codec::ControllerSettings settings, std::string_view payload) {
  // The payload is model, coefficient, flag: "20862" gives model 2, coefficient 86 and
  // compensation on. The reply to this setting uses another order, with the model last.
  settings.modelIndex = payload[0] - '0';
  settings.coefficientThousandths = static_cast<std::uint32_t>(digitsValue(payload.substr(1, 3)).value_or(0));
  settings.compensationOn = payload[4] == codec::compensationFlagDigit(true);
  return settings;
}

// A write of one number into `field`, accepted within low..high.
template <typename Number>
std::optional<codec::ControllerSettings> numberWrite(codec::ControllerSettings settings,
                                                     Number codec::ControllerSettings::*field,
                                                     std::optional<std::int64_t> value, std::int64_t low,
                                                     std::int64_t high) {
  // Both limits are included. The check comes before the cast, so the narrower field type gets
  // only a value within the limits.
  if (!value || !within(*value, low, high)) return std::nullopt;
  settings.*field = static_cast<Number>(*value);
  return settings;
}

}  // namespace

std::optional<codec::ControllerSettings> applySettingWrite(const codec::ControllerSettings& settings,
                                                           char code, std::string_view payload) {
  switch (code) {
    case codec::commandCodes::tempComp:
      // Has no refusal of its own; it relies on the payload having been checked and being at least
      // five characters long.
      return tempCompWrite(settings, payload);
    case codec::commandCodes::gearRatio:
      return numberWrite(settings, &codec::ControllerSettings::gearRatioHundredThousandths,
                         digitsValue(payload), 0, maxGearRatioField);
    case codec::commandCodes::maxTravel:
      return numberWrite(settings, &codec::ControllerSettings::maxTravelSteps, digitsValue(payload), 0,
                         maxStepField);
    case codec::commandCodes::slewRate:
      return numberWrite(settings, &codec::ControllerSettings::slewRate, digitsValue(payload), minSlewRate,
                         maxSlewRate);
    case codec::commandCodes::accelRamp:
      return numberWrite(settings, &codec::ControllerSettings::accelRamp, digitsValue(payload), minAccelRamp,
                         maxAccelRamp);
    case codec::commandCodes::tempSamples:
      // Only the first character counts; anything after it is ignored.
      return numberWrite(settings, &codec::ControllerSettings::sampleSetting,
                         digitsValue(payload.substr(0, 1)), 0, lastSampleSetting);
    case codec::commandCodes::description: {
      auto updated = settings;
      // Text is not refused for its content or length but brought to descriptionLength.
      updated.description = fixedWidthText(std::string(payload), descriptionLength);
      return updated;
    }
    default:
      // Codes that are not setting writes end here, with nothing changed.
      return std::nullopt;
  }
}

std::int64_t moveByDistance(std::string_view payload) {
  // The first character is the direction and the rest the step count, so the payload must not be
  // empty. A count that cannot be read becomes a move of 0 steps.
  const auto steps = digitsValue(payload.substr(1)).value_or(0);
  return payload.front() == codec::directionDigit(codec::Direction::Positive) ? steps : -steps;
}

std::optional<std::int64_t> digitsValue(std::string_view digits) {
  for (char c : digits) {
    // Needed because the parser would take a leading '-' for a signed type, and "-5" must not pass
    // as a number here.
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Empty text passes the loop and is turned down here, as is a number too large for 64 bits.
  return parseWholeNumber<std::int64_t>(digits);
}

}  // namespace merovan::sim
