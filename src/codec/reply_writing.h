// Writing a reply as a controller sends it: fields of the widths the reply forms give, and the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/reply_forms.h"

namespace merovan::codec {

/// The largest whole number the digits of `field` hold: 99999 for five positions.
constexpr std::int64_t highestDigitsIn(ReplyField field) {
  std::int64_t highest = 1;
  for (std::size_t position = 0; position < field.width(); ++position) highest *= 10;
  return highest - 1;
}

/// `value` as the digits of `field`: zeros in front, a negative value as zero, and only the last digits of
/// a value too long for the field, as the controller's own counters roll over.
std::string digitsFor(ReplyField field, std::int64_t value);

/// `text` cut or filled with spaces on the right to the width of `field`.
std::string textFor(ReplyField field, std::string_view text);

/// The data part of `form` with every position `filler`, for the fields to be placed in.
std::string blankData(const ReplyForm& form, char filler = ' ');

/// Puts `text`, cut or filled to the field's width, at the field's positions of `data`, which holds the
/// whole data part of a form that has the field.
void placeField(std::string& data, ReplyField field, std::string_view text);

/// ":" + the form's code + `data` + "#".
std::string replyFrame(const ReplyForm& form, std::string_view data);

}  // namespace merovan::codec
