// Builders of the frames with a payload, from the shared digit-field and text-field rules.
#include "codec/frames.h"

#include "codec/reply_forms.h"

#include <charconv>

namespace merovan::codec {

namespace {

// The same width as the description's row in the command grammar and the data of the "FM" reply
// (positions 3 to 17); all three must agree.
constexpr std::size_t descriptionWidth = 15;

// Adds the opening, the code and the closing '#', and checks nothing: the payload must already
// have the length its code calls for.
std::string frame(char code, std::string_view payload) {
  std::string text(commandFrameStart);
  text += code;
  text.append(payload).append(1, '#');
  return text;
}

}  // namespace

// Puts width - 1 zeros in front and keeps the tail: 42 at width 5 goes through "000042" to
// "00042", while 123456 loses its first digit and becomes "23456".
std::string digitField(std::uint64_t number, int width) {
  if (width <= 0) return {};
  // The longest 64-bit number has 20 digits, so the conversion cannot run out of room and its
  // error code needs no check.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  std::string field(static_cast<std::size_t>(width - 1), '0');
  field.append(digits, result.ptr);
  return field.substr(field.size() - static_cast<std::size_t>(width));
}

// Counts bytes, so a multi-byte character across the fifteenth byte is split.
std::string descriptionField(std::string_view text) {
  std::string field(text.substr(0, descriptionWidth));
  field.resize(descriptionWidth, ' ');
  return field;
}

// Seven digits hold up to 9999999; a target of 10000000 would go out as 0000000.
std::string gotoAbsoluteFrame(std::uint64_t targetStep) {
  return frame(commandCodes::gotoAbsolute, digitField(targetStep, 7));
}

// Positive with 250 steps gives ":FA2000250#".
std::string gotoIncrementalFrame(Direction direction, std::uint64_t stepCount) {
  return frame(commandCodes::gotoIncremental, directionDigit(direction) + digitField(stepCount, 6));
}

std::string syncAbsoluteFrame(std::uint64_t stepNumber) {
  return frame(commandCodes::syncAbsolute, digitField(stepNumber, 7));
}

// Model 1, coefficient 100 and compensation off give ":F011000#". The "F7" reply carries the same
// three values in another order, with the model last.
std::string tempCompFrame(int modelIndex, std::uint64_t coefficientThousandths, bool compensationOn) {
  return frame(commandCodes::tempComp, digitField(static_cast<std::uint64_t>(modelIndex), 1) +
                                           digitField(coefficientThousandths, 3) +
                                           compensationFlagDigit(compensationOn));
}

std::string gearRatioFrame(std::uint64_t gearRatioHundredThousandths) {
  return frame(commandCodes::gearRatio, digitField(gearRatioHundredThousandths, 5));
}

std::string maxTravelFrame(std::uint64_t maxTravelSteps) {
  return frame(commandCodes::maxTravel, digitField(maxTravelSteps, 7));
}

std::string slewRateFrame(std::uint64_t slewRate) {
  return frame(commandCodes::slewRate, digitField(slewRate, 5));
}

std::string accelRampFrame(std::uint64_t accelRamp) {
  return frame(commandCodes::accelRamp, digitField(accelRamp, 5));
}

// The grammar accepts this code only with "5000" after the setting: setting 2 gives ":Fl25000#".
std::string tempSamplesFrame(int sampleSetting) {
  return frame(commandCodes::tempSamples, digitField(static_cast<std::uint64_t>(sampleSetting), 1) + "5000");
}

std::string descriptionFrame(std::string_view description) {
  return frame(commandCodes::description, descriptionField(description));
}

}  // namespace merovan::codec
