// The program's clock: the steady clock, the local time from Qt, and the blocking wait.
#include "platform/qt/qt_clock.h"

#include <QApplication>
#include <QBackingStore>
#include <QDateTime>
#include <QEvent>
#include <QWidget>

#include <thread>

namespace merovan::platform::qt {

std::chrono::milliseconds QtClock::now() const {
  return steady_.now();
}

core::LocalTime QtClock::localTime() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return {.year = date.year(),
          .month = date.month(),
          .day = date.day(),
          .hour = time.hour(),
          .minute = time.minute(),
          .second = time.second(),
          .millisecond = time.msec()};
}

std::chrono::sys_time<std::chrono::milliseconds> QtClock::utcNow() const {
  return std::chrono::sys_time<std::chrono::milliseconds>{
      std::chrono::milliseconds{QDateTime::currentMSecsSinceEpoch()}};
}

void QtClock::showAgain(const QRegion& screenArea) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QBackingStore* store = window->isVisible() ? window->backingStore() : nullptr;
    if (!store || !window->windowHandle()) continue;
    const QRegion part = screenArea.translated(-window->mapToGlobal(QPoint(0, 0))) & window->rect();
    if (!part.isEmpty()) store->flush(part, window->windowHandle());
  }
}

void QtClock::wait(std::chrono::milliseconds duration) {
  // A label given a longer text ("Writing...") only gets its new width from a posted layout request;
  // without it the text would show cut off for the whole wait.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Only what asked to be drawn again is painted ("Writing...", the progress bar): a wait comes after
  // every request of the schedules, and painting every window whole each time would cost more than
  // all the rest of the program's work.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  // What a closed box or menu uncovered is shown again from the windows' last pictures: the window
  // system's request to redraw it is an event this wait does not handle. Only that part is sent again;
  // the whole windows at every wait cost the window system more than all the program's painting.
  const QRegion uncovered = uncovered_.take();
  if (!uncovered.isEmpty()) showAgain(uncovered);
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace merovan::platform::qt
