// The virtual clock keeps the timer rules the schedules rely on, and runs events in due order.
#include "support/virtual_clock.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "support/printable_text.h"

namespace merovan::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

using Events = std::vector<std::pair<std::string, milliseconds>>;

// Checks the virtual clock by comparing what ran, and at what virtual time, with lists worked out
// by hand. Handlers append a name and the current time to a shared event list; a test sets up
// timers and actions, moves the clock with advance(), advanceTo() or wait(), then compares the
// whole list, so a missing, extra or misplaced event fails it. Tests with several cases build a
// new clock and list for each case, which keeps time and leftover timers from leaking between
// them.
class VirtualClockTest : public ::testing::Test {
 protected:
  // The time is read when the returned function runs, not when it is made, so a late event is
  // recorded with the time it really ran. It captures the fixture by pointer and the name by copy.
  std::function<void()> record(std::string name) {
    return [this, name] { events.emplace_back(name, clock.now()); };
  }

  // The timer comes back stopped, so a test picks the moment its count begins. The caller owns it,
  // and the clock holds only a plain pointer that the timer's destructor removes.
  std::unique_ptr<VirtualTimer> recordingTimer(std::string name, milliseconds interval) {
    std::unique_ptr<VirtualTimer> timer = clock.createTimer();
    timer->setInterval(interval);
    timer->setTickHandler(record(std::move(name)));
    return timer;
  }

  // Timers are locals of the test bodies and so are destroyed before this member, as they must be:
  // a timer's destructor reaches into its clock.
  VirtualClock clock;
  Events events;
};

TEST_F(VirtualClockTest, FirstTickComesOneIntervalAfterStartThenOncePerInterval) {
  auto timer = recordingTimer("t", 500ms);
  clock.advance(100ms);
  timer->start();
  EXPECT_TRUE(timer->isActive());
  // The target is 100 + 1500 = 1600 ms, and the third tick, due exactly then, still runs because
  // the end of an advance is inclusive.
  clock.advance(1500ms);
  EXPECT_EQ(events, (Events{{"t", 600ms}, {"t", 1100ms}, {"t", 1600ms}}));
  EXPECT_EQ(clock.now(), 1600ms);
}

TEST_F(VirtualClockTest, AdvanceRunsEventsDueAtItsEndAndNothingLater) {
  auto timer = recordingTimer("t", 500ms);
  timer->start();
  clock.advanceTo(1000ms);
  EXPECT_EQ(events, (Events{{"t", 500ms}, {"t", 1000ms}}));
  clock.advanceTo(1499ms);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(clock.nextEventTime(), 1500ms);
  clock.advanceTo(1200ms);  // a target already past moves nothing back
  EXPECT_EQ(clock.now(), 1499ms);
}

// The action at 900 ms moves time to 1200 ms, past the target of 1000 ms. The loop compares due
// times with the later of target and current time, so the tick due at 1000 ms and the action due
// at 1100 ms both run at 1200 ms, while the tick at 1500 ms stays pending.
TEST_F(VirtualClockTest, AdvanceAlsoRunsWhatFellDueWhileAHandlerWaitedBeyondItsEnd) {
  auto timer = recordingTimer("tick", 500ms);
  timer->start();
  clock.schedule(900ms, [&] { clock.wait(300ms); });
  clock.schedule(1100ms, record("a1100"));
  clock.advance(1000ms);
  EXPECT_EQ(events, (Events{{"tick", 500ms}, {"tick", 1200ms}, {"a1100", 1200ms}}));
  EXPECT_EQ(clock.now(), 1200ms);
  EXPECT_EQ(timer->nextTickAt(), 1500ms);
}

TEST_F(VirtualClockTest, SetIntervalOnARunningTimerRestartsItsCount) {
  struct Case {
    milliseconds rearmAt;
    milliseconds newInterval;
    Events expected;
  };
  const std::vector<Case> cases{
      // A command 1900 ms into the count pushes the next tick to 2000 ms after the command.
      {1900ms, 2000ms, {{"t", 3900ms}, {"t", 5900ms}}},
      // A new, shorter interval counts from the call, not from the last tick.
      {300ms, 200ms, {{"t", 500ms}, {"t", 700ms}, {"t", 900ms}}},
  };
  for (const Case& c : cases) {
    // Declared before the timer, so it is destroyed after it; locals go in reverse order.
    VirtualClock caseClock;
    Events caseEvents;
    auto timer = caseClock.createTimer();
    timer->setTickHandler([&] { caseEvents.emplace_back("t", caseClock.now()); });
    timer->setInterval(2000ms);
    timer->start();
    caseClock.schedule(c.rearmAt, [&] { timer->setInterval(c.newInterval); });
    // Stopping at the last expected time proves that no extra tick came before it; a tick due
    // later would not be seen.
    caseClock.advanceTo(c.expected.back().second);
    EXPECT_EQ(caseEvents, c.expected) << "re-armed at " << millisecondsText(c.rearmAt);
    EXPECT_EQ(timer->interval(), c.newInterval);
  }
}

// Without a due time setInterval() does not call start(), so the timer stays stopped through the
// 10000 ms. The later start() counts from there: 10000 + 2000 = 12000 ms.
TEST_F(VirtualClockTest, SetIntervalOnAStoppedTimerOnlyRecordsIt) {
  auto timer = recordingTimer("t", 500ms);
  timer->setInterval(2000ms);
  clock.advance(10000ms);
  EXPECT_FALSE(timer->isActive());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(timer->interval(), 2000ms);

  timer->start();  // the recorded interval is the one used
  clock.advance(2000ms);
  EXPECT_EQ(events, (Events{{"t", 12000ms}}));
}

TEST_F(VirtualClockTest, StopDropsATickAlreadyDue) {
  auto late = recordingTimer("late", 100ms);
  late->start();
  // A handler that waits past the timer's due time and then stops it: the due tick never runs.
  clock.schedule(50ms, [&] {
    // Time is now 150 ms and the tick due at 100 ms is pending. The clock looks for its next event
    // afresh after each handler, so clearing the due time is enough to drop that tick.
    clock.wait(100ms);
    late->stop();
  });
  clock.advance(1000ms);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(late->isActive());
}

// Both ticks are due at 100 ms and the timer created first wins the tie. Its handler stops the
// other before the clock picks the next event, so nothing is recorded.
TEST_F(VirtualClockTest, StopByACoincidingTickDropsTheOtherTick) {
  auto first = clock.createTimer();
  auto second = recordingTimer("second", 100ms);
  first->setInterval(100ms);
  first->setTickHandler([&] { second->stop(); });
  first->start();
  second->start();
  clock.advance(500ms);
  EXPECT_TRUE(events.empty());
}

TEST_F(VirtualClockTest, TickDueDuringAWaitRunsOnceAfterwardsThenFollowsThePreciseRule) {
  struct Case {
    milliseconds waitFor;  // from 400 ms, across the tick due at 500 ms
    Events expected;       // ticks up to 2500 ms
  };
  const std::vector<Case> cases{
      // Late by 150 ms: the next stays at 500 + 500.
      {250ms, {{"t", 650ms}, {"t", 1000ms}, {"t", 1500ms}, {"t", 2000ms}, {"t", 2500ms}}},
      // Three due times missed: one tick, and the next one interval after it.
      {1300ms, {{"t", 1700ms}, {"t", 2200ms}}},
      // Ending exactly on the next due time: that one is not past, so it follows at once.
      {600ms, {{"t", 1000ms}, {"t", 1000ms}, {"t", 1500ms}, {"t", 2000ms}, {"t", 2500ms}}},
  };
  for (const Case& c : cases) {
    VirtualClock caseClock;
    Events caseEvents;
    auto timer = caseClock.createTimer();
    timer->setInterval(500ms);
    timer->setTickHandler([&] { caseEvents.emplace_back("t", caseClock.now()); });
    timer->start();
    // The wait starts 100 ms before the first tick is due, so in each case that tick is handled
    // late, at 400 ms plus the wait. For 1300 ms that is 1700 ms: the old due time plus the
    // interval, 1000 ms, is already past, so the next tick is set to 1700 + 500 = 2200 ms.
    caseClock.schedule(400ms, [&] { caseClock.wait(c.waitFor); });
    caseClock.advanceTo(2500ms);
    EXPECT_EQ(caseEvents, c.expected) << "waiting " << millisecondsText(c.waitFor);
  }
}

TEST_F(VirtualClockTest, WaitOutsideAdvanceOnlyMovesTimeAndTheDueTickRunsAtTheNextAdvance) {
  auto timer = recordingTimer("t", 100ms);
  timer->start();
  clock.wait(250ms);
  clock.wait(-40ms);  // nothing: time never goes back
  EXPECT_EQ(clock.now(), 250ms);
  EXPECT_TRUE(events.empty());
  // Even an advance of zero runs what is overdue. The tick due at 100 ms runs at 250 ms, and as
  // 100 + 100 is already past, the next is due at 250 + 100 = 350 ms.
  clock.advance(0ms);
  EXPECT_EQ(events, (Events{{"t", 250ms}}));
  EXPECT_EQ(timer->nextTickAt(), 350ms);
}

TEST_F(VirtualClockTest, AWaitInsideATickHandlerDoesNotMoveThatTimersNextTick) {
  // The read-out pattern: a 500 ms timer whose handler blocks for 50 ms.
  auto timer = clock.createTimer();
  timer->setInterval(500ms);
  timer->setTickHandler([&] {
    events.emplace_back("t", clock.now());
    clock.wait(50ms);
  });
  timer->start();
  clock.advance(1500ms);
  EXPECT_EQ(events, (Events{{"t", 500ms}, {"t", 1000ms}, {"t", 1500ms}}));
  // The last tick starts at the target and waits 50 ms; advance() does not pull the time back to
  // 1500 ms.
  EXPECT_EQ(clock.now(), 1550ms);
}

// At 1000 ms both timers are due. The first waits 50 ms in its handler, so the second runs at 1050
// ms, yet its next due time is still 1000 + 1000 = 2000 ms, where the same thing happens again.
TEST_F(VirtualClockTest, CoincidingTicksRunInCreationOrderEachAfterTheOthersWait) {
  auto first = clock.createTimer();
  auto second = recordingTimer("second", 1000ms);
  first->setInterval(500ms);
  first->setTickHandler([&] {
    events.emplace_back("first", clock.now());
    clock.wait(50ms);
  });
  second->start();  // started before the first, yet created after it
  first->start();
  clock.advance(2000ms);
  EXPECT_EQ(events, (Events{{"first", 500ms},
                            {"first", 1000ms},
                            {"second", 1050ms},
                            {"first", 1500ms},
                            {"first", 2000ms},
                            {"second", 2050ms}}));
}

TEST_F(VirtualClockTest, AHandlerMayReArmStopOrDestroyItsOwnTimer) {
  enum class Action { Nothing, Stop, Restart, ShorterInterval, Destroy };
  struct Case {
    std::string name;
    Action action;
    Events expected;  // ticks up to 1600 ms; the handler waits 20 ms before it acts
  };
  const std::vector<Case> cases{
      {"nothing", Action::Nothing, {{"t", 500ms}, {"t", 1000ms}, {"t", 1500ms}}},
      {"stop", Action::Stop, {{"t", 500ms}}},
      {"start", Action::Restart, {{"t", 500ms}, {"t", 1020ms}, {"t", 1540ms}}},
      {"setInterval", Action::ShorterInterval, {{"t", 500ms}, {"t", 820ms}, {"t", 1140ms}, {"t", 1460ms}}},
      {"destroy", Action::Destroy, {{"t", 500ms}}},
  };
  for (const Case& c : cases) {
    VirtualClock caseClock;
    Events caseEvents;
    std::unique_ptr<VirtualTimer> timer = caseClock.createTimer();
    timer->setInterval(500ms);
    // The handler is set once and acts on every tick. Restarting counts from after the wait: 500 +
    // 20 + 500 = 1020 ms, then 1020 + 20 + 500 = 1540 ms. With the shorter interval the first step
    // is 500 + 20 + 300 = 820 ms.
    timer->setTickHandler([&] {
      caseEvents.emplace_back("t", caseClock.now());
      caseClock.wait(20ms);
      switch (c.action) {
        case Action::Nothing:
          break;
        case Action::Stop:
          timer->stop();
          break;
        case Action::Restart:
          timer->start();
          break;
        case Action::ShorterInterval:
          timer->setInterval(300ms);
          break;
        case Action::Destroy:
          // The clock runs a copy of the handler and does not touch the timer after it returns, so
          // the timer may go away here. Its destructor also takes it off the clock's list, which
          // ends the ticks.
          timer.reset();
          break;
      }
    });
    timer->start();
    caseClock.advanceTo(1600ms);
    EXPECT_EQ(caseEvents, c.expected) << c.name;
  }
}

// The actions are scheduled out of time order on purpose: due time decides first, and only the two
// at 500 ms fall back to the order of scheduling. Both go before the tick of that instant.
TEST_F(VirtualClockTest, ScheduledActionsInterleaveWithTicksAndGoFirstAtOneInstant) {
  auto timer = recordingTimer("tick", 500ms);
  timer->start();
  clock.schedule(750ms, record("a750"));
  clock.schedule(500ms, record("a500"));
  clock.schedule(250ms, record("a250"));
  clock.schedule(500ms, record("b500"));
  clock.advance(1000ms);
  EXPECT_EQ(events, (Events{{"a250", 250ms},
                            {"a500", 500ms},
                            {"b500", 500ms},
                            {"tick", 500ms},
                            {"a750", 750ms},
                            {"tick", 1000ms}}));
}

TEST_F(VirtualClockTest, LateEventsRunInDueOrderAtTheCurrentTime) {
  auto timer = recordingTimer("tick", 500ms);
  timer->start();
  // This moves time from 100 to 700 ms, so the events due at 480, 500 and 520 ms are all late.
  // They keep their due order, and the late tick gets no precedence or penalty.
  clock.schedule(100ms, [&] { clock.wait(600ms); });
  clock.schedule(520ms, record("a520"));
  clock.schedule(480ms, record("a480"));
  clock.advance(700ms);
  EXPECT_EQ(events, (Events{{"a480", 700ms}, {"tick", 700ms}, {"a520", 700ms}}));
}

TEST_F(VirtualClockTest, ActionsScheduledByHandlersRunInTheSameAdvance) {
  auto timer = clock.createTimer();
  timer->setInterval(500ms);
  timer->setTickHandler([&] {
    clock.schedule(clock.now(), record("now"));
    clock.schedule(clock.now() + 100ms, record("later"));
  });
  timer->start();
  // An action scheduled for a time already past runs next, at the current 200 ms; the clock moves
  // time only when an event is due later than now.
  clock.schedule(200ms, [&] { clock.schedule(50ms, record("past")); });
  clock.advance(600ms);
  EXPECT_EQ(events, (Events{{"past", 200ms}, {"now", 500ms}, {"later", 600ms}}));
}

TEST_F(VirtualClockTest, NestedAdvanceActsAsTheEventLoopOfAModalBox) {
  auto timer = recordingTimer("tick", 500ms);
  timer->start();
  clock.schedule(100ms, [&] {
    events.emplace_back("box opens", clock.now());
    // The nested call runs up to 100 + 1000 = 1100 ms and handles the ticks at 500 and 1000 ms
    // itself. The running action was taken off the queue beforehand, so the inner loop cannot
    // start it again. The outer call then goes on to its own target, 1500 ms.
    clock.advance(1000ms);
    events.emplace_back("box closes", clock.now());
  });
  clock.advance(1500ms);
  EXPECT_EQ(events, (Events{{"box opens", 100ms},
                            {"tick", 500ms},
                            {"tick", 1000ms},
                            {"box closes", 1100ms},
                            {"tick", 1500ms}}));
}

TEST_F(VirtualClockTest, AnEndlessStreamOfEventsAtOneInstantIsReported) {
  auto timer = recordingTimer("t", 0ms);
  timer->start();
  // With interval 0 the next due time stays at 0 ms, so time never moves and the count of events
  // at one instant grows until advance() gives up. The macro takes in that one failure and passes
  // only if its text contains the given words.
  EXPECT_NONFATAL_FAILURE(clock.advance(10ms), "events keep falling due at virtual time 0 ms");
  timer->stop();
}

TEST_F(VirtualClockTest, LocalTimeIsTheBasePlusVirtualTime) {
  struct Case {
    core::LocalTime base;
    milliseconds offset;
    std::array<int, 7> expected;
  };
  // The cases carry over at each level: 6 + 1234 ms gives one second and 240 ms, 700 ms crosses
  // the year end, and one hour from 23:00 on 28 February reaches the 29th in 2024 but 1 March in
  // 2023.
  const std::vector<Case> cases{
      {VirtualClock::defaultLocalTimeBase, 0ms, {2024, 1, 1, 0, 0, 0, 0}},
      {{2024, 3, 15, 21, 4, 5, 6}, 1234ms, {2024, 3, 15, 21, 4, 6, 240}},
      {{2023, 12, 31, 23, 59, 59, 500}, 700ms, {2024, 1, 1, 0, 0, 0, 200}},
      {{2024, 2, 28, 23, 0, 0, 0}, 3600000ms, {2024, 2, 29, 0, 0, 0, 0}},
      {{2023, 2, 28, 23, 0, 0, 0}, 3600000ms, {2023, 3, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    VirtualClock caseClock;
    caseClock.setLocalTimeBase(c.base);
    caseClock.wait(c.offset);
    const core::LocalTime t = caseClock.localTime();
    EXPECT_EQ((std::array<int, 7>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              c.expected);
  }
}

}  // namespace
}  // namespace merovan::testing
