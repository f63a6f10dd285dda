// The grammar of host-to-controller frames as a table of payload patterns, one row per accepted form.
#include "codec/command_grammar.h"

#include <array>

#include "codec/frames.h"

namespace merovan::codec {

namespace {

// A pattern has one character per payload byte: upper-case letters and digits stand for themselves,
// and the lower-case placeholders below stand for a class of bytes.
struct CommandForm {
  char code;
  std::string_view pattern;
};

constexpr char anyDigit = 'd';
constexpr char modelDigit = 'm';        // model index 0 to 4
constexpr char compensationFlag = 'c';  // '2' on, '0' off
constexpr char directionDigit = 'r';    // '2' positive, '1' negative
constexpr char samplesDigit = 's';      // sample-count setting 0 to 3
constexpr char anyByte = '*';

// A fixed frame's row: its code, and its word as the pattern.
constexpr CommandForm fixedForm(std::string_view frame) {
  return {commandCodeOf(frame), commandWordOf(frame)};
}

// Rows of one code have patterns of the same length; the first row gives that length.
constexpr std::array commandForms{std::to_array<CommandForm>({
    fixedForm(moveUpFrame),
    fixedForm(moveDownFrame),
    fixedForm(stopFrame),
    fixedForm(askPositionFrame),
    fixedForm(askTemperatureFrame),
    fixedForm(askStepCountFrame),
    fixedForm(askMaxTravelFrame),
    fixedForm(askTempCompFrame),
    fixedForm(askGearRatioFrame),
    fixedForm(askSlewRateFrame),
    fixedForm(askAccelRampFrame),
    fixedForm(askTempSamplesFrame),
    fixedForm(askDescriptionFrame),
    fixedForm(askFirmwareFrame),
    fixedForm(askHardwareFrame),
    fixedForm(askIdentityFrame),
    fixedForm(saveSettingsFrame),
    {commandCodes::gotoAbsolute, "ddddddd"},
    {commandCodes::gotoIncremental, "rdddddd"},
    {commandCodes::syncAbsolute, "ddddddd"},
    {commandCodes::tempComp, "mdddc"},
    {commandCodes::gearRatio, "ddddd"},
    {commandCodes::maxTravel, "ddddddd"},
    {commandCodes::slewRate, "ddddd"},
    {commandCodes::accelRamp, "ddddd"},
    {commandCodes::tempSamples, "s5000"},
    {commandCodes::description, "***************"},
})};

bool fitsPatternByte(char pattern, char byte) {
  switch (pattern) {
    case anyDigit:
      return byte >= '0' && byte <= '9';
    case modelDigit:
      return byte >= '0' && byte <= '4';
    case compensationFlag:
      return byte == '0' || byte == '2';
    case directionDigit:
      return byte == '1' || byte == '2';
    case samplesDigit:
      return byte >= '0' && byte <= '3';
    case anyByte:
      return true;
    default:
      return byte == pattern;
  }
}

bool fitsPattern(std::string_view pattern, std::string_view payload) {
  if (pattern.size() != payload.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!fitsPatternByte(pattern[i], payload[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<CommandFrame> parseCommandFrame(std::string_view frame) {
  constexpr std::string_view start = commandFrameStart;
  if (frame.size() < start.size() + 2 || !frame.starts_with(start) || frame.back() != '#')
    return std::nullopt;
  const char code = frame[start.size()];
  const std::string_view payload = frame.substr(start.size() + 1, frame.size() - start.size() - 2);
  for (const CommandForm& form : commandForms) {
    if (form.code == code && fitsPattern(form.pattern, payload))
      return CommandFrame{code, std::string(payload)};
  }
  return std::nullopt;
}

std::optional<std::size_t> commandPayloadLength(char code) {
  for (const CommandForm& form : commandForms) {
    if (form.code == code) return form.pattern.size();
  }
  return std::nullopt;
}

}  // namespace merovan::codec
