// The gate that keeps seam handlers from starting inside each other.
#include "platform/qt/handler_gate.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace merovan::platform::qt {

void HandlerGate::deferUntilFree(QObject* context, std::function<void()> resume) {
  deferred_.push_back({QPointer<QObject>(context), std::move(resume)});
}

void HandlerGate::release() {
  if (--depth_ > 0) return;
  // Posted, not run here: the holder's caller is still on the stack, and a posted call runs as an
  // event of its own, after it.
  std::vector<Deferred> waiting = std::exchange(deferred_, {});
  for (Deferred& item : waiting) {
    if (item.context)
      QMetaObject::invokeMethod(item.context.data(), std::move(item.resume), Qt::QueuedConnection);
  }
}

}  // namespace merovan::platform::qt
