// Virtual time for tests: the clock, its timers and its queue of scheduled actions.
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/printable_text.h"

namespace merovan::testing {

namespace {

using std::chrono::milliseconds;

// A timer of interval 0, or an action that keeps scheduling itself at the same instant, would keep
// advance() busy for ever; past this many events at one instant it is taken to be such a loop.
constexpr int maxEventsAtOneInstant = 100000;

}  // namespace

VirtualTimer::~VirtualTimer() {
  std::erase(clock_.timers_, this);
}

void VirtualTimer::setInterval(milliseconds interval) {
  interval_ = interval;
  if (isActive()) start();
}

void VirtualTimer::start() {
  dueAt_ = clock_.now() + interval_;
}

core::LocalTime VirtualClock::localTime() const {
  return core::addToLocalTime(localTimeBase_, now_);
}

void VirtualClock::wait(milliseconds duration) {
  now_ += std::max(duration, milliseconds{0});
}

std::unique_ptr<VirtualTimer> VirtualClock::createTimer() {
  std::unique_ptr<VirtualTimer> timer(new VirtualTimer(*this));
  timers_.push_back(timer.get());
  return timer;
}

void VirtualClock::schedule(milliseconds at, std::function<void()> action) {
  scheduled_.push_back(ScheduledAction{at, std::move(action)});
}

void VirtualClock::advanceTo(milliseconds target) {
  int eventsAtThisInstant = 0;
  for (std::optional<NextEvent> next = nextEvent(); next && next->dueAt <= std::max(target, now_);
       next = nextEvent()) {
    if (next->dueAt > now_) {
      now_ = next->dueAt;
      eventsAtThisInstant = 0;
    }
    if (++eventsAtThisInstant > maxEventsAtOneInstant) {
      ADD_FAILURE() << "events keep falling due at virtual time " << millisecondsText(now_)
                    << " (a timer of interval 0, or an action rescheduling itself?)";
      return;
    }
    if (next->actionIndex)
      runAction(*next->actionIndex);
    else
      runTick(*next->timer);
  }
  now_ = std::max(now_, target);
}

std::optional<milliseconds> VirtualClock::nextEventTime() const {
  const std::optional<NextEvent> next = nextEvent();
  if (!next) return std::nullopt;
  return next->dueAt;
}

std::optional<VirtualClock::NextEvent> VirtualClock::nextEvent() const {
  std::optional<NextEvent> next;
  // Strictly earlier wins, so ties go to the first scheduled action, then to the first created timer.
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    if (!next || scheduled_[i].dueAt < next->dueAt) next = NextEvent{scheduled_[i].dueAt, i, nullptr};
  }
  for (VirtualTimer* timer : timers_) {
    if (timer->dueAt_ && (!next || *timer->dueAt_ < next->dueAt))
      next = NextEvent{*timer->dueAt_, std::nullopt, timer};
  }
  return next;
}

void VirtualClock::runAction(std::size_t index) {
  // Taken off the queue first: the action may schedule more, or advance the clock itself.
  const std::function<void()> action = std::move(scheduled_[index].action);
  scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(index));
  if (action) action();
}

void VirtualClock::runTick(VirtualTimer& timer) {
  milliseconds nextDue = *timer.dueAt_ + timer.interval_;
  if (nextDue < now_) nextDue = now_ + timer.interval_;
  timer.dueAt_ = nextDue;
  // A copy, so that a handler may replace itself or destroy its timer.
  const std::function<void()> handler = timer.handler_;
  if (handler) handler();
}

}  // namespace merovan::testing
