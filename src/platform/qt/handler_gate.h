// Lets one seam handler run at a time, as on the program's single event thread of the design.
#pragma once

#include <QPointer>

#include <functional>
#include <vector>

class QObject;

namespace merovan::platform::qt {

/// Timer ticks, received bytes and message boxes all pass this gate. Qt runs nested event loops (a
/// modal box inside a handler), which would otherwise start a tick or a byte handler in the middle of
/// another handler; while the gate is held, those wait and run, in the order they fell due, once the
/// outermost holder has returned.
class HandlerGate {
 public:
  class Hold {
   public:
    explicit Hold(HandlerGate& gate) : gate_(&gate) { ++gate_->depth_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { gate_->release(); }

   private:
    HandlerGate* gate_;
  };

  /// Whether a handler (or a box) is running now.
  bool busy() const { return depth_ > 0; }

  /// Runs `resume` from the event loop after the outermost holder returns; dropped when `context` is
  /// destroyed first. Each caller keeps `resume` harmless when it finds nothing left to do.
  void deferUntilFree(QObject* context, std::function<void()> resume);

 private:
  struct Deferred {
    QPointer<QObject> context;
    std::function<void()> resume;
  };

  void release();

  int depth_ = 0;
  std::vector<Deferred> deferred_;
};

}  // namespace merovan::platform::qt
