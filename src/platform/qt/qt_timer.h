// The program's millisecond timer on QTimer.
#pragma once

#include <QTimer>

#include <memory>

#include "platform/qt/handler_gate.h"
#include "platform/timer.h"

namespace merovan::platform::qt {

/// A precise QTimer that keeps the rules of Timer. Ticks pass the handler gate: a tick that falls due
/// while any seam handler runs is kept (one at most) and handled when that handler has returned.
class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::shared_ptr<HandlerGate> gate);

  void setInterval(std::chrono::milliseconds interval) override;
  std::chrono::milliseconds interval() const override;
  void start() override;
  void stop() override;
  bool isActive() const override;
  void setTickHandler(std::function<void()> handler) override;

 private:
  void tickFellDue();
  void handlePendingTick();

  std::shared_ptr<HandlerGate> gate_;
  std::shared_ptr<const std::function<void()>> handler_;
  bool tickPending_ = false;
  QTimer timer_;
};

}  // namespace merovan::platform::qt
