// A held settings record turned into the panel's units for a write.
#include "codec/controller_settings.h"

namespace merovan::codec {

double maxTripMm(const ControllerSettings& settings) {
  const double ratio = gearRatioInUse(settings.gearRatioHundredThousandths / 100'000.0);
  return settings.maxTravelSteps * ratio / 100;
}

BurstSettings burstSettingsFor(const ControllerSettings& settings) {
  return {.modelIndex = settings.modelIndex,
          .coefficient = settings.coefficientThousandths / 1000.0,
          .compensationOn = settings.compensationOn,
          .gearRatio = settings.gearRatioHundredThousandths / 100'000.0,
          .maxTripMm = maxTripMm(settings),
          .slewRate = settings.slewRate,
          .accelRamp = settings.accelRamp,
          .sampleSetting = settings.sampleSetting,
          .description = settings.description};
}

}  // namespace merovan::codec
