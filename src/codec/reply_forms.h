// The replies a controller answers with: each code's data positions and trace rule, and its named fields.
#pragma once

#include <cstddef>
#include <string_view>

namespace merovan::codec {

/// Buffer positions `from` to `to`, both included. Positions count from 1 and exclude the opening ':',
/// so the code stands at positions 1 and 2 and the data from position 3 on.
struct ReplyField {
  std::size_t from = 0;
  std::size_t to = 0;

  constexpr std::size_t width() const { return to - from + 1; }
};

inline constexpr std::size_t firstDataPosition = 3;

struct ReplyForm {
  std::string_view code;         ///< the two characters at buffer positions 1 and 2, e.g. "F6"
  std::size_t lastDataPosition;  ///< the data the handler reads ends here
  bool tracedAsRecognised;       ///< a "recognised" trace line is written before the handler runs
  bool emptiesBufferAfter;       ///< the buffer is emptied once the handler has run

  constexpr ReplyField data() const { return {firstDataPosition, lastDataPosition}; }
  constexpr bool holds(ReplyField field) const {
    return field.from >= firstDataPosition && field.from <= field.to && field.to <= lastDataPosition;
  }
};

inline constexpr ReplyForm positionReply{"F6", 7, true, false};
inline constexpr ReplyForm temperatureReply{"F5", 7, true, false};
inline constexpr ReplyForm stepCountReply{"F8", 9, true, false};
inline constexpr ReplyForm maxTravelReply{"F4", 9, true, false};  // completes the read-out
inline constexpr ReplyForm gearRatioReply{"FE", 7, true, false};
inline constexpr ReplyForm tempCompReply{"F7", 7, true, false};
inline constexpr ReplyForm slewRateReply{"FG", 7, true, false};
inline constexpr ReplyForm accelRampReply{"FH", 7, true, false};
inline constexpr ReplyForm tempSamplesReply{"FL", 3, true, false};
inline constexpr ReplyForm descriptionReply{"FM", 17, true, true};
inline constexpr ReplyForm hardwareVersionReply{"FV", 9, false, false};
inline constexpr ReplyForm firmwareVersionReply{"FN", 9, false, false};
inline constexpr ReplyForm identityReply{"FI", 14, false, false};

/// Fields inside the data of one reply form, where a handler reads less than the whole data.
namespace fields {
// "F6": the position in hundredths of a millimetre, shown as millimetres and hundredths.
inline constexpr ReplyField positionHundredths = positionReply.data();
inline constexpr ReplyField positionWholeMillimetres{3, 5};
inline constexpr ReplyField positionFraction{6, 7};
// "F5": a sign character, then the magnitude in hundredths of a degree; shown as degrees and tenths.
inline constexpr ReplyField temperatureSign{3, 3};
inline constexpr ReplyField temperatureMagnitude{4, 7};
inline constexpr ReplyField temperatureWholeDegrees{3, 5};
inline constexpr ReplyField temperatureTenths{6, 6};
// "FE": the gear ratio in hundred-thousandths.
inline constexpr ReplyField gearRatioDigits = gearRatioReply.data();
// "F7": the coefficient in thousandths, the compensation flag, the model index.
inline constexpr ReplyField coefficientDigits{3, 5};
inline constexpr ReplyField compensationFlag{6, 6};
inline constexpr ReplyField modelIndex{7, 7};
// "FV" and "FN": the version, then the two two-character parts of its date.
inline constexpr ReplyField versionNumber{3, 5};
inline constexpr ReplyField versionDateFirst{6, 7};
inline constexpr ReplyField versionDateSecond{8, 9};
}  // namespace fields

/// The compensation flag's digit, in the "F7" reply and in the ":F0" write alike: '2' while the controller
/// compensates, '0' while it does not.
inline constexpr int compensationOnFlag = 2;
inline constexpr int compensationOffFlag = 0;
constexpr char compensationFlagDigit(bool compensationOn) {
  return static_cast<char>('0' + (compensationOn ? compensationOnFlag : compensationOffFlag));
}

/// A controller without a probe fills the temperature's data with this character.
inline constexpr char noProbeDash = '-';

static_assert(positionReply.holds(fields::positionWholeMillimetres) &&
              positionReply.holds(fields::positionFraction));
static_assert(temperatureReply.holds(fields::temperatureSign) &&
              temperatureReply.holds(fields::temperatureMagnitude));
static_assert(temperatureReply.holds(fields::temperatureWholeDegrees) &&
              temperatureReply.holds(fields::temperatureTenths));
static_assert(tempCompReply.holds(fields::coefficientDigits) &&
              tempCompReply.holds(fields::compensationFlag) && tempCompReply.holds(fields::modelIndex));
static_assert(hardwareVersionReply.holds(fields::versionNumber) &&
              hardwareVersionReply.holds(fields::versionDateSecond) &&
              firmwareVersionReply.holds(fields::versionDateSecond));

}  // namespace merovan::codec
