// How the chosen faults spoil a reply's data.
#include "fault_options.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "codec/reply_writing.h"

namespace merovan::sim {
namespace {

// Replies whose whole data part is read as numbers.
constexpr std::array numericReplies{codec::positionReply,  codec::temperatureReply, codec::stepCountReply,
                                    codec::maxTravelReply, codec::gearRatioReply,   codec::tempCompReply,
                                    codec::slewRateReply,  codec::accelRampReply,   codec::tempSamplesReply};

// Below the slew-rate slider, above the ramp slider, past the last sample setting; each fills its reply.
struct OutOfRangeValue {
  // Matched by code alone; the reply's own form supplies the width when the value is written.
  codec::ReplyForm form;
  std::int64_t value;
};
constexpr std::array outOfRangeValues{OutOfRangeValue{codec::slewRateReply, 200},
                                      OutOfRangeValue{codec::accelRampReply, 5000},
                                      OutOfRangeValue{codec::tempSamplesReply, 4}};
constexpr std::int64_t outOfRangeModelIndex = 7;
constexpr char letterInNumber = 'X';

// The code identifies a reply here; the rest of the form is not compared.
bool sameCode(const codec::ReplyForm& a, const codec::ReplyForm& b) {
  return a.code == b.code;
}

}  // namespace

// The faults build on each other in a fixed order: value, letter, cut. With all three on, a
// three-character slew rate becomes "200", then "20X", then "2".
std::string spoilReplyData(const codec::ReplyForm& form, std::string data, const FaultOptions& faults) {
  if (!faults.faultyCodes.empty() && !faults.faultyCodes.contains(std::string(form.code))) return data;
  if (faults.outOfRange) {
    const auto* replacement = std::ranges::find_if(
        outOfRangeValues, [&form](const OutOfRangeValue& entry) { return sameCode(entry.form, form); });
    if (replacement != outOfRangeValues.end()) {
      data = codec::digitsFor(form.data(), replacement->value);
    } else if (sameCode(form, codec::tempCompReply)) {
      // This reply carries other fields beside the model index, so one field is overwritten in
      // place instead of the whole data.
      codec::placeField(data, codec::fields::modelIndex,
                        codec::digitsFor(codec::fields::modelIndex, outOfRangeModelIndex));
    }
  }
  // Text replies are not in the list, so the letter fault passes them by.
  const bool numeric = std::ranges::any_of(
      numericReplies, [&form](const codec::ReplyForm& entry) { return sameCode(entry, form); });
  if (faults.lettersInNumbers && numeric && !data.empty()) data.back() = letterInNumber;
  // Halving rounds down: seven characters leave three, and a single one leaves none.
  if (faults.cutShort) data.resize(data.size() / 2);
  return data;
}

}  // namespace merovan::sim
