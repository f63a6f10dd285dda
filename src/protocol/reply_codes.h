// The reply codes a controller answers with, and the byte-by-byte assembly of its reply frames.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace merovan::protocol {

/// One handled reply. Buffer positions count from 1 and exclude the opening ':', so the code stands at
/// positions 1 and 2 and the data from position 3 on.
struct ReplyCode {
  std::string_view code;         ///< the two characters at buffer positions 1 and 2, e.g. "F6"
  std::size_t lastDataPosition;  ///< the handler reads positions 3 to this one
  bool tracedAsRecognised;       ///< a "recognised" trace line is written before the handler runs
  bool emptiesBufferAfter;       ///< the buffer is emptied once the handler has run
};

inline constexpr std::size_t firstDataPosition = 3;

/// The handled replies, in the order in which a complete buffer is tested against them.
inline constexpr std::array<ReplyCode, 13> replyCodes{{
    {"F6", 7, true, false},    // position, hundredths of a millimetre
    {"F5", 7, true, false},    // temperature
    {"F8", 9, true, false},    // current step count
    {"F4", 9, true, false},    // maximum travel in steps; completes the read-out
    {"FE", 7, true, false},    // gear ratio x 100000
    {"F7", 7, true, false},    // coefficient, compensation flag, model index
    {"FG", 7, true, false},    // slew rate
    {"FH", 7, true, false},    // acceleration ramp
    {"FL", 3, true, false},    // sample-count setting
    {"FM", 17, true, true},    // description
    {"FV", 9, false, false},   // hardware version and date
    {"FN", 9, false, false},   // firmware version and date
    {"FI", 14, false, false},  // identity code
}};

/// What one received byte did to the buffer.
struct AssemblyStep {
  bool frameStarted = false;           ///< the byte was ':' and the buffer was emptied
  std::optional<ReplyCode> completed;  ///< the byte was '#' and the buffer now holds a reply of this code
};

/// One assembly step: ':' empties `rxBuffer` (and is not stored); every other byte is appended. On '#'
/// the buffer's first two characters pick the code from `replyCodes`; an unknown code completes nothing.
/// A further '#' before the next ':' completes the same code again.
AssemblyStep assembleReplyByte(std::string& rxBuffer, char received);

/// The handled reply whose code opens `rxBuffer`, if any.
std::optional<ReplyCode> findReplyCode(std::string_view rxBuffer);

/// Buffer positions `from` to `to`, counted from 1, both included. Positions beyond the end of the
/// buffer read nothing, so a short reply yields its '#' and fewer characters.
std::string replyField(std::string_view rxBuffer, std::size_t from, std::size_t to);

}  // namespace merovan::protocol
