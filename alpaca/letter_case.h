// Comparing names and values without regard to case, by ASCII letters alone, as HTTP and Alpaca do.
#pragma once

#include <string_view>

namespace merovan::alpaca {

/// 'A' to 'Z' as 'a' to 'z'; every other byte as it is, whatever the locale.
char lowerCaseLetter(char c);

/// Whether `a` and `b` are the same text when ASCII letters are compared without their case.
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace merovan::alpaca
