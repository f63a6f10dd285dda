// A held settings record turned into the panel's units for a write, and into the frames that carry it.
#include "codec/controller_settings.h"

#include "codec/frames.h"

namespace merovan::codec {

// The gear ratio is in hundredths of a millimetre per step, so dividing by 100 gives millimetres:
// the factory 14323 steps at 0.2094 make about 29.99 mm.
double maxTripMm(const ControllerSettings& settings) {
  const double ratio = gearRatioInUse(settings.gearRatioHundredThousandths / gearRatioFieldScale);
  return settings.maxTravelSteps * ratio / 100;
}

// A held gear ratio of zero stays zero here, while the max trip beside it is worked out with the
// replacement ratio. The floating-point divisor keeps the fraction: 100 thousandths become 0.1.
BurstSettings burstSettingsFor(const ControllerSettings& settings) {
  return {.modelIndex = settings.modelIndex,
          .coefficient = settings.coefficientThousandths / 1000.0,
          .compensationOn = settings.compensationOn,
          .gearRatio = settings.gearRatioHundredThousandths / gearRatioFieldScale,
          .maxTripMm = maxTripMm(settings),
          .slewRate = settings.slewRate,
          .accelRamp = settings.accelRamp,
          .sampleSetting = settings.sampleSetting,
          .description = settings.description};
}

// Built from the held integers, not from burstSettingsFor, so no rounding through millimetres can
// change a digit. A frame's place in the array tells which setting it carries.
std::array<std::string, settingFrameCount> heldSettingFrames(const ControllerSettings& settings) {
  return {tempCompFrame(settings.modelIndex, settings.coefficientThousandths, settings.compensationOn),
          gearRatioFrame(settings.gearRatioHundredThousandths),
          maxTravelFrame(settings.maxTravelSteps),
          slewRateFrame(static_cast<std::uint64_t>(settings.slewRate)),
          accelRampFrame(static_cast<std::uint64_t>(settings.accelRamp)),
          tempSamplesFrame(settings.sampleSetting),
          descriptionFrame(settings.description)};
}

}  // namespace merovan::codec
