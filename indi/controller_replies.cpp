// Reading each reply the controller sends, through the codec's one reply table and its named fields.
#include "controller_replies.h"

#include <charconv>

#include "codec/reply_assembly.h"
#include "codec/reply_table.h"
#include "codec/settings_burst.h"
#include "core/byte_escape.h"

namespace merovan::indi {

namespace {

namespace fields = codec::fields;

using Reader = ControllerReply (*)(std::string_view rxBuffer);

// Only the form's code and a fixed phrase go into the kind, so repeated faults of one sort share
// the same text whatever bytes came in; the bytes themselves travel apart, escaped, as the last
// member.
ReplyFault fault(const codec::ReplyForm& form, std::string_view kind, std::string_view rxBuffer) {
  const std::string code(form.code);
  return {code, code + " " + std::string(kind), core::escapedBytes(rxBuffer, {.doubleBackslash = false})};
}

// A field of decimal digits only, each of its places filled.
std::optional<std::uint32_t> digitsIn(std::string_view rxBuffer, codec::ReplyField field) {
  // Leading zeros are fine: a five-place field holding "00123" passes the check below and gives
  // 123. A sign, a blank or an empty place gives nullopt, so the caller can tell a bad field from
  // a real 0.
  const std::string text = codec::replyField(rxBuffer, field);
  // Both ends of a field belong to it, hence the + 1: from 3 to 7 is five places.
  if (text.size() != field.to - field.from + 1 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  std::uint32_t value = 0;
  // The result needs no look for stray characters, as the text is known to be digits only by now.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A setting whose field holds digits within the range the controller keeps.
std::optional<int> settingIn(std::string_view rxBuffer, codec::ReplyField field, int lowest, int highest) {
  // The bounds are compared as unsigned, so they must not be negative: -1 would turn into a huge
  // number. Both ends of the range are accepted.
  const std::optional<std::uint32_t> value = digitsIn(rxBuffer, field);
  if (!value || *value < static_cast<std::uint32_t>(lowest) || *value > static_cast<std::uint32_t>(highest))
    return std::nullopt;
  // Fits an int, since the value is no greater than `highest`, itself an int.
  return static_cast<int>(*value);
}

// Gives the reply a row in the table, so that it is recognised and dropped instead of being
// reported as unknown.
ControllerReply readIgnored(std::string_view) {
  return IgnoredReply{};
}

ControllerReply readStepCount(std::string_view rxBuffer) {
  const auto steps = digitsIn(rxBuffer, codec::stepCountReply.data());
  if (!steps) return fault(codec::stepCountReply, "step count is not a number", rxBuffer);
  return StepCountReply{*steps};
}

// Dashes in place of the digits are a valid reply without a reading and give an empty
// TemperatureReply. They are looked for first, because the digit check further down would turn
// them into a fault.
ControllerReply readTemperature(std::string_view rxBuffer) {
  if (codec::replyField(rxBuffer, fields::temperatureWholeDegrees) == "---" &&
      codec::replyField(rxBuffer, fields::temperatureTenths) == "-")
    return TemperatureReply{};
  const std::string sign = codec::replyField(rxBuffer, fields::temperatureSign);
  const auto magnitude = digitsIn(rxBuffer, fields::temperatureMagnitude);
  // The sign place may also hold a digit, which counts as positive; anything else there is a
  // fault.
  const bool signKnown = sign == "-" || sign == "+" || (sign.size() == 1 && sign[0] >= '0' && sign[0] <= '9');
  if (!magnitude || !signKnown)
    return fault(codec::temperatureReply, "temperature is not a number", rxBuffer);
  // The magnitude counts hundredths of a degree: 1234 becomes 12.34, or -12.34 after a '-'.
  const double celsius = *magnitude / 100.0;
  return TemperatureReply{sign == "-" ? -celsius : celsius};
}

ControllerReply readMaxTravel(std::string_view rxBuffer) {
  const auto steps = digitsIn(rxBuffer, codec::maxTravelReply.data());
  if (!steps) return fault(codec::maxTravelReply, "maximum travel is not a number", rxBuffer);
  return MaxTravelReply{*steps};
}

ControllerReply readGearRatio(std::string_view rxBuffer) {
  const auto digits = digitsIn(rxBuffer, fields::gearRatioDigits);
  if (!digits) return fault(codec::gearRatioReply, "gear ratio is not a number", rxBuffer);
  return GearRatioReply{*digits};
}

// One unreadable field refuses the whole reply, so a coefficient is never passed on without its
// flag and model. A flag other than 2 is no fault and means off.
ControllerReply readTempComp(std::string_view rxBuffer) {
  constexpr std::uint32_t compensationOnFlag = 2;
  const auto coefficient = digitsIn(rxBuffer, fields::coefficientDigits);
  const auto flag = digitsIn(rxBuffer, fields::compensationFlag);
  const auto model = digitsIn(rxBuffer, fields::modelIndex);
  if (!coefficient || !flag || !model)
    return fault(codec::tempCompReply, "compensation is not a number", rxBuffer);
  // No lower bound is needed, as the index is unsigned.
  if (*model > static_cast<std::uint32_t>(codec::highestModelIndex))
    return fault(codec::tempCompReply, "model index out of range", rxBuffer);
  return TempCompReply{*coefficient, *flag == compensationOnFlag, static_cast<int>(*model)};
}

ControllerReply readSlewRate(std::string_view rxBuffer) {
  const auto value =
      settingIn(rxBuffer, codec::slewRateReply.data(), codec::lowestSlewRate, codec::highestSlewRate);
  if (!value) return fault(codec::slewRateReply, "slew rate out of range", rxBuffer);
  return SlewRateReply{*value};
}

ControllerReply readAccelRamp(std::string_view rxBuffer) {
  const auto value =
      settingIn(rxBuffer, codec::accelRampReply.data(), codec::lowestAccelRamp, codec::highestAccelRamp);
  if (!value) return fault(codec::accelRampReply, "acceleration ramp out of range", rxBuffer);
  return AccelRampReply{*value};
}

ControllerReply readTempSamples(std::string_view rxBuffer) {
  const auto value = settingIn(rxBuffer, codec::tempSamplesReply.data(), 0, codec::highestSampleSetting);
  if (!value) return fault(codec::tempSamplesReply, "sample setting out of range", rxBuffer);
  return TempSamplesReply{*value};
}

// Free text, passed on unchecked: this reader reports no fault.
ControllerReply readDescription(std::string_view rxBuffer) {
  return DescriptionReply{codec::replyField(rxBuffer, codec::descriptionReply.data())};
}

// Fields "1.2", "10" and "23" would read "1.2, 10.23"; none of them is checked for digits.
std::string versionText(std::string_view rxBuffer) {
  return codec::replyField(rxBuffer, fields::versionNumber) + ", " +
         codec::replyField(rxBuffer, fields::versionDateFirst) + "." +
         codec::replyField(rxBuffer, fields::versionDateSecond);
}

// The first member tells the two versions apart: true for hardware, false for firmware.
ControllerReply readHardwareVersion(std::string_view rxBuffer) {
  return VersionReply{true, versionText(rxBuffer)};
}

ControllerReply readFirmwareVersion(std::string_view rxBuffer) {
  return VersionReply{false, versionText(rxBuffer)};
}

ControllerReply readIdentity(std::string_view rxBuffer) {
  return IdentityReply{codec::replyField(rxBuffer, codec::identityReply.data())};
}

// Designated initialisers must keep the order in which the table declares its members. Each entry
// needs a reader, because the handler is called without a null check.
constexpr codec::ReplyTable<Reader> readers = codec::makeReplyTable<Reader>({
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

// Finds the row by the reply's code, checks the length, then lets the row's reader take the
// fields. Bad input comes back as a ReplyFault value like other replies, so the caller has one
// result to sort.
ControllerReply readControllerReply(std::string_view rxBuffer) {
  const codec::ReplyRow<Reader>* row = codec::findReplyRow(readers, rxBuffer);
  // Unknown codes make one kind, so that a noisy line cannot fill the log with new ones.
  if (!row)
    return ReplyFault{std::string(rxBuffer.substr(0, 2)), "unknown reply",
                      core::escapedBytes(rxBuffer, {.doubleBackslash = false})};
  // The '#' closes the data part; one that comes sooner has cut the reply short.
  if (rxBuffer.size() < row->form.lastDataPosition + 1) return fault(row->form, "cut short", rxBuffer);
  // The length is settled here, so the readers look only at what their fields hold.
  return row->handler(rxBuffer);
}

}  // namespace merovan::indi
