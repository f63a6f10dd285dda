// Reading each reply the controller sends, through the codec's one reply table and its named fields.
#include "codec/reply_readers.h"

#include <charconv>

#include "codec/reply_assembly.h"
#include "codec/reply_table.h"
#include "codec/settings_burst.h"
#include "core/byte_escape.h"

namespace merovan::codec {

namespace {

using Reader = ControllerReply (*)(std::string_view rxBuffer);

// The kind is the code and the wording, such as "F8 step count is not a number". The received
// bytes stay in a field of their own, so the kind is the same whatever the line carried.
ReplyFault fault(const ReplyForm& form, std::string_view kind, std::string_view rxBuffer) {
  const std::string code(form.code);
  return {code, code + " " + std::string(kind), core::escapedBytes(rxBuffer, {.doubleBackslash = false})};
}

// A field of decimal digits only, each of its places filled.
std::optional<std::uint32_t> digitsIn(std::string_view rxBuffer, ReplyField field) {
  const std::string text = replyField(rxBuffer, field);
  // A short reply yields fewer characters than the field is wide, and its '#' is no digit, so
  // neither passes as a smaller number. Signs and spaces are refused as well.
  if (text.size() != field.width() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  std::uint32_t value = 0;
  // The result is not checked because the text is all digits and the widest field read here has
  // seven, which fits 32 bits. A field of ten or more could overflow and leave the value at 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A setting whose field holds digits within the range the controller keeps.
std::optional<int> settingIn(std::string_view rxBuffer, ReplyField field, int lowest, int highest) {
  const std::optional<std::uint32_t> value = digitsIn(rxBuffer, field);
  // The bounds are compared as unsigned numbers, so they must not be negative.
  if (!value || *value < static_cast<std::uint32_t>(lowest) || *value > static_cast<std::uint32_t>(highest))
    return std::nullopt;
  return static_cast<int>(*value);
}

// A position reply is a known code and so no fault, but its data are not read here.
ControllerReply readIgnored(std::string_view) {
  return IgnoredReply{};
}

// "F80003210#" gives 3210 steps.
ControllerReply readStepCount(std::string_view rxBuffer) {
  const auto steps = digitsIn(rxBuffer, stepCountReply.data());
  if (!steps) return fault(stepCountReply, "step count is not a number", rxBuffer);
  return StepCountReply{*steps};
}

// The dashes are looked for first, since they would otherwise fail the digit check and be reported
// as a fault. "F5-0525#" has the sign '-' and the magnitude 0525, which makes -5.25 degrees.
ControllerReply readTemperature(std::string_view rxBuffer) {
  if (holdsNoProbeDashes(rxBuffer)) return TemperatureReply{};
  const std::string sign = replyField(rxBuffer, fields::temperatureSign);
  const auto magnitude = digitsIn(rxBuffer, fields::temperatureMagnitude);
  // A digit in the sign's place is accepted and counts as a positive sign.
  const bool signKnown = sign == "-" || sign == "+" || (sign.size() == 1 && sign[0] >= '0' && sign[0] <= '9');
  if (!magnitude || !signKnown) return fault(temperatureReply, "temperature is not a number", rxBuffer);
  const double celsius = *magnitude / 100.0;
  return TemperatureReply{sign == "-" ? -celsius : celsius};
}

ControllerReply readMaxTravel(std::string_view rxBuffer) {
  const auto steps = digitsIn(rxBuffer, maxTravelReply.data());
  if (!steps) return fault(maxTravelReply, "maximum travel is not a number", rxBuffer);
  return MaxTravelReply{*steps};
}

// The ratio stays in hundred-thousandths and a zero is passed on as zero; no range is checked.
ControllerReply readGearRatio(std::string_view rxBuffer) {
  const auto digits = digitsIn(rxBuffer, fields::gearRatioDigits);
  if (!digits) return fault(gearRatioReply, "gear ratio is not a number", rxBuffer);
  return GearRatioReply{*digits};
}

// "F710021#" reads as coefficient 100, compensation on, model 1. The digits are checked before the
// range, so each failure gets its own kind of fault.
ControllerReply readTempComp(std::string_view rxBuffer) {
  const auto coefficient = digitsIn(rxBuffer, fields::coefficientDigits);
  const auto flag = digitsIn(rxBuffer, fields::compensationFlag);
  const auto model = digitsIn(rxBuffer, fields::modelIndex);
  if (!coefficient || !flag || !model) return fault(tempCompReply, "compensation is not a number", rxBuffer);
  if (*model > static_cast<std::uint32_t>(highestModelIndex))
    return fault(tempCompReply, "model index out of range", rxBuffer);
  // Only the digit 2 means on; every other digit reads as off.
  return TempCompReply{*coefficient, *flag == static_cast<std::uint32_t>(compensationOnFlag),
                       static_cast<int>(*model)};
}

// A field that is not all digits gives the same fault as a number outside the range, because
// settingIn returns nothing for both.
ControllerReply readSlewRate(std::string_view rxBuffer) {
  const auto value = settingIn(rxBuffer, slewRateReply.data(), lowestSlewRate, highestSlewRate);
  if (!value) return fault(slewRateReply, "slew rate out of range", rxBuffer);
  return SlewRateReply{*value};
}

ControllerReply readAccelRamp(std::string_view rxBuffer) {
  const auto value = settingIn(rxBuffer, accelRampReply.data(), lowestAccelRamp, highestAccelRamp);
  if (!value) return fault(accelRampReply, "acceleration ramp out of range", rxBuffer);
  return AccelRampReply{*value};
}

// The data are a single digit, so only the upper bound can turn a number away.
ControllerReply readTempSamples(std::string_view rxBuffer) {
  const auto value = settingIn(rxBuffer, tempSamplesReply.data(), 0, highestSampleSetting);
  if (!value) return fault(tempSamplesReply, "sample setting out of range", rxBuffer);
  return TempSamplesReply{*value};
}

// Any bytes are valid here, so there is no fault to report; the spaces that fill the text up to 15
// characters are kept.
ControllerReply readDescription(std::string_view rxBuffer) {
  return DescriptionReply{replyField(rxBuffer, descriptionReply.data())};
}

// The characters are copied without a digit check: the data "3101224" become "310, 12.24".
std::string versionText(std::string_view rxBuffer) {
  return replyField(rxBuffer, fields::versionNumber) + ", " + replyField(rxBuffer, fields::versionDateFirst) +
         "." + replyField(rxBuffer, fields::versionDateSecond);
}

// Both version replies share one type, and the flag tells them apart: true for hardware, false for
// firmware.
ControllerReply readHardwareVersion(std::string_view rxBuffer) {
  return VersionReply{true, versionText(rxBuffer)};
}

ControllerReply readFirmwareVersion(std::string_view rxBuffer) {
  return VersionReply{false, versionText(rxBuffer)};
}

ControllerReply readIdentity(std::string_view rxBuffer) {
  return IdentityReply{replyField(rxBuffer, identityReply.data())};
}

// One reader for each reply form. Designated initialisers must follow the order in which the
// members are declared, so a new entry cannot go just anywhere.
constexpr ReplyTable<Reader> readers = makeReplyTable<Reader>({
    .position = readIgnored,
    .temperature = readTemperature,
    .stepCount = readStepCount,
    .maxTravel = readMaxTravel,
    .gearRatio = readGearRatio,
    .tempComp = readTempComp,
    .slewRate = readSlewRate,
    .accelRamp = readAccelRamp,
    .tempSamples = readTempSamples,
    .description = readDescription,
    .hardwareVersion = readHardwareVersion,
    .firmwareVersion = readFirmwareVersion,
    .identity = readIdentity,
});

}  // namespace

// Positions 3 to 6 must all be dashes. A temperature below zero has a dash only at position 3, so
// it is not mistaken for a missing probe; position 7 is not looked at.
bool holdsNoProbeDashes(std::string_view rxBuffer) {
  const auto dashed = [rxBuffer](ReplyField field) {
    return replyField(rxBuffer, field) == std::string(field.width(), noProbeDash);
  };
  return dashed(fields::temperatureWholeDegrees) && dashed(fields::temperatureTenths);
}

// Finds the row, checks the length, then calls the row's reader. The readers that copy text rely
// on that length check, as they report no fault of their own. Only the number of characters is
// tested: a position reply, with data up to position 7, needs at least 8.
ControllerReply readControllerReply(std::string_view rxBuffer) {
  const ReplyRow<Reader>* row = findReplyRow(readers, rxBuffer);
  // Unknown codes make one kind, so that a noisy line cannot fill the log with new ones.
  if (!row)
    return ReplyFault{std::string(rxBuffer.substr(0, 2)), "unknown reply",
                      core::escapedBytes(rxBuffer, {.doubleBackslash = false})};
  // The '#' closes the data part; one that comes sooner has cut the reply short.
  if (rxBuffer.size() < row->form.lastDataPosition + 1) return fault(row->form, "cut short", rxBuffer);
  return row->handler(rxBuffer);
}

}  // namespace merovan::codec
