// Where a window hidden inside a handler left the program's other windows uncovered.
#include "platform/qt/uncovered_area.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace merovan::platform::qt {

UncoveredArea::UncoveredArea() {
  QApplication::instance()->installEventFilter(this);
}

QRegion UncoveredArea::take() {
  return std::exchange(area_, QRegion());
}

bool UncoveredArea::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched->isWidgetType()) {
    const auto* widget = static_cast<const QWidget*>(watched);
    if (widget->isWindow()) area_ += widget->frameGeometry();
  }
  return false;
}

}  // namespace merovan::platform::qt
