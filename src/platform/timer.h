// A millisecond timer on the program's single thread.
#pragma once

#include <chrono>
#include <functional>

namespace merovan::platform {

/// Rules every implementation keeps: a running timer ticks once per interval, the first tick one
/// interval after start(); setInterval() on a running timer restarts its count, on a stopped timer it
/// only records the interval; stop() drops a tick not yet handled; a tick that falls due while another
/// handler or a blocking wait runs is handled afterwards, and at most one tick per timer is pending.
class Timer {
 public:
  virtual ~Timer() = default;

  /// Interval in milliseconds; restarts the count of a running timer, never starts a stopped one.
  virtual void setInterval(std::chrono::milliseconds interval) = 0;
  virtual std::chrono::milliseconds interval() const = 0;

  /// Starts (or restarts) the timer with its current interval.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;

  /// The handler run on every tick; replaces any earlier one.
  virtual void setTickHandler(std::function<void()> handler) = 0;
};

}  // namespace merovan::platform
