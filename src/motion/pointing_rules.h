// The arithmetic of pointing: fixed-width entries, the travel limit in steps, millimetres to steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace merovan::motion {

/// A step entry rewritten for its box: the magnitude of the number in `text`, written by the number rules
/// and zero-filled to `width`. std::nullopt when the text is not a number or the number is not whole, since
/// a frame's step field holds digits only.
std::optional<std::string> stepEntryText(std::string_view text, std::size_t width, char separator);

/// A millimetre entry rewritten for its box: the number (either separator accepted) in hundredths, its
/// magnitude zero-filled to five characters and shown as three of them, `separator`, and the last two.
/// std::nullopt when the text is not a number. The result need not read as a number again ("123,,4").
std::optional<std::string> millimetreEntryText(std::string_view text, char separator);

/// What a travel limit could not be computed without.
enum class MissingValue { MaxTrip, GearRatio };

/// L = max trip / gear ratio x 100, in steps. A max trip that is not a number or is negative, or a gear
/// ratio that is not above zero, leaves it unknown; so does a quotient too large for a double.
std::variant<double, MissingValue> travelLimitSteps(std::optional<double> maxTripMm, double gearRatio);

/// Millimetres / gear ratio x 100, rounded half to even; std::nullopt when the gear ratio is not above
/// zero or the steps exceed `mostSteps`, the largest number the frame's field holds.
std::optional<std::uint64_t> stepsFromMillimetres(double millimetres, double gearRatio,
                                                  std::uint64_t mostSteps);

/// The largest step numbers of the frames' fields: seven digits absolute, six incremental.
inline constexpr std::uint64_t mostAbsoluteSteps = 9'999'999;
inline constexpr std::uint64_t mostIncrementalSteps = 999'999;

}  // namespace merovan::motion
