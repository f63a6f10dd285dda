// The pointing arithmetic on its own: entries rewritten for their boxes, the travel limit, millimetres to
// steps.
#include "motion/pointing_rules.h"

#include "core/number_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace merovan::motion {
namespace {

// NaN and infinity appear in the tables as inputs. NaN could not serve as an expected number,
// because it compares unequal even to itself.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The width is both a minimum and a maximum. Short text gains zeros in front, and long text loses
// its leading characters, so "12345678" in 7 becomes "2345678". The characters are not checked for
// being digits: "123,4" already has five and comes back unchanged, which the millimetre rows with
// three decimals depend on.
TEST(ZeroFilledTest, PadsInFrontOrKeepsTheLastCharacters) {
  EXPECT_EQ(core::zeroFilled("500", 7), "0000500");
  EXPECT_EQ(core::zeroFilled("", 6), "000000");
  EXPECT_EQ(core::zeroFilled("1234567", 7), "1234567");
  EXPECT_EQ(core::zeroFilled("12345678", 7), "2345678");
  EXPECT_EQ(core::zeroFilled("123,4", 5), "123,4");
  EXPECT_EQ(core::zeroFilled("123456", 5), "23456");
}

// One typed entry with the field it must fit and the system's decimal separator. GoogleTest finds
// the friend PrintTo by argument-dependent lookup, so a failing case is reported as readable text
// instead of raw bytes.
struct StepEntryCase {
  const char* text;
  std::size_t width;
  char separator;
  // An empty optional means the entry is refused. That is a different result from "0000000", which
  // is a valid target of zero.
  std::optional<std::string> expected;
  friend void PrintTo(const StepEntryCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" in " << c.width << " digits on a '" << c.separator << "' system";
  }
};

class StepEntryTextTest : public ::testing::TestWithParam<StepEntryCase> {};

// Comparing whole optionals checks both the refusal and the text, so an entry that should be
// refused fails the test even when it comes back as plausible digits.
TEST_P(StepEntryTextTest, RewritesWholeMagnitudesAndRefusesTheRest) {
  const StepEntryCase& c = GetParam();
  EXPECT_EQ(stepEntryText(c.text, c.width, c.separator), c.expected)
      << "\"" << c.text << "\" on a '" << c.separator << "' system";
}

// What counts is the value and not the spelling: "1e3" is 1000 and becomes "0001000", and "500,0"
// passes on a comma system because its fraction is zero. The sign is dropped, so "-500" and "500"
// give the same digits. "1e999" is beyond the range of a double, and a leading space is enough for
// a refusal.
INSTANTIATE_TEST_SUITE_P(
    Entries, StepEntryTextTest,
    ::testing::Values(
        StepEntryCase{"500", 7, '.', "0000500"}, StepEntryCase{"-500", 7, ',', "0000500"},
        StepEntryCase{"+500", 6, '.', "000500"}, StepEntryCase{"12345678", 7, '.', "2345678"},
        StepEntryCase{"1234567", 6, ',', "234567"}, StepEntryCase{"0000500", 7, '.', "0000500"},
        StepEntryCase{"-0", 7, '.', "0000000"}, StepEntryCase{"1e3", 7, '.', "0001000"},
        StepEntryCase{"5.", 7, '.', "0000005"}, StepEntryCase{"500,0", 7, ',', "0000500"},
        // A fraction would put its separator into a digits-only field.
        StepEntryCase{"12.5", 7, '.', std::nullopt}, StepEntryCase{"12,5", 7, ',', std::nullopt},
        StepEntryCase{"-0.5", 6, '.', std::nullopt},
        // The other system's separator is no number at all.
        StepEntryCase{"12,5", 7, '.', std::nullopt}, StepEntryCase{"12.0", 7, ',', std::nullopt},
        StepEntryCase{"", 7, '.', std::nullopt}, StepEntryCase{"   ", 7, '.', std::nullopt},
        StepEntryCase{" 500", 7, '.', std::nullopt}, StepEntryCase{"abc", 7, '.', std::nullopt},
        StepEntryCase{"1e999", 7, '.', std::nullopt}, StepEntryCase{"nan", 7, '.', std::nullopt},
        StepEntryCase{"inf", 7, '.', std::nullopt}, StepEntryCase{".", 7, '.', std::nullopt},
        StepEntryCase{",", 6, ',', std::nullopt},
        StepEntryCase{"\xef\xbc\x95\xef\xbc\x90\xef\xbc\x90", 7, '.', std::nullopt},  // "５００"
        StepEntryCase{"\xc3\xa9", 7, '.', std::nullopt}));                            // "é"

// There is no width here, because a rewritten entry has six characters whatever was typed, the
// separator included.
struct MillimetreEntryCase {
  const char* text;
  char separator;
  std::optional<std::string> expected;
  friend void PrintTo(const MillimetreEntryCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" on a '" << c.separator << "' system";
  }
};

class MillimetreEntryTextTest : public ::testing::TestWithParam<MillimetreEntryCase> {};

// Unlike a step entry, a millimetre entry may use either separator on either system. The result
// carries the separator of the system, so "1.8" on a comma system becomes "001,80".
TEST_P(MillimetreEntryTextTest, RewritesHundredthsAsThreeDigitsSeparatorAndTwo) {
  const MillimetreEntryCase& c = GetParam();
  EXPECT_EQ(millimetreEntryText(c.text, c.separator), c.expected)
      << "\"" << c.text << "\" on a '" << c.separator << "' system";
}

// The results follow from counting in hundredths and keeping five characters. 1,8 is 180, filled
// to "00180" and split into "001" and "80". 1234 is 123400, whose last five characters "23400"
// give "234,00", so the thousands are lost. 1,234 is 123,4 hundredths, already five characters,
// which split into "123" and ",4".
INSTANTIATE_TEST_SUITE_P(
    Entries, MillimetreEntryTextTest,
    ::testing::Values(
        MillimetreEntryCase{"1,8", ',', "001,80"}, MillimetreEntryCase{"1.8", ',', "001,80"},
        MillimetreEntryCase{"1,8", '.', "001.80"}, MillimetreEntryCase{"-3", ',', "003,00"},
        MillimetreEntryCase{"-3", '.', "003.00"}, MillimetreEntryCase{"1234", ',', "234,00"},
        MillimetreEntryCase{"999.99", '.', "999.99"}, MillimetreEntryCase{"000,00", '.', "000.00"},
        MillimetreEntryCase{"-0", '.', "000.00"}, MillimetreEntryCase{"12,", ',', "012,00"},
        // Hundredths that are not exact in binary still come out as two clean digits.
        MillimetreEntryCase{"1.15", '.', "001.15"}, MillimetreEntryCase{"0,29", ',', "000,29"},
        // Three decimals leave a separator among the five characters: no number, as the box then shows.
        MillimetreEntryCase{"1,234", ',', "123,,4"}, MillimetreEntryCase{"1,234", '.', "123..4"},
        MillimetreEntryCase{"", ',', std::nullopt}, MillimetreEntryCase{"   ", '.', std::nullopt},
        MillimetreEntryCase{"abc", '.', std::nullopt}, MillimetreEntryCase{"1e999", ',', std::nullopt},
        MillimetreEntryCase{"nan", '.', std::nullopt}, MillimetreEntryCase{"inf", ',', std::nullopt},
        MillimetreEntryCase{",", ',', std::nullopt}, MillimetreEntryCase{".", ',', std::nullopt},
        MillimetreEntryCase{"\xc3\xa9", '.', std::nullopt}));

struct LimitCase {
  const char* name;
  std::optional<double> maxTripMm;
  double gearRatio;
  // Holds either the limit in steps or the input that kept it from being computed, so a test can
  // tell a bad trip from a bad ratio.
  std::variant<double, MissingValue> expected;
  friend void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }
};

class TravelLimitTest : public ::testing::TestWithParam<LimitCase> {};

// The alternatives are compared first, because std::get on the wrong one would throw instead of
// reporting a plain mismatch.
TEST_P(TravelLimitTest, DividesFirstAndNeverRounds) {
  const LimitCase& c = GetParam();
  const std::variant<double, MissingValue> limit = travelLimitSteps(c.maxTripMm, c.gearRatio);
  ASSERT_EQ(limit.index(), c.expected.index());
  // get_if gives null when the case expects a missing value, and that picks the branch.
  if (const double* expected = std::get_if<double>(&c.expected)) {
    EXPECT_EQ(std::get<double>(limit), *expected);  // exact: the check compares with this very value
  } else {
    EXPECT_EQ(std::get<MissingValue>(limit), std::get<MissingValue>(c.expected));
  }
}

// The limit is trip / ratio x 100, so 5 mm at 0.9 gives 555.55... steps. The trip is judged before
// the ratio: with both unusable, MaxTrip is reported. A trip of zero is a valid limit of zero,
// while a ratio of zero is refused. 1e308 / 0.001 leaves the range of a double, and that overflow
// is put down to the ratio.
INSTANTIATE_TEST_SUITE_P(
    Limits, TravelLimitTest,
    ::testing::Values(LimitCase{"FiveMillimetres", 5, 0.9, 555.55555555555554},
                      LimitCase{"ReadOutOfTheController", 29.99, 0.2094, 14321.872015281755},
                      LimitCase{"ExactlyAThousand", 5, 0.5, 1000.0},
                      LimitCase{"ExactlyTwoAndAHalf", 0.05, 2, 2.5},
                      // Multiplying first would give 5000000 and 7799999.999...: the division comes first.
                      LimitCase{"JustBelowFiveMillion", 0.5, 0.00001, 4999999.9999999991},
                      LimitCase{"SevenPointEightMillion", 0.78, 0.00001, 7800000.0},
                      LimitCase{"ZeroTrip", 0, 0.9, 0.0},
                      LimitCase{"HugeButFinite", 999, 1e-300, 9.9899999999999993e+304},
                      LimitCase{"TripNotANumber", std::nullopt, 0.9, MissingValue::MaxTrip},
                      LimitCase{"TripNegative", -5, 0.9, MissingValue::MaxTrip},
                      LimitCase{"TripInfinite", inf, 0.9, MissingValue::MaxTrip},
                      LimitCase{"TripNaN", nan, 0.9, MissingValue::MaxTrip},
                      LimitCase{"TripMissingBeforeRatio", std::nullopt, 0, MissingValue::MaxTrip},
                      LimitCase{"RatioZero", 5, 0, MissingValue::GearRatio},
                      LimitCase{"RatioNegative", 5, -0.2094, MissingValue::GearRatio},
                      LimitCase{"RatioNaN", 5, nan, MissingValue::GearRatio},
                      LimitCase{"RatioInfinite", 5, inf, MissingValue::GearRatio},
                      LimitCase{"QuotientOverflows", 1e308, 0.001, MissingValue::GearRatio}),
    [](const auto& info) { return std::string(info.param.name); });

struct StepsCase {
  const char* name;
  double millimetres;
  double gearRatio;
  // The largest count the target field can show: 9'999'999 for seven digits, 999'999 for six.
  std::uint64_t mostSteps;
  std::optional<std::uint64_t> expected;
  friend void PrintTo(const StepsCase& c, std::ostream* out) { *out << c.name; }
};

class StepsFromMillimetresTest : public ::testing::TestWithParam<StepsCase> {};

// An empty result covers both an unusable input and a count too long for the field. The caller
// gets no hint which of the two it was.
TEST_P(StepsFromMillimetresTest, RoundsHalfToEvenWithinTheField) {
  const StepsCase& c = GetParam();
  EXPECT_EQ(stepsFromMillimetres(c.millimetres, c.gearRatio, c.mostSteps), c.expected);
}

// The bound itself is accepted: 99999.99 mm at a ratio of 1 is 9999999 steps and fits seven
// digits. 10 mm at 0.001 is 1000000 steps, one more than six digits hold, and is refused rather
// than cut. Exact halves go to the even neighbour, down for 62.5 and up for 187.5.
INSTANTIATE_TEST_SUITE_P(
    Conversions, StepsFromMillimetresTest,
    ::testing::Values(StepsCase{"Exact", 1.8, 0.9, 9'999'999, 200},
                      StepsCase{"RoundsDown", 3, 0.9, 9'999'999, 333},
                      StepsCase{"RoundsUp", 5, 0.9, 9'999'999, 556},
                      StepsCase{"HalfToEvenBelow", 0.01, 0.016, 9'999'999, 62},    // 62.5
                      StepsCase{"HalfToEvenAbove", 0.03, 0.016, 999'999, 188},     // 187.5
                      StepsCase{"ReadOutRatio", 29.99, 0.2094, 9'999'999, 14322},  // 14321.87
                      StepsCase{"Zero", 0, 0.9, 999'999, 0},
                      StepsCase{"SevenDigitsFit", 99.99, 0.001, 9'999'999, 9'999'000},
                      StepsCase{"SevenDigitsTooManyForSix", 99.99, 0.001, 999'999, std::nullopt},
                      StepsCase{"SixDigitsFit", 9.99, 0.001, 999'999, 999'000},
                      StepsCase{"OneMillionTooManyForSix", 10, 0.001, 999'999, std::nullopt},
                      StepsCase{"EightDigits", 999.99, 0.001, 9'999'999, std::nullopt},
                      StepsCase{"AtTheBound", 99999.99, 1, 9'999'999, 9'999'999},
                      StepsCase{"RatioZero", 1.8, 0, 9'999'999, std::nullopt},
                      StepsCase{"RatioNegative", 1.8, -0.9, 9'999'999, std::nullopt},
                      StepsCase{"RatioNaN", 1.8, nan, 9'999'999, std::nullopt},
                      StepsCase{"RatioInfinite", 1.8, inf, 9'999'999, std::nullopt},
                      StepsCase{"MillimetresNaN", nan, 0.9, 9'999'999, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace merovan::motion
