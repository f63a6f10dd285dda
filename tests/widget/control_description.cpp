// Kinds, texts and painted colours read from the real widgets.
#include "control_description.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>

#include "unit/panel_widgets.h"

namespace merovan::testing {

// Turns a widget into the plain values a layout or colour test compares: a kind name, the shown
// text and the palette colours it is painted with. Each function tries one class after another
// with qobject_cast, and the first match decides. No state is kept, so calls may come in any
// order. The widget must not be null: textOf alone would return an empty text for it, the others
// dereference it.
std::string kindOf(const QWidget* widget) {
  if (const auto* button = qobject_cast<const unit::PanelButton*>(widget)) {
    return button->isCheckable() ? "toggle button" : "button";
  }
  if (const auto* box = qobject_cast<const unit::PanelTextBox*>(widget)) {
    return box->isReadOnly() ? "read-only text box" : "text box";
  }
  if (qobject_cast<const QGroupBox*>(widget) != nullptr) return "frame";
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    // A picture is a QLabel too; holding a pixmap is what sets it apart.
    return label->pixmap().isNull() ? "label" : "picture";
  }
  if (const auto* bar = qobject_cast<const QScrollBar*>(widget)) {
    return bar->orientation() == Qt::Vertical ? "vertical scroll bar" : "horizontal scroll bar";
  }
  if (qobject_cast<const unit::PanelSlider*>(widget) != nullptr) return "slider";
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
    return list->isEditable() ? "list with edit field" : "list";
  }
  if (qobject_cast<const QProgressBar*>(widget) != nullptr) return "progress bar";
  return widget->metaObject()->className();
}

QString textOf(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  if (const auto* box = qobject_cast<const QLineEdit*>(widget)) return box->text();
  if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  // A list with no row chosen gives an empty text; an editable one gives what stands in its edit
  // field.
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) return list->currentText();
  return {};
}

// The palette roles each widget kind paints its background and its text with.
QColor paintedBackground(const QWidget* widget, QPalette::ColorGroup group) {
  const QPalette& palette = widget->palette();
  if (qobject_cast<const QPushButton*>(widget) != nullptr) return palette.color(group, QPalette::Button);
  if (qobject_cast<const QLineEdit*>(widget) != nullptr) return palette.color(group, QPalette::Base);
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
    return palette.color(group, list->isEditable() ? QPalette::Base : QPalette::Button);
  }
  // A widget that does not fill its own background gets an invalid colour, which equals no real
  // one.
  return widget->autoFillBackground() ? palette.color(group, QPalette::Window) : QColor();
}

QColor paintedText(const QWidget* widget, QPalette::ColorGroup group) {
  const QPalette& palette = widget->palette();
  if (qobject_cast<const QPushButton*>(widget) != nullptr) return palette.color(group, QPalette::ButtonText);
  if (qobject_cast<const QLineEdit*>(widget) != nullptr) return palette.color(group, QPalette::Text);
  if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
    // Same split as in paintedBackground: an editable list takes the roles of a text box, a plain
    // one those of a button.
    return palette.color(group, list->isEditable() ? QPalette::Text : QPalette::ButtonText);
  }
  return palette.color(group, QPalette::WindowText);
}

}  // namespace merovan::testing
