// Numbers as text by the system's decimal separator, written and read without the C library's locale.
#include "core/number_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace merovan::core {

namespace {

// Fifteen significant digits is what a double holds reliably; more would show binary noise
// (0.1 + 0.2 would read 0.300000000000000044).
constexpr int significantDigits = 15;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns the first index from `at` on that holds no digit, or `at` itself when there is none, so
// callers get the digit count by subtraction.
std::size_t skipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

// Sign, mantissa with at most one separator and a digit beside it, optional exponent; nothing else.
bool isPlainNumber(std::string_view text, char separator) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integerEnd = skipDigits(text, at);
  std::size_t mantissaDigits = integerEnd - at;
  at = integerEnd;
  if (at < text.size() && text[at] == separator) {
    const std::size_t fractionEnd = skipDigits(text, at + 1);
    // The separator itself is not counted: "5." and ".5" each have one digit and pass, while a
    // lone "." has none and fails.
    mantissaDigits += fractionEnd - (at + 1);
    at = fractionEnd;
  }
  if (mantissaDigits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentEnd = skipDigits(text, at);
    if (exponentEnd == at) return false;
    at = exponentEnd;
  }
  // A second separator, a space or any other leftover stops the scan early: "1.2.3" stops at index
  // 3 of 5 and is refused.
  return at == text.size();
}

}  // namespace

std::string formatNumber(double value, char separator) {
  if (value == 0) value = 0;  // -0 is written "0"
  char buffer[64];
  // to_chars writes no terminating zero, so the text is cut at result.ptr. The general form turns
  // to an exponent from 1e15 up and below 0.0001: 1e15 comes out as "1e+15" and leaves here as
  // "1E+15".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.') c = separator;
    if (c == 'e') c = 'E';
  }
  return text;
}

std::optional<double> parseNumber(std::string_view text, char separator) {
  // This has to come first: from_chars would also take "inf" and "nan", front() below needs a text
  // that is not empty, and once separators are replaced a wrong "." could no longer be told from a
  // right one.
  if (!isPlainNumber(text, separator)) return std::nullopt;
  // from_chars takes neither a '+' nor any separator but '.'.
  std::string normalised(text.front() == '+' ? text.substr(1) : text);
  std::replace(normalised.begin(), normalised.end(), separator, '.');
  double value = 0;
  const auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value,
                                      std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != normalised.data() + normalised.size()) return std::nullopt;
  return value;
}

double roundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2) == 0 ? below : below + 1;
}

std::optional<std::string> localizeNumberText(std::string_view text, bool decimalComma) {
  // Noted before parsing, because formatNumber drops a bare separator at the end: "5," becomes "5"
  // and then "5.0" or "5,0".
  const bool endsWithSeparator = !text.empty() && (text.back() == ',' || text.back() == '.');
  const char separator = decimalComma ? ',' : '.';
  const char otherSeparator = decimalComma ? '.' : ',';
  std::string swapped(text);
  // Neither character is taken for a group separator: "1,234.5" turns into "1.234.5", which
  // parseNumber refuses.
  std::replace(swapped.begin(), swapped.end(), otherSeparator, separator);
  const std::optional<double> value = parseNumber(swapped, separator);
  if (!value) return std::nullopt;
  std::string result = formatNumber(*value, separator);
  if (endsWithSeparator) result += decimalComma ? ",0" : ".0";
  return result;
}

std::string zeroFilled(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), '0').append(text);
}

char findDecimalSeparator(char systemSeparator) {
  return formatNumber(0.5, systemSeparator).find(',') != std::string::npos ? ',' : '.';
}

}  // namespace merovan::core
