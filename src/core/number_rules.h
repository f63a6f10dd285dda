// Numbers as text by the system's regional settings: the system decimal separator, shortest form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merovan::core {

/// Writes `value` in its shortest form with at most 15 significant digits, `separator` as the decimal
/// separator, no group separators, no trailing zeros, "0" before the separator below 1 in magnitude,
/// a leading "-" when negative. Independent of the C library's locale.
std::string formatNumber(double value, char separator);

/// Reads a number written with `separator` as the decimal separator: an optional sign, digits with at
/// most one separator (digits on at least one side), and an optional exponent. Anything else fails,
/// the empty text included, and so does a value beyond the range of a double (too large, or so small
/// that it would be lost to zero).
std::optional<double> parseNumber(std::string_view text, char separator);

/// Nearest whole number, a half going to the even neighbour.
double roundHalfEven(double value);

/// Cleans a number typed by the user: both separators are taken as the system's, the number is
/// rewritten by formatNumber, and a text that ended with a separator gets ",0" or ".0" appended.
/// Fails (std::nullopt) on a text that is not a number.
std::optional<std::string> localizeNumberText(std::string_view text, bool decimalComma);

/// Zeros in front up to `width` characters; of a longer text only the last `width` characters.
std::string zeroFilled(std::string_view text, std::size_t width);

/// The system's separator as found at start-up: ',' when one half is written with a comma.
char findDecimalSeparator(char systemSeparator);

}  // namespace merovan::core
