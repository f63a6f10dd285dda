// The settings write's frames and field rules, as pure functions of the values.
#include "codec/settings_burst.h"

#include <cmath>

#include "codec/frames.h"
#include "core/number_rules.h"

namespace merovan::codec {

namespace {

// Turns setting values into the frames of a settings write. burstRefusal is to be asked first,
// because burstFrame and burstFrames build their text without testing the values again. The checks
// and the frames scale and round in the same way, so what was tested is what gets written. Nothing
// is kept between calls, so frames can be built one at a time.
bool fits(double scaled, double most) {
  // The sign is tested before rounding, so -0.0001 is refused although it would round to zero. The
  // upper limit is tested after rounding: a coefficient of 0.9994 gives 999 and fits, 0.9996 gives
  // 1000 and does not.
  return std::isfinite(scaled) && scaled >= 0 && core::roundHalfEven(scaled) <= most;
}

std::uint64_t wholeDigits(double value) {
  // Converting a negative or far too large double to an unsigned integer is undefined, so the
  // value must have passed its check before.
  return static_cast<std::uint64_t>(core::roundHalfEven(value));
}

}  // namespace

double gearRatioInUse(double gearRatio) {
  return gearRatio == 0 ? zeroGearRatioReplacement : gearRatio;
}

std::optional<double> writtenMaxTripMm(double maxTripMm) {
  const std::string whole = core::formatNumber(std::floor(std::fabs(maxTripMm)), '.');
  if (whole.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // Only three digits are kept: 1250.8 becomes "1250", then "250", and is written as 250 mm.
  return core::parseNumber(core::zeroFilled(whole, 3), '.');
}

bool coefficientFits(double coefficient) {
  return fits(coefficient * 1000, mostCoefficientThousandths);
}

bool gearRatioFits(double gearRatio) {
  return fits(gearRatio * gearRatioFieldScale, mostGearRatioHundredThousandths);
}

bool maxPositionFits(double writtenMaxTripMm, double gearRatioInUse) {
  // The ratio is in hundredths of a millimetre, hence the factor 100: 30 mm at 0.2094 is 14326.6,
  // written as 14327 steps. A tiny ratio can fit its own field and still fail here: 30 mm at
  // 0.0001 needs 30,000,000 steps.
  return fits(writtenMaxTripMm / gearRatioInUse * 100, mostMaxPositionSteps);
}

std::optional<BurstRefusal> burstRefusal(const BurstSettings& settings) {
  if (settings.modelIndex < 0 || settings.modelIndex > highestModelIndex) return BurstRefusal::ModelIndex;
  if (!coefficientFits(settings.coefficient)) return BurstRefusal::Coefficient;
  // The ratio is tested as given, so zero passes; the replacement comes in only for the maximum
  // position below.
  if (!gearRatioFits(settings.gearRatio)) return BurstRefusal::GearRatio;
  if (const auto steps = settings.maxTravelSteps) {
    if (*steps < 0 || *steps > mostMaxPositionSteps) return BurstRefusal::MaxPosition;
    return std::nullopt;
  }
  const std::optional<double> maxTrip = writtenMaxTripMm(settings.maxTripMm);
  if (!maxTrip) return BurstRefusal::MaxTrip;
  if (!maxPositionFits(*maxTrip, gearRatioInUse(settings.gearRatio))) return BurstRefusal::MaxPosition;
  return std::nullopt;
}

std::string burstTempCompFrame(int modelIndex, double coefficient, bool compensationOn) {
  return tempCompFrame(modelIndex, wholeDigits(coefficient * 1000), compensationOn);
}

std::string burstGearRatioFrame(double gearRatioInUse) {
  return gearRatioFrame(wholeDigits(gearRatioInUse * gearRatioFieldScale));
}

std::string burstMaxTravelFrame(double writtenMaxTripMm, double gearRatioInUse) {
  return maxTravelFrame(wholeDigits(writtenMaxTripMm / gearRatioInUse * 100));
}

std::string withoutFrameDelimiters(std::string_view text) {
  std::string cleaned(text);
  for (char& c : cleaned) {
    // Replaced one for one, so the text keeps its length and later characters their places.
    if (isFrameDelimiter(c)) c = frameDelimiterStandIn;
  }
  return cleaned;
}

std::string burstDescriptionFrame(std::string_view description) {
  // Cleaned before framing, since the frame's own delimiters must stay.
  return descriptionFrame(withoutFrameDelimiters(description));
}

namespace {

std::string burstFrameText(const BurstSettings& settings, std::size_t index) {
  const double ratio = gearRatioInUse(settings.gearRatio);
  // The index counts from 0, while the header numbers the frames from 1.
  switch (index) {
    case 0:
      return burstTempCompFrame(settings.modelIndex, settings.coefficient, settings.compensationOn);
    case 1:
      return burstGearRatioFrame(ratio);
    case maxTravelBurstFrame:
      // The fallback to 0 is reached only with a max trip that burstRefusal turns down.
      return settings.maxTravelSteps
                 ? maxTravelFrame(static_cast<std::uint64_t>(*settings.maxTravelSteps))
                 : burstMaxTravelFrame(writtenMaxTripMm(settings.maxTripMm).value_or(0), ratio);
    case 3:
      return slewRateFrame(static_cast<std::uint64_t>(settings.slewRate));
    case 4:
      return accelRampFrame(static_cast<std::uint64_t>(settings.accelRamp));
    case 5:
      return tempSamplesFrame(settings.sampleSetting);
    default:
      return burstDescriptionFrame(settings.description);
  }
}

}  // namespace

BurstFrame burstFrame(const BurstSettings& settings, std::size_t index) {
  return {burstFrameText(settings, index), pauseAfterBurstFrame(index)};
}

std::array<BurstFrame, settingFrameCount> burstFrames(const BurstSettings& settings) {
  std::array<BurstFrame, settingFrameCount> frames;
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = burstFrame(settings, i);
  return frames;
}

std::chrono::milliseconds pauseAfterBurstFrame(std::size_t index) {
  // Index 5 still gets the 100 ms pause; index 6, the last frame, gets the 2000 ms one.
  return index + 1 < settingFrameCount ? pauseBetweenSettingFrames : pauseAfterSettingFrames;
}

}  // namespace merovan::codec
