// The data part of each reply.
#include "reply_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "codec/frames.h"

namespace merovan::sim {
namespace {

// Turns the controller's numbers and texts into the fixed-width data of its replies, which
// replyFrame wraps between ':' and '#'. The numeric functions go through digits(), which raises
// negative values to zero; position and temperature are also capped at the largest value their
// fields can show.
constexpr std::int64_t maxFiveDigits = 99'999;
constexpr std::int64_t maxFourDigits = 9'999;
constexpr double gearRatioScale = 100'000.0;

// Without the raise to zero, the cast to unsigned would turn -1 into a huge number.
std::string digits(std::int64_t value, int width) {
  return codec::digitField(static_cast<std::uint64_t>(std::max<std::int64_t>(value, 0)), width);
}

}  // namespace

std::string replyFrame(std::string_view code, std::string_view data) {
  std::string frame = ":";
  frame.append(code).append(data).append("#");
  return frame;
}

std::string positionData(std::int64_t positionSteps, int gearRatioHundredThousandths) {
  // 10000 steps at a ratio of 40000 give 4000 hundredths, sent as "04000".
  const double hundredths = static_cast<double>(positionSteps) * gearRatioHundredThousandths / gearRatioScale;
  return digits(std::min<std::int64_t>(std::llround(hundredths), maxFiveDigits), 5);
}

std::string temperatureData(std::optional<double> temperatureC) {
  if (!temperatureC) return "-----";
  const auto hundredths = std::llround(*temperatureC * 100.0);
  // The sign comes from the rounded value, so -0.004 degrees gives "+0000" and not a negative
  // zero.
  const char sign = hundredths < 0 ? '-' : '+';
  return sign + digits(std::min<std::int64_t>(std::llabs(hundredths), maxFourDigits), 4);
}

std::string stepData(std::int64_t steps) {
  return digits(steps, 7);
}

std::string fiveDigitData(int value) {
  return digits(value, 5);
}

std::string tempCompData(const ControllerSettings& settings) {
  // Coefficient 86, compensation on and model 2 give "08622".
  return digits(settings.coefficientThousandths, 3) + (settings.compensationOn ? '2' : '0') +
         digits(settings.modelIndex, 1);
}

std::string sampleSettingData(int sampleSetting) {
  return digits(sampleSetting, 1);
}

std::string versionData(std::string_view version, std::string_view date) {
  return fixedWidthText(std::string(version), 3) + fixedWidthText(std::string(date), 4);
}

}  // namespace merovan::sim
