// Reply assembly and field reading, as pure functions of the buffer.
#include "codec/reply_assembly.h"

#include "core/number_rules.h"

namespace merovan::codec {

// The ':' is tested before the limit, so even a full buffer recovers at the next frame. A '#' that
// meets a full buffer is dropped and ends nothing.
ByteEffect assembleReplyByte(std::string& rxBuffer, char received) {
  if (received == ':') {
    rxBuffer.clear();
    return ByteEffect::FrameStarted;
  }
  if (rxBuffer.size() >= replyBufferLimit) return ByteEffect::Dropped;
  rxBuffer += received;
  return received == '#' ? ByteEffect::FrameEnded : ByteEffect::Appended;
}

// The ':' is not stored, so code and text together fill exactly 17 characters; at that size the
// text is complete.
bool awaitsDescriptionText(std::string_view rxBuffer) {
  return rxBuffer.starts_with(descriptionReply.code) && rxBuffer.size() < descriptionReply.lastDataPosition;
}

bool cutsDescriptionShort(std::string_view rxBuffer, char received) {
  return rxBuffer.starts_with(descriptionReply.code) &&
         rxBuffer.size() == descriptionReply.lastDataPosition && received != '#';
}

// Turns positions counted from 1 into an offset and a length: {3, 7} reads five characters from
// offset 2. The guard keeps substr from throwing on a start beyond the end.
std::string replyField(std::string_view rxBuffer, ReplyField field) {
  if (field.from == 0 || field.from > field.to || field.from > rxBuffer.size()) return {};
  return std::string(rxBuffer.substr(field.from - 1, field.to - field.from + 1));
}

std::optional<double> replyNumber(std::string_view rxBuffer, ReplyField field, char separator) {
  return core::parseNumber(replyField(rxBuffer, field), separator);
}

std::optional<int> replyWholeNumberIn(std::string_view rxBuffer, ReplyField field, char separator, int lowest,
                                      int highest) {
  const std::optional<double> number = replyNumber(rxBuffer, field, separator);
  if (!number) return std::nullopt;
  const double whole = core::roundHalfEven(*number);
  // Written as a negated test so that NaN fails too; it must precede the cast, which is undefined
  // for values outside int.
  if (!(whole >= lowest && whole <= highest)) return std::nullopt;
  return static_cast<int>(whole);
}

}  // namespace merovan::codec
