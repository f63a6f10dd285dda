// Readable renderings of bytes and virtual times for failure messages, independent of any locale.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace merovan::testing {

/// The bytes in double quotes; quote, backslash and bytes outside printable ASCII as \" \\ \xNN.
std::string quotedBytes(std::string_view bytes);

/// "<n> ms".
std::string millisecondsText(std::chrono::milliseconds time);

}  // namespace merovan::testing
