// Mouse and focus reporting of the panel widgets.
#include "unit/panel_widgets.h"

#include <QMouseEvent>

namespace merovan::unit {

// A push button ignores all but the left mouse button, which would hand the press, and with it the
// release, to the panel behind; the button keeps every press so that its release comes back here.
void PanelButton::mousePressEvent(QMouseEvent* event) {
  QPushButton::mousePressEvent(event);
  event->accept();
  emit mousePressed(event->button());
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event) {
  QPushButton::mouseReleaseEvent(event);
  event->accept();
  emit mouseReleased(event->button());
}

void PanelTextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The box is left when the focus moves on inside the window; a message box or another window taking
  // over, or a menu opening, leaves the focus where it was for when the window comes back.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
      reason == Qt::MenuBarFocusReason) {
    return;
  }
  emit focusLost();
}

PanelSlider::PanelSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // Mouse moves are reported while the pointer is over the slider, not only while dragging.
  setMouseTracking(true);
}

void PanelSlider::mousePressEvent(QMouseEvent* event) {
  QSlider::mousePressEvent(event);
  emit mousePressed();
}

void PanelSlider::mouseMoveEvent(QMouseEvent* event) {
  QSlider::mouseMoveEvent(event);
  emit mouseMoved();
}

void PanelSlider::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (rect().contains(event->position().toPoint())) emit clicked();
}

PanelScrollBar::PanelScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
  // Drawn upside down, the bar keeps Qt's steps: its upper arrow would lower the value it shows at the
  // top. Each step is turned round before it takes effect, so the arrows, the trough and the keys move
  // the handle the way they point.
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (!invertedAppearance()) return;
    const int current = value();
    switch (action) {
      case SliderSingleStepAdd:
        return setSliderPosition(current - singleStep());
      case SliderSingleStepSub:
        return setSliderPosition(current + singleStep());
      case SliderPageStepAdd:
        return setSliderPosition(current - pageStep());
      case SliderPageStepSub:
        return setSliderPosition(current + pageStep());
      default:
        return;
    }
  });
}

void PanelPortList::showPopup() {
  emit aboutToOpen();
  QComboBox::showPopup();
}

}  // namespace merovan::unit
