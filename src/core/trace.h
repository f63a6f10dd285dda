// The debug trace: its time stamp and the shapes of its lines.
#pragma once

#include <string>
#include <string_view>

#include "core/local_time.h"

namespace merovan::core {

/// Year/Month/Day Hour:Minute:Second:Milliseconds, each a plain decimal number without leading zeros.
std::string traceTimestamp(const LocalTime& time);

/// One trace line as written to the file: the text between two double quotes, then CR LF. The text is
/// taken as bytes in the system's 8-bit code page; a double quote inside it is not escaped.
std::string traceFileLine(std::string_view text);

/// Line texts (without the quotes) of the recurring shapes.
std::string frameSentTraceText(std::string_view frame, std::string_view timestamp);
std::string characterTraceText(char received, std::string_view timestamp);
std::string replyRecognisedTraceText(std::string_view rxBuffer, std::string_view code,
                                     std::string_view timestamp);
std::string valueTraceText(std::string_view value, std::string_view timestamp);

}  // namespace merovan::core
