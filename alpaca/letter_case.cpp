// ASCII case folding for protocol names: the locale (set from the environment by Qt) never takes part,
// so that a client's "ClientTransactionID" matches under every language setting.
#include "letter_case.h"

#include <algorithm>

namespace merovan::alpaca {

char lowerCaseLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lowerCaseLetter(x) == lowerCaseLetter(y); });
}

}  // namespace merovan::alpaca
