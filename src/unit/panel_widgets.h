// Standard Qt widgets, subclassed only to report the mouse and focus events the panel handlers need.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

namespace merovan::unit {

/// A push button that also reports every mouse press and release, whichever mouse button is used.
/// The release reaches the button the press went down on, wherever the pointer is by then.
class PanelButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 signals:
  void mousePressed(Qt::MouseButton button);
  void mouseReleased(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

/// A line edit that reports losing the input focus to another control of the window.
class PanelTextBox : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 signals:
  void focusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

/// A slider that reports clicks, mouse presses and mouse moves over it.
class PanelSlider : public QSlider {
  Q_OBJECT
 public:
  explicit PanelSlider(QWidget* parent = nullptr);

 signals:
  void mousePressed();
  void mouseMoved();
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

/// A vertical scroll bar that may be drawn with its highest value at the top, its arrows then stepping
/// the way they point.
class PanelScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit PanelScrollBar(QWidget* parent = nullptr);
};

/// A port list that reports being opened, so that it can list the ports of this moment.
class PanelPortList : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;

 signals:
  void aboutToOpen();
};

}  // namespace merovan::unit
