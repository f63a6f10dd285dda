// Parameter values by the contract's rules: booleans in any casing, 32-bit whole numbers and nothing else.
#include <gtest/gtest.h>

#include "call_values.h"

namespace merovan::alpaca::testing {
namespace {

// Checks booleanValue and int32Value row by row: each row pairs a text with the value expected,
// and nullopt marks a text that must be refused. The PrintTo friends let GoogleTest show a failing
// row as its quoted text, so that empty texts and spaces at either end can be seen.
struct BooleanCase {
  const char* text;
  std::optional<bool> value;
  friend void PrintTo(const BooleanCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class BooleanValueTest : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(BooleanValueTest, ReadsTrueAndFalseInAnyCasingAndNothingElse) {
  // Comparing optionals keeps a refusal apart from false: nullopt does not equal an optional that
  // holds false.
  EXPECT_EQ(booleanValue(GetParam().text), GetParam().value);
}

// The conformance checker's bad values first, then what a loose reader would take.
INSTANTIATE_TEST_SUITE_P(
    Values, BooleanValueTest,
    ::testing::Values(BooleanCase{"true", true}, BooleanCase{"TRUE", true}, BooleanCase{"tRuE", true},
                      BooleanCase{"false", false}, BooleanCase{"False", false}, BooleanCase{"FALSE", false},
                      BooleanCase{"", std::nullopt}, BooleanCase{"123456", std::nullopt},
                      BooleanCase{"asdqwe", std::nullopt}, BooleanCase{"1", std::nullopt},
                      BooleanCase{"0", std::nullopt}, BooleanCase{"yes", std::nullopt},
                      BooleanCase{"tru", std::nullopt}, BooleanCase{"truex", std::nullopt},
                      BooleanCase{" true", std::nullopt}, BooleanCase{"false ", std::nullopt}));

struct IntegerCase {
  const char* text;
  std::optional<std::int32_t> value;
  friend void PrintTo(const IntegerCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class Int32ValueTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(Int32ValueTest, ReadsWholeNumbersThatFitThirtyTwoBits) {
  EXPECT_EQ(int32Value(GetParam().text), GetParam().value);
}

// Both bounds are tried from either side: 2147483647 is read and 2147483648 refused, -2147483648
// is read and -2147483649 refused. One sign may lead and zeros may pad, so +14333 gives 14333 and
// 007 gives 7. The lowest value is written as -2147483647 - 1 because C++ reads -2147483648 as a
// minus before 2147483648, which does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Values, Int32ValueTest,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"8000", 8000}, IntegerCase{"-10", -10},
                      IntegerCase{"+14333", 14333}, IntegerCase{"007", 7},
                      IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", -2147483647 - 1},
                      IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt}, IntegerCase{"", std::nullopt},
                      IntegerCase{"+", std::nullopt}, IntegerCase{"-", std::nullopt},
                      IntegerCase{"+-5", std::nullopt}, IntegerCase{"--5", std::nullopt},
                      IntegerCase{"1.5", std::nullopt}, IntegerCase{"1,000", std::nullopt},
                      IntegerCase{"1e3", std::nullopt}, IntegerCase{" 5", std::nullopt},
                      IntegerCase{"5 ", std::nullopt}, IntegerCase{"0x10", std::nullopt},
                      IntegerCase{"abc", std::nullopt}));

}  // namespace
}  // namespace merovan::alpaca::testing
