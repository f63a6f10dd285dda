// Writing and reading numbers with either separator, rounding to whole steps, and cleaning typed numbers.
#include "core/number_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace merovan::core {
namespace {

// Checks the number rules against tables of inputs and the exact results expected. Writing,
// refused parsing and cleaning typed text are parameterised suites, whose case structs carry the
// input and a PrintTo that names a failing case; accepted parsing, rounding and the choice of
// separator use plain tests. Writing and parsing meet in a round trip, which holds only for values
// that fifteen significant digits can carry. A refusal is an empty optional, so it can't be
// mistaken for a zero.
struct FormatCase {
  double value;
  char separator;
  const char* expected;
  // The shortest text that reads back as the same value tells 0.1 + 0.2 from 0.3.
  friend void PrintTo(const FormatCase& c, std::ostream* out) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough and the error
    // code needs no look. to_chars writes no terminating zero, so the end pointer must bound the
    // text.
    std::array<char, 32> text{};
    const char* const end = std::to_chars(text.data(), text.data() + text.size(), c.value).ptr;
    *out << std::string_view(text.data(), end) << " with '" << c.separator << "'";
  }
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesShortestFormWithSeparator) {
  EXPECT_EQ(formatNumber(GetParam().value, GetParam().separator), GetParam().expected);
}

// At most fifteen significant digits are written: 0.1 + 0.2 is stored as about 0.30000000000000004
// and comes out as 0.3. Neighbouring cases fix where the exponent form starts: 123456789012345
// stays plain while one digit more gives E+15, and 0.0001 stays plain while 0.00001 gives 1E-05.
// Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTest,
                         testing::Values(FormatCase{0.5, '.', "0.5"}, FormatCase{0.5, ',', "0,5"},
                                         FormatCase{7, '.', "7"}, FormatCase{7, ',', "7"},
                                         FormatCase{-3.25, '.', "-3.25"}, FormatCase{-0.125, ',', "-0,125"},
                                         FormatCase{0.1 + 0.2, '.', "0.3"},
                                         FormatCase{1.0 / 3, '.', "0.333333333333333"},
                                         FormatCase{2.0 / 3, ',', "0,666666666666667"},
                                         FormatCase{14323 * 0.2094 / 100, '.', "29.992362"},
                                         FormatCase{123456789012345, '.', "123456789012345"},
                                         FormatCase{1234567890123456, '.', "1.23456789012346E+15"},
                                         FormatCase{1e16, '.', "1E+16"}, FormatCase{0.0001, '.', "0.0001"},
                                         FormatCase{0.00001, '.', "1E-05"},
                                         FormatCase{-0.000015, ',', "-1,5E-05"}, FormatCase{-0.0, '.', "0"},
                                         FormatCase{0, ',', "0"}, FormatCase{-14323, '.', "-14323"}));

TEST(ParseNumberTest, ReadsPlainNumbers) {
  EXPECT_EQ(parseNumber("12", '.'), 12.0);
  EXPECT_EQ(parseNumber("-0.5", '.'), -0.5);
  EXPECT_EQ(parseNumber("+3", '.'), 3.0);
  EXPECT_EQ(parseNumber(".5", '.'), 0.5);
  EXPECT_EQ(parseNumber("5.", '.'), 5.0);
  EXPECT_EQ(parseNumber("0,25", ','), 0.25);
  EXPECT_EQ(parseNumber("-,25", ','), -0.25);
  EXPECT_EQ(parseNumber("1E3", '.'), 1000.0);
  EXPECT_EQ(parseNumber("2,5e-2", ','), 0.025);
  EXPECT_EQ(parseNumber("007", '.'), 7.0);
  // The largest finite double is still accepted; 1e400 among the refused cases lies past it.
  EXPECT_EQ(parseNumber("1.7976931348623157E+308", '.'), std::numeric_limits<double>::max());
}

struct ParseFailure {
  const char* text;
  char separator;
  friend void PrintTo(const ParseFailure& c, std::ostream* out) {
    *out << '"' << c.text << "\" with '" << c.separator << "'";
  }
};

class ParseNumberFailureTest : public testing::TestWithParam<ParseFailure> {};

TEST_P(ParseNumberFailureTest, RefusesText) {
  EXPECT_EQ(parseNumber(GetParam().text, GetParam().separator), std::nullopt) << GetParam().text;
}

// The whole text must be a number, so a space or a half-written exponent refuses it. The other
// separator is refused too, not skipped as a thousands mark. Range fails at both ends: 1e-400 is
// refused rather than read as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberFailureTest,
    testing::Values(ParseFailure{"", '.'}, ParseFailure{"abc", '.'}, ParseFailure{"12#", '.'},
                    ParseFailure{"1,2,3", ','}, ParseFailure{"1.2.3", '.'}, ParseFailure{"-", '.'},
                    ParseFailure{"+", ','}, ParseFailure{".", '.'}, ParseFailure{"-,", ','},
                    ParseFailure{"1,5", '.'}, ParseFailure{"1.5", ','}, ParseFailure{" 1", '.'},
                    ParseFailure{"1 ", '.'}, ParseFailure{"--1", '.'}, ParseFailure{"1e", '.'},
                    ParseFailure{"1e+", '.'}, ParseFailure{"e5", '.'}, ParseFailure{"1e5.5", '.'},
                    ParseFailure{"0x10", '.'}, ParseFailure{"inf", '.'}, ParseFailure{"nan", '.'},
                    ParseFailure{"1e400", '.'}, ParseFailure{"-1e400", '.'}, ParseFailure{"1e-400", '.'},
                    ParseFailure{"1 000", '.'}, ParseFailure{"1'000", '.'}));

TEST(ParseNumberTest, ReadsBackWhatFormatWrites) {
  // Values that fifteen digits hold exactly come back unchanged.
  for (const double value : {0.5, -3.25, 0.333333333333333, 29.992362, 1e16, 0.00001, 123456789012345.0}) {
    for (const char separator : {'.', ','}) {
      const std::optional<double> read = parseNumber(formatNumber(value, separator), separator);
      // Stops on an empty optional, since the next line dereferences it.
      ASSERT_TRUE(read.has_value()) << value;
      // The comparison is exact, which is why the list has 0.333333333333333 and not 1.0 / 3: that
      // would lose digits in writing and read back as another double.
      EXPECT_EQ(*read, value);
    }
  }
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  // The halves are exact in binary and so true ties: 143230.5 goes down to 143230, 143231.5 up to
  // 143232. 1e17 is already whole and must pass unchanged.
  const std::pair<double, double> cases[] = {
      {2.5, 2}, {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},           {1.5, 2},           {2.4, 2},
      {2.6, 3}, {-2.6, -3}, {7, 7},     {-0.4, 0},  {143230.5, 143230}, {143231.5, 143232}, {1e17, 1e17}};
  // For -0.4 a result of -0.0 would pass as well, because == treats both zeros as equal.
  for (const auto& [value, expected] : cases) EXPECT_EQ(roundHalfEven(value), expected) << value;
}

struct LocalizeCase {
  const char* typed;
  bool decimalComma;
  const char* expected;
  friend void PrintTo(const LocalizeCase& c, std::ostream* out) {
    *out << '"' << c.typed << (c.decimalComma ? "\" on a comma system" : "\" on a point system");
  }
};

class LocalizeNumberTextTest : public testing::TestWithParam<LocalizeCase> {};

TEST_P(LocalizeNumberTextTest, CleansTypedNumber) {
  EXPECT_EQ(localizeNumberText(GetParam().typed, GetParam().decimalComma), GetParam().expected)
      << GetParam().typed << (GetParam().decimalComma ? " on a comma system" : " on a point system");
}

// Either separator is understood and the system's own is written. Zeros ending the fraction go,
// and the separator with them when nothing is left, so 7.00 becomes 7; but a separator typed last
// gains a zero, so 12. becomes 12.0.
INSTANTIATE_TEST_SUITE_P(
    PointSystem, LocalizeNumberTextTest,
    testing::Values(LocalizeCase{"0,5", false, "0.5"}, LocalizeCase{"2.50", false, "2.5"},
                    LocalizeCase{".5", false, "0.5"}, LocalizeCase{"12.", false, "12.0"},
                    LocalizeCase{"12,", false, "12.0"}, LocalizeCase{"7", false, "7"},
                    LocalizeCase{"7.00", false, "7"}, LocalizeCase{"-0,25", false, "-0.25"},
                    LocalizeCase{"0.1000", false, "0.1"}, LocalizeCase{"29,99", false, "29.99"}));

INSTANTIATE_TEST_SUITE_P(CommaSystem, LocalizeNumberTextTest,
                         testing::Values(LocalizeCase{"0.5", true, "0,5"}, LocalizeCase{"12.", true, "12,0"},
                                         LocalizeCase{"12,", true, "12,0"}, LocalizeCase{"2,50", true, "2,5"},
                                         LocalizeCase{".5", true, "0,5"}, LocalizeCase{"7", true, "7"},
                                         LocalizeCase{"7.00", true, "7"},
                                         LocalizeCase{"-0.25", true, "-0,25"},
                                         LocalizeCase{"0,1000", true, "0,1"}));

TEST(LocalizeNumberTextTest, FailsOnTextThatIsNoNumber) {
  for (const bool decimalComma : {false, true}) {
    for (const char* typed : {"", "abc", "1,2,3", "1.2,3", "12#", "-", ".", ",", "1 2", "5mm"}) {
      EXPECT_EQ(localizeNumberText(typed, decimalComma), std::nullopt) << typed << " comma " << decimalComma;
    }
  }
}

TEST(FindDecimalSeparatorTest, CommaOnlyWhenOneHalfIsWrittenWithOne) {
  EXPECT_EQ(findDecimalSeparator('.'), '.');
  EXPECT_EQ(findDecimalSeparator(','), ',');
  // A mark that is neither point nor comma falls back to the point.
  EXPECT_EQ(findDecimalSeparator('\''), '.');
}

}  // namespace
}  // namespace merovan::core
