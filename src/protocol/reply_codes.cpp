// Reply assembly: one byte at a time into the unit's buffer, a code looked up on each '#'.
#include "protocol/reply_codes.h"

namespace merovan::protocol {

AssemblyStep assembleReplyByte(std::string& rxBuffer, char received) {
  if (received == ':') {
    rxBuffer.clear();
    return {.frameStarted = true, .completed = std::nullopt};
  }
  rxBuffer += received;
  if (received != '#') return {};
  return {.frameStarted = false, .completed = findReplyCode(rxBuffer)};
}

std::optional<ReplyCode> findReplyCode(std::string_view rxBuffer) {
  const std::string_view opening = rxBuffer.substr(0, 2);
  for (const ReplyCode& reply : replyCodes) {
    if (reply.code == opening) return reply;
  }
  return std::nullopt;
}

std::string replyField(std::string_view rxBuffer, std::size_t from, std::size_t to) {
  if (from == 0 || from > to || from > rxBuffer.size()) return {};
  return std::string(rxBuffer.substr(from - 1, to - from + 1));
}

}  // namespace merovan::protocol
