// Message boxes for tests: every box is recorded, and answered from a script.
#include "support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include "support/printable_text.h"

namespace merovan::testing {

namespace {

// show() records the box, runs the hook while the box counts as open, then takes an answer from
// the queue. The two name helpers serve operator<<, which words a box for failure messages. show()
// uses that operator itself when it reports a Cancel that the box cannot give.
std::string_view iconName(platform::BoxIcon icon) {
  return icon == platform::BoxIcon::Exclamation ? "Exclamation" : "Warning";
}

std::string_view buttonsName(platform::BoxButtons buttons) {
  return buttons == platform::BoxButtons::Ok ? "Ok" : "OkCancel";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ShownBox& box) {
  return out << '{' << quotedBytes(box.text) << ", title " << quotedBytes(box.title) << ", "
             << iconName(box.icon) << ", " << buttonsName(box.buttons) << ", at " << millisecondsText(box.at)
             << '}';
}

platform::BoxAnswer ScriptedMessageBoxes::show(const std::string& text, const std::string& title,
                                               platform::BoxIcon icon, platform::BoxButtons buttons) {
  // A local, so the reference given to the hook stays valid if the hook clears or grows shown_.
  const ShownBox box{text, title, icon, buttons, clock_.now()};
  shown_.push_back(box);
  // A copy, so that the hook may replace itself.
  const OnShow onShow = onShow_;
  // A count, not a flag: a hook that shows a second box takes it through 1, 2, 1, 0, so isOpen()
  // stays true until the outer box closes.
  ++openBoxes_;
  if (onShow) onShow(box);
  --openBoxes_;
  if (answers_.empty()) return platform::BoxAnswer::Ok;
  const platform::BoxAnswer answer = answers_.front();
  answers_.pop_front();
  if (answer == platform::BoxAnswer::Cancel && buttons == platform::BoxButtons::Ok) {
    ADD_FAILURE() << "Cancel was scripted for a box with only OK: " << box;
    return platform::BoxAnswer::Ok;
  }
  return answer;
}

}  // namespace merovan::testing
