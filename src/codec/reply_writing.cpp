// Writing a reply's fields and its frame.
#include "codec/reply_writing.h"

#include <algorithm>

#include "codec/frames.h"

namespace merovan::codec {

// Builds a reply's text from the inside out: blankData lays down a data part of the form's width,
// placeField overwrites single fields without changing its length, and replyFrame puts the code
// and delimiters around it.
std::string digitsFor(ReplyField field, std::int64_t value) {
  return digitField(static_cast<std::uint64_t>(std::max<std::int64_t>(value, 0)),
                    static_cast<int>(field.width()));
}

std::string textFor(ReplyField field, std::string_view text) {
  std::string fitted(text.substr(0, field.width()));
  fitted.resize(field.width(), ' ');
  return fitted;
}

std::string blankData(const ReplyForm& form, char filler) {
  return std::string(form.data().width(), filler);
}

void placeField(std::string& data, ReplyField field, std::string_view text) {
  // Field positions do not count from the start of `data`; subtracting firstDataPosition turns
  // them into offsets in it.
  data.replace(field.from - firstDataPosition, field.width(), textFor(field, text));
}

std::string replyFrame(const ReplyForm& form, std::string_view data) {
  std::string frame = ":";
  frame.append(form.code).append(data).append("#");
  return frame;
}

}  // namespace merovan::codec
