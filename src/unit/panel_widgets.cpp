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
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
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

void PanelPortList::showPopup() {
  emit aboutToOpen();
  QComboBox::showPopup();
}

}  // namespace merovan::unit
