// The debug trace: its time stamp and the exact byte shapes of its lines.
#include "core/trace.h"

#include <charconv>

namespace merovan::core {

namespace {

// Sixteen characters are enough for a 32-bit int, whose longest text, "-2147483648", has eleven.
std::string plainInteger(int number) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

std::string joined(std::string_view first, std::string_view middle, std::string_view timestamp) {
  std::string line;
  line.reserve(first.size() + middle.size() + timestamp.size());
  line.append(first).append(middle).append(timestamp);
  return line;
}

}  // namespace

// 7 May 2024, 9:04:03 and 7 ms reads "2024/5/7 9:4:3:7", so stamps vary in length and do not sort
// as text.
std::string traceTimestamp(const LocalTime& time) {
  return plainInteger(time.year) + '/' + plainInteger(time.month) + '/' + plainInteger(time.day) + ' ' +
         plainInteger(time.hour) + ':' + plainInteger(time.minute) + ':' + plainInteger(time.second) + ':' +
         plainInteger(time.millisecond);
}

std::string traceFileLine(std::string_view text) {
  std::string line;
  // Four more bytes: the two quotes, CR and LF.
  line.reserve(text.size() + 4);
  line.append(1, '"').append(text).append("\"\r\n");
  return line;
}

std::string frameSentTraceText(std::string_view frame, std::string_view timestamp) {
  return joined(frame, "       ", timestamp);
}

std::string characterTraceText(char received, std::string_view timestamp) {
  // The explicit length of one carries a zero byte into the line like any other character.
  return joined(std::string_view(&received, 1), "                    ", timestamp);
}

std::string replyRecognisedTraceText(std::string_view rxBuffer, std::string_view code,
                                     std::string_view timestamp) {
  // The inner text is a temporary that lives until the outer call has copied it, so the view of it
  // stays valid.
  return joined(rxBuffer, joined("   ", code, " recognised            "), timestamp);
}

std::string valueTraceText(std::string_view value, std::string_view timestamp) {
  return joined(value, "            ", timestamp);
}

}  // namespace merovan::core
