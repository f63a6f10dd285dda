// The setting writes and the numbers of the motion commands.
#include "settings_writes.h"

#include <string>

#include "codec/reply_forms.h"
#include "number_text.h"

namespace merovan::sim {
namespace {

constexpr char moveUpDirection = '2';

bool within(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// The grammar has already checked the model digit (0 to 4) and the flag ('2' or '0').
ControllerSettings tempCompWrite(ControllerSettings settings, std::string_view payload) {
  settings.modelIndex = payload[0] - '0';
  settings.coefficientThousandths = static_cast<int>(digitsValue(payload.substr(1, 3)).value_or(0));
  settings.compensationOn = payload[4] == codec::compensationFlagDigit(true);
  return settings;
}

// A write of one number into `field`, accepted within low..high.
template <typename Number>
std::optional<ControllerSettings> numberWrite(ControllerSettings settings, Number ControllerSettings::*field,
                                              std::optional<std::int64_t> value, std::int64_t low,
                                              std::int64_t high) {
  if (!value || !within(*value, low, high)) return std::nullopt;
  settings.*field = static_cast<Number>(*value);
  return settings;
}

}  // namespace

bool isSettingWrite(char code) {
  return std::string_view("0DCghlm").find(code) != std::string_view::npos;
}

std::optional<ControllerSettings> applySettingWrite(const ControllerSettings& settings, char code,
                                                    std::string_view payload) {
  switch (code) {
    case '0':
      return tempCompWrite(settings, payload);
    case 'D':
      return numberWrite(settings, &ControllerSettings::gearRatioHundredThousandths, digitsValue(payload), 0,
                         maxGearRatioField);
    case 'C':
      return numberWrite(settings, &ControllerSettings::maxTravelSteps, digitsValue(payload), 0,
                         maxStepField);
    case 'g':
      return numberWrite(settings, &ControllerSettings::slewRate, digitsValue(payload), minSlewRate,
                         maxSlewRate);
    case 'h':
      return numberWrite(settings, &ControllerSettings::accelRamp, digitsValue(payload), minAccelRamp,
                         maxAccelRamp);
    case 'l':
      return numberWrite(settings, &ControllerSettings::sampleSetting, digitsValue(payload.substr(0, 1)), 0,
                         lastSampleSetting);
    case 'm': {
      auto updated = settings;
      updated.description = fixedWidthText(std::string(payload), descriptionLength);
      return updated;
    }
    default:
      return std::nullopt;
  }
}

std::int64_t moveByDistance(std::string_view payload) {
  const auto steps = digitsValue(payload.substr(1)).value_or(0);
  return payload.front() == moveUpDirection ? steps : -steps;
}

std::optional<std::int64_t> digitsValue(std::string_view digits) {
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return parseWholeNumber<std::int64_t>(digits);
}

}  // namespace merovan::sim
