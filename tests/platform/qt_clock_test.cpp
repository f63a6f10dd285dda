// QtClock's blocking wait: what waits to be laid out or drawn is, and no other event is handled.
#include "platform/qt/qt_clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace merovan::platform::qt {
namespace {

using namespace std::chrono_literals;

// Checks that the clock's blocking wait does pending layout and painting but leaves timers, queued
// calls and key presses to the event loop. Widgets count what reaches them. Each test lets its
// window settle first, then compares the counts around a wait.
constexpr int exposeBoundMs = 5000;

class CountingWindow : public QWidget {
 public:
  int paints = 0;
  int keyPresses = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
  void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
};

class CountingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    QLabel::paintEvent(event);
  }
};

TEST(QtClockTest, WaitRepaintsTheWindowAndHandlesNoOtherEvent) {
  CountingWindow window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, exposeBoundMs));
  // Exposure can come before the first paint; a paint still due would be counted as the wait's
  // own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }, exposeBoundMs));
  const int paintsBefore = window.paints;

  bool timerRan = false;
  bool postedCallRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  QMetaObject::invokeMethod(
      &window, [&] { postedCallRan = true; }, Qt::QueuedConnection);
  // The event queue takes ownership of the event, so it is allocated here and not deleted.
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));

  // Nothing asked to be drawn: nothing is painted.
  QtClock().wait(1ms);
  EXPECT_EQ(window.paints, paintsBefore);
  // A change waiting to be drawn is painted inside the wait.
  window.update();
  QtClock().wait(5ms);
  EXPECT_GT(window.paints, paintsBefore);
  EXPECT_FALSE(timerRan);
  EXPECT_FALSE(postedCallRan);
  EXPECT_EQ(window.keyPresses, 0);

  // They were waiting, not lost.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return timerRan && postedCallRan && window.keyPresses == 1; }, exposeBoundMs));
}

TEST(QtClockTest, ATextSetBeforeTheWaitIsShownWhole) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* status = new CountingLabel("Ready");
  layout->addWidget(status);
  // The stretch takes the spare width, so the label is only about as wide as its first text needs.
  layout->addStretch();
  window.resize(400, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, exposeBoundMs));
  // Finishes pending layout and painting, so that the count from zero covers the new text alone.
  QCoreApplication::processEvents();
  status->paints = 0;

  status->setText("Writing... and a good deal more than Ready");
  QtClock().wait(1ms);
  // Fails if the label kept the width of the old text, which would cut the new one short.
  EXPECT_GE(status->width(), status->sizeHint().width());
  EXPECT_GT(status->paints, 0) << "the new text is drawn inside the wait";
}

}  // namespace
}  // namespace merovan::platform::qt
