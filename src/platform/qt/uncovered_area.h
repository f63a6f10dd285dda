// Where a window hidden inside a handler left the program's other windows uncovered.
#pragma once

#include <QObject>
#include <QRegion>

namespace merovan::platform::qt {

/// Keeps the screen area of every window of the program hidden since it was last taken: a message box
/// answered, a menu closed, a dialog or a window of the program gone. The window system asks to redraw
/// what such a window uncovered with an event, which a blocking wait does not handle.
class UncoveredArea final : public QObject {
 public:
  /// Needs a QApplication that outlives it.
  UncoveredArea();

  /// The area in screen coordinates, forgotten once taken.
  QRegion take();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRegion area_;
};

}  // namespace merovan::platform::qt
