// The settings record: the factory defaults a formatted controller holds, and a held record turned into
// the write that sends it back.
#include "codec/controller_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merovan::codec {
namespace {

std::vector<std::string> frameTexts(const BurstSettings& settings) {
  std::vector<std::string> texts;
  for (const BurstFrame& frame : burstFrames(settings)) texts.push_back(frame.text);
  return texts;
}

TEST(ControllerSettingsTest, AFreshRecordHoldsTheFactoryDefaultsAndTheLowestMotionProfile) {
  const ControllerSettings fresh;
  EXPECT_EQ(fresh.modelIndex, 1);
  EXPECT_EQ(fresh.coefficientThousandths, 100u);
  EXPECT_FALSE(fresh.compensationOn);
  EXPECT_EQ(fresh.gearRatioHundredThousandths, 20940u);
  EXPECT_EQ(fresh.maxTravelSteps, 14323u);
  EXPECT_EQ(fresh.slewRate, 350);
  EXPECT_EQ(fresh.accelRamp, 1500);
  EXPECT_EQ(fresh.sampleSetting, 0);
  EXPECT_EQ(fresh.description, "");
}

TEST(ControllerSettingsTest, AHeldRecordGoesBackInThePanelsUnits) {
  const ControllerSettings held{.modelIndex = 3,
                                .coefficientThousandths = 250,
                                .compensationOn = true,
                                .gearRatioHundredThousandths = 50'000,
                                .maxTravelSteps = 20'000,
                                .slewRate = 720,
                                .accelRamp = 2500,
                                .sampleSetting = 1,
                                .description = "North scope    "};
  const BurstSettings toWrite = burstSettingsFor(held);
  EXPECT_EQ(toWrite.modelIndex, 3);
  EXPECT_DOUBLE_EQ(toWrite.coefficient, 0.25);
  EXPECT_TRUE(toWrite.compensationOn);
  EXPECT_DOUBLE_EQ(toWrite.gearRatio, 0.5);
  EXPECT_DOUBLE_EQ(toWrite.maxTripMm, 100.0);  // 20000 steps of half a hundredth of a millimetre
  EXPECT_FALSE(toWrite.maxTravelSteps) << "the travel goes by the max trip unless the sender keeps it";
  EXPECT_EQ(frameTexts(toWrite),
            (std::vector<std::string>{":F032502#", ":FD50000#", ":FC0020000#", ":Fg00720#", ":Fh02500#",
                                      ":Fl15000#", ":FmNorth scope    #"}));
}

// The factory defaults written back: 14323 steps at 0.2094 are 29.99 mm, whose whole millimetres give 13849.
TEST(ControllerSettingsTest, TheFactoryDefaultsWrittenBackByTheirMaxTrip) {
  const ControllerSettings fresh;
  EXPECT_NEAR(maxTripMm(fresh), 29.9924, 1e-4);
  EXPECT_EQ(frameTexts(burstSettingsFor(fresh)),
            (std::vector<std::string>{":F011000#", ":FD20940#", ":FC0013849#", ":Fg00350#", ":Fh01500#",
                                      ":Fl05000#", ":Fm               #"}));
}

TEST(ControllerSettingsTest, AZeroGearRatioGivesTheMaxTripByItsReplacement) {
  ControllerSettings zeroRatio;
  zeroRatio.gearRatioHundredThousandths = 0;
  EXPECT_NEAR(maxTripMm(zeroRatio), 29.9924, 1e-4);
  EXPECT_DOUBLE_EQ(burstSettingsFor(zeroRatio).gearRatio, 0.0) << "zero is written as the replacement";
}

// The frames a write is confirmed by come in the burst's order: a record the burst can carry as it is
// gives the burst's own frames.
TEST(ControllerSettingsTest, TheHeldFramesAreTheBurstThatWritesTheRecordBackByItsSteps) {
  const ControllerSettings held{.modelIndex = 4,
                                .coefficientThousandths = 7,
                                .compensationOn = true,
                                .gearRatioHundredThousandths = 12'345,
                                .maxTravelSteps = 654'321,
                                .slewRate = 999,
                                .accelRamp = 2999,
                                .sampleSetting = 3,
                                .description = "Held record"};
  BurstSettings byItsSteps = burstSettingsFor(held);
  byItsSteps.maxTravelSteps = held.maxTravelSteps;
  const auto frames = heldSettingFrames(held);
  EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.end()), frameTexts(byItsSteps));
  EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.end()),
            (std::vector<std::string>{":F040072#", ":FD12345#", ":FC0654321#", ":Fg00999#", ":Fh02999#",
                                      ":Fl35000#", ":FmHeld record    #"}));
}

// Unlike the burst, the held frames carry what the controller reports: a zero ratio and a ':' as they are.
TEST(ControllerSettingsTest, TheHeldFramesKeepAZeroGearRatioAndTheDescriptionsBytes) {
  ControllerSettings held;
  held.gearRatioHundredThousandths = 0;
  held.description = "a:b#c";
  const auto frames = heldSettingFrames(held);
  EXPECT_EQ(frames[1], ":FD00000#");
  EXPECT_EQ(frames[6], ":Fma:b#c          #");
}

}  // namespace
}  // namespace merovan::codec
