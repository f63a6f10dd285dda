// The data part of each reply, formed from what the controller holds, and the reply frame around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controller_settings.h"

namespace merovan::sim {

/// ":" + code + data + "#".
std::string replyFrame(std::string_view code, std::string_view data);

/// "F6": position in hundredths of a millimetre, steps x gear ratio, five digits (99999 at most).
std::string positionData(std::int64_t positionSteps, int gearRatioHundredThousandths);

/// "F5": '+' or '-', then four digits of hundredths of a degree; "-----" without a sensor.
std::string temperatureData(std::optional<double> temperatureC);

/// "F8" and "F4": seven digits of steps.
std::string stepData(std::int64_t steps);

/// "FE", "FG", "FH": five digits.
std::string fiveDigitData(int value);

/// "F7": three digits of coefficient, '2' for compensation on or '0' for off, the model digit.
std::string tempCompData(const ControllerSettings& settings);

/// "FL": the sample-count setting as one digit.
std::string sampleSettingData(int sampleSetting);

/// "FV" and "FN": three characters of version, then the date's two two-character parts.
std::string versionData(std::string_view version, std::string_view date);

}  // namespace merovan::sim
