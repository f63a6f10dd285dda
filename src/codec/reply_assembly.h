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

/// One assembly step on `rxBuffer`. A further '#' before the next ':' ends the same frame again. A buffer
/// that holds replyBufferLimit characters takes no more until the next ':'.
ByteEffect assembleReplyByte(std::string& rxBuffer, char received);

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
