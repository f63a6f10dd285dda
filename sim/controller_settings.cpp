// The valid ranges of the stored settings and position.
#include "controller_settings.h"

namespace merovan::sim {

namespace {

// Checks a stored state field by field against inclusive limits, and brings text to the exact
// width that a reply field needs.
bool within(std::int64_t value, std::int64_t lowest, std::int64_t highest) {
  return value >= lowest && value <= highest;
}

}  // namespace

bool stateIsValid(const ControllerState& state) {
  const codec::ControllerSettings& s = state.settings;
  // The position is held against this state's own maximum travel, not the general limit: with a
  // maximum of 5000, position 5001 makes the state invalid.
  return within(s.maxTravelSteps, 0, maxStepField) && within(state.positionSteps, 0, s.maxTravelSteps) &&
         within(s.gearRatioHundredThousandths, 0, maxGearRatioField) &&
         within(s.coefficientThousandths, 0, maxCoefficientField) &&
         within(s.modelIndex, 0, lastModelIndex) && within(s.slewRate, minSlewRate, maxSlewRate) &&
         within(s.accelRamp, minAccelRamp, maxAccelRamp) && within(s.sampleSetting, 0, lastSampleSetting) &&
         s.description.size() == descriptionLength;
}

std::string fixedWidthText(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

}  // namespace merovan::sim
