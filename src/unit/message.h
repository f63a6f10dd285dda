// The program's message boxes: always titled "Merovan".
#pragma once

#include <string>

#include "unit/unit.h"

namespace merovan::unit {

inline constexpr const char* messageTitle = "Merovan";

/// A box with one OK button.
void tellUser(Shared& shared, const std::string& text, platform::BoxIcon icon);
/// A question with OK and Cancel; true for OK.
bool askUser(Shared& shared, const std::string& text, platform::BoxIcon icon);

}  // namespace merovan::unit
