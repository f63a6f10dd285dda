// The settings write: its seven frames in the order sent with the pause after each, and the rules that turn
// setting values into their fields, shared by the window's WRITE and the INDI driver.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merovan::codec {

/// Sent in place of a gear ratio of zero, which would divide the maximum position by nothing.
inline constexpr double zeroGearRatioReplacement = 0.2094;

/// The controller takes one setting frame at a time: a pause after each, and a long one after the last
/// before it is asked what it now holds.
inline constexpr std::chrono::milliseconds pauseBetweenSettingFrames{100};
inline constexpr std::chrono::milliseconds pauseAfterSettingFrames{2000};

inline constexpr int settingFrameCount = 7;
/// Where the maximum travel's frame stands in the burst.
inline constexpr std::size_t maxTravelBurstFrame = 2;

/// The gear ratio's field counts hundred-thousandths of the ratio.
inline constexpr double gearRatioFieldScale = 100'000;

/// The highest value each field carries.
inline constexpr int highestModelIndex = 4;
inline constexpr int mostCoefficientThousandths = 999;
inline constexpr int mostGearRatioHundredThousandths = 99'999;
inline constexpr std::int64_t mostMaxPositionSteps = 9'999'999;

/// The ranges the controller keeps its settings in, as the window's controls and boxes hold them.
inline constexpr double highestCoefficient = 0.999;
inline constexpr double highestGearRatio = 0.99999;
inline constexpr double lowestMaxTripMm = 5;
inline constexpr double highestMaxTripMm = 999;
inline constexpr int lowestSlewRate = 350;
inline constexpr int highestSlewRate = 1000;
inline constexpr int lowestAccelRamp = 1500;
inline constexpr int highestAccelRamp = 3000;
inline constexpr int highestSampleSetting = 3;

/// Every setting the burst writes, as values.
struct BurstSettings {
  int modelIndex = 0;      ///< 0 to 4: "Pellan A" to "Pellan D", "Custom"
  double coefficient = 0;  ///< millimetres per degree Celsius
  bool compensationOn = false;
  double gearRatio = 0;  ///< hundredths of a millimetre per step, as given; zero goes as the replacement
  double maxTripMm = 0;  ///< as given; its whole millimetres are written (writtenMaxTripMm)
  /// The maximum travel exactly as the controller reported it, for a write that keeps it: when set, frame 3
  /// carries these steps in place of the max trip's whole millimetres, which would take up to a
  /// millimetre off the travel with every write.
  std::optional<std::int64_t> maxTravelSteps{};
  int slewRate = 0;
  int accelRamp = 0;
  int sampleSetting = 0;      ///< 0 to 3
  std::string description{};  ///< bytes of the line; held at 15 by the frame
};

/// The first setting, in the order of the frames, that its field cannot carry.
enum class BurstRefusal { ModelIndex, Coefficient, GearRatio, MaxTrip, MaxPosition };

/// The gear ratio the frames and the maximum position use: the replacement for zero.
double gearRatioInUse(double gearRatio);

/// The max trip in whole millimetres as written: the last three digits of the integer part of its
/// magnitude. A number so large that it is written with an exponent has no such digits.
std::optional<double> writtenMaxTripMm(double maxTripMm);

/// Whether a value fits its field: not negative, finite, and at most the field's highest value once
/// brought to the nearest whole number of the field's unit.
bool coefficientFits(double coefficient);
bool gearRatioFits(double gearRatio);
bool maxPositionFits(double writtenMaxTripMm, double gearRatioInUse);

/// The first refusal of `settings`, or none when all seven frames can be built. Maximum travel steps given
/// as they are must fit the field themselves; the max trip is then not written and not checked.
std::optional<BurstRefusal> burstRefusal(const BurstSettings& settings);

// The frames whose fields come from values by these rules; the values must fit their fields.
std::string burstTempCompFrame(int modelIndex, double coefficient, bool compensationOn);  // frame 1
std::string burstGearRatioFrame(double gearRatioInUse);                                   // frame 2
std::string burstMaxTravelFrame(double writtenMaxTripMm, double gearRatioInUse);          // frame 3
std::string burstDescriptionFrame(std::string_view description);                          // frame 7

/// ':' and '#' end a frame on the line; inside a description each goes as a space.
constexpr bool isFrameDelimiter(char c) {
  return c == ':' || c == '#';
}
inline constexpr char frameDelimiterStandIn = ' ';
std::string withoutFrameDelimiters(std::string_view text);

struct BurstFrame {
  std::string text;
  std::chrono::milliseconds pauseAfter;
};

/// The seven frames of `settings`, in the order sent; only for settings without a refusal.
std::array<BurstFrame, settingFrameCount> burstFrames(const BurstSettings& settings);
/// The frame at `index` (0 to 6) of that burst alone, for a sender that reads the settings anew before each.
BurstFrame burstFrame(const BurstSettings& settings, std::size_t index);

/// The pause after the frame at `index` (0 to 6) of the burst.
std::chrono::milliseconds pauseAfterBurstFrame(std::size_t index);

}  // namespace merovan::codec
