// Frame builders and their digit and text fields; every built frame must also pass the wire check.
#include "codec/frames.h"

#include <gtest/gtest.h>

#include "codec/command_grammar.h"

namespace merovan::codec {
namespace {

// Numbers are padded with zeros on the left and lose their high digits when too wide, and
// descriptions are padded or cut to 15 characters. The frame builders put such fields between a
// code and '#', so the later tests compare whole frames and pass them through parseCommandFrame. A
// number that is too large therefore gives a well-formed frame with another value, not an error.
TEST(DigitFieldTest, ZerosOnTheLeftAndLastDigitsKept) {
  struct Case {
    std::uint64_t number;
    int width;
    const char* expected;
  };
  // The result is the number modulo ten to the width: 12345678 in 7 digits gives 2345678, and
  // 10000000 gives all zeros. Width 0 gives an empty string.
  const Case cases[] = {{0, 7, "0000000"},
                        {14323, 7, "0014323"},
                        {9999999, 7, "9999999"},
                        {12345678, 7, "2345678"},
                        {10000000, 7, "0000000"},
                        {20940, 5, "20940"},
                        {123456, 5, "23456"},
                        {7, 1, "7"},
                        {42, 1, "2"},
                        {100, 3, "100"},
                        {5, 3, "005"},
                        {1234567, 6, "234567"},
                        {UINT64_MAX, 7, "9551615"},
                        {3, 0, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(digitField(c.number, c.width), c.expected) << c.number << " in " << c.width;
}

// Frame marks pass through unchanged, since the field has a fixed length and needs no escaping.
TEST(DescriptionFieldTest, PaddedAndCutAtFifteen) {
  EXPECT_EQ(descriptionField(""), std::string(15, ' '));
  EXPECT_EQ(descriptionField("Main scope"), "Main scope     ");
  EXPECT_EQ(descriptionField("exactly fifteen"), "exactly fifteen");
  EXPECT_EQ(descriptionField("a description far too long"), "a description f");
  EXPECT_EQ(descriptionField(":F6#"), ":F6#           ");
}

TEST(FrameBuildersTest, BuildEveryFrameExactly) {
  // An incremental move spends its first digit on the direction, 2 for positive and 1 for
  // negative, which leaves six for the distance: 1234567 steps negative become 1 and 234567. In
  // the compensation frame the last digit is 2 for on and 0 for off, so (4, 999, true) gives 4,
  // 999, 2.
  const std::pair<std::string, const char*> cases[] = {
      {gotoAbsoluteFrame(14323), ":F90014323#"},
      {gotoAbsoluteFrame(0), ":F90000000#"},
      {gotoAbsoluteFrame(123456789), ":F93456789#"},
      {gotoIncrementalFrame(Direction::Positive, 250), ":FA2000250#"},
      {gotoIncrementalFrame(Direction::Negative, 250), ":FA1000250#"},
      {gotoIncrementalFrame(Direction::Negative, 1234567), ":FA1234567#"},
      {syncAbsoluteFrame(5000), ":FB0005000#"},
      {tempCompFrame(1, 100, false), ":F011000#"},
      {tempCompFrame(4, 999, true), ":F049992#"},
      {tempCompFrame(0, 5, true), ":F000052#"},
      {gearRatioFrame(20940), ":FD20940#"},
      {gearRatioFrame(94), ":FD00094#"},
      {maxTravelFrame(14323), ":FC0014323#"},
      {slewRateFrame(45), ":Fg00045#"},
      {accelRampFrame(12000), ":Fh12000#"},
      {tempSamplesFrame(0), ":Fl05000#"},
      {tempSamplesFrame(3), ":Fl35000#"},
      {descriptionFrame("Main scope"), ":FmMain scope     #"},
      {descriptionFrame(""), ":Fm               #"},
      {descriptionFrame("a description far too long"), ":Fma description f#"},
      {descriptionFrame("a:b#c"), ":Fma:b#c          #"},
  };
  for (const auto& [built, expected] : cases) {
    EXPECT_EQ(built, expected);
    EXPECT_TRUE(parseCommandFrame(built).has_value()) << built << " fails the wire check";
  }
}

// These frames are constants, so the wire check is what ties each code to its fixed payload.
TEST(FixedFramesTest, NineCharactersAndPassTheWireCheck) {
  for (const std::string_view frame :
       {moveUpFrame, moveDownFrame, stopFrame, askPositionFrame, askTemperatureFrame, askStepCountFrame,
        askMaxTravelFrame, askTempCompFrame, askGearRatioFrame, askSlewRateFrame, askAccelRampFrame,
        askTempSamplesFrame, askDescriptionFrame, askFirmwareFrame, askHardwareFrame, askIdentityFrame,
        saveSettingsFrame}) {
    // Nine is ':', 'F', the code, five payload characters and '#'. The wire check alone would also
    // pass the longer frames with 7 or 15 payload characters.
    EXPECT_EQ(frame.size(), 9u) << frame;
    EXPECT_TRUE(parseCommandFrame(frame).has_value()) << frame;
  }
}

}  // namespace
}  // namespace merovan::codec
