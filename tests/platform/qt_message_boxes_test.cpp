// QtMessageBoxes: what the box shows, how its answers map, and the gate it holds while shown.
#include "platform/qt/qt_message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/qt/qt_timer.h"

namespace merovan::platform::qt {
namespace {

using namespace std::chrono_literals;

// Checks the real message boxes by answering them from inside. A shown box blocks the test in an
// event loop of its own, so a polling timer set up beforehand finds the box, lets the test look at
// it and closes it. The tests then compare the returned answer or what was noted meanwhile. The
// last one shares a gate between a box and a timer to check that a due tick waits until the box
// has closed.
constexpr int answerBoundMs = 5000;

QMessageBox* shownBox() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Answers the next box from the event loop that the box itself runs.
class BoxAnswerer {
 public:
  // Must be built before the box is shown: showing blocks, and the poll then fires in the loop the
  // box runs. While no box is visible it looks again every 10 ms.
  explicit BoxAnswerer(std::function<void(QMessageBox&)> answer) : answer_(std::move(answer)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (QMessageBox* box = shownBox()) {
        // Stopped before answering, because the answer may run the event loop while the box is
        // still visible, and it would then be answered twice.
        poll_.stop();
        answer_(*box);
      }
    });
    poll_.start();
  }

 private:
  std::function<void(QMessageBox&)> answer_;
  QTimer poll_;
};

enum class Answer { ClickOk, ClickCancel, Escape };

const char* nameOf(Answer answer) {
  switch (answer) {
    case Answer::ClickOk:
      return "a click on OK";
    case Answer::ClickCancel:
      return "a click on Cancel";
    case Answer::Escape:
      return "Escape";
  }
  return "?";
}

struct BoxCase {
  BoxIcon icon;
  BoxButtons buttons;
  Answer answer;
  BoxAnswer expected;
  friend void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << (c.icon == BoxIcon::Exclamation ? "Exclamation" : "Warning") << " with "
         << (c.buttons == BoxButtons::Ok ? "OK" : "OK and Cancel") << ", answered by " << nameOf(c.answer);
  }
};

class QtMessageBoxesTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(QtMessageBoxesTest, ShowsTheWarningSignAndMapsTheAnswer) {
  const BoxCase& box = GetParam();
  QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
  QString shownTitle;
  QString shownText;
  QMessageBox::StandardButtons shownButtons;
  // The values are copied out here, while the box is up; after the call returns there may be no
  // box to ask.
  BoxAnswerer answerer([&](QMessageBox& shown) {
    shownIcon = shown.icon();
    shownTitle = shown.windowTitle();
    shownText = shown.text();
    shownButtons = shown.standardButtons();
    switch (box.answer) {
      case Answer::ClickOk:
        shown.button(QMessageBox::Ok)->click();
        break;
      case Answer::ClickCancel:
        shown.button(QMessageBox::Cancel)->click();
        break;
      case Answer::Escape:
        QTest::keyClick(&shown, Qt::Key_Escape);
        break;
    }
  });
  QtMessageBoxes boxes(std::make_shared<HandlerGate>());
  EXPECT_EQ(boxes.show("Please select another Virtual COM Port", "Merovan", box.icon, box.buttons),
            box.expected);
  // Both icons of the program are expected to show the same warning sign.
  EXPECT_EQ(shownIcon, QMessageBox::Warning);
  EXPECT_EQ(shownTitle, "Merovan");
  EXPECT_EQ(shownText, "Please select another Virtual COM Port");
  EXPECT_EQ(shownButtons, box.buttons == BoxButtons::OkCancel
                              ? QMessageBox::Ok | QMessageBox::Cancel
                              : QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Escape gives Ok where OK is the only button, and Cancel where there is a Cancel button.
INSTANTIATE_TEST_SUITE_P(
    Answers, QtMessageBoxesTest,
    ::testing::Values(BoxCase{BoxIcon::Exclamation, BoxButtons::Ok, Answer::ClickOk, BoxAnswer::Ok},
                      BoxCase{BoxIcon::Warning, BoxButtons::Ok, Answer::Escape, BoxAnswer::Ok},
                      BoxCase{BoxIcon::Exclamation, BoxButtons::OkCancel, Answer::ClickOk, BoxAnswer::Ok},
                      BoxCase{BoxIcon::Warning, BoxButtons::OkCancel, Answer::ClickCancel, BoxAnswer::Cancel},
                      BoxCase{BoxIcon::Exclamation, BoxButtons::OkCancel, Answer::Escape,
                              BoxAnswer::Cancel}));

// A controller's description inside a question: the box shows its markup as characters, not as a heading.
TEST(QtMessageBoxesTextTest, MarkupInTheTextIsShownAsItIs) {
  const std::string text = "Do you want to save the modified parameters into your <h1>INJECT</h1> ?";
  Qt::TextFormat shownFormat = Qt::AutoText;
  QString spoken;
  BoxAnswerer answerer([&](QMessageBox& shown) {
    shownFormat = shown.textFormat();
    // The label that shows the text, as a screen reader reads it: Qt strips markup it would render.
    if (auto* label = shown.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      spoken = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    }
    shown.button(QMessageBox::Ok)->click();
  });
  QtMessageBoxes boxes(std::make_shared<HandlerGate>());
  boxes.show(text, "Merovan", BoxIcon::Exclamation, BoxButtons::OkCancel);
  EXPECT_EQ(shownFormat, Qt::PlainText);
  // Had the label rendered the text, the h1 tags would be missing from what is read out and the
  // strings would differ.
  EXPECT_EQ(spoken.toStdString(), text);
}

// The tick is due after 10 ms while the box stays up for at least 200 ms, so without the shared
// gate the tick would be recorded first. The expected order shows that it was held back, not
// dropped.
TEST(QtMessageBoxesGateTest, ATickDueWhileTheBoxIsShownRunsAfterItCloses) {
  auto gate = std::make_shared<HandlerGate>();
  QtMessageBoxes boxes(gate);
  QtTimer timer(gate);
  std::vector<std::string> events;
  timer.setInterval(10ms);
  timer.setTickHandler([&] {
    events.push_back("tick");
    // One tick is enough: a second could take the number of events past the 2 waited for.
    timer.stop();
  });
  BoxAnswerer answerer([&](QMessageBox& shown) {
    // Long enough for the tick to fall due while the box is still up.
    QTimer::singleShot(200, &shown, [&shown] { shown.button(QMessageBox::Ok)->click(); });
  });
  timer.start();
  boxes.show("Please select another Virtual COM Port", "Merovan", BoxIcon::Exclamation, BoxButtons::Ok);
  events.push_back("box closed");
  // The held tick needs the event loop to run again after the box has closed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, answerBoundMs));
  EXPECT_EQ(events, (std::vector<std::string>{"box closed", "tick"}));
}

}  // namespace
}  // namespace merovan::platform::qt
