// QtTimer: the restart rule, and ticks that fall due while a handler runs.
#include "platform/qt/qt_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <string>
#include <vector>

namespace merovan::platform::qt {
namespace {

using namespace std::chrono_literals;

// Real ticks only tell their order here; the gaps between them are wide enough for a busy machine.
constexpr auto referenceInterval = 600ms;
constexpr auto timerInterval = 900ms;
constexpr int orderBoundMs = 10000;
constexpr int heldMs = 300;

TEST(QtTimerTest, SetIntervalOnAStoppedTimerOnlyRecordsIt) {
  QtTimer timer(std::make_shared<HandlerGate>());
  timer.setInterval(250ms);
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(timer.interval(), 250ms);
  timer.start();
  EXPECT_TRUE(timer.isActive());
  timer.setInterval(300ms);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), 300ms);
  timer.stop();
  EXPECT_FALSE(timer.isActive());
}

enum class Restart { SameInterval, Start };

void PrintTo(Restart restart, std::ostream* out) {
  *out << (restart == Restart::SameInterval ? "the same interval set again" : "start called again");
}

class QtTimerRestartTest : public ::testing::TestWithParam<Restart> {};

// The timer would tick between the reference's first and second ticks; restarted at the first, it
// ticks after the second.
TEST_P(QtTimerRestartTest, RestartsTheCountOfARunningTimer) {
  auto gate = std::make_shared<HandlerGate>();
  QtTimer reference(gate);
  QtTimer timer(gate);
  std::vector<std::string> events;
  reference.setInterval(referenceInterval);
  timer.setInterval(timerInterval);
  reference.setTickHandler([&] {
    events.push_back("reference");
    if (events.size() == 1) {
      if (GetParam() == Restart::SameInterval) timer.setInterval(timerInterval);
      if (GetParam() == Restart::Start) timer.start();
    }
  });
  timer.setTickHandler([&] {
    events.push_back("timer");
    timer.stop();
    reference.stop();
  });
  reference.start();
  timer.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, orderBoundMs));
  EXPECT_EQ(events, (std::vector<std::string>{"reference", "reference", "timer"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, QtTimerRestartTest, ::testing::Values(Restart::SameInterval, Restart::Start));

TEST(QtTimerTest, TicksDueWhileTheGateIsHeldRunOnceAfterwards) {
  auto gate = std::make_shared<HandlerGate>();
  QtTimer timer(gate);
  int ticks = 0;
  timer.setTickHandler([&] { ++ticks; });
  timer.setInterval(20ms);
  timer.start();
  {
    HandlerGate::Hold hold(*gate);
    QTest::qWait(heldMs);  // many intervals fall due meanwhile
    EXPECT_EQ(ticks, 0);
  }
  // Only the posted resumption: no further tick can fall due in between.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ticks, 1);
  timer.stop();
}

TEST(QtTimerTest, StopDropsATickThatFellDueWhileTheGateWasHeld) {
  auto gate = std::make_shared<HandlerGate>();
  QtTimer timer(gate);
  int ticks = 0;
  timer.setTickHandler([&] { ++ticks; });
  timer.setInterval(20ms);
  timer.start();
  {
    HandlerGate::Hold hold(*gate);
    QTest::qWait(heldMs);
    timer.stop();
  }
  QTest::qWait(heldMs);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace merovan::platform::qt
