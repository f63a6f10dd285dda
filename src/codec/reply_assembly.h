// Reply assembly one byte at a time into a unit's buffer, and reading the fields of the reply it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codec/reply_forms.h"

namespace merovan::codec {

/// What one received byte did to the buffer.
enum class ByteEffect {
  Appended,      ///< any byte but ':' and '#' is appended
  FrameStarted,  ///< ':' emptied the buffer and was not stored
  FrameEnded,    ///< '#' was appended: the buffer may now hold a whole reply
  Dropped,       ///< the buffer is full: nothing but ':' is taken until the next frame
};

/// Far beyond the longest reply (18 characters with its '#'), so that no reply is ever cut, and small
/// enough that a line of noise without ':' cannot grow the buffer without end.
inline constexpr std::size_t replyBufferLimit = 64;

/// One assembly step on `rxBuffer` by the rule for every reply: ':' starts a frame, '#' ends it. A further
/// '#' before the next ':' ends the same frame again. A buffer that holds replyBufferLimit characters takes
/// no more until the next ':'.
ByteEffect assembleReplyByte(std::string& rxBuffer, char received);

/// A description's data are its 15 characters whatever they hold, so a stored text such as "x:F6AB12#" is
/// not read as a reply of its own. True while `rxBuffer` holds a description reply short of those 15.
bool awaitsDescriptionText(std::string_view rxBuffer);

/// True when `rxBuffer` holds a description reply with all its 15 characters and `received` is not the '#'
/// that must close it: the reply was cut short, and what it held is part of what came after it.
bool cutsDescriptionShort(std::string_view rxBuffer, char received);

/// One received byte through assembly, calling `onStep(ByteEffect)` after each step with `rxBuffer` as that
/// step left it (the callee may change the buffer, as a handler does). Most bytes make one step. The byte
/// that shows a description reply was cut short makes one step for each byte that reply held and one for
/// itself: they are read again as the rule for every reply would have read them, so a reply that followed
/// the short description is handled, late but whole.
template <class OnStep>
void receiveReplyByte(std::string& rxBuffer, char received, OnStep&& onStep) {
  if (awaitsDescriptionText(rxBuffer)) {
    rxBuffer += received;
    onStep(ByteEffect::Appended);
    return;
  }
  if (!cutsDescriptionShort(rxBuffer, received)) {
    onStep(assembleReplyByte(rxBuffer, received));
    return;
  }
  const std::string held = rxBuffer.substr(descriptionReply.code.size()) + received;
  rxBuffer.resize(descriptionReply.code.size());
  std::size_t next = 0;
  // Up to its first ':', the short description is taken as any reply would be; from there on every byte
  // goes through this function again, so that a further description is held in its turn.
  while (next < held.size()) {
    const ByteEffect effect = assembleReplyByte(rxBuffer, held[next++]);
    onStep(effect);
    if (effect == ByteEffect::FrameStarted) break;
  }
  while (next < held.size()) receiveReplyByte(rxBuffer, held[next++], onStep);
}

/// The field's positions of `rxBuffer`. Positions beyond the end read nothing, so a short reply yields
/// its '#' and fewer characters.
std::string replyField(std::string_view rxBuffer, ReplyField field);

/// The field read as a number written with `separator`; std::nullopt when it is not one.
std::optional<double> replyNumber(std::string_view rxBuffer, ReplyField field, char separator);

/// The nearest whole number of the field (a half to the even neighbour), when it is a number within
/// [lowest, highest].
std::optional<int> replyWholeNumberIn(std::string_view rxBuffer, ReplyField field, char separator, int lowest,
                                      int highest);

}  // namespace merovan::codec
