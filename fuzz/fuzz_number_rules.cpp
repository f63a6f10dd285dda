// Fuzz target: the number rules (reading, writing, localising, rounding) and the pointing arithmetic, on
// arbitrary texts and values, checked against properties that hold for every input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/number_rules.h"
#include "fuzz_input.h"
#include "motion/pointing_rules.h"

namespace {

using merovan::fuzz::FuzzInput;
namespace core = merovan::core;
namespace motion = merovan::motion;

constexpr char separators[] = {'.', ','};

[[noreturn]] void broken(std::string_view property, std::string_view text) {
  std::cerr << "number rule broken: " << property << " for \"" << text << "\"" << std::endl;
  std::abort();
}

void require(bool holds, std::string_view property, std::string_view text) {
  if (!holds) broken(property, text);
}

char otherSeparator(char separator) {
  return separator == '.' ? ',' : '.';
}

std::string withSeparator(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// A written number: '-' only in front, digits, at most one separator, no trailing zeros after it, "0"
// before it below 1, at most 15 significant digits, and an exponent only as "E+dd" or "E-dd".
void checkWrittenForm(const std::string& text, double value, char separator) {
  require(!text.empty(), "a written number is not empty", text);
  require(text.find(otherSeparator(separator)) == std::string::npos, "only the system separator is written",
          text);
  const std::size_t exponentAt = text.find('E');
  const std::string mantissa = text.substr(0, exponentAt);
  std::size_t at = mantissa.front() == '-' ? 1 : 0;
  require((value < 0) == (at == 1), "a leading '-' exactly when negative", text);
  const std::size_t separatorAt = mantissa.find(separator);
  require(mantissa.find_first_not_of("0123456789", at) == separatorAt, "digits around one separator", text);
  if (separatorAt != std::string::npos) {
    require(separatorAt > at, "a digit before the separator", text);
    require(mantissa.find_first_not_of("0123456789", separatorAt + 1) == std::string::npos,
            "digits after the separator", text);
    require(mantissa.back() != '0' && mantissa.back() != separator, "no trailing zeros after the separator",
            text);
  }
  std::size_t significant = 0;
  bool leading = true;
  for (std::size_t i = at; i < mantissa.size(); ++i) {
    if (mantissa[i] == separator) continue;
    if (mantissa[i] != '0') leading = false;
    if (!leading) ++significant;
  }
  require(significant <= 15, "at most 15 significant digits", text);
  if (exponentAt != std::string::npos) {
    const std::string exponent = text.substr(exponentAt + 1);
    require(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-') &&
                exponent.find_first_not_of("0123456789", 1) == std::string::npos,
            "an exponent of a sign and digits", text);
  }
}

// Reading and writing: whatever reads as a number is finite; its written form reads back, and writing
// that value again gives the same text (15 digits survive a double); the sign and the choice of
// separator change nothing else.
void checkReadAndWrite(const std::string& text) {
  for (char separator : separators) {
    const std::optional<double> value = core::parseNumber(text, separator);
    const std::optional<double> swapped = core::parseNumber(
        withSeparator(text, separator, otherSeparator(separator)), otherSeparator(separator));
    if (text.find(otherSeparator(separator)) == std::string::npos) {
      require(value == swapped, "the same number with either separator", text);
    }
    if (!value) continue;
    require(std::isfinite(*value), "a number read is finite", text);
    const std::string written = core::formatNumber(*value, separator);
    checkWrittenForm(written, *value, separator);
    const std::optional<double> again = core::parseNumber(written, separator);
    require(again.has_value(), "a written number reads back", written);
    require(core::formatNumber(*again, separator) == written, "writing what was read back changes nothing",
            written);
    if (!text.empty() && text.front() != '-' && text.front() != '+') {
      const std::optional<double> negative = core::parseNumber("-" + text, separator);
      require(negative && *negative == -*value, "a '-' in front negates", text);
    }
  }
}

// Localising: both separators are taken on either system, so both systems read the same number; the
// result is the written form, with ",0" or ".0" after a text that ended with a separator.
void checkLocalize(const std::string& text) {
  const std::optional<std::string> point = core::localizeNumberText(text, false);
  const std::optional<std::string> comma = core::localizeNumberText(text, true);
  require(point.has_value() == comma.has_value(), "a number on one system is one on the other", text);
  if (!point) return;
  const bool endsWithSeparator = text.back() == '.' || text.back() == ',';
  for (bool decimalComma : {false, true}) {
    const std::string& result = decimalComma ? *comma : *point;
    const char separator = decimalComma ? ',' : '.';
    std::string number = result;
    if (endsWithSeparator) {
      const std::string ending = decimalComma ? ",0" : ".0";
      require(result.ends_with(ending), "a text ending with a separator gets its ending", text);
      number.resize(result.size() - ending.size());
    }
    const std::optional<double> value = core::parseNumber(number, separator);
    require(value.has_value(), "the localised number reads", result);
    require(core::formatNumber(*value, separator) == number, "the localised text is the written form",
            result);
  }
  const std::string pointNumber = endsWithSeparator ? point->substr(0, point->size() - 2) : *point;
  const std::string commaNumber = endsWithSeparator ? comma->substr(0, comma->size() - 2) : *comma;
  require(core::parseNumber(pointNumber, '.') == core::parseNumber(commaNumber, ','),
          "both systems read the same value", text);
}

// Rounding: a whole number at most a half away, and on a half the even one.
void checkRounding(double value) {
  const double rounded = core::roundHalfEven(value);
  if (!std::isfinite(value)) {
    require(std::isnan(value) ? std::isnan(rounded) : rounded == value, "non-finite values stay", "");
    return;
  }
  const std::string shown = core::formatNumber(value, '.');
  require(rounded == std::floor(rounded), "a whole number", shown);
  const double distance = std::fabs(rounded - value);
  require(distance <= 0.5, "at most a half away", shown);
  if (distance == 0.5) require(std::fmod(rounded, 2) == 0, "a half goes to the even neighbour", shown);
}

// Pointing: entries come back at their width, a whole step entry as its digits; the travel limit and the
// step conversion either say why they cannot, or give a value within the field.
void checkPointing(const std::string& text, FuzzInput& input) {
  for (char separator : separators) {
    for (std::size_t width : {std::size_t{6}, std::size_t{7}}) {
      const std::optional<std::string> entry = motion::stepEntryText(text, width, separator);
      if (!entry) continue;
      require(entry->size() == width, "a step entry has its width", text);
      const std::optional<double> number = core::parseNumber(text, separator);
      require(number && std::fabs(*number) == std::floor(std::fabs(*number)), "only whole numbers", text);
      if (std::fabs(*number) < std::pow(10.0, static_cast<double>(width))) {
        require(core::parseNumber(*entry, separator) == std::fabs(*number), "a short entry keeps its value",
                text);
      }
    }
    if (const std::optional<std::string> mm = motion::millimetreEntryText(text, separator)) {
      require(mm->size() == 6 && (*mm)[3] == separator, "three characters, the separator and two", *mm);
    }
  }
  double numbers[2];
  for (double& number : numbers) {
    const std::string bytes = input.bytes(sizeof number);
    number = 0;
    std::memcpy(&number, bytes.data(), bytes.size());
  }
  const std::variant<double, motion::MissingValue> limit = motion::travelLimitSteps(numbers[0], numbers[1]);
  if (const double* steps = std::get_if<double>(&limit)) {
    require(std::isfinite(*steps) && *steps >= 0, "a travel limit is finite and not negative", text);
  }
  for (std::uint64_t most : {motion::mostAbsoluteSteps, motion::mostIncrementalSteps}) {
    if (const std::optional<std::uint64_t> steps =
            motion::stepsFromMillimetres(numbers[0], numbers[1], most)) {
      require(*steps <= most, "steps within the field", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  // The first part is a text; the last sixteen bytes, when there are that many, two doubles.
  const std::string text = input.bytes(size > 16 ? size - 16 : size);
  checkReadAndWrite(text);
  checkLocalize(text);
  if (const std::optional<double> value = core::parseNumber(text, '.')) {
    checkRounding(*value);
    checkRounding(*value / 2);
  }
  checkPointing(text, input);
  if (size > 0) {
    double raw = 0;
    std::memcpy(&raw, data, std::min(size, sizeof raw));
    checkRounding(raw);
  }
  return 0;
}
