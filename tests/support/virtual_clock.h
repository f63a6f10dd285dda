// Virtual time for tests: the clock, its timers and its queue of scheduled actions.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/local_time.h"
#include "platform/clock.h"
#include "platform/timer.h"

namespace merovan::testing {

class VirtualClock;

/// A timer on virtual time that keeps the rules of platform::Timer the way a precise QTimer does:
/// - the first tick comes one interval after start();
/// - setInterval() on a running timer restarts the count from the current virtual time;
/// - a tick handled late (after a wait or a long handler) sets the next one to the old due time plus
///   the interval, or to now plus the interval when that is already past, so at most one tick per
///   timer is ever pending;
/// - the next due time is fixed before the handler runs, so a wait inside the handler does not move it.
/// The clock must outlive its timers.
class VirtualTimer final : public platform::Timer {
 public:
  ~VirtualTimer() override;
  VirtualTimer(const VirtualTimer&) = delete;
  VirtualTimer& operator=(const VirtualTimer&) = delete;

  void setInterval(std::chrono::milliseconds interval) override;
  std::chrono::milliseconds interval() const override { return interval_; }
  void start() override;
  void stop() override { dueAt_.reset(); }
  bool isActive() const override { return dueAt_.has_value(); }
  void setTickHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  /// Virtual time of the next tick; std::nullopt while stopped.
  std::optional<std::chrono::milliseconds> nextTickAt() const { return dueAt_; }

 private:
  friend class VirtualClock;
  explicit VirtualTimer(VirtualClock& clock) : clock_(clock) {}

  VirtualClock& clock_;
  std::chrono::milliseconds interval_{0};
  std::optional<std::chrono::milliseconds> dueAt_;
  std::function<void()> handler_;
};

/// Virtual time in milliseconds, starting at 0. Nothing happens by itself: wait() only moves time on,
/// and events (timer ticks and scheduled actions) run only inside advance() or advanceTo().
///
/// Order of events: by due time; at one instant scheduled actions first, in the order they were
/// scheduled (as a dispatcher handles ready ports before timers), then ticks in the order the timers
/// were created. An event that fell due while a handler ran or waited runs as soon as that handler
/// returns, at the then-current time, still in due order.
///
/// Handlers may start, stop and re-arm any timer, schedule more actions, wait, and call advance()
/// again: a nested advance acts like the event loop of a modal box.
class VirtualClock final : public platform::Clock {
 public:
  /// The local date and time at virtual time 0 unless a test sets another.
  static constexpr core::LocalTime defaultLocalTimeBase{2024, 1, 1, 0, 0, 0, 0};
  /// The UTC time at virtual time 0 unless a test sets another: 2024-01-01 00:00:00 UTC.
  static constexpr std::chrono::sys_time<std::chrono::milliseconds> defaultUtcBase{
      std::chrono::sys_days{std::chrono::year{2024} / std::chrono::January / 1}};

  VirtualClock() = default;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  std::chrono::milliseconds now() const override { return now_; }
  /// The local time base plus now(), across midnight, month and year ends.
  core::LocalTime localTime() const override;
  /// The UTC base plus now().
  std::chrono::sys_time<std::chrono::milliseconds> utcNow() const override { return utcBase_ + now_; }
  /// Moves virtual time on by `duration` (nothing for a negative one) and runs no event.
  void wait(std::chrono::milliseconds duration) override;

  void setLocalTimeBase(const core::LocalTime& base) { localTimeBase_ = base; }
  void setUtcBase(std::chrono::sys_time<std::chrono::milliseconds> base) { utcBase_ = base; }

  /// A new stopped timer with interval 0 and no handler, tied to this clock.
  std::unique_ptr<VirtualTimer> createTimer();

  /// Runs `action` at virtual time `at` (at the next advance when `at` is already past).
  void schedule(std::chrono::milliseconds at, std::function<void()> action);

  /// Runs, in order, every event that falls due up to now() + `duration`, then leaves the time there
  /// (or later, when a handler waited beyond it).
  void advance(std::chrono::milliseconds duration) { advanceTo(now_ + duration); }
  /// The same up to the virtual time `target`; with a target already past it only runs what is due.
  void advanceTo(std::chrono::milliseconds target);

  /// Due time of the earliest pending event; std::nullopt when nothing is pending.
  std::optional<std::chrono::milliseconds> nextEventTime() const;

 private:
  friend class VirtualTimer;

  struct ScheduledAction {
    std::chrono::milliseconds dueAt;
    std::function<void()> action;
  };

  /// The event to run next: an index into scheduled_, or else a timer.
  struct NextEvent {
    std::chrono::milliseconds dueAt;
    std::optional<std::size_t> actionIndex;
    VirtualTimer* timer = nullptr;
  };

  std::optional<NextEvent> nextEvent() const;
  void runAction(std::size_t index);
  void runTick(VirtualTimer& timer);

  std::chrono::milliseconds now_{0};
  core::LocalTime localTimeBase_ = defaultLocalTimeBase;
  std::chrono::sys_time<std::chrono::milliseconds> utcBase_ = defaultUtcBase;
  std::vector<ScheduledAction> scheduled_;  // in the order scheduled
  std::vector<VirtualTimer*> timers_;       // in the order created
};

}  // namespace merovan::testing
