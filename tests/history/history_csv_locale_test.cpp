// The CSV text keeps its points when the C and C++ locales write numbers with a comma.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <sstream>

#include "history/history_csv.h"
#include "history_sample.h"

namespace merovan::history {
namespace {

// Runs in its own program: the locales are process-wide and would leak into other tests.
TEST(HistoryCsvLocaleTest, CommaLocaleChangesNoByte) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
  std::locale::global(std::locale("de_DE.UTF-8"));
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 3.05);
  ASSERT_EQ(std::string(printed), "3,05") << "the locale should write a comma, or this test proves nothing";
  std::ostringstream grouped;
  grouped << 9999999;
  ASSERT_EQ(grouped.str(), "9.999.999") << "the C++ locale should group digits, or this test proves nothing";

  EXPECT_EQ(csvText(sampleHistory().entries(), 2), sampleCsv);

  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace merovan::history
