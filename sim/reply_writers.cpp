// One writer per reply, each filling the fields of its reply's form.
#include "reply_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "codec/reply_table.h"
#include "codec/reply_writing.h"
#include "codec/settings_burst.h"

namespace merovan::sim {
namespace {

using Writer = std::string (*)(ReplySources&);

// Steps x gear ratio in hundredths of a millimetre, held at the field's highest when the travel is longer.
std::string position(ReplySources& sources) {
  // The cast comes first, so the product and the division are done in double and the fraction
  // lasts until llround, which rounds halves away from zero.
  const double hundredths = static_cast<double>(sources.positionSteps) *
                            sources.settings.gearRatioHundredThousandths / codec::gearRatioFieldScale;
  const auto field = codec::fields::positionHundredths;
  // Only the upper end is held here; a position below zero reaches digitsFor as it is.
  return codec::digitsFor(field,
                          std::min<std::int64_t>(std::llround(hundredths), codec::highestDigitsIn(field)));
}

// A sign, then the magnitude in hundredths of a degree; dashes over the whole data without a probe.
std::string temperature(ReplySources& sources) {
  // Read once and kept, because a second read would add fresh noise and could give another value.
  const std::optional<double> reading = sources.sensor.read(sources.settings.sampleSetting);
  // A missing reading is not an error: the reply keeps its usual form, with the dash as filler in
  // place of sign and digits.
  if (!reading) return codec::blankData(codec::temperatureReply, codec::noProbeDash);
  // Rounded before the sign is chosen, so -0.004 degrees becomes 0 and is sent with '+'.
  const auto hundredths = std::llround(*reading * 100.0);
  const auto magnitude = codec::fields::temperatureMagnitude;
  std::string data = codec::blankData(codec::temperatureReply);
  codec::placeField(data, codec::fields::temperatureSign, hundredths < 0 ? "-" : "+");
  // The sign has its own field, so the magnitude is taken as an absolute value and held at the
  // highest number its digits can show.
  codec::placeField(data, magnitude,
                    codec::digitsFor(magnitude, std::min<std::int64_t>(std::llabs(hundredths),
                                                                       codec::highestDigitsIn(magnitude))));
  return data;
}

std::string stepCount(ReplySources& sources) {
  // The form's data is written as a single field here, so the digits are returned directly, with
  // no blank to place them in.
  return codec::digitsFor(codec::stepCountReply.data(), sources.positionSteps);
}

std::string maxTravel(ReplySources& sources) {
  return codec::digitsFor(codec::maxTravelReply.data(), sources.settings.maxTravelSteps);
}

std::string gearRatio(ReplySources& sources) {
  // The stored value is already in the unit of the field, the same number that position() divides
  // by the scale, so nothing is converted.
  return codec::digitsFor(codec::fields::gearRatioDigits, sources.settings.gearRatioHundredThousandths);
}

std::string tempComp(ReplySources& sources) {
  namespace fields = codec::fields;
  const codec::ControllerSettings& settings = sources.settings;
  // Starts from blank data of the form's size; each part is then placed by its field, so the order
  // of the calls below does not set the order in the reply.
  std::string data = codec::blankData(codec::tempCompReply);
  codec::placeField(data, fields::coefficientDigits,
                    codec::digitsFor(fields::coefficientDigits, settings.coefficientThousandths));
  // The flag character comes from the same codec function that the setting write compares against,
  // so both directions agree on it.
  codec::placeField(data, fields::compensationFlag,
                    std::string(1, codec::compensationFlagDigit(settings.compensationOn)));
  codec::placeField(data, fields::modelIndex, codec::digitsFor(fields::modelIndex, settings.modelIndex));
  return data;
}

std::string slewRate(ReplySources& sources) {
  return codec::digitsFor(codec::slewRateReply.data(), sources.settings.slewRate);
}

std::string accelRamp(ReplySources& sources) {
  return codec::digitsFor(codec::accelRampReply.data(), sources.settings.accelRamp);
}

std::string tempSamples(ReplySources& sources) {
  // Sends the setting itself, the same value that temperature() passes to the sensor.
  return codec::digitsFor(codec::tempSamplesReply.data(), sources.settings.sampleSetting);
}

std::string description(ReplySources& sources) {
  return codec::textFor(codec::descriptionReply.data(), sources.settings.description);
}

// The version, then its date's two parts, which the controller keeps as one four-character text.
std::string versionData(const codec::ReplyForm& form, std::string_view version, std::string_view date) {
  namespace fields = codec::fields;
  std::string data = codec::blankData(form);
  codec::placeField(data, fields::versionNumber, version);
  // One span from the start of the first date part to the end of the second takes the whole text
  // at once. This works only while the two fields are adjacent and in this order.
  codec::placeField(data, {fields::versionDateFirst.from, fields::versionDateSecond.to}, date);
  return data;
}

std::string hardwareVersion(ReplySources& sources) {
  // Differs from the firmware reply only in its form and its source texts; both rely on the same
  // version and date fields.
  return versionData(codec::hardwareVersionReply, sources.identity.hardwareVersion,
                     sources.identity.hardwareDate);
}

std::string firmwareVersion(ReplySources& sources) {
  return versionData(codec::firmwareVersionReply, sources.identity.firmwareVersion,
                     sources.identity.firmwareDate);
}

std::string identity(ReplySources& sources) {
  return codec::textFor(codec::identityReply.data(), sources.identity.identityCode);
}

// Each writer is tied to its reply by name. Designated initializers must follow the order in which
// the members are declared, so a new reply has to be added at the matching place.
constexpr auto writers = codec::makeReplyTable<Writer>({
    .position = position,
    .temperature = temperature,
    .stepCount = stepCount,
    .maxTravel = maxTravel,
    .gearRatio = gearRatio,
    .tempComp = tempComp,
    .slewRate = slewRate,
    .accelRamp = accelRamp,
    .tempSamples = tempSamples,
    .description = description,
    .hardwareVersion = hardwareVersion,
    .firmwareVersion = firmwareVersion,
    .identity = identity,
});
// Rows are looked up by code, so two rows with the same code would make the lookup ambiguous; this
// stops the build instead.
static_assert(codec::hasDistinctCodes(writers));

}  // namespace

std::string replyData(const codec::ReplyForm& form, ReplySources& sources) {
  const auto* row = codec::findReplyRow(writers, form.code);
  // A form whose code has no row gives empty data rather than an error.
  return row ? row->handler(sources) : std::string{};
}

}  // namespace merovan::sim
