// The number rules stay the same when the C library's locale writes numbers with a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/number_rules.h"

namespace merovan::core {
namespace {

// Runs in its own program: the C locale is process-wide and would leak into other tests.
TEST(NumberRulesLocaleTest, CommaLocaleChangesNothing) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 0.5);
  ASSERT_EQ(std::string(printed), "0,5") << "the locale should write a comma, or this test proves nothing";

  EXPECT_EQ(formatNumber(0.5, '.'), "0.5");
  EXPECT_EQ(formatNumber(-1234.25, '.'), "-1234.25");
  EXPECT_EQ(formatNumber(0.00001, '.'), "1E-05");
  EXPECT_EQ(formatNumber(0.5, ','), "0,5");
  EXPECT_EQ(parseNumber("0.5", '.'), 0.5);
  EXPECT_EQ(parseNumber("0,5", '.'), std::nullopt);
  EXPECT_EQ(parseNumber("1234,25", ','), 1234.25);
  EXPECT_EQ(parseNumber("1.234", ','), std::nullopt);
  EXPECT_EQ(localizeNumberText("2,50", false), "2.5");
  EXPECT_EQ(findDecimalSeparator('.'), '.');
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace merovan::core
