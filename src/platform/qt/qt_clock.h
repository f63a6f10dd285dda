// The program's clock: the steady clock, the local time from Qt, and the blocking wait.
#pragma once

#include "platform/clock.h"
#include "platform/qt/uncovered_area.h"

namespace merovan::platform::qt {

class QtClock final : public Clock {
 public:
  std::chrono::milliseconds now() const override;
  core::LocalTime localTime() const override;
  std::chrono::sys_time<std::chrono::milliseconds> utcNow() const override;
  /// Lays out and paints what has a pending layout or update request, then sleeps. No other event is
  /// handled, so input, timer ticks and received bytes wait.
  void wait(std::chrono::milliseconds duration) override;

 private:
  /// Sends the windows' last pictures of that part of the screen to it again.
  static void showAgain(const QRegion& screenArea);

  core::SteadyClock steady_;
  UncoveredArea uncovered_;
};

}  // namespace merovan::platform::qt
