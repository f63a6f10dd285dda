// The program's millisecond timer on QTimer.
#include "platform/qt/qt_timer.h"

#include <utility>

namespace merovan::platform::qt {

QtTimer::QtTimer(std::shared_ptr<HandlerGate> gate) : gate_(std::move(gate)) {
  // A coarse timer may fire 5 % early or late; the polling period must hold to a few milliseconds.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tickFellDue(); });
}

void QtTimer::setInterval(std::chrono::milliseconds interval) {
  if (timer_.isActive()) {
    tickPending_ = false;
    timer_.start(interval);
  } else {
    timer_.setInterval(interval);
  }
}

std::chrono::milliseconds QtTimer::interval() const {
  return timer_.intervalAsDuration();
}

void QtTimer::start() {
  tickPending_ = false;
  timer_.start();
}

void QtTimer::stop() {
  tickPending_ = false;
  timer_.stop();
}

bool QtTimer::isActive() const {
  return timer_.isActive();
}

void QtTimer::setTickHandler(std::function<void()> handler) {
  handler_ = std::make_shared<const std::function<void()>>(std::move(handler));
}

void QtTimer::tickFellDue() {
  if (gate_->busy()) {
    // Only the first late tick asks to be resumed; later ones fold into it.
    if (!tickPending_) gate_->deferUntilFree(&timer_, [this] { handlePendingTick(); });
    tickPending_ = true;
    return;
  }
  HandlerGate::Hold hold(*gate_);
  // Held by a copy: the handler may replace itself, or stop and restart this timer.
  const std::shared_ptr<const std::function<void()>> handler = handler_;
  if (handler && *handler) (*handler)();
}

void QtTimer::handlePendingTick() {
  if (!tickPending_ || !timer_.isActive()) return;
  tickPending_ = false;
  tickFellDue();
}

}  // namespace merovan::platform::qt
