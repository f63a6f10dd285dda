// Every frame the program sends to a controller: the fixed requests and the builders of the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace merovan::codec {

// Fixed frames: ":F", code, a five-character word, "#".
inline constexpr std::string_view moveUpFrame = ":F1MUP00#";
inline constexpr std::string_view moveDownFrame = ":F2MDOW0#";
inline constexpr std::string_view stopFrame = ":F3STOP0#";
inline constexpr std::string_view askPositionFrame = ":F6ASKP0#";
inline constexpr std::string_view askTemperatureFrame = ":F5ASKT0#";
inline constexpr std::string_view askStepCountFrame = ":F8ASKS0#";
inline constexpr std::string_view askMaxTravelFrame = ":F8ASKS1#";
inline constexpr std::string_view askTempCompFrame = ":F7ASKC0#";
inline constexpr std::string_view askGearRatioFrame = ":FEASKGR#";
inline constexpr std::string_view askSlewRateFrame = ":FGSPMAX#";
inline constexpr std::string_view askAccelRampFrame = ":FHSPMIN#";
inline constexpr std::string_view askTempSamplesFrame = ":FLSPCOM#";
inline constexpr std::string_view askDescriptionFrame = ":FMDESCR#";
inline constexpr std::string_view askFirmwareFrame = ":FNFIRMW#";
inline constexpr std::string_view askHardwareFrame = ":FVERSIO#";
inline constexpr std::string_view askIdentityFrame = ":FIDCODE#";
inline constexpr std::string_view saveSettingsFrame = ":FFPOWER#";

/// Every frame to a controller opens with these two bytes, then its code.
inline constexpr std::string_view commandFrameStart = ":F";
inline constexpr std::size_t commandCodePosition = commandFrameStart.size();

constexpr char commandCodeOf(std::string_view frame) {
  return frame[commandCodePosition];
}

/// What a frame carries between its code and the closing '#': a fixed request's word, or a payload.
constexpr std::string_view commandWordOf(std::string_view frame) {
  return frame.substr(commandCodePosition + 1, frame.size() - commandCodePosition - 2);
}

/// The code of each command, for a reader that tells the frames apart by it (the simulator).
namespace commandCodes {
inline constexpr char moveUp = commandCodeOf(moveUpFrame);
inline constexpr char moveDown = commandCodeOf(moveDownFrame);
inline constexpr char stop = commandCodeOf(stopFrame);
inline constexpr char saveSettings = commandCodeOf(saveSettingsFrame);
inline constexpr char gotoAbsolute = '9';
inline constexpr char gotoIncremental = 'A';
inline constexpr char syncAbsolute = 'B';
// The settings' writes.
inline constexpr char tempComp = '0';
inline constexpr char gearRatio = 'D';
inline constexpr char maxTravel = 'C';
inline constexpr char slewRate = 'g';
inline constexpr char accelRamp = 'h';
inline constexpr char tempSamples = 'l';
inline constexpr char description = 'm';
}  // namespace commandCodes

/// Whether `code` is one of the seven settings' writes.
constexpr bool isSettingWriteCode(char code) {
  using namespace commandCodes;
  for (const char write : {tempComp, gearRatio, maxTravel, slewRate, accelRamp, tempSamples, description}) {
    if (code == write) return true;
  }
  return false;
}

enum class Direction { Positive, Negative };

/// The first payload digit of an incremental move.
constexpr char directionDigit(Direction direction) {
  return direction == Direction::Positive ? '2' : '1';
}

/// A whole number as exactly `width` decimal digits: zeros in front, and only the last `width`
/// characters kept when the number is longer.
std::string digitField(std::uint64_t number, int width);

/// Text left-aligned in 15 characters, filled with spaces on the right, cut at 15.
std::string descriptionField(std::string_view text);

// Builders take whole numbers only; keeping a value within its field is the sender's job (a model
// index 0 to 4, a sample-count setting 0 to 3, a description of 15 bytes at most).
std::string gotoAbsoluteFrame(std::uint64_t targetStep);                         // ":F9" 7 digits "#"
std::string gotoIncrementalFrame(Direction direction, std::uint64_t stepCount);  // ":FA" 2|1, 6 digits
std::string syncAbsoluteFrame(std::uint64_t stepNumber);                         // ":FB" 7 digits "#"
std::string tempCompFrame(int modelIndex, std::uint64_t coefficientThousandths,  // ":F0" model, 3
                          bool compensationOn);                                  //   digits, 2|0, "#"
std::string gearRatioFrame(std::uint64_t gearRatioHundredThousandths);           // ":FD" 5 digits "#"
std::string maxTravelFrame(std::uint64_t maxTravelSteps);                        // ":FC" 7 digits "#"
std::string slewRateFrame(std::uint64_t slewRate);                               // ":Fg" 5 digits "#"
std::string accelRampFrame(std::uint64_t accelRamp);                             // ":Fh" 5 digits "#"
std::string tempSamplesFrame(int sampleSetting);                                 // ":Fl" digit "5000#"
std::string descriptionFrame(std::string_view description);                      // ":Fm" 15 chars "#"

}  // namespace merovan::codec
