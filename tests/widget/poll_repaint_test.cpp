// What a poll draws again: the read-out box whose text or colour changed, and nothing else of the window.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "unit/colours.h"
#include "unit/panel_widgets.h"
#include "unit_fixture/driver_test.h"

namespace merovan::testing {
namespace {

constexpr const char* positionPoll = ":F6ASKP0#";
constexpr const char* temperaturePoll = ":F5ASKT0#";
constexpr const char* stepCountPoll = ":F8ASKS0#";

/// The name of every widget of the window that was painted while it watched, in the order first painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(const QWidget* window) : window_(window) {
    QApplication::instance()->installEventFilter(this);
  }
  ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }

  std::vector<std::string> painted() const { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    if (widget->window() != window_) return false;
    // A control's inner widget (the port list's text field) goes by the control's name.
    const QWidget* named = widget;
    while (named->objectName().isEmpty() && named->parentWidget()) named = named->parentWidget();
    const std::string name = named->objectName().toStdString() + (named == widget ? "" : " (inside)");
    if (std::find(painted_.begin(), painted_.end(), name) == painted_.end()) painted_.push_back(name);
    return false;
  }

 private:
  const QWidget* window_;
  std::vector<std::string> painted_;
};

using Painted = std::vector<std::string>;

/// What the controller answers to each poll.
struct PollReplies {
  std::string position = ":F600300#";
  std::string temperature = ":F5+1250#";
  std::string stepCount = ":F80001433#";
};

/// Unit 1 connected, its controller answering each poll 20 ms later with the replies the test sets, and
/// every read-out box already showing what the first polls brought.
class PollRepaintTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    connectFully(0);
    port(0).setResponder([this](std::string_view written) -> std::optional<ScriptedReply> {
      if (written == positionPoll) return ScriptedReply{20ms, replies.position};
      if (written == temperaturePoll) return ScriptedReply{20ms, replies.temperature};
      if (written == stepCountPoll) return ScriptedReply{20ms, replies.stepCount};
      return std::nullopt;
    });
    for (const char* poll : {positionPoll, temperaturePoll, stepCountPoll}) runPoll(poll);
    // The focus away from the text boxes, whose caret blinks in real time.
    controls(0).Command6->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(controls(0).Text1->text(), "003.00 mm");
    ASSERT_EQ(controls(0).Text2->text(), "+12.5 °C");
    ASSERT_EQ(controls(0).Text4->text(), "0001433");
  }

  /// Moves virtual time on until the unit has sent `poll` and had its reply.
  void runPoll(const char* poll) {
    const auto timesSent = [&] {
      const std::vector<std::string> sent = frameTexts(0);
      return std::count(sent.begin(), sent.end(), poll);
    };
    const auto before = timesSent();
    for (int step = 0; step < 100; ++step) {
      platform.advance(100ms);
      if (timesSent() > before) {
        platform.advance(100ms);
        return;
      }
    }
    FAIL() << poll << " was not sent within 10 s";
  }

  /// What the window painted for the polls, once the event loop had drawn what they asked for.
  Painted paintedBy(const std::vector<const char*>& polls) {
    PaintWatch watch(driver.get());
    for (const char* poll : polls) runPoll(poll);
    QCoreApplication::processEvents();
    return watch.painted();
  }

  PollReplies replies;
};

TEST_F(PollRepaintTest, PollsWithTheSameRepliesPaintNothing) {
  EXPECT_EQ(paintedBy({positionPoll, temperaturePoll, stepCountPoll, positionPoll}), Painted{});
}

// A command marks the position and step count stale in black; the next polls bring the same values
// back in white, and that change of colour alone is drawn.
TEST_F(PollRepaintTest, AStaleBoxIsDrawnAgainWhenTheSameValueTurnsItWhite) {
  controls(0).Text8->setText(QStringLiteral("0001433"));
  QTest::mouseClick(controls(0).Command4, Qt::LeftButton);  // "Sync Absolute [step]"
  ASSERT_EQ(frameTexts(0).back(), ":FB0001433#");
  QCoreApplication::processEvents();
  ASSERT_EQ(unit::textColour(controls(0).Text1), unit::black);

  EXPECT_EQ(paintedBy({positionPoll}), Painted{"Text1"});
  EXPECT_EQ(paintedBy({temperaturePoll}), Painted{});
  EXPECT_EQ(paintedBy({stepCountPoll}), Painted{"Text4"});
  EXPECT_EQ(unit::textColour(controls(0).Text1), unit::white);
  EXPECT_EQ(unit::textColour(controls(0).Text4), unit::white);
}

// What the user selected in a read-out box, to copy it, stays selected while the value stands.
TEST_F(PollRepaintTest, ASelectionInAReadoutBoxOutlastsPollsOfTheSameValue) {
  controls(0).Text4->setSelection(0, 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(paintedBy({stepCountPoll, positionPoll}), Painted{});
  EXPECT_EQ(controls(0).Text4->selectedText(), "0001");
}

struct ChangedReplyCase {
  const char* name;
  std::string PollReplies::*reply;
  const char* newReply;
  const char* box;
  const char* shownText;
  Painted painted;
  friend void PrintTo(const ChangedReplyCase& c, std::ostream* out) { *out << c.name; }
};

class ChangedReplyTest : public PollRepaintTest, public ::testing::WithParamInterface<ChangedReplyCase> {};

// The box is opaque: nothing behind it, no other box, button, label, picture or the status bar is drawn.
TEST_P(ChangedReplyTest, PaintsOnlyTheBoxOfTheValueThatChanged) {
  const ChangedReplyCase& c = GetParam();
  replies.*c.reply = c.newReply;
  EXPECT_EQ(paintedBy({positionPoll, temperaturePoll, stepCountPoll}), c.painted);
  const auto* box = qobject_cast<const QLineEdit*>(control(0, QString::fromLatin1(c.box)));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), c.shownText);
}

INSTANTIATE_TEST_SUITE_P(
    Readouts, ChangedReplyTest,
    ::testing::Values(
        ChangedReplyCase{"Position", &PollReplies::position, ":F600412#", "Text1", "004.12 mm", {"Text1"}},
        ChangedReplyCase{
            "Temperature", &PollReplies::temperature, ":F5-0030#", "Text2", "-00.3 °C", {"Text2"}},
        ChangedReplyCase{"StepCount", &PollReplies::stepCount, ":F80001500#", "Text4", "0001500", {"Text4"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace merovan::testing
