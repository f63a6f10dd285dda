// The settings burst's frames, pauses and refusals, as the codec builds them for the window and the driver
// alike.
#include "codec/settings_burst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

namespace merovan::codec {
namespace {

// The base that the refusal cases spoil, so every value here has to be one the burst accepts. The
// description has 14 characters, and its frame carries one space more to make 15.
BurstSettings workedSettings() {
  return {.modelIndex = 1,
          .coefficient = 0.1,
          .compensationOn = false,
          .gearRatio = 0.2094,
          .maxTripMm = 30,
          .slewRate = 350,
          .accelRamp = 1500,
          .sampleSetting = 2,
          .description = "Focuser Unit 1"};
}

// The gear ratio 0.2094 is written as 20940 hundred-thousandths. The travel is 30 / 0.2094 * 100 =
// 14326.6 steps, rounded to 14327. The description goes last and has the long pause after it.
TEST(SettingsBurstTest, TheWorkedBurstWithItsPauses) {
  const auto frames = burstFrames(workedSettings());
  const std::pair<const char*, int> expected[] = {
      {":F011000#", 100}, {":FD20940#", 100}, {":FC0014327#", 100},         {":Fg00350#", 100},
      {":Fh01500#", 100}, {":Fl25000#", 100}, {":FmFocuser Unit 1 #", 2000}};
  // An ASSERT, because the loop indexes both lists by the same number.
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].text, expected[i].first);
    EXPECT_EQ(frames[i].pauseAfter.count(), expected[i].second) << expected[i].first;
  }
  // A gear ratio of zero is written as 0.2094, and the travel is worked out with that value too,
  // so nothing is divided by zero: 29 / 0.2094 * 100 = 13849.
  EXPECT_EQ(burstFrames({.gearRatio = 0, .maxTripMm = 29.99})[1].text, ":FD20940#");
  EXPECT_EQ(burstFrames({.gearRatio = 0, .maxTripMm = 29.99})[2].text, ":FC0013849#");
}

TEST(SettingsBurstTest, AMaximumTravelGivenInStepsIsWrittenAsItIsInPlaceOfTheMaxTrip) {
  // 14323 steps at 0.2094 are 29.99 mm, whose whole millimetres would write 13849 steps.
  const BurstSettings byMaxTrip{.gearRatio = 0.2094, .maxTripMm = 29.99};
  // Zero is a given number of steps and is written as such; an empty optional alone falls back to
  // the max trip. 9,999,999 is the most that seven digits hold.
  const std::pair<std::optional<std::int64_t>, const char*> cases[] = {
      {std::nullopt, ":FC0013849#"}, {14323, ":FC0014323#"}, {0, ":FC0000000#"}, {9'999'999, ":FC9999999#"}};
  for (const auto& [steps, frame] : cases) {
    BurstSettings settings = byMaxTrip;
    settings.maxTravelSteps = steps;
    const auto frames = burstFrames(settings);
    EXPECT_EQ(frames[maxTravelBurstFrame].text, frame);
    const auto without = burstFrames(byMaxTrip);
    // The given steps may change no frame but their own.
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (i != maxTravelBurstFrame) {
        EXPECT_EQ(frames[i].text, without[i].text) << frame << " frame " << i;
      }
    }
  }
}

TEST(SettingsBurstTest, TheFirstSettingItsFieldCannotCarryRefusesTheBurst) {
  using R = BurstRefusal;
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(BurstSettings&);
    std::optional<R> refusal;
  };
  // Values are judged after rounding to their field: 0.9996 becomes 1000 thousandths, one digit
  // too many, while 0.9994 becomes 999 and passes. Likewise 0.999996 becomes 100000
  // hundred-thousandths and is refused.
  const Case cases[] = {
      {"Worked", [](BurstSettings&) {}, std::nullopt},
      {"ModelBelow", [](BurstSettings& s) { s.modelIndex = -1; }, R::ModelIndex},
      {"ModelAbove", [](BurstSettings& s) { s.modelIndex = 5; }, R::ModelIndex},
      {"CoefficientRoundsToAThousand", [](BurstSettings& s) { s.coefficient = 0.9996; }, R::Coefficient},
      {"CoefficientRoundsDownInto", [](BurstSettings& s) { s.coefficient = 0.9994; }, std::nullopt},
      {"CoefficientNegative", [](BurstSettings& s) { s.coefficient = -0.001; }, R::Coefficient},
      {"CoefficientNotANumber", [](BurstSettings& s) { s.coefficient = std::nan(""); }, R::Coefficient},
      {"GearRatioRoundsToOne", [](BurstSettings& s) { s.gearRatio = 0.999996; }, R::GearRatio},
      {"GearRatioInfinite", [](BurstSettings& s) { s.gearRatio = INFINITY; }, R::GearRatio},
      {"MaxTripWithAnExponent", [](BurstSettings& s) { s.maxTripMm = 1e20; }, R::MaxTrip},
      {"MaxPositionOfEightDigits",
       [](BurstSettings& s) {
         // 10 / 0.0001 * 100 is 10,000,000 steps, eight digits for a field of seven.
         s.gearRatio = 0.0001;
         s.maxTripMm = 10;
       },
       R::MaxPosition},
      {"MaxPositionOfSevenDigits",
       [](BurstSettings& s) {
         // 99 / 0.001 * 100 is 9,900,000 steps, which still fits.
         s.gearRatio = 0.001;
         s.maxTripMm = 99;
       },
       std::nullopt},
      {"MaxTravelStepsInPlaceOfAMaxTripWithNoDigits",
       [](BurstSettings& s) {
         // With the steps given, the max trip is not judged, so even 1e20 passes.
         s.maxTripMm = 1e20;
         s.maxTravelSteps = 14323;
       },
       std::nullopt},
      {"MaxTravelStepsOfSevenDigits", [](BurstSettings& s) { s.maxTravelSteps = 9'999'999; }, std::nullopt},
      {"MaxTravelStepsOfEightDigits", [](BurstSettings& s) { s.maxTravelSteps = 10'000'000; },
       R::MaxPosition},
      {"MaxTravelStepsNegative", [](BurstSettings& s) { s.maxTravelSteps = -1; }, R::MaxPosition},
      {"GearRatioBeforeMaxTravelSteps",
       [](BurstSettings& s) {
         // Two bad settings at once show which is named: the gear ratio is judged before the
         // steps.
         s.gearRatio = 2;
         s.maxTravelSteps = -1;
       },
       R::GearRatio},
      {"CoefficientBeforeGearRatio",
       [](BurstSettings& s) {
         s.coefficient = 2;
         s.gearRatio = 2;
       },
       R::Coefficient},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one case's spoiling does not reach the next.
    BurstSettings settings = workedSettings();
    c.spoil(settings);
    EXPECT_EQ(burstRefusal(settings), c.refusal) << c.name;
  }
}

}  // namespace
}  // namespace merovan::codec
