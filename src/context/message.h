// The program's message boxes: always titled "Merovan".
#pragma once

#include <string>

#include "context/program.h"

namespace merovan::context {

inline constexpr const char* messageTitle = "Merovan";

/// A box with one OK button.
void tellUser(Program& program, const std::string& text, platform::BoxIcon icon);
/// A question with OK and Cancel; true for OK.
bool askUser(Program& program, const std::string& text, platform::BoxIcon icon);

}  // namespace merovan::context
