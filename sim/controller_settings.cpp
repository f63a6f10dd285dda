// The valid ranges of the stored settings.
#include "controller_settings.h"

namespace merovan::sim {

bool settingsAreValid(const ControllerSettings& settings) {
  return settings.maxTravelSteps >= 0 && settings.maxTravelSteps <= maxStepField &&
         settings.positionSteps >= 0 && settings.positionSteps <= settings.maxTravelSteps &&
         settings.gearRatioHundredThousandths >= 0 &&
         settings.gearRatioHundredThousandths <= maxGearRatioField && settings.coefficientThousandths >= 0 &&
         settings.coefficientThousandths <= maxCoefficientField && settings.modelIndex >= 0 &&
         settings.modelIndex <= lastModelIndex && settings.slewRate >= minSlewRate &&
         settings.slewRate <= maxSlewRate && settings.accelRamp >= minAccelRamp &&
         settings.accelRamp <= maxAccelRamp && settings.sampleSetting >= 0 &&
         settings.sampleSetting <= lastSampleSetting && settings.description.size() == descriptionLength;
}

std::string fixedWidthText(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

}  // namespace merovan::sim
