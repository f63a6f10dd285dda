// Message boxes for tests: every box is recorded, and answered from a script.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_boxes.h"

namespace merovan::testing {

/// One box as the program showed it, with the virtual time it was shown at.
struct ShownBox {
  std::string text;
  std::string title;
  platform::BoxIcon icon = platform::BoxIcon::Exclamation;
  platform::BoxButtons buttons = platform::BoxButtons::Ok;
  std::chrono::milliseconds at{0};
  friend bool operator==(const ShownBox&, const ShownBox&) = default;
};
std::ostream& operator<<(std::ostream& out, const ShownBox& box);

/// Answers boxes in order from a queue of scripted answers, OK once the queue is empty. The answer is
/// taken when the box closes, after the on-show hook, so the hook may still queue it. A scripted Cancel
/// for a box that has only OK is a fault of the test: it is reported and OK is returned, the only
/// answer such a box can give.
class ScriptedMessageBoxes final : public platform::MessageBoxes {
 public:
  /// Runs while the box is open: the place to advance the clock (as a modal box's event loop would)
  /// or to look at the window behind the box.
  using OnShow = std::function<void(const ShownBox&)>;

  explicit ScriptedMessageBoxes(const platform::Clock& clock) : clock_(clock) {}

  platform::BoxAnswer show(const std::string& text, const std::string& title, platform::BoxIcon icon,
                           platform::BoxButtons buttons) override;

  void queueAnswer(platform::BoxAnswer answer) { answers_.push_back(answer); }
  void setOnShow(OnShow onShow) { onShow_ = std::move(onShow); }

  const std::vector<ShownBox>& shown() const { return shown_; }
  /// Whether a box is open now (its hook is running).
  bool isOpen() const { return openBoxes_ > 0; }
  /// Scripted answers not yet used.
  std::size_t unusedAnswers() const { return answers_.size(); }
  void clearShown() { shown_.clear(); }

 private:
  const platform::Clock& clock_;
  std::deque<platform::BoxAnswer> answers_;
  OnShow onShow_;
  std::vector<ShownBox> shown_;
  int openBoxes_ = 0;
};

}  // namespace merovan::testing
